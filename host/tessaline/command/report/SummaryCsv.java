// host/tessaline/command/report/SummaryCsv.java
//
// The rows of a batch report's summary.csv: one per file and lane with what the typed analysis
// returned for the lane, one per failed file with its error. RFC 4180: fields separated by commas,
// a field with a comma, quote, CR or LF in quotes with its quotes doubled, each row ended by CR LF;
// the text is UTF-8. The columns are those of Column, in its order; the README's table of the
// columns follows it.

package tessaline.command.report;

import java.util.ArrayList;
import java.util.EnumMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;
import tessaline.Analysis;
import tessaline.json.Grade;
import tessaline.LaneAnalysis;
import tessaline.Margins;
import tessaline.Setting;

/** Makes the rows of summary.csv. */
public final class SummaryCsv {
  /** The columns, in their order; each row is filled by column, a column not filled is empty. */
  public enum Column {
    FILE, LANE, BEST_CM, BEST_C1, BEST_C2, RADIUS, MARKED, ATTENUATION, BOOST, CM_LOWER, CM_HIGHER,
    C1_LOWER, C1_HIGHER, C2_LOWER, C2_HIGHER, ZERO_SETTINGS, GRADE, PICTURE, ERROR, DETAIL;

    /** The column's name in the header row: its constant's name in lower case. */
    public String header() {
      return name().toLowerCase(Locale.ROOT);
    }
  }

  private SummaryCsv() {}

  /** The header row. */
  public static String header() {
    List<String> names = new ArrayList<>();
    for (Column column : Column.values()) names.add(column.header());
    return row(names);
  }

  /** The rows of an analysed file, one per lane with data in lane order. */
  public static String rows(String input, Analysis analysis, Optional<Grade> grade) {
    StringBuilder rows = new StringBuilder();
    for (LaneAnalysis lane : analysis.lanes()) {
      Map<Column, String> f = new EnumMap<>(Column.class);
      f.put(Column.FILE, input);
      f.put(Column.LANE, Integer.toString(lane.lane()));
      lane.best().ifPresent(best -> {
        Setting s = best.setting();
        f.put(Column.BEST_CM, Integer.toString(s.cm()));
        f.put(Column.BEST_C1, Integer.toString(s.c1()));
        f.put(Column.BEST_C2, Integer.toString(s.c2()));
        f.put(Column.RADIUS, Integer.toString(best.radius()));
      });
      f.put(Column.MARKED, Boolean.toString(lane.marked()));
      lane.attenuation().ifPresent(at -> f.put(Column.ATTENUATION, Integer.toString(at)));
      lane.boost().ifPresent(bo -> f.put(Column.BOOST, Integer.toString(bo)));
      if (lane.margins().isPresent()) {
        Margins m = lane.margins().get();
        f.put(Column.CM_LOWER, Integer.toString(m.cmLower().settings()));
        f.put(Column.CM_HIGHER, Integer.toString(m.cmHigher().settings()));
        f.put(Column.C1_LOWER, Integer.toString(m.c1Lower().settings()));
        f.put(Column.C1_HIGHER, Integer.toString(m.c1Higher().settings()));
        f.put(Column.C2_LOWER, Integer.toString(m.c2Lower().settings()));
        f.put(Column.C2_HIGHER, Integer.toString(m.c2Higher().settings()));
      }
      f.put(Column.ZERO_SETTINGS, Integer.toString(lane.zeroSettings().size()));
      grade.ifPresent(g -> f.put(Column.GRADE, g.passes(lane) ? "pass" : "fail"));
      f.put(Column.PICTURE, lane.picture().toString());
      rows.append(row(f));
    }
    return rows.toString();
  }

  /** The row of a failed file: its path, the error's name and its detail. */
  public static String failedRow(String input, String error, String detail) {
    Map<Column, String> f = new EnumMap<>(Column.class);
    f.put(Column.FILE, input);
    f.put(Column.ERROR, error);
    f.put(Column.DETAIL, detail);
    return row(f);
  }

  // The row of the fields by column, in the columns' order.
  private static String row(Map<Column, String> fields) {
    List<String> texts = new ArrayList<>();
    for (Column column : Column.values()) texts.add(fields.getOrDefault(column, ""));
    return row(texts);
  }

  private static String row(List<String> fields) {
    List<String> quoted = new ArrayList<>(fields.size());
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
