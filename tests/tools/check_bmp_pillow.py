"""Reads pictures written by graphics_bmp_pattern with Pillow and checks their size, palette and
pixel indices against the pattern and palette the canvas held.

usage: check_bmp_pillow.py <graphics_bmp_pattern> <scratch folder>
"""
import os
import subprocess
import sys

from PIL import Image

# (mode, rows, cols) as given to the writer; cols None means the fixed canvas.
CASES = [
    (0, 36, 50),
    (0, 400, None),
    (5, 9, 13),
    (300, 4, 4),
    (-1, 7, 9),   # grey ramp
    (-1, 8, None),  # the fixed canvas has no grey ramp: sixteen colours
    (0, 1, 1),
]


def round4(n):
    return 0 if n <= 0 else (n + 3) // 4 * 4


def expected_palette(mode, fixed):
    """The 256 (red, green, blue) entries the canvas should carry, written out independently."""
    palette = []
    for i in range(256):
        red, green, blue = ((i >> 2) & 7) * 32, ((i >> 5) & 7) * 32, (i & 3) * 64
        if mode != 0 and i < 16:
            level = 255 if i & 8 else 127
            red = level if i & 2 else 0
            green = level if i & 4 else 0
            blue = level if i & 1 else 0
        if mode == -1 and not fixed:
            red = green = blue = i
        palette.append((red, green, blue))
    if mode == 0:
        for k in range(16):
            palette[64 + k] = ((17 * k) & 255, (300 + k) & 255, (-k) & 255)
    return palette


def check(tool, folder, mode, rows, cols):
    fixed = cols is None
    name = os.path.join(folder, "pattern_%d_%d_%s.bmp" % (mode, rows, "fixed" if fixed else cols))
    args = [tool, name, str(mode)] + (["fixed"] if fixed else [str(rows), str(cols)])
    result = subprocess.run(args).returncode
    if result != 0:
        return ["%s: writer returned %d" % (name, result)]
    height, width = (400, 712) if fixed else (round4(rows), round4(cols))
    problems = []
    with Image.open(name) as image:
        if image.format != "BMP" or image.size != (width, height):
            return ["%s: read as %s %s, expected BMP %dx%d" % (name, image.format, image.size, width, height)]
        palette = expected_palette(mode, fixed)
        if image.mode == "P":
            flat = image.getpalette()[:768]
            got = [tuple(flat[3 * i:3 * i + 3]) for i in range(256)]
            for i in range(256):
                if got[i] != palette[i]:
                    problems.append("%s: palette entry %d is %s, expected %s" % (name, i, got[i], palette[i]))
                    break
        elif image.mode == "L":
            # Pillow reads a palette that is a grey ramp as grey levels, which are then the indices.
            if palette != [(i, i, i) for i in range(256)]:
                problems.append("%s: read as grey levels, but the palette is no grey ramp" % name)
        else:
            return ["%s: read in mode %s" % (name, image.mode)]
        data = image.tobytes()
    for row in range(height):  # Pillow's row 0 is the top of the picture, the canvas's top row
        y = height - 1 - row
        for x in range(width):
            want = (3 * x + 7 * y + (x // 5) * (y // 3)) % 256
            got = data[row * width + x]
            if got != want:
                problems.append("%s: pixel (%d, %d) is %d, expected %d" % (name, x, y, got, want))
                return problems
    if os.path.getsize(name) != width * height + 1078:
        problems.append("%s: %d bytes, expected %d" % (name, os.path.getsize(name), width * height + 1078))
    return problems


def main():
    tool, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    problems = []
    for mode, rows, cols in CASES:
        problems += check(tool, folder, mode, rows, cols)
    for problem in problems:
        print(problem)
    print("%d pictures checked, %d problems" % (len(CASES), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
