#!/usr/bin/env python3
"""Draws the three 32 x 32 markers shown at the anchor of middle-button
scrolling as 256-colour .bmp files in resources/BITMAP: a light disc with a
centre dot and black arrowheads pointing where the content can scroll — all
four ways (CX_FULLSCROLLBITMAP), up and down (CX_VERSCROLLBITMAP) or left and
right (CX_HORSCROLLBITMAP). The program clips the marker window to the ellipse
and frames it, so the corners only need the disc's surround. Run from the
repository root after changing a picture; the files are committed."""
import importlib.util
import os

SIZE = 32
BLACK = (0, 0, 0)
WHITE = (0xFF, 0xFF, 0xFF)
DISC = (0xF4, 0xF4, 0xF4)
DOT = (0x40, 0x40, 0x40)


def _office_bitmaps():
    """The palette .bmp writer lives with the other bitmap script."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "make-office11-bitmaps.py")
    spec = importlib.util.spec_from_file_location("office11_bitmaps", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def marker(up_down, left_right):
    c = (SIZE - 1) / 2
    px = [[WHITE] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - c) ** 2 + (y - c) ** 2 <= (c + 0.5) ** 2:
                px[y][x] = DISC
    # A 3 x 3 dot at the centre of the disc (pixels 15..17 round 15.5).
    for y in range(15, 18):
        for x in range(15, 18):
            if abs(x - 16) + abs(y - 16) < 2:
                px[y][x] = DOT
    # Arrowheads: 5 rows deep, tips 3 pixels in from the disc's edge.
    for k in range(5):
        for d in range(-k, k + 1):
            if up_down:
                px[3 + k][16 + d] = BLACK  # up
                px[SIZE - 4 - k][16 + d] = BLACK  # down
            if left_right:
                px[16 + d][3 + k] = BLACK  # left
                px[16 + d][SIZE - 4 - k] = BLACK  # right
    return px


def main():
    write_bmp = _office_bitmaps().write_bmp
    out = os.path.join("resources", "BITMAP")
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "CX_FULLSCROLLBITMAP.bmp"), marker(True, True), 8)
    write_bmp(os.path.join(out, "CX_VERSCROLLBITMAP.bmp"), marker(True, False), 8)
    write_bmp(os.path.join(out, "CX_HORSCROLLBITMAP.bmp"), marker(False, True), 8)


if __name__ == "__main__":
    main()
