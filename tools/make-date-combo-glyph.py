#!/usr/bin/env python3
"""Draws the 16 x 16 glyph of the bars' date combo as a 256-colour .bmp in
resources/BITMAP/ZQBARDATECOMBO.bmp: a calendar sheet (a red band with two
rings, a grid of days with one marked in navy) and a drop-down arrow at the
lower right. The background is olive, the colour the bars take from the
bottom-left pixel as transparent. Run from the repository root after changing
the picture; the file is committed."""
import importlib.util
import os

OLIVE = (0x80, 0x80, 0x00)
BLACK = (0, 0, 0)
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0x80, 0x80, 0x80)
RED = (0xC0, 0x20, 0x20)
NAVY = (0x00, 0x00, 0x80)

# Top row first. . background, k black, w white, g grey, r red, n navy.
PICTURE = [
    "...k....k.......",
    ".kkkkkkkkkkkk...",
    ".krrrrrrrrrrk...",
    ".krrrrrrrrrrk...",
    ".kkkkkkkkkkkk...",
    ".kwgwgwgwgwwk...",
    ".kwwwwwwwwwwk...",
    ".kwgwgwnnwwwk...",
    ".kwwwwwnnwwwk...",
    ".kwgwgwgwgwwk...",
    ".kwwwwwwwwwwk...",
    ".kwgwgwgwkkkkkkk",
    ".kwwwwwwwwkkkkk.",
    ".kkkkkkkkkkkkk..",
    "............k...",
    "................",
]

COLOURS = {".": OLIVE, "k": BLACK, "w": WHITE, "g": GREY, "r": RED, "n": NAVY}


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
    _office_bitmaps().write_bmp(os.path.join(out, "ZQBARDATECOMBO.bmp"), pixels, 8)


if __name__ == "__main__":
    main()
