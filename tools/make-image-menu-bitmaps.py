#!/usr/bin/env python3
"""Draws the image editor's six context-menu images as 16 x 16 24-bit .bmp
files in resources/BITMAP: CXMENUIMAGE_CUT (scissors), _COPY (two sheets),
_PASTE (a clipboard with a sheet), _DELETE (a red cross), _LOAD (an open
folder) and _SAVE (a diskette). The background is magenta (0xFF00FF), the
mask colour the menu's image list takes from each bitmap's corner. Run from
the repository root after changing the pictures; the files are committed."""
import os

from bmp24 import write_bmp24

SIZE = 16
CLEAR = (0xFF, 0x00, 0xFF)
INK = (0x20, 0x28, 0x38)
PAPER = (0xFF, 0xFF, 0xFF)
STEEL = (0x70, 0x80, 0x98)
RED = (0xD0, 0x20, 0x20)
FOLDER = (0xE8, 0xB8, 0x40)
BLUE = (0x28, 0x50, 0xA0)
BOARD = (0xB0, 0x80, 0x48)


def canvas():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def rect(p, x0, y0, x1, y1, colour, fill=True):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if fill or x in (x0, x1) or y in (y0, y1):
                p[y][x] = colour


def line(p, x0, y0, x1, y1, colour):
    n = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(n + 1):
        p[y0 + (y1 - y0) * i // n][x0 + (x1 - x0) * i // n] = colour


def sheet(p, x0, y0, x1, y1):
    rect(p, x0, y0, x1, y1, PAPER)
    rect(p, x0, y0, x1, y1, INK, fill=False)
    for y in range(y0 + 2, y1 - 1, 2):
        line(p, x0 + 2, y, x1 - 2, y, STEEL)


def cut():
    p = canvas()
    line(p, 4, 1, 9, 9, STEEL)
    line(p, 11, 1, 6, 9, STEEL)
    for cx in (4, 11):
        rect(p, cx - 2, 10, cx + 2, 14, INK, fill=False)
    return p


def copy():
    p = canvas()
    sheet(p, 1, 1, 9, 11)
    sheet(p, 6, 4, 14, 14)
    return p


def paste():
    p = canvas()
    rect(p, 1, 2, 11, 14, BOARD)
    rect(p, 4, 1, 8, 3, INK)
    sheet(p, 6, 6, 14, 15)
    return p


def delete():
    p = canvas()
    for d in range(-1, 1):
        line(p, 3, 3 + d + 1, 12, 12 + d + 1, RED)
        line(p, 12, 3 + d + 1, 3, 12 + d + 1, RED)
    return p


def load():
    p = canvas()
    rect(p, 1, 4, 6, 5, FOLDER)
    rect(p, 1, 5, 12, 13, FOLDER)
    rect(p, 1, 5, 12, 13, INK, fill=False)
    line(p, 3, 8, 14, 8, INK)
    line(p, 14, 8, 12, 13, INK)
    return p


def save():
    p = canvas()
    rect(p, 1, 1, 14, 14, BLUE)
    rect(p, 4, 1, 11, 6, PAPER)
    rect(p, 9, 2, 10, 5, BLUE)
    rect(p, 3, 9, 12, 14, STEEL)
    return p


def main():
    out = os.path.join("resources", "BITMAP")
    for name, draw in (("CUT", cut), ("COPY", copy), ("PASTE", paste), ("DELETE", delete), ("LOAD", load),
                       ("SAVE", save)):
        write_bmp24(os.path.join(out, "CXMENUIMAGE_" + name + ".bmp"), draw())


if __name__ == "__main__":
    main()
