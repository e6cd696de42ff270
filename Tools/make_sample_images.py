#!/usr/bin/env python3
"""Writes the sample game's sprite sheet, Samples/SpaceShooter/Textures/sheet.png: a 64 x 64 RGBA image of
solid cells and simple shapes, cut into sprites by Samples/SpaceShooter/game.json (rectangles in pixels from
the bottom left; the rows below are written top first, so the cell at y0 from the bottom is image row 63 - y).

  cell (from the bottom left)  sprite        look
  (0, 0) 32 x 16               Title         yellow bar with a darker band
  (32, 0) 32 x 16              Button        green, a one-pixel darker rim
  (0, 16) 8 x 16               Gun           grey
  (8, 16) 8 x 16               Flame         orange triangle pointing down, transparent around it
  (16, 16) 16 x 16             Rock          brown disc, transparent around it
  (32, 16) 16 x 16             Shield        cyan at half alpha (128)
  (48, 16) 16 x 16             Panel         red
  (0, 32) 16 x 16              Ember         light grey disc, transparent around it
  (32, 32) 32 x 32             Asteroid      brown lumpy rock with a notch and a crater, transparent around it

Samples/SpaceShooter/Textures/white.png, 4 x 4 opaque white, which strips coloured by their vertices
(the laser beam's line) sample, Samples/SpaceShooter/Textures/porthole.png, 32 x 32: an opaque pale disc
filling it (the pixels whose centre lies within 16 of the image's centre), alpha 0 around it, which the menu's
porthole mask cuts its sheet with, and Samples/SpaceShooter/Textures/digits.png, 128 x 16 RGBA: the digits 0 to 9
in cells of 8 x 12 from the bottom left (the score popups' sprites), each a 3 x 5 pixel glyph drawn twice the size,
white on transparent. Samples/SpaceShooter/Textures/spark.png, 32 x 32 RGBA: a soft round spark, white, its
alpha 255·(1 − d)² with d the distance of the pixel's centre from the image's centre over 16 (0 from there on),
which the particle systems (the engine flame, the explosion) draw additively.

Samples/SpaceShooter/Textures/ui.png, 128 x 128 RGBA: the canvas UI's sprites, cut by game.json at 100 pixels
per unit, each with two transparent pixels around it (so that bilinear sampling at a sprite's edge reads no
neighbour):

  cell (from the bottom left)  sprite        look                                            border (l, b, r, t)
  (0, 0) 32 x 32               UI Panel      dark blue, a 6-pixel light rim                  6, 6, 6, 6
  (34, 0) 48 x 24              UI Button     blue, a 3-pixel pale rim, corners cut off       8, 8, 8, 8
  (84, 0) 32 x 24              UI Field      near white, a 2-pixel grey rim                  4, 4, 4, 4
  (0, 34) 16 x 16              UI Tile       two-tone checker of 8-pixel squares             none
  (18, 34) 16 x 16             UI Knob       white disc, transparent around it               none
  (36, 34) 16 x 16             UI Check      a dark check mark on transparent                none
  (54, 34) 16 x 16             UI Arrow      a dark triangle pointing down on transparent    none
  (64, 64) 64 x 64             UI Ring       white ring of radii 22 to 31, transparent else  none

Samples/SpaceShooter/Textures/arena.png, 128 x 64 RGBA: the arena's sprites, transparent around each shape:

  cell (from the bottom left)  sprite          look
  (0, 0) 64 x 64               Arena Ring      pale blue ring of radii 30 to 31.5 (the units' ring at 64 / 5.4
                                               pixels a unit: radius 2.7)
  (64, 0) 16 x 16              Pack Boss       magenta disc with a dark core
  (80, 0) 16 x 16              Orbiting Boss   orange disc with a pale ring round a dark core
  (96, 0) 16 x 16              Rammer Boss     red triangle pointing down
  (112, 0) 16 x 16             Turret          grey hub with three arms 120 degrees apart
  (64, 16) 8 x 8               Hunter Segment  green disc
  (72, 16) 8 x 8               Hunter Head     yellow disc
  (80, 16) 8 x 8               Arena Shot      pink disc
  (112, 48) 16 x 16            Tube Light      soft white dot: opaque in the middle, its alpha falling to 0 at
                                               the cell's edge (the tube lights' brightness is their tint's alpha)

Samples/SpaceShooter/Textures/ships.png, 80 x 64 RGBA: the players' ships in five banked poses each (strong left,
left, level, right, strong right from the left), transparent around each shape:

  row (from the bottom)  cells            look
  0                      5 of 16 x 16     ship 1's body: a blue dart, its nose and fin leaning with the bank
  16                     5 of 16 x 16     ship 1's overlay: a pale blue outline of the same dart
  32                     5 of 16 x 16     ship 2's body: an orange dart
  48                     5 of 16 x 16     ship 2's overlay: a pale orange outline

Samples/SpaceShooter/Textures/tube.png, 64 x 64 RGBA: the tube's mouth, opaque: rings of teal light round a dark
centre, brighter towards the rim, crossed by twelve darker spokes.
"""
import math
import os
import struct
import zlib

