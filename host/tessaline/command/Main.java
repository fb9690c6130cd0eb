// host/tessaline/command/Main.java
//
// The tessaline command: the main class of tessaline.jar (java -jar tessaline.jar), and what the host
// class Tessaline runs as its main. One file is analysed through the typed API and printed as the
// library's result text, or with --json or --require-radius as the typed analysis; several files, a
// folder or a batch's option make a batch, which tessaline.command.batch runs in worker processes.
// Without a file it analyses the sample the jar carries, written into tessaline-sample/ under the
// current folder. "compare" as the first argument is the subcommand of Compare.

package tessaline.command;

import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.HashSet;
import java.util.List;
import java.util.Optional;
import java.util.Set;
import tessaline.Analysis;
import tessaline.LaneAnalysis;
import tessaline.PlotMode;
import tessaline.command.batch.Batch;
import tessaline.command.batch.ExitStatus;
import tessaline.command.batch.FileAnalysis;
import tessaline.command.batch.InputFile;
import tessaline.command.batch.Making;
import tessaline.json.AnalysisJson;
import tessaline.json.Grade;

/** The command line of TessalineInterface. */
public final class Main {
  private Main() {}

  /**
   * Runs the command: one analysis as the command line asks, printing its result text, or with
   * --json or --require-radius the typed analysis; with several files, a folder or a batch's option,
   * a batch. Ends the process with the command's exit status.
   *
   * @param args the command line
   */
  public static void main(String[] args) {
    // "compare" as the first argument is the subcommand; a file of that name is given as ./compare.
    if (Compare.asked(args)) {
      System.exit(Compare.run(java.util.Arrays.copyOfRange(args, 1, args.length)).code());
    }
    CommandLine.Settings settings = CommandLine.parse(args);
    if (settings.alone() == Option.HELP) {
      System.out.print(CommandLine.usage());
      return;
    } else if (settings.alone() == Option.VERSION) {
      System.out.println("tessaline " + tessaline.Version.number());
      return;
    }
    List<String> files = settings.files();
    PlotMode mode = settings.mode();
    if (settings.radius() != null && mode != PlotMode.LANE_ERRORS) {
      CommandLine.fail("--require-radius grades lane errors only, not --mode " + mode.tag());
    }
    if (settings.pictures() != null && settings.noPictures()) {
      CommandLine.fail("--pictures and --no-pictures: give one of them");
    }
    if (settings.pictures() != null) {
      for (String file : files) {
        if (!Batch.isFolder(file) && InputFile.climbs(file)) {
          CommandLine.fail("--pictures takes no file whose path holds \"..\": " + file);
        }
      }
    }
    boolean batch = files.size() > 1 || settings.batchOption()
                    || files.size() == 1 && Batch.isFolder(files.get(0));
    List<Integer> order = settings.axes();
    if (batch) {
      if (files.isEmpty()) CommandLine.fail("a batch takes files or folders");
      if (!new HashSet<>(order).equals(Set.of(0, 1, 2))) {
        CommandLine.fail("a batch takes --axes with each of 0, 1 and 2 once: " + order);
      }
      Path pictures = pictureFolder(settings.pictures());
      String report = reportFolder(settings.report());
      List<String> workerMain = List.of(Worker.class.getName());
      System.exit(Batch.run(
          files, mode, order, settings.grade(), settings.json(), report, pictures,
          settings.noPictures(), settings.fields(),
          settings.jobs() != null ? settings.jobs() : Runtime.getRuntime().availableProcessors(),
          settings.fileTimeout(), settings.progress(),
          settings.given().contains(Option.FOLLOW_LINKS),
          making -> concat(workerMain, CommandLine.workerArguments(making))).code());
    }
    // A selector out of 0 to 2 is the library's error; one given twice is the command's own mistake.
    if (new HashSet<>(order).size() < order.size()) {
      CommandLine.fail("--axes takes three different settings: " + order);
    }
    InputFile file = InputFile.given(files.isEmpty() ? Sample.place() : files.get(0));
    Making making = new Making(mode, settings.axes(), settings.grade(), settings.json(), null,
                               pictureFolder(settings.pictures()), settings.noPictures(),
                               settings.fields());
    ExitStatus status = settings.json() || settings.radius() != null
        ? typed(file, making)
        : plain(file, making);
    System.exit(status.code());
  }

  // The folder of --pictures, absolute, made where it is missing (each new folder open to its owner
  // only); null for none. See outputFolder for what is a command-line mistake.
  static Path pictureFolder(String given) {
    return given == null ? null : outputFolder("--pictures", given, true);
  }

  // The folder of --report as given, made where it is missing; null for none. See outputFolder.
  private static String reportFolder(String given) {
    if (given != null) outputFolder("--report", given, false);
    return given;
  }

