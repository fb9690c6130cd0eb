// tests/natives_java/tessaline/EyeMonitorTest.java
//
// The typed API through the real library, loaded by tessaline.jar's loader: the result of the small
// fixture in every plot mode with its pictures byte for byte, the axes in their order, the pictures a
// call reports, calls from several threads, and the errors it throws instead of calling the library.
// Every call reads a copy of one fixture, so no test depends on what another left in the library.
// Run with TZ=UTC and the system property tessaline.test.fixtures naming tests/fixtures/entry.

package tessaline;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeFalse;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.Optional;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;
import org.junit.jupiter.params.provider.EnumSource;

class EyeMonitorTest {
  private static final Path FIXTURES = Path.of(System.getProperty("tessaline.test.fixtures"));
  // The fixtures' pictures carry the date label of this modification time in UTC: 2021-Sep-17.
  private static final FileTime FIXED_TIME = FileTime.fromMillis(1631880000L * 1000);

  // Copies the small fixture (two lanes; attenuation beside lane 0, boost beside both, a run column)
  // into folder under name, with the fixed modification time.
  private static Path stageSmall(Path folder, String name) throws IOException {
    Path file = folder.resolve(name);
    Files.createDirectories(file.getParent());
    Files.copy(FIXTURES.resolve("small.txt"), file);
    Files.setLastModifiedTime(file, FIXED_TIME);
    return file;
  }

  // Fails, naming the first differing byte, unless picture holds the golden picture's bytes.
  private static void assertGolden(String golden, Path picture) throws IOException {
    byte[] expected = Files.readAllBytes(FIXTURES.resolve(golden));
    byte[] actual = Files.readAllBytes(picture);
    int at = Arrays.mismatch(expected, actual);
    assertEquals(-1, at, picture + " differs from " + golden + " first at byte " + at);
  }

  private static List<Path> picturesOf(Path folder, String tag) {
    return List.of(folder.resolve("small_" + tag + "_Lane0.bmp"),
                   folder.resolve("small_" + tag + "_Lane1.bmp"));
  }

  @ParameterizedTest
  @EnumSource(PlotMode.class)
  void analysesTheSmallFixture(PlotMode mode, @TempDir Path folder) throws Exception {
    Analysis analysis = EyeMonitor.analyse(stageSmall(folder, "small.txt"), mode);

    assertEquals(List.of(7, 9, 2),
                 List.of(analysis.largestCm(), analysis.largestC1(), analysis.largestC2()));
    assertEquals(Map.of(0, new Range(0, 9)), analysis.attenuation());
    assertEquals(Map.of(0, new Range(0, 6), 1, new Range(0, 15)), analysis.boost());
    assertEquals(Optional.of(new Range(0, 0)), analysis.run());
    assertEquals(picturesOf(folder, mode.tag()), analysis.pictures());
    assertEquals("CM: 0-7, C1: 0-9, C2: 0-2\nAt0:0-9, Bo0:0-6, Bo1:0-15, Run: 0-0\n"
                 + analysis.pictures().get(1) + "\n", analysis.resultText());
    assertEquals(analysis.pictures(), analysis.lanes().stream().map(LaneAnalysis::picture).toList());
    switch (mode) {
      case LANE_ERRORS -> {
        assertGolden("small_lnerr_Lane0.bmp", analysis.pictures().get(0));
        assertGolden("small_lnerr_Lane1.bmp", analysis.pictures().get(1));
      }
      case ATTENUATION -> assertGolden("small_att_Lane0.bmp", analysis.pictures().get(0));
      case BOOST -> assertTrue(Files.size(analysis.pictures().get(1)) > 1078, "boost has pixels");
    }
  }

