"""Writes the render tests' image fixtures into a folder and packs them into
skin.zip there: small raster images of every decoded format, a nine-grid
image and an SVG, each with pixels the tests can predict."""
import sys
import zipfile
from pathlib import Path

from PIL import Image

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)

# 4 x 2 RGBA: opaque, half transparent, fully transparent and a magenta
# mask candidate in the first row; a grey ramp in the second.
rgba = Image.new("RGBA", (4, 2))
rgba.putdata([(200, 100, 50, 255), (200, 100, 50, 128), (0, 0, 0, 0), (255, 0, 255, 255),
              (10, 10, 10, 255), (80, 80, 80, 255), (160, 160, 160, 255), (240, 240, 240, 255)])
rgba.save(out / "pixels.png")

opaque = Image.new("RGB", (8, 8), (30, 60, 90))
opaque.save(out / "opaque.bmp")
opaque.save(out / "opaque.jpg", quality=100)
opaque.save(out / "opaque.gif")
opaque.save(out / "opaque@2x.png")

# A 12 x 12 nine-grid source with 4-pixel borders: corners red, edges
# green, centre blue.
grid = Image.new("RGB", (12, 12), (0, 0, 255))
for y in range(12):
    for x in range(12):
        border_x = x < 4 or x >= 8
        border_y = y < 4 or y >= 8
        if border_x and border_y:
            grid.putpixel((x, y), (255, 0, 0))
        elif border_x or border_y:
            grid.putpixel((x, y), (0, 255, 0))
grid.save(out / "grid.png")

# Four frames side by side, 10 x 10 each, for inline image frames.
frames = Image.new("RGB", (40, 10))
for i, color in enumerate([(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]):
    frames.paste(color, (10 * i, 0, 10 * i + 10, 10))
frames.save(out / "frames.png")

tall = Image.new("RGB", (10, 40), (0, 128, 0))
tall.save(out / "tall.png")

(out / "square.svg").write_text(
    '<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">'
    '<rect x="0" y="0" width="20" height="20" fill="#ff0000"/></svg>')

with zipfile.ZipFile(out / "skin.zip", "w", zipfile.ZIP_DEFLATED) as archive:
    for name in ["pixels.png", "opaque.bmp", "opaque.jpg", "opaque.gif", "grid.png", "frames.png", "tall.png"]:
        archive.write(out / name, "images/" + name)
    archive.write(out / "square.svg", "images/SQUARE.SVG")
    archive.write(out / "opaque@2x.png", "images/scaled@2x.png")
    archive.write(out / "opaque.bmp", "images/plain.png")
