#!/usr/bin/python3
"""An independent model of the image blitter's row converters and scalers,
written from their stated arithmetic only (it shares no code and no tables
with the engine). The engine's reference test writes what its converters and
scalers did into a dump file; this script recomputes every output from the
dump's inputs and reports each byte that differs.

Usage:
  /usr/bin/python3 Tools/blitter_reference.py --check <dump file>
  /usr/bin/python3 Tools/blitter_reference.py --self-test

--check exits with 0 when every record agrees, 1 on any difference (each one
described on stdout), 2 when the dump itself is malformed. --self-test checks
the model against hand-worked pixels and exits 0 or 1. Only the standard
library is used.

Dump layout (little-endian): the magic b"DBLR", u32 version 1, then records
of a 4-byte tag, a u32 payload length and the payload. A blob is a u32 length
and that many bytes.
  b"PAIR": i32 api, i32 source, i32 destination, u32 flags. What a lookup
           answered. api 0: the format converter (flag 1 = direct, flag 2 =
           can convert); api 1: the float converter lookup (flag 1 = found);
           api 10 + k: the blit function of kind k (flag 1 = found).
  b"CONV": i32 api, i32 source, i32 destination, u32 count, blob source row,
           blob destination row. api 0: the format converter (direct or the
           chain through ARGB32); api 1: the float converter.
  b"SROW": i32 kind (1 point, 2 bilinear), i32 format, u32 count, u32
           xStart, i32 xStep, u32 yFrac, blob src, blob src2, blob dst: one
           call of a scaler row function. src and src2 hold the source row
           without its tail; dst holds the count pixels written.
  b"SIMG": i32 operation (0 the scaled integer blit, 1 the float blit, 2 the
           bilinear float blit), i32 source format, i32 destination format,
           i32 mode, u32 source width, height, destination width, height, blob
           source pixels, blob destination before, blob destination after,
           u32 errors logged. Images are tightly packed rows, bottom row
           first.
"""

import ctypes
import struct
import sys

# Format numbers.
ALPHA8 = 1
ARGB4444 = 2
RGB24 = 3
RGBA32 = 4
ARGB32 = 5
ARGBFLOAT = 6
RGB565 = 7
BGR24 = 8
RGBA4444 = 13
BGRA32 = 14
RHALF = 15
RGHALF = 16
RGBAHALF = 17
RFLOAT = 18
RGFLOAT = 19
RGBAFLOAT = 20
RGBFLOAT = 23
RG16 = 62
R8 = 63
ABGR32 = 1000
LUMINANCE8 = 1001
ARGB1555 = 1002

NAMES = {
    ALPHA8: "Alpha8", ARGB4444: "ARGB4444", RGB24: "RGB24", RGBA32: "RGBA32", ARGB32: "ARGB32",
    ARGBFLOAT: "ARGBFloat", RGB565: "RGB565", BGR24: "BGR24", RGBA4444: "RGBA4444", BGRA32: "BGRA32",
    RHALF: "RHalf", RGHALF: "RGHalf", RGBAHALF: "RGBAHalf", RFLOAT: "RFloat", RGFLOAT: "RGFloat",
    RGBAFLOAT: "RGBAFloat", RGBFLOAT: "RGBFloat", RG16: "RG16", R8: "R8", ABGR32: "ABGR32",
    LUMINANCE8: "Luminance8", ARGB1555: "ARGB1555",
}

# Bytes per pixel of the formats the blitter describes.
PIXEL_BYTES = {
    ALPHA8: 1, R8: 1, LUMINANCE8: 1, RG16: 2, RGB565: 2, ARGB1555: 2, RGBA4444: 2, ARGB4444: 2,
    RGB24: 3, BGR24: 3, RGBA32: 4, ABGR32: 4, ARGB32: 4, BGRA32: 4,
    RHALF: 2, RGHALF: 4, RGBAHALF: 8, RFLOAT: 4, RGFLOAT: 8, RGBFLOAT: 12, RGBAFLOAT: 16, ARGBFLOAT: 16,
}

# Float and half formats: their components in memory order.
FLOAT_CHANNELS = {
    RFLOAT: "r", RGFLOAT: "rg", RGBFLOAT: "rgb", RGBAFLOAT: "rgba", ARGBFLOAT: "argb",
    RHALF: "r", RGHALF: "rg", RGBAHALF: "rgba",
}
HALF_FORMATS = (RHALF, RGHALF, RGBAHALF)
FLOAT_FORMATS = (ARGBFLOAT, RFLOAT, RGFLOAT, RGBAFLOAT, RGBFLOAT)
FLOAT_AND_HALF = (RFLOAT, RGFLOAT, RGBFLOAT, RGBAFLOAT, ARGBFLOAT, RHALF, RGHALF, RGBAHALF)

# The formats with table slots (the first slot, no format, has no functions).
SLOT_FORMATS = (LUMINANCE8, ALPHA8, RGB565, RGB24, ARGB1555, ARGB4444, ARGB32, BGR24, ABGR32,
                RGBA4444, BGRA32, RGBA32)


def name(fmt):
    return NAMES.get(fmt, str(fmt))


def pixel_bytes(fmt):
    # Formats the blitter does not describe are seen as RGBA32; 21 as RG16.
    if fmt == 21:
        return 2
    return PIXEL_BYTES.get(fmt, 4)


def is_float_or_half(fmt):
    return fmt in FLOAT_AND_HALF


# ---------------------------------------------------------------------------
# Single precision and half precision arithmetic


def f32(x):
    """x rounded to the nearest single-precision value (an exact product or
    sum of two singles computed in double rounds to the same single)."""
    return ctypes.c_float(x).value


def float_from_bits(bits):
    return struct.unpack("<f", struct.pack("<I", bits & 0xFFFFFFFF))[0]