  // A long folder beyond ASCII (U+00E9, U+20AC and U+1F600) and wide ranges: the result text is cut
  // at 299 characters, inside the last picture's path, while the analysis holds every range and every
  // picture path whole, as the library made them.
  @Test
  void holdsEveryRangeWhereTheResultTextIsCut(@TempDir Path folder) throws Exception {
    Path deep = folder.resolve("d".repeat(90)).resolve("\u00e9\u20ac\ud83d\ude00");
    Files.createDirectories(deep);
    StringBuilder lines = new StringBuilder("cm,c1,c2,l0,At0,Bo0,l1,At1,Bo1,l2,At2,Bo2,l3,At3,Bo3,run\n");
    lines.append("1,2,3,0,-1000000000,-1000000001,0,-1000000002,-1000000003,0,-1000000004,-1000000005,0,"
                + "-1000000006,-1000000007,7\n");
    lines.append("0,0,0,1,1000000000,1000000001,1,1000000002,1000000003,1,1000000004,1000000005,1,"
                + "1000000006,1000000007,0\n");
    Path file = deep.resolve("wide.txt");
    Files.writeString(file, lines);
    Analysis analysis = EyeMonitor.analyse(file, PlotMode.LANE_ERRORS);

    Map<Integer, Range> attenuation = new java.util.TreeMap<>(), boost = new java.util.TreeMap<>();
    List<String> items = new ArrayList<>();
    for (int lane = 0; lane < 4; ++lane) {
      attenuation.put(lane, new Range(-1000000000 - 2 * lane, 1000000000 + 2 * lane));
      items.add("At" + lane + ":" + (-1000000000 - 2 * lane) + "-" + (1000000000 + 2 * lane));
    }
    for (int lane = 0; lane < 4; ++lane) {
      boost.put(lane, new Range(-1000000001 - 2 * lane, 1000000001 + 2 * lane));
      items.add("Bo" + lane + ":" + (-1000000001 - 2 * lane) + "-" + (1000000001 + 2 * lane));
    }
    String whole = "CM: 0-1, C1: 0-2, C2: 0-3\n" + String.join(", ", items) + ", Run: 0-7\n"
                   + deep.resolve("wide_lnerr_Lane3.bmp") + "\n";
    String text = analysis.resultText();
    assertTrue(whole.startsWith(text) && text.length() < whole.length() - 10, text);
    assertEquals(attenuation, analysis.attenuation());
    assertEquals(boost, analysis.boost());
    assertEquals(Optional.of(new Range(0, 7)), analysis.run());
    List<Path> pictures = new ArrayList<>();
    for (int lane = 0; lane < 4; ++lane) pictures.add(deep.resolve("wide_lnerr_Lane" + lane + ".bmp"));
    assertEquals(pictures, analysis.pictures());
    assertEquals(pictures, analysis.lanes().stream().map(LaneAnalysis::picture).toList());
    for (Path picture : pictures) assertTrue(Files.size(picture) > 1078, picture.toString());
  }

  // The library refuses, through the JVM, an array of the first layout (a jar of that version hands
  // over zeros of its own length) before it reads or writes anything: no picture appears.
  @Test
  void theLibraryRefusesAnArrayOfAnotherLayout(@TempDir Path folder) throws Exception {
    Path file = stageSmall(folder, "small.txt");
    NativeLoader.load();
    for (int length : new int[] {AnswerLayout.LENGTH - 24, AnswerLayout.LENGTH}) {
      int[] answer = new int[length];
      IllegalStateException e = assertThrows(IllegalStateException.class,
          () -> NativeAnalysis.run(file.toString().getBytes(java.nio.charset.StandardCharsets.UTF_8),
                                   null, 1, 0, 2, 2, answer));
      assertEquals("the answer array is of layout 1, unnumbered (words 0/1: 0/0, " + length
                   + " ints long); this TessalineInterface answers in layout 3 (words 0/1: "
                   + AnswerLayout.LAYOUT + "/" + AnswerLayout.LENGTH + ")", e.getMessage());
      assertTrue(Arrays.stream(answer).allMatch(word -> word == 0), "the array stays as it was");
    }
    try (Stream<Path> left = Files.list(folder)) {
      assertEquals(List.of(file), left.toList());
    }
  }

