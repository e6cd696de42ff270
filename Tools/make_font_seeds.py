#!/usr/bin/python3
"""Writes the font seeds of the fuzz targets that read fonts: small fonts that
FreeType loads (a 16-pixel BDF strike and a TrueType font of a few outline
glyphs, both built here from their file layouts), crafted variants of them,
and stored dynamic fonts that carry them for the engine-object reader. Every
font reaches the font atlas' glyph placement at the fuzzers' size 16. Also
the inline-image markup seeds of the text layout fuzzer.

Usage: /usr/bin/python3 Tools/make_font_seeds.py [corpus folder]
(default Tools/Fuzz/Corpus)."""

import math
import os
import struct
import sys

# ---------------------------------------------------------------------------
# BDF: a 16-pixel strike (FreeType sizes a bitmap face only to its strike).

BDF_GLYPHS = [
    # name, code, advance, (width, height, x offset, y offset), rows of bits
    ("space", 32, 6, (0, 0, 0, 0), []),
    ("A", 65, 8, (6, 7, 1, 0), ["30", "48", "84", "84", "FC", "84", "84"]),
    ("W", 87, 10, (9, 7, 0, 0), ["8080", "8080", "8880", "8880", "5500", "5500", "2200"]),
    ("underscore", 95, 9, (8, 1, 0, -2), ["FF"]),
    ("g", 103, 7, (5, 7, 1, -2), ["78", "88", "88", "78", "08", "88", "70"]),
]


