// host/tessaline/command/report/SummaryCsv.java
//
// The rows of a batch report's summary.csv: one per file and lane with what the typed analysis
// returned for the lane, one per failed file with its error and what was known of the file. RFC
// 4180: fields separated by commas, a field with a comma, quote, CR or LF in quotes with its quotes
// doubled, each row ended by CR LF; the text is UTF-8. The columns are those of Column, in its
// order, with one column per field of --fields after FILE_DATE; the README's table of the columns
// follows it.

package tessaline.command.report;

import java.time.OffsetDateTime;
import java.util.ArrayList;
import java.util.EnumMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Optional;
import java.util.stream.Collectors;
import tessaline.Analysis;
import tessaline.LaneAnalysis;
import tessaline.Margins;
import tessaline.Setting;
import tessaline.json.AnalysisJson;
import tessaline.json.Grade;

/** Makes the rows of summary.csv. */
public final class SummaryCsv {
  /** The columns, in their order; each row is filled by column, a column not filled is empty. */
  public enum Column {
    FILE, FILE_URI, FILE_DATE, LANE, BEST_CM, BEST_C1, BEST_C2, RADIUS, MARKED, ATTENUATION, BOOST, CM_LOWER,
    CM_HIGHER, C1_LOWER, C1_HIGHER, C2_LOWER, C2_HIGHER, ZERO_SETTINGS, REPEAT_MODE, GRADE, PICTURE,
    WARNINGS, ERROR, DETAIL, COMMON_CM, COMMON_C1, COMMON_C2;

    /** The column's name in the header row: its constant's name in lower case. */
    public String header() {
      return name().toLowerCase(Locale.ROOT);
    }
  }

  /** The column after which the fields of --fields stand. */
  private static final Column BEFORE_FIELDS = Column.FILE_DATE;

  private SummaryCsv() {}

  /**
   * What is known of a file whether or not its analysis ran.
   *
   * @param fileUri the file as a {@code file:} URI, exact for any name; null for a text that is no
   *     path
   * @param fileDate the file's date, where the call read it
   * @param fields the fields of --fields by name, in their order (a null value empty)
   * @param warnings the file's warnings, the API's and the command's
   */
  public record Known(String fileUri, Optional<OffsetDateTime> fileDate, Map<String, String> fields,
                      List<AnalysisJson.Note> warnings) {}

  /** Whether name is the header of a column. */
  public static boolean isColumn(String name) {
    for (Column column : Column.values()) {
      if (column.header().equals(name)) return true;
    }
    return false;
  }

  /** The header row, with a column for each of the field names after file_date. */
  public static String header(List<String> fieldNames) {
    List<String> names = new ArrayList<>();
    for (Column column : Column.values()) {
      names.add(column.header());
      if (column == BEFORE_FIELDS) names.addAll(fieldNames);
    }
    return row(names);
  }

  /** The rows of an analysed file, one per lane with data in lane order. */
  public static String rows(String input, Analysis analysis, Optional<Grade> grade, Known known) {
    StringBuilder rows = new StringBuilder();
    for (LaneAnalysis lane : analysis.lanes()) {
      Map<Column, String> f = new EnumMap<>(Column.class);
      f.put(Column.FILE, input);
      f.put(Column.REPEAT_MODE, Boolean.toString(analysis.repeatMode()));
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
      lane.writtenPicture().ifPresent(picture -> f.put(Column.PICTURE, picture.toString()));
      analysis.commonSetting().ifPresent(common -> {
        f.put(Column.COMMON_CM, Integer.toString(common.setting().cm()));
        f.put(Column.COMMON_C1, Integer.toString(common.setting().c1()));
        f.put(Column.COMMON_C2, Integer.toString(common.setting().c2()));
      });
      rows.append(row(f, known));
    }
    return rows.toString();
  }

  /**
   * The row of a failed file: its path, the error's name and its detail, and what was known of the
   * file.
   */
  public static String failedRow(String input, String error, String detail, Known known) {
    Map<Column, String> f = new EnumMap<>(Column.class);
    f.put(Column.FILE, input);
    f.put(Column.ERROR, error);
    f.put(Column.DETAIL, detail);
    return row(f, known);
  }

  // The row of the columns' texts and what is known of the file, in the columns' order.
  private static String row(Map<Column, String> columns, Known known) {
    Map<Column, String> f = new EnumMap<>(columns);
    if (known.fileUri() != null) f.put(Column.FILE_URI, known.fileUri());
    String date = AnalysisJson.date(known.fileDate());
    if (date != null) f.put(Column.FILE_DATE, date);
    f.put(Column.WARNINGS, known.warnings().stream().map(AnalysisJson.Note::code)
                               .collect(Collectors.joining(";")));
    List<String> texts = new ArrayList<>();
    for (Column column : Column.values()) {
      texts.add(f.getOrDefault(column, ""));
      if (column == BEFORE_FIELDS) {
        for (String value : known.fields().values()) texts.add(value == null ? "" : value);
      }
    }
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
