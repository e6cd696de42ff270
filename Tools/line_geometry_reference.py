#!/usr/bin/env python3
"""Reference of the line renderer's strip geometry, in double precision.

Widens polylines into the triangle-strip vertices the engine's
BuildLineGeometry writes (plain layout: position, colour, uv): point frames
with the short-step pull, miters with their limit, corner fans, caps, the
texture modes and widths from a linear width curve. Colours are not modelled
(the cases use a white gradient).

Run without arguments it writes Runtime/Camera/LineGeometryReferenceData.h,
the table the C++ test compares the engine's vertices with (within 1e-4), and
Runtime/Camera/LineRasterReferenceData.h: a few lines in pixel units drawn
into a 128 x 128 target by the rasteriser here (every triangle of each strip
covers the pixel centres inside it), the image the OpenGL ES read-back test
compares with; pixels whose centre lies within 1/64 pixel of a triangle's
edge (and inside no triangle) are left open, as float rounding and the
driver's snapping decide them. Standard library only.
"""

import math
import os
import sys

# Each case: name, points, loop, corners, caps, alignment, texture mode,
# width multiplier, width curve keys (time, value) joined linearly.
CASES = [
    ("straight", [(0, 0, 0), (4, 0, 0)], False, 0, 0, 1, 0, 1.0, [(0, 1)]),
    ("corners", [(0, 0, 0), (3, 0, 0), (3, 2, 0), (5, 4, 0)], False, 4, 0, 1, 1, 0.8, [(0, 1)]),
    ("caps", [(0, 0, 0), (2, 1, 0), (4, 0, 0)], False, 0, 3, 1, 0, 1.0, [(0, 1), (1, 0.5)]),
    ("corners and caps", [(0, 0, 0), (2, 0, 0), (2, 2, 0)], False, 2, 2, 1, 2, 1.0, [(0, 1)]),
    ("loop", [(0, 0, 0), (3, 0, 0), (3, 3, 0), (0, 3, 0)], True, 3, 4, 1, 3, 0.5, [(0, 1)]),
    ("degenerate steps", [(0, 0, 0), (0, 0, 0), (2, 0, 0), (2, 0, 0), (2, 0.5, 0), (4, 1, 0)], False, 0, 0, 1, 0,
     0.5, [(0, 1)]),
    ("short steps", [(0, 0, 0), (0.6, 0, 0), (1.0, 0.3, 0), (3, 0.3, 0)], False, 0, 0, 1, 0, 1.0, [(0, 1)]),
    ("facing the eye", [(-2, -1, 5), (0, 1, 6), (2, -1, 7)], False, 2, 1, 0, 0, 1.0, [(0, 1)]),
    ("loop facing the eye", [(-2, -1, 5), (2, -1, 5), (0, 2, 6)], True, 0, 0, 0, 0, 0.6, [(0, 1)]),
]


def curve(keys, t):
    if len(keys) == 1:
        return keys[0][1]
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t <= t1:
            # The engine's curve is a Hermite spline; with zero slopes at two
            # keys it is smoothstep between them.
            s = (t - t0) / (t1 - t0)
            return v0 + (v1 - v0) * (s * s * (3 - 2 * s))
    return keys[-1][1]


def normalize(x, y):
    length = math.hypot(x, y)
    if length <= 1e-20:
        return None
    return (x / length, y / length)


def signed_floor(x):
    m = max(abs(x), 0.01)
    return -m if math.copysign(1.0, x) < 0 else m


