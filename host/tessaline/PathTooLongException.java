// host/tessaline/PathTooLongException.java
//
// What the typed API throws, before the library is called, for a path longer than the library holds:
// the input path, or the path of a picture it would write.

package tessaline;

import java.nio.file.FileSystemException;

/**
 * Thrown by {@link EyeMonitor#analyse(java.nio.file.Path, PlotMode, AnalysisOptions)} when the
 * input's path, or the path of a picture it would write, takes more than {@link
 * EyeMonitor#PATH_LIMIT} bytes of UTF-8 (in which a character beyond U+FFFF takes four); the library
 * is not called then. {@link #getFile()} is that path, {@link #isPicture()} says which of the two it
 * is, and the reason reads, for example, {@code the input path takes 300 bytes of UTF-8, more than
 * the 255 the library holds}.
 */
public final class PathTooLongException extends FileSystemException {
  private static final long serialVersionUID = 1L;

  /** The bytes of UTF-8 the path takes. */
  private final long bytes;
  /** Whether the path is a picture's (else it is the input's). */
  private final boolean picture;

  /** Makes the exception of path, which takes bytes bytes; picture tells a picture path. */
  PathTooLongException(String path, long bytes, boolean picture) {
    super(path, null, (picture ? "the picture path" : "the input path") + " takes " + bytes
                      + " bytes of UTF-8, more than the " + EyeMonitor.PATH_LIMIT
                      + " the library holds");
    this.bytes = bytes;
    this.picture = picture;
  }

  /**
   * Returns the bytes of UTF-8 the path takes.
   *
   * @return more than {@link EyeMonitor#PATH_LIMIT}
   */
  public long bytes() {
    return bytes;
  }

  /**
   * Returns whether the path is that of a picture the call would write (lane 0's, since every
   * picture path of a call is as long), rather than the input's.
   *
   * @return true for a picture path, false for the input path
   */
  public boolean isPicture() {
    return picture;
  }
}
