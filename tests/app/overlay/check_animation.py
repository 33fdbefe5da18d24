#!/usr/bin/python3
"""Describes a recorded GIF with PIL, one line a frame.

check_animation.py GIF
    Prints "size=WxH", "loop=N", then for every frame "DURATION COLOUR" where
    COLOUR is the frame's one colour as RRGGBB, or "mixed" when the frame
    holds more than one.
"""
import sys

from PIL import Image


def main():
    image = Image.open(sys.argv[1])
    print("size=%dx%d" % image.size)
    print("loop=%s" % image.info.get("loop"))
    for index in range(getattr(image, "n_frames", 1)):
        image.seek(index)
        colours = image.convert("RGB").getcolors(1)
        colour = "%02X%02X%02X" % colours[0][1] if colours else "mixed"
        print("%s %s" % (image.info.get("duration"), colour))


main()
