#!/usr/bin/env python3
"""Draws the converter's emblem, shown in the about window, as a 64 x 64
24-bit .bmp in resources/BITMAP/QVEMBLEM.bmp: a rounded tile shading from deep
to light blue, a film strip with its perforations across it and a white play
triangle with an orange arrow bending round it (a file turned into another).
The corners outside the tile take the dialog face colour (0xF0F0F0). Run from
the repository root after changing the picture; the file is committed."""
import math
import os

from bmp24 import write_bmp24

SIZE = 64
FACE = (0xF0, 0xF0, 0xF0)
TOP = (0x1E, 0x4F, 0xA8)
BOTTOM = (0x5A, 0xB4, 0xF0)
STRIP = (0x16, 0x2A, 0x4E)
HOLE = (0xE8, 0xEE, 0xF6)
WHITE = (0xFF, 0xFF, 0xFF)
ORANGE = (0xF5, 0x8A, 0x1F)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def inside_rounded(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def inside_triangle(x, y, a, b, c):
    def side(p, q):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])
    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def emblem():
    px = [[FACE] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            X, Y = x + 0.5, y + 0.5
            if not inside_rounded(X, Y, 2, 2, 62, 62, 10):
                continue
            colour = mix(TOP, BOTTOM, y / (SIZE - 1))
            # the film strip across the middle, with square perforations
            if 18 <= y < 46:
                colour = STRIP
                if (y < 23 or y >= 41) and (x - 5) % 8 < 4 and 4 <= x < 60:
                    colour = HOLE
            # the arrow: a ring segment round the centre ending in a head
            r = math.hypot(X - 32, Y - 32)
            angle = math.degrees(math.atan2(Y - 32, X - 32)) % 360
            if 23 <= r <= 27 and 200 <= angle <= 340:
                colour = ORANGE
            if inside_triangle(X, Y, (52, 20), (60, 34), (46, 33)):
                colour = ORANGE
            if inside_triangle(X, Y, (26, 22), (26, 42), (42, 32)):
                colour = WHITE
            px[y][x] = colour
    return px


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    write_bmp24(os.path.join(root, "resources", "BITMAP", "QVEMBLEM.bmp"), emblem())


if __name__ == "__main__":
    main()
