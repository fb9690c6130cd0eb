// host/tessaline/command/batch/Channel.java
//
// What a worker and the coordinator say to each other over the worker's socket (WorkerSocket).
// The coordinator sends requests: the file's index as an int, then its path, the own name of the
// folder it was found in and its path inside that folder (InputFile) as texts, each as its length in
// bytes (an int) and its bytes in UTF-8, and then whether the paths themselves follow (a boolean) and
// if so the same three as the bytes that name them to the system (PathBytes: on Linux a name's own
// bytes, whatever they are), each as its length and its bytes; no length is bounded but by an int,
// so a path of any length goes through. The worker answers READY once the library is loaded, then one FileResult per request:
// its index and whether it was analysed, its four texts (each as its length in bytes and its bytes
// in UTF-8, since writeUTF holds 64 KiB at most), the lanes failing the grade, the three plotted
// counts, per lane whether it has data and then its best setting and its rows of zeros, and the
// number of its warnings and each one's code (writeUTF); then its common setting (an int); the name
// of its error (writeUTF, empty for an analysed file), the number of its field values and each one (a
// boolean whether it is there, then writeUTF), its date as a long and its measures (their number,
// then each as an int).

package tessaline.command.batch;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import tessaline.EyeMonitor;
import tessaline.command.report.LaneMarks;
import tessaline.internal.PathBytes;

/** The worker's channel. */
final class Channel {
  /** The first int a worker writes, once the library is loaded. */
  static final int READY = 0x7E55A11E;

  private Channel() {}

  /** A file to analyse: the index-th of the batch. */
  record Request(int index, InputFile input) {}

  /** Sends the request for the file input, the index-th of the batch. */
  static void writeRequest(DataOutputStream out, int index, InputFile input) throws IOException {
    out.writeInt(index);
    writeText(out, input.path());
    writeText(out, input.folder());
    writeText(out, input.relative());
    out.writeBoolean(input.file() != null);
    if (input.file() == null) return;
    writeBytes(out, PathBytes.of(input.file()));
    writeBytes(out, input.folderName() == null ? new byte[0] : PathBytes.of(input.folderName()));
    writeBytes(out, PathBytes.of(input.inside()));
  }

  /** Reads a request; an EOFException when the input ended. */
  static Request readRequest(DataInputStream in) throws IOException {
    int index = in.readInt();
    String path = readText(in);
    String folder = readText(in);
    String relative = readText(in);
    if (!in.readBoolean()) return new Request(index, new InputFile(path, folder, relative));
    Path file = PathBytes.path(readBytes(in));
    byte[] name = readBytes(in);
    Path inside = PathBytes.path(readBytes(in));
    return new Request(index, new InputFile(path, folder, relative, file,
                                            name.length == 0 ? null : PathBytes.path(name), inside,
                                            null));
  }

  /** Writes result. */
  static void writeResult(DataOutputStream out, FileResult result) throws IOException {
    out.writeInt(result.index());
    out.writeBoolean(result.analysed());
    for (String text : new String[] {result.line(), result.json(), result.csv(), result.html()}) {
      writeText(out, text);
    }
    out.writeInt(result.lanesFailing());
    for (int k = 0; k < 3; ++k) out.writeInt(result.plotted()[k]);
    for (LaneMarks lane : result.lanes()) {
      out.writeBoolean(lane != null);
      if (lane == null) continue;
      out.writeInt(lane.best());
      for (int row : lane.zeroRows()) out.writeInt(row);
    }
    out.writeInt(result.warnings().size());
    for (String code : result.warnings()) out.writeUTF(code);
    out.writeInt(result.commonSetting());
    out.writeUTF(result.error());
    out.writeInt(result.fieldValues().length);
    for (String value : result.fieldValues()) {
      out.writeBoolean(value != null);
      if (value != null) writeText(out, value);
    }
    out.writeLong(result.fileDate());
    out.writeInt(result.measures().length);
    for (int m : result.measures()) out.writeInt(m);
  }

  /** Reads a result that writeResult wrote. */
  static FileResult readResult(DataInputStream in) throws IOException {
    int index = in.readInt();
    boolean analysed = in.readBoolean();
    String[] texts = new String[4];
    for (int k = 0; k < texts.length; ++k) texts[k] = readText(in);
    int failing = in.readInt();
    int[] plotted = {in.readInt(), in.readInt(), in.readInt()};
    LaneMarks[] lanes = new LaneMarks[EyeMonitor.LANES];
    for (int lane = 0; lane < lanes.length; ++lane) {
      if (!in.readBoolean()) continue;
      int best = in.readInt();
      int[] rows = new int[LaneMarks.ROWS];
      for (int k = 0; k < rows.length; ++k) rows[k] = in.readInt();
      lanes[lane] = new LaneMarks(best, rows);
    }
    List<String> warnings = new ArrayList<>();
    for (int k = in.readInt(); k > 0; --k) warnings.add(in.readUTF());
    int common = in.readInt();
    String error = in.readUTF();
    String[] values = new String[count(in)];
    for (int k = 0; k < values.length; ++k) values[k] = in.readBoolean() ? readText(in) : null;
    long fileDate = in.readLong();
    int[] measures = new int[count(in)];
    for (int k = 0; k < measures.length; ++k) measures[k] = in.readInt();
    return new FileResult(index, analysed, texts[0], texts[1], texts[2], texts[3], failing,
                          plotted, lanes, warnings, common, error, values, fileDate, measures);
  }

  // A count of what follows, which cannot be below 0 nor above what a result holds.
  private static int count(DataInputStream in) throws IOException {
    int count = in.readInt();
    if (count < 0 || count > 1 << 16) throw new IOException("a count of " + count + " in a result");
    return count;
  }

  // A text as its length in bytes and its bytes in UTF-8.
  private static void writeText(DataOutputStream out, String text) throws IOException {
    writeBytes(out, text.getBytes(StandardCharsets.UTF_8));
  }

  private static String readText(DataInputStream in) throws IOException {
    return new String(readBytes(in), StandardCharsets.UTF_8);
  }

  // Bytes as their length (an int) and themselves.
  private static void writeBytes(DataOutputStream out, byte[] bytes) throws IOException {
    out.writeInt(bytes.length);
    out.write(bytes);
  }

  private static byte[] readBytes(DataInputStream in) throws IOException {
    int length = in.readInt();
    if (length < 0) throw new IOException("a length of " + length + " bytes in a request");
    byte[] bytes = new byte[length];
    in.readFully(bytes);
    return bytes;
  }
}
