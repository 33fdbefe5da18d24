#!/usr/bin/python3
"""Compares the frames PIL decodes from a GIF with the frames it must show.

Usage: check_gif_frames.py GIF RAW WIDTH HEIGHT [DELAYS]
  RAW     the frames, width * height * 3 bytes of red, green and blue each,
          back to back, transparent pixels white
  DELAYS  comma-separated milliseconds each frame must be shown. With them,
          the picture is compared over time: one image of the file may last
          for several frames in a row that look the same, but no image may
          begin or end within a frame. Without them, every image of the file
          is one frame.
Prints "frames=N" when everything matches; otherwise the first difference,
and exits with 1.
"""
import sys

from PIL import Image


def fail(message):
    print(message)
    sys.exit(1)


def images_shown(delays, durations):
    """For each frame the image of the file shown for it: the images'
    durations are used up by the frames' delays in turn."""
    owners, image, left = [], 0, durations[0] if durations else 0
    for index, delay in enumerate(delays):
        if image >= len(durations):
            fail("the file's images end before frame %d" % index)
        owners.append(image)
        left -= delay
        if left < 0:
            fail("image %d lasts %d ms and ends within frame %d" % (image, durations[image], index))
        if left == 0:
            image += 1
            left = durations[image] if image < len(durations) else 0
    if image != len(durations):
        fail("%d images, but the frames' delays end with image %d" % (len(durations), image))
    return owners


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
    if delays is None:
        if image.n_frames != count:
            fail("frames=%d, expected %d" % (image.n_frames, count))
        owners = list(range(count))
    else:
        if len(delays) != count:
            fail("%d delays for %d frames" % (len(delays), count))
        durations = []
        for index in range(image.n_frames):
            image.seek(index)
            durations.append(image.info.get("duration"))
        owners = images_shown(delays, durations)
    white = Image.new("RGBA", image.size, (255, 255, 255, 255))
    for index, owner in enumerate(owners):
        image.seek(owner)
        shown = Image.alpha_composite(white, image.convert("RGBA")).convert("RGB").tobytes()
        expected = data[index * frame_bytes:(index + 1) * frame_bytes]
        if shown != expected:
            at = next(i for i in range(0, frame_bytes, 3) if shown[i:i + 3] != expected[i:i + 3]) // 3
            fail("frame %d (image %d) differs at (%d, %d): PIL %s, expected %s" % (
                index, owner, at % width, at // width, tuple(shown[3 * at:3 * at + 3]),
                tuple(expected[3 * at:3 * at + 3])))
    print("frames=%d" % count)


main()
