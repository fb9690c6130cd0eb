// host/tessaline/command/Main.java
//
// The tessaline command: the main class of tessaline.jar (java -jar tessaline.jar), and what the host
// class Tessaline runs as its main. One file is analysed through the typed API and printed as the
// library's result text, or with --json or --require-radius as the typed analysis; several files, a
// folder or a batch's option make a batch, which Batch runs in worker processes. Without a file it
// analyses the sample the jar carries, written into tessaline-sample/ under the current folder.

package tessaline.command;

/** The command line of TessalineInterface. */
public final class Main {
  private Main() {}

  private static final String USAGE =
      "usage: tessaline [FILE] [--mode att|boost|lnerr] [--axes COL,ROW,BLOCK] [--json]\n"
      + "                 [--require-radius R]\n"
      + "       tessaline FILE_OR_FOLDER... [--jobs N] [--report DIR] [--progress] [the options above]\n"
      + "       tessaline --version\n"
      + "\n"
      + "Analyses the eye-monitor FILE (without one, the sample the jar carries, written into\n"
      + "tessaline-sample/ under the current folder) and writes one BMP heat map\n"
      + "per lane beside it, named FILE_MODE_LaneN.bmp (a final .txt left out).\n"
      + "\n"
      + "  --mode att|boost|lnerr   what the cells show: attenuation, boost or lane errors (lnerr)\n"
      + "  --axes COL,ROW,BLOCK     which setting (0 CM, 1 C1, 2 C2) gives a cell's column inside\n"
      + "                           its block, its row and its block (" + String.join(",",
          defaultAxes().stream().map(String::valueOf).toList()) + ")\n"
      + "  --json                   prints the whole analysis as one JSON object instead\n"
      + "  --require-radius R       grades each lane (lane errors only): it passes when its best\n"
      + "                           setting's error-free disc has a radius of R half cells or more\n"
      + "                           (1 to 15)\n"
      + "  --jobs N                 analyses a batch in N worker processes (default: the cores)\n"
      + "  --report DIR             writes a batch's summary.csv, summary.jsonl and index.html\n"
      + "                           into DIR\n"
      + "  --progress               shows a batch's progress in plain lines when standard error is\n"
      + "                           not a terminal (on a terminal it always shows, in place)\n"
      + "  --version                shows the version\n"
      + "  --help                   shows this text\n"
      + "\n"
      + "Prints three lines: the CM, C1 and C2 ranges; the attenuation, boost and run ranges; the\n"
      + "last picture written; with --require-radius, then one line per lane with its grade. Exit\n"
      + "status 0; 1 with the error on standard error; 2 for a wrong command line; 3 when a lane\n"
      + "fails the grade.\n"
      + "\n"
      + "With more than one FILE, a FOLDER (every file below it whose name ends in .txt), --jobs,\n"
      + "--report or --progress it analyses a batch: one line per file (with --json its JSON\n"
      + "object), in input order, and a closing line on standard error. Exit status 0 when every\n"
      + "file was analysed (and every lane passed); 1 when a file failed; 2 for a wrong command\n"
      + "line or when no eye-monitor file was found; 3 when a lane failed the grade; 130 after\n"
      + "Ctrl-C (SIGINT), 143 after SIGTERM.\n";

  private static final int FAILED = 1;
  private static final int USAGE_ERROR = 2;
  private static final int GRADE_FAILED = 3;
  private static final int MOST_JOBS = 1024;

