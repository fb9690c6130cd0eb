// host/tessaline/command/CommandLine.java
//
// The tessaline command line, read with the one table of options (Option): the parser of the
// command's and the workers' arguments, the usage text, and the arguments a batch hands its workers.
// A mistake on the command line ends the process with the usage status and the usage text.

package tessaline.command;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.EnumSet;
import java.util.List;
import java.util.Optional;
import java.util.Set;
import java.util.regex.PatternSyntaxException;
import tessaline.EyeMonitor;
import tessaline.PlotMode;
import tessaline.command.batch.ExitStatus;
import tessaline.command.batch.Making;
import tessaline.command.report.Fields;
import tessaline.command.report.SummaryCsv;
import tessaline.json.Grade;

/** Reads the command line. */
final class CommandLine {
  /** The most worker processes --jobs takes. */
  static final int MOST_JOBS = 1024;

  /** The seconds a worker may take over one file by default, and at most (a day). */
  static final int DEFAULT_FILE_TIMEOUT = 300;
  static final int LONGEST_FILE_TIMEOUT = 86400;

  private static final int SYNOPSIS_WIDTH = 80;   // columns of the usage's first lines
  private static final int HELP_WIDTH = 89;       // columns of an option's lines
  private static final int HELP_COLUMN = 27;      // where an option's help begins
  private static final String SYNOPSIS_INDENT = " ".repeat("usage: tessaline ".length());

  private CommandLine() {}

  /**
   * What a command line asks for.
   *
   * @param alone the option that is the whole command line (--help, --version), or null
   * @param files the files and folders, in order
   * @param mode the plot mode
   * @param axes the three selectors of --axes, unchecked
   * @param json whether --json was given
   * @param radius the radius of --require-radius, or null
   * @param jobs the workers of --jobs, or null
   * @param fileTimeout the seconds of --file-timeout, or its default
   * @param report the folder of --report as given, or null
   * @param progress whether --progress was given
   * @param pictures the folder of --pictures as given, or null
   * @param noPictures whether --no-pictures was given
   * @param fields the fields of --fields, or none
   * @param given the options given
   */
  record Settings(Option alone, List<String> files, PlotMode mode, List<Integer> axes, boolean json,
                  Integer radius, Integer jobs, int fileTimeout, String report, boolean progress,
                  String pictures,
                  boolean noPictures, Fields fields, Set<Option> given) {
    /** The grade of --require-radius, if given. */
    Optional<Grade> grade() {
      return Optional.ofNullable(radius).map(Grade::new);
    }

    /** Whether an option of a batch was given, which makes the command a batch. */
    boolean batchOption() {
      return given.stream().anyMatch(option -> option.scope() == Option.Scope.BATCH);
    }
  }

