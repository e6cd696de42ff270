#!/usr/bin/env python3
"""Independent double-precision reference for the 2D solver's geometry.

Writes Modules/Physics2D/Solver/rb2ReferenceTables.inc: seeded random polygon
hulls with their area, centroid and inertia about the body origin, the closest
distance of convex polygon pairs by brute force over every vertex-edge pair,
and circle, polygon and capsule ray hits by direct geometry. Standard library
only; run it again to regenerate the tables:

    python3 Tools/physics2d_reference.py
"""
import math
import os
import random
import struct

SKIN = 0.01
WELD = 0.00000625


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def fmt(x):
    return '%.9ef' % x


def hull(points):
    kept = []
    for p in points[:8]:
        if all((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 >= WELD for q in kept):
            kept.append(p)
    n = len(kept)
    if n < 3:
        return None
    i0 = 0
    for i in range(1, n):
        if kept[i][0] > kept[i0][0] or (kept[i][0] == kept[i0][0] and kept[i][1] < kept[i0][1]):
            i0 = i
    out, ih = [], i0
    while True:
        out.append(ih)
        ie = 0
        for j in range(1, n):
            if ie == ih:
                ie = j
                continue
            r = (kept[ie][0] - kept[ih][0], kept[ie][1] - kept[ih][1])
            v = (kept[j][0] - kept[ih][0], kept[j][1] - kept[ih][1])
            c = r[0] * v[1] - r[1] * v[0]
            if c < 0 or (c == 0 and v[0] ** 2 + v[1] ** 2 > r[0] ** 2 + r[1] ** 2):
                ie = j
        ih = ie
        if ie == i0 or len(out) > n:
            break
    return [kept[i] for i in out] if len(out) >= 3 else None


def mass(vs):
    area = cx = cy = inertia = 0.0
    n = len(vs)
    for i in range(n):
        (x1, y1), (x2, y2) = vs[i], vs[(i + 1) % n]
        cr = x1 * y2 - x2 * y1
        area += cr / 2
        cx += (x1 + x2) * cr / 6
        cy += (y1 + y2) * cr / 6
        inertia += cr * (x1 * x1 + x1 * x2 + x2 * x2 + y1 * y1 + y1 * y2 + y2 * y2) / 12
    return area, cx / area, cy / area, inertia


def place(vs, x, y, a):
    c, s = math.cos(a), math.sin(a)
    return [(c * px - s * py + x, s * px + c * py + y) for px, py in vs]


def point_segment(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    dd = dx * dx + dy * dy
    t = 0.0 if dd == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / dd))
    return math.hypot(a[0] + t * dx - p[0], a[1] + t * dy - p[1])


def separated(a, b):
    for i in range(len(a)):
        p, q = a[i], a[(i + 1) % len(a)]
        nx, ny = q[1] - p[1], -(q[0] - p[0])
        if all(nx * (w[0] - p[0]) + ny * (w[1] - p[1]) > 0 for w in b):
            return True
    return False


def distance(a, b):
    if not (separated(a, b) or separated(b, a)):
        return 0.0
    best = float('inf')
    for src, poly in ((a, b), (b, a)):
        for p in src:
            for i in range(len(poly)):
                best = min(best, point_segment(p, poly[i], poly[(i + 1) % len(poly)]))
    return best


def ray_circle(p1, p2, c, r, max_fraction=1.0):
    dx, dy = p2[0] - p1[0], p2[1] - p1[1]
    sx, sy = p1[0] - c[0], p1[1] - c[1]
    aa = dx * dx + dy * dy
    bb = 2 * (sx * dx + sy * dy)
    cc = sx * sx + sy * sy - r * r
    disc = bb * bb - 4 * aa * cc
    if aa == 0 or disc < 0 or cc <= 0:
        return None
    t = (-bb - math.sqrt(disc)) / (2 * aa)
    if t < 0 or t > max_fraction:
        return None
    hx, hy = p1[0] + t * dx - c[0], p1[1] + t * dy - c[1]
    length = math.hypot(hx, hy)
    return t, hx / length, hy / length


def ray_polygon(p1, p2, vs):
    lower, upper, index = 0.0, 1.0, -1
    dx, dy = p2[0] - p1[0], p2[1] - p1[1]
    n = len(vs)
    normals = []
    for i in range(n):
        ex, ey = vs[(i + 1) % n][0] - vs[i][0], vs[(i + 1) % n][1] - vs[i][1]
        length = math.hypot(ex, ey)
        normals.append((ey / length, -ex / length))
    for i in range(n):
        nx, ny = normals[i]
        num = nx * (vs[i][0] - p1[0]) + ny * (vs[i][1] - p1[1])
        den = nx * dx + ny * dy
        if den == 0:
            if num < 0:
                return None
        elif den < 0 and num < lower * den:
            lower, index = num / den, i
        elif den > 0 and num < upper * den:
            upper = num / den
        if upper < lower:
            return None
    if index < 0:
        return None
    return lower, normals[index][0], normals[index][1]


