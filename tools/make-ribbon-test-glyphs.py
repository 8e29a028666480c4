#!/usr/bin/env python3
"""Draws the command glyphs that the ribbon's pictures give their buttons,
as 24-bit .bmp files in tests/ui/ribbon/data/glyphs: <name>16.bmp for small
buttons and the quick access toolbar, <name>32.bmp for large buttons, and
the application button's logo (or into the folder given as the argument).
The ground is magenta (0xFF00FF), the
transparent colour of button glyphs. Each glyph is a few shapes in unit
coordinates, filled without smoothing and edged one pixel darker, so that
both sizes come from one description. Standard library only; run from the
repository root after changing a picture; the files are committed and the
same run makes them again byte for byte."""
import math
import os
import sys

from bmp24 import write_bmp24

CLEAR = (0xFF, 0x00, 0xFF)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def polygon(*points):
    def inside(x, y):
        hit = False
        for i in range(len(points)):
            (ax, ay), (bx, by) = points[i], points[i - 1]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def stroke(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x0 - t * dx, y - y0 - t * dy) <= width / 2
    return inside


def arc(cx, cy, r, width, a0, a1):
    """A ring's part between two angles in degrees (0 right, 90 down)."""
    def inside(x, y):
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return abs(math.hypot(x - cx, y - cy) - r) <= width / 2 and (a0 <= a <= a1 if a0 <= a1 else a >= a0 or a <= a1)
    return inside


def darker(c, k=0.6):
    return tuple(int(v * k) for v in c)


# Colours of the set.
PAPER = (0xFC, 0xFC, 0xF8)
BOARD = (0xB0, 0x78, 0x3C)
STEEL = (0x8C, 0x96, 0xA4)
BLUE = (0x2E, 0x6C, 0xC8)
GREEN = (0x2E, 0x9A, 0x40)
ORANGE = (0xF0, 0x8C, 0x1E)
RED = (0xD0, 0x3C, 0x30)
FILM = (0x3C, 0x40, 0x48)
GOLD = (0xE8, 0xC0, 0x40)
DISC = (0xC8, 0xD0, 0xDC)


def undo_shapes(flip):
    def m(x):
        return 1 - x if flip else x
    return [(arc(0.5, 0.58, 0.28, 0.14, 200, 20) if not flip else arc(0.5, 0.58, 0.28, 0.14, 160, 340), BLUE),
            (polygon((m(0.06), 0.5), (m(0.36), 0.5), (m(0.21), 0.78)), BLUE)]


