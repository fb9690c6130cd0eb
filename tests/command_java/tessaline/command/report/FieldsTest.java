// tests/command_java/tessaline/command/report/FieldsTest.java
//
// The fields of --fields: the group names read from the expression's text, in their order, past
// what holds no group (escapes, quoted text, character classes, look-behinds); the values a path
// gives; and the expressions refused.

package tessaline.command.report;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.PatternSyntaxException;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class FieldsTest {
  // Each case: the expression, and its group names joined by spaces.
  @ParameterizedTest(name = "{0}")
  @CsvSource(delimiter = '|', quoteCharacter = '\u0000', textBlock = """
      (?<station>[^/]+)/(?<day>[^/]+)/(?<unit>[^/]+)\\.txt | station day unit
      (?<b>x)(?<a>y)                                      | b a
      \\(?<no>x\\)(?<yes>y)                                | yes
      [(?<no>x)](?<yes>y)                                  | yes
      [](?<no>)](?<yes>y)                                  | yes
      [^](?<no>)](?<yes>y)                                 | yes
      [a[(?<no>)]b](?<yes>y)                               | yes
      \\Q(?<no>x)\\E(?<yes>y)                              | yes
      (?<=a)(?<!b)(?<yes>y)                                | yes
      (x)(?:y)(?<yes>z)(?i)w                               | yes
      (?<outer>a(?<inner>b))                               | outer inner
      plain                                                |
      """)
  void readsTheGroupNamesInTheirOrder(String expression, String names) {
    List<String> expected = names == null ? List.of() : Arrays.asList(names.split(" "));
    assertEquals(expected, Fields.of(expression).names(), expression);
  }

  @Test
  void takesEachGroupsTextFromAWholeMatch() {
    Fields fields = Fields.of("(?<station>[^/]+)/(?<day>[^/]+)/(?<unit>[^/]+?)(?<cut>_cut)?\\.txt");
    Map<String, String> values = new LinkedHashMap<>();
    values.put("station", "station01");
    values.put("day", "2027-01-15");
    values.put("unit", "u7");
    values.put("cut", null);  // a group that took no part
    assertEquals(new Fields.Values(true, values), fields.match("station01/2027-01-15/u7.txt"));
    // Only a match of the whole path counts.
    Fields.Values part = fields.match("archive/station01/2027-01-15/u7.txt");
    assertEquals(false, part.matched());
    assertEquals(Arrays.asList(null, null, null, null), new java.util.ArrayList<>(part.values().values()));
    assertEquals(new Fields.Values(true, Map.of()), Fields.NONE.match("anything"));
  }

  @Test
  void refusesWhatItCannotRead() {
    PatternSyntaxException bad = assertThrows(PatternSyntaxException.class,
                                              () -> Fields.of("(?<a>x"));
    assertTrue(bad.getMessage().contains("(?<a>x"), bad.getMessage());
    // A group inside a comment is no group, but the text shows one.
    IllegalArgumentException unread = assertThrows(IllegalArgumentException.class,
                                                   () -> Fields.of("(?x)(?<a>x) # (?<b>y)\n"));
    assertTrue(unread.getMessage().contains("cannot tell"), unread.getMessage());
  }
}
