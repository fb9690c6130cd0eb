// host/tessaline/Warning.java
//
// One warning of an analysis: its kind and what it concerns.

package tessaline;

import java.util.Objects;

/**
 * One warning of an analysis, see {@link WarningCode} for each code's detail.
 *
 * @param code what kind of warning
 * @param detail what it concerns: a count in decimal, names, or empty
 */
public record Warning(WarningCode code, String detail) {
  /**
   * Makes a warning.
   *
   * @param code what kind of warning
   * @param detail what it concerns
   */
  public Warning {
    Objects.requireNonNull(code, "code");
    Objects.requireNonNull(detail, "detail");
  }
}
