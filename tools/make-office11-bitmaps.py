#!/usr/bin/env python3
"""Draws the three small bitmaps of the Office-2003 colour scheme as 256-colour
.bmp files in resources/BITMAP: the sub-menu expand mark (16 x 16, a grey-shaded
disc with two black downward chevrons on magenta; the program recolours its
greys with the scheme) and the minus and plus expand buttons (11 x 11). It also draws the six
row-indicator glyphs of grids (8 x 9, black on white, 16-colour). Run
from the repository root after changing a picture; the files are committed."""
import os
import struct

MAGENTA = (0xFF, 0x00, 0xFF)
BLACK = (0, 0, 0)
# The scheme's corner colours of the expand buttons, as red, green, blue.
LIGHT_CORNER = (0x9E, 0xAE, 0xBF)
DARK_CORNER = (0x2E, 0x46, 0x5F)


def write_bmp8(path, pixels):
    h, w = len(pixels), len(pixels[0])
    palette = []
    for row in pixels:
        for p in row:
            if p not in palette:
                palette.append(p)
    assert len(palette) <= 256
    stride = (w + 3) & ~3
    rows = b""
    # Top-down rows (negative height): the loader keeps such a picture and
    # its palette as they are.
    for row in pixels:
        line = bytes(palette.index(p) for p in row)
        rows += line + b"\0" * (stride - w)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    pal += b"\0" * (4 * (256 - len(palette)))
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, -h, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + pal + rows)


def write_bmp4(path, pixels):
    h, w = len(pixels), len(pixels[0])
    palette = []
    for row in pixels:
        for p in row:
            if p not in palette:
                palette.append(p)
    assert len(palette) <= 16
    stride = ((w * 4 + 31) // 32) * 4
    rows = b""
    for row in pixels:
        idx = [palette.index(p) for p in row] + [0]
        line = bytes((idx[x] << 4) | (idx[x + 1] if x + 1 < w else 0) for x in range(0, w, 2))
        rows += line + b"\0" * (stride - len(line))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    pal += b"\0" * (4 * (16 - len(palette)))
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, -h, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + pal + rows)


WHITE = (0xFF, 0xFF, 0xFF)

# Row-indicator glyphs, top row first; X is black.
INDICATORS = {
    "CX_ARROWBITMAP": ["..X.....", "..XX....", "..XXX...", "..XXXX..", "..XXXXX.", "..XXXX..", "..XXX...",
                       "..XX....", "..X....."],
    "CX_EDITBITMAP": [".XX.XX..", "...X....", "...X....", "...X....", "...X....", "...X....", "...X....",
                      "...X....", ".XX.XX.."],
    "CX_INSERTBITMAP": ["........", "...X....", ".X.X.X..", "..XXX...", "...X....", "..XXX...", ".X.X.X..",
                        "...X....", "........"],
    "CX_MULTIDOTBITMAP": ["........", "........", "...X....", "..XXX...", "..XXX...", "..XXX...", "...X....",
                          "........", "........"],
    "CX_MULTIARROWBITMAP": ["..X.....", "..XX....", "....X...", "..X..X..", "..XX.XX.", "..X..X..", "....X...",
                            "..XX....", "..X....."],
    "CX_FILTERBITMAP": ["........", "XXXXXXXX", "X......X", "X......X", ".X....X.", "..XXXX..", "..X..X..",
                        "..X..X..", "..XXXX.."],
}


def indicator(rows):
    return [[BLACK if c == "X" else WHITE for c in row] for row in rows]


def submenu_expand():
    px = [[MAGENTA] * 16 for _ in range(16)]
    for y in range(16):
        for x in range(16):
            if (x - 7.5) ** 2 + (y - 7.5) ** 2 <= 7.4 ** 2:
                # lighter at the top left, darker at the bottom right
                g = int(0xF4 - (x + y) * 4)
                px[y][x] = (g, g, g)
    for top in (4, 8):
        for k in range(3):
            for x in (5 + k, 6 + k, 10 - k, 9 - k):
                px[top + k][x] = BLACK
    return px


def expand_button(plus):
    px = [[None] * 11 for _ in range(11)]
    for y in range(11):
        for x in range(11):
            edge = x in (0, 10) or y in (0, 10)
            if edge:
                px[y][x] = DARK_CORNER
            else:
                v = 0xFF - y * 6
                px[y][x] = (v - 16, v - 8, v)
    for (x, y) in ((0, 0), (10, 0), (0, 10), (10, 10)):
        px[y][x] = LIGHT_CORNER
    for x in range(3, 8):
        px[5][x] = BLACK
    if plus:
        for y in range(3, 8):
            px[y][5] = BLACK
    return px


def main():
    out = os.path.join("resources", "BITMAP")
    os.makedirs(out, exist_ok=True)
    write_bmp8(os.path.join(out, "ZQSUBMENUEXPAND.bmp"), submenu_expand())
    write_bmp8(os.path.join(out, "ZQEXPANDBUTTON_MINUS.bmp"), expand_button(False))
    write_bmp8(os.path.join(out, "ZQEXPANDBUTTON_PLUS.bmp"), expand_button(True))
    for name, rows in INDICATORS.items():
        write_bmp4(os.path.join(out, name + ".bmp"), indicator(rows))


if __name__ == "__main__":
    main()
