#!/usr/bin/env python3
"""Draws the launcher's own artwork: the 333 x 92 banner (24-bit BMP), the
32 x 32 application icon (PNG with alpha) the launcher's window shows, and the
same icon at the other sizes of the desktop's icon theme (icon-SIZE.png:
16, 48, 64, 128 and 256 pixels), which are installed with the launcher.

Everything is computed here from numbers alone (standard library only, a fixed
pseudo-random sequence, no clock), so the same script always gives the same
bytes. Usage:

    make_art.py [OUTDIR]          write banner.bmp and the icons into OUTDIR
                                  (default: this script's folder)
    make_art.py --check [DIR]     exit 1 unless DIR holds exactly what the
                                  script would write now
"""

import math
import os
import struct
import sys
import zlib

BANNER_W, BANNER_H = 333, 92
ICON_SIZE = 32
# The icon theme's other sizes; ICON_SIZE itself is icon.png.
THEME_SIZES = (16, 48, 64, 128, 256)

# 5 x 7 block letters, enough for the two words on the banner.
GLYPHS = {
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "V": ["X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."],
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "L": ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
    "U": ["X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "C": [".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."],
    "H": ["X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


class Lcg:
    """The engine's kind of generator: fixed seed, results 0 to 32767."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF

    def uniform(self, a, b):
        return a + (b - a) * self.next() / 32767.0


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(c0, c1, t):
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(3))


def text_width(text, scale):
    return (len(text) * 6 - 1) * scale


def draw_text(img, w, h, text, x0, y0, scale, colour_at):
    """Stamps block letters; colour_at(row fraction) gives each row's colour."""
    for n, ch in enumerate(text):
        rows = GLYPHS[ch]
        for gy, row in enumerate(rows):
            for gx, cell in enumerate(row):
                if cell != "X":
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        x = x0 + (n * 6 + gx) * scale + sx
                        y = y0 + gy * scale + sy
                        if 0 <= x < w and 0 <= y < h:
                            img[y][x] = colour_at((gy * scale + sy) / (7.0 * scale))


def add_glow(img, w, h, cx, cy, radius, colour, strength):
    """Adds a soft round light, the way a particle billboard blends additively."""
    r = int(radius * 3) + 1
    for y in range(max(0, int(cy) - r), min(h, int(cy) + r + 1)):
        for x in range(max(0, int(cx) - r), min(w, int(cx) + r + 1)):
            d2 = ((x - cx) ** 2 + (y - cy) ** 2) / (radius * radius)
            k = strength * math.exp(-d2)
            if k < 0.004:
                continue
            p = img[y][x]
            img[y][x] = tuple(p[i] + colour[i] * k for i in range(3))


def make_banner():
    w, h = BANNER_W, BANNER_H
    top, bottom = (8, 10, 28), (44, 14, 40)
    img = [[mix(top, bottom, y / (h - 1)) for _ in range(w)] for y in range(h)]

    # A fountain of sparks rising from an emitter near the left edge.
    rnd = Lcg(2002)
    ex, ey = 52.0, 86.0
    add_glow(img, w, h, ex, ey, 14.0, (255, 140, 40), 0.55)
    for _ in range(260):
        age = rnd.uniform(0.0, 1.0)
        angle = math.radians(rnd.uniform(-34.0, 34.0))
        speed = rnd.uniform(45.0, 95.0)
        x = ex + math.sin(angle) * speed * age + 18.0 * age * age
        y = ey - math.cos(angle) * speed * age + 14.0 * age * age
        heat = 1.0 - age
        colour = mix((200, 40, 20), (255, 220, 120), heat)
        add_glow(img, w, h, x, y, 1.4 + 2.4 * heat, colour, 0.5 + 0.6 * heat)

    # A faint floor line under the words.
    for x in range(100, 318):
        t = (x - 100) / 218.0
        k = 0.6 * math.sin(math.pi * t)
        p = img[68][x]
        img[68][x] = tuple(p[i] + (255, 150, 60)[i] * k for i in range(3))

    title, sub = "KORVANE", "LAUNCHER"
    tx = 104 + (214 - text_width(title, 5)) // 2
    sx = 104 + (214 - text_width(sub, 2)) // 2
    dark = lambda t: (0, 0, 0)
    draw_text(img, w, h, title, tx + 2, 18 + 2, 5, dark)
    draw_text(img, w, h, title, tx, 18, 5,
              lambda t: mix((255, 236, 170), (255, 120, 30), t))
    draw_text(img, w, h, sub, sx, 74, 2, lambda t: (200, 190, 220))
    return img


def bmp_bytes(img):
    """24-bit bottom-up BMP, rows padded to four bytes."""
    h, w = len(img), len(img[0])
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for r, g, b in img[y]:
            row += bytes((clamp(b), clamp(g), clamp(r)))
        row += b"\0" * (stride - w * 3)
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def make_icon(n=ICON_SIZE):
    """A single glowing spark with four rays, on a transparent ground, n x n."""
    c = (n - 1) / 2.0
    out = []
    for y in range(n):
        row = []
        for x in range(n):
            dx, dy = (x - c) / c, (y - c) / c
            d = math.hypot(dx, dy)
            core = math.exp(-(d * d) / 0.08)
            rays = math.exp(-abs(dx) * 14) * math.exp(-abs(dy) * 1.6) + \
                math.exp(-abs(dy) * 14) * math.exp(-abs(dx) * 1.6)
            halo = math.exp(-(d * d) / 0.3) * 0.35
            a = min(1.0, core + 0.8 * rays + halo)
            heat = min(1.0, core + 0.5 * rays)
            r, g, b = mix((230, 60, 20), (255, 245, 200), heat)
            row.append((clamp(r), clamp(g), clamp(b), clamp(a * 255)))
        out.append(row)
    return out


def png_bytes(rgba):
    h, w = len(rgba), len(rgba[0])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = bytearray()
    for row in rgba:
        raw.append(0)
        for px in row:
            raw += bytes(px)
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def artwork():
    art = {"banner.bmp": bmp_bytes(make_banner()), "icon.png": png_bytes(make_icon())}
    for n in THEME_SIZES:
        art["icon-%d.png" % n] = png_bytes(make_icon(n))
    return art


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    if argv and argv[0] == "--check":
        folder = argv[1] if len(argv) > 1 else here
        stale = []
        for name, data in artwork().items():
            path = os.path.join(folder, name)
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(name)
        if stale:
            print("out of date: " + ", ".join(stale) + " (run make_art.py)")
            return 1
        return 0
    folder = argv[0] if argv else here
    for name, data in artwork().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
