// tests/command_java/tessaline/command/batch/ChannelTest.java
//
// The workers' channel: a request and a file's result read back as they were written, several in a
// row, with texts beyond ASCII and beyond the 64 KiB that writeUTF holds, and the warnings' codes.

package tessaline.command.batch;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.DataInputStream;
import java.io.DataOutputStream;
import java.io.EOFException;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;
import tessaline.command.report.LaneMarks;
import tessaline.internal.PathBytes;

class ChannelTest {
  // Marks whose rows differ from row to row, so that a row read into another place shows.
  private static LaneMarks marks(int best, int seed) {
    int[] rows = new int[LaneMarks.ROWS];
    for (int k = 0; k < rows.length; ++k) rows[k] = (seed * 7919 + k * 104729) & 0xFFFF;
    return new LaneMarks(best, rows);
  }

  private static final List<FileResult> RESULTS = List.of(
      new FileResult(0, true, "in/a.txt: analysed, lane 0 best 5/7/2 radius 9",
                     "{\"format\":1,\"input\":\"in/a.txt\"}", "in/a.txt,0\r\n", "<section>",
                     1, new int[] {16, 10, 7},
                     new LaneMarks[] {marks(5 << 16 | 7 << 8 | 2, 1), null,
                                      marks(LaneMarks.NO_BEST, 2), null},
                     List.of("BYTE_ORDER_MARK", "FIELDS_NOT_MATCHED"),
                     5 << 16 | 7 << 8 | 2, "",
                     new String[] {"station01", null, "2027-01-15"}, 1_800_000_000_123L,
                     new int[] {9, 3, 2, 1, 0, 4, 5, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, 0}),
      new FileResult(41, false, "Jos\u00e9_\u4e2d_\ud83d\ude00.txt: failed, No data to process",
                     "", "", "", 0, new int[3], new LaneMarks[4], List.of("NO_FINAL_LINE_END"),
                     LaneMarks.NO_BEST, "NO_DATA", new String[0], Long.MIN_VALUE, new int[0]),
      new FileResult(7, true, "x".repeat(70_000) + "\ud83d\ude00", "\u0000", "y\r\n".repeat(30_000),
                     "\u00e9".repeat(40_000), 4, new int[] {1, 1, 1},
                     new LaneMarks[] {marks(0, 3), marks(15 << 16 | 15 << 8 | 6, 4), marks(1, 5),
                                      marks(LaneMarks.NO_BEST, 6)}, List.of(),
                     3 << 16 | 4 << 8 | 1, "WORKER_ENDED",
                     new String[] {"\u00e9".repeat(30_000)}, -1L, new int[36]));

  @Test
  void resultsReadBackAsTheyWereWritten() throws IOException {
    ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    DataOutputStream out = new DataOutputStream(bytes);
    for (FileResult result : RESULTS) Channel.writeResult(out, result);
    out.flush();
    DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes.toByteArray()));
    for (FileResult expected : RESULTS) {
      FileResult read = Channel.readResult(in);
      String what = "result " + expected.index();
      assertEquals(expected.index(), read.index(), what);
      assertEquals(expected.analysed(), read.analysed(), what);
      assertEquals(List.of(expected.line(), expected.json(), expected.csv(), expected.html()),
                   List.of(read.line(), read.json(), read.csv(), read.html()), what);
      assertEquals(expected.lanesFailing(), read.lanesFailing(), what);
      assertArrayEquals(expected.plotted(), read.plotted(), what);
      assertEquals(expected.warnings(), read.warnings(), what);
      assertEquals(expected.commonSetting(), read.commonSetting(), what);
      assertEquals(expected.error(), read.error(), what);
      assertArrayEquals(expected.fieldValues(), read.fieldValues(), what);
      assertEquals(expected.fileDate(), read.fileDate(), what);
      assertArrayEquals(expected.measures(), read.measures(), what);
      for (int lane = 0; lane < expected.lanes().length; ++lane) {
        LaneMarks want = expected.lanes()[lane];
        LaneMarks got = read.lanes()[lane];
        if (want == null) {
          assertNull(got, what + " lane " + lane);
          continue;
        }
        assertEquals(want.best(), got.best(), what + " lane " + lane);
        assertArrayEquals(want.zeroRows(), got.zeroRows(), what + " lane " + lane);
      }
    }
    assertEquals(-1, in.read(), "nothing is left after the results");
  }

  // The bytes of text in ISO 8859-1.
  private static byte[] latin1(String text) {
    return text.getBytes(StandardCharsets.ISO_8859_1);
  }

  @Test
  void requestsReadBackAsTheyWereWritten() throws IOException {
    List<Channel.Request> requests = List.of(
        new Channel.Request(0, new InputFile("in/a.txt", "in", "a.txt")),
        new Channel.Request(1, new InputFile("", "", "")),
        new Channel.Request(2, new InputFile("a\u0000b/Jos\u00e9_\u4e2d_\ud83d\ude00.txt", "a\u0000b",
                                             "Jos\u00e9_\u4e2d_\ud83d\ude00.txt")),
        new Channel.Request(Integer.MAX_VALUE, new InputFile(
            "C:\\data\\" + "d".repeat(20_000) + ".txt", "data", "d".repeat(20_000) + ".txt")),
        // A name that is no UTF-8 goes as its bytes; its texts are Java's display of them.
        new Channel.Request(3, new InputFile(
            "in/caf\ufffd.txt", "in", "caf\ufffd.txt", PathBytes.path(latin1("in/caf\u00e9.txt")),
            Path.of("in"), PathBytes.path(latin1("caf\u00e9.txt")), null)),
        // A path far beyond 64 KiB, which no two-byte length holds.
        new Channel.Request(4, InputFile.given("d/".repeat(35_000) + "x.txt")));
    ByteArrayOutputStream bytes = new ByteArrayOutputStream();
    DataOutputStream out = new DataOutputStream(bytes);
    for (Channel.Request r : requests) Channel.writeRequest(out, r.index(), r.input());
    DataInputStream in = new DataInputStream(new ByteArrayInputStream(bytes.toByteArray()));
    for (Channel.Request expected : requests) assertEquals(expected, Channel.readRequest(in));
    assertThrows(EOFException.class, () -> Channel.readRequest(in), "the end of the requests");
  }
}
