#!/usr/bin/env python3
"""Draws the UI library's resource cursors as 32 x 32 monochrome .cur files
in resources/CURSOR. Each picture is black strokes with a white outline, so
it shows on any background. Run from the repository root after changing a
picture; the files are committed."""
import os
import struct

W = H = 32


class Canvas:
    def __init__(self):
        self.px = [[None] * W for _ in range(H)]  # None transparent, 0 black, 1 white

    def dot(self, x, y):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = 0

    def line(self, x0, y0, x1, y1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.dot(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n))

    def rect(self, x0, y0, x1, y1, fill=False):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill or x in (x0, x1) or y in (y0, y1):
                    self.dot(x, y)

    def circle(self, cx, cy, r):
        for y in range(H):
            for x in range(W):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if abs(d - r) < 0.6:
                    self.dot(x, y)

    def arrowhead(self, x, y, dx, dy, size=3):
        # A filled triangle pointing along (dx, dy) with its tip at (x, y).
        for i in range(size + 1):
            for j in range(-i, i + 1):
                self.dot(x - dx * i + dy * j, y - dy * i + dx * j)

    def outline(self):
        white = []
        for y in range(H):
            for x in range(W):
                if self.px[y][x] is None and any(
                        0 <= x + a < W and 0 <= y + b < H and self.px[y + b][x + a] == 0
                        for a in (-1, 0, 1) for b in (-1, 0, 1)):
                    white.append((x, y))
        for x, y in white:
            self.px[y][x] = 1


def pointer(c):
    # The usual arrow, tip at (0, 0).
    for y in range(17):
        c.line(0, y, min(y, 11) if y < 12 else 11 - (y - 11) * 2, y)
    c.line(5, 16, 8, 22)
    c.line(6, 16, 9, 22)


def plus(c, x, y):
    c.rect(x, y, x + 10, y + 10)
    c.line(x + 5, y + 2, x + 5, y + 8)
    c.line(x + 2, y + 5, x + 8, y + 5)


def no(c, cx, cy, r):
    c.circle(cx, cy, r)
    c.circle(cx, cy, r - 1)
    c.line(cx - r + 2, cy + r - 2, cx + r - 2, cy - r + 2)


def cross(c, x, y, s):
    c.line(x, y, x + s, y + s)
    c.line(x + s, y, x, y + s)


def scroll(c, up=False, down=False, left=False, right=False):
    c.rect(14, 14, 17, 17, fill=True)
    if up:
        c.arrowhead(15, 4, 0, -1, 5)
    if down:
        c.arrowhead(15, 27, 0, 1, 5)
    if left:
        c.arrowhead(4, 15, -1, 0, 5)
    if right:
        c.arrowhead(27, 15, 1, 0, 5)


def split(c, vertical):
    # Two bars with arrows away from them: sizing rows (vertical) or columns.
    if vertical:
        c.rect(6, 14, 25, 14, fill=True)
        c.rect(6, 17, 25, 17, fill=True)
        c.line(15, 5, 15, 12)
        c.line(15, 19, 15, 26)
        c.arrowhead(15, 4, 0, -1, 3)
        c.arrowhead(15, 27, 0, 1, 3)
    else:
        c.rect(14, 6, 14, 25, fill=True)
        c.rect(17, 6, 17, 25, fill=True)
        c.line(5, 15, 12, 15)
        c.line(19, 15, 26, 15)
        c.arrowhead(4, 15, -1, 0, 3)
        c.arrowhead(27, 15, 1, 0, 3)


def pages(c):
    c.rect(12, 20, 22, 27)
    c.rect(14, 18, 24, 25)


