// host/tessaline/command/batch/Batch.java
//
// The tessaline command's batch: many files, each analysed by one of several worker processes of the
// same jar (the library holds one call at a time per process), the results written out in input
// order as they come in (one line, or one JSON object, per file on standard output; the report's
// rows and entries), the progress on standard error, and a closing line.
//
// This class is the coordinator. It starts the workers together and sends out the first files once
// all of them have loaded the library; then each worker gets the next file as soon as it answers.
// A worker that ends costs only the file it had (after a short grace, in which a stop of the whole
// batch takes precedence): the file fails with the way the worker ended, and a new worker takes its
// place while files remain. A signal that ends the coordinator (SIGINT, SIGTERM) stops the batch:
// the workers' input is ended, so that each ends after answering for the file at hand (a signal to
// the whole process group reaches them too, and they end the same way), those that have not ended
// after a while are killed, every file not answered by then is reported as not analysed, the report is written and
// marked incomplete, and the JVM ends with the signal's status (130, 143).

package tessaline.command.batch;

import java.io.BufferedOutputStream;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Deque;
import java.util.HashMap;
import java.util.Iterator;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.FutureTask;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import java.util.function.Function;
import tessaline.PlotMode;
import tessaline.command.report.AcrossFiles;
import tessaline.command.report.Fields;
import tessaline.command.report.Groups;
import tessaline.command.report.History;
import tessaline.command.report.Report;
import tessaline.command.report.ReportPage;
import tessaline.json.Grade;

/** Analyses many files in worker processes and reports on all of them. */
public final class Batch {
  private static final long PENDING_LIMIT = 8L << 20;         // chars of results held out of order
  private static final long GRACE_NS = 500_000_000L;          // before a dead worker's file fails
  private static final long STOP_WAIT_NS = 10_000_000_000L;   // before stopped workers are killed
  private static final long TICK_MS = 50;
  private static final int START_FAILURES = 3;                // workers that may die unready

  private final List<InputFile> files;
  private final Making making;
  private final boolean json;
  private final int jobs;
  private final PrintStream out;
  private final Progress progress;
  private final Report report;
  private final AcrossFiles across = new AcrossFiles();
  private final Groups groups;
  private final History history;
  private final List<String> workerCommand;
  private final WorkerArchive archive;
  private final List<String> makerCommand;   // the first worker's, when it makes the archive; or null
  private WorkerProcess maker;
  private final long fileTimeoutNs;
  private Path sockets;      // the folder of the workers' sockets, or null before it is made
  private int workersStarted;

  private final BlockingQueue<WorkerProcess.Event> events = new LinkedBlockingQueue<>();
  private final CountDownLatch finished = new CountDownLatch(1);
  private final List<WorkerProcess> workers = new ArrayList<>();
  private final Deque<WorkerProcess> idle = new ArrayDeque<>();
  private final Map<Integer, FileResult> results = new HashMap<>();  // answered, not yet written
  private final Map<Integer, FileResult> settled = new HashMap<>();  // no worker's, not yet taken
  private final List<Lost> lost = new ArrayList<>();
  private long pendingSize;
  private int next;          // the next file to send
  private int committed;     // the files written out, in input order
  private int answered;
  private int analysedCount;
  private int failedCount;
  private int notAnalysedCount;
  private int skippedCount;
  private int lanesFailing;
  private int startFailures;
  private boolean started;   // every first worker was ready, and files went out
  private boolean inputsClosed;
  private boolean stopping;
  private boolean killed;
  private String abort;      // why the batch could not go on, or null
  private long startNs;
  private long readyNs;
  private long answeredNs;   // when the last file was answered; 0 before
  private long stopDeadline;

  // The JVM options handed on to the workers and their class-data archive, found on a thread of
  // their own while the inputs are listed.
  private record Sharing(List<String> options, WorkerArchive archive) {
    static Sharing find() {
      List<String> options = WorkerProcess.handedOnOptions();
      return new Sharing(options, WorkerArchive.find(options, System.getProperty("java.class.path")));
    }
  }

  // A file whose worker ended before it answered: it fails once the grace has passed.
  private record Lost(int index, String detail, long when) {}

