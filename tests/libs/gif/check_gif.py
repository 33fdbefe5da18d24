#!/usr/bin/python3
"""Checks GIF files with PIL against the RGB frames they were made from.

Each argument is a JSON file describing one case:
  gif, frames      the GIF and the raw input frames (width * height * 3 bytes each, back to back)
  width, height    the expected size
  delays           the expected delay of every frame in hundredths of a second
  loop             the expected loop count (0 = endless)
  max_error        largest allowed difference of one channel of one pixel
  max_mean_error   optional: largest allowed mean difference per channel
  max_block_error  optional: largest allowed mean difference of 8x8 block averages per channel
Prints one line per case and exits with 1 when any case fails.
"""
import json
import sys

from PIL import Image, ImageChops, ImageStat


def block_error(decoded, expected):
    """Mean difference of 8x8 averages: how far the colour drifts once the eye blurs dithering."""
    w, h = decoded.size
    small = (max(1, w // 8), max(1, h // 8))
    a = decoded.resize(small, Image.BOX)
    b = expected.resize(small, Image.BOX)
    return max(ImageStat.Stat(ImageChops.difference(a, b)).mean)


def check(case):
    problems = []
    width, height = case["width"], case["height"]
    with open(case["frames"], "rb") as f:
        raw = f.read()
    frame_bytes = width * height * 3
    im = Image.open(case["gif"])
    if im.format != "GIF":
        return ["not a GIF: %s" % im.format], -1
    if im.size != (width, height):
        problems.append("size %s, expected %dx%d" % (im.size, width, height))
    delays = case["delays"]
    if im.n_frames != len(delays):
        problems.append("%d frames, expected %d" % (im.n_frames, len(delays)))
    if im.info.get("loop") != case["loop"]:
        problems.append("loop %s, expected %s" % (im.info.get("loop"), case["loop"]))
    worst = 0
    for index in range(min(im.n_frames, len(delays))):
        im.seek(index)
        if im.info.get("duration") != delays[index] * 10:
            problems.append("frame %d lasts %s ms, expected %d" % (index, im.info.get("duration"), delays[index] * 10))
        decoded = im.convert("RGB")
        expected = Image.frombytes("RGB", (width, height), raw[index * frame_bytes:(index + 1) * frame_bytes])
        difference = ImageChops.difference(decoded, expected)
        largest = max(e[1] for e in difference.getextrema())
        worst = max(worst, largest)
        if largest > case["max_error"]:
            problems.append("frame %d differs by up to %d" % (index, largest))
        if "max_mean_error" in case:
            mean = max(ImageStat.Stat(difference).mean)
            if mean > case["max_mean_error"]:
                problems.append("frame %d differs by %.2f on average" % (index, mean))
        if "max_block_error" in case:
            blocks = block_error(decoded, expected)
            if blocks > case["max_block_error"]:
                problems.append("frame %d: 8x8 averages differ by %.2f on average" % (index, blocks))
    return problems, worst


def main():
    failed = False
    for path in sys.argv[1:]:
        with open(path) as f:
            case = json.load(f)
        try:
            problems, worst = check(case)
        except Exception as error:  # a file PIL cannot read is a failed case, not a crash of the checker
            problems, worst = ["%s: %s" % (type(error).__name__, error)], -1
        name = case.get("name", path)
        if problems:
            failed = True
            print("FAIL %s: %s" % (name, "; ".join(problems[:5])))
        else:
            print("OK %s (largest error %d)" % (name, worst))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
