// host/tessaline/Setting.java
//
// One equaliser setting of an eye-monitor file: its CM, C1 and C2.

package tessaline;

/**
 * One CM/C1/C2 setting, always in these terms whatever the axes of the pictures. Settings order by
 * C2, then CM, then C1: block by block, then up a block's cell rows, then along them.
 *
 * @param cm the CM setting (the cell row, with the default axes)
 * @param c1 the C1 setting (the cell column inside a block)
 * @param c2 the C2 setting (the block)
 */
public record Setting(int cm, int c1, int c2) implements Comparable<Setting> {
  /**
   * Orders settings by C2, then CM, then C1.
   *
   * @param other the setting to compare with
   * @return below 0, 0 or above 0 as this setting comes before, with or after {@code other}
   */
  @Override
  public int compareTo(Setting other) {
    if (c2 != other.c2) return Integer.compare(c2, other.c2);
    if (cm != other.cm) return Integer.compare(cm, other.cm);
    return Integer.compare(c1, other.c1);
  }

  /** {@return the setting as the pictures' captions write it, CM/C1/C2: {@code 5/7/2}} */
  @Override
  public String toString() {
    return cm + "/" + c1 + "/" + c2;
  }
}
