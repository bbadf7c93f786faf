#!/usr/bin/env python3
"""Writes the image fuzz targets' "bomb" seeds: small files whose headers
declare a picture larger than the readers' memory limit (256 MiB decoded),
one per format, and .part seeds with a NUL byte inside a value. Every reader
must refuse them before allocating (their names start with "damaged").
Standard library only and no randomness: running it again gives the same
files.

    tests/fuzz/make-bomb-seeds.py [corpus-folder]
"""
import os
import struct
import sys
import zlib


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_palette_bomb(side):
    """One-bit palette pixels, all zero: deflate packs the whole picture,
    which decodes to side x side RGB(A), into a few kilobytes."""
    row = b"\0" + bytes((side + 7) // 8)
    data = zlib.compress(row * side, 9)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 1, 3, 0, 0, 0))
            + png_chunk(b"PLTE", bytes([255, 128, 0, 0, 0, 0]))
            + png_chunk(b"IDAT", data)
            + png_chunk(b"IEND", b""))


def bmp_bomb(width, height):
    header = b"BM" + struct.pack("<IHHI", 54 + 16, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 2835, 2835, 0, 0)
    return header + info + bytes(16)


def tga_bomb(width, height):
    # Run-length true colour, 32 bits: one run packet of 128 pixels follows.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, width, height, 32, 8)
    return header + bytes([0xFF, 10, 20, 30, 255])


def pcx_bomb(width, height):
    header = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, width - 1, height - 1, 72, 72)
    header += bytes(48) + struct.pack("<BBHH", 0, 1, width, 1) + bytes(58)
    return header + bytes([0xC1, 0]) * 8 + b"\x0c" + bytes(768)


def ppm_bomb(width, height):
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(12)


def part_with(value_key, value):
    keys = open(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                             "corpus", "part_reader_fuzz", "editor-start"), "rb").read()
    start = keys.index(b"<" + value_key + b">") + len(value_key) + 2
    end = keys.index(b"<#" + value_key + b">")
    return keys[:start] + value + keys[end:]


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "corpus")
    files = {
        "fuzz_image_png/damaged_bomb_palette_8200.png": png_palette_bomb(8200),
        "fuzz_image_bmp/damaged_bomb_16384.bmp": bmp_bomb(16384, 16384),
        "fuzz_image_tga/damaged_bomb_rle_16384.tga": tga_bomb(16384, 16384),
        "fuzz_image_pcx/damaged_bomb_16384.pcx": pcx_bomb(16384, 16384),
        "fuzz_image_ppm/damaged_bomb_16384.ppm": ppm_bomb(16384, 16384),
        "part_reader_fuzz/nul-in-texture": part_with(b"Texture", b"twirl\0../../x"),
        "part_reader_fuzz/nul-in-number": part_with(b"EmissionRate", b"10\0"),
    }
    for name, data in files.items():
        path = os.path.join(corpus, name)
        with open(path, "wb") as out:
            out.write(data)
        print("%7d %s" % (len(data), path))


if __name__ == "__main__":
    main()
