#!/usr/bin/env python3
"""Draws the ribbon skins' sprite sheets into resources/RCDATA/ and writes
the cell table ui/ribbon/skins/zqRibbonSkinCells.inc that the cutting code
includes, so that the sheets and the cuts come from one list. Standard
library only. Run from the repository root after changing the layout; the
output is committed and the same run makes it again byte for byte.

    make-ribbon-sheets.py [--flat] [OUTPUT-FOLDER]

OUTPUT-FOLDER (default: the repository root) receives resources/RCDATA/*.png
and ui/ribbon/skins/zqRibbonSkinCells.inc. With --flat every cell is one
colour of its own (cell_colour below) instead of the artwork, for tests.

A family is a row of cells, one per state handled: the first cell, the
step (down or right), the states (empty = all nine), the cell numbers per
handled state (empty = 0, 1, 2, ...), the fixed margins (all 0 = stretched
whole), the ID of state 0 and the interpolation mode. The artwork: a frame
whose edge ring is as wide as the margins (1 pixel for a whole cell), its
face a vertical gradient of the scheme's tint, lighter for hot and pressed
states and grey for disabled ones.
"""
import os
import struct
import sys
import zlib

SHEETS = {
    # name: (kind, width, height, tint)
    "RIBBONCOMMON": ("Common2007", 121, 394, (0xC8, 0xC8, 0xC8)),
    "RIBBONCOMMON2010": ("Common2010", 128, 400, (0xD0, 0xD0, 0xD0)),
    "RIBBONBLUE": ("Scheme2007", 93, 554, (0xA4, 0xC3, 0xEB)),
    "RIBBONBLACK": ("Scheme2007", 93, 554, (0x53, 0x53, 0x53)),
    "RIBBONSILVER": ("Scheme2007", 93, 554, (0xD0, 0xD4, 0xDD)),
    "RIBBONBLUE2010": ("Scheme2010", 257, 465, (0xB7, 0xCC, 0xE4)),
    "RIBBONBLACK2010": ("Scheme2010", 257, 465, (0x8B, 0x8B, 0x8B)),
    "RIBBONSILVER2010": ("Scheme2010", 257, 465, (0xE9, 0xED, 0xF1)),
    "FORMBLUE": ("Form2007", 50, 292, (0xA4, 0xC3, 0xEB)),
    "FORMBLACK": ("Form2007", 50, 292, (0x69, 0x69, 0x69)),
    "FORMSILVER": ("Form2007", 50, 292, (0xAA, 0xAE, 0xB5)),
    "FORMBLUE2010": ("Form2010", 124, 118, (0xB7, 0xCC, 0xE4)),
    "FORMBLACK2010": ("Form2010", 124, 118, (0x8B, 0x8B, 0x8B)),
    "FORMSILVER2010": ("Form2010", 124, 118, (0xE9, 0xED, 0xF1)),
}

ALL = ()


def fam(kinds, name, rect, vertical, states, indexes, margins, first_id, interpolation=0):
    return dict(kinds=kinds, name=name, rect=rect, vertical=vertical, states=tuple(states), indexes=tuple(indexes),
                margins=margins, first_id=first_id, interpolation=interpolation)


COMMON = ("Common2007", "Common2010")
SCHEME = ("Scheme2007", "Scheme2010")
NO_MARGINS = (0, 0, 0, 0)
M2 = (2, 2, 2, 2)
M3 = (3, 3, 3, 3)

