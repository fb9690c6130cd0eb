// host/Tessaline.java
//
// The host of TessalineInterface and the tessaline command. The native method domain analyses one
// eye-monitor file, writes one heat-map picture per lane beside it and returns the result text; main
// turns it into a command-line tool, the main class of tessaline.jar. A failed analysis ends the whole
// process with status 1 and its error line on standard error: that happens inside the library, not
// here. Code in a named package calls the library through the typed API of the package tessaline.

public class Tessaline {
  // The library is loaded before the first call: from the file the system property
  // tessaline.library names, from java.library.path, or from the natives the jar carries.
  static {
    tessaline.NativeLoader.load();
  }

  // Analyses one eye-monitor file and returns the result text. pathSwitch > 0 reads inputPath, 0 or
  // less the library's built-in default input; secondText is not used. The selectors (0 CM, 1 C1,
  // 2 C2) give a row's column inside a block, its cell row and its block; plotMode is 0 attenuation,
  // 1 boost, 2 lane errors.
  public static native String domain(int pathSwitch, String inputPath, String secondText,
                                     int columnSelector, int rowSelector, int blockSelector,
                                     int plotMode);

  private static final String USAGE =
      "usage: tessaline [FILE] [--mode att|boost|lnerr] [--axes COL,ROW,BLOCK]\n"
      + "\n"
      + "Analyses the eye-monitor FILE (without one, the built-in sample) and writes one BMP heat map\n"
      + "per lane beside it, named FILE_MODE_LaneN.bmp (a final .txt left out).\n"
      + "\n"
      + "  --mode att|boost|lnerr   what the cells show: attenuation, boost or lane errors (lnerr)\n"
      + "  --axes COL,ROW,BLOCK     which setting (0 CM, 1 C1, 2 C2) gives a cell's column inside\n"
      + "                           its block, its row and its block (1,0,2)\n"
      + "  --help                   shows this text\n"
      + "\n"
      + "Prints three lines: the CM, C1 and C2 ranges; the attenuation, boost and run ranges; the\n"
      + "last picture written. Exit status 0, or 1 with the error on standard error.\n";

  private static final int USAGE_ERROR = 2;

  // Runs one analysis as the command line asks and prints its result text.
  public static void main(String[] args) {
    String file = null;
    int plotMode = tessaline.PlotMode.LANE_ERRORS.number();
    int[] axes = {1, 0, 2};
    for (int i = 0; i < args.length; ++i) {
      String arg = args[i];
      if (arg.equals("--help") || arg.equals("-h")) {
        System.out.print(USAGE);
        return;
      } else if (arg.equals("--mode") && i + 1 < args.length) {
        plotMode = parseMode(args[++i]);
      } else if (arg.equals("--axes") && i + 1 < args.length) {
        axes = parseAxes(args[++i]);
      } else if (arg.startsWith("-") || file != null) {
        fail("unexpected argument: " + arg);
      } else {
        file = arg;
      }
    }
    String result = file != null ? domain(1, file, "", axes[0], axes[1], axes[2], plotMode)
                                 : domain(0, "", "", axes[0], axes[1], axes[2], plotMode);
    System.out.print(result);
    System.out.flush();
  }

  // Returns the library's number for the plot mode whose tag is name.
  private static int parseMode(String name) {
    try {
      return tessaline.PlotMode.fromTag(name).number();
    } catch (IllegalArgumentException unknown) {
      fail("unknown mode: " + name);
      return -1;
    }
  }

  // Returns the three selectors of "COL,ROW,BLOCK"; the library checks their range.
  private static int[] parseAxes(String text) {
    String[] parts = text.split(",", -1);
    if (parts.length != 3) fail("--axes takes three numbers: " + text);
    int[] axes = new int[3];
    for (int k = 0; k < 3; ++k) {
      try {
        axes[k] = Integer.parseInt(parts[k].trim());
      } catch (NumberFormatException e) {
        fail("--axes takes three numbers: " + text);
      }
    }
    return axes;
  }

  // Reports a command-line mistake and ends with status 2.
  private static void fail(String message) {
    System.err.print("tessaline: " + message + "\n" + USAGE);
    System.exit(USAGE_ERROR);
  }
}
