#!/usr/bin/env python3
"""Draws the client's built-in pictures (logo, scroll lock, five indicators,
the 32-pixel application icon) as RGBA PNG files in this folder, and the same application icon in the
sizes the desktop's menu uses into ../dist/icons/. Run by hand when a picture changes; the PNG files are
committed, the built-in ones embedded at build time and the others installed."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, w, h, pixels, folder=HERE):
    raw = b"".join(b"\x00" + bytes(pixels[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(png)


def render(w, h, shade, ss=4):
    """shade(x, y) -> (r, g, b, a) or None, sampled ss*ss times per pixel."""
    out = []
    for y in range(h):
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(ss):
                for sx in range(ss):
                    c = shade(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss)
                    if c:
                        a = c[3] / 255.0
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            n = ss * ss
            a = acc[3] / n
            if a > 0:
                out += [int(acc[0] / acc[3]), int(acc[1] / acc[3]), int(acc[2] / acc[3]), int(a * 255)]
            else:
                out += [0, 0, 0, 0]
    return out


def circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(x, y, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def logo(x, y):
    # A thorned crest: a tall diamond crossed by a bar, with thorns along it.
    cx, cy = 48, 40
    if polygon(x, y, [(cx, 2), (cx + 20, cy), (cx, 78), (cx - 20, cy)]):
        t = y / 80.0
        return (int(120 + 100 * (1 - t)), int(30 + 40 * t), int(40 + 20 * t), 255)
    if 10 <= x <= 86 and abs(y - cy) <= 4:
        return (190, 160, 90, 255)
    for k in range(4):
        tx = 14 + k * 22
        if polygon(x, y, [(tx, cy - 4), (tx + 7, cy - 4), (tx + 3, cy - 14)]):
            return (150, 170, 90, 255)
        if polygon(x, y, [(tx + 4, cy + 4), (tx + 11, cy + 4), (tx + 8, cy + 14)]):
            return (150, 170, 90, 255)
    return None


def scroll_lock(x, y):
    # A padlock: shackle ring over a body.
    if 4 <= x <= 17 and 9 <= y <= 19:
        return (230, 190, 60, 255) if not (9.5 <= x <= 11.5 and 12 <= y <= 16) else (60, 40, 10, 255)
    d = math.hypot(x - 10.5, y - 9)
    if y <= 9 and 3.5 <= d <= 6:
        return (200, 200, 210, 255)
    return None


def empty_hand(x, y):
    if circle(x, y, 8.5, 10, 5):
        return (230, 200, 170, 255)
    for k in range(4):
        if 4 + k * 2.6 <= x <= 5.8 + k * 2.6 and 2 <= y <= 10:
            return (230, 200, 170, 255)
    return None


def asleep(x, y):
    if circle(x, y, 8, 8.5, 7) and not circle(x, y, 11, 6.5, 6):
        return (200, 210, 255, 255)
    return None


def flame(x, y):
    if polygon(x, y, [(8.5, 0.5), (14, 9), (13, 15), (8.5, 16.5), (4, 15), (3, 9)]):
        t = y / 17.0
        return (255, int(80 + 150 * t), int(20 * t), 255)
    return None


def lightning(x, y):
    if polygon(x, y, [(10, 0.5), (3, 9.5), (8, 9.5), (6, 16.5), (14, 6.5), (9, 6.5), (12, 0.5)]):
        return (250, 250, 120, 255)
    return None


def sickening(x, y):
    if circle(x, y, 8.5, 11, 5) or polygon(x, y, [(8.5, 1), (13, 10), (4, 10)]):
        return (110, 210, 60, 255)
    return None


def app_icon(x, y):
    # A blue rounded tile with a yellow diamond (a compass rose).
    cx = cy = 16
    dx, dy = abs(x - cx), abs(y - cy)
    if max(dx, dy) > 15 or (dx > 11 and dy > 11 and (dx - 11) ** 2 + (dy - 11) ** 2 > 16):
        return None
    if dx + dy <= 11:
        t = (dx + dy) / 11
        return (255, int(255 - 64 * t), int(64 * (1 - t)), 255)
    if max(dx, dy) > 13.5:
        return (64, 64, 255, 255)
    return (0, 0, 96 + int(64 * y / 32), 255)


write_png("logo.png", 96, 80, render(96, 80, logo))
write_png("app_icon_32.png", 32, 32, render(32, 32, app_icon, ss=1))
write_png("scroll_lock.png", 21, 21, render(21, 21, scroll_lock))
for i, fn in enumerate([empty_hand, asleep, flame, lightning, sickening]):
    write_png("indicator_%d.png" % i, 17, 17, render(17, 17, fn))

# The menu's icons are the window icon's picture at other scales; 32 pixels is
# drawn exactly as the built-in one, so the two match.
for size in [16, 24, 32, 48, 64, 128, 256]:
    scale = 32 / size
    write_png("vexor-%d.png" % size, size, size,
              render(size, size, lambda x, y: app_icon(x * scale, y * scale), ss=1 if size == 32 else 4),
              os.path.join(HERE, "..", "dist", "icons"))
