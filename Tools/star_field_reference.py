#!/usr/bin/env python3
"""The star field's first cells and twinkle phases, worked out apart from the
game code: the game's xorshift-128 generator in plain Python, seeded as the
field seeds its three generators, drawn in the field's order (phases by
index; x, y, z per cell; one prefab per cell). Prints C++ table rows for
Managed/Game/Effects/StarFieldTests.cpp.

    python3 Tools/star_field_reference.py
"""
import struct

M32 = 0xFFFFFFFF


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


class XorShift:
    def __init__(self, seed):
        s = seed & M32
        self.x = ((s << 5) & M32) ^ 123456789
        self.y = ((s * 13) & M32) ^ 436063629
        self.z = ((s * 7) & M32) ^ 862952128
        self.w = s

    def next(self):
        t = (self.x ^ (self.x << 11)) & M32
        self.x, self.y, self.z = self.y, self.z, self.w
        self.w = (self.w ^ (self.w >> 19) ^ t ^ (t >> 8)) & M32
        return self.w

    def range_float(self, lo, hi):
        unit = self.next() / 4294967295.0
        lo, hi = f32(lo), f32(hi)
        return f32(lo + (hi - lo) * unit)

    def range_int(self, lo, hi):
        span = (hi - lo) & M32
        n = self.next()
        return (lo + (n % span if span else n)) & M32


def main():
    origin = (-50.0, -40.0, 5.0)
    size = (100.0, 80.0, 60.0)
    prefab_count = 3
    phases = XorShift(95537002)
    print("// twinkle phases 0..4")
    print(", ".join("%.9gf" % phases.range_float(0.0, 1.0) for _ in range(5)))
    positions = XorShift(1323567800)
    prefabs = XorShift(456486246)
    print("// cells 0..5: x, y, z, prefab")
    for _ in range(6):
        p = [f32(o + positions.range_float(0.0, s)) for o, s in zip(origin, size)]
        k = prefabs.range_int(0, prefab_count)
        print("{%.9gf, %.9gf, %.9gf, %d}," % (p[0], p[1], p[2], k))


if __name__ == "__main__":
    main()
