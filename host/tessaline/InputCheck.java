// host/tessaline/InputCheck.java
//
// What the typed API makes sure of before it hands a file to the library: that the path belongs to the
// default file system, since the library opens the same text on the real disk, and that it names a
// regular file (or a link to one), which the library can read to its end without waiting. The file is
// looked at, never opened, so the check itself never waits either. The library refuses what is no
// regular file once more where it opens the file, since the file can change in between.

package tessaline;

import java.io.IOException;
import java.nio.file.FileSystemException;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.spi.FileSystemProvider;

final class InputCheck {
  /** The file type bits of a POSIX mode ("unix:mode"), which the loader reads too. */
  static final int TYPE_BITS = 0170000;
  // The types other than a regular file or a folder.
  private static final int FIFO = 0010000;
  private static final int CHARACTER_DEVICE = 0020000;
  private static final int BLOCK_DEVICE = 0060000;
  private static final int SOCKET = 0140000;

  private InputCheck() {}

  /**
   * Returns when {@code file} is a regular file of the default file system, symbolic links followed,
   * and throws otherwise, without opening it.
   *
   * @throws IllegalArgumentException when {@code file} belongs to another file system; the message
   *     names its provider
   * @throws java.nio.file.NoSuchFileException when nothing is there
   * @throws FileSystemException when it is a folder, a FIFO, a device, a socket or anything else
   *     that is no regular file; the reason says which
   * @throws IOException when its attributes cannot be read
   */
  static void requireRegularFile(Path file) throws IOException {
    if (file.getFileSystem() != FileSystems.getDefault()) {
      FileSystemProvider provider = file.getFileSystem().provider();
      throw new IllegalArgumentException(
          "the library reads files of the default file system only, not of the " + provider.getScheme()
          + " file system of " + provider.getClass().getName() + ": " + file);
    }
    BasicFileAttributes attributes = Files.readAttributes(file, BasicFileAttributes.class);
    if (attributes.isRegularFile()) return;
    throw new FileSystemException(file.toString(), null, kind(file, attributes)
                                                         + ", not an eye-monitor file");
  }

  // Says what file, which is no regular file, is: "is a folder", "is a FIFO ...", ... as far as the
  // file system tells.
  private static String kind(Path file, BasicFileAttributes attributes) {
    if (attributes.isDirectory()) return "is a folder";
    try {
      switch ((Integer) Files.getAttribute(file, "unix:mode") & TYPE_BITS) {
        case FIFO:
          return "is a FIFO (a named pipe), which the library would wait on for a writer";
        case CHARACTER_DEVICE:
          return "is a character device, which the library would wait on or read without end";
        case BLOCK_DEVICE:
          return "is a block device";
        case SOCKET:
          return "is a socket";
        default:
          break;
      }
    } catch (UnsupportedOperationException | IllegalArgumentException | IOException notPosix) {
      // a file system without POSIX modes tells no more
    }
    return "is no regular file";
  }
}
