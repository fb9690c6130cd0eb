// host/tessaline/command/batch/Making.java
//
// What the texts of a batch's results are made for, the same in the coordinator and in every worker:
// the command line hands it to the batch, and each worker reads it back from its own arguments.

package tessaline.command.batch;

import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import tessaline.PlotMode;
import tessaline.json.AnalysisJson;
import tessaline.json.Grade;

/**
 * What the texts of a result are made for.
 *
 * @param mode what the pictures show
 * @param axes the selectors (0 CM, 1 C1, 2 C2) along a block, up its cells, from block to block
 * @param grade the grade when a radius is required
 * @param json whether the JSON object is wanted (for --json or the report)
 * @param report the report's folder, absolute, or null
 */
public record Making(PlotMode mode, List<Integer> axes, Optional<Grade> grade, boolean json,
                     Path report) {
  /** Makes it with an unmodifiable copy of the axes. */
  public Making {
    axes = List.copyOf(axes);
  }

  /** The request of the file input, as its JSON object names it. */
  public AnalysisJson.Request request(String input) {
    return new AnalysisJson.Request(input, mode, axes);
  }
}
