#!/usr/bin/env python3
"""Draws the volume button's three glyphs as 16 x 16 24-bit .bmp files in
resources/BITMAP: SPKMUTE (a speaker with a red cross), SPKHALF (a speaker
with one sound wave) and SPKFULL (a speaker with two waves). The background
is magenta (0xFF00FF), the transparent colour of button glyphs. Run from the
repository root after changing the pictures; the files are committed."""
import math
import os

from bmp24 import write_bmp24

SIZE = 16
CLEAR = (0xFF, 0x00, 0xFF)
BODY = (0x30, 0x3C, 0x50)
CONE = (0x5A, 0x6E, 0x8C)
WAVE = (0x1E, 0x64, 0xC8)
CROSS = (0xD0, 0x20, 0x20)


def speaker():
    px = [[CLEAR] * SIZE for _ in range(SIZE)]
    # the magnet: a small box on the left
    for y in range(6, 10):
        for x in range(1, 4):
            px[y][x] = BODY
    # the cone widening to the right
    for x in range(4, 8):
        half = 2 + (x - 4)
        for y in range(8 - half, 8 + half):
            px[y][x] = CONE if x < 7 else BODY
    return px


def waves(px, radii):
    for y in range(SIZE):
        for x in range(8, SIZE):
            r = math.hypot(x + 0.5 - 6, y + 0.5 - 8)
            angle = abs(math.degrees(math.atan2(y + 0.5 - 8, x + 0.5 - 6)))
            if angle <= 50 and any(abs(r - radius) <= 0.6 for radius in radii):
                px[y][x] = WAVE
    return px


def muted():
    px = speaker()
    for i in range(5):
        for x, y in ((10 + i, 6 + i), (14 - i, 6 + i)):
            px[y][x] = CROSS
    return px


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "resources", "BITMAP")
    write_bmp24(os.path.join(folder, "SPKMUTE.bmp"), muted())
    write_bmp24(os.path.join(folder, "SPKHALF.bmp"), waves(speaker(), [4]))
    write_bmp24(os.path.join(folder, "SPKFULL.bmp"), waves(speaker(), [4, 7]))


if __name__ == "__main__":
    main()
