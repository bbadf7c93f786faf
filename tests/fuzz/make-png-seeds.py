#!/usr/bin/env python3
"""Writes the seed corpus of the PNG fuzz target (corpus/fuzz_image_png/):
tiny PNGs of each kind the loader reads, compressed with real deflate, and a
few damaged ones (names starting with "damaged"), which the loader must
refuse. Standard library only and no randomness: running it again gives the
same files.

    tests/fuzz/make-png-seeds.py [output-folder]
"""
import os
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
GREY, RGB, PALETTE, GREY_ALPHA, RGBA = 0, 2, 3, 4, 6
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def header(width, height, depth, colour_type, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace))


def sample(x, y, channel):
    """A small picture: gradients with a checker, different in each channel."""
    return (x * 37 + y * 11 + channel * 80 + ((x ^ y) & 1) * 60) % 256


def pack_row(values, depth):
    """Packs sample values (already within the bit depth) into bytes."""
    if depth == 8:
        return bytes(values)
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in values)
    out, bits, used = bytearray(), 0, 0
    for v in values:
        bits = (bits << depth) | v
        used += depth
        if used == 8:
            out.append(bits)
            bits, used = 0, 0
    if used:
        out.append(bits << (8 - used))
    return bytes(out)


def image(width, height, depth, colour_type, interlace, pixel):
    """The filtered (filter type 0, or Sub on odd rows) image stream."""
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    raw = bytearray()
    for x0, y0, dx, dy in passes:
        if x0 >= width:
            continue
        for y in range(y0, height, dy):
            row = pack_row([v for x in range(x0, width, dx) for v in pixel(x, y)], depth)
            if y % 2 == 1 and depth >= 8:
                step = max(1, len(pixel(0, 0)) * depth // 8)
                sub = bytes((row[i] - (row[i - step] if i >= step else 0)) % 256 for i in range(len(row)))
                raw += b"\x01" + sub
            else:
                raw += b"\x00" + row
    return zlib.compress(bytes(raw), 9)


def png(width, height, depth, colour_type, pixel, interlace=0, extra=b""):
    data = image(width, height, depth, colour_type, interlace, pixel)
    return SIGNATURE + header(width, height, depth, colour_type, interlace) + extra + \
        chunk(b"IDAT", data) + chunk(b"IEND", b"")


def seeds():
    grey = lambda x, y: [sample(x, y, 0)]
    out = {
        "grey_4x4.png": png(4, 4, 8, GREY, grey),
        "grey_2bit_9x2.png": png(9, 2, 2, GREY, lambda x, y: [(x + y) % 4]),
        "grey_alpha_3x3.png": png(3, 3, 8, GREY_ALPHA, lambda x, y: [sample(x, y, 0), sample(x, y, 3)]),
        "rgb_5x3.png": png(5, 3, 8, RGB, lambda x, y: [sample(x, y, c) for c in range(3)]),
        "rgba_4x4.png": png(4, 4, 8, RGBA, lambda x, y: [sample(x, y, c) for c in range(4)]),
        "rgb16_interlaced_5x5.png": png(5, 5, 16, RGB, lambda x, y: [sample(x, y, c) * 257 for c in range(3)],
                                        interlace=1),
    }
    palette = bytes(sample(i, 0, c) for i in range(4) for c in range(3))
    alphas = bytes([0, 85, 170, 255])
    out["palette_trns_4x3.png"] = png(4, 3, 8, PALETTE, lambda x, y: [(x + y) % 4],
                                      extra=chunk(b"PLTE", palette) + chunk(b"tRNS", alphas))
    rgb = out["rgb_5x3.png"]
    out["damaged_truncated.png"] = rgb[:len(rgb) - 20]
    crc = bytearray(rgb)
    crc[-13] ^= 0x40  # the last byte of the IDAT chunk's CRC
    out["damaged_crc.png"] = bytes(crc)
    out["damaged_huge.png"] = SIGNATURE + header(16384, 16384, 8, RGBA) + rgb[33:]
    out["damaged_zero_width.png"] = SIGNATURE + header(0, 3, 8, RGB) + rgb[33:]
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus",
                                                                "fuzz_image_png")
    os.makedirs(folder, exist_ok=True)
    for name, data in sorted(seeds().items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
