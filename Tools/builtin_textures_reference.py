#!/usr/bin/env python3
"""The engine's builtin textures worked out from their formulas, written as a
fixture that the C++ tests compare the generated pixels with byte for byte.

Standard library only. Colour math of the random rotations is single
precision (each step rounded to a 32-bit float); the lighting tables are
worked out in double precision. R16 texels are little-endian.

Usage: builtin_textures_reference.py OUTPUT
The output holds one record per texture:
    name width height depth format byte-count
    hex bytes, 64 bytes a line
    (blank line)
"""
import math
import struct
import sys

RGBA32 = 4
ALPHA8 = 1
R16 = 9


def f32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def solid(width, height, rgba, pixels=None):
    count = pixels if pixels is not None else width * height
    return bytes(rgba) * count


def byte_unit(value):
    # Clamped to 0..1, then value * 255 + 0.5 truncated, in single precision.
    value = min(max(value, 0.0), 1.0)
    return int(f32(f32(value * 255.0) + 0.5))


def random_rotation():
    mask = 0xFFFFFFFF
    x, y, z, w = 0, 1, 1812433254, 1900727103
    c = struct.unpack("<f", struct.pack("<I", 0x34000001))[0]
    two_pi = f32(2.0 * math.pi)
    out = bytearray()
    for _ in range(16 * 16):
        t = (x ^ (x << 11)) & mask
        x, y, z = y, z, w
        w = (w ^ (w >> 19) ^ t ^ (t >> 8)) & mask
        a = f32(f32(float(w & 0x7FFFFF) * c) * two_pi)
        s = f32(math.sin(a))
        k = f32(math.cos(a))
        r = byte_unit(f32(f32(k * 0.5) + 0.5))
        g = byte_unit(f32(0.5 - f32(s * 0.5)))
        b = byte_unit(f32(f32(s * 0.5) + 0.5))
        out += bytes((r, g, b, r))
    return bytes(out)


def grayscale_ramp():
    out = bytearray()
    for _ in range(2):
        for column in range(256):
            out += bytes((column,) * 4)
    return bytes(out)


def halo():
    size = 64
    half = size // 2
    out = bytearray()
    for y in range(size):
        for x in range(size):
            u = (x - half + 0.5) / half
            v = (y - half + 0.5) / half
            d = min(u * u + v * v, 1.0)
            out.append(int((1.0 - d) * 255.0 + 0.5))
    return bytes(out)


def light_attenuation_falloff(t):
    if t > 1.0:
        return 0.0
    value = 1.0 / (1.0 + 25.0 * t)
    if t >= 0.64000005:
        value *= 1.0 + (t - 0.64000005) / -0.35999995
    return value


def attenuation(r16):
    width = 1024
    scale = 65535.0 if r16 else 255.0
    texels = []
    for x in range(width):
        if x < width - 1:
            texels.append(int(light_attenuation_falloff(x / width) * scale + 0.5))
        else:
            texels.append(0)
    return pack(texels, r16)


def linear_to_srgb(v):
    if v <= 0.0031308:
        return 12.92 * v
    if v < 1.0:
        return 1.055 * math.pow(v, 1.0 / 2.4) - 0.055
    return 1.0


def nh_roughness(r16):
    width, height = 256, 64
    scale = 65535.0 if r16 else 255.0
    texels = []
    for y in range(height):
        for x in range(width):
            b = math.pow(x / (width - 1), 0.25)
            r = y / (height - 0.5)
            level = math.log2((1.0 - r) * 0.968 + 0.03)
            n = (10.0 / level) ** 2 * 0.25
            v = math.pow(b, n) * ((n + 2.0) / (2.0 * math.pi)) / 445.72195
            v = linear_to_srgb(min(max(v, 0.0), 1.0))
            if x >= width - 1 and r <= 0.05:
                v *= r / 0.05
            texels.append(int(v * scale + 0.5))
    return pack(texels, r16)


def pack(texels, r16):
    if r16:
        return b"".join(struct.pack("<H", t) for t in texels)
    return bytes(texels)


def dither_masks():
    order = [0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5]
    layers = [[0] * 16 for _ in range(16)]
    for i in range(8):
        for j, entry in enumerate(order):
            layers[i][j] = 255 if entry < i else 0
            layers[15 - i][j] = 255 if entry >= i else 0
    return bytes(b for layer in layers for b in layer)


def records():
    grey = (128, 128, 128, 128)
    return [
        ("DorodNormalMap", 4, 4, 1, RGBA32, solid(4, 4, (127, 127, 255, 255))),
        ("DorodWhite", 4, 4, 1, RGBA32, solid(4, 4, (255, 255, 255, 255))),
        ("DorodBlack", 4, 4, 1, RGBA32, solid(4, 4, (0, 0, 0, 0))),
        ("DorodRandomRotation", 16, 16, 1, RGBA32, random_rotation()),
        # With its mip chain: 4x4, 2x2 and 1x1 of the same colour.
        ("DorodRed", 4, 4, 1, RGBA32, solid(4, 4, (255, 0, 0, 0), 16 + 4 + 1)),
        ("DorodGrey", 4, 4, 1, RGBA32, solid(4, 4, (127, 127, 127, 127))),
        ("DorodGrayscaleRamp", 256, 2, 1, RGBA32, grayscale_ramp()),
        ("DorodHalo", 64, 64, 1, ALPHA8, halo()),
        ("DorodAttenuation", 1024, 1, 1, R16, attenuation(True)),
        ("DorodAttenuation/Alpha8", 1024, 1, 1, ALPHA8, attenuation(False)),
        ("DorodBlackCube", 1, 1, 6, RGBA32, solid(1, 1, (0, 0, 0, 0), 6)),
        ("DorodDefault2D", 16, 16, 1, RGBA32, solid(16, 16, grey)),
        ("DorodDefault3D", 1, 1, 1, RGBA32, solid(1, 1, grey)),
        ("DorodDefault2DArray", 1, 1, 1, RGBA32, solid(1, 1, grey)),
        ("DorodDefaultCubeArray", 1, 1, 6, RGBA32, solid(1, 1, grey, 6)),
        ("DorodDefaultCube", 1, 1, 6, RGBA32, solid(1, 1, grey, 6)),
        ("DorodDitherMask2D", 4, 64, 1, ALPHA8, dither_masks()),
        ("DorodDitherMask3D", 4, 4, 16, ALPHA8, dither_masks()),
        ("DorodNHxRoughness", 256, 64, 1, R16, nh_roughness(True)),
        ("DorodNHxRoughness/Alpha8", 256, 64, 1, ALPHA8, nh_roughness(False)),
    ]


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: builtin_textures_reference.py OUTPUT\n")
        return 2
    with open(sys.argv[1], "w", encoding="ascii") as out:
        for name, width, height, depth, fmt, data in records():
            out.write("%s %d %d %d %d %d\n" % (name, width, height, depth, fmt, len(data)))
            text = data.hex()
            for start in range(0, len(text), 128):
                out.write(text[start:start + 128] + "\n")
            out.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