  private Batch(List<InputFile> files, Making making, boolean json, int jobs, int fileTimeout,
                PrintStream out, Progress progress, Report report, List<String> workerMain,
                Sharing sharing) {
    this.files = files;
    this.making = making;
    this.json = json;
    this.jobs = Math.min(jobs, files.size());
    this.out = out;
    this.progress = progress;
    this.report = report;
    this.groups = new Groups(making.fields().names(), making.grade().isPresent());
    this.history = new History(making.fields().names());
    List<String> options = sharing.options();
    this.archive = sharing.archive();
    this.workerCommand = WorkerProcess.command(options, archive.options(), workerMain);
    List<String> makerOptions = archive.makerOptions();
    this.makerCommand = makerOptions == null ? null
        : WorkerProcess.command(options, makerOptions, workerMain);
    this.fileTimeoutNs = fileTimeout * 1_000_000_000L;
  }

  /**
   * Runs a batch over the files and folders of arguments and returns its exit status: OK when every
   * file was analysed (and every lane passed the grade), FAILED when a file failed, USAGE when no
   * eye-monitor file was found, GRADE_FAILED when a lane failed the grade; after a stop
   * INTERRUPTED, while the JVM is ending with the signal's own status.
   *
   * @param arguments the files and folders, as given
   * @param mode what the pictures show
   * @param axes the selectors (0 CM, 1 C1, 2 C2) along a block, up its cells, from block to block
   * @param grade the grade of --require-radius
   * @param json whether each file's line on standard output is its JSON object
   * @param reportFolder the folder of --report, or null
   * @param pictures the folder of --pictures, absolute and made, or null; no file below it is
   *     taken from a given folder
   * @param noPictures whether no pictures are written
   * @param fields the fields of --fields
   * @param jobs the most worker processes, 1 or more
   * @param fileTimeout the seconds a worker may take over a file (or to become ready) before it is
   *     ended and the file fails as TIMED_OUT
   * @param progressLines whether plain progress lines are written when standard error is no
   *     terminal
   * @param followLinks whether links found in the folders are followed out of them (--follow-links)
   * @param worker the main class of a worker process and its arguments, for what the results are
   *     made for
   */
  public static ExitStatus run(List<String> arguments, PlotMode mode, List<Integer> axes,
                               Optional<Grade> grade, boolean json, String reportFolder,
                               Path pictures, boolean noPictures, Fields fields, int jobs,
                               int fileTimeout, boolean progressLines, boolean followLinks,
                               Function<Making, List<String>> worker) {
    long startNs = System.nanoTime();
    FutureTask<Sharing> sharing = new FutureTask<>(Sharing::find);
    Thread finding = new Thread(sharing, "tessaline-batch-archive");
    finding.setDaemon(true);
    finding.start();
    List<InputFile> files = Inputs.collect(arguments, pictures, followLinks);
    Sharing found;
    try {
      found = sharing.get();
    } catch (InterruptedException | ExecutionException e) {
      found = new Sharing(WorkerProcess.handedOnOptions(), WorkerArchive.none());
    }
    if (files.stream().allMatch(f -> f.skipped() != null)) {
      found.archive().close();
      System.err.print("tessaline: no eye-monitor file (a name ending in .txt) in "
                       + FileResults.printable(String.join(" ", arguments)) + "\n");
      return ExitStatus.USAGE;
    }
    Path reportPath = reportFolder == null ? null : Path.of(reportFolder).toAbsolutePath();
    Making making = new Making(mode, axes, grade, json || reportPath != null, reportPath, pictures,
                               noPictures, fields);
    Report report = null;
    if (reportPath != null) {
      try {
        report = new Report(reportPath, fields.names());
      } catch (IOException | RuntimeException e) {
        found.archive().close();
        System.err.print("tessaline: cannot write the report into "
                         + FileResults.printable(reportFolder) + ": " + reason(e) + "\n");
        return ExitStatus.FAILED;
      }
    }
    PrintStream out = new PrintStream(new BufferedOutputStream(
        new FileOutputStream(FileDescriptor.out), 1 << 16), false, StandardCharsets.UTF_8);
    Progress progress = new Progress(System.err, Progress.errorIsTerminal(), progressLines,
                                     files.size());
    Batch batch = new Batch(files, making, json, jobs, fileTimeout, out, progress, report,
                            worker.apply(making), found);
    batch.startNs = startNs;
    batch.settle();
    try {
      return batch.run();
    } finally {
      if (report != null) report.close();
      if (batch.sockets != null) WorkerSocket.removeFolder(batch.sockets);
      batch.archive.close();
    }
  }

