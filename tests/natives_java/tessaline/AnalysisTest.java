// tests/natives_java/tessaline/AnalysisTest.java
//
// Reading the library's answer into an Analysis: the largest settings, the ranges and the common
// setting at the offsets of AnswerLayout, the picture paths of the text region in the JVM's modified
// UTF-8 (U+0000, characters beyond U+FFFF), and the refusal of an answer of another layout, such as
// a library of the first layout writes (its error in word 0); and the unmodifiable copies an
// Analysis holds.

package tessaline;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.DataOutputStream;
import java.io.IOException;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import org.junit.jupiter.api.Test;

class AnalysisTest {
  private static final List<Path> PICTURES = List.of(Path.of("a_lnerr_Lane0.bmp"));

  // Puts texts into answer's text region as the library does: each as DataOutput.writeUTF writes
  // it, the bytes four to an int, the first in the lowest bits.
  private static void putTexts(int[] answer, String... texts) throws IOException {
    ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    try (DataOutputStream out = new DataOutputStream(bytes)) {
      for (String text : texts) out.writeUTF(text);
    }
    byte[] region = bytes.toByteArray();
    for (int k = 0; k < region.length; ++k) {
      answer[AnswerLayout.TEXT_DATA + k / 4] |= (region[k] & 0xFF) << (8 * (k % 4));
    }
    answer[AnswerLayout.TEXT_BYTES] = region.length;
    answer[AnswerLayout.TEXT_ENTRIES] = texts.length;
  }

  // Marks lane present and written, its picture at entry of the text region; no best setting.
  private static void putLane(int[] answer, int lane, int entry) {
    int at = AnswerLayout.LANE + lane * AnswerLayout.LANE_INTS;
    answer[at + AnswerLayout.LANE_PRESENT] = 1;
    answer[at + AnswerLayout.LANE_WRITTEN] = 1;
    answer[at + AnswerLayout.LANE_PICTURE] = entry;
  }

  // Sets the range at word at.
  private static void putRange(int[] answer, int at, int smallest, int largest) {
    answer[at + AnswerLayout.RANGE_SHOWN] = 1;
    answer[at + AnswerLayout.RANGE_SMALLEST] = smallest;
    answer[at + AnswerLayout.RANGE_LARGEST] = largest;
  }

  @Test
  void readsTheNumbersAndTextsOfTheAnswer() throws IOException {
    int[] answer = NativeAnalysis.newAnswer();
    answer[AnswerLayout.LARGEST_CM] = 40;
    answer[AnswerLayout.LARGEST_C1] = -3;
    answer[AnswerLayout.LARGEST_C2] = 6;
    answer[AnswerLayout.ROWS] = 16;
    answer[AnswerLayout.COLUMNS] = 8;
    answer[AnswerLayout.BLOCKS] = 2;
    putRange(answer, AnswerLayout.ATTENUATION + AnswerLayout.RANGE_INTS, -7, 9);
    putRange(answer, AnswerLayout.BOOST + 3 * AnswerLayout.RANGE_INTS, 0, 15);
    putRange(answer, AnswerLayout.RUN, 0, 4);
    answer[AnswerLayout.COMMON + AnswerLayout.SETTING_FOUND] = 1;
    answer[AnswerLayout.COMMON + AnswerLayout.SETTING_CM] = 5;
    answer[AnswerLayout.COMMON + AnswerLayout.SETTING_C1] = 4;
    answer[AnswerLayout.COMMON + AnswerLayout.SETTING_C2] = 1;
    answer[AnswerLayout.COMMON + AnswerLayout.SETTING_RADIUS] = 3;
    // Lane 3's picture is the first entry, lane 1's the second: the lanes name their entries.
    // A third entry holds U+0000, which modified UTF-8 writes as two bytes (no path can hold it).
    String three = "r\u00e9sum\u00e9/\ud83d\ude00_lnerr_Lane3.bmp";
    String one = "\u20ac/a_lnerr_Lane1.bmp";
    putTexts(answer, three, one, "a\u0000b");
    putLane(answer, 1, 2);
    putLane(answer, 3, 1);

    NativeAnalysis.Outcome outcome = new NativeAnalysis.Outcome("the text", answer);
    assertEquals(List.of(three, one, "a\u0000b"), outcome.texts());
    Analysis analysis = outcome.analysis(Path.of("in.txt"), PlotMode.BOOST, EyeMonitor.DEFAULT_AXES);
    assertEquals(List.of(40, -3, 6),
                 List.of(analysis.largestCm(), analysis.largestC1(), analysis.largestC2()));
    assertEquals(Map.of(1, new Range(-7, 9)), analysis.attenuation());
    assertEquals(Map.of(3, new Range(0, 15)), analysis.boost());
    assertEquals(Optional.of(new Range(0, 4)), analysis.run());
    assertEquals(List.of(16, 8, 2),
                 List.of(analysis.plottedCm(), analysis.plottedC1(), analysis.plottedC2()));
    assertEquals(Optional.of(new BestSetting(new Setting(5, 4, 1), 3)), analysis.commonSetting());
    assertEquals(List.of(Path.of(one), Path.of(three)), analysis.pictures());
    assertEquals(List.of(Path.of(one), Path.of(three)),
                 analysis.lanes().stream().map(LaneAnalysis::picture).toList());
    assertEquals(List.of(1, 3), analysis.lanes().stream().map(LaneAnalysis::lane).toList());
    assertEquals(2, analysis.lanes().get(0).planes().size());
    assertEquals("the text", analysis.resultText());
  }

