// host/tessaline/Margins.java
//
// The six margins of a best setting: towards lower and higher CM, C1 and C2.

package tessaline;

/**
 * The margins of a best setting towards lower and higher values of each of CM, C1 and C2.
 *
 * @param cmLower towards lower CM (down the cells of its block, with the default axes)
 * @param cmHigher towards higher CM (up the cells)
 * @param c1Lower towards lower C1 (left along the cells)
 * @param c1Higher towards higher C1 (right along the cells)
 * @param c2Lower towards lower C2 (the blocks to the left)
 * @param c2Higher towards higher C2 (the blocks to the right)
 */
public record Margins(Margin cmLower, Margin cmHigher, Margin c1Lower, Margin c1Higher,
                      Margin c2Lower, Margin c2Higher) {}
