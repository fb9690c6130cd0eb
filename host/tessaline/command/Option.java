// host/tessaline/command/Option.java
//
// The tessaline command's options, in one table: each option's name, the placeholder of its value,
// what it applies to and what it does. The usage text, the parser (CommandLine) and the arguments a
// batch hands its workers all come from here, and the README's table of options is checked against
// it. An option is added as one row here and one case in each of CommandLine's switches over the
// options, which do not compile without it; a subcommand would add its own Scope.

package tessaline.command;

import java.util.stream.Collectors;
import tessaline.EyeMonitor;
import tessaline.json.Grade;

/** An option of the tessaline command. */
enum Option {
  MODE("--mode", "MODE", "att|boost|lnerr", Scope.BOTH,
       "what the cells show: attenuation, boost or lane errors (lnerr)"),
  AXES("--axes", "COL,ROW,BLOCK", null, Scope.BOTH,
       "which setting (0 CM, 1 C1, 2 C2) gives a cell's column inside its block, its row and its "
       + "block (" + EyeMonitor.DEFAULT_AXES.stream().map(a -> Integer.toString(a.selector()))
           .collect(Collectors.joining(",")) + ")"),
  JSON("--json", null, null, Scope.BOTH, "prints the whole analysis as one JSON object instead"),
  REQUIRE_RADIUS("--require-radius", "R", null, Scope.BOTH,
                 "grades each lane (lane errors only): it passes when its best setting's error-free "
                 + "disc has a radius of R half cells or more (" + Grade.SMALLEST + " to "
                 + Grade.LARGEST + ")"),
  PICTURES("--pictures", "DIR", null, Scope.BOTH,
           "writes the pictures into DIR instead of beside each file: under the name of the folder "
           + "a file was found in and its path there, or under the path of a file given by itself "
           + "(folders made as needed)"),
  NO_PICTURES("--no-pictures", null, null, Scope.BOTH, "writes no pictures"),
  FIELDS("--fields", "REGEX", null, Scope.BOTH,
         "a regular expression with named groups that each file's path inside the folder it was "
         + "found in must match (\"/\" between folders); each group is a field of the JSON and a "
         + "column of summary.csv"),
  JOBS("--jobs", "N", null, Scope.BATCH,
       "analyses a batch in N worker processes (default: the cores)"),
  FILE_TIMEOUT("--file-timeout", "SECONDS", null, Scope.BATCH,
               "ends a batch's worker that has not answered for a file within SECONDS (1 to "
               + CommandLine.LONGEST_FILE_TIMEOUT + ", default " + CommandLine.DEFAULT_FILE_TIMEOUT
               + "); the file fails as TIMED_OUT and a new worker takes over"),
  REPORT("--report", "DIR", null, Scope.BATCH,
         "writes a batch's summary.csv, summary.jsonl, groups.csv and index.html into DIR"),
  FOLLOW_LINKS("--follow-links", null, null, Scope.BATCH,
               "follows links found in the folders to wherever they lead (unsafe on an archive "
               + "others can write to); loops and links into /proc, /sys and /dev stay refused"),
  PROGRESS("--progress", null, null, Scope.BATCH,
           "shows a batch's progress in plain lines when standard error is not a terminal (on a "
           + "terminal it always shows, in place)"),
  VERSION("--version", null, null, Scope.ALONE, "shows the version"),
  HELP("--help", null, null, Scope.ALONE, "shows this text");

  /** What an option applies to, as the README's column "Applies to" says it. */
  enum Scope {
    /** Only the analysis of one file. */
    ONE_FILE("one file"),
    /** Only a batch; giving it makes the command a batch. */
    BATCH("batch"),
    /** One file, and every file of a batch. */
    BOTH("both"),
    /** The option is the whole command line: it is done at once, and the rest is not looked at. */
    ALONE("alone");

    private final String words;

    Scope(String words) {
      this.words = words;
    }

    /** The words of the README's column. */
    String words() {
      return words;
    }
  }

  private final String name;
  private final String placeholder;
  private final String shownValue;
  private final Scope scope;
  private final String help;

  // placeholder is null for an option without a value; shownValue, what the usage text shows for the
  // value where that is not the placeholder (the choices), else null.
  Option(String name, String placeholder, String shownValue, Scope scope, String help) {
    this.name = name;
    this.placeholder = placeholder;
    this.shownValue = shownValue != null ? shownValue : placeholder;
    this.scope = scope;
    this.help = help;
  }

  /** The option as it is given: {@code --mode}. */
  String optionName() {
    return name;
  }

  /** The placeholder of its value in capitals ({@code MODE}), or null when it takes none. */
  String placeholder() {
    return placeholder;
  }

  /** Whether it takes a value, the argument after it. */
  boolean takesValue() {
    return placeholder != null;
  }

  /** What the usage text shows after the name: the choices or the placeholder, or null. */
  String shownValue() {
    return shownValue;
  }

  /** What it applies to. */
  Scope scope() {
    return scope;
  }

  /** What it does, as the usage text says it (one sentence, no line breaks). */
  String help() {
    return help;
  }

  /** The option of that name (or of its short form {@code -h} for --help), or null. */
  static Option named(String arg) {
    if (arg.equals("-h")) return HELP;
    for (Option option : values()) {
      if (option.name.equals(arg)) return option;
    }
    return null;
  }
}
