#!/usr/bin/env python3
"""Draws docs/flipbook.png, the picture of docs/part-format.md's flipbook,
turning and curve keys, with the standard library alone:

    left    a 4 x 4 flipbook sheet with its frame numbers in reading order
            (frame 0 top left), the path the frames take drawn through them;
    middle  a square sprite and the same sprite turned by 30 degrees;
    right   the curve <BlendingKeys>0:0;0.2:255;1:0 over the life fraction.

    scripts/make-flipbook-figure.py [OUT]     (default docs/flipbook.png)
"""
import math
import os
import sys

sys.dont_write_bytecode = True
import pngfile  # noqa: E402  (beside this script)

W, H = 600, 200
BACK = (250, 250, 250)
INK = (40, 40, 40)
GRID = (120, 120, 120)
ACCENT = (220, 90, 20)
SPRITE = (70, 120, 200)

# 3 x 5 digits, one string of rows per digit.
DIGITS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111",
}

pixels = [[list(BACK) for _ in range(W)] for _ in range(H)]


def dot(x, y, colour):
    if 0 <= x < W and 0 <= y < H:
        pixels[y][x] = list(colour)


def line(x0, y0, x1, y1, colour, width=1):
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
    for i in range(steps + 1):
        t = i / steps
        x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        for dx in range(-(width // 2), width // 2 + 1):
            for dy in range(-(width // 2), width // 2 + 1):
                dot(int(round(x)) + dx, int(round(y)) + dy, colour)


def number(text, x, y, colour, scale=3):
    for k, ch in enumerate(text):
        bits = DIGITS[ch]
        for r in range(5):
            for c in range(3):
                if bits[r * 3 + c] == "1":
                    for sy in range(scale):
                        for sx in range(scale):
                            dot(x + k * 4 * scale + c * scale + sx, y + r * scale + sy, colour)


def fill_polygon(points, colour):
    ys = [p[1] for p in points]
    for y in range(int(min(ys)), int(max(ys)) + 1):
        xs = []
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya <= y < yb) or (yb <= y < ya):
                xs.append(xa + (y - ya) * (xb - xa) / (yb - ya))
        xs.sort()
        for a, b in zip(xs[::2], xs[1::2]):
            for x in range(int(math.ceil(a)), int(math.floor(b)) + 1):
                dot(x, y, colour)


# The sheet: 160 x 160 at (20, 20), cells of 40.
X0, Y0, C = 20, 20, 40
for k in range(5):
    line(X0 + k * C, Y0, X0 + k * C, Y0 + 4 * C, GRID)
    line(X0, Y0 + k * C, X0 + 4 * C, Y0 + k * C, GRID)
centres = []
for f in range(16):
    col, row = f % 4, f // 4
    cx, cy = X0 + col * C + C // 2, Y0 + row * C + C // 2
    centres.append((cx, cy))
for a, b in zip(centres, centres[1:]):
    line(a[0], a[1] + 12, b[0], b[1] + 12, ACCENT)
for f, (cx, cy) in enumerate(centres):
    text = str(f)
    number(text, cx - len(text) * 6 + 1, cy - 14, INK)

# The sprites: a square and the same square turned by 30 degrees.
for (cx, cy, turn) in ((250, 100, 0), (350, 100, 30)):
    r = math.radians(turn)
    corners = []
    for (u, v) in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
        x = u * math.cos(r) - v * math.sin(r)
        y = u * math.sin(r) + v * math.cos(r)
        corners.append((cx + 30 * x, cy - 30 * y))
    fill_polygon(corners, SPRITE)
    # Its "up" edge marked, to show the turn.
    up = [(cx + 30 * (u * math.cos(r) - math.sin(r)), cy - 30 * (u * math.sin(r) + math.cos(r))) for u in (-1, 1)]
    line(up[0][0], up[0][1], up[1][0], up[1][1], ACCENT, 3)
number("30", 335, 150, INK)

# The curve: t from 0 to 1 across 160, opacity 0 to 255 up 140.
GX, GY, GW, GH = 420, 170, 160, 140
line(GX, GY, GX + GW, GY, GRID)
line(GX, GY, GX, GY - GH, GRID)
keys = [(0.0, 0), (0.2, 255), (1.0, 0)]
for (ta, va), (tb, vb) in zip(keys, keys[1:]):
    line(GX + ta * GW, GY - va / 255 * GH, GX + tb * GW, GY - vb / 255 * GH, ACCENT, 2)
for t, v in keys:
    x, y = GX + t * GW, GY - v / 255 * GH
    for dx in range(-3, 4):
        for dy in range(-3, 4):
            dot(int(x) + dx, int(y) + dy, INK)
number("0", GX - 4, GY + 6, INK, 2)
number("1", GX + GW - 4, GY + 6, INK, 2)
number("255", GX - 30, GY - GH - 4, INK, 2)

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "docs", "flipbook.png")
with open(out, "wb") as f:
    f.write(pngfile.png_bytes(W, H, pngfile.RGB, [sum(row, []) for row in pixels]))
