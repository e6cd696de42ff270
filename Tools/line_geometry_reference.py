#!/usr/bin/env python3
"""The region a widened line covers, drawn from what its strip means.

A line of half width h in the X-Y plane, with round corners of C steps and
round caps of K steps, covers the union of:

- each segment's body: the band between the segment's two offset lines (h to
  either side), from the perpendicular through the corner pivot at its start
  to the one through the pivot at its end (the end point itself at an open
  end);
- at each interior point, the fan that turns the full width about the pivot,
  the corner where the two segments' offset lines on the inner side of the
  turn meet: the polygon of the pivot and the points 2h from it, from across
  the arriving segment to across the leaving one in C even steps (the short
  way round);
- at each open end, the cap: the polygon of the end point and the points h
  from it, from one offset line around the end to the other in K + 1 even
  steps.

Nothing here follows the engine's own steps (its normals, slopes, miter
weights, fan signs or vertex order): the pieces are built from the segments,
their offset lines and the radii alone. The segments of the cases are long
against the width and their turns well under 140 degrees, so that no step is
pulled short and no miter cut, where the strip is no longer this shape.

Run without arguments it writes Runtime/Camera/LineRasterReferenceData.h: the
lines in pixel units and the 128 x 128 image of the region (one unit a pixel,
(0, 0) at the target's centre), which the OpenGL ES read-back test compares
with the engine's strips as the driver draws them. A pixel is covered when
its centre lies inside a piece by more than 1/64 pixel; one within 1/64 pixel
of a piece's edge and inside none is left open, as float rounding and the
driver's fill rule decide it. Standard library only.
"""

import math
import os
import sys

RASTER_SIZE = 128
RASTER_EDGE = 1.0 / 64.0

# name, points, loop, corners C, caps K, width (2h).
RASTER_CASES = [
    ("corners and caps", [(-50, -40), (-12, -44), (-8, 6), (40, 30), (52, -20)], False, 4, 3, 9.0),
    ("loop", [(-42, 18), (-4, 50), (-30, 56), (-40, 40)], True, 2, 0, 5.0),
]


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1])


