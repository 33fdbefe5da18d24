"""Compares the render tests' reference renders with what PIL computes for
the same drawing. Usage: check_renders.py FIXTURE_FOLDER RENDER_FOLDER.
Prints one line per render and exits 1 when one is off."""
import sys
from pathlib import Path

from PIL import Image, ImageChops

fixtures, renders = Path(sys.argv[1]), Path(sys.argv[2])


def nine_grid(source, width, height, inset):
    """Corners copied, edges stretched along their length, centre stretched."""
    sw, sh = source.size
    out = Image.new("RGB", (width, height))
    xs = [(0, inset, 0, inset), (inset, sw - inset, inset, width - inset), (sw - inset, sw, width - inset, width)]
    ys = [(0, inset, 0, inset), (inset, sh - inset, inset, height - inset), (sh - inset, sh, height - inset, height)]
    for sx0, sx1, dx0, dx1 in xs:
        for sy0, sy1, dy0, dy1 in ys:
            piece = source.crop((sx0, sy0, sx1, sy1)).resize((dx1 - dx0, dy1 - dy0), Image.NEAREST)
            out.paste(piece, (dx0, dy0))
    return out


def gradient(width, height, left, right):
    out = Image.new("RGB", (width, height))
    for x in range(width):
        t = x / (width - 1)
        color = tuple(round(a + (b - a) * t) for a, b in zip(left, right))
        for y in range(height):
            out.putpixel((x, y), color)
    return out


def svg_square(side):
    return Image.new("RGB", (side, side), (255, 0, 0))


expected = {
    "ref_ninegrid.png": (nine_grid(Image.open(fixtures / "grid.png").convert("RGB"), 100, 20, 4), 0, 0),
    "ref_gradient.png": (gradient(64, 8, (255, 0, 0), (0, 0, 255)), 4.0, 8),
    "ref_svg.png": (svg_square(30), 0, 0),
}

failed = False
for name, (image, mean_limit, max_limit) in expected.items():
    actual = Image.open(renders / name).convert("RGB")
    if actual.size != image.size:
        print(f"{name}: size {actual.size}, expected {image.size}")
        failed = True
        continue
    difference = ImageChops.difference(actual, image)
    values = [max(pixel) for pixel in difference.getdata()]
    mean, largest = sum(values) / len(values), max(values)
    ok = mean <= mean_limit and largest <= max_limit
    print(f"{name}: mean difference {mean:.2f}, largest {largest} {'ok' if ok else 'TOO FAR'}")
    failed = failed or not ok
sys.exit(1 if failed else 0)
