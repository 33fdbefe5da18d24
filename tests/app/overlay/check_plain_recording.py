#!/usr/bin/python3
"""Looks for anything but a plain backdrop in a recorded GIF, with PIL.

check_plain_recording.py GIF RRGGBB PNG [LEFT,TOP,RIGHT,BOTTOM ...]
    Every frame of the GIF is to show only the colour RRGGBB (each channel
    within 8), but inside the rectangles given (where the pointer was). The
    middle frame is saved as PNG. Prints "frames=N", then for each frame
    that shows something else "frame I: N pixels in LEFT,TOP,RIGHT,BOTTOM";
    exits with 1 when there is any.
"""
import sys

from PIL import Image, ImageChops


def main():
    path, colour, png = sys.argv[1:4]
    allowed = [tuple(int(v) for v in box.split(",")) for box in sys.argv[4:]]
    backdrop = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
    image = Image.open(path)
    count = getattr(image, "n_frames", 1)
    print("frames=%d" % count)
    plain = Image.new("RGB", image.size, backdrop)
    failed = False
    for index in range(count):
        image.seek(index)
        frame = image.convert("RGB")
        if index == count // 2:
            frame.save(png)
        # A pixel differs where a channel is more than 8 off the backdrop.
        red, green, blue = ImageChops.difference(frame, plain).split()
        largest = ImageChops.lighter(ImageChops.lighter(red, green), blue)
        difference = largest.point(lambda v: 255 if v > 8 else 0)
        for box in allowed:
            difference.paste(0, box)
        bounds = difference.getbbox()
        if bounds:
            pixels = sum(1 for v in difference.getdata() if v)
            print("frame %d: %d pixels in %d,%d,%d,%d" % ((index, pixels) + bounds))
            failed = True
    sys.exit(1 if failed else 0)


main()
