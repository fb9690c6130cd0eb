// host/tessaline/command/batch/FileResult.java
//
// What a batch keeps of one file: the texts made from its analysis (the line for standard output,
// the JSON object, the rows of summary.csv, the entry of index.html), and the few numbers the
// "across files" part of the report counts, with the codes of its warnings, and what the report's
// groups count of it (its common setting, the lanes failing the grade, each lane's radius and
// smallest margin), and what the page counts and follows over time (its error's name, its fields,
// its date, each lane's radius, margins and grade). Data only: FileResults makes it, Channel carries
// it from a worker to the coordinator.

package tessaline.command.batch;

import java.util.List;
import tessaline.EyeMonitor;
import tessaline.command.report.History;
import tessaline.command.report.LaneMarks;

/**
 * One file's result in a batch.
 *
 * @param index the file's place in the batch's input order
 * @param analysed whether the analysis ran
 * @param line the line for standard output, without its line end
 * @param json the JSON object, or empty when not made
 * @param csv the rows of summary.csv, each ended by CR LF, or empty
 * @param html the entry of index.html, or empty
 * @param lanesFailing the lanes that fail the grade
 * @param plotted the plotted CM, C1 and C2 counts; zeros when not analysed
 * @param lanes the marks by lane ({@link EyeMonitor#LANES} of them), null for a lane without data
 * @param warnings the codes of the file's warnings, in their order, for the page's counts
 * @param commonSetting the file's setting error-free on all its lanes at once (the answer's
 *     commonSetting) as {@code cm << 16 | c1 << 8 | c2}, or {@link LaneMarks#NO_BEST}
 * @param failingLanes a bit per lane (1 << lane) that fails the grade, for the report's groups
 * @param radii per lane (0 to 3) the best setting's radius, or -1 for a lane without one
 * @param smallestMargins per lane the least of the best setting's six margins, or -1 without one
 * @param error the name of the file's error (as in the JSON's {@code error.name}), empty when it
 *     was analysed; the page counts its failed files by it
 * @param fieldValues the values of the fields of --fields, in the order of their names, null where
 *     the path gave none; empty without fields
 * @param fileDate the file's date in milliseconds since 1970, or Long.MIN_VALUE when unknown
 * @param measures per lane {@link History#MEASURES} numbers (radius, margins, grade, whether the
 *     file has the lane), {@link History#NONE} where there is none; all NONE when not analysed
 */
public record FileResult(int index, boolean analysed, String line, String json, String csv,
                         String html, int lanesFailing, int[] plotted, LaneMarks[] lanes,
                         List<String> warnings, int commonSetting, int failingLanes, int[] radii,
                         int[] smallestMargins, String error, String[] fieldValues, long fileDate,
                         int[] measures) {
  /** Makes a result with an unmodifiable copy of the warnings. */
  public FileResult {
    warnings = List.copyOf(warnings);
  }

  /** A value per lane, each -1: no radius, no margin. */
  static int[] noLaneValues() {
    int[] values = new int[EyeMonitor.LANES];
    java.util.Arrays.fill(values, -1);
    return values;
  }

  /** The number of chars this result holds in its texts, for the coordinator's bound on them. */
  long size() {
    return line.length() + json.length() + csv.length() + html.length() + 64L * EyeMonitor.LANES
        + 32L * warnings.size() + error.length() + 32L * fieldValues.length + 4L * measures.length;
  }
}
