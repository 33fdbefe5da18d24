#!/usr/bin/python3
"""Draws the program's icons and cursors and writes them as .ico/.cur files.

Usage: make_art.py OUTPUT_FOLDER
Every image is drawn here from simple shapes; entries are stored as 32-bit
DIBs with an AND mask (PNG for 256-pixel icon frames).
"""
import io
import struct
import sys
from pathlib import Path

from PIL import Image, ImageDraw

ACCENT = (32, 128, 240, 255)
WHITE = (255, 255, 255, 255)


def supersampled(size, draw_at):
    """Draws at 4x with draw_at(draw, scale) and scales down for smooth edges."""
    big = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    draw_at(ImageDraw.Draw(big), size * 4 / 32.0)
    return big.resize((size, size), Image.LANCZOS)


def app_icon(draw, s, accent=ACCENT):
    # A rounded tile with a white selection frame and its corner handles.
    draw.rounded_rectangle([1 * s, 1 * s, 31 * s, 31 * s], radius=7 * s, fill=accent)
    draw.rectangle([8 * s, 9 * s, 24 * s, 23 * s], outline=WHITE, width=max(1, round(2 * s)))
    for x, y in ((8, 9), (24, 9), (8, 23), (24, 23)):
        draw.rectangle([(x - 2) * s, (y - 2) * s, (x + 2) * s, (y + 2) * s], fill=WHITE)


def secondary_icon(draw, s):
    app_icon(draw, s, accent=(40, 170, 110, 255))


def arrow_cursor(draw, s):
    points = [(2, 4), (2, 24), (7, 19), (11, 28), (14, 27), (10, 18), (17, 18)]
    draw.polygon([(x * s, y * s) for x, y in points], fill=WHITE, outline=(0, 0, 0, 255))


def disc_cursor(diameter):
    def draw_disc(draw, s):
        r = diameter / 2.0
        cx, cy = 15.5, 16
        draw.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s],
                     fill=(255, 255, 255, 110), outline=(60, 60, 60, 230), width=max(1, round(1.2 * s)))
    return draw_disc


def cross_cursor(draw, s):
    black = (0, 0, 0, 255)
    draw.rectangle([6.5 * s, 15.5 * s, 25.5 * s, 16.5 * s], fill=black)
    draw.rectangle([15.5 * s, 6.5 * s, 16.5 * s, 25.5 * s], fill=black)
    draw.rectangle([14.5 * s, 14.5 * s, 17.5 * s, 17.5 * s], fill=black)


def dib_entry(image):
    """A 32-bit BGRA DIB, bottom-up, height doubled, followed by its AND mask."""
    w, h = image.size
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = image.getpixel((x, y))
            pixels += bytes((b, g, r, a))
    row_bytes = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(row_bytes)
        for x in range(w):
            if image.getpixel((x, y))[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(pixels) + bytes(mask)


def png_entry(image):
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


def write_group(path, images, kind, hotspot=None):
    """kind 1 writes an icon, 2 a cursor whose hotspot is given for 32 pixels."""
    blobs = [png_entry(im) if im.size[0] >= 256 else dib_entry(im) for im in images]
    out = bytearray(struct.pack("<HHH", 0, kind, len(images)))
    offset = 6 + 16 * len(images)
    for image, blob in zip(images, blobs):
        w = image.size[0]
        if kind == 2:
            first, second = (round(v * w / 32) for v in hotspot)
        else:
            first, second = 1, 32
        out += struct.pack("<BBBBHHII", w % 256, w % 256, 0, 0, first, second, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    Path(path).write_bytes(bytes(out))


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    icon_sizes = (16, 24, 32, 48, 256)
    cursor_sizes = (32, 48, 64, 128)
    write_group(folder / "qelix.ico", [supersampled(n, app_icon) for n in icon_sizes], 1)
    write_group(folder / "qelix_secondary.ico", [supersampled(n, secondary_icon) for n in icon_sizes], 1)
    cursors = {
        129: (arrow_cursor, (2, 4)),
        130: (disc_cursor(24), (15, 16)),
        131: (disc_cursor(18), (15, 16)),
        132: (disc_cursor(32), (15, 16)),
        133: (cross_cursor, (16, 16)),
    }
    for number, (draw, hotspot) in cursors.items():
        sizes = cursor_sizes if 130 <= number <= 132 else (32,)
        write_group(folder / f"cursor{number}.cur", [supersampled(n, draw) for n in sizes], 2, hotspot)


if __name__ == "__main__":
    main()
