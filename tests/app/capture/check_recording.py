#!/usr/bin/python3
"""Checks a recorded GIF with PIL.

check_recording.py GIF WIDTH HEIGHT FRAMES DELAY_MS IMAGES RAW
    The file is a WIDTH x HEIGHT GIF that loops endlessly and shows FRAMES
    frames (-1: any number from 1 on) of DELAY_MS milliseconds each: its
    images, each lasting a whole number of frames (frames in a row that
    look the same make one image), last FRAMES * DELAY_MS in all. IMAGES is
    how many images it must have (-1: any). RAW holds the RGB bytes the
    first frame was grabbed from; the last line printed is "differing=N":
    the number of pixels of the first frame that differ from it.
Prints problems, one per line, before that; exits with 1 when there are any.
"""
import sys

from PIL import Image


def main():
    path, width, height, frames, delay, images, raw_path = sys.argv[1:8]
    width, height, frames, delay, images = int(width), int(height), int(frames), int(delay), int(images)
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
    if (images >= 0 and count != images) or count < 1:
        problems.append("%d images, expected %d" % (count, images))
    shown = 0
    for index in range(count):
        image.seek(index)
        duration = image.info.get("duration")
        if not isinstance(duration, int) or duration <= 0 or duration % delay != 0:
            problems.append("image %d shown %r ms, not a whole number of %d ms frames" % (index, duration, delay))
            break
        shown += duration
    if frames >= 0 and shown != frames * delay:
        problems.append("shown %d ms, expected %d frames of %d ms" % (shown, frames, delay))
    with open(raw_path, "rb") as raw_file:
        raw = raw_file.read()
    differing = sum(1 for i in range(0, len(raw), 3) if first[i:i + 3] != raw[i:i + 3])
    for problem in problems:
        print(problem)
    print("images=%d" % count)
    print("shown=%d" % shown)
    print("differing=%d" % differing)
    sys.exit(1 if problems else 0)


main()
