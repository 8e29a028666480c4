#!/usr/bin/env python3
"""Draws the 16 x 16 glyph of the bars' lookup combo as a 256-colour .bmp in
resources/BITMAP/ZQBARLOOKUPCOMBO.bmp: a small table of records (a dark
header, three rows, the middle one highlighted) over a dataset drum, with a
drop-down arrow at the lower right. The background is olive, the colour the
bars take from the bottom-left pixel as transparent. Run from the
repository root after changing the picture; the file is committed."""
import importlib.util
import os

OLIVE = (0x80, 0x80, 0x00)
BLACK = (0, 0, 0)
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0x80, 0x80, 0x80)
NAVY = (0x00, 0x00, 0x80)
BLUE = (0x33, 0x66, 0xCC)
DRUM = (0xC0, 0xC0, 0xC0)
DRUM_EDGE = (0x40, 0x40, 0x40)

# Top row first. . background, k black, w white, g grey, n navy, b blue,
# d drum, e drum edge.
PICTURE = [
    "................",
    ".kkkkkkkkkkk....",
    ".knnnnnnnnnk....",
    ".kkkkkkkkkkk....",
    ".kwwwgwwwwwk....",
    ".kkkkkkkkkkk....",
    ".kbbbgbbbbbk....",
    ".kkkkkkkkkkk....",
    ".kwwwgwwwwwk....",
    ".kkkkkkkkkkk....",
    "..eeeee.........",
    ".edddddde.......",
    ".eeddddee.kkkkkk",
    ".edeeeede..kkkk.",
    ".edddddde...kk..",
    "..eeeeee........",
]

COLOURS = {".": OLIVE, "k": BLACK, "w": WHITE, "g": GREY, "n": NAVY, "b": BLUE, "d": DRUM, "e": DRUM_EDGE}


def _office_bitmaps():
    """The palette .bmp writer lives with the other bitmap script."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-office11-bitmaps.py")
    spec = importlib.util.spec_from_file_location("office11_bitmaps", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    assert len(PICTURE) == 16 and all(len(row) == 16 for row in PICTURE)
    pixels = [[COLOURS[c] for c in row] for row in PICTURE]
    out = os.path.join("resources", "BITMAP")
    os.makedirs(out, exist_ok=True)
    _office_bitmaps().write_bmp(os.path.join(out, "ZQBARLOOKUPCOMBO.bmp"), pixels, 8)


if __name__ == "__main__":
    main()
