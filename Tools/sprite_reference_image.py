#!/usr/bin/env python3
"""The sprite reference image, drawn independently of the engine.

Writes into Platform/HeadlessApplication/ReferenceImage/:
  - the scene's textures (solid colours, two of them split in two halves), as PNG files;
  - scene.json, the game description the test builds its Data folder from: a 128 x 128 screen, one scene with
    an orthographic camera (half height 64: one unit a pixel) at (0, 0, -10) cleared to (0.2, 0.4, 0.6), and
    point-filtered sprites at one pixel a texel on whole-unit positions: a red block, a half-transparent green
    glass over a part of it and over the clear colour, a split block flipped in x about its left edge, and a
    split bar turned by 90 degrees;
  - expected.png, the frame the player should capture: the same quads rasterised here by the top-left fill rule
    at pixel centres, their textures point-sampled, drawn in sorting order and blended in 8 bits
    (round((src * a + dst * (255 - a)) / 255));
  - canvas-expected.png, the frame of the UI's graphic drawing test (Managed/UI/Core/GraphicGLTests.cpp): the
    default quads of its test graphics on an overlay canvas of 128 x 128 over the same clear colour, each its
    vertex colour (the graphic's colour in 8 bits), rasterised and blended the same way in drawing order.

Standard library only; the PNG files are written with zlib. Run it again after changing the scene.
"""
import json
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Platform", "HeadlessApplication",
                    "ReferenceImage")
SIZE = 128
HALF_HEIGHT = 64.0
CLEAR = (0.2, 0.4, 0.6)


