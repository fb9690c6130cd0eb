// host/tessaline/AnalysisException.java
//
// The exception of an analysis that failed inside the library: which error, its detail, and the
// pictures the call wrote before it failed.

package tessaline;

import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import java.util.Objects;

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

  /**
   * Makes the exception of a failed analysis.
   *
   * @param error the error
   * @param detail the library's detail text (a path, {@code Line: N}, or empty)
   * @param pictures the pictures the call wrote before it failed, in lane order
   */
  public AnalysisException(AnalysisError error, String detail, List<Path> pictures) {
    super("ERROR: " + error.message() + ": " + detail);
    this.error = Objects.requireNonNull(error, "error");
    this.detail = Objects.requireNonNull(detail, "detail");
    this.pictures = List.copyOf(pictures);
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
}
