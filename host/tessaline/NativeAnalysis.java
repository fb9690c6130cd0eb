// host/tessaline/NativeAnalysis.java
//
// The typed API's own entry into the library: the native method run, which analyses one file as
// Tessaline.domain does but reports a failure instead of ending the process, and fills an int array
// with what the call found. This class reads that array into the API's values at the offsets of
// AnswerLayout, which the build writes from the library's own description of the answer
// (entry/Answer.h). The array's first two words name its layout and length: this class writes them
// before the call and refuses an answer that does not carry them after it, as the library refuses an
// array that does not carry its own.

package tessaline;

import java.io.ByteArrayInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.nio.file.Path;
import java.time.Instant;
import java.time.OffsetDateTime;
import java.time.ZoneId;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.OptionalInt;
import java.util.TreeMap;
import tessaline.internal.PathBytes;

final class NativeAnalysis {
  private NativeAnalysis() {}

  // Analyses the file whose path is the bytes of path (the selectors 0 CM, 1 C1, 2 C2; mode 0
  // attenuation, 1 boost, 2 lane errors), writes its pictures at the bytes of stem followed by
  // "_<tag>_Lane<k>.bmp" (none for a null stem), and fills answer, an array of AnswerLayout.LENGTH
  // ints whose words 0 and 1 hold AnswerLayout.LAYOUT and LENGTH. Returns the result text, or the
  // error's detail after a failure. Throws IllegalStateException, having run nothing, when the
  // library answers in another layout.
  static native String run(byte[] path, byte[] stem, int columnSelector, int rowSelector,
                           int blockSelector, int plotMode, int[] answer);

  // Returns an answer array for run: AnswerLayout.LENGTH ints, the layout and the length in words 0
  // and 1.
  static int[] newAnswer() {
    int[] answer = new int[AnswerLayout.LENGTH];
    answer[AnswerLayout.LAYOUT_WORD] = AnswerLayout.LAYOUT;
    answer[AnswerLayout.LENGTH_WORD] = AnswerLayout.LENGTH;
    return answer;
  }

  // The errors the first layout, which had no number, wrote into word 0.
  private static final int FIRST_LAYOUT_ERRORS = 12;

  // Names the layout whose word 0 is word0: "layout N" for a numbered one, "layout 1, unnumbered"
  // for an error of the first layout (0 to 12), "an unknown layout" for anything else.
  static String layoutName(int word0) {
    if ((word0 & ~0xFFFF) == AnswerLayout.LAYOUT_MARK) return "layout " + (word0 & 0xFFFF);
    return word0 >= 0 && word0 <= FIRST_LAYOUT_ERRORS ? "layout 1, unnumbered" : "an unknown layout";
  }

  // What one call returned: the text and the answer, with the bytes of the pictures' stem as they
  // were handed over (null when not known), from which the pictures' paths are made.
  record Outcome(String text, int[] answer, byte[] stem) {
    Outcome(String text, int[] answer) {
      this(text, answer, null);
    }

    // Refuses an answer that does not carry this layout and length: one a library of another
    // version wrote (the first layout's wrote its error into word 0).
    Outcome {
      if (answer.length != AnswerLayout.LENGTH || answer[AnswerLayout.LAYOUT_WORD] != AnswerLayout.LAYOUT
          || answer[AnswerLayout.LENGTH_WORD] != AnswerLayout.LENGTH) {
        int word0 = answer.length > 0 ? answer[0] : 0;
        int word1 = answer.length > 1 ? answer[1] : 0;
        throw new IllegalStateException(
            "the loaded TessalineInterface answered in " + layoutName(word0) + " (words 0/1: "
            + word0 + "/" + word1 + ", " + answer.length + " ints); this API reads "
            + layoutName(AnswerLayout.LAYOUT) + " (words 0/1: " + AnswerLayout.LAYOUT + "/"
            + AnswerLayout.LENGTH + "): a library of another version?");
      }
    }

    // Returns the error the call ended in, or null.
    AnalysisError error() {
      return AnalysisError.ofNumber(answer[AnswerLayout.ERROR]);
    }

