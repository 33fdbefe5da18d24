#!/usr/bin/python3
"""Independent check of a capture read back from the X side.

check_capture.py FILE RAW WIDTH HEIGHT LEFT TOP RIGHT BOTTOM BAND RRGGBB
    PIL reads FILE (any format it knows) as a WIDTH x HEIGHT image. RAW holds
    the R, G, B, A bytes of the frozen screen under the selection. A
    rectangle annotation was drawn on the box LEFT, TOP, RIGHT, BOTTOM: every
    pixel farther than BAND from the box's outline shows RAW exactly, and
    along each side of the box the colour RRGGBB covers at least the side's
    length.
Prints OK or the first problem; the exit code is 0 only for OK.
"""
import sys

from PIL import Image


def fail(message):
    print(message)
    sys.exit(1)


def main():
    path, raw_path = sys.argv[1:3]
    width, height, left, top, right, bottom, band = (int(value) for value in sys.argv[3:10])
    colour = tuple(int(sys.argv[10][i:i + 2], 16) for i in (0, 2, 4))
    image = Image.open(path).convert("RGB")
    if image.size != (width, height):
        fail("size %dx%d, expected %dx%d" % (image.size + (width, height)))
    with open(raw_path, "rb") as raw_file:
        expected = Image.frombytes("RGBA", (width, height), raw_file.read()).convert("RGB")
    actual, screen = image.load(), expected.load()

    def near_outline(x, y):
        inside_outer = left - band <= x < right + band and top - band <= y < bottom + band
        inside_inner = left + band <= x < right - band and top + band <= y < bottom - band
        return inside_outer and not inside_inner

    for y in range(height):
        for x in range(width):
            if not near_outline(x, y) and actual[x, y] != screen[x, y]:
                fail("pixel %d,%d is %s, the screen shows %s" % (x, y, actual[x, y], screen[x, y]))

    sides = {
        "top": [(x, y) for x in range(left, right) for y in range(top - band, top + band)],
        "bottom": [(x, y) for x in range(left, right) for y in range(bottom - band, bottom + band)],
        "left": [(x, y) for y in range(top, bottom) for x in range(left - band, left + band)],
        "right": [(x, y) for y in range(top, bottom) for x in range(right - band, right + band)],
    }
    for name, points in sides.items():
        painted = sum(1 for x, y in points if 0 <= x < width and 0 <= y < height and actual[x, y] == colour)
        length = (right - left) if name in ("top", "bottom") else (bottom - top)
        if painted < length:
            fail("the %s side has %d pixels of the pen colour, fewer than its length %d" % (name, painted, length))
    print("OK")


main()
