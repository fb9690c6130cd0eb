// tests/command_java/tessaline/command/batch/WorkerProcessTest.java
//
// The coordinator's handle of a worker: which JVM options it hands on (those that bind a port or name
// an output file are kept back), and the worker's socket, on which an answer waited for in one thread
// does not hold up a request written in another, and whose end the other side reads as end of file.

package tessaline.command.batch;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.InputStream;
import java.nio.channels.ServerSocketChannel;
import java.nio.channels.SocketChannel;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.time.Duration;
import java.util.concurrent.CompletableFuture;
import org.junit.jupiter.api.Test;

class WorkerProcessTest {
  private record OptionCase(String option, boolean handedOn) {}

  @Test
  void optionsThatBindAPortOrNameAFileAreNotHandedOn() {
    OptionCase[] cases = {
        new OptionCase("-agentlib:jdwp=transport=dt_socket,server=y,address=5005", false),
        new OptionCase("-agentlib:jdwp=help", false),
        new OptionCase("-Xrunjdwp:transport=dt_socket,server=y,address=5005", false),
        new OptionCase("-agentpath:/opt/jdk/lib/libjdwp.so=transport=dt_socket", false),
        new OptionCase("-Dcom.sun.management.jmxremote.port=9010", false),
        new OptionCase("-Dcom.sun.management.jmxremote", false),
        new OptionCase("-Dcom.sun.management.jmxremote.rmi.port=9011", false),
        new OptionCase("-XX:StartFlightRecording=duration=30s,filename=rec.jfr", false),
        new OptionCase("-XX:StartFlightRecording:filename=rec.jfr", false),
        new OptionCase("-Xlog:gc*:file=gc.log:time", false),
        new OptionCase("-Xlog:gc:file=gc.log", false),
        new OptionCase("-Xloggc:gc.log", false),
        // Options that print, or a recording without a file of its own, go to every worker.
        new OptionCase("-XX:StartFlightRecording", true),
        new OptionCase("-Xlog:gc", true),
        new OptionCase("-Xlog:gc:stderr", true),
        new OptionCase("-verbose:class", true),
        new OptionCase("-Xmx256m", true),
        new OptionCase("-Dcom.example.jmxremote=1", true),
        new OptionCase("-agentlib:hprof", true),
        new OptionCase("-Dtessaline.library=/opt/t/libTessalineInterface.so", true)};
    for (OptionCase c : cases) {
      assertEquals(c.handedOn(), WorkerProcess.handedOn(c.option()), c.option());
    }
  }

  @Test
  void theSocketsFolderIsNewAndTheOwnersOnly() throws Exception {
    Path first = WorkerSocket.makeFolder();
    Path second = WorkerSocket.makeFolder();
    try {
      assertTrue(!first.equals(second) && Files.isDirectory(first) && Files.isDirectory(second));
      assertEquals("rwx------", PosixFilePermissions.toString(Files.getPosixFilePermissions(first)));
      ServerSocketChannel server = WorkerSocket.listen(first.resolve("w0"));
      server.close();
    } finally {
      WorkerSocket.removeFolder(first);
      WorkerSocket.removeFolder(second);
    }
    assertTrue(!Files.exists(first) && !Files.exists(second), "the folders are removed, sockets too");
  }

  @Test
  void aWaitingReadDoesNotHoldUpAWriteAndTheEndReadsAsEndOfFile() throws Exception {
    Path folder = WorkerSocket.makeFolder();
    try (ServerSocketChannel server = WorkerSocket.listen(folder.resolve("w0"));
         SocketChannel worker = WorkerSocket.connect(folder.resolve("w0"));
         SocketChannel coordinator = server.accept()) {
      assertTimeoutPreemptively(Duration.ofSeconds(20), () -> {
        // The coordinator waits for an answer in one thread and sends a request from another.
        CompletableFuture<Integer> answer = CompletableFuture.supplyAsync(() -> {
          try {
            return new DataInputStream(WorkerSocket.input(coordinator)).readInt();
          } catch (Exception e) {
            throw new IllegalStateException(e);
          }
        });
        Thread.sleep(200);
        DataOutputStream requests = new DataOutputStream(WorkerSocket.output(coordinator));
        requests.writeInt(0x1234);
        requests.close();  // the end of the requests
        DataInputStream workerIn = new DataInputStream(WorkerSocket.input(worker));
        assertEquals(0x1234, workerIn.readInt());
        assertEquals(-1, workerIn.read(), "the worker reads the end of the requests");
        new DataOutputStream(WorkerSocket.output(worker)).writeInt(0x7E55A11E);
        assertEquals(0x7E55A11E, answer.get());
        InputStream again = WorkerSocket.input(coordinator);
        assertEquals(0, again.read(new byte[4], 0, 0));
      });
    } finally {
      WorkerSocket.removeFolder(folder);
    }
  }
}
