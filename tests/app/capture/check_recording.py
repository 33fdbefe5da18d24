#!/usr/bin/python3
"""Checks a recorded GIF with PIL.

check_recording.py GIF WIDTH HEIGHT FRAMES DELAY_MS RAW
    The file is a WIDTH x HEIGHT GIF that loops endlessly, with FRAMES frames
    (-1: any number from 1 on) each shown DELAY_MS milliseconds. RAW holds
    the RGB bytes the first frame was grabbed from; the last line printed is
    "differing=N": the number of pixels of the first frame that differ from it.
Prints problems, one per line, before that; exits with 1 when there are any.
"""
import sys

from PIL import Image


def main():
    path, width, height, frames, delay, raw_path = sys.argv[1:7]
    width, height, frames, delay = int(width), int(height), int(frames), int(delay)
    problems = []
    image = Image.open(path)
    if image.format != "GIF":
        problems.append("format %s" % image.format)
    if image.size != (width, height):
        problems.append("size %dx%d" % image.size)
    if image.info.get("loop") != 0:
        problems.append("loop %r" % image.info.get("loop"))
    first = image.convert("RGB").tobytes()
    count = getattr(image, "n_frames", 1)
    if (frames >= 0 and count != frames) or count < 1:
        problems.append("%d frames, expected %d" % (count, frames))
    for index in range(count):
        image.seek(index)
        if image.info.get("duration") != delay:
            problems.append("frame %d shown %r ms" % (index, image.info.get("duration")))
            break
    with open(raw_path, "rb") as raw_file:
        raw = raw_file.read()
    differing = sum(1 for i in range(0, len(raw), 3) if first[i:i + 3] != raw[i:i + 3])
    for problem in problems:
        print(problem)
    print("frames=%d" % count)
    print("differing=%d" % differing)
    sys.exit(1 if problems else 0)


main()