  @Test
  void theAxesReachTheLibraryInTheirOrder(@TempDir Path folder) throws Exception {
    Analysis usual = EyeMonitor.analyse(stageSmall(folder, "usual/small.txt"),
                                        PlotMode.LANE_ERRORS, Axis.C1, Axis.CM, Axis.C2);
    assertGolden("small_lnerr_Lane0.bmp", usual.pictures().get(0));

    Analysis swapped = EyeMonitor.analyse(stageSmall(folder, "swapped/small.txt"),
                                          PlotMode.LANE_ERRORS, Axis.CM, Axis.C1, Axis.C2);
    assertEquals(usual.largestC1(), swapped.largestC1());
    assertFalse(Arrays.equals(Files.readAllBytes(usual.pictures().get(0)),
                              Files.readAllBytes(swapped.pictures().get(0))),
                "CM along the blocks and C1 up the cells draws another picture");
  }

  @Test
  void reportsThePicturesTheCallWroteOnly(@TempDir Path folder) throws Exception {
    Path input = stageSmall(folder, "small.txt");
    // An older picture of lane 0, which the call replaces, and pictures of lanes without data,
    // which it leaves alone.
    List<Path> stale = new ArrayList<>();
    for (int lane = 0; lane < 4; ++lane) {
      Path picture = folder.resolve("small_lnerr_Lane" + lane + ".bmp");
      Files.writeString(picture, "old picture " + lane);
      Files.setLastModifiedTime(picture, FIXED_TIME);
      stale.add(picture);
    }
    Analysis analysis = EyeMonitor.analyse(input, PlotMode.LANE_ERRORS);

    assertEquals(stale.subList(0, 2), analysis.pictures());
    assertGolden("small_lnerr_Lane0.bmp", stale.get(0));
    assertEquals("old picture 2", Files.readString(stale.get(2)));
    assertEquals("old picture 3", Files.readString(stale.get(3)));
  }

  @Test
  void callsFromSeveralThreadsEachGetTheirOwnResult(@TempDir Path folder) throws Exception {
    final int threads = 4;
    ExecutorService pool = Executors.newFixedThreadPool(threads);
    try {
      List<Future<Analysis>> results = new ArrayList<>();
      for (int k = 0; k < threads; ++k) {
        Path input = stageSmall(folder, "t" + k + "/small.txt");
        results.add(pool.submit(() -> EyeMonitor.analyse(input, PlotMode.LANE_ERRORS)));
      }
      for (int k = 0; k < threads; ++k) {
        Analysis analysis = results.get(k).get();
        assertEquals(picturesOf(folder.resolve("t" + k), "lnerr"), analysis.pictures());
        assertGolden("small_lnerr_Lane1.bmp", analysis.pictures().get(1));
      }
    } finally {
      pool.shutdown();
    }
  }

  private record Refusal(String what, Class<? extends Throwable> thrown, Executable call) {}

