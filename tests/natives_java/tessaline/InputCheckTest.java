// tests/natives_java/tessaline/InputCheckTest.java
//
// The typed API's check of an input before the library is called: regular files and links to them
// pass; a folder, a FIFO (with no writer, through a link too), a socket and the devices are refused
// with their reason, without being opened (a FIFO without a writer would block an open); a path of
// another file system names that system's provider.

package tessaline;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.net.StandardProtocolFamily;
import java.net.UnixDomainSocketAddress;
import java.nio.channels.ServerSocketChannel;
import java.nio.file.FileSystem;
import java.nio.file.FileSystemException;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class InputCheckTest {
  @Test
  void regularFilesAndLinksToThemPass(@TempDir Path folder) throws Exception {
    Path file = Files.writeString(folder.resolve("in.txt"), "cm,c1,c2,LnErs0\n1,2,0,0\n");
    Path link = Files.createSymbolicLink(folder.resolve("link.txt"), file.getFileName());
    InputCheck.requireRegularFile(file);
    InputCheck.requireRegularFile(link);
  }

  // Each kind of path that is no regular file, and how its reason begins.
  @ParameterizedTest(name = "{0}")
  @CsvSource({
      "folder, is a folder",
      "fifo, is a FIFO (a named pipe)",
      "link to a fifo, is a FIFO (a named pipe)",
      "socket, is a socket",
      "/dev/zero, is a character device",
      "/dev/null, is a character device",
  })
  void whatIsNoRegularFileIsRefusedWithItsReason(String kind, String reason, @TempDir Path folder)
      throws Exception {
    Path fifo = folder.resolve("fifo.txt");
    Path path;
    ServerSocketChannel listener = null;
    switch (kind) {
      case "folder" -> path = Files.createDirectory(folder.resolve("folder.txt"));
      case "fifo", "link to a fifo" -> {
        Process made = new ProcessBuilder("mkfifo", fifo.toString()).inheritIO().start();
        assertEquals(0, made.waitFor(), "mkfifo");
        path = kind.equals("fifo") ? fifo
                                   : Files.createSymbolicLink(folder.resolve("link.txt"), fifo);
      }
      case "socket" -> {
        path = folder.resolve("socket.txt");
        listener = ServerSocketChannel.open(StandardProtocolFamily.UNIX);
        listener.bind(UnixDomainSocketAddress.of(path));
      }
      default -> path = Path.of(kind);
    }
    try {
      Path refused = path;
      FileSystemException error =
          assertThrows(FileSystemException.class, () -> InputCheck.requireRegularFile(refused));
      assertEquals(path.toString(), error.getFile());
      assertTrue(error.getReason().startsWith(reason) && error.getReason().endsWith(
                     ", not an eye-monitor file"), error.getReason());
    } finally {
      if (listener != null) listener.close();
    }
  }

  @Test
  void aMissingFileIsNoSuchFile(@TempDir Path folder) {
    Path missing = folder.resolve("missing.txt");
    NoSuchFileException error =
        assertThrows(NoSuchFileException.class, () -> InputCheck.requireRegularFile(missing));
    assertEquals(missing.toString(), error.getFile());
  }

  @Test
  void aPathOfAnotherFileSystemNamesItsProvider(@TempDir Path folder) throws Exception {
    Path zip = folder.resolve("inputs.zip");
    try (FileSystem inside = FileSystems.newFileSystem(zip, Map.of("create", "true"))) {
      Path file = Files.writeString(inside.getPath("/in.txt"), "cm,c1,c2,LnErs0\n1,2,0,0\n");
      IllegalArgumentException error =
          assertThrows(IllegalArgumentException.class, () -> InputCheck.requireRegularFile(file));
      String provider = inside.provider().getClass().getName();
      assertEquals("the library reads files of the default file system only, not of the jar file"
                       + " system of " + provider + ": /in.txt", error.getMessage());
    }
  }
}
