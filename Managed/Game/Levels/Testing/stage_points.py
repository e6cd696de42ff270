#!/usr/bin/env python3
"""The stage points and bonuses worked out with the standard library alone.

Single-precision steps go through struct ('f'), as the game computes them:
1.5^stage rounded to a float, times 80000 rounded to a float, truncated to
an integer, then times the multiplier. The time bonus lerps a quarter of
the points (a float) to 0 by f, worked out in double and rounded to float.
Prints the tables StageStateTests.cpp holds.
"""
import struct


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def points(stage, multiplier=1):
    return int(f32(f32(1.5 ** stage) * f32(80000.0))) * multiplier


def time_bonus(stage, par, seconds, multiplier=1):
    c = min(max(seconds, par), 4 * par)
    f = (c - par) / (4 * par - par)
    a = f32(f32(points(stage, multiplier)) * f32(0.25))
    t = f32(min(max(f32(f), 0.0), 1.0))
    return int(f32(a + f32(f32(0.0 - a) * t)))


def lives_bonus(stage, lives, multiplier=1):
    return int(points(stage, multiplier) * 0.25 * 0.1 * lives)


if __name__ == '__main__':
    for s in (0, 1, 2, 8, 21):
        print('points', s, points(s))
    for sec in (50, 150, 240):
        print('time bonus stage 2 par 60', sec, time_bonus(2, 60, sec))
    print('lives bonus stage 1 lives 3', lives_bonus(1, 3))