  /**
   * Reads args from the first on. An option that is the whole command line ends the reading where
   * it stands; "--" ends the options, so that every argument after it is a file or folder (one
   * whose name begins with "-" too); an unknown option, one without its value, or a value it does
   * not take ends the process with the usage status.
   */
  static Settings parse(String[] args) {
    List<String> files = new ArrayList<>();
    PlotMode mode = PlotMode.LANE_ERRORS;
    List<Integer> axes = defaultAxes();
    boolean json = false;
    Integer radius = null;
    Integer jobs = null;
    int fileTimeout = DEFAULT_FILE_TIMEOUT;
    String report = null;
    boolean progress = false;
    String pictures = null;
    boolean noPictures = false;
    Fields fields = Fields.NONE;
    Set<Option> given = EnumSet.noneOf(Option.class);
    boolean optionsEnded = false;
    for (int i = 0; i < args.length; ++i) {
      String arg = args[i];
      Option option = optionsEnded ? null : Option.named(arg);
      if (option == null) {
        if (!optionsEnded && arg.equals("--")) {
          optionsEnded = true;
          continue;
        }
        if (!optionsEnded && arg.startsWith("-") && !arg.equals("-")) {
          fail("unknown option: " + arg + " (a file whose name begins with \"-\" goes after \"--\")");
        }
        files.add(arg);
        continue;
      }
      if (option.takesValue() && i + 1 == args.length) {
        fail(option.optionName() + " takes a value, " + option.placeholder() + ", after it");
      }
      String value = option.takesValue() ? args[++i] : null;
      given.add(option);
      switch (option) {
        case HELP, VERSION -> {
          return new Settings(option, files, mode, axes, json, radius, jobs, fileTimeout, report,
                              progress, pictures, noPictures, fields, given);
        }
        case MODE -> mode = parseMode(value);
        case AXES -> axes = parseAxes(value);
        case JSON -> json = true;
        case REQUIRE_RADIUS -> radius = parseInRange(value, Grade.SMALLEST, Grade.LARGEST,
            "--require-radius takes a radius of " + Grade.SMALLEST + " to " + Grade.LARGEST
            + " half cells");
        case JOBS -> jobs = parseInRange(value, 1, MOST_JOBS,
            "--jobs takes a number of worker processes, 1 to " + MOST_JOBS);
        case FILE_TIMEOUT -> fileTimeout = parseInRange(value, 1, LONGEST_FILE_TIMEOUT,
            "--file-timeout takes a number of seconds, 1 to " + LONGEST_FILE_TIMEOUT);
        case REPORT -> report = value;
        case PROGRESS -> progress = true;
        case FOLLOW_LINKS -> { }  // read from given
        case PICTURES -> pictures = value;
        case NO_PICTURES -> noPictures = true;
        case FIELDS -> fields = parseFields(value);
      }
    }
    return new Settings(null, files, mode, axes, json, radius, jobs, fileTimeout, report, progress,
                        pictures, noPictures, fields, given);
  }

  /**
   * The arguments that give a worker making: the options that apply to each file, and the report's
   * folder, in the table's order; parse reads them back.
   */
  static List<String> workerArguments(Making making) {
    List<String> args = new ArrayList<>();
    for (Option option : Option.values()) {
      List<String> value = switch (option) {
        case MODE -> List.of(making.mode().tag());
        case AXES -> List.of(making.axes().get(0) + "," + making.axes().get(1) + ","
                             + making.axes().get(2));
        case JSON -> making.json() ? List.of() : null;
        case REQUIRE_RADIUS -> making.grade()
            .map(g -> List.of(Integer.toString(g.requiredRadius()))).orElse(null);
        case REPORT -> making.report() != null ? List.of(making.report().toString()) : null;
        case PICTURES -> making.pictures() != null ? List.of(making.pictures().toString()) : null;
        case NO_PICTURES -> making.noPictures() ? List.of() : null;
        case FIELDS -> making.fields().expression() != null
            ? List.of(making.fields().expression()) : null;
        // the coordinator's own
        case JOBS, FILE_TIMEOUT, FOLLOW_LINKS, PROGRESS, VERSION, HELP -> null;
      };
      if (value == null) continue;
      args.add(option.optionName());
      args.addAll(value);
    }
    return args;
  }

  /** What a worker's arguments, made by workerArguments, say its results are made for. */
  static Making workerMaking(String[] args) {
    Settings settings = parse(args);
    return new Making(settings.mode(), settings.axes(), settings.grade(), settings.json(),
                      settings.report() == null ? null : Path.of(settings.report()),
                      settings.pictures() == null ? null : Path.of(settings.pictures()),
                      settings.noPictures(), settings.fields());
  }

