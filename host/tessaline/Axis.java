// host/tessaline/Axis.java
//
// The three equaliser settings of an eye-monitor file, each of which can run along a block of a
// picture, up its cells or from block to block, with the library's selector number for it.

package tessaline;

/** An equaliser setting that one direction of a picture runs along. */
public enum Axis {
  /** The CM setting (selector 0). */
  CM,
  /** The C1 setting (selector 1). */
  C1,
  /** The C2 setting (selector 2). */
  C2;

  /** {@return the library's selector number for this setting: 0 CM, 1 C1, 2 C2} */
  public int selector() {
    return ordinal();
  }
}