    // Returns the pictures the call wrote, in lane order, as the library named them.
    List<Path> written() {
      List<String> texts = texts();
      List<Path> written = new ArrayList<>();
      for (int lane = 0; lane < AnswerLayout.LANES; ++lane) {
        int at = AnswerLayout.LANE + lane * AnswerLayout.LANE_INTS;
        if (answer[at + AnswerLayout.LANE_WRITTEN] != 0) {
          written.add(picture(texts, answer[at + AnswerLayout.LANE_PICTURE]));
        }
      }
      return written;
    }

    // Reads a successful call's answer and result text into an Analysis of input, analysed in mode
    // on axes (column, row, block).
    Analysis analysis(Path input, PlotMode mode, List<Axis> axes) {
      List<String> texts = texts();
      int rows = answer[AnswerLayout.ROWS];
      int columns = answer[AnswerLayout.COLUMNS];
      int blocks = answer[AnswerLayout.BLOCKS];
      Map<Integer, Range> attenuation = new TreeMap<>();
      Map<Integer, Range> boost = new TreeMap<>();
      for (int lane = 0; lane < AnswerLayout.LANES; ++lane) {
        Integer key = lane;
        range(AnswerLayout.ATTENUATION + lane * AnswerLayout.RANGE_INTS)
            .ifPresent(r -> attenuation.put(key, r));
        range(AnswerLayout.BOOST + lane * AnswerLayout.RANGE_INTS).ifPresent(r -> boost.put(key, r));
      }
      List<LaneAnalysis> lanes = new ArrayList<>();
      for (int lane = 0; lane < AnswerLayout.LANES; ++lane) {
        LaneAnalysis read = lane(lane, texts, blocks);
        if (read != null) lanes.add(read);
      }
      return new Analysis(answer[AnswerLayout.LARGEST_CM], answer[AnswerLayout.LARGEST_C1],
                          answer[AnswerLayout.LARGEST_C2], attenuation, boost,
                          range(AnswerLayout.RUN), written(), rows, columns, blocks,
                          answer[AnswerLayout.REPEAT] != 0, lanes, setting(AnswerLayout.COMMON),
                          text, input, mode, axes, fileDate(), warnings());
    }

    // Returns the file's modification time as the library read it, at the offset of the default time
    // zone; empty where the caption's date is empty.
    Optional<OffsetDateTime> fileDate() {
      if (answer[AnswerLayout.READ_FILE_TIME_KNOWN] == 0) return Optional.empty();
      long seconds = (long) answer[AnswerLayout.READ_FILE_TIME_HIGH] << 32
                     | (answer[AnswerLayout.READ_FILE_TIME_LOW] & 0xFFFFFFFFL);
      return Optional.of(OffsetDateTime.ofInstant(Instant.ofEpochSecond(seconds),
                                                  ZoneId.systemDefault()));
    }

    // Returns the warnings of the reading, in the order of WarningCode: a flag or a count above 0
    // of the answer's read part makes one.
    List<Warning> warnings() {
      List<Warning> warnings = new ArrayList<>();
      if (answer[AnswerLayout.READ_MARK] != 0) {
        warnings.add(new Warning(WarningCode.BYTE_ORDER_MARK, ""));
      }
      int unknown = answer[AnswerLayout.READ_UNKNOWN_NAMES];
      if (unknown > 0) {
        List<String> texts = texts();
        int first = answer[AnswerLayout.READ_UNKNOWN_NAME_ENTRY];
        int kept = answer[AnswerLayout.READ_UNKNOWN_NAME_ENTRIES];
        if (kept < 0 || kept > AnswerLayout.NOTED_NAMES || (kept > 0 && first < 1)
            || first - 1 + kept > texts.size()) {
          throw new IllegalStateException("no " + kept + " header names at entry " + first
                                          + " of the answer");
        }
        StringBuilder names = new StringBuilder(String.join(", ", texts.subList(
            Math.max(first - 1, 0), Math.max(first - 1, 0) + kept)));
        if (unknown > kept) names.append(", \u2026 (").append(unknown).append(" in all)");
        warnings.add(new Warning(WarningCode.UNKNOWN_HEADERS, names.toString()));
      }
      int missing = answer[AnswerLayout.READ_MISSING_COLUMNS];
      if (missing != 0) {
        List<String> which = new ArrayList<>();
        if ((missing & AnswerLayout.MISSING_CM) != 0) which.add("CM");
        if ((missing & AnswerLayout.MISSING_C1) != 0) which.add("C1");
        if ((missing & AnswerLayout.MISSING_C2) != 0) which.add("C2");
        warnings.add(new Warning(WarningCode.MISSING_COLUMNS, String.join(", ", which)));
      }
      if (answer[AnswerLayout.READ_NO_FINAL_LINE_END] != 0) {
        warnings.add(new Warning(WarningCode.NO_FINAL_LINE_END, ""));
      }
      count(warnings, WarningCode.ROWS_BEYOND_GRID, AnswerLayout.READ_ROWS_BEYOND_GRID);
      count(warnings, WarningCode.SETTINGS_WITHOUT_ROW, AnswerLayout.READ_SETTINGS_WITHOUT_ROW);
      count(warnings, WarningCode.SETTINGS_MEASURED_TWICE,
            AnswerLayout.READ_SETTINGS_MEASURED_TWICE);
      count(warnings, WarningCode.LINES_WITHOUT_VALUE, AnswerLayout.READ_LINES_WITHOUT_VALUE);
      return warnings;
    }

