// host/tessaline/command/batch/ExitStatus.java
//
// The exit statuses of the tessaline command, for one file and for a batch: one enum that the command
// line and the batch both end with, and that the README's table of statuses is checked against.

package tessaline.command.batch;

/** How the tessaline command ends. */
public enum ExitStatus {
  /** Every file was analysed (and with --require-radius every lane passed); --help, --version. */
  OK(0, true, true),
  /** A file failed: the library's error, a file that cannot be read, a picture, a worker that died. */
  FAILED(1, true, true),
  /** A wrong command line; for a batch also: no eye-monitor file in the folders given. */
  USAGE(2, true, true),
  /** Every file was analysed, but a lane failed the grade of --require-radius. */
  GRADE_FAILED(3, true, true),
  /**
   * Stopped by SIGINT (Ctrl-C). The JVM ends with the signal's own status, which is this one, for
   * one file as for a batch; a batch also returns it when it stopped for any signal.
   */
  INTERRUPTED(130, true, true),
  /** Stopped by SIGTERM: the JVM ends with the signal's own status. */
  TERMINATED(143, true, true);

  private final int code;
  private final boolean oneFile;
  private final boolean batch;

  ExitStatus(int code, boolean oneFile, boolean batch) {
    this.code = code;
    this.oneFile = oneFile;
    this.batch = batch;
  }

  /** The process's exit status. */
  public int code() {
    return code;
  }

  /** Whether the command ends with it for one file. */
  public boolean oneFile() {
    return oneFile;
  }

  /** Whether a batch ends with it. */
  public boolean batch() {
    return batch;
  }
}
