#!/usr/bin/python3
"""Writes the SVG images of the bars and small windows into skin/.

Usage: make_skin_icons.py [SKIN_FOLDER]   (default: the skin/ folder beside art/)

One style for all of them: glyphs on a 24-pixel grid, strokes 2 pixels wide
with round caps and joins, drawn along odd coordinates and filled shapes
edged on even ones, so that edges fall on whole pixels at 100, 150 and
200 %; tiles have corners of radius 4, shapes inside them of radius 2. A
glyph is written once; its states differ only in the tile behind it and
the ink it is drawn with.
"""
import re
import sys
from pathlib import Path

INK = "#1F2329"
ACCENT = "#3370FF"
DISABLED = "#BBBFC4"
WHITE = "#FFFFFF"
HOVER_TILE = "#EBECEE"
SELECTED_TILE = "#E1EAFF"
SELECTED_HOVER_TILE = "#CCDBFF"
BAR_BORDER = "#DEE0E3"
FIELD_BORDER = "#E7E7E7"
DANGER = "#F54A45"

TILE_RADIUS = 4
SHAPE_RADIUS = 2


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def stroke(d, ink="{ink}"):
    return (f'  <path d="{d}" fill="none" stroke="{ink}" stroke-width="2" '
            f'stroke-linecap="round" stroke-linejoin="round"/>\n')


def fill(d, ink="{ink}"):
    return f'  <path d="{d}" fill="{ink}"/>\n'


def rect(x, y, w, h, r=SHAPE_RADIUS, ink="{ink}", filled=False):
    paint = f'fill="{ink}"' if filled else f'fill="none" stroke="{ink}" stroke-width="2"'
    return f'  <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" {paint}/>\n'


def tile(color, width=24, height=24):
    return rect(0, 0, width, height, TILE_RADIUS, color, filled=True) if color else ""


# Tool box glyphs, 24 x 24.
GLYPHS = {
    "rect": rect(5, 7, 14, 10),
    "round": '  <ellipse cx="12" cy="12" rx="7" ry="5" fill="none" stroke="{ink}" stroke-width="2"/>\n',
    "arrow": stroke("M6 18 L17 7") + stroke("M10 7 H17 V14"),
    "pen": stroke("M15 5 L19 9 L9 19 H5 V15 Z") + stroke("M13 7 L17 11"),
    "hilighter2": stroke("M9 13 L16 6 L19 9 L12 16 Z") + stroke("M9 13 L7 17 L8 18 L12 16") + stroke("M13 20 H20"),
    "mosaic": rect(5, 5, 14, 14) + fill("M6 6 H10 V10 H6 Z M14 6 H18 V10 H14 Z M10 10 H14 V14 H10 Z "
                                       "M6 14 H10 V18 H6 Z M14 14 H18 V18 H14 Z"),
    "text": stroke("M5 5 H17") + stroke("M11 5 V19") + stroke("M8 19 H14"),
    "tag": '  <circle cx="7" cy="17" r="3" fill="{ink}"/>\n' + stroke("M9 5 H19 V13 H13 L10 15 V13 H9 Z"),
    "picture": rect(5, 5, 14, 14) + stroke("M5 17 L10 12 L14 16 L16 14 L19 17")
               + '  <circle cx="15" cy="9" r="1.5" fill="{ink}"/>\n',
    "pin": stroke("M9 5 H15") + stroke("M10 5 V10 L7 13 V14 H17 V13 L14 10 V5") + stroke("M12 14 V19"),
    "scroll": rect(7, 3, 10, 18) + stroke("M12 8 V15") + stroke("M9 12 L12 15 L15 12"),
    "gif": rect(3, 7, 13, 10) + stroke("M16 11 L21 8 V16 L16 13"),
    "watermark": stroke("M12 4 C12 4 6 10.5 6 14.5 A6 6 0 0 0 18 14.5 C18 10.5 12 4 12 4 Z")
                 + stroke("M9 15 A3 3 0 0 0 12 18"),
    "qr": rect(5, 5, 5, 5, 1) + rect(14, 5, 5, 5, 1) + rect(5, 14, 5, 5, 1)
          + fill("M14 14 H16 V16 H14 Z M18 14 H20 V16 H18 Z M16 16 H18 V18 H16 Z M14 18 H16 V20 H14 Z "
                 "M18 18 H20 V20 H18 Z"),
    "undo": stroke("M9 9 H15 A4 4 0 0 1 15 17 H8") + stroke("M12 5 L8 9 L12 13"),
    "edit": stroke("M15 5 L19 9 L10 18 L5 19 L6 14 Z") + stroke("M5 21 H19"),
    "save": stroke("M12 4 V14") + stroke("M8 10 L12 14 L16 10") + stroke("M5 15 V19 H19 V15"),
    "close": stroke("M7 7 L17 17") + stroke("M17 7 L7 17"),
    "done": stroke("M5 12 L10 17 L19 7"),
}

