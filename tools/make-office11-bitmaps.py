#!/usr/bin/env python3
"""Draws the three small bitmaps of the Office-2003 colour scheme as 256-colour
.bmp files in resources/BITMAP: the sub-menu expand mark (16 x 16, a grey-shaded
disc with two black downward chevrons on magenta; the program recolours its
greys with the scheme) and the minus and plus expand buttons (11 x 11). Run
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


if __name__ == "__main__":
    main()
