"""Makes a QR test image with qrencode, then transforms it.

usage: make_qr_image.py OUT.png PAYLOAD_HEX [options]
  --version N --level L|M|Q|H --kanji     symbol options passed to qrencode
  --margin N       quiet zone in modules (default 4; 0 is a selection cropped tight)
  --scale N        pixels per module (nearest neighbour)
  --smooth F       then scale by F with bilinear smoothing, as a scaled display does
  --rotate DEG     counter-clockwise, any angle (smoothed unless a multiple of 90)
  --mirror         left-right mirror
  --invert         light modules on a dark ground, as a terminal with a dark background shows them
  --damage PCT     invert a square of modules in the data area, PCT % of all modules
  --embed WxH      paste into a screenshot-like image of that size
  --second HEX     with --embed: a second code (same options) elsewhere in the image
Prints the symbol size in modules.
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

def encode(payload, version, level, kanji, margin):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "payload.bin")
        target = os.path.join(folder, "code.png")
        with open(source, "wb") as handle:
            handle.write(payload)
        command = ["qrencode", "-r", source, "-o", target, "-t", "PNG", "-s", "1", "-m", str(margin),
                   "-l", level]
        if version:
            command += ["-v", str(version)]
        if kanji:
            command.append("-k")
        subprocess.run(command, check=True)
        return Image.open(target).convert("RGBA").convert("L")


def damage(image, percent, rng, margin):
    size = image.width - 2 * margin
    side = max(1, int(round((size * size * percent / 100.0) ** 0.5)))
    # Keep clear of finders, timing lines and format/version areas.
    low, high = 12, size - 12 - side
    if high < low:
        low = high = max(9, (size - side) // 2)
    left = rng.randint(low, high) + margin
    top = rng.randint(low, high) + margin
    pixels = image.load()
    for y in range(top, top + side):
        for x in range(left, left + side):
            pixels[x, y] = 255 - pixels[x, y]


def screenshot_like(width, height, rng):
    canvas = Image.new("L", (width, height), 236)
    draw = ImageDraw.Draw(canvas)
    draw.rectangle([0, 0, width, 30], fill=45)
    for x in range(0, width, 7):
        draw.rectangle([x, height - 40, x + 6, height], fill=60 + (x * 120) // width)
    for _ in range(12):
        left, top = rng.randint(0, width - 200), rng.randint(40, height - 200)
        draw.rectangle([left, top, left + rng.randint(120, 400), top + rng.randint(80, 300)],
                       fill=rng.choice([255, 250, 210, 180]), outline=120)
    for _ in range(400):
        x, y = rng.randint(0, width - 80), rng.randint(40, height - 60)
        draw.rectangle([x, y, x + rng.randint(8, 60), y + rng.randint(6, 10)], fill=rng.choice([20, 60, 90]))
    return canvas


def transformed_code(payload_hex, args, rng):
    image = encode(bytes.fromhex(payload_hex), args.version, args.level, args.kanji, args.margin)
    modules = image.width - 2 * args.margin
    if args.damage:
        damage(image, args.damage, rng, args.margin)
    if args.scale > 1:
        image = image.resize((image.width * args.scale, image.height * args.scale), Image.NEAREST)
    if args.smooth:
        size = (int(image.width * args.smooth), int(image.height * args.smooth))
        image = image.resize(size, Image.BILINEAR)
    if args.rotate:
        image = image.rotate(args.rotate, resample=Image.BILINEAR, expand=True, fillcolor=255)
    if args.mirror:
        image = image.transpose(Image.FLIP_LEFT_RIGHT)
    if args.invert:
        image = image.point(lambda value: 255 - value)
    return image, modules


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("payload_hex")
    parser.add_argument("--version", type=int, default=0)
    parser.add_argument("--level", default="L")
    parser.add_argument("--kanji", action="store_true")
    parser.add_argument("--margin", type=int, default=4)
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--smooth", type=float, default=0)
    parser.add_argument("--rotate", type=float, default=0)
    parser.add_argument("--mirror", action="store_true")
    parser.add_argument("--invert", action="store_true")
    parser.add_argument("--damage", type=float, default=0)
    parser.add_argument("--embed", default="")
    parser.add_argument("--second", default="")
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    image, modules = transformed_code(args.payload_hex, args, rng)
    if args.embed:
        width, height = (int(v) for v in args.embed.split("x"))
        canvas = screenshot_like(width, height, rng)
        if args.second:
            second, _ = transformed_code(args.second, args, rng)
            canvas.paste(second, (width - second.width - 10, height - second.height - 50))
        canvas.paste(image, (rng.randint(0, width // 2 - image.width), rng.randint(40, height // 2 - image.height)))
        image = canvas
    image.save(args.out)
    print(modules)


if __name__ == "__main__":
    sys.exit(main())
