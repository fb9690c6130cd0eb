// host/tessaline/command/Worker.java
//
// The main class of a batch's worker processes: a JVM of the same jar, started by the coordinator as
//
//   java -Dtessaline.worker.channel=SOCKET [the batch's JVM options] -cp CLASS_PATH
//        tessaline.command.Worker [options]
//
// with the options of each file (CommandLine.workerArguments), read back here with the command's own
// parser. The work itself, and the channel to the coordinator, are tessaline.command.batch's
// WorkerLoop.

package tessaline.command;

import java.io.IOException;
import tessaline.command.batch.WorkerLoop;

/** The main class of a batch's worker processes. */
public final class Worker {
  private Worker() {}

  /** Serves the coordinator's requests until the coordinator ends them. */
  public static void main(String[] args) throws IOException {
    WorkerLoop.serve(CommandLine.workerMaking(args));
  }
}
