#!/usr/bin/python3
"""Compares two RGBA PNG files pixel by pixel, colours weighted by alpha.

Usage: compare_png.py OURS REFERENCE TOLERANCE [DIFF_PNG]
Prints the size of both, the largest channel difference and the number of
pixels over the tolerance; exits 0 when the sizes match and no pixel is over.
"""
import sys

from PIL import Image, ImageChops


def premultiplied(image):
    image = image.convert("RGBA")
    r, g, b, a = image.split()
    def times_alpha(channel):
        return ImageChops.multiply(channel, a)
    return Image.merge("RGBA", (times_alpha(r), times_alpha(g), times_alpha(b), a))


def main():
    ours, reference = Image.open(sys.argv[1]), Image.open(sys.argv[2])
    tolerance = int(sys.argv[3])
    if ours.size != reference.size:
        print(f"size {ours.size} != reference {reference.size}")
        return 1
    difference = ImageChops.difference(premultiplied(ours), premultiplied(reference))
    channels = difference.split()
    largest = max(channel.getextrema()[1] for channel in channels)
    worst = channels[0]
    for channel in channels[1:]:
        worst = ImageChops.lighter(worst, channel)
    over = sum(1 for value in worst.getdata() if value > tolerance)
    print(f"size {ours.size} largest difference {largest} pixels over {tolerance}: {over}")
    if len(sys.argv) > 4:
        worst.point(lambda v: min(255, v * 4)).save(sys.argv[4])
    return 0 if over == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