  /**
   * Why e failed, in words and without the exception's class: the system's reason for a file's
   * failure ("Not a directory"), or what the kind of failure says ("permission denied").
   */
  public static String reason(Exception e) {
    if (e instanceof FileSystemException failure) {
      if (failure.getReason() != null) return failure.getReason();
      if (e instanceof AccessDeniedException) return "permission denied";
      if (e instanceof FileAlreadyExistsException) return "a file of that name is in the way";
      if (e instanceof NoSuchFileException) return "a folder above it is missing";
      return "the system refused it";
    }
    return e.getMessage() != null ? e.getMessage() : "the system refused it";
  }

  // Decides, before anything is analysed, the results no worker makes: each entry the walk did not
  // enter, and each file whose pictures would land on those of an earlier file (the first in input
  // order keeps them), which fails as PICTURE_CLASH naming that file.
  private void settle() {
    Map<Path, InputFile> owners = new HashMap<>();
    for (int k = 0; k < files.size(); ++k) {
      InputFile input = files.get(k);
      if (input.skipped() != null) {
        settled.put(k, FileResults.skipped(k, input, making));
        continue;
      }
      Path stem = making.pictureStem(input);
      if (stem == null) continue;
      InputFile first = owners.putIfAbsent(stem, input);
      if (first != null) {
        settled.put(k, FileResults.failed(k, input, new FileAnalysis.Failed(
            BatchError.PICTURE_CLASH, first.path()), making));
      }
    }
  }

  /** Whether argument names a folder, which makes the command a batch. */
  public static boolean isFolder(String argument) {
    return Inputs.isFolder(argument);
  }

  private ExitStatus run() {
    Thread hook = new Thread(() -> {
      events.add(new WorkerProcess.Stop());
      try {
        finished.await(STOP_WAIT_NS / 1_000_000_000L + 20, TimeUnit.SECONDS);
      } catch (InterruptedException ignored) {
        // the JVM ends all the same
      }
    }, "tessaline-batch-stop");
    Runtime.getRuntime().addShutdownHook(hook);
    try {
      sockets = WorkerSocket.makeFolder();
    } catch (IOException | RuntimeException e) {
      abort = "cannot make the folder of the workers' sockets: " + reason(e);
      stopping = true;
    }
    try {
      for (int k = 0; k < jobs && abort == null; ++k) startWorker();
      while (committed < files.size() || !workers.isEmpty()) {
        WorkerProcess.Event event = events.poll(TICK_MS, TimeUnit.MILLISECONDS);
        long now = System.nanoTime();
        if (event != null) handle(event, now);
        maintain(now);
        progress.update(answered, failedCount + failedWaiting(), stopping);
        if (stopping && workers.isEmpty()) break;
      }
      return close();
    } catch (InterruptedException unexpected) {
      Thread.currentThread().interrupt();
      return close();
    } finally {
      finished.countDown();
    }
  }

  private void handle(WorkerProcess.Event event, long now) {
    if (event instanceof WorkerProcess.Ready ready) {
      ready.worker().ready = true;
      if (!stopping) idle.add(ready.worker());
    } else if (event instanceof WorkerProcess.Answer answer) {
      WorkerProcess worker = answer.worker();
      worker.file = -1;
      take(answer.result());
      if (!stopping) idle.add(worker);
    } else if (event instanceof WorkerProcess.Ended ended) {
      WorkerProcess worker = ended.worker();
      workers.remove(worker);
      if (worker == maker) archive.made(ended.status());
      idle.remove(worker);
      if (!worker.ready && !stopping && ++startFailures > START_FAILURES && abort == null) {
        abort = "the workers cannot start: " + describe(ended.status(), worker.lastLine());
        beginStop(now);
      }
      if (worker.file >= 0 && !results.containsKey(worker.file)) {
        if (worker.timedOut) {
          take(FileResults.failed(worker.file, files.get(worker.file), new FileAnalysis.Failed(
              BatchError.TIMED_OUT, "no answer within " + fileTimeoutNs / 1_000_000_000L
              + " s; the worker was ended"), making));
        } else {
          lost.add(new Lost(worker.file, describe(ended.status(), worker.lastLine()), now));
        }
      }
    } else if (event instanceof WorkerProcess.Stop) {
      if (!stopping) beginStop(now);
    }
  }

