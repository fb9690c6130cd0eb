// tests/natives_java/modular/lanecheck/LaneCheck.java
//
// Analyses the file it is given and prints each lane's best setting and radius, or "none".

package lanecheck;

import java.nio.file.Path;
import tessaline.EyeMonitor;
import tessaline.LaneAnalysis;
import tessaline.PlotMode;

public class LaneCheck {
  public static void main(String[] args) throws Exception {
    for (LaneAnalysis lane : EyeMonitor.analyse(Path.of(args[0]), PlotMode.LANE_ERRORS).lanes()) {
      System.out.println("lane " + lane.lane() + ": "
                         + lane.best().map(b -> b.setting() + " radius " + b.radius()).orElse("none"));
    }
  }
}
