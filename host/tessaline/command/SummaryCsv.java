// host/tessaline/command/SummaryCsv.java
//
// The rows of a batch report's summary.csv: one per file and lane with what the typed analysis
// returned for the lane, one per failed file with its error. RFC 4180: fields separated by commas,
// a field with a comma, quote, CR or LF in quotes with its quotes doubled, each row ended by CR LF;
// the text is UTF-8. The README's table of the columns follows HEADER.

package tessaline.command;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Optional;
import tessaline.Analysis;
import tessaline.LaneAnalysis;
import tessaline.Margin;
import tessaline.Margins;
import tessaline.Setting;

/** Makes the rows of summary.csv. */
final class SummaryCsv {
  /** The columns, in order. */
  static final List<String> HEADER = List.of(
      "file", "lane", "best_cm", "best_c1", "best_c2", "radius", "marked", "attenuation", "boost",
      "cm_lower", "cm_higher", "c1_lower", "c1_higher", "c2_lower", "c2_higher", "zero_settings",
      "grade", "picture", "error", "detail");

  private SummaryCsv() {}

  /** The header row. */
  static String header() {
    return row(HEADER.toArray(new String[0]));
  }

  /** The rows of an analysed file, one per lane with data in lane order. */
  static String rows(String input, Analysis analysis, Optional<Grade> grade) {
    StringBuilder rows = new StringBuilder();
    for (LaneAnalysis lane : analysis.lanes()) {
      String[] f = new String[HEADER.size()];
      Arrays.fill(f, "");
      f[0] = input;
      f[1] = Integer.toString(lane.lane());
      lane.best().ifPresent(best -> {
        Setting s = best.setting();
        f[2] = Integer.toString(s.cm());
        f[3] = Integer.toString(s.c1());
        f[4] = Integer.toString(s.c2());
        f[5] = Integer.toString(best.radius());
      });
      f[6] = Boolean.toString(lane.marked());
      if (lane.attenuation().isPresent()) f[7] = Integer.toString(lane.attenuation().getAsInt());
      if (lane.boost().isPresent()) f[8] = Integer.toString(lane.boost().getAsInt());
      if (lane.margins().isPresent()) {
        Margins m = lane.margins().get();
        Margin[] six = {m.cmLower(), m.cmHigher(), m.c1Lower(), m.c1Higher(), m.c2Lower(),
                        m.c2Higher()};
        for (int k = 0; k < six.length; ++k) f[9 + k] = Integer.toString(six[k].settings());
      }
      f[15] = Integer.toString(lane.zeroSettings().size());
      if (grade.isPresent()) f[16] = grade.get().passes(lane) ? "pass" : "fail";
      f[17] = lane.picture().toString();
      rows.append(row(f));
    }
    return rows.toString();
  }

  /** The row of a failed file: its path, error and detail. */
  static String failedRow(String input, FileAnalysis.Failed failed) {
    String[] f = new String[HEADER.size()];
    Arrays.fill(f, "");
    f[0] = input;
    f[HEADER.size() - 2] = failed.error();
    f[HEADER.size() - 1] = failed.detail();
    return row(f);
  }

  private static String row(String... fields) {
    List<String> quoted = new ArrayList<>(fields.length);
    for (String field : fields) quoted.add(field(field));
    return String.join(",", quoted) + "\r\n";
  }

  // A field as it stands, or in quotes with its quotes doubled when it holds a comma, quote, CR or LF.
  static String field(String text) {
    if (text.indexOf(',') < 0 && text.indexOf('"') < 0 && text.indexOf('\r') < 0
        && text.indexOf('\n') < 0) {
      return text;
    }
    return '"' + text.replace("\"", "\"\"") + '"';
  }
}
