// host/tessaline/command/batch/WorkerProcess.java
//
// The coordinator's side of one worker process: starts it with the batch's JVM, class path and JVM
// options (but those that bind a port or name an output file, which the workers would fight over),
// sends it one file at a time over the Channel on its WorkerSocket, and turns what it says into
// events on the coordinator's queue (ready, a file's result, its end) from a thread of its own. The
// worker's standard output and error carry only what its JVM and the library print: the end of each
// is kept, to say why a worker that died did.

package tessaline.command.batch;

import java.io.BufferedInputStream;
import java.io.BufferedOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.lang.management.ManagementFactory;
import java.nio.channels.ServerSocketChannel;
import java.nio.channels.SocketChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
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
  private final ServerSocketChannel server;
  private final Path socket;
  private final StringBuilder lastWords = new StringBuilder();   // of standard error
  private final StringBuilder lastOutput = new StringBuilder();  // of standard output
  private final Object line = new Object();  // guards requests and inputEnded
  private DataOutputStream requests;         // once the worker has connected
  private boolean inputEnded;
  final long startedNs = System.nanoTime();
  boolean ready;
  int file = -1;       // the index of the file it has, or -1
  long sentNs;         // when it was sent that file
  boolean timedOut;    // it was ended for taking too long over its file

  private WorkerProcess(Process process, ServerSocketChannel server, Path socket) {
    this.process = process;
    this.server = server;
    this.socket = socket;
  }

  /**
   * Whether the JVM option is handed on to the workers: not one that binds a port or names an output
   * file, which every worker would take again, so that all but the first fail to start or all write
   * over one file: a debugging agent (-agentlib:jdwp=..., -Xrunjdwp..., -agentpath: of a jdwp
   * library), the JMX agent's properties (-Dcom.sun.management.jmxremote...), a flight recording
   * that names its file (-XX:StartFlightRecording...filename=...), a log into a file
   * (-Xlog:...:file=..., -Xloggc:...). Any other option is handed on as it is.
   */
  static boolean handedOn(String option) {
    if (option.startsWith("-agentlib:jdwp") || option.startsWith("-Xrunjdwp")) return false;
    if (option.startsWith("-agentpath:") && option.contains("jdwp")) return false;
    if (option.startsWith("-Dcom.sun.management.jmxremote")) return false;
    if (option.startsWith("-XX:StartFlightRecording") && option.contains("filename=")) return false;
    if (option.startsWith("-Xlog:") && option.contains("file=")) return false;
    return !option.startsWith("-Xloggc:");
  }

  /** This JVM's options that are handed on to the workers, in their order. */
  static List<String> handedOnOptions() {
    List<String> options = new ArrayList<>();
    for (String option : ManagementFactory.getRuntimeMXBean().getInputArguments()) {
      if (handedOn(option)) options.add(option);
    }
    return options;
  }

  /**
   * The command that starts a worker: this JVM's java, the JVM options that are handed on, then
   * those of the workers' class-data archive (sharing), the library and temporary folder it was
   * given, its class path, and then main, the worker's main class and its arguments.
   */
  static List<String> command(List<String> options, List<String> sharing, List<String> main) {
    List<String> command = new ArrayList<>();
    command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
    command.addAll(options);
    command.addAll(sharing);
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

  /**
   * Starts a worker with command, listening for it on a new socket at socket (in the batch's folder
   * of sockets); its events go to events.
   */
  static WorkerProcess start(List<String> command, Path socket, BlockingQueue<Event> events)
      throws IOException {
    List<String> line = new ArrayList<>(command);
    line.add(1, "-D" + WorkerSocket.PROPERTY + "=" + socket);
    ProcessBuilder builder = new ProcessBuilder(line);
    // The JVM options in the command hold those of the environment already: taken again, an agent
    // or an option that may be given once would come twice.
    builder.environment().remove("JDK_JAVA_OPTIONS");
    builder.environment().remove("JAVA_TOOL_OPTIONS");
    ServerSocketChannel server = WorkerSocket.listen(socket);
    Process process;
    try {
      process = builder.start();
    } catch (IOException e) {
      server.close();
      Files.deleteIfExists(socket);
      throw e;
    }
    // Its standard input is not used: it reads end of file at once.
    process.getOutputStream().close();
    WorkerProcess worker = new WorkerProcess(process, server, socket);
    // A worker that ends before it connects ends the wait for it.
    process.onExit().thenRun(worker::stopListening);
    Thread answers = new Thread(() -> worker.readAnswers(events), "tessaline-worker-answers");
    answers.setDaemon(true);
    answers.start();
    Thread errors = new Thread(() -> keep(process.getErrorStream(), worker.lastWords),
                               "tessaline-worker-errors");
    errors.setDaemon(true);
    errors.start();
    Thread output = new Thread(() -> keep(process.getInputStream(), worker.lastOutput),
                               "tessaline-worker-output");
    output.setDaemon(true);
    output.start();
    return worker;
  }

  /** Sends the file input, the index-th of the batch. */
  void send(int index, InputFile input) throws IOException {
    file = index;
    sentNs = System.nanoTime();
    synchronized (line) {
      if (requests == null) throw new IOException("the worker is not connected");
      Channel.writeRequest(requests, index, input);
      requests.flush();
    }
  }

  /** Ends the worker's input: it ends once it has answered for the file it has. */
  void finishInput() {
    synchronized (line) {
      inputEnded = true;
      if (requests == null) return;  // ended as soon as it connects
      try {
        requests.close();
      } catch (IOException gone) {
        // the worker has ended already
      }
    }
  }

  /** Ends the worker at once (SIGKILL). */
  void kill() {
    process.destroyForcibly();
  }

  /**
   * The last line the worker wrote on standard error, or where that is empty on standard output,
   * or empty.
   */
  String lastLine() {
    String last = lastLineOf(lastWords);
    return last.isEmpty() ? lastLineOf(lastOutput) : last;
  }

  private static String lastLineOf(StringBuilder words) {
    synchronized (words) {
      String text = words.toString().strip();
      return text.substring(text.lastIndexOf('\n') + 1);
    }
  }

  // Closes the socket the coordinator listens on, so that a wait for a worker that has ended ends.
  private void stopListening() {
    try {
      server.close();
    } catch (IOException ignored) {
      // closed all the same
    }
  }

  // Waits for the worker to connect, then reads READY and results, each as an event, until the
  // socket ends; then waits for the process and posts its end.
  private void readAnswers(BlockingQueue<Event> events) {
    SocketChannel connected = null;
    try {
      connected = server.accept();
      stopListening();
      Files.deleteIfExists(socket);
      synchronized (line) {
        requests = new DataOutputStream(new BufferedOutputStream(WorkerSocket.output(connected),
                                                                 1 << 12));
        if (inputEnded) requests.close();
      }
      DataInputStream in = new DataInputStream(new BufferedInputStream(
          WorkerSocket.input(connected), 1 << 16));
      if (in.readInt() == Channel.READY) {
        events.add(new Ready(this));
        while (true) events.add(new Answer(this, Channel.readResult(in)));
      }
    } catch (IOException ended) {
      // the worker has ended (before it connected, too), or said something else than a worker says
    }
    stopListening();
    try {
      Files.deleteIfExists(socket);
      if (connected != null) connected.close();
    } catch (IOException ignored) {
      // the folder goes at the batch's end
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

  // Reads stream to its end, keeping its last LAST_WORDS characters in words.
  private static void keep(InputStream stream, StringBuilder words) {
    byte[] block = new byte[4096];
    try (stream) {
      for (int n; (n = stream.read(block)) > 0;) {
        synchronized (words) {
          words.append(new String(block, 0, n, StandardCharsets.UTF_8));
          if (words.length() > LAST_WORDS) words.delete(0, words.length() - LAST_WORDS);
        }
      }
    } catch (IOException ended) {
      // the worker has ended
    }
  }
}