CURSORS = {
    # name: (drawing, hot spot)
    "CX_DRAGCOPYCURSOR": (lambda c: (pointer(c), c.rect(12, 20, 22, 27), plus(c, 19, 19)), (0, 0)),
    "CX_FULLSCROLLCURSOR": (lambda c: scroll(c, True, True, True, True), (15, 15)),
    "CX_HORSCROLLCURSOR": (lambda c: scroll(c, left=True, right=True), (15, 15)),
    "CX_VERSCROLLCURSOR": (lambda c: scroll(c, up=True, down=True), (15, 15)),
    "CX_UPSCROLLCURSOR": (lambda c: scroll(c, up=True), (15, 15)),
    "CX_RIGHTSCROLLCURSOR": (lambda c: scroll(c, right=True), (15, 15)),
    "CX_DOWNSCROLLCURSOR": (lambda c: scroll(c, down=True), (15, 15)),
    "CX_LEFTSCROLLCURSOR": (lambda c: scroll(c, left=True), (15, 15)),
    "CX_REMOVECURSOR": (lambda c: (pointer(c), cross(c, 16, 18, 9)), (0, 0)),
    "CX_VERTSIZECURSOR": (lambda c: split(c, True), (15, 15)),
    "CX_HORZSIZECURSOR": (lambda c: split(c, False), (15, 15)),
    "CX_MULTIDRAGCURSOR": (lambda c: (pointer(c), pages(c)), (0, 0)),
    "CX_NODROPCURSOR": (lambda c: no(c, 15, 15, 10), (15, 15)),
    "CX_DRAGCURSOR": (lambda c: (pointer(c), c.rect(12, 20, 22, 27)), (0, 0)),
    "CX_COLORPICKERCURSOR": (lambda c: (c.line(0, 31, 16, 15), c.line(1, 31, 17, 15), c.rect(16, 6, 25, 15, fill=True)), (0, 31)),
    "CX_MULTIDRAGCOPYCURSOR": (lambda c: (pointer(c), pages(c), plus(c, 20, 20)), (0, 0)),
    "CXEDIT_MOUSEWHEEL": (lambda c: (c.circle(15, 15, 6), scroll(c, up=True, down=True)), (15, 15)),
    "CXVG_INSERT": (lambda c: (pointer(c), c.rect(10, 24, 30, 25, fill=True), c.arrowhead(10, 24, -1, 0, 3)), (0, 0)),
    "CXVG_ADDCHILD": (lambda c: (pointer(c), c.line(14, 18, 14, 25), c.rect(14, 25, 30, 26, fill=True)), (0, 0)),
    "CXVG_ADD": (lambda c: (pointer(c), plus(c, 16, 18)), (0, 0)),
    "CXVG_HIDE": (lambda c: (pointer(c), c.rect(12, 22, 30, 23, fill=True), cross(c, 17, 17, 10)), (0, 0)),
    "CXVG_NODRAG": (lambda c: (pointer(c), no(c, 22, 22, 7)), (0, 0)),
    "ZQBARDRAGCURSOR": (lambda c: (pointer(c), c.rect(10, 22, 24, 27)), (0, 0)),
    "ZQBARDRAGCOPYCURSOR": (lambda c: (pointer(c), c.rect(10, 22, 24, 27), plus(c, 19, 19)), (0, 0)),
    "ZQBARDRAGNODROPCURSOR": (lambda c: (pointer(c), no(c, 22, 22, 7)), (0, 0)),
    "ZQBAREDITSIZINGCURSOR": (lambda c: split(c, False), (15, 15)),
}


def cur_file(canvas, hot):
    header = struct.pack('<IiiHHIIiiII', 40, W, H * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack('<BBBBBBBB', 0, 0, 0, 0, 255, 255, 255, 0)
    xor_rows, and_rows = b'', b''
    for y in range(H - 1, -1, -1):
        xb, ab = bytearray(4), bytearray(4)
        for x in range(W):
            v = canvas.px[y][x]
            if v is None:
                ab[x // 8] |= 0x80 >> (x % 8)
            elif v == 1:
                xb[x // 8] |= 0x80 >> (x % 8)
        xor_rows += bytes(xb)
        and_rows += bytes(ab)
    image = header + palette + xor_rows + and_rows
    directory = struct.pack('<HHH', 0, 2, 1) + struct.pack('<BBBBHHII', W, H, 2, 0, hot[0], hot[1], len(image), 22)
    return directory + image


def main():
    out = os.path.join('resources', 'CURSOR')
    os.makedirs(out, exist_ok=True)
    for name, (draw, hot) in CURSORS.items():
        c = Canvas()
        draw(c)
        c.outline()
        with open(os.path.join(out, name + '.cur'), 'wb') as f:
            f.write(cur_file(c, hot))


if __name__ == '__main__':
    main()