  // Keeps the batch going: fails the files of dead workers after their grace, writes out what can
  // be, starts the workers that are wanted, sends out files, and ends the workers of a stop.
  private void maintain(long now) {
    if (!stopping) {
      for (Iterator<Lost> it = lost.iterator(); it.hasNext();) {
        Lost l = it.next();
        if (now - l.when() < GRACE_NS) continue;
        it.remove();
        take(FileResults.failed(l.index(), files.get(l.index()),
                               new FileAnalysis.Failed(BatchError.WORKER_ENDED, l.detail()), making));
      }
    }
    commit();
    // A worker past the time limit, with a file or on its way to being ready, is ended: one that
    // loops, waits or was stopped (SIGSTOP) answers for nothing. Its end comes as an event.
    for (WorkerProcess w : workers) {
      long since = w.file >= 0 ? w.sentNs : w.ready ? now : w.startedNs;
      if (!w.timedOut && now - since > fileTimeoutNs) {
        w.timedOut = true;
        w.kill();
      }
    }
    if (stopping) {
      if (!killed && now > stopDeadline) {
        killed = true;
        for (WorkerProcess w : workers) w.kill();
      }
      return;
    }
    int busy = workers.size() - idle.size();
    int wanted = Math.min(jobs, files.size() - next + busy);
    while (workers.size() < wanted && lost.isEmpty() && abort == null) startWorker();
    if (!started) {
      if (workers.isEmpty() || !workers.stream().allMatch(w -> w.ready)) return;
      started = true;
      readyNs = now;
      progress.started();
    }
    while (next < files.size() && pendingSize < PENDING_LIMIT) {
      FileResult decided = settled.remove(next);
      if (decided != null) {
        take(decided);
        ++next;
        continue;
      }
      if (idle.isEmpty()) break;
      WorkerProcess worker = idle.poll();
      int index = next++;
      try {
        worker.send(index, files.get(index));
      } catch (IOException gone) {
        // its end comes as an event, and the file is lost with it
      }
    }
    if (next == files.size() && !inputsClosed && lost.isEmpty()) {
      // Nothing more to send: idle workers may go, busy ones go after their answer.
      inputsClosed = true;
      for (WorkerProcess w : workers) w.finishInput();
    }
  }

  private void startWorker() {
    try {
      boolean first = workersStarted == 0;
      Path socket = sockets.resolve("w" + workersStarted++);
      WorkerProcess worker = WorkerProcess.start(first && makerCommand != null ? makerCommand
                                                 : workerCommand, socket, events);
      if (first && makerCommand != null) maker = worker;
      workers.add(worker);
    } catch (IOException e) {
      abort = "cannot start a worker: " + e.getMessage();
      beginStop(System.nanoTime());
    }
  }

  private void beginStop(long now) {
    stopping = true;
    stopDeadline = now + STOP_WAIT_NS;
    idle.clear();
    for (WorkerProcess w : workers) w.finishInput();
  }

  private void take(FileResult result) {
    results.put(result.index(), result);
    pendingSize += result.size();
    if (++answered == files.size()) answeredNs = System.nanoTime();
  }

  private int failedWaiting() {
    int n = 0;
    for (FileResult r : results.values()) if (!r.analysed()) ++n;
    return n;
  }

  // Writes out the answered files that follow the last one written.
  private void commit() {
    for (FileResult r; (r = results.remove(committed)) != null; ++committed) {
      pendingSize -= r.size();
      write(r, true);
    }
  }

  private void write(FileResult r, boolean print) {
    if (r.analysed()) ++analysedCount;
    else if (files.get(r.index()).skipped() != null) ++skippedCount;
    else if (print) ++failedCount;
    else ++notAnalysedCount;
    lanesFailing += r.lanesFailing();
    if (print) {
      progress.clear();
      out.print((json ? r.json() : r.line()) + "\n");
      out.flush();
    }
    if (r.analysed()) across.add(r.plotted(), r.lanes());
    groups.add(r.index(), groupValues(files.get(r.index())),
               r.analysed() ? Groups.State.ANALYSED
                   : files.get(r.index()).skipped() != null ? Groups.State.SKIPPED
                   : print ? Groups.State.FAILED : Groups.State.NOT_ANALYSED,
               History.failingLanes(r.measures()), History.radii(r.measures()),
               History.smallestMargins(r.measures()), r.lanes(), r.commonSetting());
    if (r.analysed() && report != null) {
      history.add(r.index(), files.get(r.index()).path(), r.fieldValues(), r.fileDate(),
                  r.measures(), r.lanes());
    }
    if (report != null) {
      try {
        ReportPage.Kind kind = r.analysed() ? ReportPage.Kind.ANALYSED
            : files.get(r.index()).skipped() != null ? ReportPage.Kind.SKIPPED
            : print ? ReportPage.Kind.FAILED : ReportPage.Kind.NOT_REACHED;
        report.add(r.index(), files.get(r.index()).path(), kind, r.error(), r.csv(), r.json(),
                   r.html(), r.warnings());
      } catch (IOException e) {
        if (abort == null) abort = "cannot write the report: " + reason(e);
      }
    }
  }

