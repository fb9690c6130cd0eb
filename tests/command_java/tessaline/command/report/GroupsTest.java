// tests/command_java/tessaline/command/report/GroupsTest.java
//
// The report's groups and the one setting for every lane: the counts by value, the median radius
// over the files with a best setting, the smallest margin, and the order of ties.

package tessaline.command.report;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;

import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;
import tessaline.Setting;

class GroupsTest {
  // The marks of a lane whose settings of value 0 are the given ones, each {cm, c1, c2}.
  private static LaneMarks zeros(int[]... settings) {
    int[] rows = new int[LaneMarks.ROWS];
    for (int[] s : settings) rows[s[2] * 16 + s[0]] |= 1 << s[1];
    return new LaneMarks(LaneMarks.NO_BEST, rows);
  }

  private static int pack(int cm, int c1, int c2) {
    return cm << 16 | c1 << 8 | c2;
  }

  private static final int[] NONE = {-1, -1, -1, -1};

  record MedianCase(int[] values, double median) {}

  @Test
  void mediansOfOddAndEvenCounts() {
    MedianCase[] cases = {
        new MedianCase(new int[] {9}, 9), new MedianCase(new int[] {7, 3, 5}, 5),
        new MedianCase(new int[] {8, 2, 4, 6}, 5), new MedianCase(new int[] {3, 4}, 3.5),
        new MedianCase(new int[] {5, 5, 1, 1}, 3)};
    for (MedianCase c : cases) {
      assertEquals(c.median(), Groups.median(c.values(), c.values().length), Arrays.toString(c.values()));
    }
  }

  @Test
  void countsEachValueAndLane() {
    Groups groups = new Groups(List.of("station", "day"), true);
    LaneMarks[] two = {zeros(new int[] {1, 1, 0}), zeros(new int[] {1, 1, 0}), null, null};
    // s1: radii 9 and 4 on lane 0 (median 6.5), one without a best setting; lane 1 fails once.
    groups.add(0, List.of("s1", "d1"), Groups.State.ANALYSED, 0b10, new int[] {9, 2, -1, -1},
               new int[] {3, 1, -1, -1}, two, LaneMarks.NO_BEST);
    groups.add(1, List.of("s1", "d2"), Groups.State.ANALYSED, 0, new int[] {4, 6, -1, -1},
               new int[] {2, 5, -1, -1}, two, LaneMarks.NO_BEST);
    groups.add(2, List.of("s1", "d2"), Groups.State.ANALYSED, 0b11, NONE, NONE, two,
               LaneMarks.NO_BEST);
    groups.add(3, List.of("s1", "d1"), Groups.State.FAILED, 0, NONE, NONE, new LaneMarks[4],
               LaneMarks.NO_BEST);
    // s2 was never analysed; a path without fields counts under the empty value.
    groups.add(4, List.of("s2", "d1"), Groups.State.SKIPPED, 0, NONE, NONE, new LaneMarks[4],
               LaneMarks.NO_BEST);
    groups.add(5, Arrays.asList(null, null), Groups.State.NOT_ANALYSED, 0, NONE, NONE,
               new LaneMarks[4], LaneMarks.NO_BEST);
    assertEquals(Groups.HEADER
                 + "station,,,1,0,0,0,,,\r\n"
                 + "station,s1,0,4,3,1,0,1,6.5,2\r\n"
                 + "station,s1,1,4,3,1,0,2,4,1\r\n"
                 + "station,s2,,1,0,0,1,,,\r\n"
                 + "day,,,1,0,0,0,,,\r\n"
                 + "day,d1,0,3,1,1,1,0,9,3\r\n"
                 + "day,d1,1,3,1,1,1,1,2,1\r\n"
                 + "day,d2,0,2,2,0,0,1,4,2\r\n"
                 + "day,d2,1,2,2,0,0,1,6,5\r\n",
                 groups.csv());
  }

  @Test
  void withoutGradeFailingIsEmptyAndFoldersGroup() {
    Groups groups = new Groups(List.of(), false);
    groups.add(0, List.of(Groups.folderOf("arch/s1/u.txt")), Groups.State.ANALYSED, 0b1,
               new int[] {5, -1, -1, -1}, new int[] {0, -1, -1, -1},
               new LaneMarks[] {zeros(), null, null, null}, LaneMarks.NO_BEST);
    assertEquals(Groups.HEADER + "folder,arch/s1,0,1,1,0,0,,5,0\r\n", groups.csv());
    assertEquals(List.of(".", "/", "a/b", "a\\b"),
                 List.of(Groups.folderOf("u.txt"), Groups.folderOf("/u.txt"),
                         Groups.folderOf("a/b/u.txt"), Groups.folderOf("a\\b\\u.txt")));
  }

  record TieCase(String what, LaneMarks[][] files, int[] commons, Setting setting, int count) {}

  @Test
  void oneSettingForEveryLaneAndItsTies() {
    int[] a = {2, 3, 0}, b = {1, 5, 1}, c = {1, 4, 1}, d = {4, 0, 0};
    TieCase[] cases = {
        // Error-free on one lane only does not count: b is error-free on as many lanes as d, and
        // has the lower CM, but on every lane of one file only, d of two.
        new TieCase("most files", new LaneMarks[][] {
            {zeros(b, d), zeros(d)}, {zeros(b, d), zeros(d)}, {zeros(b), zeros(b)},
            {zeros(b), zeros(d)}},
            new int[] {LaneMarks.NO_BEST, LaneMarks.NO_BEST, LaneMarks.NO_BEST, LaneMarks.NO_BEST},
            new Setting(4, 0, 0), 2),
        new TieCase("a tie goes to the file's own common setting", new LaneMarks[][] {
            {zeros(a, b), zeros(a, b)}}, new int[] {pack(2, 3, 0)}, new Setting(2, 3, 0), 1),
        new TieCase("then to the lower CM", new LaneMarks[][] {
            {zeros(a, b), zeros(a, b)}}, new int[] {LaneMarks.NO_BEST}, new Setting(1, 5, 1), 1),
        new TieCase("then to the lower C1", new LaneMarks[][] {
            {zeros(b, c), zeros(b, c)}}, new int[] {LaneMarks.NO_BEST}, new Setting(1, 4, 1), 1),
        new TieCase("then to the lower C2", new LaneMarks[][] {
            {zeros(d, new int[] {4, 0, 3}), zeros(new int[] {4, 0, 3}, d)}},
            new int[] {LaneMarks.NO_BEST}, new Setting(4, 0, 0), 1),
        // A file of one lane is not counted, whatever its settings.
        new TieCase("one lane", new LaneMarks[][] {{zeros(a), null, null, null}},
            new int[] {LaneMarks.NO_BEST}, null, 0),
        new TieCase("nothing on every lane", new LaneMarks[][] {{zeros(a), zeros(b), zeros(c)}},
            new int[] {LaneMarks.NO_BEST}, null, 0)};
    for (TieCase t : cases) {
      CommonSettings common = new CommonSettings();
      for (int k = 0; k < t.files().length; ++k) {
        LaneMarks[] lanes = Arrays.copyOf(t.files()[k], 4);
        common.add(lanes, t.commons()[k]);
      }
      CommonSettings.Most most = common.most();
      if (t.setting() == null) {
        assertNull(most, t.what());
      } else {
        assertEquals(t.setting(), most.setting(), t.what());
        assertEquals(t.count(), most.files(), t.what());
      }
    }
  }
}
