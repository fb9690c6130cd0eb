// host/tessaline/json/Grade.java
//
// The grade of --require-radius: a lane passes when it has a best setting whose error-free disc has
// at least the required radius, the rule of the API's LaneAnalysis.passes. It lives with the JSON
// object that shows it, below all of the command's packages, so that the batch, the command line,
// the CSV and the page judge lanes by the same rule and say why in the same words.

package tessaline.json;

import tessaline.Analysis;
import tessaline.LaneAnalysis;

/**
 * Grades lanes by the radius of their best setting.
 *
 * @param requiredRadius the smallest radius that passes, in half cells, 1 to 15
 */
public record Grade(int requiredRadius) {
  /** The smallest radius a grade may require, in half cells. */
  public static final int SMALLEST = LaneAnalysis.SMALLEST_RADIUS;
  /** The largest radius a grade may require, in half cells. */
  public static final int LARGEST = LaneAnalysis.LARGEST_RADIUS;

  /** Makes a grade; a radius outside 1 to 15 is an IllegalArgumentException. */
  public Grade {
    if (requiredRadius < SMALLEST || requiredRadius > LARGEST) {
      throw new IllegalArgumentException("the required radius is " + SMALLEST + " to " + LARGEST
                                         + ", not " + requiredRadius);
    }
  }

  /** Whether the lane has a best setting of the required radius or more. */
  public boolean passes(LaneAnalysis lane) {
    return lane.passes(requiredRadius);
  }

  /** Whether every lane of the analysis passes. */
  public boolean passes(Analysis analysis) {
    return analysis.lanes().stream().allMatch(this::passes);
  }

  /** Says why a lane of the analysis passes or fails, in a few words. */
  public String reason(Analysis analysis, LaneAnalysis lane) {
    if (lane.best().isEmpty()) {
      return analysis.repeatMode() ? "repeat mode: no lane has a best setting"
                                   : "no setting is error-free";
    }
    int radius = lane.best().get().radius();
    return "radius " + radius + (radius >= requiredRadius ? " reaches " : " is below ")
        + requiredRadius;
  }
}
