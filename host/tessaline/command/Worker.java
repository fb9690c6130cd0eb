// host/tessaline/command/Worker.java
//
// A worker process of a batch: a JVM of the same jar that loads the library, says it is ready, and
// then analyses one file after another as the coordinator sends them, answering each with its
// FileResult. The library holds one call at a time per process, so a batch runs one worker per
// core it uses.
//
//   java [the batch's JVM options] -cp CLASS_PATH tessaline.command.Worker [FileResult.Making]
//
// Standard input carries the requests (the file's index as an int, then its path in modified
// UTF-8), standard output the answers: READY, then one FileResult per request. Anything else the
// JVM or the library would print goes to standard error, which the coordinator keeps the end of.
// The worker ends when its input ends. A signal that ends the JVM (SIGINT, SIGTERM) waits for the
// file at hand to be analysed and answered, so that no picture is left half-written.

package tessaline.command;

import java.io.BufferedInputStream;
import java.io.BufferedOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.locks.ReentrantLock;
import tessaline.AnalysisError;
import tessaline.NativeLoader;

/** The main class of a batch's worker processes. */
public final class Worker {
  /** The first int a worker writes, once the library is loaded. */
  static final int READY = 0x7E55A11E;

  private Worker() {}

  /** Serves requests until standard input ends. */
  public static void main(String[] args) throws IOException {
    DataOutputStream answers = new DataOutputStream(
        new BufferedOutputStream(new FileOutputStream(FileDescriptor.out), 1 << 16));
    System.setOut(System.err);
    FileResult.Making making = FileResult.Making.parse(args);
    NativeLoader.load();
    answers.writeInt(READY);
    answers.flush();

    // Held while a file is analysed and answered; a shutdown takes it and never gives it back.
    ReentrantLock busy = new ReentrantLock();
    Runtime.getRuntime().addShutdownHook(new Thread(busy::lock, "tessaline-worker-stop"));
    DataInputStream requests = new DataInputStream(
        new BufferedInputStream(new FileInputStream(FileDescriptor.in)));
    while (true) {
      int index;
      String path;
      try {
        index = requests.readInt();
        path = requests.readUTF();
      } catch (EOFException end) {
        return;
      }
      busy.lock();
      try {
        analyse(index, path, making).write(answers);
        answers.flush();
      } finally {
        busy.unlock();
      }
    }
  }

  /**
   * Analyses the file at path, the index-th of the batch, as the command does; a picture, or a path
   * that is neither a regular file nor a folder (a FIFO, a device), is not handed to the library.
   */
  static FileResult analyse(int index, String path, FileResult.Making making) {
    FileAnalysis.Outcome outcome;
    try {
      Path file = Path.of(path);
      if (FileAnalysis.isPicture(file)) {
        outcome = new FileAnalysis.Failed(BatchError.PICTURE, path);
      } else if (Files.exists(file) && !Files.isRegularFile(file) && !Files.isDirectory(file)) {
        outcome = new FileAnalysis.Failed(AnalysisError.UNABLE_TO_OPEN_INPUT, path,
                                          List.of());
      } else {
        outcome = FileAnalysis.analyse(path, making.mode(), making.axes());
      }
      return FileResult.of(index, path, outcome, making);
    } catch (InvalidPathException notAPath) {
      return FileResult.failed(index, path, new FileAnalysis.Failed(
          AnalysisError.UNABLE_TO_OPEN_INPUT, path, List.of()), making);
    } catch (RuntimeException | Error unforeseen) {
      return FileResult.failed(index, path, new FileAnalysis.Failed(
          AnalysisError.INTERNAL, unforeseen.toString(), List.of()), making);
    }
  }
}
