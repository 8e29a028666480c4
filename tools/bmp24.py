"""Writes a picture as an uncompressed 24-bit BMP, for the scripts that
draw the program's small bitmaps. Pixels are rows of (r, g, b), top row
first."""

import struct


def write_bmp24(path, pixels):
    h, w = len(pixels), len(pixels[0])
    stride = (w * 3 + 3) // 4 * 4
    rows = b""
    for row in reversed(pixels):  # bottom-up rows
        line = b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in row)
        rows += line + b"\0" * (stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + rows)