  @Test
  void throwsWhatItCanSeeBeforeCallingTheLibrary(@TempDir Path folder) throws Exception {
    Path input = stageSmall(folder, "small.txt");
    Files.createDirectory(folder.resolve("a folder.txt"));
    // The library holds 255 bytes of a path: one of 2-byte characters past that, and one whose
    // input path fits but whose pictures' paths (16 bytes longer) do not.
    String prefix = folder + "/";
    String accents = "\u00e9".repeat(100);
    Path wide = Files.createDirectory(folder.resolve(accents)).resolve(accents + ".txt");
    Path nearLimit = folder.resolve("n".repeat(255 - prefix.length() - 4) + ".txt");
    assertEquals(255, nearLimit.toString().length());
    Refusal[] refusals = {
        new Refusal("null file", NullPointerException.class,
                    () -> EyeMonitor.analyse(null, PlotMode.BOOST)),
        new Refusal("null mode", NullPointerException.class,
                    () -> EyeMonitor.analyse(input, null)),
        new Refusal("null column", NullPointerException.class,
                    () -> EyeMonitor.analyse(input, PlotMode.BOOST, null, Axis.CM, Axis.C2)),
        new Refusal("null row", NullPointerException.class,
                    () -> EyeMonitor.analyse(input, PlotMode.BOOST, Axis.C1, null, Axis.C2)),
        new Refusal("null block", NullPointerException.class,
                    () -> EyeMonitor.analyse(input, PlotMode.BOOST, Axis.C1, Axis.CM, null)),
        new Refusal("missing file", NoSuchFileException.class,
                    () -> EyeMonitor.analyse(folder.resolve("missing.txt"), PlotMode.BOOST)),
        new Refusal("folder", FileSystemException.class,
                    () -> EyeMonitor.analyse(folder.resolve("a folder.txt"), PlotMode.BOOST)),
        new Refusal("long path", PathTooLongException.class,
                    () -> EyeMonitor.analyse(Files.copy(input, wide), PlotMode.BOOST)),
        new Refusal("long picture paths", PathTooLongException.class,
                    () -> EyeMonitor.analyse(Files.copy(input, nearLimit), PlotMode.BOOST)),
    };
    for (Refusal r : refusals) {
      Throwable thrown = assertThrows(Throwable.class, r.call, r.what);
      assertEquals(r.thrown, thrown.getClass(), r.what + ": " + thrown);
    }
    // A path too long names itself, which of the two it is, and the limit.
    PathTooLongException longInput = assertThrows(PathTooLongException.class,
        () -> EyeMonitor.analyse(wide, PlotMode.BOOST));
    assertEquals(List.of(wide.toString(), false, prefix.length() + 2L * 200 + 1 + 4,
                         "the input path takes " + longInput.bytes()
                         + " bytes of UTF-8, more than the 255 the library holds"),
                 List.of(longInput.getFile(), longInput.isPicture(), longInput.bytes(),
                         longInput.getReason()));
    PathTooLongException longPicture = assertThrows(PathTooLongException.class,
        () -> EyeMonitor.analyse(nearLimit, PlotMode.BOOST));
    String picture = nearLimit.toString().replaceFirst("\\.txt$", "_boost_Lane0.bmp");
    assertEquals(List.of(picture, true, 267L),
                 List.of(longPicture.getFile(), longPicture.isPicture(), longPicture.bytes()));
    try (Stream<Path> left = Files.walk(folder)) {
      assertFalse(left.anyMatch(p -> p.toString().endsWith(".bmp")), "no picture was written");
    }
  }

  @Test
  void throwsForAnUnreadableFile(@TempDir Path folder) throws Exception {
    Path input = stageSmall(folder, "small.txt");
    Files.setPosixFilePermissions(input, PosixFilePermissions.fromString("-w-------"));
    assumeFalse(Files.isReadable(input), "this user reads every file (root)");
    assertThrows(AccessDeniedException.class, () -> EyeMonitor.analyse(input, PlotMode.BOOST));
  }

  // Each case: a text, with {XXXX} for the UTF-16 unit XXXX, and the bytes it takes in UTF-8, as the
  // library receives a path from the typed API and as the length check counts it.
  @ParameterizedTest(name = "{0}")
  @CsvSource(delimiter = '|', textBlock = """
      empty                          | ''                 | 0
      ASCII                          | run/a.txt          | 9
      U+0000 takes one               | a{0000}b           | 3
      U+007F takes one               | {007F}             | 1
      U+0080 and U+07FF take two     | {0080}{07FF}       | 4
      U+0800 and U+FFFF take three   | {0800}{FFFF}       | 6
      beyond U+FFFF takes four       | {D83D}{DE00}       | 4
      lone surrogate goes as ?       | {D83D}             | 1
      """)
  void countsUtf8(String what, String written, long bytes) {
    StringBuilder text = new StringBuilder();
    for (int k = 0; k < written.length(); ++k) {
      if (written.charAt(k) == '{') {
        text.append((char) Integer.parseInt(written.substring(k + 1, k + 5), 16));
        k += 5;
      } else {
        text.append(written.charAt(k));
      }
    }
    assertEquals(bytes, EyeMonitor.utf8Length(text.toString()), what);
  }
}
