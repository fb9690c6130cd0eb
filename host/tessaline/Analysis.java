// host/tessaline/Analysis.java
//
// What one analysis of an eye-monitor file found: the largest CM, C1 and C2 settings, the ranges of
// the attenuation, boost and run columns, the pictures the call wrote, and each lane's answer (its
// best setting, margins and error-free settings) with the setting error-free on every lane at once.
// Everything comes from the library's answer; the result text is kept as the library returned it.

package tessaline;

import java.nio.file.Path;
import java.time.OffsetDateTime;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.Optional;
import java.util.TreeMap;

/**
 * What one analysis found, as the library reports it.
 *
 * @param largestCm the largest CM setting read
 * @param largestC1 the largest C1 setting read
 * @param largestC2 the largest C2 setting read
 * @param attenuation the range of each lane's attenuation column, by lane (0 to 3), for the columns
 *     the library reports (not one found as the very first column of the file); every range, also
 *     where the result text is cut short
 * @param boost the range of each lane's boost column, by lane, likewise
 * @param run the range of the run numbers, 0 to the largest, when the file has a run column
 * @param pictures the pictures the call wrote, one per lane with data, in lane order; empty when
 *     the call wrote none ({@link Pictures#none()})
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
 * @param resultText the library's result text, as {@code Tessaline.domain} returns it for the same
 *     call and the command prints it: the CM, C1 and C2 ranges, the attenuation, boost and run
 *     ranges, and the last picture written, each line ended by a newline; cut at 299 characters
 *     where it is longer, while the ranges above stay whole
 */
public record Analysis(int largestCm, int largestC1, int largestC2, Map<Integer, Range> attenuation,
                       Map<Integer, Range> boost, Optional<Range> run, List<Path> pictures,
                       int plottedCm, int plottedC1, int plottedC2, boolean repeatMode,
                       List<LaneAnalysis> lanes, Optional<BestSetting> commonSetting,
                       String resultText, Path input, PlotMode mode, List<Axis> axes,
                       Optional<OffsetDateTime> fileDate, List<Warning> warnings) {
  /**
   * Makes an analysis that holds unmodifiable copies of the maps and lists, ranges by lane.
   *
   * @param largestCm the largest CM setting read
   * @param largestC1 the largest C1 setting read
   * @param largestC2 the largest C2 setting read
   * @param attenuation the range of each lane's attenuation column, by lane
   * @param boost the range of each lane's boost column, by lane
   * @param run the range of the run numbers
   * @param pictures the pictures the call wrote
   * @param plottedCm the CM settings the pictures plot
   * @param plottedC1 the C1 settings the pictures plot
   * @param plottedC2 the C2 settings the pictures plot
   * @param repeatMode whether some setting was measured three times or more
   * @param lanes every lane with data
   * @param commonSetting the setting error-free on all lanes at once
   * @param resultText the library's result text
   * @param input the file as analysed
   * @param mode what the cells show
   * @param axes the column, row and block axes
   * @param fileDate when the file was last changed
   * @param warnings what the reading noticed
   */
  public Analysis {
    attenuation = Collections.unmodifiableMap(new TreeMap<>(attenuation));
    boost = Collections.unmodifiableMap(new TreeMap<>(boost));
    Objects.requireNonNull(run, "run");
    pictures = List.copyOf(pictures);
    lanes = List.copyOf(lanes);
    Objects.requireNonNull(commonSetting, "commonSetting");
    Objects.requireNonNull(resultText, "resultText");
    Objects.requireNonNull(input, "input");
    Objects.requireNonNull(mode, "mode");
    axes = List.copyOf(axes);
    if (axes.size() != 3) throw new IllegalArgumentException("three axes, not " + axes.size());
    Objects.requireNonNull(fileDate, "fileDate");
    warnings = List.copyOf(warnings);
  }

  /**
   * Returns one lane's analysis.
   *
   * @param lane the lane, 0 to 3
   * @return the lane's analysis, or empty when the lane has no data
   */
  public Optional<LaneAnalysis> lane(int lane) {
    return lanes.stream().filter(l -> l.lane() == lane).findFirst();
  }

  /**
   * Returns this analysis as the one JSON object the tessaline command prints for the file with
   * {@code --json} (with no {@code --fields}: {@code "fields":{}}), on one line without a line end.
   *
   * @return the JSON object
   */
  public String toJson() {
    return tessaline.json.AnalysisJson.of(tessaline.json.AnalysisJson.Request.of(this), this,
                                          Optional.empty());
  }
}
