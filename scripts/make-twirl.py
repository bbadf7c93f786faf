#!/usr/bin/env python3
"""Draws the default particle texture, a white swirl on black, and writes it
as a 24-bit uncompressed bottom-up BMP (Data/Textures/twirl.bmp by default).

Particles blend the texture additively, so black is transparent: the swirl
fades to pure black well before the border. Standard library only, and no
randomness, so running it again gives the same bytes.

    scripts/make-twirl.py [output.bmp] [--size N]    (N a power of two, default 64)
"""
import argparse
import math
import os
import struct
import sys

ARMS = 3             # spiral arms
TWIST = 7.0          # radians an arm turns from the centre to the rim
EDGE = 0.92          # radius (1 = half the side) where the picture reaches black
CORE = 0.22          # radius of the bright centre


def smoothstep(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3.0 - 2.0 * t)


def intensity(u, v):
    """Brightness 0..1 at (u, v), both -1..1 across the picture."""
    r = math.hypot(u, v)
    if r >= EDGE:
        return 0.0
    theta = math.atan2(v, u)
    arm = 0.5 + 0.5 * math.cos(ARMS * theta - TWIST * r)
    arm = arm ** 2.5                       # thin, bright arms
    fade = 1.0 - smoothstep(0.0, EDGE, r)  # exactly 0 at EDGE
    core = math.exp(-((r / CORE) ** 2))
    return min(1.0, fade * (0.15 + 0.85 * arm) + core)


def bmp_bytes(size):
    row = size * 3
    pad = (4 - row % 4) % 4
    pixels = bytearray()
    for j in range(size):  # bottom row first
        for i in range(size):
            u = (i + 0.5) / size * 2.0 - 1.0
            v = (j + 0.5) / size * 2.0 - 1.0
            level = int(round(255 * intensity(u, v)))
            pixels += bytes((level, level, level))  # blue, green, red
        pixels += b"\0" * pad
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(pixels),
                              2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "Data", "Textures", "twirl.bmp")
    parser = argparse.ArgumentParser(description="Write the default swirl particle texture.")
    parser.add_argument("output", nargs="?", default=default)
    parser.add_argument("--size", type=int, default=64)
    args = parser.parse_args()
    if args.size < 2 or args.size > 1024 or args.size & (args.size - 1):
        sys.exit("size must be a power of two from 2 to 1024")
    data = bmp_bytes(args.size)
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    # Written beside the target first, so a failed write keeps the old file.
    temp = args.output + ".tmp"
    with open(temp, "wb") as f:
        f.write(data)
    os.replace(temp, args.output)


if __name__ == "__main__":
    main()