  private record Mismatch(String what, int length, int word0, int word1, String named) {}

  @Test
  void refusesAnAnswerOfAnotherLayout() {
    int length = AnswerLayout.LENGTH;
    int later = AnswerLayout.LAYOUT_MARK | 3;
    Mismatch[] cases = {
        // A library of the first layout wrote its error, 0 for none, into word 0.
        new Mismatch("the first layout, no error", length, 0, AnswerLayout.LENGTH,
                     "layout 1, unnumbered (words 0/1: 0/" + length + ", " + length + " ints)"),
        new Mismatch("the first layout, NO_DATA", length, 4, 5,
                     "layout 1, unnumbered (words 0/1: 4/5, " + length + " ints)"),
        new Mismatch("a later layout", length + 4, later, length + 4,
                     "layout 3 (words 0/1: " + later + "/" + (length + 4) + ", " + (length + 4)
                     + " ints)"),
        new Mismatch("this layout, another length word", length, AnswerLayout.LAYOUT, length - 1,
                     "layout 3 (words 0/1: " + AnswerLayout.LAYOUT + "/" + (length - 1) + ", "
                     + length + " ints)"),
        new Mismatch("this layout, a shorter array", length - 1, AnswerLayout.LAYOUT, length,
                     "layout 3 (words 0/1: " + AnswerLayout.LAYOUT + "/" + length + ", "
                     + (length - 1) + " ints)"),
        new Mismatch("no layout at all", length, -1, 0,
                     "an unknown layout (words 0/1: -1/0, " + length + " ints)"),
    };
    String ours = "this API reads layout 3 (words 0/1: " + AnswerLayout.LAYOUT + "/" + length + ")";
    for (Mismatch c : cases) {
      int[] answer = new int[c.length];
      answer[0] = c.word0;
      answer[1] = c.word1;
      IllegalStateException e = assertThrows(IllegalStateException.class,
                                             () -> new NativeAnalysis.Outcome("", answer), c.what);
      assertTrue(e.getMessage().contains("answered in " + c.named + "; " + ours), e.getMessage());
    }
  }

  @Test
  void holdsUnmodifiableCopies() {
    Analysis analysis = new Analysis(1, 2, 3, new java.util.HashMap<>(Map.of(0, new Range(1, 2))),
                                     Map.of(), Optional.empty(), new java.util.ArrayList<>(PICTURES),
                                     8, 8, 4, false, new java.util.ArrayList<>(), Optional.empty(),
                                     "CM: 0-1, C1: 0-2, C2: 0-3\nAt0:1-2\na_lnerr_Lane0.bmp\n",
                                     Path.of("a.txt"), PlotMode.LANE_ERRORS,
                                     new java.util.ArrayList<>(EyeMonitor.DEFAULT_AXES),
                                     Optional.empty(), new java.util.ArrayList<>());
    assertThrows(UnsupportedOperationException.class, () -> analysis.attenuation().put(1, null));
    assertThrows(UnsupportedOperationException.class, () -> analysis.pictures().add(Path.of("y")));
    assertThrows(UnsupportedOperationException.class, () -> analysis.lanes().add(null));
    assertThrows(UnsupportedOperationException.class, () -> analysis.axes().add(Axis.CM));
    assertThrows(UnsupportedOperationException.class, () -> analysis.warnings().add(null));
  }
}
