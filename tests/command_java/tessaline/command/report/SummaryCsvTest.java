// tests/command_java/tessaline/command/report/SummaryCsvTest.java
//
// summary.csv's fields as RFC 4180 writes them, its header, whose names readers select columns by,
// and a failed file's row with what was known of it.

package tessaline.command.report;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.time.OffsetDateTime;
import java.time.ZoneOffset;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.Optional;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import tessaline.json.AnalysisJson;

class SummaryCsvTest {
  @ParameterizedTest(name = "{0}")
  @CsvSource(delimiter = '|', quoteCharacter = '\u0000', textBlock = """
      empty           |                  |
      plain           | run/u1.txt       | run/u1.txt
      comma           | a,b              | "a,b"
      quote           | say "hi"         | "say ""hi""\"
      carriage return | a{CR}b           | "a{CR}b"
      line feed       | a{LF}b           | "a{LF}b"
      semicolon stays | a;b              | a;b
      backslash stays | C:\\data\\u1.txt | C:\\data\\u1.txt
      """)
  void writesAField(String what, String text, String expected) {
    // {CR} and {LF} stand for the characters; an empty cell of the table is null.
    String field = Objects.toString(text, "").replace("{CR}", "\r").replace("{LF}", "\n");
    String quoted = Objects.toString(expected, "").replace("{CR}", "\r").replace("{LF}", "\n");
    assertEquals(quoted, SummaryCsv.field(field), what);
  }

  @Test
  void namesItsColumnsInTheirOrder() {
    assertEquals("file,file_uri,file_date,lane,best_cm,best_c1,best_c2,radius,marked,attenuation,boost,"
                 + "cm_lower,cm_higher,c1_lower,c1_higher,c2_lower,c2_higher,zero_settings,"
                 + "repeat_mode,grade,picture,warnings,error,detail,common_cm,common_c1,common_c2\r\n",
                 SummaryCsv.header(List.of()));
    // The fields of --fields after file_date, in their order.
    assertEquals("file,file_uri,file_date,station,day,lane",
                 SummaryCsv.header(List.of("station", "day")).substring(0, 40));
  }

  @Test
  void fillsAFailedRowByColumn() {
    // The path, its URI, the date, the fields (one without a value), eighteen empty columns, the
    // warnings' codes, the error and its detail, and no common setting.
    Map<String, String> fields = new LinkedHashMap<>();
    fields.put("station", "s,1");
    fields.put("day", null);
    SummaryCsv.Known known = new SummaryCsv.Known(
        "file:///in/a,b.txt", Optional.of(OffsetDateTime.of(2027, 1, 15, 12, 34, 56, 789, ZoneOffset.ofHours(1))), fields,
        List.of(new AnalysisJson.Note("BYTE_ORDER_MARK", ""),
                new AnalysisJson.Note("UNKNOWN_HEADERS", "x, y")));
    assertEquals("\"in/a,b.txt\",\"file:///in/a,b.txt\",2027-01-15T12:34:56+01:00,\"s,1\"," + ",".repeat(19)
                 + "BYTE_ORDER_MARK;UNKNOWN_HEADERS,NO_DATA,in/a,,,\r\n",
                 SummaryCsv.failedRow("in/a,b.txt", "NO_DATA", "in/a", known));
    // Nothing known: the URI, the date and the warnings empty.
    assertEquals("f" + ",".repeat(22) + "NO_DATA,f,,,\r\n", SummaryCsv.failedRow(
        "f", "NO_DATA", "f", new SummaryCsv.Known(null, Optional.empty(), Map.of(), List.of())));
  }
}
