// host/tessaline/LaneAnalysis.java
//
// What the analysis of an eye-monitor file found for one lane: its picture, its best setting with
// what was measured there and how far the error-free settings reach around it, and per C2 plane its
// pass score and error-free settings.

package tessaline;

import java.nio.file.Path;
import java.util.List;
import java.util.Objects;
import java.util.Optional;
import java.util.OptionalInt;

/**
 * One lane with data. Its values are those of its picture: a setting's value is the lane's value (its
 * errors, attenuation or boost, as the plot mode says) on the setting's last row in the file, the
 * colour of its cell; the plotted settings are those of the picture's cells (CM 0 to R - 1, C1 0 to
 * C - 1, C2 0 to B - 1, see {@link Analysis#plottedCm()}).
 *
 * @param lane the lane, 0 to 3
 * @param picture the lane's picture; null when the call wrote no pictures ({@link Pictures#none()}),
 *     see {@link #writtenPicture()}
 * @param best the setting the search found; empty in repeat mode or when no setting has the value 0
 * @param marked whether the picture whitens the best setting's cell. A best setting is not marked
 *     when it has no row of its own (the search carries a plane's values over into the next plane
 *     where that one has no row), or when the axes leave it out of the picture
 * @param attenuation the attenuation of the best setting's last row, where the lane has an
 *     attenuation column and the best setting a row
 * @param boost the boost of the best setting's last row, likewise
 * @param margins the error-free settings around the best setting; empty without a best setting
 * @param planes each plotted C2 plane, C2 0 first
 * @param zeroSettings every plotted setting whose value is 0, in the order of {@link Setting}
 */
public record LaneAnalysis(int lane, Path picture, Optional<BestSetting> best, boolean marked,
                           OptionalInt attenuation, OptionalInt boost, Optional<Margins> margins,
                           List<Plane> planes, List<Setting> zeroSettings) {
  /** The smallest radius a best setting has and {@link #passes(int)} takes, in half cells. */
  public static final int SMALLEST_RADIUS = 1;
  /** The largest radius a best setting has and {@link #passes(int)} takes, in half cells. */
  public static final int LARGEST_RADIUS = 15;

  /**
   * Makes a lane's analysis that holds unmodifiable copies of the lists.
   *
   * @param lane the lane
   * @param picture the lane's picture, or null
   * @param best the setting the search found
   * @param marked whether the picture whitens it
   * @param attenuation the attenuation measured there
   * @param boost the boost measured there
   * @param margins the error-free settings around it
   * @param planes each plotted C2 plane
   * @param zeroSettings every plotted setting of value 0
   */
  public LaneAnalysis {
    Objects.requireNonNull(best, "best");
    Objects.requireNonNull(attenuation, "attenuation");
    Objects.requireNonNull(boost, "boost");
    Objects.requireNonNull(margins, "margins");
    planes = List.copyOf(planes);
    zeroSettings = List.copyOf(zeroSettings);
  }

  /** {@return the lane's picture; empty when the call wrote no pictures} */
  public Optional<Path> writtenPicture() {
    return Optional.ofNullable(picture);
  }

  /**
   * Grades the lane as the tessaline command's {@code --require-radius} does: it passes when it has a
   * best setting whose error-free disc has a radius of {@code radius} half cells or more.
   *
   * @param radius the smallest radius that passes, {@link #SMALLEST_RADIUS} to {@link
   *     #LARGEST_RADIUS}
   * @return whether the lane passes; never in repeat mode, where no lane has a best setting
   * @throws IllegalArgumentException when {@code radius} is outside 1 to 15
   */
  public boolean passes(int radius) {
    if (radius < SMALLEST_RADIUS || radius > LARGEST_RADIUS) {
      throw new IllegalArgumentException("the required radius is " + SMALLEST_RADIUS + " to "
                                         + LARGEST_RADIUS + ", not " + radius);
    }
    return best.isPresent() && best.get().radius() >= radius;
  }
}
