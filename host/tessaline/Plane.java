// host/tessaline/Plane.java
//
// What one C2 plane (one block of a picture) holds for a lane.

package tessaline;

/**
 * One C2 plane of a lane, one block of its picture.
 *
 * @param c2 the C2 setting of the plane
 * @param passScore the rows of this C2 whose value is 0, as a whole percentage of the plotted CM x C1
 *     settings (rounded down); above 100 where settings were measured more than once or lie outside
 *     the plotted settings. The picture prints it above the block only when it is 1 to 99.
 * @param zeroSettings the plotted settings of this plane whose value is 0 (the green cells, and the
 *     white one, in lane-error mode)
 */
public record Plane(int c2, int passScore, int zeroSettings) {}