# Tool box: options have four states, plain buttons two.
TOOL_OPTIONS = ["rect", "round", "arrow", "pen", "hilighter2", "mosaic", "text", "tag", "picture", "pin",
                "scroll", "gif", "watermark"]
TOOL_BUTTONS = ["qr", "undo", "edit", "save", "close", "done"]

OPTION_STATES = {
    "normal": (None, INK),
    "hover": (HOVER_TILE, INK),
    "selected": (SELECTED_TILE, ACCENT),
    "selected_hover": (SELECTED_HOVER_TILE, ACCENT),
}
BUTTON_STATES = {"normal": (None, INK), "hover": (HOVER_TILE, INK)}


def glyph_image(glyph, tile_color, ink, width=24, height=24):
    return svg(width, height, tile(tile_color, width, height) + glyph.replace("{ink}", ink))


def bar_background():
    # A white panel with a one-pixel border; stretched by its nine-grid.
    return svg(24, 24, rect(0, 0, 24, 24, TILE_RADIUS, BAR_BORDER, filled=True)
               + rect(1, 1, 22, 22, TILE_RADIUS - 1, WHITE, filled=True))


def toolsbar_images():
    images = {"toolsbar/bkimage.svg": bar_background()}
    for name in TOOL_OPTIONS:
        for state, (tile_color, ink) in OPTION_STATES.items():
            images[f"toolsbar/{name}_{state}.svg"] = glyph_image(GLYPHS[name], tile_color, ink)
    for name in TOOL_BUTTONS:
        for state, (tile_color, ink) in BUTTON_STATES.items():
            done_ink = ACCENT if name == "done" else ink
            images[f"toolsbar/{name}_{state}.svg"] = glyph_image(GLYPHS[name], tile_color, done_ink)
    images["toolsbar/scroll_disabled.svg"] = glyph_image(GLYPHS["scroll"], None, DISABLED)
    return images


# Palette bar: colour swatches drawn like the custom colour swatch (a
# 16-pixel rounded square, a ring in the colour around it when selected).
# Their colours are the program's own table, GetPaletteColor's lines
# "case PaletteColor::Red: return 0xFFFF4141;".
PALETTE_SOURCE = Path(__file__).resolve().parent.parent / "app" / "shell" / "ToolColors.cpp"
PALETTE_LINE = re.compile(r"case PaletteColor::(\w+): return 0xFF([0-9A-F]{6});")


def palette_swatches():
    found = PALETTE_LINE.findall(PALETTE_SOURCE.read_text(encoding="utf-8"))
    if len(found) != 7:
        sys.exit(f"{PALETTE_SOURCE}: {len(found)} opaque palette colours found, 7 expected")
    return {name.lower(): "#" + rgb for name, rgb in found}


