// tests/command_java/tessaline/command/CommandLineTest.java
//
// The command line from its one table: the usage text made from it reads as it always has
// (tests/command_java/usage.txt), and the arguments a batch hands its workers read back, with the
// command's own parser, as the settings they were made of. Run with the system property
// tessaline.test.usage naming usage.txt.

package tessaline.command;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Optional;
import org.junit.jupiter.api.Test;
import tessaline.PlotMode;
import tessaline.command.batch.Making;
import tessaline.command.report.Fields;
import tessaline.json.Grade;

class CommandLineTest {
  @Test
  void theUsageTextIsAsItWas() throws IOException {
    String expected = Files.readString(Path.of(System.getProperty("tessaline.test.usage")),
                                       StandardCharsets.UTF_8);
    assertEquals(expected, CommandLine.usage());
  }

  @Test
  void anErrorWithoutDetailHasNoColonAfterItsMessage() {
    assertEquals("ERROR: Write error\n", Main.errorLine("Write error", ""));
    assertEquals("ERROR: No data to process: in/a.txt\n",
                 Main.errorLine("No data to process", "in/a.txt"));
  }

  @Test
  void aWorkerReadsBackWhatItsArgumentsWereMadeOf() {
    Making[] makings = {
        new Making(PlotMode.LANE_ERRORS, List.of(1, 0, 2), Optional.empty(), false, null),
        new Making(PlotMode.BOOST, List.of(2, 1, 0), Optional.empty(), true, null),
        new Making(PlotMode.LANE_ERRORS, List.of(0, 2, 1), Optional.of(new Grade(Grade.LARGEST)),
                   true, Path.of("/w/a report, with \"quotes\" and --json")),
        new Making(PlotMode.ATTENUATION, List.of(1, 0, 2), Optional.empty(), false,
                   Path.of("/w/Jos\u00e9/\ud83d\ude00")),
        new Making(PlotMode.LANE_ERRORS, List.of(1, 0, 2), Optional.empty(), true, null,
                   Path.of("/w/pictures --no-pictures"), false,
                   Fields.of("(?<station>[^/]+)/(?<day>[^/]+)/.* --json")),
        new Making(PlotMode.LANE_ERRORS, List.of(1, 0, 2), Optional.empty(), false, null, null,
                   true, Fields.of("-(?<unit>.*)")),
    };
    for (Making making : makings) {
      List<String> args = CommandLine.workerArguments(making);
      assertEquals(making, CommandLine.workerMaking(args.toArray(new String[0])), args.toString());
    }
  }
}
