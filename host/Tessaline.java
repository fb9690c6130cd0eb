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
      "usage: tessaline [FILE] [--mode att|boost|lnerr] [--axes COL,ROW,BLOCK] [--json]\n"
      + "                 [--require-radius R]\n"
      + "\n"
      + "Analyses the eye-monitor FILE (without one, the built-in sample) and writes one BMP heat map\n"
      + "per lane beside it, named FILE_MODE_LaneN.bmp (a final .txt left out).\n"
      + "\n"
      + "  --mode att|boost|lnerr   what the cells show: attenuation, boost or lane errors (lnerr)\n"
      + "  --axes COL,ROW,BLOCK     which setting (0 CM, 1 C1, 2 C2) gives a cell's column inside\n"
      + "                           its block, its row and its block (1,0,2)\n"
      + "  --json                   prints the whole analysis as one JSON object instead\n"
      + "  --require-radius R       grades each lane (lane errors only): it passes when its best\n"
      + "                           setting's error-free disc has a radius of R half cells or more\n"
      + "                           (1 to 15)\n"
      + "  --help                   shows this text\n"
      + "\n"
      + "Prints three lines: the CM, C1 and C2 ranges; the attenuation, boost and run ranges; the\n"
      + "last picture written; with --require-radius, then one line per lane with its grade. Exit\n"
      + "status 0; 1 with the error on standard error; 2 for a wrong command line; 3 when a lane\n"
      + "fails the grade.\n";

  private static final int FAILED = 1;
  private static final int USAGE_ERROR = 2;
  private static final int GRADE_FAILED = 3;
  private static final int PATH_LIMIT = 255;  // bytes of modified UTF-8 the library holds in a path

  // Runs one analysis as the command line asks and prints its result text, or with --json or
  // --require-radius the typed analysis.
  public static void main(String[] args) {
    String file = null;
    tessaline.PlotMode mode = tessaline.PlotMode.LANE_ERRORS;
    int[] axes = {1, 0, 2};
    boolean json = false;
    Integer radius = null;
    for (int i = 0; i < args.length; ++i) {
      String arg = args[i];
      if (arg.equals("--help") || arg.equals("-h")) {
        System.out.print(USAGE);
        return;
      } else if (arg.equals("--mode") && i + 1 < args.length) {
        mode = parseMode(args[++i]);
      } else if (arg.equals("--axes") && i + 1 < args.length) {
        axes = parseAxes(args[++i]);
      } else if (arg.equals("--json")) {
        json = true;
      } else if (arg.equals("--require-radius") && i + 1 < args.length) {
        radius = parseRadius(args[++i]);
      } else if (arg.startsWith("-") || file != null) {
        fail("unexpected argument: " + arg);
      } else {
        file = arg;
      }
    }
    if (radius != null && mode != tessaline.PlotMode.LANE_ERRORS) {
      fail("--require-radius grades lane errors only, not --mode " + mode.tag());
    }
    if (json || radius != null) {
      if (file == null) fail("--json and --require-radius need a FILE");
      System.exit(typed(file, mode, axes, json, radius));
    }
    String result = file != null ? domain(1, file, "", axes[0], axes[1], axes[2], mode.number())
                                 : domain(0, "", "", axes[0], axes[1], axes[2], mode.number());
    System.out.print(result);
    System.out.flush();
  }

  // Analyses file through the typed API and prints the JSON object (json) or the three lines and
  // each lane's grade; returns the exit status. A failure prints the library's error line, and with
  // json its JSON object too.
  private static int typed(String file, tessaline.PlotMode mode, int[] axes, boolean json,
                           Integer radius) {
    java.io.PrintStream out = new java.io.PrintStream(
        new java.io.FileOutputStream(java.io.FileDescriptor.out), true,
        java.nio.charset.StandardCharsets.UTF_8);
    tessaline.command.AnalysisJson.Request request = new tessaline.command.AnalysisJson.Request(
        file, mode, java.util.List.of(axes[0], axes[1], axes[2]));
    tessaline.Axis[] all = tessaline.Axis.values();
    for (int axis : axes) {
      if (axis < 0 || axis >= all.length) {
        return failure(out, json, request, tessaline.AnalysisError.INVALID_AXIS_SELECTOR,
                       Integer.toString(axis), java.util.List.of());
      }
    }
    java.util.Optional<tessaline.command.Grade> grade =
        java.util.Optional.ofNullable(radius).map(tessaline.command.Grade::new);
    tessaline.Analysis analysis;
    try {
      analysis = tessaline.EyeMonitor.analyse(java.nio.file.Path.of(file), mode, all[axes[0]],
                                              all[axes[1]], all[axes[2]]);
    } catch (tessaline.AnalysisException e) {
      return failure(out, json, request, e.error(), e.detail(), e.pictures());
    } catch (IllegalArgumentException | java.io.IOException e) {
      // What the API sees before the call, named as the library names it.
      boolean inputTooLong = file.getBytes(java.nio.charset.StandardCharsets.UTF_8).length > PATH_LIMIT;
      if (e instanceof IllegalArgumentException && !inputTooLong) {
        String stem = file.endsWith(".txt") ? file.substring(0, file.length() - 4) : file;
        return failure(out, json, request, tessaline.AnalysisError.CANNOT_OPEN_OUTPUT,
                       stem + "_" + mode.tag() + "_Lane0.bmp", java.util.List.of());
      }
      return failure(out, json, request, tessaline.AnalysisError.UNABLE_TO_OPEN_INPUT, file,
                     java.util.List.of());
    }
    if (json) {
      out.println(tessaline.command.AnalysisJson.of(request, analysis, grade));
    } else {
      out.print(resultLines(analysis));
      for (tessaline.LaneAnalysis lane : analysis.lanes()) {
        out.println("Lane " + lane.lane() + ": " + (grade.get().passes(lane) ? "passes" : "FAILS")
                    + ", " + grade.get().reason(analysis, lane)
                    + lane.best().map(b -> " at CM/C1/C2 " + b.setting()).orElse(""));
      }
    }
    out.flush();
    return grade.isPresent() && !grade.get().passes(analysis) ? GRADE_FAILED : 0;
  }

  // Prints the library's error line on standard error and, with json, the error's JSON object;
  // returns the status of a failed analysis.
  private static int failure(java.io.PrintStream out, boolean json,
                             tessaline.command.AnalysisJson.Request request,
                             tessaline.AnalysisError error, String detail,
                             java.util.List<java.nio.file.Path> pictures) {
    System.err.print("ERROR: " + error.message() + ": " + detail + "\n");
    System.err.flush();
    if (json) out.println(tessaline.command.AnalysisJson.ofError(request, error, detail, pictures));
    out.flush();
    return FAILED;
  }

  // The three lines of the library's result text, from the analysis: the largest settings, the
  // ranges the library reports, and the last picture written.
  private static String resultLines(tessaline.Analysis a) {
    StringBuilder text = new StringBuilder("CM: 0-" + a.largestCm() + ", C1: 0-" + a.largestC1()
                                           + ", C2: 0-" + a.largestC2() + "\n");
    java.util.List<String> items = new java.util.ArrayList<>();
    a.attenuation().forEach((lane, r) -> items.add("At" + lane + ":" + r.low() + "-" + r.high()));
    a.boost().forEach((lane, r) -> items.add("Bo" + lane + ":" + r.low() + "-" + r.high()));
    a.run().ifPresent(r -> items.add("Run: 0-" + r.high()));
    text.append(String.join(", ", items)).append("\n");
    java.util.List<java.nio.file.Path> pictures = a.pictures();
    text.append(pictures.isEmpty() ? "" : pictures.get(pictures.size() - 1).toString()).append("\n");
    return text.toString();
  }

  // Returns the plot mode whose tag is name.
  private static tessaline.PlotMode parseMode(String name) {
    try {
      return tessaline.PlotMode.fromTag(name);
    } catch (IllegalArgumentException unknown) {
      fail("unknown mode: " + name);
      return null;
    }
  }

  // Returns the radius of --require-radius: 1 to 15.
  private static int parseRadius(String text) {
    try {
      int radius = Integer.parseInt(text.trim());
      if (radius >= tessaline.command.Grade.SMALLEST && radius <= tessaline.command.Grade.LARGEST) {
        return radius;
      }
    } catch (NumberFormatException e) {
      // told below
    }
    fail("--require-radius takes a radius of 1 to 15 half cells: " + text);
    return -1;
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
