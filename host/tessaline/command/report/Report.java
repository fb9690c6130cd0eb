// host/tessaline/command/report/Report.java
//
// Writes a batch's report into its folder: summary.csv, groups.csv, summary.jsonl and index.html. Each is written
// under a temporary name beside its place while the files' results come in, in input order, and
// renamed into place when the batch ends, so that a reader sees either the earlier report or the whole
// new one, never a part. The page's entries wait in a temporary file of their own until the head,
// which counts them, can be written before them. A temporary name holds the batch's process id and
// random digits nobody can foresee, and is created only where nothing is (a name planted in a shared
// report folder, a link among them, is never written through); those of a batch whose process is
// gone (killed with SIGKILL, or a machine that went down) are removed by the next report into the
// folder.

package tessaline.command.report;

import java.io.BufferedWriter;
import java.io.IOException;
import java.io.Reader;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.TreeSet;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** A batch report being written. */
public final class Report implements AutoCloseable {
  /** The names of the report's three files in its folder. */
  public static final String CSV = "summary.csv";
  public static final String JSONL = "summary.jsonl";
  public static final String PAGE = "index.html";

  // A temporary name of a report, that of an earlier version (without the random digits) too:
  // ".summary.csv.4711.0123456789abcdef01234567.part" -> the process id 4711.
  private static final Pattern PART = Pattern.compile(
      "\\.(?:summary\\.csv|groups\\.csv|summary\\.jsonl|entries\\.html|index\\.html)\\.(\\d{1,18})"
      + "(?:\\.[0-9a-f]{24})?\\.part");
  private static final SecureRandom RANDOM = new SecureRandom();

  private final Path folder;
  private final Path csvPart;
  private final Path jsonlPart;
  private final Path entriesPart;
  private final BufferedWriter csv;
  private final BufferedWriter jsonl;
  private final BufferedWriter entries;
  private final List<ReportPage.Failure> failures = new ArrayList<>();
  private final List<ReportPage.Failure> skipped = new ArrayList<>();
  private final List<String> notReached = new ArrayList<>();
  private final Map<String, Integer> warningCounts = new TreeMap<>();  // files by warning code
  private boolean finished;

  /**
   * Starts a report in folder, which is made when it is missing, with a column of summary.csv for
   * each field name.
   */
  public Report(Path folder, List<String> fieldNames) throws IOException {
    this.folder = folder;
    Files.createDirectories(folder);
    removeDeadParts(folder);
    csvPart = partOf(CSV);
    csv = create(csvPart);
    jsonlPart = partOf(JSONL);
    jsonl = create(jsonlPart);
    entriesPart = partOf("entries.html");
    entries = create(entriesPart);
    csv.write(SummaryCsv.header(fieldNames));
  }

  /**
   * Adds the next file's texts, in input order: the file input, the index-th of the batch, what
   * became of it (kind) and the name of its error (empty when analysed), with its rows of
   * summary.csv, its JSON object, its entry of the page (left out for a file not reached, which the
   * page lists at its end) and the codes of its warnings, which the page's head counts.
   */
  public void add(int index, String input, ReportPage.Kind kind, String error, String csvRows,
                  String json, String entry, List<String> warnings) throws IOException {
    for (String code : new TreeSet<>(warnings)) warningCounts.merge(code, 1, Integer::sum);
    csv.write(csvRows);
    jsonl.write(json);
    jsonl.write('\n');
    switch (kind) {
      case ANALYSED -> entries.write(entry);
      case FAILED -> {
        entries.write(entry);
        failures.add(new ReportPage.Failure(index, input, error));
      }
      case SKIPPED -> {
        entries.write(entry);
        skipped.add(new ReportPage.Failure(index, input, error));
      }
      case NOT_REACHED -> notReached.add(input);
    }
  }

  /**
   * Writes groups.csv and the page (counts, the mark of a stopped batch, the groups, the one setting
   * for every lane, the failed, skipped and not reached files, the warnings, the over-time part, the
   * across-files part, then the entries) and puts the four files in place.
   */
  public void finish(String counts, boolean incomplete, String across, String history,
                     Groups groups)
      throws IOException {
    csv.close();
    jsonl.close();
    entries.close();
    Path groupsPart = partOf(Groups.CSV);
    try (Writer out = create(groupsPart)) {
      out.write(groups.csv());
    } catch (IOException e) {
      Files.deleteIfExists(groupsPart);
      throw e;
    }
    Path pagePart = partOf(PAGE);
    try (Writer page = create(pagePart);
         Reader entryText = Files.newBufferedReader(entriesPart, StandardCharsets.UTF_8)) {
      page.write(ReportPage.head(counts, incomplete, failures, skipped, notReached.size(),
                                 warningCounts, history, across, groups));
      entryText.transferTo(page);
      page.write(ReportPage.tail(notReached));
    } catch (IOException e) {
      Files.deleteIfExists(pagePart);
      Files.deleteIfExists(groupsPart);
      throw e;
    }
    place(csvPart, CSV);
    place(groupsPart, Groups.CSV);
    place(jsonlPart, JSONL);
    place(pagePart, PAGE);
    Files.deleteIfExists(entriesPart);
    finished = true;
  }

  /** Removes what an unfinished report left in the folder. */
  @Override
  public void close() {
    if (finished) return;
    for (Writer w : new Writer[] {csv, jsonl, entries}) {
      try {
        w.close();
      } catch (IOException ignored) {
        // removed below
      }
    }
    for (Path part : new Path[] {csvPart, jsonlPart, entriesPart}) {
      try {
        Files.deleteIfExists(part);
      } catch (IOException ignored) {
        // nothing more can be done
      }
    }
  }

  /**
   * Removes from folder the temporary files of reports whose process is no longer running; what
   * cannot be removed, or is not a file of that name, stays.
   */
  static void removeDeadParts(Path folder) {
    try (DirectoryStream<Path> entries = Files.newDirectoryStream(folder)) {
      for (Path entry : entries) {
        Matcher m = PART.matcher(entry.getFileName().toString());
        if (!m.matches()) continue;
        long pid = Long.parseLong(m.group(1));
        if (ProcessHandle.of(pid).map(ProcessHandle::isAlive).orElse(false)) continue;
        if (Files.isDirectory(entry, LinkOption.NOFOLLOW_LINKS)) continue;
        try {
          Files.deleteIfExists(entry);  // a link is removed itself, never what it leads to
        } catch (IOException ignored) {
          // left for a later report
        }
      }
    } catch (IOException ignored) {
      // nothing to remove
    }
  }

  // A new temporary name beside name: ".name.PID.RANDOM.part", RANDOM 24 hex digits; the file is
  // made by create, which takes no name that is there already.
  private Path partOf(String name) {
    byte[] random = new byte[12];
    RANDOM.nextBytes(random);
    return folder.resolve("." + name + "." + ProcessHandle.current().pid() + "."
                          + HexFormat.of().formatHex(random) + ".part");
  }

  // Makes a new file at path, where nothing may be (not even a link), for UTF-8 text, with the
  // permissions a new file gets by default. A name that is taken, which nobody can have foreseen,
  // is an error.
  private static BufferedWriter create(Path path) throws IOException {
    return Files.newBufferedWriter(path, StandardCharsets.UTF_8, StandardOpenOption.CREATE_NEW,
                                   StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS);
  }

  private void place(Path part, String name) throws IOException {
    Path target = folder.resolve(name);
    try {
      Files.move(part, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
    } catch (AtomicMoveNotSupportedException e) {
      Files.move(part, target, StandardCopyOption.REPLACE_EXISTING);
    }
  }
}