def bits_from_float(x):
    return struct.unpack("<I", struct.pack("<f", f32(x)))[0]


def is_nan_bits(bits):
    return (bits & 0x7FFFFFFF) > 0x7F800000


def half_to_float_bits(h):
    """Exact: subnormals normalised, infinities and NaN payloads kept."""
    sign = (h & 0x8000) << 16
    exponent = (h >> 10) & 0x1F
    mantissa = h & 0x3FF
    if exponent == 0:
        if mantissa == 0:
            return sign
        shift = 0
        while not (mantissa & 0x400):
            mantissa <<= 1
            shift += 1
        return sign | ((113 - shift) << 23) | ((mantissa & 0x3FF) << 13)
    if exponent == 31:
        return sign | 0x7F800000 | (mantissa << 13)
    return sign | ((exponent + 112) << 23) | (mantissa << 13)


def float_bits_to_half(bits):
    """Ten mantissa bits plus the first dropped bit, that bit added (nearest,
    ties away from zero, the carry running into the exponent); below 2^-25
    signed zero; 65520 and beyond infinity; NaN keeps its top mantissa bits
    with 0x100 set."""
    sign = (bits >> 16) & 0x8000
    exponent = (bits >> 23) & 0xFF
    mantissa = bits & 0x7FFFFF
    if exponent == 255:
        if mantissa:
            return sign | 0x7C00 | 0x100 | (mantissa >> 13)
        return sign | 0x7C00
    if exponent < 102:
        return sign
    if exponent <= 112:
        # A subnormal half: the value in units of 2^-25.
        v = (0x800000 | mantissa) >> (125 - exponent)
    elif exponent <= 142:
        v = ((exponent - 112) << 11) | (mantissa >> 12)
    else:
        return sign | 0x7C00
    return sign | ((v + 1) >> 1)


def half_to_float(h):
    return float_from_bits(half_to_float_bits(h))


def float_to_half(x):
    return float_bits_to_half(bits_from_float(x))


# The single-precision float nearest 1/255.
BYTE_TO_FLOAT = f32(1.0 / 255.0)


def byte_to_float(b):
    return f32(b * BYTE_TO_FLOAT)


def float_bits_to_byte(bits):
    """A negative value or NaN gives 0, else min(x, 1) x 255 + 0.5 in single
    precision, truncated."""
    if is_nan_bits(bits):
        return 0
    x = float_from_bits(bits)
    if x < 0:
        return 0
    return int(f32(f32(min(x, 1.0) * 255.0) + 0.5))


# ---------------------------------------------------------------------------
# The 8-bit and packed converters, each written out as its rule reads

_WEIGHTS = None


def luminance_weights():
    """Entry i: single-precision products i x 0.299, i x 0.587, i x 0.114,
    each truncated toward zero."""
    global _WEIGHTS
    if _WEIGHTS is None:
        r, g, b = f32(0.299), f32(0.587), f32(0.114)
        _WEIGHTS = [(int(f32(i * r)), int(f32(i * g)), int(f32(i * b))) for i in range(256)]
    return _WEIGHTS


def luminance(r, g, b):
    table = luminance_weights()
    return table[r][0] + table[g][1] + table[b][2]


def widen4(x):
    return x * 17


def widen5(x):
    return ((x << 3) | (x >> 2)) & 0xFF


def widen6(x):
    return ((x << 2) | (x >> 4)) & 0xFF


def word16(p):
    return p[0] | (p[1] << 8)


def bytes16(w):
    return bytes((w & 0xFF, (w >> 8) & 0xFF))


def split565(p):
    w = word16(p)
    return (w >> 11) & 31, (w >> 5) & 63, w & 31


def split_argb4444(p):
    w = word16(p)
    return (w >> 12) & 15, (w >> 8) & 15, (w >> 4) & 15, w & 15


def split_rgba4444(p):
    """Returns (a, r, g, b) nibbles."""
    w = word16(p)
    return w & 15, (w >> 12) & 15, (w >> 8) & 15, (w >> 4) & 15


def split1555(p):
    """Returns (alpha bit, r, g, b) fields."""
    w = word16(p)
    return (w >> 15) & 1, (w >> 10) & 31, (w >> 5) & 31, w & 31


def make565(r5, g6, b5):
    return bytes16((r5 << 11) | (g6 << 5) | b5)


def make_argb4444(a, r, g, b):
    return bytes16((a << 12) | (r << 8) | (g << 4) | b)


def make_rgba4444(a, r, g, b):
    return bytes16((r << 12) | (g << 8) | (b << 4) | a)


def make1555(a1, r5, g5, b5):
    return bytes16((a1 << 15) | (r5 << 10) | (g5 << 5) | b5)


def _l8_to_565(p):
    l = p[0]
    return make565(l >> 3, l >> 2, l >> 3)


def _l8_to_rgb24(p):
    return bytes((p[0], p[0], p[0]))


def _l8_to_4444(p):
    n = p[0] >> 4
    return make_argb4444(15, n, n, n)


def _l8_to_argb32(p):
    return bytes((255, p[0], p[0], p[0]))


def _a8_to_argb32(p):
    return bytes((p[0], 0, 0, 0))


def _565_to_l8(p):
    r, g, b = split565(p)
    return bytes((luminance(widen5(r), widen6(g), widen5(b)),))


def _565_to_rgb24(p):
    r, g, b = split565(p)
    return bytes((widen5(r), widen6(g), widen5(b)))


def _565_to_bgr24(p):
    r, g, b = split565(p)
    return bytes((widen5(b), widen6(g), widen5(r)))


def _565_to_argb32(p):
    r, g, b = split565(p)
    return bytes((255, widen5(r), widen6(g), widen5(b)))


def _565_to_4444(p):
    r, g, b = split565(p)
    return make_argb4444(15, r >> 1, g >> 2, b >> 1)


