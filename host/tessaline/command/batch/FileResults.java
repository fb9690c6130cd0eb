// host/tessaline/command/batch/FileResults.java
//
// Makes a batch's FileResult of one file: a worker from the typed answer of the file it analysed, the
// coordinator for the files no worker answered for (a worker that ended, a batch that was stopped).
// Both make the texts of a failure here, so that they read alike.

package tessaline.command.batch;

import java.util.Arrays;
import java.util.List;
import java.util.Optional;
import tessaline.Analysis;
import tessaline.BestSetting;
import tessaline.EyeMonitor;
import tessaline.LaneAnalysis;
import tessaline.Margin;
import tessaline.command.report.History;
import tessaline.command.report.LaneMarks;
import tessaline.command.report.ReportPage;
import tessaline.command.report.SummaryCsv;
import tessaline.json.AnalysisJson;
import tessaline.json.Grade;

/** Makes the results of a batch's files. */
public final class FileResults {
  private FileResults() {}

  /** Makes the result of the file input, the index-th of the batch, from what its analysis gave. */
  static FileResult of(int index, InputFile file, FileAnalysis.Outcome outcome, Making making) {
    if (outcome instanceof FileAnalysis.Failed failed) return failed(index, file, failed, making);
    Analysis analysis = ((FileAnalysis.Analysed) outcome).analysis();
    String input = file.path();
    AnalysisJson.Request request = making.request(file);
    List<AnalysisJson.Note> notes = AnalysisJson.notes(analysis.warnings(), request);
    LaneMarks[] lanes = new LaneMarks[EyeMonitor.LANES];
    int failing = 0;
    for (LaneAnalysis lane : analysis.lanes()) {
      lanes[lane.lane()] = LaneMarks.of(lane);
      if (making.grade().isPresent() && !making.grade().get().passes(lane)) ++failing;
    }
    int common = analysis.commonSetting().map(b -> LaneMarks.pack(b.setting()))
        .orElse(LaneMarks.NO_BEST);
    String json = making.json() ? AnalysisJson.of(request, analysis, making.grade()) : "";
    boolean report = making.report() != null;
    SummaryCsv.Known known = new SummaryCsv.Known(request.inputUri(), analysis.fileDate(), request.fields(), notes);
    return new FileResult(index, true, line(input, analysis, making.grade()), json,
                          report ? SummaryCsv.rows(input, analysis, making.grade(), known) : "",
                          report ? ReportPage.entry(index, input, analysis, making.report(),
                                                    making.grade(), notes)
                                 : "",
                          failing, new int[] {analysis.plottedCm(), analysis.plottedC1(),
                                              analysis.plottedC2()}, lanes, codes(notes), common,
                          "",
                          request.fields().values().toArray(new String[0]),
                          analysis.fileDate().map(d -> d.toInstant().toEpochMilli())
                              .orElse(Long.MIN_VALUE),
                          measures(analysis, making.grade()));
  }

  /**
   * Makes the result of the entry input, the index-th of the batch, that the walk did not enter: a
   * failure of the error SKIPPED with the reason as its detail, whose line says "skipped".
   */
  static FileResult skipped(int index, InputFile input, Making making) {
    FileResult failed = failed(index, input, new FileAnalysis.Failed(BatchError.SKIPPED,
                                                                     input.skipped()), making);
    return new FileResult(index, false, printable(input.path()) + ": skipped, "
                          + printable(input.skipped()), failed.json(), failed.csv(),
                          failed.html(), 0, failed.plotted(), failed.lanes(), failed.warnings(),
                          failed.commonSetting(), failed.error(), failed.fieldValues(),
                          failed.fileDate(), failed.measures());
  }

  /** Makes the result of the file input, the index-th of the batch, that failed. */
  static FileResult failed(int index, InputFile file, FileAnalysis.Failed failed, Making making) {
    String input = file.path();
    AnalysisJson.Request request = making.request(file);
    List<AnalysisJson.Note> notes = AnalysisJson.notes(failed.warnings(), request);
    String json = making.json()
        ? AnalysisJson.ofError(request, failed.error(), failed.message(), failed.detail(),
                               failed.pictures(), failed.fileDate(), failed.warnings())
        : "";
    boolean report = making.report() != null;
    String line = printable(input) + ": failed, " + printable(failed.message()
                  + (failed.detail().isEmpty() ? "" : ": " + failed.detail()));
    SummaryCsv.Known known = new SummaryCsv.Known(request.inputUri(), failed.fileDate(), request.fields(), notes);
    return new FileResult(index, false, line, json,
                          report ? SummaryCsv.failedRow(input, failed.error(), failed.detail(),
                                                        known)
                                 : "",
                          report ? ReportPage.failedEntry(index, input, failed.error(),
                                                          failed.message(), failed.detail(), notes)
                                 : "",
                          0, new int[3], new LaneMarks[EyeMonitor.LANES], codes(notes),
                          LaneMarks.NO_BEST,
                          failed.error(), request.fields().values().toArray(new String[0]),
                          Long.MIN_VALUE, none());
  }

  // The measures of an analysis that History follows: per lane its radius, six margins, grade and
  // whether the file has it.
  private static int[] measures(Analysis analysis, Optional<Grade> grade) {
    int[] measures = none();
    for (LaneAnalysis lane : analysis.lanes()) {
      int at = lane.lane() * History.MEASURES;
      lane.best().ifPresent(b -> measures[at] = b.radius());
      lane.margins().ifPresent(m -> {
        Margin[] six = {m.cmLower(), m.cmHigher(), m.c1Lower(), m.c1Higher(), m.c2Lower(),
                        m.c2Higher()};
        for (int k = 0; k < 6; ++k) measures[at + 1 + k] = six[k].settings();
      });
      if (grade.isPresent()) measures[at + 7] = grade.get().passes(lane) ? 1 : 0;
      measures[at + 8] = 1;
    }
    return measures;
  }

  // Measures of no lane.
  private static int[] none() {
    int[] measures = new int[EyeMonitor.LANES * History.MEASURES];
    Arrays.fill(measures, History.NONE);
    return measures;
  }

  // The least of the six margins, in settings.
  // The codes of the notes, in their order.
  private static List<String> codes(List<AnalysisJson.Note> notes) {
    return notes.stream().map(AnalysisJson.Note::code).toList();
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

  /**
   * Returns text with each control character (U+0000 to U+001F, U+007F to U+009F) written as
   * {@code \\uXXXX}, so that a file's name can neither end a line early nor steer a terminal.
   */
  public static String printable(String text) {
    StringBuilder out = new StringBuilder(text.length());
    for (int k = 0; k < text.length(); ++k) {
      char c = text.charAt(k);
      if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) out.append(String.format("\\u%04x", (int) c));
      else out.append(c);
    }
    return out.toString();
  }
}
