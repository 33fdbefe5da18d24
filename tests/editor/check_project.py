#!/usr/bin/python3
"""Independent checks of a project file written by qelix.

check_project.py FILE RAW WIDTH HEIGHT THUMB_WIDTH THUMB_HEIGHT IMAGE_NAME
    FILE is the 32-byte header and one data segment holding a ZIP archive
    that python's zipfile reads (CRCs included); "index.json" lists the
    entries in archive order with their roles; "project.json" gives the
    image size; IMAGE_NAME decodes with PIL to exactly the RGBA bytes in RAW
    and "thumb.webp" to THUMB_WIDTH x THUMB_HEIGHT pixels.
Prints OK or the first problem; the exit code is 0 only for OK.
"""
import io
import json
import struct
import sys
import zipfile
import zlib

from PIL import Image


def fail(message):
    print(message)
    sys.exit(1)


def main():
    path, raw_path = sys.argv[1:3]
    width, height, thumb_width, thumb_height = (int(value) for value in sys.argv[3:7])
    image_name = sys.argv[7]
    with open(path, "rb") as file:
        data = file.read()
    with open(raw_path, "rb") as file:
        raw = file.read()

    magic, version, header_size, flags = struct.unpack_from("<8sIII", data, 0)
    if magic != b"QELIX\x1a\x01\x00" or (version, header_size, flags) != (1, 32, 0) or data[20:32] != bytes(12):
        fail("bad header %r" % data[:32])
    seg_magic, seg_type, length, crc, seg_flags = struct.unpack_from("<4sIQII", data, 32)
    if (seg_magic, seg_type, seg_flags) != (b"SEG\x01", 1, 0) or 56 + length != len(data):
        fail("bad data segment %r" % data[32:56])
    archive = data[56:]
    if zlib.crc32(archive) != crc:
        fail("segment crc differs")

    with zipfile.ZipFile(io.BytesIO(archive)) as zip_file:
        if zip_file.testzip() is not None:
            fail("damaged entry " + zip_file.testzip())
        names = zip_file.namelist()
        expected_names = ["index.json", "thumb.webp", image_name, "project.json"]
        if names != expected_names:
            fail("entries %r" % names)
        manifest_text = zip_file.read("index.json").decode("ascii")
        manifest = json.loads(manifest_text)
        compact = json.dumps(manifest, sort_keys=True, separators=(",", ":")) + "\n"
        if manifest_text != compact:
            fail("manifest is not compact with sorted keys: %r" % manifest_text)
        if manifest["format"] != "qelix-zip" or manifest["version"] != 1:
            fail("manifest head %r" % manifest)
        rows = manifest["entries"]
        if [row["name"] for row in rows] != names:
            fail("manifest names %r" % rows)
        roles = [(row["role"], row["media_type"], row["required"], row["compression"]) for row in rows]
        image_type = "image/png" if image_name.endswith(".png") else "image/webp"
        if roles != [("index", "application/json", False, "deflate"), ("thumbnail", "image/webp", False, "store"),
                     ("base-image", image_type, True, "store"), ("project", "application/json", True, "deflate")]:
            fail("manifest roles %r" % roles)
        for info in zip_file.infolist():
            stored = info.compress_type == zipfile.ZIP_STORED
            if stored != info.filename.endswith((".webp", ".png")):
                fail("compression of " + info.filename)

        project = json.loads(zip_file.read("project.json"))
        if (project["width"], project["height"], project["app"], project["version"]) != (width, height, "qelix", 1):
            fail("project %r" % {key: project[key] for key in project if key != "tools"})

        image = Image.open(io.BytesIO(zip_file.read(image_name)))
        if image.size != (width, height):
            fail("image size %r" % (image.size,))
        if image.convert("RGBA").tobytes() != raw:
            fail("image pixels differ")
        thumbnail = Image.open(io.BytesIO(zip_file.read("thumb.webp")))
        if thumbnail.format != "WEBP" or thumbnail.size != (thumb_width, thumb_height):
            fail("thumbnail %s %r" % (thumbnail.format, thumbnail.size))
    print("OK")


main()
