// tests/command_java/tessaline/command/ReadmeTablesTest.java
//
// The README's command reference against the command itself: its table of options (under
// "### Options": | Option | Applies to | What it does |) names each option of the command's table
// with its value's placeholder and what it applies to, and nothing else; its table of exit statuses
// (under "### Exit statuses": | Status | One file | Batch |) holds each status of the command's enum
// once, with text in a column exactly where the status applies. Run with the system property
// tessaline.test.readme naming the README.

package tessaline.command;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import org.junit.jupiter.api.Test;
import tessaline.command.batch.ExitStatus;

class ReadmeTablesTest {
  private static final Path README = Path.of(System.getProperty("tessaline.test.readme"));
  // What a cell holds where a status does not apply.
  private static final Set<String> NONE = Set.of("", "-", "\u2013", "\u2014");

  // The rows of the first table after the line "heading", its header row first, each as its cells.
  private static List<List<String>> table(String heading) throws IOException {
    List<String> lines = Files.readAllLines(README);
    int at = lines.indexOf(heading);
    assertTrue(at >= 0, "the README has no heading " + heading);
    List<List<String>> rows = new ArrayList<>();
    for (int k = at + 1; k < lines.size(); ++k) {
      String line = lines.get(k).strip();
      if (line.startsWith("#")) break;
      if (!line.startsWith("|")) {
        if (rows.isEmpty()) continue;
        break;
      }
      if (line.matches("\\|[-:| ]+\\|")) continue;  // the line under the header
      String inner = line.substring(1, line.endsWith("|") ? line.length() - 1 : line.length());
      rows.add(Arrays.stream(inner.split("(?<!\\\\)\\|", -1)).map(String::strip).toList());
    }
    assertTrue(!rows.isEmpty(), "no table under " + heading);
    return rows;
  }

  @Test
  void theOptionTableIsTheCommands() throws IOException {
    List<List<String>> rows = table("### Options");
    assertEquals(List.of("Option", "Applies to", "What it does"), rows.get(0));
    Map<String, String> documented = new TreeMap<>();
    for (List<String> row : rows.subList(1, rows.size())) {
      assertTrue(documented.put(row.get(0), row.get(1)) == null, "twice: " + row.get(0));
    }
    Map<String, String> options = new TreeMap<>();
    for (Option option : Option.values()) {
      String cell = "`" + option.optionName()
                    + (option.takesValue() ? " " + option.placeholder() : "") + "`";
      options.put(cell, option.scope().words());
    }
    assertEquals(options, documented);
  }

  @Test
  void theStatusTableIsTheCommands() throws IOException {
    List<List<String>> rows = table("### Exit statuses");
    assertEquals(List.of("Status", "One file", "Batch"), rows.get(0));
    Map<Integer, String> documented = new TreeMap<>();
    for (List<String> row : rows.subList(1, rows.size())) {
      assertTrue(row.get(0).matches("[0-9]+"), "one number a row: " + row.get(0));
      String applies = (NONE.contains(row.get(1)) ? "-" : "one file") + ", "
                       + (NONE.contains(row.get(2)) ? "-" : "batch");
      assertTrue(documented.put(Integer.parseInt(row.get(0)), applies) == null,
                 "twice: " + row.get(0));
    }
    Map<Integer, String> statuses = new TreeMap<>();
    for (ExitStatus status : ExitStatus.values()) {
      statuses.put(status.code(), (status.oneFile() ? "one file" : "-") + ", "
                                  + (status.batch() ? "batch" : "-"));
    }
    assertEquals(statuses, documented);
  }
}
