#!/usr/bin/env python3
"""Draws the system's message icons as 32 x 32 icons with an alpha channel in
resources/ICON: SYSINFORMATION (a blue disc with a white "i"), SYSWARNING (a
yellow triangle with a black "!"), SYSERROR (a red disc with a white cross)
and SYSQUESTION (a blue disc with a white "?"); and the program's own icon
MAINICON (an orange disc with a white "play" triangle). Edges are smoothed
by sampling each pixel 4 x 4 times. The platform layer compiles the message
icons in, so message boxes draw them; the program's resources carry
MAINICON. Run from the repository root after changing a picture; the files
are committed."""
import math
import os
import struct

SIZE = 32
GRID = 4  # samples per pixel and axis


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def stroke(points, width):
    def inside(x, y):
        return any(seg_dist(x, y, *points[i], *points[i + 1]) <= width / 2 for i in range(len(points) - 1))
    return inside


def arc(cx, cy, r, start, end, width, steps=24):
    pts = [(cx + r * math.cos(math.radians(start + (end - start) * i / steps)),
            cy + r * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]
    return stroke(pts, width)


def triangle(ax, ay, bx, by, cx, cy, grow=0.0):
    def side(px, py, x0, y0, x1, y1):
        return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)

    def inside(x, y):
        if grow:
            edges = ((ax, ay, bx, by), (bx, by, cx, cy), (cx, cy, ax, ay))
            if min(seg_dist(x, y, *e) for e in edges) <= grow:
                return True
        d1, d2, d3 = side(x, y, ax, ay, bx, by), side(x, y, bx, by, cx, cy), side(x, y, cx, cy, ax, ay)
        return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))
    return inside


def render(layers):
    """layers: (shape, (r, g, b)) from bottom to top; returns rows of (r, g, b, a)."""
    out = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0.0, 0.0, 0.0]
            alpha = 0
            for sy in range(GRID):
                for sx in range(GRID):
                    fx, fy = x + (sx + 0.5) / GRID, y + (sy + 0.5) / GRID
                    colour = None
                    for shape, c in layers:
                        if shape(fx, fy):
                            colour = c
                    if colour:
                        alpha += 1
                        for i in range(3):
                            acc[i] += colour[i]
            if alpha:
                row.append(tuple(int(round(v / alpha)) for v in acc) + (int(round(255 * alpha / GRID ** 2)),))
            else:
                row.append((0, 0, 0, 0))
        out.append(row)
    return out


def write_ico(path, px):
    xor = b""
    for row in reversed(px):  # bottom-up rows
        xor += b"".join(struct.pack("<BBBB", b, g, r, a) for (r, g, b, a) in row)
    mask = b""
    for row in reversed(px):
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + image)


BLUE, DARK_BLUE = (0x2A, 0x6C, 0xD4), (0x14, 0x3C, 0x8C)
RED, DARK_RED = (0xD8, 0x2C, 0x20), (0x8C, 0x14, 0x10)
YELLOW, DARK_YELLOW = (0xFF, 0xD0, 0x28), (0x9C, 0x74, 0x00)
ORANGE, DARK_ORANGE = (0xF2, 0x8C, 0x1E), (0xA8, 0x50, 0x08)
WHITE, BLACK = (0xFF, 0xFF, 0xFF), (0x00, 0x00, 0x00)
C = SIZE / 2


def information():
    return render([(disc(C, C, 15), DARK_BLUE), (disc(C, C, 13.8), BLUE),
                   (disc(C, 9.5, 2.4), WHITE), (stroke([(C, 14.5), (C, 24)], 4.2), WHITE)])


def warning():
    tri = (C, 2.5, 30, 28.5, 2, 28.5)
    inner = (C, 5.5, 27.2, 26.8, 4.8, 26.8)
    return render([(triangle(*tri, grow=1.0), DARK_YELLOW), (triangle(*inner), YELLOW),
                   (stroke([(C, 11), (C, 19)], 3.6), BLACK), (disc(C, 23.2, 2.0), BLACK)])


def error():
    return render([(disc(C, C, 15), DARK_RED), (disc(C, C, 13.8), RED),
                   (stroke([(10.5, 10.5), (21.5, 21.5)], 3.8), WHITE), (stroke([(21.5, 10.5), (10.5, 21.5)], 3.8), WHITE)])


def question():
    return render([(disc(C, C, 15), DARK_BLUE), (disc(C, C, 13.8), BLUE),
                   (arc(C, 12.5, 4.6, 180, 360 + 60, 3.6), WHITE),
                   (stroke([(C + 2.3, 16.5), (C, 18.5), (C, 20)], 3.6), WHITE), (disc(C, 24.5, 2.1), WHITE)])


def program():
    return render([(disc(C, C, 15), DARK_ORANGE), (disc(C, C, 13.8), ORANGE),
                   (triangle(12.5, 8.5, 24.5, C, 12.5, 23.5), WHITE)])


def main():
    folder = os.path.join("resources", "ICON")
    os.makedirs(folder, exist_ok=True)
    for name, draw in (("SYSINFORMATION", information), ("SYSWARNING", warning), ("SYSERROR", error),
                       ("SYSQUESTION", question), ("MAINICON", program)):
        write_ico(os.path.join(folder, name + ".ico"), draw())


if __name__ == "__main__":
    main()