    // Adds a warning of code with the count at word at as its detail, when that count is above 0.
    private void count(List<Warning> warnings, WarningCode code, int at) {
      if (answer[at] > 0) warnings.add(new Warning(code, Integer.toString(answer[at])));
    }

    // The range at word at; empty when the summary does not show it.
    private Optional<Range> range(int at) {
      if (answer[at + AnswerLayout.RANGE_SHOWN] == 0) return Optional.empty();
      return Optional.of(new Range(answer[at + AnswerLayout.RANGE_SMALLEST],
                                   answer[at + AnswerLayout.RANGE_LARGEST]));
    }

    // The setting a search found at word at: a "found" flag, CM, C1, C2 and the radius.
    private Optional<BestSetting> setting(int at) {
      if (answer[at + AnswerLayout.SETTING_FOUND] == 0) return Optional.empty();
      return Optional.of(new BestSetting(new Setting(answer[at + AnswerLayout.SETTING_CM],
                                                     answer[at + AnswerLayout.SETTING_C1],
                                                     answer[at + AnswerLayout.SETTING_C2]),
                                         answer[at + AnswerLayout.SETTING_RADIUS]));
    }

    // A "has" flag at word at and its value after it.
    private OptionalInt optional(int has, int value) {
      return answer[has] != 0 ? OptionalInt.of(answer[value]) : OptionalInt.empty();
    }

    // The margin of axis towards side (0 lower, 1 higher values) of the lane whose first word is at.
    private Margin margin(int at, int axis, int side) {
      int k = axis * AnswerLayout.MARGIN_SIDES + side;
      int settings = answer[at + AnswerLayout.LANE_MARGIN + k];
      int end = answer[at + AnswerLayout.LANE_MARGIN_END + k];
      return switch (end) {
        case AnswerLayout.MARGIN_NON_ZERO -> new Margin(settings, MarginEnd.NON_ZERO);
        case AnswerLayout.MARGIN_NO_ROW -> new Margin(settings, MarginEnd.NO_ROW);
        case AnswerLayout.MARGIN_EDGE -> new Margin(settings, MarginEnd.EDGE);
        default -> throw new IllegalStateException("no margin end " + end + " in the answer");
      };
    }

