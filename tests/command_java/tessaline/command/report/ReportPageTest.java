// tests/command_java/tessaline/command/report/ReportPageTest.java
//
// The page's links to the pictures: relative to the report's folder, each name percent-encoded so
// that none is taken for a scheme, a query, a fragment or markup; and the escaping of its texts.

package tessaline.command.report;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.nio.file.Path;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

class ReportPageTest {
  @ParameterizedTest(name = "{0}")
  @CsvSource(delimiter = '|', quoteCharacter = '\u0000', textBlock = """
      inside the report         | /w/rep        | /w/rep/a_lnerr_Lane0.bmp       | a_lnerr_Lane0.bmp
      below the report          | /w/rep        | /w/rep/in/a.bmp                | in/a.bmp
      beside the report         | /w/rep        | /w/in/a.bmp                    | ../in/a.bmp
      two folders up            | /w/x/rep      | /w/in/a.bmp                    | ../../in/a.bmp
      dots taken out            | /w/rep/./sub/.. | /w/in/../in/a.bmp            | ../in/a.bmp
      space                     | /w/rep        | /w/rep/my file.bmp             | my%20file.bmp
      unreserved stay           | /w/rep        | /w/rep/a-b_c.d~e.bmp           | a-b_c.d~e.bmp
      scheme                    | /w/rep        | /w/rep/javascript:alert(1).bmp | javascript%3Aalert%281%29.bmp
      query and fragment        | /w/rep        | /w/rep/a?b#c.bmp               | a%3Fb%23c.bmp
      markup                    | /w/rep        | /w/rep/"><img src=x>.bmp       | %22%3E%3Cimg%20src%3Dx%3E.bmp
      percent and ampersand     | /w/rep        | /w/rep/100%&co.bmp             | 100%25%26co.bmp
      backslash                 | /w/rep        | /w/rep/a\\b.bmp                | a%5Cb.bmp
      accent as UTF-8           | /w/rep        | /w/rep/Jos\u00e9.bmp           | Jos%C3%A9.bmp
      beyond U+FFFF as UTF-8    | /w/rep        | /w/rep/\ud83d\ude00.bmp        | %F0%9F%98%80.bmp
      """)
  void linksAPictureRelativeToTheReport(String what, String report, String picture,
                                        String expected) {
    assertEquals(expected, ReportPage.relativeUrl(Path.of(report), Path.of(picture)), what);
  }

  @ParameterizedTest(name = "{0}")
  @CsvSource(delimiter = '|', quoteCharacter = '\u0000', textBlock = """
      plain            | run/u1.txt        | run/u1.txt
      markup           | <b>&"x'           | &lt;b&gt;&amp;&quot;x&#39;
      control becomes a space | a\tb       | a b
      """)
  void escapesAText(String what, String text, String expected) {
    assertEquals(expected, ReportPage.text(text), what);
  }
}
