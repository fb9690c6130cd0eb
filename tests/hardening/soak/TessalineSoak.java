// tests/hardening/soak/TessalineSoak.java
//
// The soak test: many calls of Tessaline.domain in a row in one JVM, on varied eye-monitor files made
// from a seeded generator (small sweeps, scattered and repeated settings, settings off the grid, line
// ends of both kinds, and files that fill the table to its last row), in every plot mode and with every
// order of the axis selectors. It checks that every call of the same file, mode and selectors gives
// the same result text and the same pictures, that no temporary file is left, and that the resident
// memory at the end lies within a few MiB of what it was after the first 100 calls.
//
//   java -cp Tessaline.jar:. -Djava.library.path=DIR TessalineSoak WORKDIR CALLS [--no-memory-check]
//
// The environment variable TESSALINE_SOAK_CALLS, when set, replaces CALLS (the long form);
// TESSALINE_SOAK_TRACE, when set, prints the resident memory every 250 calls.
//
// Every file binds the same columns (cm, c1, c2, run, Testtime, and for each lane its lane errors
// followed by a bare At and Bo), so that what one call leaves in the library's state cannot change the
// outcome of the next: each header rebinds every column and resets its range.

import java.io.IOException;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.zip.CRC32;

public class TessalineSoak {
  private static final int TABLE_ROWS = 458752;      // rows the library's table holds
  private static final int WARM_CALLS = 100;         // memory is first read after this many calls
  private static final long MEMORY_SLACK_KIB = 4096;  // growth allowed from then to the end
  private static final int FULL_TABLE_EVERY = 150;   // one call in this many reads the full file
  private static final int[][] SELECTORS = {{1, 0, 2}, {0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {0, 2, 1}, {2, 1, 0}};
  private static final String[] TAGS = {"att", "boost", "lnerr"};

  public static void main(String[] args) throws IOException {
    if (args.length < 2) {
      System.err.println("usage: TessalineSoak WORKDIR CALLS [--no-memory-check]");
      System.exit(2);
    }
    Path work = Paths.get(args[0]);
    String longForm = System.getenv("TESSALINE_SOAK_CALLS");
    int calls = Integer.parseInt(longForm != null && !longForm.isEmpty() ? longForm : args[1]);
    boolean memoryCheck = !(args.length > 2 && args[2].equals("--no-memory-check"));
    boolean trace = System.getenv("TESSALINE_SOAK_TRACE") != null;
    Files.createDirectories(work);

    Random random = new Random(20261222L);
    List<Path> files = new ArrayList<>();
    for (int k = 0; k < 24; ++k) files.add(writeVariedFile(work, k, random));
    Path full = writeFullTable(work.resolve("full.txt"), random);

    Map<String, String> firstOutcome = new HashMap<>();
    long memoryWarm = 0;
    int fullCalls = 0;
    long start = System.nanoTime();
    for (int call = 0; call < calls; ++call) {
      boolean fullCall = call % FULL_TABLE_EVERY == 0;
      Path file = fullCall ? full : files.get(call % files.size());
      int mode = call % 3;
      int[] axes = SELECTORS[(call / 3) % SELECTORS.length];
      String result = Tessaline.domain(1, file.toString(), "unused " + call, axes[0], axes[1],
                                       axes[2], mode);
      if (fullCall) ++fullCalls;

      String key = file.getFileName() + " mode " + mode + " axes " + axes[0] + axes[1] + axes[2];
      String outcome = result + picturesChecksum(file, mode);
      String first = firstOutcome.putIfAbsent(key, outcome);
      if (first != null && !first.equals(outcome)) {
        fail("call " + call + " (" + key + ") differs from the first call of the same input:\n"
             + first + "\n---\n" + outcome);
      }
      if (call + 1 == WARM_CALLS) memoryWarm = residentKiB();
      if (trace && (call + 1) % 250 == 0) System.out.println("soak: call " + (call + 1) + ", resident " + residentKiB() + " KiB");
    }
    long memoryEnd = residentKiB();
    long seconds = (System.nanoTime() - start) / 1_000_000_000L;

    try (DirectoryStream<Path> entries = Files.newDirectoryStream(work, "*.tmp")) {
      for (Path stray : entries) fail("temporary file left behind: " + stray);
    }
    System.out.println("soak: " + calls + " calls (" + fullCalls + " on the full table, "
                       + firstOutcome.size() + " distinct inputs) in " + seconds + " s; resident "
                       + memoryWarm + " KiB after " + WARM_CALLS + " calls, " + memoryEnd
                       + " KiB at the end");
    if (memoryCheck && calls > WARM_CALLS && memoryEnd - memoryWarm > MEMORY_SLACK_KIB) {
      fail("resident memory grew by " + (memoryEnd - memoryWarm) + " KiB");
    }
  }

  // Writes the k-th varied file: one of five layouts, its columns in a shuffled order.
  private static Path writeVariedFile(Path work, int k, Random random) throws IOException {
    List<String> columns = new ArrayList<>(List.of("cm", "c1", "c2", "run", "Testtime"));
    List<String> groups = new ArrayList<>();
    for (int lane = 0; lane < 4; ++lane) {
      String[] names = {"LnErs", "BER", "l"};
      groups.add(names[random.nextInt(3)] + lane + ",At,Bo");
    }
    columns.addAll(groups);
    Collections.shuffle(columns, random);
    String header = String.join(",", columns);

    int layout = k % 5;
    int rows = 1 + random.nextInt(layout == 0 ? 1792 : 600);
    StringBuilder text = new StringBuilder(header).append('\n');
    for (int r = 0; r < rows; ++r) {
      StringBuilder line = new StringBuilder();
      for (String column : columns) {
        if (line.length() > 0) line.append(layout == 3 ? " ,\t" : ",");
        line.append(value(column, r, layout, random));
      }
      text.append(line).append('\n');
    }
    return writeFile(work.resolve("varied" + k + ".txt"), text.toString(), layout == 2);
  }

  // The fields of one column group of row r in the given layout.
  private static String value(String column, int r, int layout, Random random) {
    int cm, c1, c2;
    switch (layout) {
      case 0:  // a sweep, setting after setting
        cm = r % 16; c1 = r / 16 % 16; c2 = r / 256 % 7;
        break;
      case 1:  // every setting three times: repeat mode
        cm = r / 3 % 16; c1 = r / 48 % 16; c2 = r / 768 % 7;
        break;
      case 4:  // settings off the grid
        cm = random.nextInt(40) - 12; c1 = random.nextInt(40) - 12; c2 = random.nextInt(12) - 2;
        break;
      default:
        cm = random.nextInt(16); c1 = random.nextInt(16); c2 = random.nextInt(7);
    }
    switch (column) {
      case "cm": return Integer.toString(cm);
      case "c1": return Integer.toString(c1);
      case "c2": return Integer.toString(c2);
      case "run": return Integer.toString(random.nextInt(4));
      case "Testtime": return Integer.toString(random.nextInt(100000));
      default: {
        int[] errors = {0, 0, 0, 1, 3, 70, 4000, 65536, 131071, -5};
        int error = (cm - 7) * (cm - 7) + (c1 - 8) * (c1 - 8) < 20 ? 0 : errors[random.nextInt(errors.length)];
        return error + "," + random.nextInt(16) + "," + random.nextInt(16);
      }
    }
  }

  // Writes a file of exactly TABLE_ROWS data rows: the table full to its last row.
  private static Path writeFullTable(Path path, Random random) throws IOException {
    try (Writer out = Files.newBufferedWriter(path, StandardCharsets.US_ASCII)) {
      out.write("cm,c1,c2,run,Testtime,LnErs0,At,Bo,LnErs1,At,Bo,LnErs2,At,Bo,LnErs3,At,Bo\n");
      StringBuilder line = new StringBuilder();
      for (int r = 0; r < TABLE_ROWS; ++r) {
        int cm = r % 16, c1 = r / 16 % 16, c2 = r / 256 % 7;
        line.setLength(0);
        line.append(cm).append(',').append(c1).append(',').append(c2).append(',').append(r % 5)
            .append(',').append(r);
        for (int lane = 0; lane < 4; ++lane) {
          int dx = cm - 4 - lane, dy = c1 - 8;
          int error = dx * dx + dy * dy < 12 ? 0 : random.nextInt(9);
          line.append(',').append(error).append(',').append(r % 13).append(',').append(r % 7);
        }
        out.append(line).append('\n');
      }
    }
    return path;
  }

  private static Path writeFile(Path path, String text, boolean crlf) throws IOException {
    try (Writer out = Files.newBufferedWriter(path, StandardCharsets.US_ASCII)) {
      out.write(crlf ? text.replace("\n", "\r\n") : text);
    }
    return path;
  }

  // Checksum over the pictures of the four lanes that a call on file in mode writes.
  private static String picturesChecksum(Path file, int mode) throws IOException {
    String name = file.getFileName().toString();
    String stem = name.endsWith(".txt") ? name.substring(0, name.length() - 4) : name;
    CRC32 crc = new CRC32();
    for (int lane = 0; lane < 4; ++lane) {
      Path picture = file.resolveSibling(stem + "_" + TAGS[mode] + "_Lane" + lane + ".bmp");
      crc.update(Files.readAllBytes(picture));
    }
    return String.format(" pictures %08x", crc.getValue());
  }

  // The process's resident memory in KiB, from /proc/self/status.
  private static long residentKiB() throws IOException {
    for (String line : Files.readAllLines(Paths.get("/proc/self/status"))) {
      if (line.startsWith("VmRSS:")) return Long.parseLong(line.replaceAll("[^0-9]", ""));
    }
    return -1;
  }

  private static void fail(String message) {
    System.err.println("soak: " + message);
    System.exit(1);
  }
}