def frames(points, loop, alignment, w):
    if loop:
        n = len(points)
        q = [None] * (n + 3)
        for i, p in enumerate(points):
            q[i + 1] = p
        q[0] = q[n]
        q[n + 1] = q[1]
        q[n + 2] = q[2]
    else:
        q = list(points)
    e = len(q)
    dist, ratio, normal = [0.0] * e, [0.0] * e, [None] * e
    last_dir = None
    last_normal = (0.0, 1.0)
    for s in range(e):
        j = max(s, 1)
        d = [q[j - 1][k] - q[j][k] for k in range(3)]
        length2 = sum(c * c for c in d)
        length = math.sqrt(length2)
        step = length
        if (not loop and s == 0) or (loop and (s <= 1 or s == e - 1)):
            step = 0.0
        dist[s] = step
        ratio[s] = math.hypot(d[0], d[1]) / (2 * w)
        if length2 >= 1e-6:
            r = d
            last_dir = d
        else:
            ahead = [q[j][k] - q[j + 1][k] for k in range(3)] if j < e - 1 else d
            if sum(c * c for c in ahead) >= 1e-6:
                r = ahead
                last_dir = ahead
            elif last_dir is not None:
                r = last_dir
            else:
                r = [1.0, 0.0, 0.0]
        if alignment == 1:
            nx, ny = r[1], -r[0]
        else:
            qx, qy, qz = (signed_floor(c) for c in q[s])
            nx = r[2] * qy - r[1] * qz
            ny = r[0] * qz - r[2] * qx
        unit = normalize(nx, ny)
        normal[s] = unit if unit is not None else last_normal
        last_normal = normal[s]
        if s >= 1 and length < 2 * w and (not loop or s < e - 2):
            f = max(ratio[s] - 0.5, 0.0) * 2
            a = ((normal[s - 1][0] + normal[s][0]) / 2, (normal[s - 1][1] + normal[s][1]) / 2)
            for index in (s - 1, s):
                pulled = normalize(a[0] + f * (normal[index][0] - a[0]), a[1] + f * (normal[index][1] - a[1]))
                if pulled is not None:
                    normal[index] = pulled
    miter = []
    for k in range(e - 2):
        n1, n2 = normal[k + 1], normal[k + 2]
        limit = max(1.0, 3 * min(max(ratio[k], 0.0), 1.0))

        def slope(n):
            if n[1] == 0:
                return -100000.0 if (-n[0] * math.copysign(1.0, n[1])) < 0 else 100000.0
            return min(max(-n[0] / n[1], -100000.0), 100000.0)

        m1, m2 = slope(n1), slope(n2)
        if abs(m1 - m2) < 1e-5:
            m = (-n1[0], -n1[1])
        else:
            b1 = -n1[1] + m1 * n1[0]
            b2 = -n2[1] + m2 * n2[0]
            x = (b2 - b1) / (m1 - m2)
            y = b1 + m1 * x
            c = min(min(max(50 * ((n2[0] - n1[0]) ** 2 + (n2[1] - n1[1]) ** 2), 0), 1),
                    min(max(50 * ((n1[0] + n2[0]) ** 2 + (n1[1] + n2[1]) ** 2), 0), 1))
            m = (-n1[0] + c * (x + n1[0]), -n1[1] + c * (y + n1[1]))
        length = math.hypot(*m)
        if length > limit:
            m = (m[0] * limit / length, m[1] * limit / length)
        miter.append(m)
    return q, dist, normal, miter, max(sum(dist), 1e-6)


def rotate(n, a):
    return (n[0] * math.cos(a) - n[1] * math.sin(a), n[0] * math.sin(a) + n[1] * math.cos(a))