def scale(a, s):
    return (a[0] * s, a[1] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def unit(a):
    length = math.hypot(*a)
    return (a[0] / length, a[1] / length)


def left_of(u):
    return (-u[1], u[0])


def offset_corner(p, u_in, u_out, side, h):
    """Where the offset lines at side * h (side 1: left) of the segments
    arriving along u_in and leaving along u_out through p meet."""
    a = add(p, scale(left_of(u_in), side * h))
    b = add(p, scale(left_of(u_out), side * h))
    # a + s u_in = b + t u_out
    s = cross(sub(b, a), u_out) / cross(u_in, u_out)
    return add(a, scale(u_in, s))


def pieces(points, loop, corners, caps, width):
    """The convex polygons (counter-clockwise) whose union is the region."""
    h = width / 2.0
    n = len(points)
    segments = [(points[i], points[(i + 1) % n]) for i in range(n if loop else n - 1)]
    dirs = [unit(sub(b, a)) for a, b in segments]
    for (a, b) in segments:
        assert math.hypot(*sub(b, a)) >= 3 * width, "a segment short against the width"
    result = []
    # The pivot of each interior point (all points of a loop), the inner
    # corner of the offset lines.
    pivots = {}
    interior = range(n) if loop else range(1, n - 1)
    for i in interior:
        u_in, u_out = dirs[(i - 1) % len(dirs)], dirs[i % len(dirs)]
        turn = cross(u_in, u_out)
        assert abs(turn) > 1e-6 and dot(u_in, u_out) > math.cos(math.radians(140)), "a turn too sharp or straight"
        side = 1.0 if turn > 0 else -1.0
        pivot = offset_corner(points[i], u_in, u_out, side, h)
        pivots[i] = (pivot, side)
        # The fan: from across the arriving segment to across the leaving one.
        start = math.atan2(-side * left_of(u_in)[1], -side * left_of(u_in)[0])
        sweep = math.atan2(turn, dot(u_in, u_out))
        fan = [pivot] + [add(pivot, (2 * h * math.cos(start + sweep * k / corners),
                                     2 * h * math.sin(start + sweep * k / corners))) for k in range(corners + 1)]
        result.append(fan)
    for index, (a, b) in enumerate(segments):
        u = dirs[index]
        v = left_of(u)
        start = a if (not loop and index == 0) else pivots[index][0]
        end = b if (not loop and index == len(segments) - 1) else pivots[(index + 1) % n][0]
        s0 = dot(sub(start, a), u)
        s1 = dot(sub(end, a), u)
        result.append([add(a, add(scale(u, s0), scale(v, -h))), add(a, add(scale(u, s1), scale(v, -h))),
                       add(a, add(scale(u, s1), scale(v, h))), add(a, add(scale(u, s0), scale(v, h)))])
    if not loop and caps >= 1:
        for p, u in ((points[0], scale(dirs[0], -1.0)), (points[-1], dirs[-1])):
            # From the offset line on the right of the outward direction
            # round to the one on its left.
            start = math.atan2(-left_of(u)[1], -left_of(u)[0])
            arc = [add(p, (h * math.cos(start + math.pi * k / (caps + 1)),
                           h * math.sin(start + math.pi * k / (caps + 1)))) for k in range(caps + 2)]
            result.append([p] + arc)
    return result


def signed_area(polygon):
    return sum(cross(polygon[i], polygon[(i + 1) % len(polygon)]) for i in range(len(polygon))) / 2.0


def inside_margin(polygon, point):
    """The least signed distance of point to the polygon's edges, positive
    inside (the polygon convex; either winding)."""
    sign = 1.0 if signed_area(polygon) > 0 else -1.0
    least = float("inf")
    for i in range(len(polygon)):
        a, b = polygon[i], polygon[(i + 1) % len(polygon)]
        length = math.hypot(*sub(b, a))
        if length < 1e-12:
            continue
        least = min(least, sign * cross(sub(b, a), sub(point, a)) / length)
    return least


def rasterise(cases):
    """Rows bottom first (as glReadPixels gives them): 1 covered, 0 not, 2 open."""
    polygons = []
    for name, points, loop, corners, caps, width in cases:
        polygons.extend(pieces(points, loop, corners, caps, width))
    image = [[0] * RASTER_SIZE for _ in range(RASTER_SIZE)]
    half = RASTER_SIZE / 2
    for row in range(RASTER_SIZE):
        for col in range(RASTER_SIZE):
            centre = (col + 0.5 - half, row + 0.5 - half)
            best = max(inside_margin(polygon, centre) for polygon in polygons)
            image[row][col] = 1 if best > RASTER_EDGE else (2 if best > -RASTER_EDGE else 0)
    return image


def vertex_count(points, loop, corners, caps):
    """Two vertices a point, 2C more at a corner, K + 2 pairs a cap; a loop's
    first point gives one pair and its repetition the whole fan."""
    n = len(points)
    if loop:
        return 2 + 2 * n * (corners + 1) if corners >= 1 else 2 * (n + 1)
    return 2 * n + 2 * corners * (n - 2) + (4 * (caps + 2) if caps >= 1 else 0)


def literal(x):
    text = "%.9g" % x
    if "." not in text and "e" not in text and "n" not in text:
        text += ".0"
    return text + "f"


def write_raster_header(path):
    lines = [
        "// Generated by Tools/line_geometry_reference.py: lines in pixel units and",
        "// the 128 x 128 image of the region their strips cover (bodies between",
        "// the offset lines, fans of the full width about the inner corners, caps",
        "// of the half width about the ends), rows bottom first: '#' covered, '.'",
        "// empty, '?' within 1/64 pixel of an edge. For the line read-back test on",
        "// OpenGL ES. Do not edit by hand.",
        "#pragma once",
        "",
        "struct LineRasterCase",
        "{",
        "    const char* name;",
        "    const float (*points)[3];",
        "    int pointCount;",
        "    bool loop;",
        "    int corners, caps;",
        "    float width;",
        "    int vertexCount;",
        "};",
        "",
        "constexpr int kLineRasterSize = %d;" % RASTER_SIZE,
    ]
    entries = []
    for index, (name, points, loop, corners, caps, width) in enumerate(RASTER_CASES):
        lines.append("constexpr float kLineRasterPoints%d[][3] = {%s};" % (
            index, ", ".join("{%s, %s, 0.0f}" % (literal(p[0]), literal(p[1])) for p in points)))
        entries.append('    {"%s", kLineRasterPoints%d, %d, %s, %d, %d, %s, %d},' % (
            name, index, len(points), "true" if loop else "false", corners, caps, literal(width),
            vertex_count(points, loop, corners, caps)))
    lines.append("constexpr LineRasterCase kLineRasterCases[] = {")
    lines.extend(entries)
    lines.append("};")
    lines.append("constexpr const char* kLineRasterImage[] = {")
    for row in rasterise(RASTER_CASES):
        lines.append('    "%s",' % "".join(".#?"[c] for c in row))
    lines.append("};")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Runtime", "Camera",
                                                                 "LineRasterReferenceData.h")
    write_raster_header(target)
