"""The image effects showcase's picture: 160 x 96 pixels, a dark ground with
solid quads, a grey and a coloured gradient quad and small bright spots, so
that bloom, blur and colour corrections each change something visible.

    make_effects_showcase.py [OUT.png]

writes Samples/ImageEffects/Textures/picture.png (or OUT.png) and, beside
it, strip.png, the lookup strip (256 x 16) of the "Lookup" scene, and
ramp.png, the ramp (256 x 1) of the "Grayscale" scene, grain.png and
scratch.png (64 x 64) of the "Noise" and "Grain" scenes and rotation.png
(60 x 60), the "Obscurance" scene's noise. picture()
gives the rows of (r, g, b) bytes, row 0 at the top of the image as the PNG
stores it; Tools/image_effects_reference.py starts from the same rows.
Standard library only.
"""

import os
import struct
import sys
import zlib

WIDTH = 160
HEIGHT = 96
GROUND = (12, 14, 24)

# Solid quads: (x0, y0, x1, y1) in pixels from the top left, exclusive ends.
SOLIDS = [
    ((10, 10, 50, 40), (200, 40, 40)),
    ((60, 10, 100, 40), (40, 180, 60)),
    ((110, 10, 150, 40), (50, 70, 210)),
    ((10, 56, 30, 86), (230, 230, 230)),
]
# Gradient quads: left to right from one colour to another.
GRADIENTS = [
    ((40, 56, 100, 70), (0, 0, 0), (255, 255, 255)),
    ((40, 74, 100, 86), (255, 200, 0), (0, 60, 255)),
]
# Bright spots: 2 x 2 pixels of near white.
SPOTS = [(112, 60), (124, 66), (136, 58), (118, 78), (140, 80), (148, 70)]


def picture():
    rows = [[GROUND] * WIDTH for _ in range(HEIGHT)]
    for (x0, y0, x1, y1), colour in SOLIDS:
        for y in range(y0, y1):
            for x in range(x0, x1):
                rows[y][x] = colour
    for (x0, y0, x1, y1), a, b in GRADIENTS:
        for x in range(x0, x1):
            t = (x - x0) / (x1 - 1 - x0)
            colour = tuple(int(round(a[c] + (b[c] - a[c]) * t)) for c in range(3))
            for y in range(y0, y1):
                rows[y][x] = colour
    for x0, y0 in SPOTS:
        for y in range(y0, y0 + 2):
            for x in range(x0, x0 + 2):
                rows[y][x] = (255, 250, 240)
    return rows


# The lookup strip: 16 slices of 16 x 16 side by side (256 x 16); slice k
# is blue k / 15, within it the column red i / 15 and the row from the top
# green j / 15, graded warm.
STRIP_DIM = 16


def grade(r, g, b):
    return (min(1.0, r * 1.1 + 0.06), g * 0.95 + 0.02, b * 0.75)


def strip():
    rows = []
    for j in range(STRIP_DIM):
        row = []
        for column in range(STRIP_DIM * STRIP_DIM):
            k, i = divmod(column, STRIP_DIM)
            colour = grade(i / 15.0, j / 15.0, k / 15.0)
            row.append(tuple(int(round(c * 255.0)) for c in colour))
        rows.append(row)
    return rows


# The grayscale ramp (256 x 1): a warm tint from black to white, the colour
# at t being (min(1, 1.15 t), t, 0.8 t).
RAMP_WIDTH = 256


def ramp():
    row = []
    for x in range(RAMP_WIDTH):
        t = x / (RAMP_WIDTH - 1.0)
        row.append(tuple(int(round(c * 255.0)) for c in (min(1.0, 1.15 * t), t, 0.8 * t)))
    return [row]


# The grain texture (64 x 64) of the "Noise" and "Grain" scenes: each
# channel of each texel a byte of a linear congruential sequence (the
# multiplier and increment of the C library's classic rand, modulo 2^31,
# bits 16 to 23), red first, row by row from the top.
GRAIN_SIDE = 64


def grain():
    state = 20270101
    rows = []
    for _ in range(GRAIN_SIDE):
        row = []
        for _ in range(GRAIN_SIDE):
            texel = []
            for _ in range(3):
                state = (state * 1103515245 + 12345) % 2147483648
                texel.append((state >> 16) & 255)
            row.append(tuple(texel))
        rows.append(row)
    return rows


# The obscurance's rotation noise (60 x 60): the grain's first 60 rows and
# columns. 60 is no multiple of 16, so that at 160 x 96 the effect's four
# repeats across the image never put a pixel centre on a texel's edge.
ROTATION_SIDE = 60


def rotation():
    return [row[:ROTATION_SIDE] for row in grain()[:ROTATION_SIDE]]


# The scratch texture (64 x 64) of the "Noise" scene: mid-grey (no change)
# with a few light and dark vertical scratches.
SCRATCH_SIDE = 64
SCRATCHES = {5: 235, 6: 200, 19: 30, 33: 250, 47: 60, 48: 20, 58: 220}


def scratch():
    row = [(SCRATCHES.get(x, 128),) * 3 for x in range(SCRATCH_SIDE)]
    return [list(row) for _ in range(SCRATCH_SIDE)]


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "Samples", "ImageEffects", "Textures",
                                                             "picture.png")
    write_png(out, WIDTH, HEIGHT, picture())
    write_png(os.path.join(os.path.dirname(out), "strip.png"), STRIP_DIM * STRIP_DIM, STRIP_DIM, strip())
    write_png(os.path.join(os.path.dirname(out), "ramp.png"), RAMP_WIDTH, 1, ramp())
    write_png(os.path.join(os.path.dirname(out), "grain.png"), GRAIN_SIDE, GRAIN_SIDE, grain())
    write_png(os.path.join(os.path.dirname(out), "scratch.png"), SCRATCH_SIDE, SCRATCH_SIDE, scratch())
    write_png(os.path.join(os.path.dirname(out), "rotation.png"), ROTATION_SIDE, ROTATION_SIDE, rotation())
    return 0


if __name__ == "__main__":
    sys.exit(main())
