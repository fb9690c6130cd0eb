// host/tessaline/command/batch/WorkerLoop.java
//
// The work of a batch's worker process, once its main class (tessaline.command.Worker) has read what
// the results are made for from its arguments: it loads the library, says it is ready, and then
// analyses one file after another as the coordinator sends them, answering each with its FileResult
// over the Channel, on the socket the coordinator listens on (WorkerSocket). The library holds one
// call at a time per process, so a batch runs one worker per core it uses. What the JVM or the
// library print goes to standard output and error, which the coordinator keeps the end of and
// reads nothing else from. The worker ends when the coordinator ends its side of the socket. A signal that ends the JVM
// (SIGINT, SIGTERM) waits for the file at hand to be analysed and answered, so that no picture is
// left half-written.

package tessaline.command.batch;

import java.io.BufferedInputStream;
import java.io.BufferedOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.nio.channels.SocketChannel;
import java.nio.file.Path;
import java.nio.file.InvalidPathException;
import java.util.List;
import java.util.concurrent.locks.ReentrantLock;
import tessaline.AnalysisError;
import tessaline.NativeLoader;

/** A worker process's side of a batch. */
public final class WorkerLoop {
  private WorkerLoop() {}

  /**
   * Serves requests on the socket that the system property of WorkerSocket names, making each file's
   * result for making, until the coordinator ends them.
   */
  public static void serve(Making making) throws IOException {
    NativeLoader.load();
    String place = System.getProperty(WorkerSocket.PROPERTY);
    if (place == null) throw new IOException("no " + WorkerSocket.PROPERTY + ": not started by a batch");
    SocketChannel socket = WorkerSocket.connect(Path.of(place));
    DataOutputStream answers = new DataOutputStream(
        new BufferedOutputStream(WorkerSocket.output(socket), 1 << 16));
    answers.writeInt(Channel.READY);
    answers.flush();

    // Held while a file is analysed and answered; a shutdown takes it and never gives it back.
    ReentrantLock busy = new ReentrantLock();
    Runtime.getRuntime().addShutdownHook(new Thread(busy::lock, "tessaline-worker-stop"));
    DataInputStream requests = new DataInputStream(
        new BufferedInputStream(WorkerSocket.input(socket)));
    while (true) {
      Channel.Request request;
      try {
        request = Channel.readRequest(requests);
      } catch (EOFException end) {
        return;
      }
      busy.lock();
      try {
        Channel.writeResult(answers, analyse(request.index(), request.input(), making));
        answers.flush();
      } finally {
        busy.unlock();
      }
    }
  }

  /**
   * Analyses the file input, the index-th of the batch, as the command does, but refusing a picture
   * (the library's look at the first bytes of the file it opened, which refuses a FIFO, a device or
   * a socket without waiting). Nothing here opens the file: what is no regular file is found by its
   * status, and refused again by the library's own open.
   */
  static FileResult analyse(int index, InputFile input, Making making) {
    String path = input.path();
    try {
      FileAnalysis.Outcome outcome = FileAnalysis.analyse(input, making, true);
      return FileResults.of(index, input, outcome, making);
    } catch (InvalidPathException notAPath) {
      return FileResults.failed(index, input, new FileAnalysis.Failed(
          AnalysisError.UNABLE_TO_OPEN_INPUT, path, List.of()), making);
    } catch (RuntimeException | Error unforeseen) {
      return FileResults.failed(index, input, new FileAnalysis.Failed(
          AnalysisError.INTERNAL, unforeseen.toString(), List.of()), making);
    }
  }
}