def build(points, loop, corners, caps, alignment, mode, w, keys):
    corners = min(max(corners, 0), 90)
    caps = 0 if loop else min(max(caps, 0), 90)
    q, dist, normal, miter, total = frames(points, loop, alignment, w)
    e = len(q)
    out = []

    def vertex(x, y, z, u, v):
        out.append((x, y, z, u, v))

    per_point = mode in (2, 3)
    scale = total if mode == 1 else (e - 1 if mode == 3 else 1.0)
    running = 0.0
    slots = range(1, e - 1) if loop else range(e)
    for s in slots:
        if per_point:
            t = s / (e - 1)
        else:
            running += dist[s]
            t = running / total
        tc = min(max(t, 0.0), 1.0)
        h = curve(keys, tc) * w / 2
        u = t * scale
        p = q[s]
        n = normal[min(s + 1, e - 1)]
        if 0 < s < e - 1:
            if corners >= 1:
                n_in, n_out = normal[s], normal[s + 1]
                delta = math.atan2(n_out[1], n_out[0]) - math.atan2(n_in[1], n_in[0])
                if delta < -math.pi:
                    delta += 2 * math.pi
                if delta > math.pi:
                    delta -= 2 * math.pi
                sigma = 1.0 if math.copysign(1.0, delta) < 0 else -1.0
                if p[2] > 0:
                    sigma = -sigma
                m = miter[s - 1]
                px, py = p[0] + sigma * h * m[0], p[1] + sigma * h * m[1]
                reach = sigma * 2 * h
                first = corners if (loop and s == 1) else 0
                for k in range(first, corners + 1):
                    r = rotate(n_in, k * delta / corners)
                    ox, oy = px + reach * r[0], py + reach * r[1]
                    if reach < 0:
                        vertex(ox, oy, p[2], u, 1.0)
                        vertex(px, py, p[2], u, 0.0)
                    else:
                        vertex(px, py, p[2], u, 1.0)
                        vertex(ox, oy, p[2], u, 0.0)
            else:
                m = miter[s - 1]
                vertex(p[0] + h * m[0], p[1] + h * m[1], p[2], u, 1.0)
                vertex(p[0] - h * m[0], p[1] - h * m[1], p[2], u, 0.0)
            continue

        def cap(end):
            flip = end != (p[2] > 0)
            step = (-1 if flip else 1) * math.pi / (caps + 1)
            for k in range(caps + 2):
                r = rotate(n, k * step)
                ax, ay = p[0] + h * r[0], p[1] + h * r[1]
                v = k / (caps + 1)
                if flip:
                    vertex(p[0], p[1], p[2], u, 0.5)
                    vertex(ax, ay, p[2], u, v)
                else:
                    vertex(ax, ay, p[2], u, v)
                    vertex(p[0], p[1], p[2], u, 0.5)

        if caps >= 1 and s == 0:
            cap(False)
        vertex(p[0] - h * n[0], p[1] - h * n[1], p[2], u, 1.0)
        vertex(p[0] + h * n[0], p[1] + h * n[1], p[2], u, 0.0)
        if caps >= 1 and s == e - 1:
            cap(True)
    return out


def literal(x):
    text = "%.9g" % x
    if "." not in text and "e" not in text and "n" not in text:
        text += ".0"
    return text + "f"


def write_header(path):
    lines = [
        "// Generated by Tools/line_geometry_reference.py: strips of a table of",
        "// lines worked out in double precision by the reference, for the",
        "// line geometry test. Do not edit by hand.",
        "#pragma once",
        "",
        "#include <cstddef>",
        "",
        "struct LineReferenceCase",
        "{",
        "    const char* name;",
        "    const float (*points)[3];",
        "    int pointCount;",
        "    bool loop;",
        "    int corners, caps, alignment, textureMode;",
        "    float widthMultiplier;",
        "    const float (*keys)[2];",
        "    int keyCount;",
        "    // x, y, z, u, v per vertex.",
        "    const float (*vertices)[5];",
        "    int vertexCount;",
        "};",
        "",
    ]
    entries = []
    for index, (name, points, loop, corners, caps, alignment, mode, w, keys) in enumerate(CASES):
        vertices = build(points, loop, corners, caps, alignment, mode, w, keys)
        lines.append("constexpr float kLineReferencePoints%d[][3] = {%s};" % (
            index, ", ".join("{%s}" % ", ".join(literal(c) for c in p) for p in points)))
        lines.append("constexpr float kLineReferenceKeys%d[][2] = {%s};" % (
            index, ", ".join("{%s, %s}" % (literal(a), literal(b)) for a, b in keys)))
        lines.append("constexpr float kLineReferenceVertices%d[][5] = {" % index)
        for v in vertices:
            lines.append("    {%s}," % ", ".join(literal(c) for c in v))
        lines.append("};")
        entries.append('    {"%s", kLineReferencePoints%d, %d, %s, %d, %d, %d, %d, %s, kLineReferenceKeys%d, %d, '
                       'kLineReferenceVertices%d, %d},' % (name, index, len(points), "true" if loop else "false",
                                                          corners, caps, alignment, mode, literal(w), index, len(keys), index,
                                                          len(vertices)))
    lines.append("")
    lines.append("constexpr LineReferenceCase kLineReferenceCases[] = {")
    lines.extend(entries)
    lines.append("};")
    text = "\n".join(lines) + "\n"
    with open(path, "w") as f:
        f.write(text)


