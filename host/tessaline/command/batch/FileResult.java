// host/tessaline/command/batch/FileResult.java
//
// What a batch keeps of one file: the texts made from its analysis (the line for standard output,
// the JSON object, the rows of summary.csv, the entry of index.html), and the few numbers the
// "across files" part of the report counts, with the codes of its warnings, and what the report's
// groups count of it (its common setting), and what the page counts, groups and follows over time
// (its error's name, its fields, its date, each lane's radius, margins and grade, from which the
// groups take the lanes failing the grade, the radii and the smallest margins). Data only: FileResults makes it, Channel carries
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
                         List<String> warnings, int commonSetting, String error,
                         String[] fieldValues, long fileDate, int[] measures) {
  /** Makes a result with an unmodifiable copy of the warnings. */
  public FileResult {
    warnings = List.copyOf(warnings);
  }

  /** The number of chars this result holds in its texts, for the coordinator's bound on them. */
  long size() {
    return line.length() + json.length() + csv.length() + html.length() + 64L * EyeMonitor.LANES
        + 32L * warnings.size() + error.length() + 32L * fieldValues.length + 4L * measures.length;
  }
}
