// tests/natives_java/tessaline/AnalysisTest.java
//
// Reading the library's result text into the ranges of an Analysis: the largest settings, each range
// item, a text without range items, one the library had to cut short, and texts that are no result at
// all; and the unmodifiable copies an Analysis holds.

package tessaline;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import org.junit.jupiter.api.Test;

class AnalysisTest {
  private static final List<Path> PICTURES = List.of(Path.of("a_lnerr_Lane0.bmp"));

  private record Case(String text, Analysis.Ranges expected) {}

  @Test
  void readsEveryPartOfTheResultText() {
    Case[] cases = {
        new Case("CM: 0-15, C1: 0-15, C2: 0-3\nAt0:3-7, Bo0:1-3\na_lnerr_Lane0.bmp\n",
                 new Analysis.Ranges(15, 15, 3, Map.of(0, new Range(3, 7)), Map.of(0, new Range(1, 3)),
                              Optional.empty())),
        // Every item: the lanes' attenuation and boost, then the runs.
        new Case("CM: 0-7, C1: 0-9, C2: 0-2\nAt0:0-9, At1:1-2, At2:3-4, At3:5-6, Bo0:0-6, Bo1:0-15, "
                     + "Bo2:7-8, Bo3:9-10, Run: 0-4\nx\n",
                 new Analysis.Ranges(7, 9, 2,
                              Map.of(0, new Range(0, 9), 1, new Range(1, 2), 2, new Range(3, 4),
                                     3, new Range(5, 6)),
                              Map.of(0, new Range(0, 6), 1, new Range(0, 15), 2, new Range(7, 8),
                                     3, new Range(9, 10)),
                              Optional.of(new Range(0, 4)))),
        // A file whose columns the summary leaves out (or has none of): an empty second line.
        new Case("CM: 0-3, C1: 0-20, C2: 0-9\n\nx\n",
                 new Analysis.Ranges(3, 20, 9, Map.of(), Map.of(), Optional.empty())),
        // Without At0 every item has a leading ", ".
        new Case("CM: 0-7, C1: 0-9, C2: 0-2\n, At2:0-15, Bo2:1-14\nx\n",
                 new Analysis.Ranges(7, 9, 2, Map.of(2, new Range(0, 15)), Map.of(2, new Range(1, 14)),
                              Optional.empty())),
        new Case("CM: 0-7, C1: 0-9, C2: 0-2\n, Run: 0-3\nx\n",
                 new Analysis.Ranges(7, 9, 2, Map.of(), Map.of(), Optional.of(new Range(0, 3)))),
        // Negative values, read from the file as they are.
        new Case("CM: 0--1, C1: 0-0, C2: 0-0\n, Bo2:-30--5, Run: 0--2\nx\n",
                 new Analysis.Ranges(-1, 0, 0, Map.of(), Map.of(2, new Range(-30, -5)),
                              Optional.of(new Range(0, -2)))),
        // Cut short inside the second line: the item cut in two is left out.
        new Case("CM: 0-1, C1: 0-2, C2: 0-3\nAt0:1-2, At1:300",
                 new Analysis.Ranges(1, 2, 3, Map.of(0, new Range(1, 2)), Map.of(), Optional.empty())),
    };
    for (Case c : cases) assertEquals(c.expected, Analysis.rangesOf(c.text), c.text);
  }

  @Test
  void refusesWhatIsNoResultText() {
    String[] texts = {
        "",
        "ERROR: No data to process: a.txt\n",
        "CM: 0-1, C1: 0-2\nAt0:1-2\n",
        "CM: 0-1, C1: 0-2, C2: 0-3\nAt4:1-2\nx\n",
        "CM: 0-1, C1: 0-2, C2: 0-3\nAt0:1-2; Bo0:1-2\nx\n",
    };
    for (String text : texts) {
      assertThrows(IllegalStateException.class, () -> Analysis.rangesOf(text), text);
    }
  }

  @Test
  void holdsUnmodifiableCopies() {
    Analysis analysis = new Analysis(1, 2, 3, new java.util.HashMap<>(Map.of(0, new Range(1, 2))),
                                     Map.of(), Optional.empty(), new java.util.ArrayList<>(PICTURES),
                                     8, 8, 4, false, new java.util.ArrayList<>(), Optional.empty());
    assertThrows(UnsupportedOperationException.class, () -> analysis.attenuation().put(1, null));
    assertThrows(UnsupportedOperationException.class, () -> analysis.pictures().add(Path.of("y")));
    assertThrows(UnsupportedOperationException.class, () -> analysis.lanes().add(null));
  }
}