  // Writes out what is left after the last event (a stopped batch's unanswered files as not
  // analysed), finishes the report and the progress, and returns the status.
  private ExitStatus close() {
    for (; committed < files.size(); ++committed) {
      FileResult r = results.remove(committed);
      if (r != null) {
        write(r, true);
      } else {
        write(FileResults.failed(committed, files.get(committed),
                                new FileAnalysis.Failed(BatchError.NOT_ANALYSED, ""), making), false);
      }
    }
    out.flush();
    boolean incomplete = notAnalysedCount > 0;
    String counts = counts();
    if (report != null) {
      try {
        report.finish(counts + ".", incomplete, across.html(making.mode(), making.axes()),
                      history.html(making.mode(), making.grade().isPresent()), groups);
      } catch (IOException | RuntimeException e) {
        if (abort == null) abort = "cannot write the report: " + reason(e);
      }
    }
    long end = System.nanoTime();
    String closing = "tessaline: " + (stopping && abort == null ? "stopped, " : "") + counts
        + String.format(Locale.ROOT, ", in %.3f s", (end - startNs) / 1e9);
    if (started) {
      closing += String.format(Locale.ROOT, " (%.3f s to start %d worker%s", (readyNs - startNs) / 1e9,
                               jobs, jobs == 1 ? "" : "s");
      if (answeredNs != 0) {
        closing += String.format(Locale.ROOT, ", %.3f s analysing", (answeredNs - readyNs) / 1e9);
      }
      closing += ")";
    }
    progress.finish(closing + (abort == null ? "" : "\ntessaline: " + FileResults.printable(abort)));
    if (stopping && abort == null) return ExitStatus.INTERRUPTED;
    if (abort != null || failedCount > 0) return ExitStatus.FAILED;
    return lanesFailing > 0 ? ExitStatus.GRADE_FAILED : ExitStatus.OK;
  }

  // The values by which the report groups input: those of --fields, or the folder it was found in.
  private List<String> groupValues(InputFile input) {
    if (making.fields().names().isEmpty()) return List.of(Groups.folderOf(input.path()));
    return new ArrayList<>(making.fields().match(input.relative()).values().values());
  }

  // "48 files, 46 analysed, 2 failed, 3 lanes failing the grade".
  private String counts() {
    StringBuilder text = new StringBuilder();
    text.append(files.size()).append(files.size() == 1 ? " file, " : " files, ")
        .append(analysedCount).append(" analysed, ").append(failedCount).append(" failed");
    if (notAnalysedCount > 0) text.append(", ").append(notAnalysedCount).append(" not analysed");
    if (skippedCount > 0) text.append(", ").append(skippedCount).append(" skipped");
    if (making.grade().isPresent()) {
      text.append(", ").append(lanesFailing).append(lanesFailing == 1 ? " lane" : " lanes")
          .append(" failing radius ").append(making.grade().get().requiredRadius());
    }
    return text.toString();
  }

  // How a worker ended: "exit status 137 (signal 9, SIGKILL)", and its last line on standard error.
  private static String describe(int status, String lastLine) {
    String[] signals = {"", "SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS",
                        "SIGFPE", "SIGKILL", "SIGUSR1", "SIGSEGV", "SIGUSR2", "SIGPIPE", "SIGALRM",
                        "SIGTERM"};
    String text = "exit status " + status;
    int signal = status - 128;
    if (signal > 0 && signal < signals.length) text += " (signal " + signal + ", " + signals[signal] + ")";
    return lastLine.isEmpty() ? text : text + "; it said: " + lastLine;
  }
}