def swatch(color, state):
    edge = "#C0C0C0" if color == WHITE else color
    body = ""
    if state == "selected":
        body += rect(1, 1, 22, 22, TILE_RADIUS, edge)
    elif state == "hover":
        body += tile(HOVER_TILE)
    body += rect(4, 4, 16, 16, SHAPE_RADIUS, color, filled=True)
    if color == WHITE:
        body += '  <rect x="4.5" y="4.5" width="15" height="15" rx="2" fill="none" stroke="#C0C0C0" stroke-width="1"/>\n'
    return svg(24, 24, body)


PALETTE_GLYPHS = {
    "size_small": '  <circle cx="12" cy="12" r="2" fill="{ink}"/>\n',
    "size_middle": '  <circle cx="12" cy="12" r="4" fill="{ink}"/>\n',
    "size_large": '  <circle cx="12" cy="12" r="6" fill="{ink}"/>\n',
    "text_style_normal": stroke("M6 19 L12 5 L18 19") + stroke("M8.5 14 H15.5"),
    "text_style_bg": rect(3, 3, 18, 18, SHAPE_RADIUS, "{ink}", filled=True)
                     + stroke("M7 18 L12 6 L17 18", WHITE) + stroke("M9 14 H15", WHITE),
    "text_style_outline": '  <path d="M6 19 L12 5 L18 19 M8.5 14 H15.5" fill="none" stroke="{ink}" '
                          'stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>\n'
                          + stroke("M6 19 L12 5 L18 19 M8.5 14 H15.5", WHITE).replace('stroke-width="2"',
                                                                                     'stroke-width="1"'),
    "mosaic_algo": GLYPHS["mosaic"],
    "glass_algo": '  <defs><radialGradient id="frost"><stop offset="0" stop-color="{ink}" stop-opacity="0.9"/>'
                  '<stop offset="1" stop-color="{ink}" stop-opacity="0"/></radialGradient></defs>\n'
                  + rect(5, 5, 14, 14) + '  <circle cx="12" cy="12" r="6" fill="url(#frost)"/>\n',
    "pencil_type": stroke("M4 16 C7 9 10 9 12 13 S17 17 20 8"),
    "rect_type": stroke("M5 9 V5 H9") + stroke("M15 5 H19 V9") + stroke("M19 15 V19 H15") + stroke("M9 19 H5 V15"),
}
PALETTE_OPTIONS = ["size_small", "size_middle", "size_large", "text_style_normal", "text_style_bg",
                   "text_style_outline", "mosaic_algo", "glass_algo", "pencil_type", "rect_type"]


def combo(border, background):
    # 48 x 24: the right 24 pixels hold the arrow and stay unstretched.
    return svg(48, 24, rect(0, 0, 48, 24, TILE_RADIUS, border, filled=True)
               + rect(1, 1, 46, 22, TILE_RADIUS - 1, background, filled=True)
               + stroke("M31 10 L35 14 L39 10", INK))


def palette_images():
    images = {}
    for name, color in palette_swatches().items():
        for state in ("normal", "hover", "selected"):
            images[f"palette_bar/{name}_{state}.svg"] = swatch(color, state)
    for name in PALETTE_OPTIONS:
        for state, (tile_color, ink) in OPTION_STATES.items():
            images[f"palette_bar/{name}_{state}.svg"] = glyph_image(PALETTE_GLYPHS[name], tile_color, ink)
    # The toggle of the pen-width row, 16 wide: a chevron down while the row
    # is closed, up while it is open.
    for state, (tile_color, ink) in OPTION_STATES.items():
        chevron = "M4 14 L8 10 L12 14" if state.startswith("selected") else "M4 10 L8 14 L12 10"
        images[f"palette_bar/pen_tune_{state}.svg"] = glyph_image(stroke(chevron), tile_color, ink, 16, 24)
    images["palette_bar/combo_normal.svg"] = combo(FIELD_BORDER, WHITE)
    images["palette_bar/combo_hover.svg"] = combo("#B6C9FF", WHITE)
    images["palette_bar/combo_pushed.svg"] = combo(ACCENT, "#F0F4FF")
    return images