GLYPHS = {
    # name: list of (shape, fill colour), drawn in order
    "paste": [(rect(0.12, 0.16, 0.78, 0.94), BOARD), (rect(0.32, 0.06, 0.58, 0.24), STEEL),
              (rect(0.42, 0.36, 0.94, 0.96), PAPER), (rect(0.52, 0.52, 0.86, 0.58), STEEL),
              (rect(0.52, 0.68, 0.86, 0.74), STEEL)],
    "cut": [(stroke(0.28, 0.06, 0.62, 0.62, 0.12), STEEL), (stroke(0.72, 0.06, 0.38, 0.62, 0.12), STEEL),
            (ring(0.28, 0.76, 0.08, 0.18), RED), (ring(0.72, 0.76, 0.08, 0.18), RED)],
    "copy": [(rect(0.08, 0.06, 0.6, 0.7), PAPER), (rect(0.4, 0.3, 0.92, 0.94), PAPER),
             (rect(0.5, 0.46, 0.82, 0.52), STEEL), (rect(0.5, 0.62, 0.82, 0.68), STEEL),
             (rect(0.5, 0.78, 0.74, 0.84), STEEL)],
    "painter": [(rect(0.1, 0.08, 0.9, 0.38), GOLD), (rect(0.44, 0.38, 0.56, 0.56), STEEL),
                (rect(0.38, 0.56, 0.62, 0.94), BOARD)],
    "save": [(rect(0.08, 0.08, 0.92, 0.92), BLUE), (rect(0.24, 0.08, 0.76, 0.4), PAPER),
             (rect(0.28, 0.58, 0.72, 0.92), STEEL), (rect(0.56, 0.14, 0.68, 0.34), BLUE)],
    "undo": undo_shapes(False),
    "redo": undo_shapes(True),
    "convert": [(rect(0.06, 0.16, 0.62, 0.84), FILM), (rect(0.16, 0.3, 0.52, 0.7), (0x80, 0xB8, 0xF0)),
                (polygon((0.5, 0.36), (0.76, 0.36), (0.76, 0.2), (0.98, 0.5), (0.76, 0.8), (0.76, 0.64),
                         (0.5, 0.64)), GREEN)],
    "split": [(rect(0.04, 0.24, 0.42, 0.76), FILM), (rect(0.58, 0.24, 0.96, 0.76), FILM),
              (stroke(0.5, 0.04, 0.5, 0.96, 0.1), RED)],
    "join": [(rect(0.04, 0.24, 0.96, 0.76), FILM), (rect(0.12, 0.36, 0.46, 0.64), (0x80, 0xB8, 0xF0)),
             (rect(0.54, 0.36, 0.88, 0.64), (0xA8, 0xD8, 0x90))],
    "rip": [(disc(0.5, 0.5, 0.46), DISC), (ring(0.5, 0.5, 0.2, 0.3), (0xE8, 0xEC, 0xF4)),
            (disc(0.5, 0.5, 0.1), CLEAR)],
    "author": [(disc(0.42, 0.58, 0.38), DISC), (disc(0.42, 0.58, 0.09), CLEAR),
               (stroke(0.58, 0.42, 0.92, 0.08, 0.16), ORANGE)],
    "settings": [(disc(0.5, 0.5, 0.3), STEEL)] + [
        (stroke(0.5 + 0.3 * math.cos(math.radians(a)), 0.5 + 0.3 * math.sin(math.radians(a)),
                0.5 + 0.44 * math.cos(math.radians(a)), 0.5 + 0.44 * math.sin(math.radians(a)), 0.16), STEEL)
        for a in range(0, 360, 45)] + [(disc(0.5, 0.5, 0.12), CLEAR)],
    "preview": [(rect(0.06, 0.14, 0.94, 0.78), FILM), (rect(0.14, 0.22, 0.86, 0.7), (0x80, 0xB8, 0xF0)),
                (polygon((0.42, 0.32), (0.66, 0.46), (0.42, 0.6)), PAPER), (rect(0.36, 0.78, 0.64, 0.92), FILM)],
    # the program's logo on the application button: a film frame around a play mark
    "logo": [(disc(0.5, 0.5, 0.46), ORANGE), (disc(0.5, 0.5, 0.34), (0xFF, 0xF0, 0xD8)),
             (polygon((0.4, 0.3), (0.72, 0.5), (0.4, 0.7)), (0xC8, 0x50, 0x10))],
}

SIZES = {"logo": (24, 32)}


def draw(shapes, size):
    px = [[CLEAR] * size for _ in range(size)]
    for shape, colour in shapes:
        mask = [[shape((x + 0.5) / size, (y + 0.5) / size) for x in range(size)] for y in range(size)]
        edge = darker(colour)
        for y in range(size):
            for x in range(size):
                if not mask[y][x]:
                    continue
                if colour == CLEAR:
                    px[y][x] = CLEAR
                    continue
                border = any(not (0 <= x + dx < size and 0 <= y + dy < size and mask[y + dy][x + dx])
                             for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                px[y][x] = edge if border else colour
    return px


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "tests", "ui", "ribbon", "data", "glyphs")
    os.makedirs(out, exist_ok=True)
    for name in sorted(GLYPHS):
        for size in SIZES.get(name, (16, 32)):
            write_bmp24(os.path.join(out, "%s%d.bmp" % (name, size)), draw(GLYPHS[name], size))


if __name__ == "__main__":
    main()
