#!/usr/bin/python3
"""Pictures with alpha written and read by independent tools.

alpha_image.py write FORMAT RAW WIDTH HEIGHT OUT
    Writes the straight RGBA bytes of RAW as OUT: png8 and webp (lossless)
    through PIL, png16 (16 bits a channel, each byte repeated) by hand, bmp32
    as a 32-bit BMP with its alpha through PIL.
alpha_image.py read FILE OUT
    Decodes FILE into straight RGBA bytes in OUT: pictures through PIL, a
    PDF's one image through pdfimages, a .qelix project's base image from its
    archive (the data segment after the 56 bytes of headers).
Prints OK or the first problem; the exit code is 0 only for OK.
"""
import io
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

from PIL import Image


def fail(message):
    print(message)
    sys.exit(1)


def png16(raw, width, height):
    rows = b"".join(b"\0" + bytes(value for byte in raw[y * width * 4:(y + 1) * width * 4] for value in (byte, byte))
                    for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 16, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def write(kind, raw_path, width, height, out):
    with open(raw_path, "rb") as raw_file:
        raw = raw_file.read()
    if len(raw) != width * height * 4:
        fail("raw holds %d bytes" % len(raw))
    image = Image.frombytes("RGBA", (width, height), raw)
    if kind == "png8":
        image.save(out, "PNG")
    elif kind == "png16":
        with open(out, "wb") as file:
            file.write(png16(raw, width, height))
    elif kind == "bmp32":
        image.save(out, "BMP")
    elif kind == "webp":
        image.save(out, "WEBP", lossless=True, exact=True)
    else:
        fail("unknown format " + kind)


def decoded(path):
    if path.lower().endswith(".pdf"):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run(["pdfimages", "-png", path, folder + "/image"], capture_output=True, text=True)
            if result.returncode != 0:
                fail("pdfimages: " + result.stderr.strip())
            return Image.open(folder + "/image-000.png").convert("RGBA")
    if path.lower().endswith(".qelix"):
        with open(path, "rb") as file:
            data = file.read()
        with zipfile.ZipFile(io.BytesIO(data[56:])) as archive:
            name = next(name for name in archive.namelist() if name in ("image.webp", "image.png"))
            return Image.open(io.BytesIO(archive.read(name))).convert("RGBA")
    return Image.open(path).convert("RGBA")


def main():
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), sys.argv[6])
    elif sys.argv[1] == "read":
        image = decoded(sys.argv[2])
        with open(sys.argv[3], "wb") as file:
            file.write(struct.pack("<II", *image.size) + image.tobytes())
    else:
        fail("unknown command " + sys.argv[1])
    print("OK")


main()
