// tests/command_java/tessaline/json/JsonTest.java
//
// The JSON writer's strings: what must be escaped (quotes, backslashes, which every Windows path
// holds, control characters, the two line separators JavaScript ends lines at, a lone surrogate) is,
// and everything else is written as it is; a file's date is written to the second with its offset.

package tessaline.json;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;

import java.time.OffsetDateTime;
import java.time.ZoneOffset;
import java.util.Optional;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class JsonTest {
  // Each case: the string as Java escapes write it (unescaped by the test), and the JSON text.
  @ParameterizedTest(name = "{0}")
  @CsvSource(delimiter = '|', quoteCharacter = '\u0000', textBlock = """
      plain                 | plain                  | "plain"
      quote                 | say "hi"               | "say \\"hi\\""
      backslash             | C:\\\\data\\\\u1.txt   | "C:\\\\data\\\\u1.txt"
      line feed             | a\\nb                  | "a\\nb"
      carriage return       | a\\rb                  | "a\\rb"
      tab                   | a\\tb                  | "a\\tb"
      control character     | a\\u0001b\\u001fc      | "a\\u0001b\\u001fc"
      U+0000                | a\\u0000b              | "a\\u0000b"
      DEL and U+0085 stay   | a\\u007fb\\u0085c      | "a\u007fb\u0085c"
      line separators       | a\\u2028b\\u2029c      | "a\\u2028b\\u2029c"
      accents and CJK stay  | Jos\u00e9 \u4e2d       | "Jos\u00e9 \u4e2d"
      pair beyond U+FFFF    | \\ud83d\\ude00         | "\ud83d\ude00"
      lone high surrogate   | a\\ud83db              | "a\\ud83db"
      lone low surrogate    | a\\ude00b              | "a\\ude00b"
      slash stays           | a/b                    | "a/b"
      """)
  void quotesAString(String what, String escaped, String expected) {
    String value = unescape(escaped);
    assertEquals(expected, new Json().string(value).toString(), what);
  }

  @Test
  void writesADateToTheSecondWithItsOffset() {
    assertEquals("2027-01-15T12:34:56+01:00", AnalysisJson.date(Optional.of(
        OffsetDateTime.of(2027, 1, 15, 12, 34, 56, 999_000_000, ZoneOffset.ofHours(1)))));
    // UTC as an offset too, not as "Z"; an offset of minutes as it is.
    assertEquals("2027-07-01T00:00:00+00:00", AnalysisJson.date(Optional.of(
        OffsetDateTime.of(2027, 7, 1, 0, 0, 0, 0, ZoneOffset.UTC))));
    assertEquals("1999-12-31T23:59:59-09:30", AnalysisJson.date(Optional.of(
        OffsetDateTime.of(1999, 12, 31, 23, 59, 59, 0, ZoneOffset.ofHoursMinutes(-9, -30)))));
    assertNull(AnalysisJson.date(Optional.empty()));
  }

  // Turns the escapes \\, \n, \r, \t and \\uXXXX of text into the characters they stand for.
  private static String unescape(String text) {
    StringBuilder out = new StringBuilder();
    for (int k = 0; k < text.length(); ++k) {
      char c = text.charAt(k);
      if (c != '\\') {
        out.append(c);
        continue;
      }
      char next = text.charAt(++k);
      switch (next) {
        case 'n' -> out.append('\n');
        case 'r' -> out.append('\r');
        case 't' -> out.append('\t');
        case 'u' -> {
          out.append((char) Integer.parseInt(text.substring(k + 1, k + 5), 16));
          k += 4;
        }
        default -> out.append(next);
      }
    }
    return out.toString();
  }
}
