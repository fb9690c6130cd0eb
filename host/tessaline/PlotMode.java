// host/tessaline/PlotMode.java
//
// What the cells of a picture show, with the number the library takes for it and the tag that its
// pictures' names carry.

package tessaline;

/** What the cells of the pictures show. */
public enum PlotMode {
  /** The attenuation measured at each setting; pictures named {@code <stem>_att_Lane<n>.bmp}. */
  ATTENUATION(0, "att"),
  /** The boost measured at each setting; pictures named {@code <stem>_boost_Lane<n>.bmp}. */
  BOOST(1, "boost"),
  /** The lane errors counted at each setting; pictures named {@code <stem>_lnerr_Lane<n>.bmp}. */
  LANE_ERRORS(2, "lnerr");

  private final int number;
  private final String tag;

  PlotMode(int number, String tag) {
    this.number = number;
    this.tag = tag;
  }

  /** {@return the library's number for this mode: 0 attenuation, 1 boost, 2 lane errors} */
  public int number() {
    return number;
  }

  /** {@return the tag of this mode in picture names and on the command line: att, boost, lnerr} */
  public String tag() {
    return tag;
  }

  /**
   * Returns the mode whose tag is {@code tag}.
   *
   * @param tag att, boost or lnerr
   * @return the mode with that tag
   * @throws IllegalArgumentException when no mode has that tag
   */
  public static PlotMode fromTag(String tag) {
    for (PlotMode mode : values()) {
      if (mode.tag.equals(tag)) return mode;
    }
    throw new IllegalArgumentException("no plot mode has the tag " + tag);
  }
}