def ray_capsule(p1, p2, a, b, r):
    if point_segment(p1, a, b) <= r:
        return None
    best = None
    for c in (a, b):
        hit = ray_circle(p1, p2, c, r)
        if hit and (best is None or hit[0] < best[0]):
            best = hit
    ex, ey = b[0] - a[0], b[1] - a[1]
    length = math.hypot(ex, ey)
    if length > 0:
        for sign in (1, -1):
            nx, ny = sign * ey / length, -sign * ex / length
            s1 = (a[0] + r * nx, a[1] + r * ny)
            dx, dy = p2[0] - p1[0], p2[1] - p1[1]
            den = nx * dx + ny * dy
            if den >= 0:
                continue
            t = (nx * (s1[0] - p1[0]) + ny * (s1[1] - p1[1])) / den
            if 0 <= t <= 1:
                hx, hy = p1[0] + t * dx, p1[1] + t * dy
                u = ((hx - s1[0]) * ex + (hy - s1[1]) * ey) / (length * length)
                if 0 <= u <= 1 and (best is None or t < best[0]):
                    best = (t, nx, ny)
    return best


def main():
    rng = random.Random(74)
    rv = lambda lo, hi: f32(rng.uniform(lo, hi))
    lines = ['// Generated by Tools/physics2d_reference.py; do not edit.', '']

    lines.append('// count, 8 points (x, y), hull count, area, centroid x, y, inertia about the origin')
    lines.append('static const Rb2ReferenceHull kRb2ReferenceHulls[] = {')
    polygons = []
    while len(polygons) < 200:
        n = rng.randint(3, 8)
        pts = [(rv(-2, 2), rv(-2, 2)) for _ in range(n)]
        h = hull(pts)
        if h is None or mass(h)[0] < 0.05:
            continue
        area, cx, cy, inertia = mass(h)
        polygons.append(h)
        padded = pts + [(0.0, 0.0)] * (8 - n)
        lines.append('    {%d, {%s}, %d, %s, %s, %s, %s},' % (
            n, ', '.join('{%s, %s}' % (fmt(x), fmt(y)) for x, y in padded), len(h),
            fmt(area), fmt(cx), fmt(cy), fmt(inertia)))
    lines.append('};')
    lines.append('')

    lines.append('// polygon index A, B, placement A (x, y, angle), placement B, distance')
    lines.append('static const Rb2ReferenceDistance kRb2ReferenceDistances[] = {')
    count = 0
    while count < 300:
        ia, ib = rng.randrange(200), rng.randrange(200)
        pa = (rv(-1, 1), rv(-1, 1), rv(-3, 3))
        pb = (rv(-4, 4), rv(-4, 4), rv(-3, 3))
        d = distance(place(polygons[ia], *pa), place(polygons[ib], *pb))
        if d <= 0.0:
            continue
        lines.append('    {%d, %d, {%s}, {%s}, %s},' % (ia, ib, ', '.join(fmt(v) for v in pa), ', '.join(fmt(v) for v in pb), fmt(d)))
        count += 1
    lines.append('};')
    lines.append('')

    lines.append('// kind (0 circle, 1 polygon, 2 capsule), shape (circle: x, y, r; polygon: index; capsule: ax, ay, bx, by, r),')
    lines.append('// ray p1, p2, hit, fraction, normal')
    lines.append('static const Rb2ReferenceRay kRb2ReferenceRays[] = {')
    for k in range(300):
        kind = k % 3
        p1 = (rv(-5, 5), rv(-5, 5))
        p2 = (rv(-5, 5), rv(-5, 5))
        params = [0.0] * 5
        index = 0
        if kind == 0:
            params[:3] = [rv(-2, 2), rv(-2, 2), rv(0.1, 2)]
            hit = ray_circle(p1, p2, params[:2], params[2])
        elif kind == 1:
            index = rng.randrange(200)
            hit = ray_polygon(p1, p2, polygons[index])
        else:
            params = [rv(-2, 0), rv(-2, 2), rv(0, 2), rv(-2, 2), rv(0.1, 1.5)]
            hit = ray_capsule(p1, p2, params[:2], params[2:4], params[4])
        t, nx, ny = hit if hit else (0.0, 0.0, 0.0)
        lines.append('    {%d, {%s}, %d, {%s, %s}, {%s, %s}, %s, %s, %s, %s},' % (
            kind, ', '.join(fmt(v) for v in params), index, fmt(p1[0]), fmt(p1[1]), fmt(p2[0]), fmt(p2[1]),
            'true' if hit else 'false', fmt(t), fmt(nx), fmt(ny)))
    lines.append('};')

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'Modules', 'Physics2D', 'Solver', 'rb2ReferenceTables.inc')
    with open(out, 'w') as handle:
        handle.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
