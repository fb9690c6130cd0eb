// host/tessaline/command/report/CommonSettings.java
//
// The one setting for every lane: across the analysed files with two or more lanes, the setting
// that is error-free (of value 0) on every lane of a file at once in the most files. A file's
// settings of value 0 on all its lanes are those whose bit is set in each lane's rows of zeros.
// Ties go to the setting that is the file's own common setting (the answer's commonSetting) in more
// files, then to the lower CM, then C1, then C2. Only the settings some file has are kept, so that a
// group of few files costs little.

package tessaline.command.report;

import java.util.HashMap;
import java.util.Map;
import tessaline.EyeMonitor;
import tessaline.Setting;

/** Counts the settings of value 0 on every lane of a file, over files. */
public final class CommonSettings {
  private static final int SIDE = EyeMonitor.GRID_SIDE;

  // By setting (cm << 16 | c1 << 8 | c2): {files where it is 0 on every lane, files whose own
  // common setting it is}.
  private final Map<Integer, int[]> counts = new HashMap<>();
  private int files;  // the files with two or more lanes

  /** The setting in the most files, in how many, and in how many it is the file's own. */
  public record Most(Setting setting, int files, int own) {}

  /**
   * Counts one analysed file: its lanes' marks by lane (null for a lane without data) and its own
   * common setting (packed, or LaneMarks.NO_BEST). A file with fewer than two lanes is not counted.
   */
  public void add(LaneMarks[] lanes, int commonSetting) {
    int[] all = null;  // the rows of zeros of every lane so far, ANDed
    int count = 0;
    for (LaneMarks lane : lanes) {
      if (lane == null) continue;
      ++count;
      if (all == null) {
        all = lane.zeroRows().clone();
      } else {
        for (int k = 0; k < all.length; ++k) all[k] &= lane.zeroRows()[k];
      }
    }
    if (count < 2) return;
    ++files;
    for (int row = 0; row < all.length; ++row) {
      int c2 = row / SIDE, cm = row % SIDE;
      for (int bits = all[row], c1 = 0; bits != 0; ++c1, bits >>>= 1) {
        if ((bits & 1) != 0) ++counts.computeIfAbsent(cm << 16 | c1 << 8 | c2, k -> new int[2])[0];
      }
    }
    int[] own = counts.get(commonSetting);  // none for NO_BEST, which no setting packs to
    if (own != null) ++own[1];
  }

  /** The analysed files with two or more lanes counted. */
  public int files() {
    return files;
  }

  /** The setting of value 0 on every lane in the most files; null when none is in any. */
  public Most most() {
    int best = -1;
    int[] top = null;
    for (Map.Entry<Integer, int[]> e : counts.entrySet()) {
      int[] c = e.getValue();
      int key = e.getKey();
      if (top == null || c[0] > top[0] || c[0] == top[0] && (c[1] > top[1]
                                                             || c[1] == top[1] && key < best)) {
        best = key;
        top = c;
      }
    }
    if (top == null) return null;
    return new Most(new Setting(best >> 16 & 0xFF, best >> 8 & 0xFF, best & 0xFF), top[0], top[1]);
  }
}
