// host/tessaline/command/batch/BatchError.java
//
// The errors a batch records for a file besides those of the library (tessaline.AnalysisError): a
// picture given as input, a worker that ended while it analysed the file, a file the batch was
// stopped before.

package tessaline.command.batch;

/** A batch's own reason why a file has no analysis, with the message its lines give it. */
public enum BatchError {
  /** The input is a picture (BMP, PNG, JPEG or GIF), not an eye-monitor file; the detail is its path. */
  PICTURE("A picture, not an eye-monitor file"),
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
