// tests/natives_maven/consumer/src/main/java/consumer/LaneReport.java
//
// Analyses the file it is given and prints each lane's best setting with its radius, or "none".

package consumer;

import java.nio.file.Path;
import tessaline.Analysis;
import tessaline.EyeMonitor;
import tessaline.LaneAnalysis;
import tessaline.PlotMode;

public class LaneReport {
  public static void main(String[] args) throws Exception {
    Analysis analysis = EyeMonitor.analyse(Path.of(args[0]), PlotMode.LANE_ERRORS);
    for (LaneAnalysis lane : analysis.lanes()) {
      System.out.println("lane " + lane.lane() + ": "
                         + lane.best().map(b -> b.setting() + " radius " + b.radius()).orElse("none"));
    }
  }
}
