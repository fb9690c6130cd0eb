// host/tessaline/command/FileResult.java
//
// What a batch keeps of one file: the texts made from its analysis where the analysis is (the line
// for standard output, the JSON object, the rows of summary.csv, the entry of index.html), and the
// few numbers the "across files" part of the report counts. A worker makes it from the typed answer
// and sends it to the coordinator in the binary form of write and read; the coordinator makes the
// results of files no worker answered for (a worker that ended, a batch that was stopped) itself.

package tessaline.command;

import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import tessaline.Analysis;
import tessaline.BestSetting;
import tessaline.LaneAnalysis;
import tessaline.PlotMode;
import tessaline.Setting;

/** One file's result in a batch. */
final class FileResult {
  static final int LANES = 4;
  static final int PLANES = 7;   // C2 0..6
  static final int SIDE = 16;    // CM and C1 0..15
  static final int NO_BEST = -1;

  /**
   * What the texts of a result are made for: the analysis's mode and axes (0 CM, 1 C1, 2 C2 along a
   * block, up its cells, from block to block), the grade when a radius is required, whether the JSON
   * object is wanted (for --json or the report), and the report's folder, absolute, or null.
   */
  record Making(PlotMode mode, List<Integer> axes, Optional<Grade> grade, boolean json,
                Path report) {
    Making {
      axes = List.copyOf(axes);
    }

    // The worker's command-line arguments for this making; parse reads them back.
    List<String> arguments() {
      List<String> args = new ArrayList<>(List.of("--mode", mode.tag(), "--axes",
          axes.get(0) + "," + axes.get(1) + "," + axes.get(2)));
      grade.ifPresent(g -> args.addAll(List.of("--require-radius",
                                               Integer.toString(g.requiredRadius()))));
      if (json) args.add("--json");
      if (report != null) args.addAll(List.of("--report", report.toString()));
      return args;
    }

    static Making parse(String[] args) {
      PlotMode mode = PlotMode.LANE_ERRORS;
      List<Integer> axes = Main.defaultAxes();
      Optional<Grade> grade = Optional.empty();
      boolean json = false;
      Path report = null;
      for (int i = 0; i < args.length; ++i) {
        switch (args[i]) {
          case "--mode" -> mode = PlotMode.fromTag(args[++i]);
          case "--axes" -> {
            List<Integer> read = new ArrayList<>();
            for (String part : args[++i].split(",")) read.add(Integer.parseInt(part));
            axes = read;
          }
          case "--require-radius" -> grade = Optional.of(new Grade(Integer.parseInt(args[++i])));
          case "--json" -> json = true;
          case "--report" -> report = Path.of(args[++i]);
          default -> throw new IllegalArgumentException("a worker takes no " + args[i]);
        }
      }
      return new Making(mode, axes, grade, json, report);
    }

    AnalysisJson.Request request(String input) {
      return new AnalysisJson.Request(input, mode, axes);
    }
  }

  /** What the across-files part counts of one lane: its best setting and its settings of value 0. */
  static final class LaneMarks {
    final int best;          // cm << 16 | c1 << 8 | c2, or NO_BEST
    final int[] zeroRows;    // per C2 and CM (c2 * SIDE + cm), a bit per C1 of value 0

    LaneMarks(int best, int[] zeroRows) {
      this.best = best;
      this.zeroRows = zeroRows;
    }

    boolean zero(int cm, int c1, int c2) {
      return (zeroRows[c2 * SIDE + cm] >> c1 & 1) != 0;
    }
  }

  final int index;            // the file's place in the batch's input order
  final boolean analysed;
  final String line;          // the line for standard output, without its line end
  final String json;          // the JSON object, or empty when not made
  final String csv;           // the rows of summary.csv, each ended by CR LF, or empty
  final String html;          // the entry of index.html, or empty
  final int lanesFailing;     // lanes that fail the grade
  final int[] plotted;        // the plotted CM, C1 and C2 counts; zeros when not analysed
  final LaneMarks[] lanes;    // by lane, null for a lane without data

  private FileResult(int index, boolean analysed, String line, String json, String csv, String html,
                     int lanesFailing, int[] plotted, LaneMarks[] lanes) {
    this.index = index;
    this.analysed = analysed;
    this.line = line;
    this.json = json;
    this.csv = csv;
    this.html = html;
    this.lanesFailing = lanesFailing;
    this.plotted = plotted;
    this.lanes = lanes;
  }

