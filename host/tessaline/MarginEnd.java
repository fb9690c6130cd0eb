// host/tessaline/MarginEnd.java
//
// Why a margin of the best setting ends.

package tessaline;

/** Why the error-free settings in one direction from the best setting end. */
public enum MarginEnd {
  /** The next setting's value is not 0: in lane-error mode, it has errors. */
  NON_ZERO,
  /** The next setting was not measured: the file has no row for it. */
  NO_ROW,
  /** The next setting lies beyond the settings the picture plots. */
  EDGE
}
