// host/tessaline/AnalysisException.java
//
// The exception of an analysis that failed inside the library: which error, its detail, and the
// pictures the call wrote before it failed, with what the call knew of the file by then: its date and
// the warnings of its reading.

package tessaline;

import java.io.IOException;
import java.nio.file.Path;
import java.time.OffsetDateTime;
import java.util.List;
import java.util.Objects;
import java.util.Optional;

/**
 * An analysis that failed inside the library. The application and the library go on: the next
 * analysis, from any thread, gives what it would give in a fresh process. Pictures written before
 * the failure stay on disk and are listed here; the picture being written when it failed is not left
 * half-written (an older picture at its path stays as it was).
 */
public final class AnalysisException extends IOException {
  private static final long serialVersionUID = 1L;

  /** The error the analysis ended in. */
  private final AnalysisError error;
  /** The library's detail of the error. */
  private final String detail;
  private final transient List<Path> pictures;
  private final transient Optional<OffsetDateTime> fileDate;
  private final transient List<Warning> warnings;

  /**
   * Makes the exception of a failed analysis.
   *
   * @param error the error
   * @param detail the library's detail text (a path, {@code Line: N}, or empty)
   * @param pictures the pictures the call wrote before it failed, in lane order
   */
  public AnalysisException(AnalysisError error, String detail, List<Path> pictures) {
    this(error, detail, pictures, Optional.empty(), List.of());
  }

  /**
   * Makes the exception of a failed analysis with what the call knew of the file when it failed.
   *
   * @param error the error
   * @param detail the library's detail text (a path, {@code Line: N}, or empty)
   * @param pictures the pictures the call wrote before it failed, in lane order
   * @param fileDate when the file was last changed, where the call read it before it failed
   * @param warnings what the reading noticed before it failed, in the order of {@link WarningCode}
   */
  public AnalysisException(AnalysisError error, String detail, List<Path> pictures,
                           Optional<OffsetDateTime> fileDate, List<Warning> warnings) {
    super("ERROR: " + error.message() + ": " + detail);
    this.error = Objects.requireNonNull(error, "error");
    this.detail = Objects.requireNonNull(detail, "detail");
    this.pictures = List.copyOf(pictures);
    this.fileDate = Objects.requireNonNull(fileDate, "fileDate");
    this.warnings = List.copyOf(warnings);
  }

  /** {@return the error the analysis ended in} */
  public AnalysisError error() {
    return error;
  }

  /** {@return the detail of the error: the input or picture path, {@code Line: N}, or empty} */
  public String detail() {
    return detail;
  }

  /** {@return the pictures the call wrote before it failed, in lane order} */
  public List<Path> pictures() {
    return pictures;
  }

  /**
   * Returns when the file was last changed, as {@link Analysis#fileDate()} gives it; empty when the
   * call failed before it looked at the file (a file that cannot be opened) or the date is unknown.
   *
   * @return the file's date, to the second
   */
  public Optional<OffsetDateTime> fileDate() {
    return fileDate;
  }

  /**
   * Returns the warnings of the reading up to the failure, as {@link Analysis#warnings()} lists them;
   * the counts of the plot phase (rows beyond the grid, settings without a row or measured twice) are
   * known only when the failure came after the reading.
   *
   * @return the warnings, in the order of {@link WarningCode}
   */
  public List<Warning> warnings() {
    return warnings;
  }
}
