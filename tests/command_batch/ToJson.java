// tests/command_batch/ToJson.java
//
// A station application's view of one file: analyses it through the typed API and prints
// Analysis.toJson() on one line, for the batch's tests to set beside what --json prints. Run as a
// single source file against the host's jar:
//   java -cp Tessaline.jar tests/command_batch/ToJson.java FILE MODE COL,ROW,BLOCK [beside|none|DIR]

import java.nio.file.Path;
import tessaline.AnalysisOptions;
import tessaline.Axis;
import tessaline.EyeMonitor;
import tessaline.Pictures;
import tessaline.PlotMode;

public class ToJson {
  // Prints the JSON of the analysis the arguments ask for; an exception ends the program with it.
  public static void main(String[] args) throws Exception {
    String[] axes = args[2].split(",");
    Axis[] all = Axis.values();
    AnalysisOptions options = AnalysisOptions.defaults().axes(
        all[Integer.parseInt(axes[0])], all[Integer.parseInt(axes[1])], all[Integer.parseInt(axes[2])]);
    String where = args.length > 3 ? args[3] : "beside";
    options = options.pictures(where.equals("beside") ? Pictures.besideInput()
                               : where.equals("none") ? Pictures.none()
                               : Pictures.inFolder(Path.of(where)));
    System.out.println(EyeMonitor.analyse(Path.of(args[0]), PlotMode.fromTag(args[1]), options)
                           .toJson());
  }
}
