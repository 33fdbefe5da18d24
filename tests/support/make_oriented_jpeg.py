"""Writes a JPEG as a camera held sideways stores it: the upright picture
(four quadrants: red top left, green top right, blue bottom left, yellow
bottom right) is turned into the stored form, and the EXIF orientation tag
says how to turn it back.

usage: make_oriented_jpeg.py OUT.jpg WIDTH HEIGHT ORIENTATION [late-exif]
WIDTH x HEIGHT is the upright size. The stored form is checked: the host's
own EXIF reading gives the upright picture back. With "late-exif" the EXIF
block follows the frame header, behind 128 KiB of other application data.
"""
import sys

from PIL import Image, ImageDraw, ImageOps

# What turns the upright picture into the stored one, for each orientation.
STORED = {
    1: None,
    2: Image.Transpose.FLIP_LEFT_RIGHT,
    3: Image.Transpose.ROTATE_180,
    4: Image.Transpose.FLIP_TOP_BOTTOM,
    5: Image.Transpose.TRANSPOSE,
    6: Image.Transpose.ROTATE_90,
    7: Image.Transpose.TRANSVERSE,
    8: Image.Transpose.ROTATE_270,
}


def upright(width, height):
    image = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(image)
    half_x, half_y = width // 2, height // 2
    draw.rectangle([0, 0, half_x - 1, half_y - 1], fill=(255, 0, 0))
    draw.rectangle([half_x, 0, width - 1, half_y - 1], fill=(0, 255, 0))
    draw.rectangle([0, half_y, half_x - 1, height - 1], fill=(0, 0, 255))
    draw.rectangle([half_x, half_y, width - 1, height - 1], fill=(255, 255, 0))
    return image


def segments(data):
    """The marker segments from SOI up to SOS, and the rest from SOS on."""
    parts, at = [data[:2]], 2
    while data[at + 1] != 0xDA:
        length = int.from_bytes(data[at + 2:at + 4], "big")
        parts.append(data[at:at + 2 + length])
        at += 2 + length
    return parts, data[at:]


def move_exif_behind_frame(path):
    with open(path, "rb") as f:
        parts, rest = segments(f.read())
    exif = next(p for p in parts if p[1] == 0xE1 and p[4:10] == b"Exif\0\0")
    parts.remove(exif)
    frame = next(i for i, p in enumerate(parts) if p[1] in (0xC0, 0xC1, 0xC2))
    filler = [b"\xff\xef" + (65535).to_bytes(2, "big") + bytes(65533)] * 2
    parts[frame + 1:frame + 1] = filler + [exif]
    with open(path, "wb") as f:
        f.write(b"".join(parts) + rest)


def main():
    out, width, height, orientation = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    image = upright(width, height)
    stored = image if STORED[orientation] is None else image.transpose(STORED[orientation])
    exif = Image.Exif()
    exif[0x0112] = orientation
    stored.save(out, "JPEG", quality=95, exif=exif.tobytes())
    if sys.argv[5:] == ["late-exif"]:
        move_exif_behind_frame(out)
    shown = ImageOps.exif_transpose(Image.open(out))
    if shown.size != (width, height):
        sys.exit("the stored form does not turn back upright")
    print(stored.size[0], stored.size[1])


if __name__ == "__main__":
    main()
