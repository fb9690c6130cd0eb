// host/tessaline/command/batch/BatchError.java
//
// The errors a batch records for a file besides those of the library (tessaline.AnalysisError): a
// path too long to hand to the library, pictures that would clash with another input's, an entry the
// walk did not enter, a worker that ended while it analysed the file, a file the batch was stopped
// before.

package tessaline.command.batch;

import tessaline.EyeMonitor;

/** A batch's own reason why a file has no analysis, with the message its lines give it. */
public enum BatchError {
  /**
   * The input's path takes more bytes than the library holds (EyeMonitor.PATH_LIMIT); the detail is
   * the path. It is refused before anything opens it.
   */
  PATH_TOO_LONG("Path longer than the library's " + EyeMonitor.PATH_LIMIT + " bytes"),
  /**
   * The file's pictures would land on those of an earlier input of the batch (a beside a.txt); the
   * detail names that input, which is analysed. Found before any file is analysed.
   */
  PICTURE_CLASH("Its pictures would overwrite another input's"),
  /**
   * A folder's entry that the walk did not enter: a link out of the given folders, into another file
   * system or a system folder, or a link loop; the detail says which and where it leads.
   */
  SKIPPED("Skipped"),
  /** The worker process analysing the file ended; the detail says how (status, signal, last words). */
  WORKER_ENDED("The worker analysing it ended"),
  /**
   * The worker gave no answer for the file within --file-timeout and was ended; the detail says the
   * limit.
   */
  TIMED_OUT("No answer in time"),
  /** The batch was stopped (Ctrl-C, SIGTERM) before the file was analysed; the detail is empty. */
  NOT_ANALYSED("Not analysed: the batch was stopped");

  private final String message;

  BatchError(String message) {
    this.message = message;
  }

  /** Returns the message of the error, as a file's line gives it. */
  public String message() {
    return message;
  }
}
