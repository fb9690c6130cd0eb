// host/tessaline/command/batch/Progress.java
//
// A batch's progress on standard error: on a terminal one line that is rewritten in place (a carriage
// return, the line, spaces over what is left of the one before); elsewhere nothing, or with
// --progress a plain line at most every second. Either way the batch's closing line comes last.
// A line that the batch writes on standard output to the same terminal first clears the progress
// line, which comes back at the next update.

package tessaline.command.batch;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Locale;

/** Shows a batch's progress. */
final class Progress {
  private static final long TERMINAL_EVERY = 100_000_000L;  // ns between updates in place
  private static final long PLAIN_EVERY = 1_000_000_000L;   // ns between plain lines

  private final PrintStream err;
  private final boolean inPlace;
  private final boolean plain;
  private final int total;
  private long started;     // System.nanoTime when the workers had started; 0 before
  private long lastShown;
  private int shownLength;  // chars of the line in place now on the terminal; 0 when none

  /** Shows the progress of total files on err: in place when terminal, else plain lines when asked. */
  Progress(PrintStream err, boolean terminal, boolean plainLines, int total) {
    this.err = err;
    this.inPlace = terminal;
    this.plain = plainLines && !terminal;
    this.total = total;
  }

  /**
   * Whether standard error is a terminal. Where the system shows a process's open files (Linux's
   * /proc), that of standard error says; elsewhere a console for standard input and output is taken
   * for one.
   */
  static boolean errorIsTerminal() {
    Path fd = Path.of("/proc/self/fd/2");
    try {
      if (Files.exists(Path.of("/proc/self/fd"))) {
        String target = Files.readSymbolicLink(fd).toString();
        return target.startsWith("/dev/pts/") || target.startsWith("/dev/tty")
               || target.equals("/dev/console");
      }
    } catch (IOException | UnsupportedOperationException | SecurityException unknown) {
      return false;
    }
    return System.console() != null;
  }

  /** Marks the time the workers had started; rates count from here. */
  void started() {
    started = System.nanoTime();
  }

  /** Shows done files of the total, failed among them, unless the last update was too recent. */
  void update(int done, int failed, boolean stopping) {
    if (!inPlace && !plain) return;
    long now = System.nanoTime();
    if (now - lastShown < (inPlace ? TERMINAL_EVERY : PLAIN_EVERY) && lastShown != 0) return;
    lastShown = now;
    String text = line(done, failed, stopping, now);
    if (inPlace) {
      err.print("\r" + text + " ".repeat(Math.max(0, shownLength - text.length())));
      shownLength = text.length();
    } else {
      err.print(text + "\n");
    }
    err.flush();
  }

  /** Takes the line in place off the terminal, before a line of standard output. */
  void clear() {
    if (shownLength == 0) return;
    err.print("\r" + " ".repeat(shownLength) + "\r");
    err.flush();
    shownLength = 0;
  }

  /** Shows the closing line in place of the progress. */
  void finish(String closing) {
    clear();
    err.print(closing + "\n");
    err.flush();
  }

  private String line(int done, int failed, boolean stopping, long now) {
    StringBuilder text = new StringBuilder();
    text.append(done).append('/').append(total).append(" files, ").append(failed).append(" failed");
    if (stopping) return text.append(", stopping").toString();
    if (started == 0) return text.append(", starting the workers").toString();
    double seconds = (now - started) / 1e9;
    double rate = seconds > 0 ? done / seconds : 0;
    text.append(String.format(Locale.ROOT, ", %.1f files/s", rate));
    if (rate > 0) text.append(", ").append(clock((total - done) / rate)).append(" left");
    return text.toString();
  }

  // "1:05" or "2:03:15".
  private static String clock(double seconds) {
    long s = Math.round(seconds);
    return s >= 3600 ? String.format(Locale.ROOT, "%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60)
                     : String.format(Locale.ROOT, "%d:%02d", s / 60, s % 60);
  }
}
