#!/usr/bin/env python3
"""Makes Data/Textures/firesheet.png, the flipbook texture of the
flipbook-fire sample, from one of our own effects: pyrelab-render draws
Data/ParticuleSystem/fire.part as a 4 x 4 sprite sheet of 64 x 64 frames
over a transparent background, and this script turns the sheet into a
texture (a 256 x 256 RGBA PNG whose cells are the frames, top-left first,
as the flipbook keys count them).

Turning it into a texture: a texel the effect does not cover at all is made
black as well as clear, so that additive sprites add nothing there and the
engine's outline of each cell (the texels that show) stays tight; the rest
is the renderer's colour and coverage as they are. The renderer is seeded,
so the sheet is the same every time the effect and the renderer are.

    scripts/make-flipbook-sheet.py [--render PROGRAM] [--data DIR] [--out FILE.png]
    scripts/make-flipbook-sheet.py --check [--render PROGRAM] [--data DIR]
                                   exit 1 unless the texture is what the
                                   script makes (pixels, one level of slack)

PROGRAM defaults to build/render/pyrelab-render.
"""
import argparse
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache in the source tree
import pngfile  # noqa: E402  (beside this script)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

COLUMNS, ROWS, FRAME = 4, 4, 64
# Close on the flames, level, 40 ticks in (the fire is burning fully) and a
# frame every 3 ticks: 16 frames of one flickering fire.
RENDER = ["--background", "transparent", "--no-floor", "--sheet", "%dx%d" % (COLUMNS, ROWS),
          "--size", "%dx%d" % (FRAME, FRAME), "--ticks", "40", "--every", "3", "--seed", "7",
          "--distance", "-4", "--rot-x", "0", "--rot-y", "0"]


def make_sheet(render, data):
    effect = os.path.join(data, "ParticuleSystem", "fire.part")
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "sheet.png")
        subprocess.run([render, effect, "--data", data, "--out", out] + RENDER, check=True,
                       stdout=subprocess.DEVNULL)
        with open(out, "rb") as f:
            width, height, channels, rows = pngfile.read_png(f.read())
    if (width, height, channels) != (COLUMNS * FRAME, ROWS * FRAME, 4):
        raise SystemExit("unexpected sheet: %d x %d, %d channels" % (width, height, channels))
    texture = []
    for row in rows:
        line = bytearray(row)
        for x in range(0, len(line), 4):
            if line[x + 3] == 0:
                line[x:x + 3] = b"\0\0\0"
        texture.append(bytes(line))
    return width, height, texture


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--render", default=os.path.join(ROOT, "build", "render", "pyrelab-render"))
    parser.add_argument("--data", default=os.path.join(ROOT, "Data"))
    parser.add_argument("--out")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    out = args.out or os.path.join(args.data, "Textures", "firesheet.png")
    width, height, texture = make_sheet(args.render, args.data)
    if args.check:
        with open(out, "rb") as f:
            w, h, channels, rows = pngfile.read_png(f.read())
        same = (w, h, channels) == (width, height, 4) and all(
            abs(a - b) <= 1 for made, kept in zip(texture, rows) for a, b in zip(made, kept))
        print("%s: %s" % (out, "as made" if same else "differs from what the script makes"))
        return 0 if same else 1
    with open(out, "wb") as f:
        f.write(pngfile.png_bytes(width, height, pngfile.RGBA, texture))
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
