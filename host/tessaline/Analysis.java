// host/tessaline/Analysis.java
//
// What one analysis of an eye-monitor file found: the largest CM, C1 and C2 settings, the ranges of
// the attenuation, boost and run columns, the pictures the call wrote, and each lane's answer (its
// best setting, margins and error-free settings) with the setting error-free on every lane at once.
// The ranges come from the library's result text, the rest from its answer.

package tessaline;

import java.nio.file.Path;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.Optional;
import java.util.TreeMap;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * What one analysis found, as the library reports it.
 *
 * @param largestCm the largest CM setting read
 * @param largestC1 the largest C1 setting read
 * @param largestC2 the largest C2 setting read
 * @param attenuation the range of each lane's attenuation column, by lane (0 to 3), for the columns
 *     the library reports (not one found as the very first column of the file)
 * @param boost the range of each lane's boost column, by lane, likewise
 * @param run the range of the run numbers, 0 to the largest, when the file has a run column
 * @param pictures the pictures the call wrote, one per lane with data, in lane order
 * @param plottedCm the CM settings the pictures plot, 0 to this count - 1: the cell rows of a block
 *     (8 to 16), with the default axes
 * @param plottedC1 the C1 settings the pictures plot, 0 to this count - 1 (8 to 16)
 * @param plottedC2 the C2 settings the pictures plot, 0 to this count - 1: the blocks (1 to 7)
 * @param repeatMode whether some setting was measured three times or more: then every cell shows the
 *     range of its measurements, and no lane has a best setting
 * @param lanes every lane with data, in lane order
 * @param commonSetting the setting the search finds on a lane that is 0 only where every lane with
 *     data is 0 (and elsewhere the largest of their absolute values): the setting error-free on all
 *     lanes at once. Empty with fewer than two lanes, in repeat mode, or when no setting is error-free
 *     on all of them
 */
public record Analysis(int largestCm, int largestC1, int largestC2, Map<Integer, Range> attenuation,
                       Map<Integer, Range> boost, Optional<Range> run, List<Path> pictures,
                       int plottedCm, int plottedC1, int plottedC2, boolean repeatMode,
                       List<LaneAnalysis> lanes, Optional<BestSetting> commonSetting) {
  private static final Pattern SETTINGS =
      Pattern.compile("CM: 0-(-?\\d+), C1: 0-(-?\\d+), C2: 0-(-?\\d+)");
  private static final Pattern LANE_RANGE = Pattern.compile("(At|Bo)([0-3]):(-?\\d+)-(-?\\d+)");
  private static final Pattern RUN_RANGE = Pattern.compile("Run: 0-(-?\\d+)");

  /** Makes an analysis with unmodifiable copies of the ranges, pictures and lanes, lanes in order. */
  public Analysis {
    attenuation = Collections.unmodifiableMap(new TreeMap<>(attenuation));
    boost = Collections.unmodifiableMap(new TreeMap<>(boost));
    Objects.requireNonNull(run, "run");
    pictures = List.copyOf(pictures);
    lanes = List.copyOf(lanes);
    Objects.requireNonNull(commonSetting, "commonSetting");
  }

  /** Returns the lane's analysis, or empty when the lane has no data. */
  public Optional<LaneAnalysis> lane(int lane) {
    return lanes.stream().filter(l -> l.lane() == lane).findFirst();
  }

  // The largest settings and the ranges of the library's result text: "CM: 0-15, C1: 0-15, C2: 0-3\n"
  // and then a line of range items such as "At0:3-7, Bo0:1-3, Run: 0-2\n" (", Bo2:1-3\n" without At0).
  record Ranges(int largestCm, int largestC1, int largestC2, Map<Integer, Range> attenuation,
                Map<Integer, Range> boost, Optional<Range> run) {}

  // Reads the ranges of the library's result text. A text the library had to cut short keeps its
  // whole items only.
  static Ranges rangesOf(String text) {
    String[] lines = text.split("\n", -1);
    Matcher settings = SETTINGS.matcher(lines[0]);
    if (lines.length < 2 || !settings.matches()) {
      throw new IllegalStateException("not a result text of TessalineInterface: " + text);
    }
    // Every item but At0's is written with a leading ", ", so a line without At0 begins with one.
    String line = lines[1].startsWith(", ") ? lines[1].substring(2) : lines[1];
    String[] items = line.isEmpty() ? new String[0] : line.split(", ", -1);
    int whole = lines.length > 2 ? items.length : Math.max(items.length - 1, 0);
    Map<Integer, Range> attenuation = new TreeMap<>();
    Map<Integer, Range> boost = new TreeMap<>();
    Optional<Range> run = Optional.empty();
    for (int k = 0; k < whole; ++k) {
      Matcher lane = LANE_RANGE.matcher(items[k]);
      Matcher runs = RUN_RANGE.matcher(items[k]);
      if (lane.matches()) {
        Range range = new Range(Integer.parseInt(lane.group(3)), Integer.parseInt(lane.group(4)));
        (lane.group(1).equals("At") ? attenuation : boost).put(Integer.parseInt(lane.group(2)), range);
      } else if (runs.matches()) {
        run = Optional.of(new Range(0, Integer.parseInt(runs.group(1))));
      } else {
        throw new IllegalStateException("not a range item of TessalineInterface: " + items[k]);
      }
    }
    return new Ranges(Integer.parseInt(settings.group(1)), Integer.parseInt(settings.group(2)),
                      Integer.parseInt(settings.group(3)), attenuation, boost, run);
  }
}