    // One lane's part; null for a lane without data.
    private LaneAnalysis lane(int lane, List<String> texts, int blocks) {
      int at = AnswerLayout.LANE + lane * AnswerLayout.LANE_INTS;
      if (answer[at + AnswerLayout.LANE_PRESENT] == 0) return null;
      Optional<BestSetting> best = setting(at + AnswerLayout.LANE_BEST);
      Optional<Margins> around = best.isEmpty() ? Optional.empty()
          : Optional.of(new Margins(margin(at, 0, 0), margin(at, 0, 1), margin(at, 1, 0),
                                    margin(at, 1, 1), margin(at, 2, 0), margin(at, 2, 1)));
      List<Setting> zeros = new ArrayList<>();
      List<Plane> planes = new ArrayList<>();
      for (int c2 = 0; c2 < AnswerLayout.PLANES; ++c2) {
        int planeZeros = 0;
        for (int cm = 0; cm < AnswerLayout.GRID_SIDE; ++cm) {
          int mask = answer[at + AnswerLayout.LANE_ZERO_MASK + c2 * AnswerLayout.GRID_SIDE + cm];
          for (int c1 = 0; c1 < AnswerLayout.GRID_SIDE; ++c1) {
            if ((mask >> c1 & 1) != 0) {
              zeros.add(new Setting(cm, c1, c2));
              ++planeZeros;
            }
          }
        }
        if (c2 < blocks) {
          planes.add(new Plane(c2, answer[at + AnswerLayout.LANE_SCORE + c2], planeZeros));
        }
      }
      Path picture = answer[at + AnswerLayout.LANE_WRITTEN] != 0
          ? picture(texts, answer[at + AnswerLayout.LANE_PICTURE]) : null;
      return new LaneAnalysis(lane, picture, best,
                              answer[at + AnswerLayout.LANE_MARKED] != 0,
                              optional(at + AnswerLayout.LANE_HAS_ATTENUATION,
                                       at + AnswerLayout.LANE_ATTENUATION),
                              optional(at + AnswerLayout.LANE_HAS_BOOST, at + AnswerLayout.LANE_BOOST),
                              around, planes, zeros);
    }

    // The entries of the text region: the bytes unpacked from their ints, four to an int with the
    // first in the lowest bits, each entry read as DataInput.readUTF reads one.
    List<String> texts() {
      int bytes = answer[AnswerLayout.TEXT_BYTES];
      int entries = answer[AnswerLayout.TEXT_ENTRIES];
      if (bytes < 0 || bytes > AnswerLayout.TEXT_CAPACITY || entries < 0) {
        throw new IllegalStateException("a text region of " + bytes + " bytes and " + entries
                                        + " entries in the answer");
      }
      byte[] region = new byte[bytes];
      for (int k = 0; k < bytes; ++k) {
        region[k] = (byte) (answer[AnswerLayout.TEXT_DATA + k / 4] >>> (8 * (k % 4)));
      }
      List<String> texts = new ArrayList<>();
      try (DataInputStream in = new DataInputStream(new ByteArrayInputStream(region))) {
        for (int k = 0; k < entries; ++k) texts.add(in.readUTF());
      } catch (IOException e) {
        throw new IllegalStateException("the answer's text region cannot be read", e);
      }
      return texts;
    }

    // The picture path of entry (1 for the first) of texts. With the stem's bytes known, the path
    // is made of them and the text's ending ("_<tag>_Lane<k>.bmp", ASCII, the text after its last
    // two "_"), so that it is exact whatever bytes the stem holds; the text itself is the stem as
    // the JVM decodes it, which replaces what is no UTF-8.
    private Path picture(List<String> texts, int entry) {
      if (entry < 1 || entry > texts.size()) {
        throw new IllegalStateException("no picture path at entry " + entry + " of the answer");
      }
      String text = texts.get(entry - 1);
      int lane = text.lastIndexOf('_');
      int tag = lane > 0 ? text.lastIndexOf('_', lane - 1) : -1;
      if (stem == null || tag < 0) return Path.of(text);
      return PathBytes.path(EyeMonitor.withEnding(stem, text.substring(tag)));
    }
  }

  // Loads the library unless it is loaded (each call tries again after a failed load, which throws
  // UnsatisfiedLinkError), then calls it on the path and picture stem (null: no pictures) as bytes.
  // Throws IllegalStateException when the library refuses the array or answers in another layout, or
  // returns no text.
  static Outcome call(byte[] path, byte[] stem, int columnSelector, int rowSelector,
                      int blockSelector, int plotMode) {
    NativeLoader.load();
    int[] answer = newAnswer();
    String text = run(path, stem, columnSelector, rowSelector, blockSelector, plotMode, answer);
    Outcome outcome = new Outcome(text == null ? "" : text, answer, stem);
    if (text == null) {
      throw new IllegalStateException("the loaded TessalineInterface returned no text");
    }
    return outcome;
  }
}
