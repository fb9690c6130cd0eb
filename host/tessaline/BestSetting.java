// host/tessaline/BestSetting.java
//
// The setting the best-setting search found: the centre of the largest disc of error-free settings
// of its C2 plane, and that disc's radius.

package tessaline;

/**
 * A setting found by the best-setting search: the one deepest inside the largest disc of settings of
 * value 0 in its C2 plane (in lane-error mode: the widest error-free region), ties broken by the
 * values just around the discs. The picture marks it white and names it in its caption,
 * {@code Best CMC1C2:5/7/2}.
 *
 * @param setting the setting at the disc's centre
 * @param radius the disc's radius in half cells, 1 (the setting alone) to 15 (seven and a half cells):
 *     2 takes in the four neighbours, 3 the 3 x 3 block around it
 */
public record BestSetting(Setting setting, int radius) {}