# Lines drawn into the 128 x 128 target, one unit a pixel, (0, 0) at its
# centre: an open line with corners and caps, and a loop with corners. Same
# fields as CASES.
RASTER_SIZE = 128
RASTER_EDGE = 1.0 / 64.0
RASTER_CASES = [
    ("corners and caps", [(-50, -40, 0), (-12, -44, 0), (-8, 6, 0), (40, 30, 0), (52, -20, 0)], False, 4, 3, 1, 0,
     9.0, [(0, 1)]),
    ("loop", [(-48, 22, 0), (-4, 50, 0), (-30, 56, 0), (-40, 40, 0)], True, 2, 0, 1, 0, 5.0, [(0, 1)]),
]


def rasterise(cases):
    """Rows bottom first (as glReadPixels gives them): 1 covered, 0 not, 2 open."""
    image = [[0] * RASTER_SIZE for _ in range(RASTER_SIZE)]
    half = RASTER_SIZE / 2
    for name, points, loop, corners, caps, alignment, mode, w, keys in cases:
        vertices = build(points, loop, corners, caps, alignment, mode, w, keys)
        for i in range(len(vertices) - 2):
            tri = [(v[0], v[1]) for v in vertices[i:i + 3]]
            area = (tri[1][0] - tri[0][0]) * (tri[2][1] - tri[0][1]) - (tri[1][1] - tri[0][1]) * (tri[2][0] - tri[0][0])
            if abs(area) < 1e-12:
                continue
            sign = 1.0 if area > 0 else -1.0
            edges = []
            for a, b in ((tri[0], tri[1]), (tri[1], tri[2]), (tri[2], tri[0])):
                length = math.hypot(b[0] - a[0], b[1] - a[1])
                edges.append((a, b, length))
            x0 = max(0, int(math.floor(min(p[0] for p in tri) + half - 1)))
            x1 = min(RASTER_SIZE - 1, int(math.ceil(max(p[0] for p in tri) + half + 1)))
            y0 = max(0, int(math.floor(min(p[1] for p in tri) + half - 1)))
            y1 = min(RASTER_SIZE - 1, int(math.ceil(max(p[1] for p in tri) + half + 1)))
            for row in range(y0, y1 + 1):
                cy = row + 0.5 - half
                for col in range(x0, x1 + 1):
                    cx = col + 0.5 - half
                    # Signed distances of the centre to the three edges, positive inside.
                    d = [sign * ((b[0] - a[0]) * (cy - a[1]) - (b[1] - a[1]) * (cx - a[0])) / length
                         if length > 0 else 0.0 for a, b, length in edges]
                    if all(x > RASTER_EDGE for x in d):
                        image[row][col] = 1
                    elif all(x > -RASTER_EDGE for x in d) and image[row][col] == 0:
                        image[row][col] = 2
    return image


def write_raster_header(path):
    lines = [
        "// Generated by Tools/line_geometry_reference.py: lines in pixel units and",
        "// the 128 x 128 image the reference rasteriser draws of their strips, rows",
        "// bottom first: '#' covered, '.' empty, '?' within 1/64 pixel of an edge.",
        "// For the line read-back test on OpenGL ES. Do not edit by hand.",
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
    for index, (name, points, loop, corners, caps, alignment, mode, w, keys) in enumerate(RASTER_CASES):
        assert alignment == 1 and mode == 0 and keys == [(0, 1)]
        count = len(build(points, loop, corners, caps, alignment, mode, w, keys))
        lines.append("constexpr float kLineRasterPoints%d[][3] = {%s};" % (
            index, ", ".join("{%s}" % ", ".join(literal(c) for c in p) for p in points)))
        entries.append('    {"%s", kLineRasterPoints%d, %d, %s, %d, %d, %s, %d},' % (
            name, index, len(points), "true" if loop else "false", corners, caps, literal(w), count))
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
                                                                 "LineGeometryReferenceData.h")
    write_header(target)
    if len(sys.argv) <= 1:
        write_raster_header(os.path.join(root, "Runtime", "Camera", "LineRasterReferenceData.h"))
