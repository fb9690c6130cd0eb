// host/tessaline/Range.java
//
// The smallest and the largest value that one column of an eye-monitor file held.

package tessaline;

/**
 * The smallest and the largest value of one column of an eye-monitor file.
 *
 * @param low the smallest value
 * @param high the largest value
 */
public record Range(int low, int high) {}
