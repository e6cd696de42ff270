#!/usr/bin/env python3
"""An independent model of the gradient effect's recolouring, in single
precision (each operation rounded to float32), printing the expected colours
of GradientEffectTests.cpp's cases."""
import math
import struct


def f(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def fmod(a, b):
    return f(math.fmod(a, b))


def wrap(x):
    return fmod(f(fmod(x, 1.0) + 1.0), 1.0)


def clamp01(t):
    return 0.0 if t < 0 else 1.0 if t > 1 else t


def lerp(a, b, t):
    t = clamp01(t)
    return f(a + f(f(b - a) * t))


def byte(v):
    if not v > 0:
        return 0
    return 255 if v >= 255 else int(v)


def lerp32(p, q, k):
    k = clamp01(k)
    return tuple(byte(f(a + f(k * (b - a)))) for a, b in zip(p, q))


def mix(p, q, k):
    e = lerp32(p, q, k)
    high = max(p[:3] + q[:3])
    low = max(e[:3])
    if low == 0:
        return (0, 0, 0, e[3])
    lift = f(high / low)
    blue = f(255.0 / low)
    return (byte(f(lift * e[0])), byte(f(lift * e[1])), byte(f(blue * e[2])), e[3])


def color_at(t, first, second, third):
    k = f(3.0 * fmod(t, f(0.33333334)))
    three = f(3.0 * t)
    if three < 1:
        p, q = third, second
    elif three < 2:
        p, q = second, first
    else:
        p, q = first, third
    m = mix(p, q, k)
    return (m[0], m[1], m[2], third[3])


def recolor(points, angle, scale, offset, first, second, third):
    angle, scale, offset = f(angle), f(scale), f(offset)
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    x0, y0 = min(xs), min(ys)
    w, h_ = f(max(xs) - x0), f(max(ys) - y0)
    theta = fmod(f(fmod(f(angle / 90.0), 4.0) + 4.0), 4.0)
    h = f(4.0 - theta)
    out = []
    for x, y in points:
        s = f(f(x - x0) / w) if w != 0 else 0.0
        u = f(f(y - y0) / h_) if h_ != 0 else 0.0
        if h < 1:
            p = lerp(f(1 - s), u, h)
        elif h < 2:
            p = lerp(u, s, f(h - 1))
        elif h < 3:
            p = lerp(s, f(1 - u), f(h - 2))
        else:
            p = lerp(f(1 - u), f(1 - s), f(h - 3))
        out.append(color_at(wrap(f(f(p * scale) + offset)), first, second, third))
    return out


WHITE, BLACK = (255, 255, 255, 255), (0, 0, 0, 255)
POINTS = [(0, 0), (100, 0), (50, 25), (25, 50), (100, 50), (80, 10)]
print('defaults', recolor(POINTS, 0, 1, 0, WHITE, BLACK, BLACK))
COLORS = ((255, 40, 0, 255), (0, 200, 90, 255), (30, 60, 240, 128))
for angle, scale, offset in ((90, 1, 0), (180, 2, 0.25), (270, 1, 0.5), (45, 1.5, 0.1), (-30, 1, 0.9)):
    print(angle, scale, offset, recolor(POINTS, angle, scale, offset, *COLORS))
print('flat', recolor([(5, 0), (5, 40), (5, 20)], 0, 1, 0.3, *COLORS))
print('red-green', mix((255, 0, 0, 255), (0, 255, 0, 255), 0.5))
print('blue', mix((100, 0, 200, 255), (100, 0, 200, 255), 0.5), mix((0, 0, 100, 255), (100, 100, 0, 255), 0.5))
