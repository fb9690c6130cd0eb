// tests/command_java/tessaline/command/batch/FileAnalysisTest.java
//
// What the command makes of the inputs the typed API refuses before it calls the library: each is
// named as the library names it, by the kind of refusal, never guessed from a message. The library's
// 255 bytes are counted in UTF-8, as the typed API hands a path over, in which a character beyond
// U+FFFF takes four bytes. None of these cases reaches the library.

package tessaline.command.batch;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import tessaline.AnalysisError;
import tessaline.Pictures;
import tessaline.PlotMode;

class FileAnalysisTest {
  private static final int LIMIT = 255;                   // the bytes the library holds
  private static final String SMILE = "\ud83d\ude00";     // U+1F600: 4 bytes of UTF-8

  // error is an AnalysisError, or a BatchError of the command's own.
  private record Case(String what, String input, PlotMode mode, List<Integer> axes,
                      Enum<?> error, String detail) {
    String message() {
      return error instanceof AnalysisError a ? a.message() : ((BatchError) error).message();
    }
  }

  // Makes an empty file at path, with its folders; returns its path as the command is given it.
  private static String touch(Path path) throws IOException {
    Files.createDirectories(path.getParent());
    Files.createFile(path);
    return path.toString();
  }

  private static int utf8(String text) {
    return text.getBytes(StandardCharsets.UTF_8).length;
  }

  @Test
  void namesWhatTheApiRefusesAsTheLibraryWould(@TempDir Path folder) throws IOException {
    String prefix = folder + "/";
    // The input is beyond the limit by one character beyond U+FFFF, though it has fewer UTF-16
    // units than the limit.
    int smiles = (LIMIT - utf8(prefix) - 4) / 4 + 1;
    String wideInput = touch(folder.resolve(SMILE.repeat(smiles) + ".txt"));
    assertTrue(utf8(wideInput) > LIMIT && wideInput.length() <= LIMIT, wideInput);
    // The input fits, its pictures' paths (12 bytes longer) do not.
    int fewer = (LIMIT - utf8(prefix) - 2 - 4) / 4;
    String widePictures = touch(folder.resolve("w/" + SMILE.repeat(fewer) + ".txt"));
    assertTrue(utf8(widePictures) <= LIMIT && utf8(widePictures) + 12 > LIMIT, widePictures);
    // The same with ASCII names, and an ASCII input too long.
    String nearLimit = touch(folder.resolve("n".repeat(LIMIT - 4 - prefix.length()) + ".txt"));
    String tooLong = touch(folder.resolve("d".repeat(200)).resolve("f".repeat(60) + ".txt"));
    Files.createDirectory(folder.resolve("a folder.txt"));
    String stem = widePictures.substring(0, widePictures.length() - 4);
    String nearStem = nearLimit.substring(0, nearLimit.length() - 4);
    List<Integer> usual = List.of(1, 0, 2);

    Case[] cases = {
        new Case("U+0000 in the path", prefix + "a\u0000b.txt", PlotMode.LANE_ERRORS, usual,
                 AnalysisError.UNABLE_TO_OPEN_INPUT, prefix + "a\u0000b.txt"),
        new Case("input beyond the limit by characters beyond U+FFFF", wideInput,
                 PlotMode.LANE_ERRORS, usual, BatchError.PATH_TOO_LONG, wideInput),
        new Case("pictures beyond the limit by characters beyond U+FFFF", widePictures,
                 PlotMode.LANE_ERRORS, usual, AnalysisError.CANNOT_OPEN_OUTPUT,
                 "the picture path is longer than 255 bytes: " + stem + "_lnerr_Lane0.bmp"),
        new Case("pictures beyond the limit, in boost mode", nearLimit, PlotMode.BOOST, usual,
                 AnalysisError.CANNOT_OPEN_OUTPUT,
                 "the picture path is longer than 255 bytes: " + nearStem + "_boost_Lane0.bmp"),
        new Case("input beyond the limit", tooLong, PlotMode.LANE_ERRORS, usual,
                 BatchError.PATH_TOO_LONG, tooLong),
        new Case("missing input", prefix + "missing.txt", PlotMode.ATTENUATION, usual,
                 AnalysisError.UNABLE_TO_OPEN_INPUT, prefix + "missing.txt"),
        new Case("folder as input", prefix + "a folder.txt", PlotMode.LANE_ERRORS, usual,
                 AnalysisError.UNABLE_TO_OPEN_INPUT, prefix + "a folder.txt"),
        new Case("selector out of range", nearLimit, PlotMode.LANE_ERRORS, List.of(1, 0, 3),
                 AnalysisError.INVALID_AXIS_SELECTOR, "3"),
    };
    for (Case c : cases) {
      FileAnalysis.Outcome outcome = FileAnalysis.analyse(c.input(), c.mode(), c.axes(),
                                                          Pictures.besideInput());
      FileAnalysis.Failed failed = assertInstanceOf(FileAnalysis.Failed.class, outcome, c.what());
      assertEquals(List.of(c.error().name(), c.message(), c.detail(), List.of()),
                   List.of(failed.error(), failed.message(), failed.detail(), failed.pictures()),
                   c.what());
    }
  }
}
