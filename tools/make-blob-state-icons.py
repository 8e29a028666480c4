#!/usr/bin/env python3
"""Draws the BLOB editor's eight state icons as 16 x 13 24-bit .bmp files in
resources/BITMAP: CXBMBLOB_BLOB, _MEMO, _PICT and _OLE, each in an empty
(_NULL: outlined, pale) and a filled form. A BLOB is a stack of bytes, a
memo a sheet with lines, a picture a framed landscape, an OLE object two
linked boxes. The background is magenta (0xFF00FF), the image list's
transparent colour. Run from the repository root after changing the
pictures; the files are committed."""
import os

from bmp24 import write_bmp24

W, H = 16, 13
CLEAR = (0xFF, 0x00, 0xFF)
INK = (0x20, 0x28, 0x38)
PALE = (0x98, 0xA0, 0xA8)
PAPER = (0xFF, 0xFF, 0xFF)
LINES = (0x40, 0x60, 0xA0)
SKY = (0x60, 0xA8, 0xE8)
HILL = (0x30, 0x90, 0x40)
SUN = (0xF0, 0xC0, 0x20)
GOLD = (0xE0, 0xA0, 0x30)
TEAL = (0x20, 0x90, 0x90)


def canvas():
    return [[CLEAR] * W for _ in range(H)]


def rect(p, x0, y0, x1, y1, colour, fill=True):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            if fill or x in (x0, x1) or y in (y0, y1):
                p[y][x] = colour


def hline(p, x0, x1, y, colour):
    for x in range(x0, x1 + 1):
        p[y][x] = colour


def blob(full):
    p = canvas()
    ink = INK if full else PALE
    for i, y in enumerate((1, 5, 9)):
        rect(p, 2 + i, y, 13 - i, y + 2, GOLD if full else PAPER)
        rect(p, 2 + i, y, 13 - i, y + 2, ink, fill=False)
    return p


def memo(full):
    p = canvas()
    ink = INK if full else PALE
    rect(p, 3, 0, 12, 12, PAPER)
    rect(p, 3, 0, 12, 12, ink, fill=False)
    if full:
        for y in (3, 5, 7, 9):
            hline(p, 5, 10 if y != 9 else 8, y, LINES)
    return p


def pict(full):
    p = canvas()
    ink = INK if full else PALE
    rect(p, 1, 1, 14, 11, SKY if full else PAPER)
    if full:
        rect(p, 10, 3, 12, 5, SUN)
        for x in range(2, 14):
            top = 9 - min(abs(x - 6), 3)
            for y in range(top, 11):
                p[y][x] = HILL
    rect(p, 1, 1, 14, 11, ink, fill=False)
    return p


def ole(full):
    p = canvas()
    ink = INK if full else PALE
    rect(p, 1, 1, 7, 6, TEAL if full else PAPER)
    rect(p, 1, 1, 7, 6, ink, fill=False)
    rect(p, 8, 6, 14, 11, GOLD if full else PAPER)
    rect(p, 8, 6, 14, 11, ink, fill=False)
    hline(p, 5, 10, 8 if full else 9, ink)
    return p


def main():
    out = os.path.join("resources", "BITMAP")
    for name, draw in (("BLOB", blob), ("MEMO", memo), ("PICT", pict), ("OLE", ole)):
        write_bmp24(os.path.join(out, "CXBMBLOB_" + name + "_NULL.bmp"), draw(False))
        write_bmp24(os.path.join(out, "CXBMBLOB_" + name + ".bmp"), draw(True))


if __name__ == "__main__":
    main()
