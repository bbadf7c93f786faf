#!/usr/bin/env python3
"""Renders every sample effect of Data/ParticuleSystem with pyrelab-render and
lays the pictures out as one contact sheet, each with its name under it
(docs/gallery.png by default).

Each effect is rendered on its own, with the same seed, number of ticks and
camera, so the sheet is the same every time the effects and the renderer are.
The sheet is put together here with the standard library alone.

    scripts/make-gallery.py [--render PROGRAM] [--data DIR] [--out FILE.png]
                            [--columns N] [--tile PIXELS] [--ticks N] [--seed S]

PROGRAM defaults to build/render/pyrelab-render (build it first:
cmake --build build --target pyrelab-render).
"""
import argparse
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no cache in the source tree
import pngfile  # noqa: E402  (beside this script)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# The view every sample is framed for: a little above the floor, looking
# along z, far enough back for a fountain's arc or a snow cloud.
CAMERA = ["--distance", "-8", "--rot-x", "10", "--rot-y", "0"]

# One-shots are shown while they play, at this tick, rather than long
# after they have finished.
SHOW_AT = {"explosion": 18, "hitsparks": 6, "muzzleflash": 4, "blast": 12}

BACKGROUND = (20, 22, 28)
LABEL = (225, 228, 235)
GAP = 8

# 5 x 7 block letters for the effects' names.
GLYPHS = {
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "B": ["XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."],
    "C": [".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."],
    "D": ["XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "F": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "X...."],
    "G": [".XXX.", "X...X", "X....", "X.XXX", "X...X", "X...X", ".XXXX"],
    "H": ["X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "I": [".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "J": ["..XXX", "...X.", "...X.", "...X.", "...X.", "X..X.", ".XX.."],
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "L": ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
    "M": ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "P": ["XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."],
    "Q": [".XXX.", "X...X", "X...X", "X...X", "X.X.X", "X..X.", ".XX.X"],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "S": [".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "U": ["X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "V": ["X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."],
    "W": ["X...X", "X...X", "X...X", "X.X.X", "X.X.X", "X.X.X", ".X.X."],
    "X": ["X...X", "X...X", ".X.X.", "..X..", ".X.X.", "X...X", "X...X"],
    "Y": ["X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."],
    "Z": ["XXXXX", "....X", "...X.", "..X..", ".X...", "X....", "XXXXX"],
    "0": [".XXX.", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", ".XXX."],
    "1": ["..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "2": [".XXX.", "X...X", "....X", "...X.", "..X..", ".X...", "XXXXX"],
    "3": ["XXXX.", "....X", "....X", ".XXX.", "....X", "....X", "XXXX."],
    "4": ["...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."],
    "5": ["XXXXX", "X....", "XXXX.", "....X", "....X", "X...X", ".XXX."],
    "6": [".XXX.", "X....", "X....", "XXXX.", "X...X", "X...X", ".XXX."],
    "7": ["XXXXX", "....X", "...X.", "..X..", ".X...", ".X...", ".X..."],
    "8": [".XXX.", "X...X", "X...X", ".XXX.", "X...X", "X...X", ".XXX."],
    "9": [".XXX.", "X...X", "X...X", ".XXXX", "....X", "....X", ".XXX."],
    "-": [".....", ".....", ".....", "XXXXX", ".....", ".....", "....."],
    "_": [".....", ".....", ".....", ".....", ".....", ".....", "XXXXX"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}
GLYPH_SCALE = 2
LABEL_HEIGHT = 7 * GLYPH_SCALE + 2 * GAP


def read_rgb(path):
    """(width, height, RGB rows) of a picture the renderer wrote; an alpha
    channel is laid over the sheet's background."""
    with open(path, "rb") as f:
        width, height, channels, rows = pngfile.read_png(f.read())
    if channels == 4:
        rows = [bytes((c * line[4 * x + 3] + k * (255 - line[4 * x + 3]) + 127) // 255
                      for x in range(width)
                      for c, k in zip(line[4 * x:4 * x + 3], BACKGROUND))
                for line in rows]
    return width, height, rows


def stamp_text(sheet, text, x0, y0):
    for n, ch in enumerate(text.upper()):
        for gy, line in enumerate(GLYPHS.get(ch, GLYPHS[" "])):
            for gx, cell in enumerate(line):
                if cell != "X":
                    continue
                for sy in range(GLYPH_SCALE):
                    y = y0 + gy * GLYPH_SCALE + sy
                    for sx in range(GLYPH_SCALE):
                        x = x0 + (n * 6 + gx) * GLYPH_SCALE + sx
                        if 0 <= y < len(sheet) and 0 <= x * 3 < len(sheet[y]):
                            sheet[y][3 * x:3 * x + 3] = bytes(LABEL)


def main():
    parser = argparse.ArgumentParser(description="Render every sample effect into one contact sheet.")
    parser.add_argument("--render", default=os.path.join(ROOT, "build", "render", "pyrelab-render"))
    parser.add_argument("--data", default=os.path.join(ROOT, "Data"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "gallery.png"))
    parser.add_argument("--columns", type=int, default=4)
    parser.add_argument("--tile", type=int, default=240)
    parser.add_argument("--ticks", type=int, default=200)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if not 1 <= args.columns <= 16 or not 16 <= args.tile <= 1024:
        sys.exit("make-gallery: --columns must be 1 to 16 and --tile 16 to 1024")
    if not os.access(args.render, os.X_OK):
        sys.exit("make-gallery: %s is not a program (build pyrelab-render first)" % args.render)

    folder = os.path.join(args.data, "ParticuleSystem")
    effects = sorted(name for name in os.listdir(folder) if name.endswith(".part"))
    if not effects:
        sys.exit("make-gallery: no .part files in " + folder)

    tiles = []
    with tempfile.TemporaryDirectory() as scratch:
        for name in effects:
            picture = os.path.join(scratch, name + ".png")
            ticks = min(args.ticks, SHOW_AT.get(name[:-len(".part")], args.ticks))
            command = [args.render, "--data", args.data, "--seed", str(args.seed),
                       "--ticks", str(ticks), "--size", "%dx%d" % (args.tile, args.tile),
                       "--out", picture] + CAMERA + ["--", os.path.join(folder, name)]
            run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            if run.returncode != 0 or run.stderr:
                sys.exit("make-gallery: %s: %s" % (name, (run.stderr or "exit %d" % run.returncode).strip()))
            tiles.append((name[:-len(".part")], read_rgb(picture)))

    columns = min(args.columns, len(tiles))
    rows_of_tiles = (len(tiles) + columns - 1) // columns
    cell_w, cell_h = args.tile + GAP, args.tile + LABEL_HEIGHT
    width, height = GAP + columns * cell_w, GAP + rows_of_tiles * cell_h
    sheet = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]
    for k, (label, (w, h, pixels)) in enumerate(tiles):
        x0 = GAP + (k % columns) * cell_w
        y0 = GAP + (k // columns) * cell_h
        for y in range(h):
            sheet[y0 + y][3 * x0:3 * (x0 + w)] = pixels[y]
        text_w = (len(label) * 6 - 1) * GLYPH_SCALE
        stamp_text(sheet, label, x0 + (w - text_w) // 2, y0 + h + GAP)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    # Written beside the target first, so a failed write keeps the old sheet.
    temp = args.out + ".tmp"
    with open(temp, "wb") as f:
        f.write(pngfile.png_bytes(width, height, pngfile.RGB, sheet))
    os.replace(temp, args.out)
    print(args.out)


if __name__ == "__main__":
    main()