def _rgb24_to_l8(p):
    return bytes((luminance(p[0], p[1], p[2]),))


def _rgb24_to_565(p):
    return make565(p[0] >> 3, p[1] >> 2, p[2] >> 3)


def _rgb24_to_4444(p):
    return make_argb4444(15, p[0] >> 4, p[1] >> 4, p[2] >> 4)


def _rgb24_to_argb32(p):
    return bytes((255, p[0], p[1], p[2]))


def _1555_to_argb32(p):
    a, r, g, b = split1555(p)
    return bytes((255 if a else 0, widen5(r), widen5(g), widen5(b)))


def _1555_to_rgba32(p):
    a, r, g, b = split1555(p)
    return bytes((widen5(r), widen5(g), widen5(b), 255 if a else 0))


def _4444_to_l8(p):
    _, r, g, b = split_argb4444(p)
    return bytes((luminance(widen4(r), widen4(g), widen4(b)),))


def _4444_to_565(p):
    _, r, g, b = split_argb4444(p)
    return make565((r << 1) | (r >> 3), (g << 2) | (g >> 2), (b << 1) | (b >> 3))


def _4444_to_rgb24(p):
    _, r, g, b = split_argb4444(p)
    return bytes((widen4(r), widen4(g), widen4(b)))


def _4444_to_argb32(p):
    a, r, g, b = split_argb4444(p)
    return bytes((widen4(a), widen4(r), widen4(g), widen4(b)))


def _4444_to_abgr32(p):
    a, r, g, b = split_argb4444(p)
    return bytes((widen4(a), widen4(b), widen4(g), widen4(r)))


def _argb32_to_l8(p):
    return bytes((luminance(p[1], p[2], p[3]),))


def _argb32_to_a8(p):
    return bytes((p[0],))


def _argb32_to_565(p):
    return make565(p[1] >> 3, p[2] >> 2, p[3] >> 3)


def _argb32_to_4444(p):
    return make_argb4444(p[0] >> 4, p[1] >> 4, p[2] >> 4, p[3] >> 4)


def _argb32_to_1555(p):
    return make1555(p[0] >> 7, p[1] >> 3, p[2] >> 3, p[3] >> 3)


def _argb32_to_rgba4444(p):
    return make_rgba4444(p[0] >> 4, p[1] >> 4, p[2] >> 4, p[3] >> 4)


def _argb32_to_rgb24(p):
    return bytes((p[1], p[2], p[3]))


def _argb32_to_bgr24(p):
    return bytes((p[3], p[2], p[1]))


def _argb32_to_abgr32(p):
    return bytes((p[0], p[3], p[2], p[1]))


def _argb32_to_bgra32(p):
    return bytes((p[3], p[2], p[1], p[0]))


def _argb32_to_rgba32(p):
    return bytes((p[1], p[2], p[3], p[0]))


def _bgr24_to_argb32(p):
    return bytes((255, p[2], p[1], p[0]))


def _abgr32_to_argb32(p):
    return bytes((p[0], p[3], p[2], p[1]))


def _bgra32_to_argb32(p):
    return bytes((p[3], p[2], p[1], p[0]))


def _rgba4444_to_argb32(p):
    a, r, g, b = split_rgba4444(p)
    return bytes((widen4(a), widen4(r), widen4(g), widen4(b)))


def _rgba4444_to_abgr32(p):
    a, r, g, b = split_rgba4444(p)
    return bytes((widen4(a), widen4(b), widen4(g), widen4(r)))


def _bgra32_to_abgr32(p):
    # B, G, R, A -> A, B, G, R
    return bytes((p[3], p[0], p[1], p[2]))


def _rgba32_to_1555(p):
    return make1555(p[3] >> 7, p[0] >> 3, p[1] >> 3, p[2] >> 3)


def _rgba32_to_argb32(p):
    return bytes((p[3], p[0], p[1], p[2]))


def _rgba32_to_abgr32(p):
    return bytes((p[3], p[2], p[1], p[0]))


DIRECT = {
    (LUMINANCE8, RGB565): _l8_to_565,
    (LUMINANCE8, RGB24): _l8_to_rgb24,
    (LUMINANCE8, ARGB4444): _l8_to_4444,
    (LUMINANCE8, ARGB32): _l8_to_argb32,
    (ALPHA8, ARGB32): _a8_to_argb32,
    (RGB565, LUMINANCE8): _565_to_l8,
    (RGB565, RGB24): _565_to_rgb24,
    (RGB565, BGR24): _565_to_bgr24,
    (RGB565, ARGB32): _565_to_argb32,
    (RGB565, ARGB4444): _565_to_4444,
    (RGB24, LUMINANCE8): _rgb24_to_l8,
    (RGB24, RGB565): _rgb24_to_565,
    (RGB24, ARGB4444): _rgb24_to_4444,
    (RGB24, ARGB32): _rgb24_to_argb32,
    (ARGB1555, ARGB32): _1555_to_argb32,
    (ARGB1555, RGBA32): _1555_to_rgba32,
    (ARGB4444, LUMINANCE8): _4444_to_l8,
    (ARGB4444, RGB565): _4444_to_565,
    (ARGB4444, RGB24): _4444_to_rgb24,
    (ARGB4444, ARGB32): _4444_to_argb32,
    (ARGB4444, ABGR32): _4444_to_abgr32,
    (ARGB32, LUMINANCE8): _argb32_to_l8,
    (ARGB32, ALPHA8): _argb32_to_a8,
    (ARGB32, RGB565): _argb32_to_565,
    (ARGB32, ARGB4444): _argb32_to_4444,
    (ARGB32, ARGB1555): _argb32_to_1555,
    (ARGB32, RGBA4444): _argb32_to_rgba4444,
    (ARGB32, RGB24): _argb32_to_rgb24,
    (ARGB32, BGR24): _argb32_to_bgr24,
    (ARGB32, ABGR32): _argb32_to_abgr32,
    (ARGB32, BGRA32): _argb32_to_bgra32,
    (ARGB32, RGBA32): _argb32_to_rgba32,
    (BGR24, ARGB32): _bgr24_to_argb32,
    (ABGR32, ARGB32): _abgr32_to_argb32,
    (BGRA32, ARGB32): _bgra32_to_argb32,
    (RGBA4444, ARGB32): _rgba4444_to_argb32,
    (RGBA4444, ABGR32): _rgba4444_to_abgr32,
    (BGRA32, ABGR32): _bgra32_to_abgr32,
    (RGBA32, ARGB1555): _rgba32_to_1555,
    (RGBA32, ARGB32): _rgba32_to_argb32,
    (RGBA32, ABGR32): _rgba32_to_abgr32,
}