  /**
   * Runs the command: one analysis as the command line asks, printing its result text, or with
   * --json or --require-radius the typed analysis; with several files, a folder or a batch's option,
   * a batch. Ends the process with the command's exit status.
   *
   * @param args the command line
   */
  public static void main(String[] args) {
    java.util.List<String> files = new java.util.ArrayList<>();
    tessaline.PlotMode mode = tessaline.PlotMode.LANE_ERRORS;
    int[] axes = defaultAxes().stream().mapToInt(Integer::intValue).toArray();
    boolean json = false;
    Integer radius = null;
    Integer jobs = null;
    String report = null;
    boolean progress = false;
    for (int i = 0; i < args.length; ++i) {
      String arg = args[i];
      if (arg.equals("--help") || arg.equals("-h")) {
        System.out.print(USAGE);
        return;
      } else if (arg.equals("--version")) {
        System.out.println("tessaline " + tessaline.Version.number());
        return;
      } else if (arg.equals("--mode") && i + 1 < args.length) {
        mode = parseMode(args[++i]);
      } else if (arg.equals("--axes") && i + 1 < args.length) {
        axes = parseAxes(args[++i]);
      } else if (arg.equals("--json")) {
        json = true;
      } else if (arg.equals("--require-radius") && i + 1 < args.length) {
        radius = parseInRange(args[++i], Grade.SMALLEST, Grade.LARGEST,
                              "--require-radius takes a radius of 1 to 15 half cells");
      } else if (arg.equals("--jobs") && i + 1 < args.length) {
        jobs = parseInRange(args[++i], 1, MOST_JOBS,
                            "--jobs takes a number of worker processes, 1 to " + MOST_JOBS);
      } else if (arg.equals("--report") && i + 1 < args.length) {
        report = args[++i];
      } else if (arg.equals("--progress")) {
        progress = true;
      } else if (arg.startsWith("-")) {
        fail("unexpected argument: " + arg);
      } else {
        files.add(arg);
      }
    }
    if (radius != null && mode != tessaline.PlotMode.LANE_ERRORS) {
      fail("--require-radius grades lane errors only, not --mode " + mode.tag());
    }
    boolean batch = files.size() > 1 || jobs != null || report != null || progress
                    || files.size() == 1 && Batch.isFolder(files.get(0));
    if (batch) {
      if (files.isEmpty()) fail("a batch takes files or folders");
      java.util.List<Integer> order = java.util.List.of(axes[0], axes[1], axes[2]);
      if (!new java.util.HashSet<>(order).equals(java.util.Set.of(0, 1, 2))) {
        fail("a batch takes --axes with each of 0, 1 and 2 once: " + order);
      }
      System.exit(Batch.run(
          files, mode, order, java.util.Optional.ofNullable(radius).map(Grade::new),
          json, report, jobs != null ? jobs : Runtime.getRuntime().availableProcessors(), progress));
    }
    String file = files.isEmpty() ? Sample.place() : files.get(0);
    System.exit(json || radius != null ? typed(file, mode, axes, json, radius)
                                       : plain(file, mode, axes));
  }

  // Analyses file and prints the library's result text, or its error line on standard error;
  // returns the exit status.
  private static int plain(String file, tessaline.PlotMode mode, int[] axes) {
    FileAnalysis.Outcome outcome =
        FileAnalysis.analyse(file, mode, java.util.List.of(axes[0], axes[1], axes[2]));
    if (outcome instanceof FileAnalysis.Failed failed) {
      System.err.print("ERROR: " + failed.message() + ": " + failed.detail() + "\n");
      System.err.flush();
      return FAILED;
    }
    java.io.PrintStream out = new java.io.PrintStream(
        new java.io.FileOutputStream(java.io.FileDescriptor.out), true,
        java.nio.charset.StandardCharsets.UTF_8);
    out.print(((FileAnalysis.Analysed) outcome).analysis().resultText());
    out.flush();
    return 0;
  }

  // Analyses file through the typed API and prints the JSON object (json) or the three lines and
  // each lane's grade; returns the exit status. A failure prints the library's error line, and with
  // json its JSON object too.
  private static int typed(String file, tessaline.PlotMode mode, int[] axes, boolean json,
                           Integer radius) {
    java.io.PrintStream out = new java.io.PrintStream(
        new java.io.FileOutputStream(java.io.FileDescriptor.out), true,
        java.nio.charset.StandardCharsets.UTF_8);
    AnalysisJson.Request request = new AnalysisJson.Request(
        file, mode, java.util.List.of(axes[0], axes[1], axes[2]));
    java.util.Optional<Grade> grade =
        java.util.Optional.ofNullable(radius).map(Grade::new);
    FileAnalysis.Outcome outcome =
        FileAnalysis.analyse(file, mode, request.axes());
    if (outcome instanceof FileAnalysis.Failed failed) {
      return failure(out, json, request, failed);
    }
    tessaline.Analysis analysis = ((FileAnalysis.Analysed) outcome).analysis();
    if (json) {
      out.println(AnalysisJson.of(request, analysis, grade));
    } else {
      out.print(analysis.resultText());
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
                             AnalysisJson.Request request,
                             FileAnalysis.Failed failed) {
    System.err.print("ERROR: " + failed.message() + ": " + failed.detail() + "\n");
    System.err.flush();
    if (json) {
      out.println(AnalysisJson.ofError(request, failed.error(), failed.message(),
                                                          failed.detail(), failed.pictures()));
    }
    out.flush();
    return FAILED;
  }

  // Returns the selectors of the typed API's default axes, as --axes takes them.
  static java.util.List<Integer> defaultAxes() {
    return tessaline.EyeMonitor.DEFAULT_AXES.stream().map(tessaline.Axis::selector).toList();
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

  // Returns the number text holds when it is low to high; otherwise a command-line mistake, told
  // by what and the text.
  private static int parseInRange(String text, int low, int high, String what) {
    try {
      int number = Integer.parseInt(text.trim());
      if (number >= low && number <= high) return number;
    } catch (NumberFormatException e) {
      // told below
    }
    fail(what + ": " + text);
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