  /** The usage text: the forms of the command line, then each option, then what it prints. */
  static String usage() {
    StringBuilder text = new StringBuilder();
    text.append(synopsis("usage: tessaline [FILE]", Option.Scope.ONE_FILE, Option.Scope.BOTH))
        .append('\n');
    text.append(synopsis("       tessaline FILE_OR_FOLDER...", Option.Scope.BATCH))
        .append(" [the options above]\n");
    text.append("       tessaline compare OLD NEW [options]   (tessaline compare --help)\n");
    for (Option option : Option.values()) {
      // --help, which shows this text, needs no form of its own.
      if (option.scope() == Option.Scope.ALONE && option != Option.HELP) {
        text.append("       tessaline ").append(option.optionName()).append('\n');
      }
    }
    text.append("\n"
        + "Analyses the eye-monitor FILE (without one, the sample the jar carries, written into\n"
        + "tessaline-sample/ under the current folder) and writes one BMP heat map\n"
        + "per lane beside it, named FILE_MODE_LaneN.bmp (a final .txt left out), or where\n"
        + "--pictures or --no-pictures says. Every argument after -- is a FILE or FOLDER,\n"
        + "one whose name begins with - too.\n"
        + "\n");
    for (Option option : Option.values()) {
      String head = option.optionName()
                    + (option.takesValue() ? " " + option.shownValue() : "");
      StringBuilder line = new StringBuilder("  " + head);
      line.append(" ".repeat(Math.max(1, HELP_COLUMN - line.length())));
      text.append(wrap(line, option.help().split(" "), HELP_WIDTH, " ".repeat(HELP_COLUMN)));
      text.append('\n');
    }
    text.append("\n"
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
        + "Ctrl-C (SIGINT), 143 after SIGTERM.\n");
    return text.toString();
  }

  /** Reports a command-line mistake with the usage text and ends the process with USAGE. */
  static void fail(String message) {
    System.err.print("tessaline: " + message + "\n" + usage());
    System.exit(ExitStatus.USAGE.code());
  }

  /** The selectors of the typed API's default axes, as --axes takes them. */
  static List<Integer> defaultAxes() {
    return EyeMonitor.DEFAULT_AXES.stream().map(tessaline.Axis::selector).toList();
  }

  // One form of the command line: start, then "[--option VALUE]" for each option of the scopes,
  // wrapped under the first option's column.
  private static String synopsis(String start, Option.Scope... scopes) {
    List<String> words = new ArrayList<>();
    for (Option option : Option.values()) {
      if (!List.of(scopes).contains(option.scope())) continue;
      words.add("[" + option.optionName()
                + (option.takesValue() ? " " + option.shownValue() : "") + "]");
    }
    return wrap(new StringBuilder(start + " "), words.toArray(new String[0]), SYNOPSIS_WIDTH,
                SYNOPSIS_INDENT).toString();
  }

  // Appends words to line, a space between two, starting a new line with indent before a word that
  // would pass width columns; returns the text.
  private static StringBuilder wrap(StringBuilder line, String[] words, int width, String indent) {
    StringBuilder text = new StringBuilder();
    boolean first = true;
    for (String word : words) {
      if (!first && line.length() + 1 + word.length() > width) {
        text.append(line).append('\n');
        line = new StringBuilder(indent);
      } else if (!first) {
        line.append(' ');
      }
      line.append(word);
      first = false;
    }
    return text.append(line);
  }

  // Returns the plot mode whose tag is name.
  private static PlotMode parseMode(String name) {
    try {
      return PlotMode.fromTag(name);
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

  // Returns the fields of the expression; a bad expression, or a group named as a column of
  // summary.csv is, is a command-line mistake told by the expression's own error.
  private static Fields parseFields(String expression) {
    Fields fields = null;
    try {
      fields = Fields.of(expression);
    } catch (PatternSyntaxException bad) {
      fail("--fields takes a regular expression: " + bad.getMessage());
    } catch (IllegalArgumentException unread) {
      fail("--fields: " + unread.getMessage());
    }
    for (String name : fields.names()) {
      if (SummaryCsv.isColumn(name)) {
        fail("--fields: the group " + name + " has the name of a column of summary.csv");
      }
    }
    return fields;
  }

  // Returns the three selectors of "COL,ROW,BLOCK"; the library checks their range.
  private static List<Integer> parseAxes(String text) {
    String[] parts = text.split(",", -1);
    if (parts.length != 3) fail("--axes takes three numbers: " + text);
    List<Integer> axes = new ArrayList<>();
    for (String part : parts) {
      try {
        axes.add(Integer.parseInt(part.trim()));
      } catch (NumberFormatException e) {
        fail("--axes takes three numbers: " + text);
      }
    }
    return List.copyOf(axes);
  }
}
