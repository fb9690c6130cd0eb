// tests/natives_java/tessaline/AnalysisErrorTest.java
//
// tessaline.AnalysisError and the README's error table held to the library's one error table
// (platform/Result.h, which the build writes out as LibraryErrors): each error's number, name and
// message, so that an error added, renamed or reworded on one side only fails here. Run with the
// system property tessaline.test.readme naming the README.

package tessaline;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

class AnalysisErrorTest {
  private static final String COLUMNS = "| Error | Name | Detail | When |";

  @Test
  void namesEveryErrorOfTheLibraryInItsOrder() {
    List<LibraryErrors.Entry> java = new ArrayList<>();
    for (AnalysisError error : AnalysisError.values()) {
      java.add(new LibraryErrors.Entry(error.ordinal() + 1, error.name(), error.message()));
      assertEquals(error, AnalysisError.ofNumber(error.ordinal() + 1));
    }
    assertEquals(LibraryErrors.TABLE, java);
    assertNull(AnalysisError.ofNumber(0));
  }

  // The rows of the library's error table in the README: the table whose header is COLUMNS under a
  // heading that holds "Errors", each row's Error and Name cells without their backticks.
  static List<LibraryErrors.Entry> readmeErrors(List<String> lines) {
    List<LibraryErrors.Entry> rows = new ArrayList<>();
    String heading = "";
    int tables = 0;
    for (int k = 0; k < lines.size(); ++k) {
      String line = lines.get(k);
      if (line.startsWith("#")) heading = line;
      if (!line.equals(COLUMNS) || !heading.contains("Errors")) continue;
      ++tables;
      for (k += 2; k < lines.size() && lines.get(k).startsWith("|"); ++k) {
        String[] cells = lines.get(k).split("\\|", -1);
        assertEquals(6, cells.length, lines.get(k));
        rows.add(new LibraryErrors.Entry(0, code(cells[2]), code(cells[1])));
      }
    }
    assertEquals(1, tables, "tables headed " + COLUMNS + " under a heading with Errors");
    return rows;
  }

  // The text of a cell that is one piece of code, `like this`.
  private static String code(String cell) {
    String text = cell.strip();
    assertTrue(text.length() > 2 && text.startsWith("`") && text.endsWith("`"), cell);
    return text.substring(1, text.length() - 1);
  }

  @Test
  void theReadmeTableHasOneRowPerError() throws IOException {
    Path readme = Path.of(System.getProperty("tessaline.test.readme"));
    List<LibraryErrors.Entry> rows = readmeErrors(Files.readAllLines(readme));
    List<LibraryErrors.Entry> expected = new ArrayList<>();
    for (LibraryErrors.Entry e : LibraryErrors.TABLE) {
      expected.add(new LibraryErrors.Entry(0, e.name(), e.message()));
    }
    assertEquals(expected.stream().sorted(AnalysisErrorTest::byName).toList(),
                 rows.stream().sorted(AnalysisErrorTest::byName).toList());
  }

  private static int byName(LibraryErrors.Entry a, LibraryErrors.Entry b) {
    return a.name().compareTo(b.name());
  }
}