# The families the base drawing interface cuts, in cutting order.
FAMILIES = [
    # form sheets: the toolbar above the tabs, active over inactive
    fam(("Form2007",), "FQATAtTopLeftWithButton", (0, 40, 16, 66), True, (0, 1), (), NO_MARGINS, None, 7),
    fam(("Form2007",), "FQATAtTopLeftWithoutButton", (16, 40, 20, 66), True, (0, 1), (), NO_MARGINS, None, 7),
    fam(("Form2007",), "FQATAtTopRight", (20, 40, 38, 66), True, (0, 1), (), (2, 2, 6, 2), None, 7),
    fam(("Form2010",), "FQATAtTopLeftWithButton", (0, 0, 16, 26), True, (0, 1), (), NO_MARGINS, None, 7),
    fam(("Form2010",), "FQATAtTopLeftWithoutButton", (16, 0, 20, 26), True, (0, 1), (), NO_MARGINS, None, 7),
    fam(("Form2010",), "FQATAtTopRight", (88, 0, 106, 26), True, (0, 1), (), (2, 2, 6, 2), None, 7),
    # common sheets: the toolbar on glass, help button, pin glyphs, menus
    fam(COMMON, "FQATGlassAtTopLeftWithButton", (0, 353, 16, 379), False, (0,), (), NO_MARGINS, 10055, 7),
    fam(COMMON, "FQATGlassAtTopRight", (16, 353, 34, 379), False, (0,), (), (2, 2, 6, 2), 10056, 7),
    fam(COMMON, "FQATGlassAtTopLeftWithoutButton", (34, 353, 38, 379), False, (0,), (), NO_MARGINS, 10057, 7),
    fam(COMMON, "FHelpButton", (40, 353, 56, 369), False, (0,), (), NO_MARGINS, None, 0),
    fam(COMMON, "FPinButtonGlyphs", (60, 353, 76, 369), False, (0, 1), (), NO_MARGINS, None, 0),
    fam(COMMON, "FMenuContent", (0, 0, 30, 20), False, (0,), (), M2, None, 0),
    fam(COMMON, "FMenuGlyph", (30, 0, 54, 20), False, (0,), (), M2, None, 0),
    fam(COMMON, "FMenuMark", (54, 0, 70, 16), False, (0,), (), NO_MARGINS, None, 0),
    fam(COMMON, "FMenuSeparatorHorz", (70, 0, 90, 4), False, (0,), (), (2, 1, 2, 1), None, 0),
    fam(COMMON, "FMenuSeparatorVert", (90, 0, 94, 20), False, (0,), (), (1, 2, 1, 2), None, 0),
    fam(COMMON, "FDropDownBorder", (50, 24, 70, 44), False, (0,), (), M3, None, 0),
    # colour-scheme sheets
    fam(("Scheme2007",), "FTabSeparator", (24, 0, 28, 22), False, (0,), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FButtonGroup", (30, 0, 42, 22), True, (0, 1, 2, 3, 4, 5, 6, 7, 8), (), M2, None, 0),
    fam(SCHEME, "FEditButtons", (0, 116, 12, 136), True, (0, 1, 2, 3, 4, 5, 8), (0, 1, 2, 3, 4, 5, 1), M2, 10281, 0),
    fam(SCHEME, "FApplicationMenuBorder", (44, 0, 74, 30), False, (0,), (), M3, None, 0),
    fam(SCHEME, "FApplicationMenuButton", (44, 30, 74, 52), False, (0,), (), M3, None, 0),
    fam(SCHEME, "FApplicationMenuContentHeader", (44, 52, 74, 62), False, (0,), (), (3, 2, 3, 2), None, 0),
    fam(SCHEME, "FApplicationMenuContentFooter", (44, 62, 74, 80), False, (0,), (), (3, 2, 3, 2), None, 0),
    fam(SCHEME, "FScrollArrow", (44, 80, 52, 86), False, (0,), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FScreenTip", (44, 90, 74, 120), False, (0,), (), M3, None, 0),
    fam(SCHEME, "FQATAtBottom", (44, 120, 74, 146), False, (0,), (), (3, 3, 3, 3), None, 0),
    fam(SCHEME, "FQATGroupButtonActive", (24, 220, 46, 242), True, (0, 2, 4), (), M3, None, 0),
    fam(SCHEME, "FQATGroupButtonInactive", (46, 220, 68, 242), True, (0, 2, 4), (), M3, None, 0),
    fam(SCHEME, "FMarkTruncated", (24, 290, 36, 302), True, (0, 2, 4), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FLaunchButtonDefaultGlyphs", (40, 290, 50, 300), True, (0, 1), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FProgressSubstrate", (52, 290, 72, 300), False, (0,), (), M2, None, 0),
    # the size grips of drop-down galleries: squares, and the 18 x 7 vertical grip
    fam(SCHEME, "FDropDownGalleryTopSizeGrip", (44, 150, 52, 158), False, (0,), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FDropDownGalleryBottomSizeGrip", (54, 150, 62, 158), False, (0,), (), NO_MARGINS, None, 0),
    fam(SCHEME, "FDropDownGalleryVerticalSizeGrip", (44, 160, 62, 167), False, (0,), (), NO_MARGINS, None, 0),
    # fixed places
    fam(("Scheme2007",), "FTabIndex", (0, 0, 24, 23), True, (0, 1, 2, 3, 4), (), (4, 4, 4, 4), 10043, 0),
    fam(("Scheme2007",), "FContextTabIndex", (0, 439, 24, 462), True, (0, 1, 2, 3, 4), (), (5, 3, 5, 1), 10143, 0),
    fam(SCHEME, "FInRibbonGalleryScrollBarLineUpButton", (78, 0, 93, 20), True, (0, 1, 2, 4), (0, 3, 1, 2), M2,
        10461, 0),
    fam(SCHEME, "FInRibbonGalleryScrollBarLineDownButton", (78, 80, 93, 100), True, (0, 1, 2, 4), (0, 3, 1, 2), M2,
        10479, 0),
    fam(SCHEME, "FInRibbonGalleryScrollBarDropDownButton", (78, 160, 93, 180), True, (0, 1, 2, 4), (0, 3, 1, 2), M2,
        10497, 0),
    fam(("Form2007",), "FApplicationButton", (0, 166, 42, 208), True, (0, 1, 2), (), NO_MARGINS, 10067, 7),
    fam(("Form2010",), "FApplicationButton", (32, 0, 88, 24), True, (0, 1, 2), (), (4, 4, 4, 4), 10067, 0),
]
for icon in range(5):
    FAMILIES.append(fam(("Form2007",), "FBorderIconGlyph%d" % icon, (10 * icon, 0, 10 * icon + 9, 9), True,
                        (0, 1, 2, 3), (), M2, 10023 + 4 * icon, 5))
    FAMILIES.append(fam(("Form2010",), "FBorderIconGlyph%d" % icon, (14 * icon, 73, 14 * icon + 13, 84), True,
                        (0, 1, 2, 3), (), M2, 10023 + 4 * icon, 5))


# The IDs the layout leaves open follow the fixed ones, past every ID that
# the textured skins use.
_next_id = 10600
for _family in FAMILIES:
    if _family["first_id"] is None:
        _family["first_id"] = _next_id
        _next_id += max(_family["states"] or (8,)) + 1


def cells(family):
    """(state, cell rectangle, cell number) per handled state."""
    left, top, right, bottom = family["rect"]
    w, h = right - left, bottom - top
    states = family["states"] or tuple(range(9))
    out = []
    for j, s in enumerate(states):
        idx = family["indexes"]
        c = j if not idx else (idx[j] if j < len(idx) else 0)
        dx, dy = (0, c * h) if family["vertical"] else (c * w, 0)
        out.append((s, (left + dx, top + dy, right + dx, bottom + dy), c))
    return out


def cell_colour(family_number, cell_number):
    """The flat mode's colour of a cell: opaque and unique per sheet. The
    family number counts the families of the sheet's kind in table order, the
    cell number is the cell's place in its row."""
    n = family_number * 16 + cell_number + 1
    return ((n * 37) % 256, (n * 101) % 256, (n * 53 + family_number) % 256, 255)


def shade(tint, state, t):
    if state in (1, 8):
        grey = sum(tint) // 3
        base = (grey, grey, grey)
    else:
        lift = {2: 30, 3: 20, 4: -25, 5: -15, 6: -20, 7: 10}.get(state, 0)
        base = tuple(max(0, min(255, c + lift)) for c in tint)
    k = 1.15 - 0.3 * t
    return tuple(max(0, min(255, int(c * k))) for c in base) + (255,)


def draw_sheet(name, flat):
    kind, width, height, tint = SHEETS[name]
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    number = 0
    for family in FAMILIES:
        if kind not in family["kinds"]:
            continue
        ml, mt, mr, mb = family["margins"]
        drawn = set()
        for state, (l, t, r, b), cell_number in cells(family):
            # a cell that serves two states is drawn once, for the first
            if cell_number in drawn:
                continue
            drawn.add(cell_number)
            left, right = max(ml, 1), max(mr, 1)
            for y in range(t, b):
                if flat:
                    pixels[y][l:r] = [cell_colour(number, cell_number)] * (r - l)
                    continue
                face = shade(tint, state, (y - t) / max(1, b - t - 1))
                edge = tuple(c // 2 for c in face[:3]) + (255,)
                if y - t < max(mt, 1) or b - 1 - y < max(mb, 1):
                    pixels[y][l:r] = [edge] * (r - l)
                else:
                    pixels[y][l:r] = [edge] * left + [face] * (r - l - left - right) + [edge] * right
        number += 1
    return png(width, height, pixels)


def png(width, height, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    packed = {}
    raw = b"".join(b"\0" + b"".join(packed.get(p) or packed.setdefault(p, bytes(p)) for p in row) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def cell_table():
    lines = ["// Made by tools/make-ribbon-sheets.py: edit the script, not this file.",
             "// { sheet, family, first cell, vertical, states, cell numbers, margins, first ID, interpolation }"]
    for family in FAMILIES:
        for kind in family["kinds"]:
            states = family["states"] or tuple(range(9))
            mask = sum(1 << s for s in states)
            idx = family["indexes"]
            lines.append('{rsk%s, "%s", {%d, %d, %d, %d}, %s, 0x%03X, %d, {%s}, {%d, %d, %d, %d}, %d, %d},' % (
                kind, family["name"], *family["rect"], "true" if family["vertical"] else "false", mask, len(idx),
                ", ".join(str(i) for i in idx), *family["margins"], family["first_id"], family["interpolation"]))
    return "\n".join(lines) + "\n"


def main():
    args = sys.argv[1:]
    flat = "--flat" in args
    args = [a for a in args if a != "--flat"]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    sheets = os.path.join(root, "resources", "RCDATA")
    os.makedirs(sheets, exist_ok=True)
    for name in sorted(SHEETS):
        with open(os.path.join(sheets, name + ".png"), "wb") as f:
            f.write(draw_sheet(name, flat))
    table = os.path.join(root, "ui", "ribbon", "skins")
    os.makedirs(table, exist_ok=True)
    with open(os.path.join(table, "zqRibbonSkinCells.inc"), "w") as f:
        f.write(cell_table())


if __name__ == "__main__":
    main()