def common_images():
    track = svg(24, 24, rect(0, 10, 24, 4, SHAPE_RADIUS, "#E3E5EC", filled=True))
    filled = svg(24, 24, rect(0, 10, 24, 4, SHAPE_RADIUS, ACCENT, filled=True))
    thumb = svg(14, 14, '  <circle cx="7" cy="7" r="6" fill="#FFFFFF" stroke="' + ACCENT + '" stroke-width="2"/>\n')
    thumb_hot = svg(14, 14, '  <circle cx="7" cy="7" r="6" fill="' + SELECTED_TILE + '" stroke="' + ACCENT
                    + '" stroke-width="2"/>\n')
    return {"common/slider_track.svg": track, "common/slider_fill.svg": filled,
            "common/slider_thumb.svg": thumb, "common/slider_thumb_hover.svg": thumb_hot}


def round_close(circle, opacity):
    return svg(24, 24, f'  <circle cx="12" cy="12" r="11" fill="{circle}" fill-opacity="{opacity}"/>\n'
               + stroke("M8 8 L16 16", WHITE) + stroke("M16 8 L8 16", WHITE))


def window_images():
    # A pipette: its bulb up right, the collar across, the tube down left.
    eyedropper = (stroke("M14 8 L17 5 A2.12 2.12 0 0 1 20 8 L17 11") + stroke("M11 7 L18 14")
                  + stroke("M15 11 L7 19 H5 V17 L13 9"))
    return {
        "color_picker/eyedropper.svg": glyph_image(eyedropper, None, INK),
        "color_picker/close_normal.svg": glyph_image(GLYPHS["close"], None, "#8F959E"),
        "color_picker/close_hover.svg": glyph_image(GLYPHS["close"], HOVER_TILE, INK),
        # The close button of the side windows' title rows.
        "common/win_close_normal.svg": glyph_image(GLYPHS["close"], None, "#8F959E"),
        "common/win_close_hover.svg": glyph_image(GLYPHS["close"], HOVER_TILE, INK),
        "tools/close_normal.svg": round_close(INK, 0.7),
        "tools/close_hover.svg": round_close(DANGER, 1),
    }


# The settings window: the on/off switch (a 36 x 20 track with a 16-pixel
# knob) and the logo of the about page, the program icon's tile with its
# selection frame and corner handles, drawn at 64 pixels.
SWITCH_OFF_TRACK = "#C9CDD4"
LOGO_TILE = "#2080F0"


def switch(on):
    track = ACCENT if on else SWITCH_OFF_TRACK
    knob_x = 28 if on else 12
    return svg(40, 24, rect(2, 2, 36, 20, 10, track, filled=True)
               + f'  <circle cx="{knob_x}" cy="12" r="8" fill="{WHITE}"/>\n')


def logo():
    handles = "".join(rect(x - 4, y - 4, 8, 8, 1, WHITE, filled=True) for x, y in ((16, 18), (48, 18), (16, 46), (48, 46)))
    return svg(64, 64, rect(2, 2, 60, 60, 14, LOGO_TILE, filled=True)
               + f'  <rect x="16" y="18" width="32" height="28" fill="none" stroke="{WHITE}" stroke-width="4"/>\n'
               + handles)


def setup_images():
    return {"setup/switch_off.svg": switch(False), "setup/switch_on.svg": switch(True), "setup/qelix.svg": logo()}