SIZE = 64
CLEAR = (0, 0, 0, 0)


def disc(colour):
    def shade(x, y, w, h):
        dx, dy = x + 0.5 - w / 2, y + 0.5 - h / 2
        return colour if dx * dx + dy * dy <= (w / 2) * (w / 2) else CLEAR
    return shade


def soft_dot(x, y, w, h):
    dx, dy = x + 0.5 - w / 2, y + 0.5 - h / 2
    d = (dx * dx + dy * dy) ** 0.5 / (w / 2)
    return (255, 255, 255, int(round(255 * max(0.0, 1.0 - d) ** 1.5))) if d < 1 else CLEAR


def asteroid(x, y, w, h):
    # A lumpy rim (five bumps), a notch cut into its right side and a
    # crater hole left of the centre, so that its traced outline has a
    # hole and concave parts.
    import math
    dx, dy = x + 0.5 - w / 2, y + 0.5 - h / 2
    r = math.hypot(dx, dy)
    rim = w / 2 - 3 + 2.5 * math.sin(5 * math.atan2(dy, dx))
    notch = dx > 4 and abs(dy) < 2.5
    crater = math.hypot(dx + 6, dy - 4) < 3
    return (130, 100, 70, 255) if r <= rim and not notch and not crater else CLEAR


def title(x, y, w, h):
    return (150, 110, 20, 255) if 6 <= y < 10 and 2 <= x < w - 2 else (255, 200, 40, 255)


def button(x, y, w, h):
    return (20, 100, 40, 255) if x in (0, w - 1) or y in (0, h - 1) else (60, 200, 90, 255)


def flame(x, y, w, h):
    # y from the bottom: wide at the top, a point at the bottom.
    half = (y + 1) * (w / 2) / h
    return (255, 140, 0, 255) if abs(x + 0.5 - w / 2) <= half else CLEAR


def solid(colour):
    return lambda x, y, w, h: colour


CELLS = [
    (0, 0, 32, 16, title),
    (32, 0, 32, 16, button),
    (0, 16, 8, 16, solid((160, 160, 170, 255))),
    (8, 16, 8, 16, flame),
    (16, 16, 16, 16, disc((130, 100, 70, 255))),
    (32, 16, 16, 16, solid((0, 255, 255, 128))),
    (48, 16, 16, 16, solid((200, 40, 40, 255))),
    (0, 32, 16, 16, disc((200, 200, 200, 255))),
    (32, 32, 32, 32, asteroid),
]


def rimmed(inner, rim, width, corner=0):
    # A rectangle of rim colour `width` pixels deep round an inner colour; the
    # corner triangles of `corner` pixels are left transparent.
    def shade(x, y, w, h):
        dx, dy = min(x, w - 1 - x), min(y, h - 1 - y)
        if dx + dy < corner:
            return CLEAR
        return rim if dx < width or dy < width else inner
    return shade


