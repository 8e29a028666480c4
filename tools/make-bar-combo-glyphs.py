#!/usr/bin/env python3
"""Draws the 16 x 16 glyphs of the bars' colour, font-name, tree-view and
image combos as 256-colour .bmp files in resources/BITMAP/: a colour
swatch row, a letter "A" with a font mark, a small tree, and a picture with
a frame, each with the drop-down arrow at the lower right. The background is
olive, the colour the bars take from the bottom-left pixel as transparent.
Run from the repository root after changing a picture; the files are
committed."""
import importlib.util
import os

COLOURS = {
    ".": (0x80, 0x80, 0x00),  # olive: transparent
    "k": (0x00, 0x00, 0x00),
    "w": (0xFF, 0xFF, 0xFF),
    "g": (0x80, 0x80, 0x80),
    "s": (0xC0, 0xC0, 0xC0),
    "r": (0xFF, 0x00, 0x00),
    "l": (0x00, 0xC0, 0x00),
    "b": (0x00, 0x00, 0xFF),
    "y": (0xFF, 0xFF, 0x00),
    "n": (0x00, 0x00, 0x80),
    "c": (0x00, 0x80, 0x80),
    "m": (0x20, 0x60, 0x20),
}

PICTURES = {
    "ZQBARCOLORCOMBO": [
        "................",
        ".kkkkkkkkkkkkk..",
        ".krrrrkllllkbk..",
        ".krrrrkllllkbk..",
        ".krrrrkllllkbk..",
        ".kkkkkkkkkkkkk..",
        ".kyyyykwwwwknk..",
        ".kyyyykwwwwknk..",
        ".kyyyykwwwwknk..",
        ".kkkkkkkkkkkkk..",
        "................",
        "................",
        "..........kkkkkk",
        "...........kkkk.",
        "............kk..",
        "................",
    ],
    "ZQBARFONTNAMECOMBO": [
        "................",
        "......kk........",
        ".....kkkk.......",
        ".....k..k.......",
        "....kk..kk......",
        "....k....k......",
        "...kkkkkkkk.....",
        "...k......k.....",
        "..kk......kk....",
        ".kkkk....kkkk...",
        "................",
        ".ccccccc........",
        "....c.....kkkkkk",
        "....c......kkkk.",
        "....c.......kk..",
        "................",
    ],
    "ZQBARTREEVIEWCOMBO": [
        "................",
        ".nnn............",
        ".nnn............",
        "..g.............",
        "..g..mmm........",
        "..gggmmm........",
        "..g..mmm........",
        "..g.............",
        "..g..mmm........",
        "..gggmmm..ggg...",
        "......g...g.....",
        "......ggggggg...",
        "..........kkkkkk",
        "...........kkkk.",
        "............kk..",
        "................",
    ],
    "ZQBARIMAGECOMBO": [
        "................",
        ".kkkkkkkkkkkk...",
        ".kbbbbbbbbbbk...",
        ".kbbbbbyybbbk...",
        ".kbbbbbyybbbk...",
        ".kbbbbbbbbbbk...",
        ".kbbblbbbbbbk...",
        ".kbbllllbbbbk...",
        ".kblllllllbbk...",
        ".kllllllllllk...",
        ".kkkkkkkkkkkk...",
        "................",
        "..........kkkkkk",
        "...........kkkk.",
        "............kk..",
        "................",
    ],
}


def _office_bitmaps():
    """The palette .bmp writer lives with the other bitmap script."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-office11-bitmaps.py")
    spec = importlib.util.spec_from_file_location("office11_bitmaps", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main():
    out = os.path.join("resources", "BITMAP")
    os.makedirs(out, exist_ok=True)
    writer = _office_bitmaps()
    for name, picture in PICTURES.items():
        assert len(picture) == 16 and all(len(row) == 16 for row in picture), name
        pixels = [[COLOURS[c] for c in row] for row in picture]
        writer.write_bmp(os.path.join(out, name + ".bmp"), pixels, 8)


if __name__ == "__main__":
    main()