def direct_converter(source, destination):
    """The blit function of kind 0: only formats with table slots."""
    if source not in SLOT_FORMATS or destination not in SLOT_FORMATS:
        return None
    return DIRECT.get((source, destination))


def single_converter(source, destination):
    """One converter function: the direct one of the integer table, else the
    converter between ARGB32 and a float or half format or between two float
    and half formats."""
    return direct_converter(source, destination) or float_converter(source, destination)


def format_converter(source, destination):
    """(is direct, per-pixel function or None): a single converter, else the
    chain through ARGB32 when both steps exist. Taking the float converters
    in, an integer format reaches a float or half format through ARGB32 (and
    back) as the float blits do."""
    direct = single_converter(source, destination)
    if direct is not None:
        return True, direct
    first = single_converter(source, ARGB32)
    second = single_converter(ARGB32, destination)
    if first is None or second is None:
        return False, None
    return False, lambda p: second(first(p))


def run_pixels(function, src_bpp, dst_bpp, row, count):
    out = bytearray()
    for i in range(count):
        pixel = function(row[i * src_bpp:(i + 1) * src_bpp])
        assert len(pixel) == dst_bpp
        out += pixel
    return bytes(out)


# ---------------------------------------------------------------------------
# Float and half converters: channels by name

ONE_FLOAT_BITS = 0x3F800000
ONE_HALF = 0x3C00


def read_float_pixel(fmt, p):
    """Channel name -> (is half, bits)."""
    half = fmt in HALF_FORMATS
    size = 2 if half else 4
    out = {}
    for index, channel in enumerate(FLOAT_CHANNELS[fmt]):
        chunk = p[index * size:(index + 1) * size]
        out[channel] = (half, int.from_bytes(chunk, "little"))
    return out


def channel_as_float_bits(value):
    half, bits = value
    return half_to_float_bits(bits) if half else bits


def float_to_float_pixel(source, destination, p):
    values = read_float_pixel(source, p)
    half = destination in HALF_FORMATS
    out = bytearray()
    for channel in FLOAT_CHANNELS[destination]:
        if channel not in values:
            word = ONE_HALF if half else ONE_FLOAT_BITS
        else:
            source_half, bits = values[channel]
            if source_half == half:
                word = bits
            elif half:
                word = float_bits_to_half(bits)
            else:
                word = half_to_float_bits(bits)
        out += word.to_bytes(2 if half else 4, "little")
    return bytes(out)


def argb32_to_float_pixel(destination, p):
    argb = {"a": p[0], "r": p[1], "g": p[2], "b": p[3]}
    half = destination in HALF_FORMATS
    out = bytearray()
    for channel in FLOAT_CHANNELS[destination]:
        value = byte_to_float(argb[channel])
        if half:
            out += float_to_half(value).to_bytes(2, "little")
        else:
            out += bits_from_float(value).to_bytes(4, "little")
    return bytes(out)


def float_to_argb32_pixel(source, p):
    values = read_float_pixel(source, p)
    out = bytearray()
    for channel in "argb":
        out.append(float_bits_to_byte(channel_as_float_bits(values[channel])) if channel in values else 255)
    return bytes(out)


def float_converter(source, destination):
    """The float converter of the pair, or None."""
    if source == destination:
        return None
    if source == ARGB32 and destination in FLOAT_AND_HALF:
        return lambda p: argb32_to_float_pixel(destination, p)
    if destination == ARGB32 and source in FLOAT_AND_HALF:
        return lambda p: float_to_argb32_pixel(source, p)
    if source in FLOAT_AND_HALF and destination in FLOAT_AND_HALF:
        return lambda p: float_to_float_pixel(source, destination, p)
    return None


# ---------------------------------------------------------------------------
# Scalers


def point_scaler_bytes(fmt):
    if fmt not in SLOT_FORMATS:
        return None
    return pixel_bytes(fmt)


BILINEAR_FAMILY = {
    LUMINANCE8: "bytes", ALPHA8: "bytes", RGB24: "bytes", BGR24: "bytes",
    ARGB32: "bytes", ABGR32: "bytes", BGRA32: "bytes", RGBA32: "bytes",
    RGB565: "565", ARGB4444: "4444", RGBA4444: "4444",
}


def blit_function_present(source, kind):
    """Whether the blit function of kind 1 or 2 exists for source."""
    if kind == 1:
        return point_scaler_bytes(source) is not None
    if kind == 2:
        return source in BILINEAR_FAMILY
    return False


class ReferenceError_(Exception):
    """The inputs ask for something the scaler may not do (a right neighbour
    past the row with a non-zero weight)."""


def _neighbour(row, bpp, c, weight):
    """The pixel at column c; past the row's end only with weight 0."""
    pixels = len(row) // bpp
    if c < pixels:
        return row[c * bpp:(c + 1) * bpp]
    if weight != 0:
        raise ReferenceError_("column %d past a row of %d pixels with weight %d" % (c, pixels, weight))
    return None