  /** Makes the result of the file input, the index-th of the batch, from what its analysis gave. */
  static FileResult of(int index, String input, FileAnalysis.Outcome outcome, Making making) {
    if (outcome instanceof FileAnalysis.Failed failed) return failed(index, input, failed, making);
    Analysis analysis = ((FileAnalysis.Analysed) outcome).analysis();
    LaneMarks[] lanes = new LaneMarks[LANES];
    int failing = 0;
    for (LaneAnalysis lane : analysis.lanes()) {
      int[] rows = new int[PLANES * SIDE];
      for (Setting s : lane.zeroSettings()) rows[s.c2() * SIDE + s.cm()] |= 1 << s.c1();
      int best = lane.best().map(FileResult::pack).orElse(NO_BEST);
      lanes[lane.lane()] = new LaneMarks(best, rows);
      if (making.grade().isPresent() && !making.grade().get().passes(lane)) ++failing;
    }
    String json = making.json() ? AnalysisJson.of(making.request(input), analysis, making.grade())
                                : "";
    boolean report = making.report() != null;
    return new FileResult(index, true, line(input, analysis, making.grade()), json,
                          report ? SummaryCsv.rows(input, analysis, making.grade()) : "",
                          report ? ReportPage.entry(index, input, analysis, making) : "",
                          failing, new int[] {analysis.plottedCm(), analysis.plottedC1(),
                                              analysis.plottedC2()}, lanes);
  }

  /** Makes the result of the file input, the index-th of the batch, that failed. */
  static FileResult failed(int index, String input, FileAnalysis.Failed failed, Making making) {
    String json = making.json()
        ? AnalysisJson.ofError(making.request(input), failed.error(), failed.message(),
                               failed.detail(), failed.pictures())
        : "";
    boolean report = making.report() != null;
    String line = printable(input) + ": failed, " + printable(failed.message()
                  + (failed.detail().isEmpty() ? "" : ": " + failed.detail()));
    return new FileResult(index, false, line, json,
                          report ? SummaryCsv.failedRow(input, failed) : "",
                          report ? ReportPage.failedEntry(index, input, failed) : "", 0,
                          new int[3], new LaneMarks[LANES]);
  }

  /** The number of chars this result holds in its texts, for the coordinator's bound on them. */
  long size() {
    return line.length() + json.length() + csv.length() + html.length() + 64L * LANES;
  }

  // The line of an analysed file: its path, then each lane's best setting and grade.
  private static String line(String input, Analysis analysis, Optional<Grade> grade) {
    StringBuilder text = new StringBuilder(printable(input)).append(": analysed");
    if (analysis.repeatMode()) text.append(" in repeat mode");
    for (LaneAnalysis lane : analysis.lanes()) {
      text.append(", lane ").append(lane.lane());
      if (lane.best().isPresent()) {
        BestSetting best = lane.best().get();
        text.append(" best ").append(best.setting()).append(" radius ").append(best.radius());
      } else {
        text.append(" no best setting");
      }
      grade.ifPresent(g -> text.append(g.passes(lane) ? " passes" : " FAILS"));
    }
    return text.toString();
  }

  private static int pack(BestSetting best) {
    Setting s = best.setting();
    return s.cm() << 16 | s.c1() << 8 | s.c2();
  }

  /**
   * Returns text with each control character (U+0000 to U+001F, U+007F to U+009F) written as
   * {@code \\uXXXX}, so that a file's name can neither end a line early nor steer a terminal.
   */
  static String printable(String text) {
    StringBuilder out = new StringBuilder(text.length());
    for (int k = 0; k < text.length(); ++k) {
      char c = text.charAt(k);
      if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) out.append(String.format("\\u%04x", (int) c));
      else out.append(c);
    }
    return out.toString();
  }

  void write(DataOutputStream out) throws IOException {
    out.writeInt(index);
    out.writeBoolean(analysed);
    for (String text : new String[] {line, json, csv, html}) writeText(out, text);
    out.writeInt(lanesFailing);
    for (int k = 0; k < 3; ++k) out.writeInt(plotted[k]);
    for (LaneMarks lane : lanes) {
      out.writeBoolean(lane != null);
      if (lane == null) continue;
      out.writeInt(lane.best);
      for (int row : lane.zeroRows) out.writeInt(row);
    }
  }

  static FileResult read(DataInputStream in) throws IOException {
    int index = in.readInt();
    boolean analysed = in.readBoolean();
    String[] texts = new String[4];
    for (int k = 0; k < texts.length; ++k) texts[k] = readText(in);
    int failing = in.readInt();
    int[] plotted = {in.readInt(), in.readInt(), in.readInt()};
    LaneMarks[] lanes = new LaneMarks[LANES];
    for (int lane = 0; lane < LANES; ++lane) {
      if (!in.readBoolean()) continue;
      int best = in.readInt();
      int[] rows = new int[PLANES * SIDE];
      for (int k = 0; k < rows.length; ++k) rows[k] = in.readInt();
      lanes[lane] = new LaneMarks(best, rows);
    }
    return new FileResult(index, analysed, texts[0], texts[1], texts[2], texts[3], failing,
                          plotted, lanes);
  }

  // A text as its length in bytes and its bytes in UTF-8 (writeUTF holds 64 KiB at most).
  private static void writeText(DataOutputStream out, String text) throws IOException {
    byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
    out.writeInt(bytes.length);
    out.write(bytes);
  }

  private static String readText(DataInputStream in) throws IOException {
    byte[] bytes = new byte[in.readInt()];
    in.readFully(bytes);
    return new String(bytes, StandardCharsets.UTF_8);
  }
}
