#!/usr/bin/python3
"""Reads the clock a recorded window drew into each image of a GIF.

frame_clocks.py GIF BITS
    The window shows a number of BITS bits as that many cells side by side
    across the picture, the highest bit first, black for 1 and white for 0.
    Prints one line per image: "<ms the image starts in the file> <number>".
"""
import sys

from PIL import Image


def main():
    path, bits = sys.argv[1], int(sys.argv[2])
    image = Image.open(path)
    start = 0
    for index in range(getattr(image, "n_frames", 1)):
        image.seek(index)
        picture = image.convert("L")
        cell = picture.width // bits
        number = 0
        for bit in range(bits):
            number = number * 2 + (1 if picture.getpixel((bit * cell + cell // 2, picture.height // 2)) < 128 else 0)
        print(start, number)
        start += image.info.get("duration", 0)


main()