def point_row(bpp, src, count, x_start, x_step):
    out = bytearray()
    for i in range(count):
        x = (x_start + i * x_step) & 0xFFFFFFFF
        c = x >> 16
        pixel = src[c * bpp:(c + 1) * bpp]
        if len(pixel) != bpp:
            raise ReferenceError_("point sample at column %d past a row of %d pixels" % (c, len(src) // bpp))
        out += pixel
    return bytes(out)


def _lerp_fields(left, right, f, one, shift):
    return [(l * (one - f) + r * f) >> shift for l, r in zip(left, right)]


def _fields(family, pixel):
    if family == "bytes":
        return list(pixel)
    w = word16(pixel)
    if family == "565":
        return [(w >> 11) & 31, (w >> 5) & 63, w & 31]
    return [(w >> 12) & 15, (w >> 8) & 15, (w >> 4) & 15, w & 15]


def _pack_fields(family, fields):
    if family == "bytes":
        return bytes(fields)
    if family == "565":
        return bytes16((fields[0] << 11) | (fields[1] << 5) | fields[2])
    return bytes16((fields[0] << 12) | (fields[1] << 8) | (fields[2] << 4) | fields[3])


def bilinear_row(fmt, src, src2, count, x_start, x_step, y_frac):
    """Each channel interpolated across, truncated, in both rows, then down,
    truncated; the weights have 8, 5 or 4 bits by the family."""
    family = BILINEAR_FAMILY[fmt]
    bpp = pixel_bytes(fmt)
    weight_bits = {"bytes": 8, "565": 5, "4444": 4}[family]
    one = 1 << weight_bits
    fy = y_frac >> (16 - weight_bits)
    out = bytearray()
    for i in range(count):
        x = (x_start + i * x_step) & 0xFFFFFFFF
        c = x >> 16
        fx = (x >> (16 - weight_bits)) & (one - 1)
        rows = []
        for row in (src, src2):
            left = _neighbour(row, bpp, c, 1)
            right = _neighbour(row, bpp, c + 1, fx)
            lf = _fields(family, left)
            rf = _fields(family, right) if right is not None else [0] * len(lf)
            rows.append(_lerp_fields(lf, rf, fx, one, weight_bits))
        out += _pack_fields(family, _lerp_fields(rows[0], rows[1], fy, one, weight_bits))
    return bytes(out)


def scale_steps(source_size, destination_size, mode):
    """(start, step) of one axis in 16.16 fixed point."""
    if mode == 1:
        step = (source_size << 16) // destination_size
        return step >> 1, step
    if destination_size < source_size:
        step = (source_size << 16) // destination_size
        return (step >> 1) - 0x8000, step
    step = ((source_size << 16) - 0x10000) // (destination_size - 1 if destination_size > 1 else 1)
    return 0, step


PREFERRED_BILINEAR = (ARGB32, ABGR32, BGRA32, RGBA32, RGB24, BGR24, RGB565, ARGB4444, RGBA4444, ALPHA8, LUMINANCE8)


def remap_error(source, destination):
    return "Remapping between formats %d -> %d is not supported" % (source, destination)


def convert_row(source, destination, row, count):
    _, function = format_converter(source, destination)
    return run_pixels(function, pixel_bytes(source), pixel_bytes(destination), row, count)


def rows_of(data, width, height, bpp):
    stride = width * bpp
    return [data[r * stride:(r + 1) * stride] for r in range(height)]


def scale_integer_image(source, destination, mode, sw, sh, pixels, dw, dh):
    """The scaled blit between integer formats: (destination bytes, None) or
    (None, error message)."""
    if source == destination:
        work = source
    elif mode == 1:
        work = source if dw < sw else destination
    else:
        work = next((f for f in PREFERRED_BILINEAR if f in (source, destination)), None)
    if work is None or not blit_function_present(work, mode):
        work = ARGB32
    convert_in = work != source
    convert_out = work != destination
    if convert_in and format_converter(source, work)[1] is None:
        return None, remap_error(source, destination)
    if convert_out and format_converter(work, destination)[1] is None:
        return None, remap_error(source, destination)
    source_rows = rows_of(pixels, sw, sh, pixel_bytes(source))
    x_start, x_step = scale_steps(sw, dw, mode)
    y_start, y_step = scale_steps(sh, dh, mode)
    out = bytearray()
    for r in range(dh):
        y = (y_start + r * y_step) & 0xFFFFFFFF
        row0 = y >> 16
        row1 = row0 + 1 if row0 + 1 < sh else row0
        top = source_rows[row0]
        bottom = source_rows[row1]
        if convert_in:
            top = convert_row(source, work, top, sw)
            bottom = convert_row(source, work, bottom, sw)
        if mode == 1:
            row = point_row(pixel_bytes(work), top, dw, x_start, x_step)
        else:
            row = bilinear_row(work, top, bottom, dw, x_start, x_step, y & 0xFFFF)
        if convert_out:
            row = convert_row(work, destination, row, dw)
        out += row
    return bytes(out), None


FLOAT_BILINEAR_ERROR = "Bilinear floating-point blitter is not supported for different pixel formats"


def bilinear_float_image(fmt, sw, sh, pixels, dw, dh):
    half = fmt in HALF_FORMATS
    size = 2 if half else 4
    components = len(FLOAT_CHANNELS[fmt])
    bpp = pixel_bytes(fmt)

    def component(row, c, k):
        offset = (row * sw + c) * bpp + k * size
        bits = int.from_bytes(pixels[offset:offset + size], "little")
        return float_from_bits(half_to_float_bits(bits) if half else bits)

    x_start, x_step = scale_steps(sw, dw, 2)
    y_start, y_step = scale_steps(sh, dh, 2)
    out = bytearray()
    for r in range(dh):
        y = (y_start + r * y_step) & 0xFFFFFFFF
        top = y >> 16
        bottom = top + 1 if top + 1 < sh else top
        fy = (y & 0xFFFF) / 65536.0
        for i in range(dw):
            x = (x_start + i * x_step) & 0xFFFFFFFF
            c = x >> 16
            right = c + 1 if c + 1 < sw else sw - 1
            fx = (x & 0xFFFF) / 65536.0
            for k in range(components):
                upper = f32(f32((1.0 - fx) * component(top, c, k)) + f32(fx * component(top, right, k)))
                lower = f32(f32((1.0 - fx) * component(bottom, c, k)) + f32(fx * component(bottom, right, k)))
                value = f32(f32((1.0 - fy) * upper) + f32(fy * lower))
                if half:
                    out += float_to_half(value).to_bytes(2, "little")
                else:
                    out += bits_from_float(value).to_bytes(4, "little")
    return bytes(out)


def convert_image(function, source, destination, sw, sh, pixels, dw, dh, before):
    """function over min(heights) rows of min(widths) pixels of before."""
    sbpp, dbpp = pixel_bytes(source), pixel_bytes(destination)
    out = bytearray(before)
    width, height = min(sw, dw), min(sh, dh)
    for r in range(height):
        row = pixels[r * sw * sbpp:(r * sw + width) * sbpp]
        out[r * dw * dbpp:(r * dw + width) * dbpp] = run_pixels(function, sbpp, dbpp, row, width)
    return bytes(out)


def float_to_integer_function(source, destination):
    to_argb = float_converter(source, ARGB32)
    if destination == ARGB32:
        return to_argb
    from_argb = direct_converter(ARGB32, destination)
    if from_argb is None:
        return None
    return lambda p: from_argb(to_argb(p))


def integer_to_float_function(source, destination):
    from_argb = float_converter(ARGB32, destination)
    if source == ARGB32:
        return from_argb
    to_argb = direct_converter(source, ARGB32)
    if to_argb is None:
        return None
    return lambda p: from_argb(to_argb(p))


def float_image(source, destination, mode, sw, sh, pixels, dw, dh, before):
    """The blit with a float or half format on either side: (bytes, None) or
    (None, error)."""
    scale = (sw, sh) != (dw, dh) and mode in (1, 2)
    if is_float_or_half(source) and is_float_or_half(destination):
        if scale:
            if source != destination:
                return None, FLOAT_BILINEAR_ERROR
            return bilinear_float_image(source, sw, sh, pixels, dw, dh), None
        if source == destination:
            function = lambda p: p
        else:
            function = float_converter(source, destination)
        return convert_image(function, source, destination, sw, sh, pixels, dw, dh, before), None
    if is_float_or_half(source):
        function = float_to_integer_function(source, destination)
        if function is None:
            return None, remap_error(source, destination)
        if scale:
            pixels = bilinear_float_image(source, sw, sh, pixels, dw, dh)
            sw, sh = dw, dh
        return convert_image(function, source, destination, sw, sh, pixels, dw, dh, before), None
    function = integer_to_float_function(source, destination)
    if function is None:
        return None, remap_error(source, destination)
    if scale:
        converted = convert_image(function, source, destination, sw, sh, pixels, sw, sh,
                                  bytes(sw * sh * pixel_bytes(destination)))
        return bilinear_float_image(destination, sw, sh, converted, dw, dh), None
    return convert_image(function, source, destination, sw, sh, pixels, dw, dh, before), None


# ---------------------------------------------------------------------------
# Comparing with the dump


class Malformed(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, n):
        if n < 0 or self.at + n > len(self.data):
            raise Malformed("short record at byte %d (%d wanted)" % (self.at, n))
        out = self.data[self.at:self.at + n]
        self.at += n
        return out

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def blob(self):
        return self.take(self.u32())

    def done(self):
        return self.at == len(self.data)


def float_outputs_equal(fmt, ours, theirs):
    """Equal bytes, except that any two NaNs match: which NaN an arithmetic
    operation yields depends on its operand order."""
    if ours == theirs:
        return True
    if len(ours) != len(theirs):
        return False
    half = fmt in HALF_FORMATS
    size = 2 if half else 4
    for k in range(0, len(ours), size):
        a = int.from_bytes(ours[k:k + size], "little")
        b = int.from_bytes(theirs[k:k + size], "little")
        if a == b:
            continue
        nan = (lambda v: (v & 0x7FFF) > 0x7C00) if half else is_nan_bits
        if not (nan(a) and nan(b)):
            return False
    return True


def first_difference(expected, got, bpp):
    for i in range(0, max(len(expected), len(got)), bpp):
        if expected[i:i + bpp] != got[i:i + bpp]:
            return i // bpp, expected[i:i + bpp].hex(), got[i:i + bpp].hex()
    return None


class Checker:
    def __init__(self):
        self.records = 0
        self.failures = 0
        self.shown = {}
        self.printed = 0

    def fail(self, text, key=None):
        """Prints the first two differences of each key (a lookup or a pair
        of formats) and counts the rest."""
        self.failures += 1
        key = key or text
        seen = self.shown.get(key, 0)
        self.shown[key] = seen + 1
        if seen < 2 and self.printed < 200:
            self.printed += 1
            print(text)

    def compare(self, what, expected, got, bpp, source_row=None, source_bpp=None, fmt=None, key=None):
        if fmt is not None and is_float_or_half(fmt):
            if float_outputs_equal(fmt, expected, got):
                return
        elif expected == got:
            return
        where = first_difference(expected, got, bpp)
        text = "%s: %d bytes expected, %d written" % (what, len(expected), len(got))
        if where is not None:
            pixel, want, have = where
            text += "; pixel %d: expected %s, got %s" % (pixel, want, have)
            if source_row is not None:
                text += " (source %s)" % source_row[pixel * source_bpp:(pixel + 1) * source_bpp].hex()
        self.fail(text, key)

    def pair(self, r):
        api, source, destination, flags = r.i32(), r.i32(), r.i32(), r.u32()
        what = "lookup %d %s -> %s" % (api, name(source), name(destination))
        if api == 0:
            direct, function = format_converter(source, destination)
            expected = (1 if direct else 0) | (2 if function is not None else 0)
        elif api == 1:
            expected = 1 if float_converter(source, destination) is not None else 0
        elif api == 10:
            expected = 1 if direct_converter(source, destination) is not None else 0
        elif api > 10:
            expected = 1 if blit_function_present(source, api - 10) else 0
        else:
            raise Malformed("unknown lookup api %d" % api)
        if expected != flags:
            self.fail("%s: expected flags %d, got %d" % (what, expected, flags))

    def conversion(self, r):
        api, source, destination, count = r.i32(), r.i32(), r.i32(), r.u32()
        source_row, got = r.blob(), r.blob()
        what = "convert%s %s -> %s, %d pixels" % (" (float)" if api == 1 else "", name(source),
                                                   name(destination), count)
        sbpp, dbpp = pixel_bytes(source), pixel_bytes(destination)
        if len(source_row) != count * sbpp:
            raise Malformed("%s: source row of %d bytes" % (what, len(source_row)))
        if api == 0:
            _, function = format_converter(source, destination)
        elif api == 1:
            function = float_converter(source, destination)
        else:
            raise Malformed("unknown converter api %d" % api)
        if function is None:
            self.fail("%s: the model has no converter for this pair" % what, (api, source, destination))
            return
        expected = run_pixels(function, sbpp, dbpp, source_row, count)
        self.compare(what, expected, got, dbpp, source_row, sbpp, key=(api, source, destination))

    def scaler_row(self, r):
        kind, fmt, count, x_start, x_step, y_frac = r.i32(), r.i32(), r.u32(), r.u32(), r.i32(), r.u32()
        src, src2, got = r.blob(), r.blob(), r.blob()
        what = "%s row %s, %d pixels from %#x step %#x, y fraction %#x" % (
            "point" if kind == 1 else "bilinear", name(fmt), count, x_start, x_step & 0xFFFFFFFF, y_frac)
        try:
            if kind == 1:
                expected = point_row(pixel_bytes(fmt), src, count, x_start, x_step)
            elif kind == 2:
                if fmt not in BILINEAR_FAMILY:
                    self.fail("%s: the model has no bilinear scaler for this format" % what)
                    return
                expected = bilinear_row(fmt, src, src2, count, x_start, x_step, y_frac)
            else:
                raise Malformed("unknown scaler kind %d" % kind)
        except ReferenceError_ as error:
            self.fail("%s: invalid row inputs: %s" % (what, error))
            return
        self.compare(what, expected, got, pixel_bytes(fmt))

    def scaled_image(self, r):
        operation, source, destination, mode = r.i32(), r.i32(), r.i32(), r.i32()
        sw, sh, dw, dh = r.u32(), r.u32(), r.u32(), r.u32()
        pixels, before, got = r.blob(), r.blob(), r.blob()
        logged = r.u32()
        what = "image %d %s %dx%d -> %s %dx%d, mode %d" % (operation, name(source), sw, sh, name(destination),
                                                          dw, dh, mode)
        if len(pixels) != sw * sh * pixel_bytes(source) or len(before) != dw * dh * pixel_bytes(destination):
            raise Malformed("%s: image sizes do not match the blobs" % what)
        try:
            if operation == 0:
                expected, error = scale_integer_image(source, destination, mode, sw, sh, pixels, dw, dh)
            elif operation == 1:
                expected, error = float_image(source, destination, mode, sw, sh, pixels, dw, dh, before)
            elif operation == 2:
                if source != destination:
                    expected, error = None, FLOAT_BILINEAR_ERROR
                else:
                    expected, error = bilinear_float_image(source, sw, sh, pixels, dw, dh), None
            else:
                raise Malformed("unknown image operation %d" % operation)
        except ReferenceError_ as failure:
            self.fail("%s: invalid inputs: %s" % (what, failure))
            return
        key = (operation, source, destination, mode)
        if error is not None:
            if got != before:
                self.fail("%s: the model refuses (%s) but the destination changed" % (what, error), key)
            if logged == 0:
                self.fail("%s: the model refuses (%s) but nothing was logged" % (what, error), key)
            return
        if logged != 0:
            self.fail("%s: %d errors logged where the model blits" % (what, logged), key)
        self.compare(what, expected, got, pixel_bytes(destination), fmt=destination, key=key)

    def run(self, data):
        r = Reader(data)
        if r.take(4) != b"DBLR":
            raise Malformed("not a blitter dump")
        version = r.u32()
        if version != 1:
            raise Malformed("dump version %d" % version)
        handlers = {b"PAIR": self.pair, b"CONV": self.conversion, b"SROW": self.scaler_row,
                    b"SIMG": self.scaled_image}
        while not r.done():
            tag = r.take(4)
            payload = Reader(r.blob())
            if tag not in handlers:
                raise Malformed("unknown record %r" % tag)
            handlers[tag](payload)
            if not payload.done():
                raise Malformed("record %r has %d bytes left over" % (tag, len(payload.data) - payload.at))
            self.records += 1


def check(path):
    with open(path, "rb") as f:
        data = f.read()
    checker = Checker()
    try:
        checker.run(data)
    except Malformed as error:
        print("malformed dump %s: %s" % (path, error))
        return 2
    if checker.failures > checker.printed:
        print("... %d more not shown" % (checker.failures - checker.printed))
    print("%d records, %d differences" % (checker.records, checker.failures))
    return 1 if checker.failures else 0


# ---------------------------------------------------------------------------
# Hand-worked pixels: the model against values worked out by hand


def self_test():
    failures = []

    def expect(what, expected, got):
        if expected != got:
            failures.append("%s: expected %r, got %r" % (what, expected, got))

    def conv(source, destination, pixel):
        return format_converter(source, destination)[1](bytes(pixel))

    def fconv(source, destination, pixel):
        return float_converter(source, destination)(pixel)

    def f(x):
        return struct.pack("<f", x)

    expect("565 white", bytes((255, 255, 255, 255)), conv(RGB565, ARGB32, (0xFF, 0xFF)))
    expect("565 0x0841", bytes((255, 8, 8, 8)), conv(RGB565, ARGB32, (0x41, 0x08)))
    expect("4444 0x8F0A", bytes((0x88, 0xFF, 0x00, 0xAA)), conv(ARGB4444, ARGB32, (0x0A, 0x8F)))
    expect("alpha8", bytes((0x80, 0, 0, 0)), conv(ALPHA8, ARGB32, (0x80,)))
    expect("1555 alpha 0x7F", 0, word16(conv(ARGB32, ARGB1555, (0x7F, 0, 0, 0))) >> 15)
    expect("1555 alpha 0x80", 1, word16(conv(ARGB32, ARGB1555, (0x80, 0, 0, 0))) >> 15)
    expect("white luminance", bytes((254,)), conv(RGB24, LUMINANCE8, (255, 255, 255)))
    expect("565 to RGBA4444 chain", conv(ARGB32, RGBA4444, conv(RGB565, ARGB32, (0x41, 0x08))),
           conv(RGB565, RGBA4444, (0x41, 0x08)))
    expect("RFloat 1.5", bytes((255, 255, 255, 255)), fconv(RFLOAT, ARGB32, f(1.5)))
    expect("RFloat -0.25", bytes((255, 0, 255, 255)), fconv(RFLOAT, ARGB32, f(-0.25)))
    expect("RFloat 0.5", bytes((255, 128, 255, 255)), fconv(RFLOAT, ARGB32, f(0.5)))
    expect("RFloat NaN", bytes((255, 0, 255, 255)), fconv(RFLOAT, ARGB32, struct.pack("<I", 0x7FC00000)))
    expect("half infinity", struct.pack("<I", 0x7F800000),
           fconv(RGBAHALF, RFLOAT, struct.pack("<4H", 0x7C00, 0, 0, 0)))
    expect("half NaN payload", struct.pack("<I", 0x7F802000),
           fconv(RGBAHALF, RFLOAT, struct.pack("<4H", 0x7C01, 0, 0, 0)))
    for value, half in ((65520.0, 0x7C00), (65504.0, 0x7BFF), (-0.0, 0x8000), (2.0 ** -25, 0x0001),
                        (2.0 ** -26, 0x0000), (1.0, 0x3C00), (1.0 + 2.0 ** -11, 0x3C01),
                        (1.0 + 2.0 ** -11 - 2.0 ** -23, 0x3C00), (-65520.0, 0xFC00), (1e10, 0x7C00)):
        expect("half of %r" % value, half, float_to_half(value))
    expect("half of a quiet NaN", 0x7F00, float_bits_to_half(0x7FC00000))
    expect("half of a signalling NaN", 0xFD00, float_bits_to_half(0xFF800001))
    expect("half to float subnormal", 2.0 ** -24, half_to_float(0x0001))
    expect("half to float max", 65504.0, half_to_float(0x7BFF))
    expect("byte 255 as half", struct.pack("<2H", 0x3C00, 0x3C00), fconv(ARGB32, RGHALF, bytes((0, 255, 255, 0))))
    expect("RFloat into ARGBFloat", f(1.0) + f(0.25) + f(1.0) + f(1.0), fconv(RFLOAT, ARGBFLOAT, f(0.25)))
    # Scalers.
    halved, _ = scale_integer_image(ARGB32, ARGB32, 2, 2, 2, bytes((10, 10, 10, 10, 20, 20, 20, 20,
                                                                    30, 30, 30, 30, 41, 41, 41, 41)), 1, 1)
    expect("bilinear halving", bytes((25, 25, 25, 25)), halved)
    grown, _ = scale_integer_image(ALPHA8, ALPHA8, 2, 2, 1, bytes((0, 255)), 3, 1)
    expect("bilinear growing", bytes((0, 127, 255)), grown)
    picked, _ = scale_integer_image(ALPHA8, ALPHA8, 1, 4, 1, bytes((0, 1, 2, 3)), 2, 1)
    expect("point 4 to 2", bytes((1, 3)), picked)
    picked, _ = scale_integer_image(ALPHA8, ALPHA8, 1, 2, 1, bytes((0, 1)), 4, 1)
    expect("point 2 to 4", bytes((0, 0, 1, 1)), picked)
    column, _ = scale_integer_image(ALPHA8, ALPHA8, 2, 1, 4, bytes((0, 100, 200, 250)), 1, 1)
    expect("height 4 to 1", bytes((150,)), column)
    expect("float bilinear of different formats", (None, FLOAT_BILINEAR_ERROR),
           float_image(RFLOAT, RGFLOAT, 2, 2, 1, f(0.0) + f(1.0), 3, 1, bytes(24)))
    grown_float = bilinear_float_image(RFLOAT, 2, 1, f(0.0) + f(1.0), 3, 1)
    expect("float growing", f(0.0) + f(0.5) + f(1.0), grown_float)
    expect("R8 has no converter", None, format_converter(R8, ARGB32)[1])
    expect("direct converters", 41, len(DIRECT))
    for failure in failures:
        print(failure)
    print("%d hand-worked checks failed" % len(failures))
    return 1 if failures else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        return check(argv[2])
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
