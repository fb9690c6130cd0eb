// host/tessaline/command/batch/WorkerSocket.java
//
// The line between a batch's coordinator and one of its workers: a Unix-domain socket in a folder of
// the batch's own, made fresh, open to its owner only and removed when the batch ends. Nothing but
// the two ends writes to it: a JVM prints its messages (-verbose:class, -Xlog, a debugging agent's
// banner) on its standard output and error, which the coordinator only keeps the end of. The
// coordinator listens on one socket per worker and takes the first connection; the worker is told
// where with a system property and connects once it has loaded the library. JDK 17 has these
// sockets on Linux and on Windows 10 and later.

package tessaline.command.batch;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.StandardProtocolFamily;
import java.net.UnixDomainSocketAddress;
import java.nio.ByteBuffer;
import java.nio.channels.ServerSocketChannel;
import java.nio.channels.SocketChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;

/** The socket between the coordinator and a worker. */
final class WorkerSocket {
  /** The system property that tells a worker where its socket is. */
  static final String PROPERTY = "tessaline.worker.channel";

  // A socket's path must fit the 108 bytes of the system's socket address, its terminating zero
  // included; a longer one goes into /tmp instead of the JVM's temporary folder.
  private static final int LONGEST_PATH = 107;

  private WorkerSocket() {}

  /**
   * Makes the batch's folder of sockets: a new folder of a name nobody can foresee in the JVM's
   * temporary folder (in /tmp where that path is too long for a socket), open to its owner only.
   */
  static Path makeFolder() throws IOException {
    Path base = Path.of(System.getProperty("java.io.tmpdir")).toAbsolutePath();
    boolean posix = FileSystems.getDefault().supportedFileAttributeViews().contains("posix");
    // "/tessaline-" (11 bytes) and the at most 20 digits the JDK adds, then "/w" and a worker's
    // number (at most 10 digits): 43 bytes after the base.
    if (posix && base.toString().getBytes(StandardCharsets.UTF_8).length + 43 > LONGEST_PATH) {
      base = Path.of("/tmp");
    }
    if (!posix) return Files.createTempDirectory(base, "tessaline-");
    return Files.createTempDirectory(base, "tessaline-", PosixFilePermissions.asFileAttribute(
        PosixFilePermissions.fromString("rwx------")));
  }

  /** Removes folder and whatever sockets are left in it; what cannot be removed stays. */
  static void removeFolder(Path folder) {
    try (DirectoryStream<Path> left = Files.newDirectoryStream(folder)) {
      for (Path entry : left) Files.deleteIfExists(entry);
    } catch (IOException ignored) {
      // removed as far as it goes
    }
    try {
      Files.deleteIfExists(folder);
    } catch (IOException ignored) {
      // left in the temporary folder
    }
  }

  /** Listens on a new socket at path, for one worker. */
  static ServerSocketChannel listen(Path path) throws IOException {
    ServerSocketChannel server = ServerSocketChannel.open(StandardProtocolFamily.UNIX);
    try {
      server.bind(UnixDomainSocketAddress.of(path), 1);
    } catch (IOException e) {
      server.close();
      throw e;
    }
    return server;
  }

  /** Connects to the coordinator's socket at path (a worker's side). */
  static SocketChannel connect(Path path) throws IOException {
    return SocketChannel.open(UnixDomainSocketAddress.of(path));
  }

  /**
   * A stream that reads channel. Closing it leaves the channel open. Unlike the JDK 17 streams of
   * java.nio.channels.Channels, a read waiting here does not hold up a write on the same channel
   * from another thread: the channel itself locks its two directions apart.
   */
  static InputStream input(SocketChannel channel) {
    return new InputStream() {
      @Override
      public int read() throws IOException {
        byte[] one = new byte[1];
        return read(one, 0, 1) < 0 ? -1 : one[0] & 0xFF;
      }

      @Override
      public int read(byte[] bytes, int offset, int length) throws IOException {
        if (length == 0) return 0;
        return channel.read(ByteBuffer.wrap(bytes, offset, length));  // blocking: never 0
      }
    };
  }

  /** A stream that writes channel; closing it ends the channel's output (the other end reads EOF). */
  static OutputStream output(SocketChannel channel) {
    return new OutputStream() {
      @Override
      public void write(int b) throws IOException {
        write(new byte[] {(byte) b}, 0, 1);
      }

      @Override
      public void write(byte[] bytes, int offset, int length) throws IOException {
        ByteBuffer buffer = ByteBuffer.wrap(bytes, offset, length);
        while (buffer.hasRemaining()) channel.write(buffer);
      }

      @Override
      public void close() throws IOException {
        if (channel.isOpen()) channel.shutdownOutput();
      }
    };
  }
}
