#!/usr/bin/env python3
"""Draws the 32-pixel application icon shared by every frame (app_icon_32.png).
Run by hand when the picture changes; the PNG is committed and embedded."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 32


def write_png(name, w, h, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def shade(x, y):
    """A blue rounded tile with a yellow diamond (a compass rose)."""
    cx = cy = SIZE / 2
    dx, dy = abs(x - cx), abs(y - cy)
    if max(dx, dy) > 15 or (dx > 11 and dy > 11 and (dx - 11) ** 2 + (dy - 11) ** 2 > 16):
        return (0, 0, 0, 0)
    if dx + dy <= 11:
        t = (dx + dy) / 11
        return (255, int(255 - 64 * t), int(64 * (1 - t)), 255)
    if max(dx, dy) > 13.5:
        return (64, 64, 255, 255)
    return (0, 0, 96 + int(64 * y / SIZE), 255)


pixels = []
for y in range(SIZE):
    for x in range(SIZE):
        pixels.extend(shade(x + 0.5, y + 0.5))
write_png("app_icon_32.png", SIZE, SIZE, pixels)
