// tests/command_batch/ListAndAnalyse.java
//
// A station application that analyses what a folder's listing gives: each file of the folder whose
// name ends in ".txt", through the typed API on the Path the listing made (which keeps the name's
// own bytes), printing Analysis.toJson() on one line each, in the listing's sorted order. Run as a
// single source file against the host's jar:
//   java -cp Tessaline.jar tests/command_batch/ListAndAnalyse.java FOLDER

import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import tessaline.EyeMonitor;
import tessaline.PlotMode;

public class ListAndAnalyse {
  // Prints the JSON of each file's analysis; an exception ends the program with it.
  public static void main(String[] args) throws Exception {
    List<Path> files = new ArrayList<>();
    try (DirectoryStream<Path> listing = Files.newDirectoryStream(Path.of(args[0]), "*.txt")) {
      listing.forEach(files::add);
    }
    Collections.sort(files);
    for (Path file : files) {
      System.out.println(EyeMonitor.analyse(file, PlotMode.LANE_ERRORS).toJson());
    }
  }
}
