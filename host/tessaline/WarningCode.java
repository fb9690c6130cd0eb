// host/tessaline/WarningCode.java
//
// What the library saw while it read a file that it did not take for an error: each a kind of
// warning, in the order an analysis lists them. No warning changes a result, a picture or an error.

package tessaline;

/** The kinds of {@link Warning}, in the order of {@link Analysis#warnings()}. */
public enum WarningCode {
  /** The file starts with a UTF-8 byte-order mark (EF BB BF), which was skipped; detail empty. */
  BYTE_ORDER_MARK,
  /**
   * Header names that name no column: up to 8, as found, each cut to 32 bytes, joined by {@code ", "},
   * then {@code ", … (N in all)"} when there are more.
   */
  UNKNOWN_HEADERS,
  /** No CM, C1 or C2 column among the header names; the detail names which, such as {@code CM, C2}. */
  MISSING_COLUMNS,
  /** The last line has no line end: the file may have been cut off; detail empty. */
  NO_FINAL_LINE_END,
  /** Rows whose CM, C1 or C2 lies beyond the plotted counts; the detail is how many. */
  ROWS_BEYOND_GRID,
  /** Settings inside the plotted counts that have no row; the detail is how many. */
  SETTINGS_WITHOUT_ROW,
  /** Settings with exactly two rows (three or more are repeat mode); the detail is how many. */
  SETTINGS_MEASURED_TWICE,
  /** Lines that stored no value; the detail is how many. */
  LINES_WITHOUT_VALUE,
}
