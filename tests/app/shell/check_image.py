#!/usr/bin/python3
"""Independent checks of files written by qelix's image writers.

check_image.py webp FILE RAW WIDTH HEIGHT
    webpinfo accepts FILE and dwebp decodes it to exactly the RGBA bytes in RAW.
check_image.py pdf FILE RAW WIDTH HEIGHT DPI [MEAN_TOLERANCE]
    FILE holds one image whose pixels pdfimages extracts as exactly the RGB
    bytes of RAW (alpha ignored), and pdftoppm renders its single page at DPI
    to WIDTH x HEIGHT pixels showing that image (its image scaler smooths
    a little, so a small mean difference is allowed there: 3 unless given;
    pictures of one-pixel lines need more).
check_image.py format FILE RAW WIDTH HEIGHT PILFORMAT [MEAN_TOLERANCE]
    PIL reads FILE as PILFORMAT (PNG, JPEG, BMP, ...) with the RGB bytes of
    RAW (alpha ignored), exactly or within a mean byte difference.
Prints OK or the first problem; the exit code is 0 only for OK.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image


def fail(message):
    print(message)
    sys.exit(1)


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        fail("%s failed (%d): %s" % (command[0], result.returncode, result.stdout.strip()))
    return result.stdout


def compare(image, raw, mode, width, height, mean_tolerance=0.0):
    """Same size, and equal bytes (or a mean byte difference within the tolerance)."""
    if image.size != (width, height):
        fail("size %dx%d, expected %dx%d" % (image.size + (width, height)))
    expected = Image.frombytes("RGBA", (width, height), raw).convert(mode).tobytes()
    actual = image.convert(mode).tobytes()
    if mean_tolerance == 0.0:
        if actual != expected:
            differing = sum(1 for a, b in zip(actual, expected) if a != b)
            fail("%d of %d bytes differ" % (differing, len(expected)))
        return
    mean = sum(abs(a - b) for a, b in zip(actual, expected)) / len(expected)
    if mean > mean_tolerance:
        fail("mean byte difference %.2f" % mean)


def main():
    mode, path, raw_path = sys.argv[1:4]
    width, height = int(sys.argv[4]), int(sys.argv[5])
    with open(raw_path, "rb") as raw_file:
        raw = raw_file.read()
    with tempfile.TemporaryDirectory() as folder:
        if mode == "webp":
            info = run(["webpinfo", path])
            if "No error detected" not in info:
                fail("webpinfo: " + info.strip())
            decoded = os.path.join(folder, "decoded.png")
            run(["dwebp", path, "-o", decoded])
            compare(Image.open(decoded), raw, "RGBA", width, height)
        elif mode == "pdf":
            dpi = sys.argv[6]
            images = run(["pdfimages", "-list", path]).strip().splitlines()[2:]
            if len(images) != 1:
                fail("%d images in the file" % len(images))
            extracted = os.path.join(folder, "image")
            run(["pdfimages", "-png", path, extracted])
            compare(Image.open(extracted + "-000.png"), raw, "RGB", width, height)
            page = os.path.join(folder, "page")
            run(["pdftoppm", "-r", dpi, "-png", "-singlefile", path, page])
            tolerance = float(sys.argv[7]) if len(sys.argv) > 7 else 3.0
            compare(Image.open(page + ".png"), raw, "RGB", width, height, mean_tolerance=tolerance)
        elif mode == "format":
            image = Image.open(path)
            if image.format != sys.argv[6]:
                fail("format %s, expected %s" % (image.format, sys.argv[6]))
            tolerance = float(sys.argv[7]) if len(sys.argv) > 7 else 0.0
            compare(image, raw, "RGB", width, height, mean_tolerance=tolerance)
        else:
            fail("unknown mode " + mode)
    print("OK")


main()
