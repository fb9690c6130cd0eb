// host/tessaline/NativeAnalysis.java
//
// The typed API's own entry into the library: the native method run, which analyses one file as
// Tessaline.domain does but reports a failure instead of ending the process, and fills an int array
// with what the call found. This class reads that array into the API's values, field by field in the
// order of the library's answer (entry/Answer.h); a change there is made here too.

package tessaline;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import java.util.OptionalInt;

final class NativeAnalysis {
  // The answer: a call part of CALL_INTS ints, then one part of LANE_INTS ints per lane.
  static final int LANES = 4;
  static final int PLANES = 7;       // C2 0..6
  static final int GRID_SIDE = 16;   // CM and C1 0..15
  private static final int CALL_INTS = 10;
  private static final int LANE_INTS = 12 + 2 * 3 * 2 + PLANES + PLANES * GRID_SIDE;
  static final int ANSWER_INTS = CALL_INTS + LANES * LANE_INTS;

  private NativeAnalysis() {}

  // Analyses the file at path (the selectors 0 CM, 1 C1, 2 C2; mode 0 attenuation, 1 boost, 2 lane
  // errors) and fills answer, ANSWER_INTS long, its first int the library's number of the error the
  // call ended in, 0 for none. Returns the result text, or the error's detail after a failure; null
  // when the library refused the call (an answer array of another length: a library of another
  // version).
  static native String run(String path, int columnSelector, int rowSelector, int blockSelector,
                           int plotMode, int[] answer);

  // What one call returned: the text and the answer, and the input's pictures by lane.
  record Outcome(String text, int[] answer, List<Path> lanePictures) {
    // Returns the error the call ended in, or null.
    AnalysisError error() {
      return AnalysisError.ofNumber(answer[0]);
    }

    // Returns the pictures the call wrote, in lane order.
    List<Path> written() {
      List<Path> written = new ArrayList<>();
      for (int lane = 0; lane < LANES; ++lane) {
        if (answer[CALL_INTS + lane * LANE_INTS + 1] != 0) written.add(lanePictures.get(lane));
      }
      return written;
    }

    // Reads a successful call's answer and result text into an Analysis.
    Analysis analysis() {
      Analysis.Ranges ranges = Analysis.rangesOf(text);
      Reader r = new Reader(answer);
      r.skip(1);  // the error
      boolean repeat = r.flag();
      int rows = r.next(), columns = r.next(), blocks = r.next();
      Optional<BestSetting> common = r.best();
      List<LaneAnalysis> lanes = new ArrayList<>();
      for (int lane = 0; lane < LANES; ++lane) {
        LaneAnalysis read = r.lane(lane, lanePictures.get(lane), rows, columns, blocks);
        if (read != null) lanes.add(read);
      }
      return new Analysis(ranges.largestCm(), ranges.largestC1(), ranges.largestC2(),
                          ranges.attenuation(), ranges.boost(), ranges.run(), written(), rows,
                          columns, blocks, repeat, lanes, common, text);
    }
  }

  // Loads the library unless it is loaded (each call tries again after a failed load, which throws
  // UnsatisfiedLinkError), then calls it; throws IllegalStateException when it refuses the call.
  static Outcome call(String path, int columnSelector, int rowSelector, int blockSelector,
                      int plotMode, List<Path> lanePictures) {
    NativeLoader.load();
    int[] answer = new int[ANSWER_INTS];
    String text = run(path, columnSelector, rowSelector, blockSelector, plotMode, answer);
    if (text == null) {
      throw new IllegalStateException("the loaded TessalineInterface does not answer as this API "
                                      + "reads it: a library of another version?");
    }
    return new Outcome(text, answer, lanePictures);
  }

  // Reads the answer's ints in order.
  private static final class Reader {
    private final int[] ints;
    private int at;

    Reader(int[] ints) {
      this.ints = ints;
    }

    int next() {
      return ints[at++];
    }

    boolean flag() {
      return next() != 0;
    }

    void skip(int count) {
      at += count;
    }

    // A setting a search found: a "found" flag, CM, C1, C2 and the radius.
    Optional<BestSetting> best() {
      boolean has = flag();
      int cm = next(), c1 = next(), c2 = next(), radius = next();
      return has ? Optional.of(new BestSetting(new Setting(cm, c1, c2), radius)) : Optional.empty();
    }

    // A "has" flag and a value.
    OptionalInt optional() {
      boolean has = flag();
      int value = next();
      return has ? OptionalInt.of(value) : OptionalInt.empty();
    }

    // One lane's part; null for a lane without data.
    LaneAnalysis lane(int lane, Path picture, int rows, int columns, int blocks) {
      int start = at;
      boolean present = flag();
      skip(1);  // written: Outcome.written reads it
      Optional<BestSetting> best = best();
      boolean marked = flag();
      OptionalInt attenuation = optional();
      OptionalInt boost = optional();
      Margin[] margins = new Margin[6];
      int[] counts = new int[6];
      for (int k = 0; k < 6; ++k) counts[k] = next();
      for (int k = 0; k < 6; ++k) {
        int end = next();
        margins[k] = end == 0 ? null : new Margin(counts[k], MarginEnd.values()[end - 1]);
      }
      int[] scores = new int[PLANES];
      for (int c2 = 0; c2 < PLANES; ++c2) scores[c2] = next();
      List<Setting> zeros = new ArrayList<>();
      int[] planeZeros = new int[PLANES];
      for (int c2 = 0; c2 < PLANES; ++c2) {
        for (int cm = 0; cm < GRID_SIDE; ++cm) {
          int mask = next();
          for (int c1 = 0; c1 < GRID_SIDE; ++c1) {
            if ((mask >> c1 & 1) != 0) {
              zeros.add(new Setting(cm, c1, c2));
              ++planeZeros[c2];
            }
          }
        }
      }
      at = start + LANE_INTS;
      if (!present) return null;
      List<Plane> planes = new ArrayList<>();
      for (int c2 = 0; c2 < blocks && c2 < PLANES; ++c2) {
        planes.add(new Plane(c2, scores[c2], planeZeros[c2]));
      }
      Optional<Margins> around = best.isEmpty() ? Optional.empty()
          : Optional.of(new Margins(margins[0], margins[1], margins[2], margins[3], margins[4],
                                    margins[5]));
      return new LaneAnalysis(lane, picture, best, marked, attenuation, boost, around, planes,
                              zeros);
    }
  }
}