def halves(w, h, left, right):
    return [[left if x < w // 2 else right for x in range(w)] for _ in range(h)]


def solid(w, h, colour):
    return [[colour] * w for _ in range(h)]


# name: (file, rows top first of RGBA)
TEXTURES = {
    "Red": ("red.png", solid(32, 32, (200, 30, 30, 255))),
    "Glass": ("glass.png", solid(24, 24, (0, 255, 0, 128))),
    "Split": ("split.png", halves(32, 16, (240, 220, 0, 255), (0, 0, 200, 255))),
    "Bar": ("bar.png", halves(32, 8, (220, 0, 220, 255), (0, 220, 220, 255))),
}

# Sprites: texture, pivot; one pixel a unit, the whole texture.
SPRITES = {
    "Red": ("Red", (0.5, 0.5)),
    "Glass": ("Glass", (0.5, 0.5)),
    "Split": ("Split", (0.0, 0.5)),
    "Bar": ("Bar", (0.5, 0.5)),
}

# Objects: name, sprite, position, z rotation in degrees, flipX, sorting order.
OBJECTS = [
    ("Red Block", "Red", (-24, 24), 0, False, 0),
    ("Glass", "Glass", (-16, 16), 0, False, 1),
    ("Flipped Split", "Split", (40, 16), 0, True, 0),
    ("Turned Bar", "Bar", (-24, -24), 90, False, 0),
]


def png(width, height, rows, channels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p[:channels]) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def description():
    return {
        "playerSettings": {"productName": "Sprite Reference", "companyName": "Dorod", "defaultScreenWidth": SIZE,
                           "defaultScreenHeight": SIZE, "showSplashScreen": False},
        "textures": [{"name": n, "file": f, "format": "RGBA32", "filterMode": "Point"}
                     for n, (f, _) in TEXTURES.items()],
        "sprites": [{"name": n, "texture": t, "rect": [0, 0, len(TEXTURES[t][1][0]), len(TEXTURES[t][1])],
                     "pivot": list(p), "pixelsPerUnit": 1, "meshType": "FullRect"} for n, (t, p) in SPRITES.items()],
        "scenes": [{
            "path": "Assets/Scenes/Reference.dorod",
            "objects": [{
                "name": "Main Camera", "position": [0, 0, -10], "tag": "MainCamera", "components": ["Camera"],
                "camera": {"orthographic": True, "orthographic size": HALF_HEIGHT, "near clip plane": 0.3,
                           "far clip plane": 100, "m_ClearFlags": 2,
                           "m_BackGroundColor": {"r": CLEAR[0], "g": CLEAR[1], "b": CLEAR[2], "a": 1},
                           "m_Depth": -1, "m_CullingMask": {"m_Bits": 4294967295},
                           "m_NormalizedViewPortRect": {"x": 0, "y": 0, "width": 1, "height": 1}}}] + [
                {"name": name, "position": [x, y, 0], "eulerAngles": [0, 0, angle],
                 "spriteRenderer": {"sprite": sprite, "flipX": flip, "sortingOrder": order}}
                for name, sprite, (x, y), angle, flip, order in OBJECTS],
        }],
    }


def edge(ax, ay, bx, by, px, py):
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax)


def top_left(ax, ay, bx, by):
    # For a triangle of positive area under edge() with y growing downwards
    # (clockwise on the screen), a top edge runs horizontally to the right and
    # a left edge runs upwards.
    dx, dy = bx - ax, by - ay
    return (dy == 0 and dx > 0) or dy < 0


def draw_triangle(image, tri, texture):
    (x0, y0, u0, v0), (x1, y1, u1, v1), (x2, y2, u2, v2) = tri
    area = edge(x0, y0, x1, y1, x2, y2)
    if area == 0:
        return
    if area < 0:
        (x1, y1, u1, v1), (x2, y2, u2, v2) = (x2, y2, u2, v2), (x1, y1, u1, v1)
        area = -area
    rows = texture
    th, tw = len(rows), len(rows[0])
    edges = [((x1, y1), (x2, y2)), ((x2, y2), (x0, y0)), ((x0, y0), (x1, y1))]
    owned = [top_left(a[0], a[1], b[0], b[1]) for a, b in edges]
    for py in range(max(0, int(math.floor(min(y0, y1, y2)))), min(SIZE, int(math.ceil(max(y0, y1, y2))) + 1)):
        for px in range(max(0, int(math.floor(min(x0, x1, x2)))), min(SIZE, int(math.ceil(max(x0, x1, x2))) + 1)):
            cx, cy = px + 0.5, py + 0.5
            w = [edge(a[0], a[1], b[0], b[1], cx, cy) for a, b in edges]
            # Inside, or on an edge the triangle owns by the top-left rule.
            if not all(wi > 0 or (wi == 0 and own) for wi, own in zip(w, owned)):
                continue
            b0, b1, b2 = w[0] / area, w[1] / area, w[2] / area
            u = b0 * u0 + b1 * u1 + b2 * u2
            v = b0 * v0 + b1 * v1 + b2 * v2
            tx = min(tw - 1, max(0, int(math.floor(u * tw))))
            ty = min(th - 1, max(0, int(math.floor(v * th))))  # from the bottom
            s = rows[th - 1 - ty][tx]
            d = image[py][px]
            a = s[3]
            image[py][px] = tuple((s[c] * a + d[c] * (255 - a) + 127) // 255 for c in range(3))


def render():
    clear = tuple(int(round(c * 255)) for c in CLEAR)
    image = [[clear] * SIZE for _ in range(SIZE)]
    # Sorting order, then the description's order.
    for name, sprite, (x, y), angle, flip, order in sorted(OBJECTS, key=lambda o: o[5]):
        texture_name, (pvx, pvy) = SPRITES[sprite]
        rows = TEXTURES[texture_name][1]
        w, h = len(rows[0]), len(rows)
        x0, y0 = -pvx * w, -pvy * h
        corners = [(x0, y0, 0, 0), (x0 + w, y0, 1, 0), (x0, y0 + h, 0, 1), (x0 + w, y0 + h, 1, 1)]
        c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        screen = []
        for lx, ly, u, v in corners:
            if flip:
                lx = -lx
            wx, wy = x + c * lx - s * ly, y + s * lx + c * ly
            # The pixel rows from the top: world y up, the screen's centre the view's.
            screen.append((SIZE / 2 + wx * (SIZE / 2) / HALF_HEIGHT, SIZE / 2 - wy * (SIZE / 2) / HALF_HEIGHT, u, v))
        draw_triangle(image, (screen[0], screen[1], screen[2]), rows)
        draw_triangle(image, (screen[2], screen[1], screen[3]), rows)
    return image


# The UI test's graphics in drawing order: pixel box (x0, y0, x1, y1, y upward) and 8-bit colour; the one of
# width 0 draws nothing.
CANVAS_QUADS = [
    ((10, 12, 50, 40), (255, 0, 0, 255)),
    ((60, 20, 110, 90), (0, 0, 255, 255)),
    ((80, 60, 120, 100), (0, 255, 0, 127)),
    ((30, 70, 30, 110), (255, 255, 0, 255)),
]


def render_canvas():
    clear = tuple(int(round(c * 255)) for c in CLEAR)
    image = [[clear] * SIZE for _ in range(SIZE)]
    for (x0, y0, x1, y1), colour in CANVAS_QUADS:
        # The graphic's vertices: bottom left, top left, top right, bottom right; rows from the top.
        corners = [(x0, SIZE - y0, 0, 0), (x0, SIZE - y1, 0, 1), (x1, SIZE - y1, 1, 1), (x1, SIZE - y0, 1, 0)]
        texture = [[colour]]
        draw_triangle(image, (corners[0], corners[1], corners[2]), texture)
        draw_triangle(image, (corners[2], corners[3], corners[0]), texture)
    return image


def main():
    os.makedirs(HERE, exist_ok=True)
    for _, (file, rows) in TEXTURES.items():
        with open(os.path.join(HERE, file), "wb") as out:
            out.write(png(len(rows[0]), len(rows), rows, 4))
    with open(os.path.join(HERE, "scene.json"), "w") as out:
        out.write("// Written by Tools/sprite_reference_image.py; edit the script, not this file.\n")
        json.dump(description(), out, indent=2)
        out.write("\n")
    image = render()
    with open(os.path.join(HERE, "expected.png"), "wb") as out:
        out.write(png(SIZE, SIZE, image, 3))
    with open(os.path.join(HERE, "canvas-expected.png"), "wb") as out:
        out.write(png(SIZE, SIZE, render_canvas(), 3))


if __name__ == "__main__":
    main()
