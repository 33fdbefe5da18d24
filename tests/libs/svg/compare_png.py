#!/usr/bin/python3
"""Compares two RGBA PNG files pixel by pixel, colours weighted by alpha.

Usage: compare_png.py OURS REFERENCE MAX_DIFFERENCE MAX_MEAN [DIFF_PNG]
A pixel's difference is the largest difference of its premultiplied
channels (0..255). Passes (exit 0) when the sizes match, no pixel differs
by more than MAX_DIFFERENCE (edges may be shaded a little differently) and
the mean difference is at most MAX_MEAN (nothing is shifted throughout).
DIFF_PNG receives the differences, brightened, for a person to look at.
"""
import sys

from PIL import Image, ImageChops


def premultiplied(image):
    image = image.convert("RGBA")
    r, g, b, a = image.split()
    return Image.merge("RGBA", [ImageChops.multiply(channel, a) for channel in (r, g, b)] + [a])


def main():
    ours, reference = Image.open(sys.argv[1]), Image.open(sys.argv[2])
    max_difference, max_mean = int(sys.argv[3]), float(sys.argv[4])
    if ours.size != reference.size:
        print(f"size {ours.size} != reference {reference.size}")
        return 1
    channels = ImageChops.difference(premultiplied(ours), premultiplied(reference)).split()
    worst = channels[0]
    for channel in channels[1:]:
        worst = ImageChops.lighter(worst, channel)
    values = list(worst.getdata())
    largest, mean = max(values), sum(values) / len(values)
    over = sum(1 for value in values if value > max_difference)
    print(f"size {ours.size}: largest difference {largest}, {over} pixels over {max_difference}, "
          f"mean {mean:.3f} (at most {max_mean})")
    if len(sys.argv) > 5:
        worst.point(lambda v: min(255, v * 4)).save(sys.argv[5])
    return 0 if over == 0 and mean <= max_mean else 1


if __name__ == "__main__":
    sys.exit(main())
