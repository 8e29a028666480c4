#!/usr/bin/env python3
"""Draws the two 13 x 13 marks that the font-name combo of the bars puts in
front of a font's name, as 16-colour .bmp files in resources/BITMAP: two
overlapping capital Ts for a TrueType font (ZQBARTRUETYPEFONT) and a small
printer for any other font (ZQBARNONTRUETYPEFONT). The white surround is the
transparent colour. Run from the repository root after changing a picture;
the files are committed."""
import importlib.util
import os

SIZE = 13
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0x80, 0x80, 0x80)
DARK = (0x00, 0x00, 0x00)
TEAL = (0x00, 0x80, 0x80)


def _office_bitmaps():
    """The palette .bmp writer lives with the other bitmap script."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-office11-bitmaps.py")
    spec = importlib.util.spec_from_file_location("office11_bitmaps", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def letter_t(px, left, top, colour):
    """A 7-wide, 8-high T with serifs at the foot."""
    for x in range(left, left + 7):
        px[top][x] = colour
    px[top + 1][left] = colour
    px[top + 1][left + 6] = colour
    for y in range(top, top + 8):
        px[y][left + 3] = colour
    for x in range(left + 2, left + 5):
        px[top + 7][x] = colour


def truetype():
    px = [[WHITE] * SIZE for _ in range(SIZE)]
    letter_t(px, 1, 1, GREY)
    letter_t(px, 5, 4, DARK)
    return px


def printer():
    px = [[WHITE] * SIZE for _ in range(SIZE)]
    # the paper sticking out at the top
    for y in range(1, 5):
        for x in range(4, 9):
            px[y][x] = DARK if x in (4, 8) or y == 1 else WHITE
    # the body with its slot and a lamp
    for y in range(5, 11):
        for x in range(1, 12):
            edge = x in (1, 11) or y in (5, 10)
            px[y][x] = DARK if edge else GREY
    for x in range(3, 10):
        px[7][x] = DARK
    px[8][9] = TEAL
    return px


def main():
    write_bmp = _office_bitmaps().write_bmp
    out = os.path.join("resources", "BITMAP")
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "ZQBARTRUETYPEFONT.bmp"), truetype(), 4)
    write_bmp(os.path.join(out, "ZQBARNONTRUETYPEFONT.bmp"), printer(), 4)


if __name__ == "__main__":
    main()
