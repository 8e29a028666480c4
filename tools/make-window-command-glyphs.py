#!/usr/bin/env python3
"""Draws the 16 x 16 glyphs of the window commands that an MDI child's system
menu shows on the main menu, as 256-colour .bmp files in resources/BITMAP:
ZQBARCLOSE (a cross), ZQBARRESTORE (two overlapping windows), ZQBARMAXIMIZE
(one window with a thick title bar) and ZQBARMINIMIZE (a bar at the bottom).
The background is olive, the colour the bars take from the bottom-left pixel
as transparent. Run from the repository root after changing a picture; the
files are committed."""
import importlib.util
import os

OLIVE = (0x80, 0x80, 0x00)
BLACK = (0, 0, 0)

# Top row first. . background, k black.
PICTURES = {
    "ZQBARCLOSE": [
        "................",
        "................",
        "................",
        "................",
        "....kk....kk....",
        ".....kk..kk.....",
        "......kkkk......",
        ".......kk.......",
        "......kkkk......",
        ".....kk..kk.....",
        "....kk....kk....",
        "................",
        "................",
        "................",
        "................",
        "................",
    ],
    "ZQBARRESTORE": [
        "................",
        "................",
        "................",
        "......kkkkkk....",
        "......kkkkkk....",
        "......k....k....",
        "....kkkkkk.k....",
        "....kkkkkk.k....",
        "....k....kkk....",
        "....k....k......",
        "....k....k......",
        "....kkkkkk......",
        "................",
        "................",
        "................",
        "................",
    ],
    "ZQBARMAXIMIZE": [
        "................",
        "................",
        "................",
        "....kkkkkkkk....",
        "....kkkkkkkk....",
        "....k......k....",
        "....k......k....",
        "....k......k....",
        "....k......k....",
        "....k......k....",
        "....k......k....",
        "....kkkkkkkk....",
        "................",
        "................",
        "................",
        "................",
    ],
    "ZQBARMINIMIZE": [
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "....kkkkkk......",
        "....kkkkkk......",
        "................",
        "................",
        "................",
        "................",
    ],
}

COLOURS = {".": OLIVE, "k": BLACK}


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
