#!/usr/bin/python3
"""Checks GIF files with PIL against the RGB frames they were made from.

Each argument is a JSON file describing one case:
  gif, frames      the GIF and the raw input frames (width * height * 3 bytes each, back to back)
  width, height    the expected size
  delays           the delay of every input frame in hundredths of a second
  loop             the expected loop count (0 = endless)
  images           optional: how long each image of the file lasts, in hundredths
  max_error        largest allowed difference of one channel of one pixel
  max_mean_error   optional: largest allowed mean difference per channel
  max_block_error  optional: largest allowed mean difference of 8x8 block averages per channel
  exact_area       optional: [left, top, right, bottom] of every frame that must decode exactly
  steady           optional: true when a pixel equal in two input frames must show the same in both
The file must show every input frame for its delay: one image of the file
may last for several input frames in a row that look the same, but no image
may begin or end within an input frame.
Besides PIL, which forgives a lot, the file's block structure and every frame's
LZW data are walked by a strict reader: data must end with the end code at the
code size a decoder expects, hold exactly the image's pixels and nothing after.
Prints one line per case and exits with 1 when any case fails.
"""
import json
import sys

from PIL import Image, ImageChops, ImageStat


def largest_channel_difference(a, b):
    """Per pixel the largest difference of the three channels, as a grey image."""
    red, green, blue = ImageChops.difference(a, b).split()
    return ImageChops.lighter(ImageChops.lighter(red, green), blue)


def changes_where_input_did_not(decoded, previous_decoded, expected, previous_expected):
    unchanged = largest_channel_difference(expected, previous_expected).point(lambda v: 255 if v == 0 else 0)
    changed_on_screen = largest_channel_difference(decoded, previous_decoded)
    return ImageChops.multiply(changed_on_screen, unchanged).getbbox()


