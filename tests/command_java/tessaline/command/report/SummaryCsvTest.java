// tests/command_java/tessaline/command/report/SummaryCsvTest.java
//
// summary.csv's fields as RFC 4180 writes them, and its header, whose names readers select columns by.

package tessaline.command.report;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.Objects;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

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
    assertEquals("file,lane,best_cm,best_c1,best_c2,radius,marked,attenuation,boost,cm_lower,"
                 + "cm_higher,c1_lower,c1_higher,c2_lower,c2_higher,zero_settings,grade,picture,"
                 + "error,detail\r\n", SummaryCsv.header());
  }

  @Test
  void fillsAFailedRowByColumn() {
    // The path, seventeen empty columns, the error and its detail.
    assertEquals("\"in/a,b.txt\"" + ",".repeat(18) + "NO_DATA,in/a\r\n",
                 SummaryCsv.failedRow("in/a,b.txt", "NO_DATA", "in/a"));
  }
}
