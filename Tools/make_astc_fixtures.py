#!/usr/bin/python3
"""Writes the ASTC fixtures of Runtime/Graphics/TestData/ASTC with Debian's
astcenc (the command-line encoder and decoder), which shares no code with the
engine's decoder.

For each case a small picture is drawn here, written as PNG, encoded with
`astcenc -cl` and decoded again with `astcenc -dl`; the .astc file (16-byte
header, then the blocks) and the decoded pixels as raw RGBA bytes (width x
height x 4, first row first) are kept. The random-block cases skip the
encoder: their blocks are random bytes (void-extent, HDR-endpoint and
illegal encodings among them, which no encoder writes), decoded by astcenc
alike.

Run from anywhere: /usr/bin/python3 Tools/make_astc_fixtures.py [--keep DIR]
"""
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Runtime", "Graphics", "TestData", "ASTC")


def write_png(path, width, height, rgba):
    raw = b"".join(b"\0" + rgba[y * width * 4:(y + 1) * width * 4] for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def read_png(path):
    """8-bit RGB or RGBA, not interlaced: (width, height, RGBA bytes)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos = 8
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    pixels = b"".join(rows)
    if channels == 3:
        pixels = b"".join(pixels[i:i + 3] + b"\xff" for i in range(0, len(pixels), 3))
    return width, height, pixels


def astc_header(block, width, height):
    return (struct.pack("<I", 0x5CA1AB13) + bytes([block, block, 1]) + width.to_bytes(3, "little") +
            height.to_bytes(3, "little") + (1).to_bytes(3, "little"))


# The pictures: each a function of (x, y, width, height) to (r, g, b, a).
def gradient(x, y, w, h):
    return (x * 255 // max(w - 1, 1), y * 255 // max(h - 1, 1), (x + y) * 255 // max(w + h - 2, 1), 255)


def grey_alpha(x, y, w, h):
    v = (x * 37 + y * 11) % 256
    return (v, v, v, 255 - (x * 255 // max(w - 1, 1)))


def grey(x, y, w, h):
    v = 40 + (x * x + y * 3) % 180
    return (v, v, v, 255)


def shapes(x, y, w, h):
    # Two discs over a stripe pattern with a translucent edge: sharp colour
    # boundaries inside blocks call for partitions.
    cx, cy = w / 3, h / 2
    if (x - cx) ** 2 + (y - cy) ** 2 < (w / 4) ** 2:
        return (230, 40, 30, 255)
    if (x - 2 * cx) ** 2 + (y - cy / 2) ** 2 < (w / 5) ** 2:
        return (20, 200, 60, 128 + (x % 4) * 30)
    return ((x // 3 % 2) * 200, 90, 255 - y * 5 % 256, 255 if y % 7 else 60)


def noise(seed):
    rng = random.Random(seed)

    def pick(x, y, w, h):
        return (rng.randrange(256), rng.randrange(256), rng.randrange(256), rng.randrange(256))

    return pick


def separate_alpha(x, y, w, h):
    # Colour and alpha that vary independently suit two weight planes.
    return ((x * 71) % 256, (x * 71) % 256 // 2, 255 - (x * 71) % 256, (y * 53) % 256)


CASES = [
    # name, block, width, height, picture, quality
    ("gradient-4x4-23x17", 4, 23, 17, gradient, "-medium"),
    ("shapes-4x4-16x16", 4, 16, 16, shapes, "-thorough"),
    ("noise-5x5-7x7", 5, 7, 7, noise(5), "-thorough"),
    ("greyalpha-5x5-21x18", 5, 21, 18, grey_alpha, "-thorough"),
    ("shapes-6x6-30x27", 6, 30, 27, shapes, "-thorough"),
    ("grey-6x6-13x13", 6, 13, 13, grey, "-medium"),
    ("separate-8x8-37x21", 8, 37, 21, separate_alpha, "-thorough"),
    ("noise-8x8-16x16", 8, 16, 16, noise(8), "-thorough"),
    ("shapes-10x10-31x29", 10, 31, 29, shapes, "-thorough"),
    ("gradient-12x12-25x25", 12, 25, 25, gradient, "-medium"),
    ("separate-12x12-24x13", 12, 24, 13, separate_alpha, "-thorough"),
]

# name, block, blocks across, blocks down, seed
RANDOM_CASES = [
    ("random-4x4", 4, 16, 8, 44),
    ("random-5x5", 5, 8, 8, 55),
    ("random-8x8", 8, 8, 4, 88),
    ("random-12x12", 12, 4, 4, 1212),
]


def run(*args):
    subprocess.run(["astcenc", *args], check=True, stdout=subprocess.DEVNULL)


def random_block(rng):
    block = bytearray(rng.randrange(256) for _ in range(16))
    kind = rng.randrange(8)
    if kind == 0:
        # A void-extent block: the colour, and either no extent or a random
        # one (often an illegal one).
        low = 0x1FC | (rng.randrange(8) << 9)
        if rng.randrange(2):
            coordinates = (1 << 52) - 1
        else:
            coordinates = rng.getrandbits(52)
        word = low | (coordinates << 12)
        block[0:8] = word.to_bytes(8, "little")
    elif kind <= 5:
        # Keep the weight data small (the low bits of the mode give the
        # weight range) so that more blocks are legal.
        block[0] = (block[0] & 0xEC) | 0x01
        block[1] &= 0xF9
    return bytes(block)


def main():
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        work = keep or scratch
        for name, block, width, height, picture, quality in CASES:
            pixels = bytearray()
            for y in range(height):
                for x in range(width):
                    pixels += bytes(picture(x, y, width, height))
            source = os.path.join(work, name + ".png")
            encoded = os.path.join(OUT, name + ".astc")
            decoded = os.path.join(work, name + "-decoded.png")
            write_png(source, width, height, bytes(pixels))
            run("-cl", source, encoded, "%dx%d" % (block, block), quality)
            run("-dl", encoded, decoded)
            w, h, rgba = read_png(decoded)
            assert (w, h) == (width, height)
            open(os.path.join(OUT, name + ".rgba"), "wb").write(rgba)
        for name, block, across, down, seed in RANDOM_CASES:
            # Most random blocks are illegal: decode a large batch once and
            # keep mostly the ones astcenc decodes to something other than
            # the error colour, with one illegal block in eight.
            rng = random.Random(seed)
            count = across * down
            side = 128 if block <= 5 else 64
            candidates = [random_block(rng) for _ in range(side * side)]
            batch = os.path.join(work, name + "-batch.astc")
            open(batch, "wb").write(astc_header(block, side * block, side * block) + b"".join(candidates))
            run("-dl", batch, os.path.join(work, name + "-batch.png"))
            _, _, pixels = read_png(os.path.join(work, name + "-batch.png"))
            legal, illegal = [], []
            for i, candidate in enumerate(candidates):
                bx, by = i % side, i // side
                colours = set()
                for y in range(block):
                    row = ((by * block + y) * side * block + bx * block) * 4
                    colours.update(pixels[row + 4 * x:row + 4 * x + 4] for x in range(block))
                (illegal if colours == {b"\xff\x00\xff\xff"} else legal).append(candidate)
            chosen = legal[:count - count // 8] + illegal[:count // 8]
            rng.shuffle(chosen)
            assert len(chosen) == count
            width, height = across * block, down * block
            data = astc_header(block, width, height) + b"".join(chosen)
            encoded = os.path.join(OUT, name + ".astc")
            decoded = os.path.join(work, name + "-decoded.png")
            open(encoded, "wb").write(data)
            run("-dl", encoded, decoded)
            w, h, rgba = read_png(decoded)
            assert (w, h) == (width, height)
            open(os.path.join(OUT, name + ".rgba"), "wb").write(rgba)

if __name__ == "__main__":
    main()