def bdf_font(glyphs, name="Seed"):
    """A BDF font of the glyphs; a glyph whose rows are None has its box and no
    BITMAP section at all."""
    lines = [
        "STARTFONT 2.1",
        "FONT -Dorod-%s-Medium-R-Normal--16-160-72-72-P-80-ISO10646-1" % name,
        "SIZE 16 72 72",
        "FONTBOUNDINGBOX 10 14 0 -3",
        "STARTPROPERTIES 4",
        'FAMILY_NAME "%s"' % name,
        "PIXEL_SIZE 16",
        "FONT_ASCENT 12",
        "FONT_DESCENT 4",
        "ENDPROPERTIES",
        "CHARS %d" % len(glyphs),
    ]
    for glyph_name, code, advance, (w, h, x, y), rows in glyphs:
        lines += [
            "STARTCHAR %s" % glyph_name,
            "ENCODING %d" % code,
            "SWIDTH %d 0" % (advance * 1000 // 16),
            "DWIDTH %d 0" % advance,
            "BBX %d %d %d %d" % (w, h, x, y),
        ]
        if rows is not None:
            lines.append("BITMAP")
            lines += rows
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    return ("\n".join(lines) + "\n").encode("ascii")


# ---------------------------------------------------------------------------
# TrueType: the tables FreeType needs, glyphs of straight on-curve contours.

UNITS_PER_EM = 1000


def tt_glyph(contours):
    """A simple glyph: contours of (x, y) points, all on the curve."""
    if not contours:
        return b""
    xs = [x for c in contours for x, _ in c]
    ys = [y for c in contours for _, y in c]
    data = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        data += struct.pack(">H", end)
    data += struct.pack(">H", 0)  # no instructions
    points = [p for c in contours for p in c]
    data += bytes([0x01] * len(points))  # on curve, 16-bit deltas
    px = py = 0
    xd, yd = b"", b""
    for x, y in points:
        xd += struct.pack(">h", x - px)
        yd += struct.pack(">h", y - py)
        px, py = x, y
    return data + xd + yd


def box(x0, y0, x1, y1):
    """A closed rectangle, clockwise (TrueType's outer direction)."""
    return [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]


TT_GLYPHS = [
    # code (None: .notdef), advance, contours
    (None, 500, [box(50, 0, 450, 700), list(reversed(box(100, 50, 400, 650)))]),
    (32, 300, []),
    (65, 640, [[(20, 0), (300, 720), (340, 720), (620, 0), (540, 0), (320, 600), (100, 0)]]),
    (87, 900, [[(10, 720), (90, 720), (230, 120), (410, 720), (490, 720), (630, 120), (810, 720), (890, 720),
                (680, 0), (590, 0), (450, 580), (310, 0), (220, 0)]]),
    (95, 600, [box(0, -180, 600, -110)]),
    (103, 560, [box(60, -220, 500, 520), list(reversed(box(130, 0, 430, 450)))]),
    (0x4E2D, 1000, [box(440, -80, 560, 840), box(120, 200, 880, 620)]),
]


def tt_checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def tt_font(glyphs=TT_GLYPHS, family="Seed Sans", units_per_em=UNITS_PER_EM, metrics=(800, -200, 90)):
    glyf = b""
    loca = []
    for _, _, contours in glyphs:
        loca.append(len(glyf))
        glyf += tt_glyph(contours)
        glyf += b"\0" * (-len(glyf) % 4)
    loca.append(len(glyf))
    count = len(glyphs)
    all_points = [p for _, _, cs in glyphs for c in cs for p in c]
    x_min = min(x for x, _ in all_points)
    y_min = min(y for _, y in all_points)
    x_max = max(x for x, _ in all_points)
    y_max = max(y for _, y in all_points)

    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, units_per_em, 0, 0,
                       x_min, y_min, x_max, y_max, 0, 8, 2, 1, 0)
    hhea = struct.pack(">Ihhh" + "Hhhh" + "hhh" + "hhhh" + "hH", 0x00010000, metrics[0], metrics[1], metrics[2],
                       max(a for _, a, _ in glyphs), 0, 0, x_max, 1, 0, 0, 0, 0, 0, 0, 0, count)
    max_points = max([len([p for c in cs for p in c]) for _, _, cs in glyphs])
    max_contours = max(len(cs) for _, _, cs in glyphs)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, count, max_points, max_contours, 0, 0, 2, 0, 0, 0, 0, 0, 0,
                       0, 0)
    hmtx = b"".join(struct.pack(">Hh", a, min([x for c in cs for x, _ in c], default=0)) for _, a, cs in glyphs)
    loca_table = b"".join(struct.pack(">I", o) for o in loca)

    # cmap: one format-4 subtable (Windows, Unicode BMP), a segment a code.
    codes = sorted((code, gid) for gid, (code, _, _) in enumerate(glyphs) if code is not None)
    segments = [(c, c, (gid - c) & 0xFFFF) for c, gid in codes] + [(0xFFFF, 0xFFFF, 1)]
    seg_x2 = 2 * len(segments)
    search = 2 * (1 << int(math.log2(len(segments))))
    sub = struct.pack(">HHHHHHH", 4, 0, 0, seg_x2, search, int(math.log2(search // 2)), seg_x2 - search)
    sub += b"".join(struct.pack(">H", e) for _, e, _ in segments) + struct.pack(">H", 0)
    sub += b"".join(struct.pack(">H", s) for s, _, _ in segments)
    sub += b"".join(struct.pack(">H", d) for _, _, d in segments)
    sub += b"".join(struct.pack(">H", 0) for _ in segments)
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub

    names = [(1, family), (2, "Regular"), (4, family + " Regular")]
    strings = b""
    records = b""
    for name_id, text in names:
        encoded = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(encoded), len(strings))
        strings += encoded
    name = struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings
    post = struct.pack(">IihhIIIII", 0x00030000, 0, -150, 50, 0, 0, 0, 0, 0)

    tables = {b"cmap": cmap, b"glyf": glyf, b"head": head, b"hhea": hhea, b"hmtx": hmtx, b"loca": loca_table,
              b"maxp": maxp, b"name": name, b"post": post}
    tags = sorted(tables)
    search = 16 * (1 << int(math.log2(len(tags))))
    out = struct.pack(">IHHHH", 0x00010000, len(tags), search, int(math.log2(search // 16)), 16 * len(tags) - search)
    offset = 12 + 16 * len(tags)
    body = b""
    for tag in tags:
        data = tables[tag]
        out += struct.pack(">4sIII", tag, tt_checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return out + body


# ---------------------------------------------------------------------------
# A stored dynamic font (the streamed form of the engine-object reader).


def aligned(data):
    return data + b"\0" * (-len(data) % 4)


def stored_string(text):
    return aligned(struct.pack("<i", len(text)) + text)


def stored_font(font_data, size=16.0, spacing=0, padding=1, names=(b"Seed",), rendering_mode=0):
    pptr = struct.pack("<iq", 0, 0)
    out = stored_string(b"Seed")
    out += struct.pack("<f", 1.0) + pptr + struct.pack("<f", size) + pptr
    out += struct.pack("<ifiii", 0, 1.0, spacing, padding, -2)
    out += struct.pack("<i", 0)  # no character table
    out += struct.pack("<i", 0)  # no kerning
    out += struct.pack("<f", 0.1)
    out += aligned(struct.pack("<i", len(font_data)) + font_data)
    out += struct.pack("<ffI", 0.0, 0.0, 0)
    out += struct.pack("<i", len(names)) + b"".join(stored_string(n) for n in names)
    out += struct.pack("<i", 0)  # no fallbacks
    out += struct.pack("<i", rendering_mode)
    out += aligned(b"\0")
    return bytes([7]) + out  # the engine-object reader's class byte of a font


def layout_input(text, rich=True):
    """The text layout fuzzer's input: 12 setting bytes (size 16, markup,
    400 x 400 extents, line spacing and scales 1) and UTF-16 text."""
    settings = bytes([8, 0, 1 if rich else 0, 100, 100, 0, 32, 16, 0, 0, 48, 0])
    return settings + text.encode("utf-16-le")


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "Fuzz", "Corpus")
    faces = os.path.join(corpus, "FontFaceLoadFuzzer")
    objects = os.path.join(corpus, "EngineObjectReadFuzzer")
    layout = os.path.join(corpus, "TextLayoutFuzzer")

    bdf = bdf_font(BDF_GLYPHS)
    # Two glyphs, the second with a box and no bitmap: FreeType hands it over
    # with rows and width but no buffer.
    bdf_no_bitmap = bdf_font([BDF_GLYPHS[1], ("g", 103, 7, (5, 7, 1, -2), None)])
    ttf = tt_font()
    # A face of another design size: its outlines and metrics scale with it.
    ttf_2000 = tt_font([(c, a * 2, [[(x * 2, y * 2) for x, y in ct] for ct in cs]) for c, a, cs in TT_GLYPHS],
                       units_per_em=2000, metrics=(1600, -400, 180))
    # An em of 64 units whose "A" reaches 10,000 units beyond it on every
    # side: 5,000 pixels at size 16, larger than any texture.
    small = [(c, round(a * 64 / 1000), [[(round(x * 64 / 1000), round(y * 64 / 1000)) for x, y in ct] for ct in cs])
             for c, a, cs in TT_GLYPHS]
    beyond = [(c, a, cs if c != 65 else [box(-10000, -10000, 10000, 10000)]) for c, a, cs in small]
    ttf_beyond = tt_font(beyond, units_per_em=64, metrics=(51, -13, 6))
    write(faces, "bdf-16px.bdf", bdf)
    write(faces, "bdf-glyph-box-without-bitmap.bdf", bdf_no_bitmap)
    write(faces, "truetype-outlines.ttf", ttf)
    write(faces, "truetype-2000-units.ttf", ttf_2000)
    write(faces, "truetype-glyph-beyond-its-em.ttf", ttf_beyond)

    write(objects, "font-dynamic-bdf.bin", stored_font(bdf))
    write(objects, "font-dynamic-truetype-hinted.bin", stored_font(ttf, rendering_mode=1))
    write(objects, "font-dynamic-bdf-glyph-without-bitmap.bin", stored_font(bdf_no_bitmap))
    # Sizes that make no tile: each falls back to a usable size.
    write(objects, "font-dynamic-size-nan.bin", stored_font(ttf, size=float("nan")))
    write(objects, "font-dynamic-size-negative.bin", stored_font(ttf, size=-12.0))
    write(objects, "font-dynamic-size-zero.bin", stored_font(bdf, size=0.0))
    # Padding and spacing near the int32 limits: refused when read.
    write(objects, "font-dynamic-padding-overflow.bin", stored_font(ttf, spacing=0x7FFFFFF0, padding=0x40000000))
    write(objects, "font-dynamic-padding-negative.bin", stored_font(bdf, spacing=-100, padding=-0x80000000))

    # Quads of rectangles that make no quad: their tags are text.
    write(layout, "quad-sizes-out-of-range.bin",
          layout_input("<quad width=1e30 height=1e-30>ab<quad width=nan>c<quad height=-1>d<quad x=inf>e"))
    write(layout, "quad-in-range.bin", layout_input("x<quad material=1 size=20 x=0.5 y=0 width=0.25 height=0.5>y"))


if __name__ == "__main__":
    main()
