// host/tessaline/AnalysisError.java
//
// The errors an analysis can end in inside the library, each with the message the library gives it,
// in the order the library numbers them.

package tessaline;

/**
 * An error that ended an analysis inside the library. Each has the message that the command and
 * {@code Tessaline.domain} print in their error line, {@code ERROR: <message>: <detail>}.
 */
public enum AnalysisError {
  /** The input is missing, cannot be opened, or is a folder; the detail is the input path. */
  UNABLE_TO_OPEN_INPUT("Unable to open Eye Monitor file"),
  /** The input failed while it was read; the detail is the input path. No picture is drawn. */
  READ_ERROR("Read error"),
  /** The file has more than 458752 data rows; the detail is {@code Line: N}. */
  TABLE_OVERFLOW("Internal Table Overflow"),
  /** No line of the file stored a value; the detail is the input path. */
  NO_DATA("No data to process"),
  /** A plot mode the library does not know; the detail is the value. */
  INVALID_PLOT_MODE("Invalid plot mode"),
  /** An axis selector other than 0 to 2; the detail is the value. */
  INVALID_AXIS_SELECTOR("Invalid axis selector"),
  /** The font's memory could not be had. */
  FONT_MEMORY("Cannot Allocate Font Memory"),
  /** A picture's canvas could not be had. */
  DISPLAY_MEMORY("Cannot malloc graphic display"),
  /** The memory to assemble a picture file could not be had. */
  IMAGE_MEMORY("Cannot allocate memory for image"),
  /** A picture cannot be created beside the input; the detail is the picture path. */
  CANNOT_OPEN_OUTPUT("Cannot open output file"),
  /** A picture was not stored in full; the older picture at its path stays as it was. */
  WRITE_ERROR("Write error"),
  /** Something the library did not foresee. */
  INTERNAL("Internal error"),
  /**
   * The input is a picture (BMP, PNG, JPEG, GIF), not an eye-monitor file; the detail is the input
   * path. The typed API's own calls never end in it: only the command asks the library to refuse a
   * picture.
   */
  PICTURE("A picture, not an eye-monitor file");

  private final String message;

  AnalysisError(String message) {
    this.message = message;
  }

  /** {@return the library's message for this error, such as {@code No data to process}} */
  public String message() {
    return message;
  }

  // Returns the error the library numbers number (1 for the first); null for 0 (no error).
  static AnalysisError ofNumber(int number) {
    AnalysisError[] all = values();
    if (number == 0) return null;
    return number > 0 && number <= all.length ? all[number - 1] : INTERNAL;
  }
}
