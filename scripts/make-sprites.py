#!/usr/bin/env python3
"""Draws the soft sprite textures the sample effects use and writes them as
8-bit RGBA PNG files into Data/Textures/:

    puff.png       a soft round puff, the all-purpose glow
    smoke.png      a billowing, noisy smoke puff, lit from above
    spark.png      a bright point with four long rays and four short ones
    flame.png      a flame tongue: round at the bottom, pointed at the top
    raindrop.png   a thin falling streak, its head at the bottom
    snowflake.png  a six-armed flake with side branches
    ring.png       a soft ring with a faint inner glow

The shape is in the alpha channel, so the particle's transparency and the
texture multiply, whichever way the effect blends. The colour is white
wherever a texel shows at all, and the particle's own colour tints it; only
the smoke carries some shading (lighter on top). Fully transparent texels
are black: blended additively they add nothing, and a hull of the texels
that show can be found from the colour alone.

Everything comes from numbers alone: the standard library, a hashed noise
lattice and no clock, so running the script again gives the same pictures.
Each texel is the mean of a few samples inside it, so edges are smooth.

    scripts/make-sprites.py [FOLDER]        write the textures into FOLDER
                                            (default Data/Textures)
    scripts/make-sprites.py --check [FOLDER]
                                            exit 1 unless FOLDER holds the
                                            textures as the script draws them

The check compares decoded pixels, not file bytes (another zlib may pack the
same pixels differently), and allows one level per channel for another
maths library's rounding of the last bit.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # run from the source tree by the tests: leave no cache there
import pngfile  # noqa: E402  (beside this script)


# ---------------------------------------------------------------- helpers

def smoothstep(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3.0 - 2.0 * t)


def clamp01(x):
    return min(1.0, max(0.0, x))


def lattice(ix, iy, seed):
    """A fixed pseudo-random value 0..1 for an integer lattice point."""
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    h ^= h >> 16
    return (h & 0xFFFF) / 65535.0


def value_noise(x, y, seed):
    """Smoothly interpolated lattice noise, 0..1."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = lattice(ix, iy, seed)
    b = lattice(ix + 1, iy, seed)
    c = lattice(ix, iy + 1, seed)
    d = lattice(ix + 1, iy + 1, seed)
    top = a + (b - a) * sx
    bottom = c + (d - c) * sx
    return top + (bottom - top) * sy