def checker(x, y, w, h):
    return (70, 90, 150, 255) if (x // 8 + y // 8) % 2 == 0 else (110, 130, 200, 255)


def ring(inner, outer, colour):
    def shade(x, y, w, h):
        dx, dy = x + 0.5 - w / 2, y + 0.5 - h / 2
        return colour if inner * inner <= dx * dx + dy * dy <= outer * outer else CLEAR
    return shade


def check_mark(x, y, w, h):
    # Two strokes 3 pixels thick: down from (2, 8) to (6, 4), up from there to (13, 12) (y from the bottom).
    def near(ax, ay, bx, by):
        px, py = x + 0.5, y + 0.5
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
        cx, cy = ax + t * vx - px, ay + t * vy - py
        return cx * cx + cy * cy <= 1.5 * 1.5
    return (40, 40, 50, 255) if near(2, 8, 6, 4) or near(6, 4, 13, 12) else CLEAR


def down_arrow(x, y, w, h):
    # Wide at y = 11, a point at y = 4 (from the bottom).
    if not 4 <= y <= 11:
        return CLEAR
    half = (y - 4 + 1) * 6 / 8
    return (40, 40, 50, 255) if abs(x + 0.5 - w / 2) <= half else CLEAR


UI_SIZE = 128
UI_CELLS = [
    (0, 0, 32, 32, rimmed((30, 40, 80, 255), (170, 190, 230, 255), 6)),
    (34, 0, 48, 24, rimmed((50, 100, 200, 255), (200, 220, 255, 255), 3, corner=3)),
    (84, 0, 32, 24, rimmed((245, 245, 245, 255), (140, 140, 150, 255), 2)),
    (0, 34, 16, 16, checker),
    (18, 34, 16, 16, disc((255, 255, 255, 255))),
    (36, 34, 16, 16, check_mark),
    (54, 34, 16, 16, down_arrow),
    (64, 64, 64, 64, ring(22, 31, (255, 255, 255, 255))),
]


def sheet_rows(size, cells, height=None):
    height = size if height is None else height
    pixels = [[CLEAR] * size for _ in range(height)]  # pixels[y][x], y from the bottom
    for x0, y0, w, h, shade in cells:
        for y in range(h):
            for x in range(w):
                pixels[y0 + y][x0 + x] = shade(x, y, w, h)
    return list(reversed(pixels))


def cored(outer, core, core_radius, band=None):
    # A disc of the outer colour round a core disc; with band (colour, inner,
    # outer radius) a ring of it between.
    def shade(x, y, w, h):
        dx, dy = x + 0.5 - w / 2, y + 0.5 - h / 2
        d = dx * dx + dy * dy
        if d > (w / 2) * (w / 2):
            return CLEAR
        if d <= core_radius * core_radius:
            return core
        if band is not None and band[1] * band[1] <= d <= band[2] * band[2]:
            return band[0]
        return outer
    return shade


def down_triangle(colour):
    def shade(x, y, w, h):
        half = (y + 1) * w / (2 * h)
        return colour if abs(x + 0.5 - w / 2) <= half else CLEAR
    return shade


def three_arms(x, y, w, h):
    # A hub of radius 3 and three arms 2 pixels wide out to the cell's edge,
    # at 90, 210 and 330 degrees.
    import math
    dx, dy = x + 0.5 - w / 2, y + 0.5 - h / 2
    if dx * dx + dy * dy <= 9:
        return (150, 150, 160, 255)
    for a in (90, 210, 330):
        ux, uy = math.cos(math.radians(a)), math.sin(math.radians(a))
        along = dx * ux + dy * uy
        if 0 <= along <= w / 2 and abs(-dx * uy + dy * ux) <= 1.0:
            return (190, 190, 200, 255)
    return CLEAR


ARENA_WIDTH, ARENA_HEIGHT = 128, 64
ARENA_CELLS = [
    (0, 0, 64, 64, ring(30, 31.5, (150, 190, 255, 255))),
    (64, 0, 16, 16, cored((210, 60, 200, 255), (60, 10, 60, 255), 3)),
    (80, 0, 16, 16, cored((240, 140, 30, 255), (80, 30, 0, 255), 2.5, ((255, 230, 160, 255), 4, 5))),
    (96, 0, 16, 16, down_triangle((220, 30, 40, 255))),
    (112, 0, 16, 16, three_arms),
    (64, 16, 8, 8, disc((60, 200, 90, 255))),
    (72, 16, 8, 8, disc((250, 220, 60, 255))),
    (80, 16, 8, 8, disc((255, 120, 180, 255))),
    (112, 48, 16, 16, soft_dot),
]


# The digits' 3 x 5 glyphs, top row first.
GLYPHS = [
    ["###", "#.#", "#.#", "#.#", "###"], [".#.", "##.", ".#.", ".#.", "###"],
    ["###", "..#", "###", "#..", "###"], ["###", "..#", "###", "..#", "###"],
    ["#.#", "#.#", "###", "..#", "..#"], ["###", "#..", "###", "..#", "###"],
    ["###", "#..", "###", "#.#", "###"], ["###", "..#", ".#.", ".#.", ".#."],
    ["###", "#.#", "###", "#.#", "###"], ["###", "#.#", "###", "..#", "###"],
]


def digit_rows():
    rows = [[CLEAR] * 128 for _ in range(16)]  # top first; the cells are the bottom 12 rows
    for d, glyph in enumerate(GLYPHS):
        for gy, line in enumerate(glyph):
            for gx, mark in enumerate(line):
                if mark == "#":
                    for py in range(2):
                        for px in range(2):
                            rows[5 + gy * 2 + py][d * 8 + 1 + gx * 2 + px] = (255, 255, 255, 255)
    return rows


def dart(colour, lean, outline=False):
    # A dart pointing up: its half-width grows from the nose (top) to the
    # tail, its centre line shifted by lean pixels at the nose and none at
    # the tail; an outline keeps only the edge pixels.
    def inside(x, y, w, h):
        t = (h - 1 - y) / (h - 1)  # 0 at the nose, 1 at the tail
        centre = w / 2 + lean * (1 - t)
        half = 0.5 + t * (w / 2 - 1.5)
        return 1 <= y and abs(x + 0.5 - centre) <= half

    def shade(x, y, w, h):
        if not inside(x, y, w, h):
            return CLEAR
        if not outline:
            return colour
        edge = any(not (0 <= x + dx < w and 0 <= y + dy < h) or not inside(x + dx, y + dy, w, h)
                   for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return colour if edge else CLEAR
    return shade


SHIP_CELLS = [(i * 16, row * 16, 16, 16, dart(colour, lean, outline))
              for row, (colour, outline) in enumerate([((70, 140, 255, 255), False), ((190, 220, 255, 255), True),
                                                       ((255, 150, 50, 255), False), ((255, 220, 170, 255), True)])
              for i, lean in enumerate((-4, -2, 0, 2, 4))]


def spark_rows():
    rows = []
    for y in reversed(range(32)):
        row = []
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 16
            a = int(round(255 * (1 - d) ** 2)) if d < 1 else 0
            row.append((255, 255, 255, a))
        rows.append(row)
    return rows


def tube_rows(size):
    """The tube's mouth: rings of teal light round a dark centre, brighter
    towards the rim, with twelve darker spokes, so that its scroll shows."""
    rows = []
    for y in reversed(range(size)):
        row = []
        for x in range(size):
            dx, dy = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            r = math.hypot(dx, dy) * 2.0
            band = 0.5 + 0.5 * math.cos(r * math.pi * 8.0)
            spoke = 0.7 + 0.3 * math.cos(math.atan2(dy, dx) * 12.0)
            level = min(1.0, r) * band * spoke
            row.append((int(30 + 40 * level), int(60 + 170 * level), int(90 + 150 * level), 255))
        rows.append(row)
    return rows



# The explosion's fireball sheet: 4 x 4 cells of 16 pixels, frame k of 16
# (t = k / 15) in reading order from the top left. A flat disc of radius 3
# + 5t pixels round the cell's centre, white turning orange (255, 140, 20)
# by t = 0.5 and dark red (110, 15, 10) by t = 1, its alpha 255 (1 - 0.8t);
# past t = 0.5 its middle burns out, a hole of radius 1.6 (16t - 8) pixels
# leaving a ring.
def fireball_frame_colour(k):
    t = k / 15
    if t <= 0.5:
        a, b, u = (255, 255, 255), (255, 140, 20), 2 * t
    else:
        a, b, u = (255, 140, 20), (110, 15, 10), 2 * t - 1
    rgb = tuple(round(a[c] + (b[c] - a[c]) * u) for c in range(3))
    return rgb + (round(255 * (1 - 0.8 * t)),)


def fireball_rows():
    pixels = [[CLEAR] * 64 for _ in range(64)]  # top row first
    for k in range(16):
        t = k / 15
        colour = fireball_frame_colour(k)
        outer = 3 + 5 * t
        hole = 1.6 * (16 * t - 8) if t > 0.5 else -1.0
        x0, y0 = (k % 4) * 16, (k // 4) * 16
        for y in range(16):
            for x in range(16):
                r = math.hypot(x + 0.5 - 8, y + 0.5 - 8)
                if hole < r <= outer:
                    pixels[y0 + y][x0 + x] = colour
    return pixels


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    pixels = [[CLEAR] * SIZE for _ in range(SIZE)]  # pixels[y][x], y from the bottom
    for x0, y0, w, h, shade in CELLS:
        for y in range(h):
            for x in range(w):
                pixels[y0 + y][x0 + x] = shade(x, y, w, h)
    rows = list(reversed(pixels))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Samples", "SpaceShooter", "Textures",
                        "sheet.png")
    with open(path, "wb") as out:
        out.write(png(SIZE, SIZE, rows))
    with open(os.path.join(os.path.dirname(path), "white.png"), "wb") as out:
        out.write(png(4, 4, [[(255, 255, 255, 255)] * 4] * 4))
    porthole = disc((220, 230, 255, 255))
    with open(os.path.join(os.path.dirname(path), "porthole.png"), "wb") as out:
        out.write(png(32, 32, [[porthole(x, y, 32, 32) for x in range(32)] for y in reversed(range(32))]))
    with open(os.path.join(os.path.dirname(path), "digits.png"), "wb") as out:
        out.write(png(128, 16, digit_rows()))
    with open(os.path.join(os.path.dirname(path), "ui.png"), "wb") as out:
        out.write(png(UI_SIZE, UI_SIZE, sheet_rows(UI_SIZE, UI_CELLS)))
    with open(os.path.join(os.path.dirname(path), "arena.png"), "wb") as out:
        out.write(png(ARENA_WIDTH, ARENA_HEIGHT, sheet_rows(ARENA_WIDTH, ARENA_CELLS, ARENA_HEIGHT)))
    with open(os.path.join(os.path.dirname(path), "ships.png"), "wb") as out:
        out.write(png(80, 64, sheet_rows(80, SHIP_CELLS, 64)))
    with open(os.path.join(os.path.dirname(path), "spark.png"), "wb") as out:
        out.write(png(32, 32, spark_rows()))
    with open(os.path.join(os.path.dirname(path), "tube.png"), "wb") as out:
        out.write(png(64, 64, tube_rows(64)))
    with open(os.path.join(os.path.dirname(path), "fireball.png"), "wb") as out:
        out.write(png(64, 64, fireball_rows()))


if __name__ == "__main__":
    main()


# Samples/SpaceShooter/Textures/movers.png, 128 x 32 RGBA: the small enemies of the waves, each a shape and a
# colour of its own, flat (one colour, alpha 255 inside, 0 around it; game.json samples it with point filtering,
# so each drawn pixel is the colour below or the background):
#
#   cell (from the bottom left)  sprite            look
#   (0, 0) 16 x 16               Zigzag Diver      lime zigzag, three strokes 3 pixels thick
#   (16, 0) 16 x 16              Chord Shooter     cyan diamond, |dx| + |dy| <= 7
#   (32, 0) 16 x 16              Tracking Shooter  red ring of radii 4.5 to 7.5 crossed by a cross 2 pixels wide
#   (48, 0) 16 x 16              Circling Shooter  orange ring of radii 3.5 to 7.5 open to the right (a C)
#   (64, 0) 16 x 16              Orbiting Gunner   violet hexagon, its flat sides left and right
#   (80, 0) 16 x 16              Hopping Shooter   yellow triangle pointing up
#   (96, 0) 16 x 16              Rim Hopper        teal plus, arms 4 pixels wide
#   (112, 0) 16 x 16             Rising Gunner     blue square frame 3 pixels thick round a hole
#   (0, 16) 16 x 16              Diving Raider     pink arrowhead pointing up (its nose), its tail notched
#   (16, 16) 16 x 16             Snake Head        amber disc of radius 7 with two dark eyes
#   (32, 16) 16 x 16             Snake Link        darker amber ring of radii 3 to 7
#   (48, 16) 16 x 16             Gunner Escort     pale violet disc of radius 5
MOVER_COLOURS = {
    "Zigzag Diver": (120, 230, 60, 255),
    "Chord Shooter": (40, 220, 230, 255),
    "Tracking Shooter": (235, 60, 60, 255),
    "Circling Shooter": (255, 150, 40, 255),
    "Orbiting Gunner": (160, 90, 240, 255),
    "Hopping Shooter": (240, 220, 50, 255),
    "Rim Hopper": (40, 200, 150, 255),
    "Rising Gunner": (70, 110, 255, 255),
    "Diving Raider": (255, 100, 190, 255),
    "Snake Head": (255, 190, 40, 255),
    "Snake Link": (200, 130, 20, 255),
    "Gunner Escort": (210, 180, 255, 255),
}


def mover_centre(x, y, w, h):
    return x + 0.5 - w / 2, y + 0.5 - h / 2


def zigzag(colour):
    # Through (1, 12), (5, 4), (8, 12), (11, 4), (14, 12) (y from the bottom).
    points = [(1.5, 12.5), (5, 4), (8, 12.5), (11, 4), (14.5, 12.5)]

    def shade(x, y, w, h):
        px, py = x + 0.5, y + 0.5
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
            if math.hypot(ax + t * vx - px, ay + t * vy - py) <= 1.5:
                return colour
        return CLEAR
    return shade


def diamond(colour):
    def shade(x, y, w, h):
        dx, dy = mover_centre(x, y, w, h)
        return colour if abs(dx) + abs(dy) <= 7 else CLEAR
    return shade


def crosshair(colour):
    def shade(x, y, w, h):
        dx, dy = mover_centre(x, y, w, h)
        r = math.hypot(dx, dy)
        return colour if 4.5 <= r <= 7.5 or (r <= 7.5 and (abs(dx) <= 1 or abs(dy) <= 1)) else CLEAR
    return shade


def open_ring(colour):
    def shade(x, y, w, h):
        dx, dy = mover_centre(x, y, w, h)
        r = math.hypot(dx, dy)
        return colour if 3.5 <= r <= 7.5 and not (dx > 0 and abs(dy) < 2.5) else CLEAR
    return shade


def hexagon(colour):
    def shade(x, y, w, h):
        dx, dy = mover_centre(x, y, w, h)
        return colour if abs(dx) <= 6.5 and abs(dx) * 0.5 + abs(dy) * 0.866 <= 6.5 else CLEAR
    return shade


def up_triangle(colour):
    def shade(x, y, w, h):
        dx, _ = mover_centre(x, y, w, h)
        return colour if 1 <= y <= 14 and abs(dx) <= (14.5 - y) * 0.5 else CLEAR
    return shade


def plus(colour):
    def shade(x, y, w, h):
        dx, dy = mover_centre(x, y, w, h)
        return colour if max(abs(dx), abs(dy)) <= 7 and min(abs(dx), abs(dy)) <= 2 else CLEAR
    return shade


def square_frame(colour):
    def shade(x, y, w, h):
        dx, dy = mover_centre(x, y, w, h)
        m = max(abs(dx), abs(dy))
        return colour if 4 <= m <= 7 else CLEAR
    return shade


def eyed_disc(colour, eye):
    def shade(x, y, w, h):
        dx, dy = mover_centre(x, y, w, h)
        if math.hypot(dx, dy) > 7:
            return CLEAR
        return eye if abs(abs(dx) - 3) <= 1 and 1 <= dy <= 3 else colour
    return shade


def arrowhead(colour):
    def shade(x, y, w, h):
        dx, _ = mover_centre(x, y, w, h)
        body = 1 <= y <= 14 and abs(dx) <= (14.5 - y) * 0.5
        notch = y <= 6 and abs(dx) <= (6.5 - y) * 0.75
        return colour if body and not notch else CLEAR
    return shade


def mover_disc(colour, outer, inner=-1.0):
    def shade(x, y, w, h):
        r = math.hypot(*mover_centre(x, y, w, h))
        return colour if inner <= r <= outer else CLEAR
    return shade


MOVER_CELLS = [
    (0, 0, 16, 16, zigzag(MOVER_COLOURS["Zigzag Diver"])),
    (16, 0, 16, 16, diamond(MOVER_COLOURS["Chord Shooter"])),
    (32, 0, 16, 16, crosshair(MOVER_COLOURS["Tracking Shooter"])),
    (48, 0, 16, 16, open_ring(MOVER_COLOURS["Circling Shooter"])),
    (64, 0, 16, 16, hexagon(MOVER_COLOURS["Orbiting Gunner"])),
    (80, 0, 16, 16, up_triangle(MOVER_COLOURS["Hopping Shooter"])),
    (96, 0, 16, 16, plus(MOVER_COLOURS["Rim Hopper"])),
    (112, 0, 16, 16, square_frame(MOVER_COLOURS["Rising Gunner"])),
    (0, 16, 16, 16, arrowhead(MOVER_COLOURS["Diving Raider"])),
    (16, 16, 16, 16, eyed_disc(MOVER_COLOURS["Snake Head"], (60, 30, 10, 255))),
    (32, 16, 16, 16, mover_disc(MOVER_COLOURS["Snake Link"], 7, 3)),
    (48, 16, 16, 16, mover_disc(MOVER_COLOURS["Gunner Escort"], 5)),
]


def write_movers():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Samples", "SpaceShooter", "Textures",
                        "movers.png")
    with open(path, "wb") as out:
        out.write(png(128, 32, sheet_rows(128, MOVER_CELLS, 32)))


if __name__ == "__main__":
    write_movers()


# Samples/SpaceShooter/Textures/probe.png, 32 x 32 RGBA: the first level's probe, a beacon standing on its
# point, transparent around it: a green diamond (the pixels whose centre (px, py) has |px - 16| / 7.5 +
# |py - 16| / 15 <= 1), darker past 0.85 of that, with a pale lamp at its middle (centres within 2.5 of
# (16, 16)). Its sprite is 2 x 2 units at 16 pixels a unit, so the diamond reaches 0.47 to each side and
# 0.94 up and down.
PROBE_BODY = (60, 190, 120, 255)
PROBE_RIM = (30, 110, 70, 255)
PROBE_LAMP = (250, 240, 160, 255)


def probe_rows():
    rows = []
    for y in reversed(range(32)):
        row = []
        for x in range(32):
            dx, dy = x + 0.5 - 16, y + 0.5 - 16
            reach = abs(dx) / 7.5 + abs(dy) / 15
            if reach > 1:
                row.append(CLEAR)
            elif dx * dx + dy * dy <= 2.5 * 2.5:
                row.append(PROBE_LAMP)
            else:
                row.append(PROBE_RIM if reach > 0.85 else PROBE_BODY)
        rows.append(row)
    return rows


if __name__ == "__main__":
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Samples", "SpaceShooter", "Textures",
                           "probe.png"), "wb") as probe_out:
        probe_out.write(png(32, 32, probe_rows()))