# The history window: its tool row (icons before the buttons' texts, the
# delete button white on red) and its item menu.
HISTORY_GLYPHS = {
    "refresh": stroke("M18.5 8 A7 7 0 1 0 19 13") + stroke("M19 4 V8 H15"),
    "check": GLYPHS["done"],
    "close": GLYPHS["close"],
    "trash": stroke("M5 7 H19") + stroke("M10 7 V5 H14 V7") + stroke("M7 7 L8 19 H16 L17 7")
             + stroke("M10.5 11 V15") + stroke("M13.5 11 V15"),
    "preview": stroke("M3 12 C6 7 9 5 12 5 C15 5 18 7 21 12 C18 17 15 19 12 19 C9 19 6 17 3 12 Z")
               + '  <circle cx="12" cy="12" r="3" fill="none" stroke="{ink}" stroke-width="2"/>\n',
    "copy": rect(9, 9, 11, 11) + stroke("M15 9 V5 H4 V16 H9"),
    "saveas": stroke("M5 5 H16 L19 8 V19 H5 Z") + stroke("M8 5 V9 H15 V5") + stroke("M8 19 V14 H16 V19"),
    "folder": stroke("M3 7 V18 H21 V9 H12 L10 7 Z"),
}
HISTORY_INK = "#3B4252"


def history_images():
    images = {}
    for name in ("refresh", "check", "close"):
        images[f"history/bar_{name}.svg"] = glyph_image(HISTORY_GLYPHS[name], None, HISTORY_INK)
    images["history/bar_trash.svg"] = glyph_image(HISTORY_GLYPHS["trash"], None, WHITE)
    menu = {"preview": HISTORY_GLYPHS["preview"], "edit": GLYPHS["edit"], "copy": HISTORY_GLYPHS["copy"],
            "saveas": HISTORY_GLYPHS["saveas"], "pin": GLYPHS["pin"]}
    for name, glyph in menu.items():
        images[f"history/menu_{name}.svg"] = glyph_image(glyph, None, INK)
    images["history/menu_delete.svg"] = glyph_image(HISTORY_GLYPHS["trash"], None, DANGER)
    images["traymenu/menu_folder.svg"] = glyph_image(HISTORY_GLYPHS["folder"], None, INK)
    return images


# The image editor's top bar: its tool options and buttons, by file name.
EDITOR_OPTIONS = {"select": "select", "rect": "rect", "circle": "round", "arrow": "arrow", "brush": "pen",
                  "highlighter": "hilighter2", "mosaic": "mosaic", "text": "text", "order": "tag",
                  "watermark": "watermark"}
EDITOR_BUTTONS = {"picture": "picture", "undo": "undo", "min": "minimize", "close": "close"}
EDITOR_GLYPHS = {
    # The pointer that selects and moves annotations.
    "select": stroke("M7 4 V18 L10.5 14.5 L13 20 L15 19 L12.5 13.5 H17.5 Z"),
    "minimize": stroke("M7 12 H17"),
}
# The button that opens the export menu stands beside the done button and
# is as high as that one: a chevron pointing down to the menu, 24 x 32.
MORE_GLYPH = stroke("M8 14 L12 18 L16 14")


def editor_images():
    glyphs = dict(GLYPHS, **EDITOR_GLYPHS)
    images = {}
    for name, glyph in EDITOR_OPTIONS.items():
        for state, (tile_color, ink) in OPTION_STATES.items():
            images[f"edit_image/{name}_{state}.svg"] = glyph_image(glyphs[glyph], tile_color, ink)
    for name, glyph in EDITOR_BUTTONS.items():
        for state, (tile_color, ink) in BUTTON_STATES.items():
            images[f"edit_image/{name}_{state}.svg"] = glyph_image(glyphs[glyph], tile_color, ink)
    for state, (tile_color, ink) in BUTTON_STATES.items():
        images[f"edit_image/more_{state}.svg"] = glyph_image(MORE_GLYPH, tile_color, ink, 24, 32)
    return images


def main():
    skin = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "skin"
    images = {}
    for make in (toolsbar_images, palette_images, common_images, window_images, history_images, setup_images,
                 editor_images):
        images.update(make())
    for name, text in sorted(images.items()):
        path = skin / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    print(f"{len(images)} images written to {skin}")


if __name__ == "__main__":
    main()