def fbm(x, y, seed, octaves=4):
    """Noise summed over octaves, each twice as fine and half as strong; 0..1."""
    total, amplitude, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total += amplitude * value_noise(x, y, seed + 17 * o)
        norm += amplitude
        x, y = x * 2.03, y * 2.03
        amplitude *= 0.5
    return total / norm


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = clamp01(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


# ---------------------------------------------------------------- shapes
# Each shape maps (u, v), both -1..1 with v pointing up, to (alpha, shade):
# alpha 0..1 is the texel's coverage, shade 0..1 its brightness.

def puff(u, v):
    r2 = u * u + v * v
    if r2 >= 1.0:
        return 0.0, 1.0
    return (1.0 - r2) ** 2.2, 1.0


def smoke(u, v):
    # A soft disc whose edge wanders with the angle (the billows), broken up
    # inside by finer noise.
    r = math.hypot(u, v)
    if r >= 0.98:
        return 0.0, 1.0
    angle = math.atan2(v, u)
    edge = 0.62 + 0.26 * fbm(math.cos(angle) * 1.6 + 4.0, math.sin(angle) * 1.6 + 9.0, 3, octaves=2)
    body = 1.0 - smoothstep(edge - 0.35, edge, r)
    noise = fbm(u * 3.2 + 11.0, v * 3.2 + 5.0, 7, octaves=4)
    alpha = clamp01(body * (0.25 + 1.1 * noise)) * (1.0 - smoothstep(0.85, 0.98, r))
    # Light from above: the top is brighter than the underside.
    shade = 0.72 + 0.28 * clamp01(0.5 + 0.6 * v) + 0.12 * (noise - 0.5)
    return alpha, clamp01(shade)


def spark(u, v):
    r = math.hypot(u, v)
    if r >= 1.0:
        return 0.0, 1.0
    core = math.exp(-(r / 0.12) ** 2)
    halo = 0.35 * math.exp(-(r / 0.35) ** 2)
    rays = (math.exp(-abs(u) / 0.025) * (1 - abs(v)) ** 2 +
            math.exp(-abs(v) / 0.025) * (1 - abs(u)) ** 2)
    a, b = (u + v) * 0.7071, (u - v) * 0.7071
    diagonals = 0.45 * (math.exp(-abs(a) / 0.02) * max(0.0, 1 - abs(b) / 0.55) ** 2 +
                        math.exp(-abs(b) / 0.02) * max(0.0, 1 - abs(a) / 0.55) ** 2)
    fade = 1.0 - smoothstep(0.8, 1.0, r)
    return clamp01(core + halo + rays + diagonals) * fade, 1.0


def flame(u, v):
    # The half-width of the tongue at height v: a round base narrowing to a
    # tip, the upper part leaning a little to one side like a licking flame.
    if v <= -0.92 or v >= 0.95:
        return 0.0, 1.0
    t = (v + 0.92) / 1.87                        # 0 at the bottom, 1 at the tip
    width = 1.74 * 0.78 * math.sqrt(t) * (1.0 - t) ** 1.3
    if width <= 0.0:
        return 0.0, 1.0
    centre = 0.1 * math.sin(t * 3.5) * t
    x = (u - centre) / width
    if abs(x) >= 1.0:
        return 0.0, 1.0
    across = (1.0 - x * x) ** 1.2
    # Faint upward streaks inside the tongue, and a denser base.
    streaks = 0.75 + 0.25 * fbm(u * 6.0 + 3.0, v * 1.5, 23, octaves=3)
    return clamp01(across * streaks * (1.15 - 0.45 * t)), 1.0


def raindrop(u, v):
    # Head near the bottom, a tail thinning and fading towards the top.
    if v < -0.92 or v > 0.92:
        return 0.0, 1.0
    t = (v + 0.92) / 1.84                        # 0 at the head, 1 at the tail
    half = 0.09 * (1.0 - t) + 0.02
    x = abs(u) / half
    if x >= 1.0:
        return 0.0, 1.0
    along = smoothstep(0.0, 0.08, t) * (1.0 - t) ** 0.7
    return clamp01((1.0 - x * x) * along * 1.2), 1.0


SNOW_ARMS = []
for k in range(6):
    angle = math.pi / 2 + k * math.pi / 3
    ca, sa = math.cos(angle), math.sin(angle)
    SNOW_ARMS.append((0.0, 0.0, 0.82 * ca, 0.82 * sa))
    for along, length in ((0.38, 0.26), (0.6, 0.18)):
        px, py = along * ca, along * sa
        for side in (-1, 1):
            b = angle + side * math.pi / 4
            SNOW_ARMS.append((px, py, px + length * math.cos(b), py + length * math.sin(b)))


def snowflake(u, v):
    r = math.hypot(u, v)
    if r >= 0.95:
        return 0.0, 1.0
    d = min(segment_distance(u, v, *arm) for arm in SNOW_ARMS)
    lines = 1.0 - smoothstep(0.02, 0.06, d)
    centre = math.exp(-(r / 0.14) ** 2)
    glow = 0.25 * math.exp(-(r / 0.5) ** 2)
    return clamp01(lines + centre + glow) * (1.0 - smoothstep(0.85, 0.95, r)), 1.0


def ring(u, v):
    r = math.hypot(u, v)
    if r >= 1.0:
        return 0.0, 1.0
    band = math.exp(-((r - 0.7) / 0.1) ** 2)
    inner = 0.18 * smoothstep(0.7, 0.0, r)
    return clamp01(band + inner) * (1.0 - smoothstep(0.88, 1.0, r)), 1.0


# name: (shape, side in texels, samples per texel along each side)
TEXTURES = {
    "puff.png": (puff, 64, 3),
    "smoke.png": (smoke, 128, 2),
    "spark.png": (spark, 64, 4),
    "flame.png": (flame, 64, 3),
    "raindrop.png": (raindrop, 64, 4),
    "snowflake.png": (snowflake, 64, 3),
    "ring.png": (ring, 64, 3),
}


def draw(shape, side, samples):
    """RGBA rows, top row first, of the shape at side x side texels."""
    rows = []
    step = 2.0 / side
    for j in range(side):
        row = bytearray()
        for i in range(side):
            alpha = shade = 0.0
            for sj in range(samples):
                for si in range(samples):
                    u = -1.0 + (i + (si + 0.5) / samples) * step
                    v = 1.0 - (j + (sj + 0.5) / samples) * step
                    a, s = shape(u, v)
                    alpha += a
                    shade += a * s
            a8 = int(round(255 * alpha / (samples * samples)))
            if a8 == 0:
                row += b"\0\0\0\0"
            else:
                level = int(round(255 * shade / alpha))
                row += bytes((level, level, level, a8))
        rows.append(bytes(row))
    return rows


# ---------------------------------------------------------------- main

def textures():
    """name -> (side, rows) for every texture."""
    return {name: (side, draw(shape, side, samples))
            for name, (shape, side, samples) in TEXTURES.items()}


def check(folder):
    stale = []
    for name, (side, rows) in textures().items():
        path = os.path.join(folder, name)
        try:
            with open(path, "rb") as f:
                width, height, channels, found = pngfile.read_png(f.read())
        except (OSError, ValueError) as e:
            stale.append("%s (%s)" % (name, e))
            continue
        if (width, height, channels) != (side, side, 4):
            stale.append("%s (%d x %d x %d, drawn %d x %d RGBA)" % (name, width, height, channels,
                                                                     side, side))
            continue
        worst = max(abs(a - b) for got, want in zip(found, rows) for a, b in zip(got, want))
        if worst > 1:
            stale.append("%s (off by up to %d levels)" % (name, worst))
    if stale:
        print("out of date: " + ", ".join(stale) + " (run scripts/make-sprites.py)")
        return 1
    return 0


def write(folder):
    os.makedirs(folder, exist_ok=True)
    for name, (side, rows) in textures().items():
        path = os.path.join(folder, name)
        # Written beside the target first, so a failed write keeps the old file.
        temp = path + ".tmp"
        with open(temp, "wb") as f:
            f.write(pngfile.png_bytes(side, side, pngfile.RGBA, rows))
        os.replace(temp, path)
        print(path)
    return 0


def main(argv):
    default = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Data", "Textures"))
    if argv and argv[0] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    if argv and argv[0] == "--check":
        if len(argv) > 2:
            print("usage: make-sprites.py --check [FOLDER]", file=sys.stderr)
            return 2
        return check(argv[1] if len(argv) > 1 else default)
    if len(argv) > 1 or (argv and argv[0].startswith("-")):
        print("usage: make-sprites.py [--check] [FOLDER]", file=sys.stderr)
        return 2
    return write(argv[0] if argv else default)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
