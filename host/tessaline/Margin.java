// host/tessaline/Margin.java
//
// How far the error-free settings reach from the best setting in one direction.

package tessaline;

/**
 * How many settings of value 0 follow the best setting, one step at a time, in one direction of CM,
 * C1 or C2 (the best setting itself not counted), and why they end. In the picture these are the
 * green cells next to the white one along a cell row or column (for CM and C1), or at the same place
 * of the neighbouring blocks (for C2).
 *
 * @param settings the number of consecutive settings of value 0
 * @param end why the next setting does not count
 */
public record Margin(int settings, MarginEnd end) {}