def block_error(decoded, expected):
    """Mean difference of 8x8 averages: how far the colour drifts once the eye blurs dithering."""
    w, h = decoded.size
    small = (max(1, w // 8), max(1, h // 8))
    a = decoded.resize(small, Image.BOX)
    b = expected.resize(small, Image.BOX)
    return max(ImageStat.Stat(ImageChops.difference(a, b)).mean)


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("file ends inside a block at %d" % self.pos)
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def byte(self):
        return self.take(1)[0]

    def u16(self):
        return int.from_bytes(self.take(2), "little")

    def sub_blocks(self):
        out = bytearray()
        while True:
            length = self.byte()
            if length == 0:
                return bytes(out)
            out += self.take(length)


def check_lzw(data, min_code_size, pixels, table_size):
    """Decodes only as far as needed to judge the code stream; returns a problem or None."""
    if not 2 <= min_code_size <= 8:
        return "minimum code size %d" % min_code_size
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    bit, total_bits = 0, len(data) * 8
    lengths = None
    size = next_code = previous = None
    decoded = 0

    def reset():
        return [1] * clear + [0, 0], min_code_size + 1, end + 1, None

    lengths, size, next_code, previous = reset()
    while True:
        if bit + size > total_bits:
            return "data ends without an end code after %d of %d pixels" % (decoded, pixels)
        code = 0
        for i in range(size):
            index = bit + i
            code |= ((data[index >> 3] >> (index & 7)) & 1) << i
        bit += size
        if code == clear:
            lengths, size, next_code, previous = reset()
            continue
        if code == end:
            break
        if code > next_code or (code == next_code and previous is None):
            return "code %d before it exists (next %d)" % (code, next_code)
        if code < clear and code >= table_size:
            return "index %d outside a table of %d" % (code, table_size)
        length = lengths[code] if code < next_code else lengths[previous] + 1
        if previous is not None and next_code < 4096:
            lengths.append(lengths[previous] + 1)
            next_code += 1
            if next_code == (1 << size) and size < 12:
                size += 1
        decoded += length
        previous = code
    if decoded != pixels:
        return "%d pixels decoded, the image has %d" % (decoded, pixels)
    if (bit + 7) // 8 != len(data):
        return "%d bytes after the end code" % (len(data) - (bit + 7) // 8)
    return None


def check_structure(data, width, height):
    """Walks the whole file; returns a list of problems."""
    reader = Reader(data)
    if reader.take(6) != b"GIF89a":
        return ["not a GIF89a header"]
    screen_width, screen_height, flags = reader.u16(), reader.u16(), reader.byte()
    reader.take(2)
    if (screen_width, screen_height) != (width, height):
        return ["logical screen %dx%d" % (screen_width, screen_height)]
    global_size = 2 << (flags & 7) if flags & 0x80 else 0
    reader.take(3 * global_size)
    problems, frame, transparent = [], 0, None
    while True:
        introducer = reader.byte()
        if introducer == 0x3B:
            if reader.pos != len(data):
                problems.append("%d bytes after the trailer" % (len(data) - reader.pos))
            return problems
        if introducer == 0x21:
            label = reader.byte()
            block = reader.sub_blocks()
            if label == 0xF9:
                if len(block) != 4:
                    problems.append("graphic control block of %d bytes" % len(block))
                transparent = block[3] if block[0] & 1 else None
            continue
        if introducer != 0x2C:
            return problems + ["unknown block 0x%02X at %d" % (introducer, reader.pos - 1)]
        left, top, w, h, flags = reader.u16(), reader.u16(), reader.u16(), reader.u16(), reader.byte()
        if w == 0 or h == 0 or left + w > width or top + h > height:
            problems.append("frame %d at %d,%d size %dx%d outside the screen" % (frame, left, top, w, h))
        table_size = 2 << (flags & 7) if flags & 0x80 else global_size
        reader.take(3 * table_size if flags & 0x80 else 0)
        if transparent is not None and transparent >= table_size:
            problems.append("frame %d: transparent index %d outside the table" % (frame, transparent))
        min_code_size = reader.byte()
        problem = check_lzw(reader.sub_blocks(), min_code_size, w * h, table_size)
        if problem:
            problems.append("frame %d: %s" % (frame, problem))
        frame, transparent = frame + 1, None


def images_shown(delays, durations):
    """For each input frame the image of the file shown for it, or a problem.

    The images' durations are used up by the frames' delays in turn."""
    owners, image, left = [], 0, durations[0] if durations else 0
    for index, delay in enumerate(delays):
        if image >= len(durations):
            return None, "the file's images end before frame %d" % index
        owners.append(image)
        left -= delay
        if left < 0:
            return None, "image %d ends within frame %d" % (image, index)
        if left == 0:
            image += 1
            left = durations[image] if image < len(durations) else 0
    if image != len(durations):
        return None, "%d images, but the frames' delays end with image %d" % (len(durations), image)
    return owners, None


def check(case):
    width, height = case["width"], case["height"]
    with open(case["frames"], "rb") as f:
        raw = f.read()
    with open(case["gif"], "rb") as f:
        problems = check_structure(f.read(), width, height)
    frame_bytes = width * height * 3
    im = Image.open(case["gif"])
    if im.format != "GIF":
        return ["not a GIF: %s" % im.format], -1
    if im.size != (width, height):
        problems.append("size %s, expected %dx%d" % (im.size, width, height))
    if im.info.get("loop") != case["loop"]:
        problems.append("loop %s, expected %s" % (im.info.get("loop"), case["loop"]))
    durations = []
    for index in range(im.n_frames):
        im.seek(index)
        durations.append(im.info.get("duration"))
    if "images" in case and durations != [delay * 10 for delay in case["images"]]:
        problems.append("images last %s ms, expected %s" % (durations, [delay * 10 for delay in case["images"]]))
    owners, problem = images_shown([delay * 10 for delay in case["delays"]], durations)
    if problem:
        return problems + [problem], -1
    worst = 0
    previous = None
    for index, owner in enumerate(owners):
        im.seek(owner)
        decoded = im.convert("RGB")
        expected = Image.frombytes("RGB", (width, height), raw[index * frame_bytes:(index + 1) * frame_bytes])
        if case.get("steady") and previous is not None:
            area = changes_where_input_did_not(decoded, previous[0], expected, previous[1])
            if area:
                problems.append("frame %d changes unchanged pixels within %s" % (index, area))
        previous = (decoded, expected)
        difference = ImageChops.difference(decoded, expected)
        largest = max(e[1] for e in difference.getextrema())
        worst = max(worst, largest)
        if largest > case["max_error"]:
            problems.append("frame %d differs by up to %d" % (index, largest))
        if "exact_area" in case:
            area_error = max(e[1] for e in difference.crop(tuple(case["exact_area"])).getextrema())
            if area_error:
                problems.append("frame %d differs by up to %d in the exact area" % (index, area_error))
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
