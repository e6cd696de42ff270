#!/usr/bin/env python3
"""Exact points of a child curve path (Managed/Game/Gameplay/ChildCurvePath),
worked out with fractions from its children: the handle rules (the first
point's first child is its out-handle and, on a closed path, its second
child the closing in-handle; any other point's first child is its in-handle
and its second its out-handle; a lone handle child is mirrored through its
point for the other handle), the located segment and the cubic Bezier. It
prints the expected positions of ChildCurvePathTests.cpp's table."""
from fractions import Fraction as F
import struct


def f32(x):
    """The float32 value nearest x, as a fraction."""
    return F(struct.unpack('f', struct.pack('f', float(x)))[0])


# The layout of the test: (point, [handle children]) in child order; closed.
LAYOUT = [
    ((0, 3, 0), [(2, 3, 0), (-2, 3, 0)]),
    ((3, 0, 0), [(3, 2, 0), (3, -2, 0)]),
    ((0, -3, 0), [(2, -3, 0)]),
    ((-3, 0, 0), []),
]
CLOSED = True
PARAMETERS = [0.0, 0.125, 0.3, 0.55, 0.8, 0.99, 1.0]


def vec(v):
    return tuple(F(c) for c in v)


def mirror(p, h):
    return tuple(2 * a - b for a, b in zip(p, h))


def second_handle(point, handles):
    if len(handles) >= 2:
        return vec(handles[1])
    if len(handles) == 1:
        return mirror(point, vec(handles[0]))
    return point


def control_points(layout, closed):
    n = len(layout)
    segments = n - 1 + (1 if closed else 0)
    points = []
    for i in range(segments):
        c_pos, c_handles = layout[i]
        closing = i + 1 == n
        d_pos, d_handles = layout[0 if closing else i + 1]
        p = vec(c_pos)
        if i == 0:
            h = vec(c_handles[0]) if c_handles else p
        else:
            h = second_handle(p, c_handles)
        q = vec(d_pos)
        if closing:
            g = second_handle(q, d_handles)
        else:
            g = vec(d_handles[0]) if d_handles else q
        if i == 0:
            points.append(p)
        points += [h, g, q]
    return points, segments


def position_at(points, segments, t):
    t = min(max(f32(t), F(0)), F(1))
    k = int(t * segments)
    local = t * segments - k
    if k >= segments:
        k, local = segments - 1, F(1)
    u, v = local, 1 - local
    p0, p1, p2, p3 = points[3 * k:3 * k + 4]
    return tuple(v ** 3 * a + 3 * v * v * u * b + 3 * v * u * u * c + u ** 3 * d
                 for a, b, c, d in zip(p0, p1, p2, p3))


def literal(x):
    text = '%.9g' % float(x)
    return text + ('f' if ('.' in text or 'e' in text) else '.0f')


def main():
    points, segments = control_points(LAYOUT, CLOSED)
    for t in PARAMETERS:
        x, y, z = position_at(points, segments, t)
        print('{%s, {%s, %s, %s}},' % (literal(t), literal(x), literal(y), literal(z)))


if __name__ == '__main__':
    main()
