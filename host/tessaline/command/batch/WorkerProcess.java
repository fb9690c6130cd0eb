// host/tessaline/command/batch/WorkerProcess.java
//
// The coordinator's side of one worker process: starts it with the batch's JVM, class path and JVM
// options, sends it one file at a time over the Channel, and turns what it says into events on the
// coordinator's queue (ready, a file's result, its end) from a thread of its own. The end of its
// standard error is kept to say why a worker that died did.

package tessaline.command.batch;

import java.io.BufferedInputStream;
import java.io.BufferedOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.BlockingQueue;
import tessaline.NativeLoader;

/** One worker process of a batch. */
final class WorkerProcess {
  private static final int LAST_WORDS = 2000;  // chars of standard error kept

  /** What a worker tells the coordinator. */
  sealed interface Event permits Ready, Answer, Ended, Stop {}

  /** The worker has loaded the library and takes files. */
  record Ready(WorkerProcess worker) implements Event {}

  /** The worker's result for the file it had. */
  record Answer(WorkerProcess worker, FileResult result) implements Event {}

  /** The worker process ended, with this exit status. */
  record Ended(WorkerProcess worker, int status) implements Event {}

  /** The batch is to stop (a signal ends the coordinator); not a worker's event. */
  record Stop() implements Event {}

  private final Process process;
  private final DataOutputStream requests;
  private final StringBuilder lastWords = new StringBuilder();
  boolean ready;
  int file = -1;  // the index of the file it has, or -1

  private WorkerProcess(Process process) {
    this.process = process;
    this.requests = new DataOutputStream(new BufferedOutputStream(process.getOutputStream()));
  }

  /**
   * The command that starts a worker: this JVM's java, its JVM options, the library and temporary
   * folder it was given, its class path, and then main, the worker's main class and its arguments.
   */
  static List<String> command(List<String> main) {
    List<String> command = new ArrayList<>();
    command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
    command.addAll(ManagementFactory.getRuntimeMXBean().getInputArguments());
    for (String property : new String[] {NativeLoader.LIBRARY_PROPERTY,
                                         NativeLoader.FOLDER_PROPERTY, "java.library.path"}) {
      String value = System.getProperty(property);
      if (value != null) command.add("-D" + property + "=" + value);
    }
    command.add("-cp");
    command.add(System.getProperty("java.class.path"));
    command.addAll(main);
    return command;
  }

  /** Starts a worker with command; its events go to events. */
  static WorkerProcess start(List<String> command, BlockingQueue<Event> events) throws IOException {
    ProcessBuilder builder = new ProcessBuilder(command);
    // The JVM options in the command hold those of the environment already: taken again, an agent
    // or an option that may be given once would come twice.
    builder.environment().remove("JDK_JAVA_OPTIONS");
    builder.environment().remove("JAVA_TOOL_OPTIONS");
    WorkerProcess worker = new WorkerProcess(builder.start());
    Thread answers = new Thread(() -> worker.readAnswers(events), "tessaline-worker-answers");
    answers.setDaemon(true);
    answers.start();
    Thread errors = new Thread(worker::keepLastWords, "tessaline-worker-errors");
    errors.setDaemon(true);
    errors.start();
    return worker;
  }

  /** Sends the file input, the index-th of the batch. */
  void send(int index, InputFile input) throws IOException {
    file = index;
    Channel.writeRequest(requests, index, input);
    requests.flush();
  }

  /** Ends the worker's input: it ends once it has answered for the file it has. */
  void finishInput() {
    try {
      requests.close();
    } catch (IOException gone) {
      // the worker has ended already
    }
  }

  /** Ends the worker at once (SIGKILL). */
  void kill() {
    process.destroyForcibly();
  }

  /** The last line the worker wrote on standard error, or empty. */
  String lastLine() {
    synchronized (lastWords) {
      String text = lastWords.toString().strip();
      return text.substring(text.lastIndexOf('\n') + 1);
    }
  }

  // Reads READY and then results, each as an event, until the worker's output ends; then waits for
  // the process and posts its end.
  private void readAnswers(BlockingQueue<Event> events) {
    try (DataInputStream in = new DataInputStream(new BufferedInputStream(process.getInputStream(),
                                                                          1 << 16))) {
      if (in.readInt() == Channel.READY) {
        events.add(new Ready(this));
        while (true) events.add(new Answer(this, Channel.readResult(in)));
      }
    } catch (IOException ended) {
      // the worker has ended, or said something else than a worker says
    }
    int status;
    while (true) {
      try {
        status = process.waitFor();
        break;
      } catch (InterruptedException ignored) {
        // the daemon thread waits on
      }
    }
    events.add(new Ended(this, status));
  }

  private void keepLastWords() {
    byte[] block = new byte[4096];
    try (InputStream err = process.getErrorStream()) {
      for (int n; (n = err.read(block)) > 0;) {
        synchronized (lastWords) {
          lastWords.append(new String(block, 0, n, StandardCharsets.UTF_8));
          if (lastWords.length() > LAST_WORDS) lastWords.delete(0, lastWords.length() - LAST_WORDS);
        }
      }
    } catch (IOException ended) {
      // the worker has ended
    }
  }
}
