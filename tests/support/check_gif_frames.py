#!/usr/bin/python3
"""Compares the frames PIL decodes from a GIF with the frames it must show.

Usage: check_gif_frames.py GIF RAW WIDTH HEIGHT [DELAYS]
  RAW     the frames, width * height * 3 bytes of red, green and blue each,
          back to back, transparent pixels white
  DELAYS  comma-separated milliseconds PIL must report for the frames
Prints "frames=N" when everything matches; otherwise the first difference,
and exits with 1.
"""
import sys

from PIL import Image


def fail(message):
    print(message)
    sys.exit(1)


def main():
    gif, raw = sys.argv[1], sys.argv[2]
    width, height = int(sys.argv[3]), int(sys.argv[4])
    delays = [int(v) for v in sys.argv[5].split(",")] if len(sys.argv) > 5 else None
    data = open(raw, "rb").read()
    frame_bytes = width * height * 3
    count = len(data) // frame_bytes
    image = Image.open(gif)
    if image.size != (width, height):
        fail("size %s, expected %dx%d" % (image.size, width, height))
    if image.n_frames != count:
        fail("frames=%d, expected %d" % (image.n_frames, count))
    if delays is not None and len(delays) != count:
        fail("%d delays for %d frames" % (len(delays), count))
    white = Image.new("RGBA", image.size, (255, 255, 255, 255))
    for index in range(count):
        image.seek(index)
        shown = Image.alpha_composite(white, image.convert("RGBA")).convert("RGB").tobytes()
        expected = data[index * frame_bytes:(index + 1) * frame_bytes]
        if shown != expected:
            at = next(i for i in range(0, frame_bytes, 3) if shown[i:i + 3] != expected[i:i + 3]) // 3
            fail("frame %d differs at (%d, %d): PIL %s, expected %s" % (
                index, at % width, at // width, tuple(shown[3 * at:3 * at + 3]), tuple(expected[3 * at:3 * at + 3])))
        if delays is not None and image.info.get("duration") != delays[index]:
            fail("frame %d lasts %s ms, expected %d" % (index, image.info.get("duration"), delays[index]))
    print("frames=%d" % count)


main()