  // Returns the folder given to option, absolute and normalised, made where it is missing (each new
  // folder open to its owner only where ownerOnly). An empty name, no path, a link to nothing or a
  // loop of links, a file, a folder that cannot be made or one that cannot be written into is a
  // command-line mistake, which ends the process with the usage status.
  private static Path outputFolder(String option, String given, boolean ownerOnly) {
    if (given.isEmpty()) CommandLine.fail(option + " takes a folder, not an empty name");
    Path folder = null;
    try {
      folder = Path.of(given).toAbsolutePath().normalize();
    } catch (InvalidPathException notAPath) {
      CommandLine.fail(option + " takes a folder: " + given + " is no path");
    }
    if (Files.isSymbolicLink(folder) && !Files.exists(folder)) {
      CommandLine.fail(option + " takes a folder: " + given + " is a link to nothing, or a loop");
    }
    if (Files.exists(folder) && !Files.isDirectory(folder)) {
      CommandLine.fail(option + " takes a folder: " + given + " is not one");
    }
    try {
      if (ownerOnly) {
        Making.makeFolders(folder);
      } else {
        Files.createDirectories(folder);
      }
    } catch (IOException | RuntimeException e) {
      CommandLine.fail(option + ": cannot make the folder " + given + ": " + Batch.reason(e));
    }
    if (!Files.isWritable(folder) || !Files.isExecutable(folder)) {
      CommandLine.fail(option + ": cannot write into the folder " + given);
    }
    return folder;
  }

  /**
   * The error line of a failed analysis: "ERROR: " and the message, then ": " and the detail where
   * there is one ("ERROR: Write error" for none; the library's own line of Tessaline.domain keeps
   * its colon).
   */
  static String errorLine(String message, String detail) {
    return "ERROR: " + message + (detail.isEmpty() ? "" : ": " + detail) + "\n";
  }

  // Analyses file and prints the library's result text, or its error line on standard error;
  // returns the exit status.
  private static ExitStatus plain(InputFile file, Making making) {
    FileAnalysis.Outcome outcome = FileAnalysis.analyse(file, making);
    if (outcome instanceof FileAnalysis.Failed failed) {
      System.err.print(errorLine(failed.message(), failed.detail()));
      System.err.flush();
      return ExitStatus.FAILED;
    }
    PrintStream out = standardOutput();
    out.print(((FileAnalysis.Analysed) outcome).analysis().resultText());
    out.flush();
    return ExitStatus.OK;
  }

  // Analyses file through the typed API and prints the JSON object (json) or the three lines and
  // each lane's grade; returns the exit status. A failure prints the library's error line, and with
  // json its JSON object too.
  private static ExitStatus typed(InputFile file, Making making) {
    PrintStream out = standardOutput();
    boolean json = making.json();
    Optional<Grade> grade = making.grade();
    AnalysisJson.Request request = making.request(file);
    FileAnalysis.Outcome outcome = FileAnalysis.analyse(file, making);
    if (outcome instanceof FileAnalysis.Failed failed) {
      return failure(out, json, request, failed);
    }
    Analysis analysis = ((FileAnalysis.Analysed) outcome).analysis();
    if (json) {
      out.println(AnalysisJson.of(request, analysis, grade));
    } else {
      out.print(analysis.resultText());
      for (LaneAnalysis lane : analysis.lanes()) {
        out.println("Lane " + lane.lane() + ": " + (grade.get().passes(lane) ? "passes" : "FAILS")
                    + ", " + grade.get().reason(analysis, lane)
                    + lane.best().map(b -> " at CM/C1/C2 " + b.setting()).orElse(""));
      }
    }
    out.flush();
    return grade.isPresent() && !grade.get().passes(analysis) ? ExitStatus.GRADE_FAILED
                                                              : ExitStatus.OK;
  }

  // Prints the library's error line on standard error and, with json, the error's JSON object;
  // returns the status of a failed analysis.
  private static ExitStatus failure(PrintStream out, boolean json, AnalysisJson.Request request,
                                    FileAnalysis.Failed failed) {
    System.err.print(errorLine(failed.message(), failed.detail()));
    System.err.flush();
    if (json) {
      out.println(AnalysisJson.ofError(request, failed.error(), failed.message(), failed.detail(),
                                       failed.pictures(), failed.fileDate(), failed.warnings()));
    }
    out.flush();
    return ExitStatus.FAILED;
  }

  // Standard output in UTF-8, whatever the platform's encoding.
  private static PrintStream standardOutput() {
    return new PrintStream(new FileOutputStream(FileDescriptor.out), true, StandardCharsets.UTF_8);
  }

  // The items of first, then those of second.
  private static List<String> concat(List<String> first, List<String> second) {
    List<String> all = new java.util.ArrayList<>(first);
    all.addAll(second);
    return all;
  }
}
