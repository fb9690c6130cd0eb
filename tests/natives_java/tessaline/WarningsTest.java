// tests/natives_java/tessaline/WarningsTest.java
//
// What the typed API tells besides the values, through the real library: the warnings of the reading
// phase (a table of small files, each showing one warning, and a clean file with none), the file's
// date, a byte-order mark that changes nothing else, pictures into a folder or none at all, a failed
// file that keeps its warnings, and the grade of a lane. Every file is written afresh in a folder of
// its own, so no test depends on another.

package tessaline;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.time.Instant;
import java.time.OffsetDateTime;
import java.time.ZoneId;
import java.util.ArrayList;
import java.util.List;
import java.util.Optional;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class WarningsTest {
  private static final long FIXED_SECONDS = 1631880000L;

  // The rows of a clean sweep: CM and C1 0 to 7 on C2 0, lane 0's errors 0 inside a disc, each row
  // "cm,c1,0,value" and a line end.
  private static List<String> sweep() {
    List<String> rows = new ArrayList<>();
    for (int cm = 0; cm < 8; ++cm) {
      for (int c1 = 0; c1 < 8; ++c1) {
        int value = (cm - 4) * (cm - 4) + (c1 - 3) * (c1 - 3) <= 5 ? 0 : cm + c1;
        rows.add(cm + "," + c1 + ",0," + value + "\n");
      }
    }
    return rows;
  }

  private static final String HEADER = "cm,c1,c2,LnErs0\n";

  private static String join(List<String> rows) {
    return String.join("", rows);
  }

  // Writes text (as UTF-8 bytes, or bytes as they are) into folder/name with the fixed time.
  private static Path write(Path folder, String name, byte[] bytes) throws IOException {
    Path file = folder.resolve(name);
    Files.createDirectories(file.getParent());
    Files.write(file, bytes);
    Files.setLastModifiedTime(file, FileTime.fromMillis(FIXED_SECONDS * 1000));
    return file;
  }

  private static Path write(Path folder, String name, String text) throws IOException {
    return write(folder, name, text.getBytes(StandardCharsets.UTF_8));
  }

  private static Warning warning(WarningCode code, String detail) {
    return new Warning(code, detail);
  }

  private record Case(String what, String text, List<Warning> warnings) {}

  private static Case[] cases() {
    List<String> cut = new ArrayList<>(sweep());
    cut.subList(cut.size() - 3, cut.size()).clear();  // a sweep cut off between lines
    List<String> twice = new ArrayList<>(sweep());
    twice.add("4,3,0,0\n");
    twice.add("1,1,0,2\n");
    List<String> beyond = new ArrayList<>(sweep());
    beyond.add("-1,0,0,5\n");  // a negative setting leaves the plotted counts as they are
    beyond.add("0,-3,0,5\n");
    List<String> noValue = new ArrayList<>(sweep());
    noValue.add(10, "\n");
    noValue.add("\r\n");
    StringBuilder many = new StringBuilder("cm,c1,c2,LnErs0");
    for (int k = 0; k < 10; ++k) many.append(",x").append(k);
    String long40 = "n".repeat(31) + "\u00e9" + "m".repeat(7);  // the cut falls inside the é
    List<String> noC2 = new ArrayList<>();
    for (String row : sweep()) noC2.add(row.replace(",0,", ","));
    return new Case[] {
        new Case("a clean file", HEADER + join(sweep()), List.of()),
        new Case("a byte-order mark", "\ufeff" + HEADER + join(sweep()),
                 List.of(warning(WarningCode.BYTE_ORDER_MARK, ""))),
        new Case("a mark after the start is data", " \ufeffcm,c1,c2,LnErs0\n" + join(sweep()),
                 // every row lands on CM 0: the other 7 x 8 settings have no row
                 List.of(warning(WarningCode.UNKNOWN_HEADERS, "\ufeffcm"),
                         warning(WarningCode.MISSING_COLUMNS, "CM"),
                         warning(WarningCode.SETTINGS_WITHOUT_ROW, "56"))),
        new Case("unknown header names", "temp,cm,c1,c2,LnErs0, Volts \n"
                     + join(sweep()).replace("\n", ",1\n").replace("\n", "\n9,").replaceFirst("^", "9,")
                           .replaceAll("9,$", ""),
                 List.of(warning(WarningCode.UNKNOWN_HEADERS, "temp, Volts"))),
        new Case("more than 8 unknown names", many + "\n" + join(sweep()),
                 List.of(warning(WarningCode.UNKNOWN_HEADERS,
                                 "x0, x1, x2, x3, x4, x5, x6, x7, \u2026 (10 in all)"))),
        new Case("a name cut to 32 bytes", "cm,c1,c2,LnErs0," + long40 + "\n" + join(sweep()),
                 List.of(warning(WarningCode.UNKNOWN_HEADERS, "n".repeat(31)))),
        new Case("no C2 column", "cm,c1,LnErs0\n" + join(noC2),
                 List.of(warning(WarningCode.MISSING_COLUMNS, "C2"))),
        new Case("no last line end", HEADER + join(sweep()).stripTrailing(),
                 List.of(warning(WarningCode.NO_FINAL_LINE_END, ""))),
        new Case("rows beyond the grid", HEADER + join(beyond),
                 List.of(warning(WarningCode.ROWS_BEYOND_GRID, "2"))),
        new Case("a sweep cut off between lines", HEADER + join(cut),
                 List.of(warning(WarningCode.SETTINGS_WITHOUT_ROW, "3"))),
        new Case("settings measured twice", HEADER + join(twice),
                 List.of(warning(WarningCode.SETTINGS_MEASURED_TWICE, "2"))),
        new Case("lines without value", HEADER + join(noValue),
                 List.of(warning(WarningCode.LINES_WITHOUT_VALUE, "2"))),
        new Case("all at once, in their order",
                 "\ufeffcm,c1,LnErs0,odd\n" + join(noC2.subList(0, 60)) + "-1,0,0\n\n4,3,0\n5,5,2",
                 List.of(warning(WarningCode.BYTE_ORDER_MARK, ""),
                         warning(WarningCode.UNKNOWN_HEADERS, "odd"),
                         warning(WarningCode.MISSING_COLUMNS, "C2"),
                         warning(WarningCode.NO_FINAL_LINE_END, ""),
                         warning(WarningCode.ROWS_BEYOND_GRID, "1"),
                         warning(WarningCode.SETTINGS_WITHOUT_ROW, "4"),
                         warning(WarningCode.SETTINGS_MEASURED_TWICE, "2"),
                         warning(WarningCode.LINES_WITHOUT_VALUE, "1"))),
    };
  }

  @Test
  void eachFileShowsItsWarning(@TempDir Path folder) throws Exception {
    OffsetDateTime fixed = OffsetDateTime.ofInstant(Instant.ofEpochSecond(FIXED_SECONDS),
                                                    ZoneId.systemDefault());
    int k = 0;
    for (Case c : cases()) {
      Path file = write(folder, "case" + k++ + "/in.txt", c.text());
      Analysis analysis = EyeMonitor.analyse(file, PlotMode.LANE_ERRORS,
                                             AnalysisOptions.defaults().pictures(Pictures.none()));
      assertEquals(c.warnings(), analysis.warnings(), c.what());
      assertEquals(Optional.of(fixed), analysis.fileDate(), c.what());
    }
  }

  // What an analysis holds but for its pictures' paths and its warnings.
  private static List<Object> values(Analysis a) {
    List<LaneAnalysis> lanes = new ArrayList<>();
    for (LaneAnalysis l : a.lanes()) {
      lanes.add(new LaneAnalysis(l.lane(), null, l.best(), l.marked(), l.attenuation(), l.boost(),
                                 l.margins(), l.planes(), l.zeroSettings()));
    }
    return List.of(a.largestCm(), a.largestC1(), a.largestC2(), a.attenuation(), a.boost(), a.run(),
                   a.plottedCm(), a.plottedC1(), a.plottedC2(), a.repeatMode(), lanes,
                   a.commonSetting(), a.fileDate(), a.resultText().split("\n", -1).length);
  }

  private static byte[] bytes(Path file) throws IOException {
    return Files.readAllBytes(file);
  }

  @Test
  void aByteOrderMarkChangesNothingElse(@TempDir Path folder) throws Exception {
    String text = "cm,c1,c2,run,LnErs0,At0,LnErs1\n"
        + join(sweep()).replace(",0,", ",0,0,").replace("\n", ",3,1\n");
    Path plain = write(folder, "plain/in.txt", text);
    byte[] marked = ("\ufeff" + text).getBytes(StandardCharsets.UTF_8);
    assertEquals(3, marked.length - text.length());
    Path withMark = write(folder, "mark/in.txt", marked);
    Analysis a = EyeMonitor.analyse(plain, PlotMode.LANE_ERRORS);
    Analysis b = EyeMonitor.analyse(withMark, PlotMode.LANE_ERRORS);
    assertEquals(values(a), values(b));
    assertEquals(List.of(), a.warnings());
    assertEquals(List.of(new Warning(WarningCode.BYTE_ORDER_MARK, "")), b.warnings());
    assertEquals(2, a.pictures().size());
    for (int k = 0; k < a.pictures().size(); ++k) {
      assertArrayEquals(bytes(a.pictures().get(k)), bytes(b.pictures().get(k)), "lane " + k);
    }
  }

  private static List<Path> listed(Path folder) throws IOException {
    try (Stream<Path> files = Files.list(folder)) {
      return files.sorted().toList();
    }
  }

  @Test
  void picturesIntoAFolderOrNone(@TempDir Path folder) throws Exception {
    Path input = write(folder, "in/data.txt", HEADER.replace("\n", ",LnErs2\n")
                                              + join(sweep()).replace("\n", ",7\n"));
    Analysis beside = EyeMonitor.analyse(input, PlotMode.BOOST);
    Path out = Files.createDirectories(folder.resolve("out"));
    Analysis into = EyeMonitor.analyse(input, PlotMode.BOOST,
                                       AnalysisOptions.defaults().pictures(Pictures.inFolder(out)));
    List<Path> expected = List.of(out.resolve("data_boost_Lane0.bmp"),
                                  out.resolve("data_boost_Lane2.bmp"));
    assertEquals(expected, into.pictures());
    assertEquals(expected, listed(out));
    assertEquals(expected, into.lanes().stream().map(LaneAnalysis::picture).toList());
    for (int k = 0; k < 2; ++k) {
      assertArrayEquals(bytes(beside.pictures().get(k)), bytes(into.pictures().get(k)));
    }
    assertTrue(into.resultText().endsWith("\n" + expected.get(1) + "\n"), into.resultText());
    assertEquals(values(beside), values(into));

    // No pictures: nothing written anywhere, the same answer, and the result text's last line empty.
    for (Path p : beside.pictures()) Files.delete(p);
    Analysis none = EyeMonitor.analyse(input, PlotMode.LANE_ERRORS,
                                       AnalysisOptions.defaults().pictures(Pictures.none()));
    Analysis drawn = EyeMonitor.analyse(input, PlotMode.LANE_ERRORS);
    assertEquals(List.of(), none.pictures());
    for (LaneAnalysis lane : none.lanes()) {
      assertNull(lane.picture());
      assertEquals(Optional.empty(), lane.writtenPicture());
    }
    assertTrue(none.lanes().get(0).marked(), "the best setting would be whitened");
    assertEquals(values(drawn), values(none));
    assertEquals(drawn.resultText().substring(0, drawn.resultText().lastIndexOf('\n', 
                     drawn.resultText().length() - 2) + 1) + "\n", none.resultText());
    for (Path p : drawn.pictures()) Files.delete(p);
    assertEquals(List.of(input), listed(input.getParent()));

    // A folder that is missing, or is no folder, is refused before the library is called.
    assertThrows(NoSuchFileException.class, () -> EyeMonitor.analyse(input, PlotMode.BOOST,
        AnalysisOptions.defaults().pictures(Pictures.inFolder(folder.resolve("missing")))));
    FileSystemException notFolder = assertThrows(FileSystemException.class,
        () -> EyeMonitor.analyse(input, PlotMode.BOOST,
                                 AnalysisOptions.defaults().pictures(Pictures.inFolder(input))));
    assertFalse(notFolder instanceof NoSuchFileException);
    assertEquals(List.of(input), listed(input.getParent()));
  }

  @Test
  void aPicturePathPastTheLimitInAFolderIsRefused(@TempDir Path folder) throws Exception {
    Path input = write(folder, "data.txt", HEADER + join(sweep()));
    Path deep = folder;
    while (deep.toString().getBytes(StandardCharsets.UTF_8).length < 250) {
      deep = deep.resolve("\u00e9".repeat(20));
    }
    Files.createDirectories(deep);
    Path into = deep;
    PathTooLongException e = assertThrows(PathTooLongException.class,
        () -> EyeMonitor.analyse(input, PlotMode.LANE_ERRORS,
                                 AnalysisOptions.defaults().pictures(Pictures.inFolder(into))));
    assertTrue(e.isPicture());
    assertEquals(into.resolve("data_lnerr_Lane0.bmp").toString(), e.getFile());
    assertEquals(e.getFile().getBytes(StandardCharsets.UTF_8).length, e.bytes());
  }

  @Test
  void aFailedFileKeepsItsWarningsAndDate(@TempDir Path folder) throws Exception {
    Path file = write(folder, "empty.txt", "\ufeffcm,c1,c2,LnErs0,temp\n\n");
    AnalysisException e = assertThrows(AnalysisException.class,
                                       () -> EyeMonitor.analyse(file, PlotMode.LANE_ERRORS));
    assertEquals(AnalysisError.NO_DATA, e.error());
    assertEquals(List.of(new Warning(WarningCode.BYTE_ORDER_MARK, ""),
                         new Warning(WarningCode.UNKNOWN_HEADERS, "temp"),
                         new Warning(WarningCode.LINES_WITHOUT_VALUE, "1")),
                 e.warnings());
    assertEquals(Optional.of(Instant.ofEpochSecond(FIXED_SECONDS)),
                 e.fileDate().map(OffsetDateTime::toInstant));
    assertEquals(List.of(file), listed(folder));
  }

  @Test
  void aLanePassesFromItsRadius(@TempDir Path folder) throws Exception {
    Analysis analysis = EyeMonitor.analyse(write(folder, "in.txt", HEADER + join(sweep())),
                                           PlotMode.LANE_ERRORS,
                                           AnalysisOptions.defaults().pictures(Pictures.none()));
    LaneAnalysis lane = analysis.lanes().get(0);
    int radius = lane.best().orElseThrow().radius();
    assertTrue(lane.passes(1) && lane.passes(radius));
    assertFalse(radius < LaneAnalysis.LARGEST_RADIUS && lane.passes(radius + 1));
    for (int wrong : new int[] {0, -1, LaneAnalysis.LARGEST_RADIUS + 1}) {
      assertThrows(IllegalArgumentException.class, () -> lane.passes(wrong), "radius " + wrong);
    }
  }
}
