#!/usr/bin/env python3
"""An independent computation of automatic-layout rectangles.

Builds seeded random layout trees (horizontal and vertical groups with the
empty style, entries with width and height bounds, margins and stretch
weights), measures and places each as a behaviour's top-level tree on a screen
of the given size in points (widths first, then heights), and writes the trees
with the expected rectangle of every entry, in request order, to the case file
the layout tests read. Arithmetic is rounded to 32-bit floats after every
operation, as the engine computes in floats; placed positions and sizes along
a run round half to even.

    Tools/GUILayoutReference/guilayout_reference.py > \
        Managed/DorodEngine/IMGUIModule/Testing/GUILayoutReferenceCases.txt
"""
import random
import struct
import sys


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def rnd(x):
    # Half to even, as the placement rounds.
    return float(round(x))


class Entry:
    def __init__(self, minw, maxw, minh, maxh, sw, sh, margin):
        self.minw, self.maxw, self.minh, self.maxh = minw, maxw, minh, maxh
        self.sw, self.sh = sw, sh
        self.margin = list(margin)  # left, right, top, bottom
        self.rect = [0.0, 0.0, 0.0, 0.0]

    def calc_w(self):
        pass

    def calc_h(self):
        pass

    def set_h(self, x, w):
        self.rect[0], self.rect[2] = x, w

    def set_v(self, y, h):
        self.rect[1], self.rect[3] = y, h


class Group(Entry):
    def __init__(self, vertical):
        # A group with the empty style: it stretches in width (the style's
        # flag), not in height, and has no padding.
        super().__init__(0.0, 0.0, 0.0, 0.0, 1, 0, (0, 0, 0, 0))
        self.vertical = vertical
        self.entries = []

    def _measure(self, along, lo, hi, st, lead, trail):
        es = self.entries
        if not es:
            setattr(self, lo, 0.0)
            setattr(self, hi, 0.0)
            return None
        cmin = cmax = 0.0
        count = 0
        if along:
            last = 0
            for i, e in enumerate(es):
                gap = 0.0 if i == 0 else float(max(last, e.margin[lead]))
                cmin = f32(cmin + f32(getattr(e, lo) + gap))
                cmax = f32(cmax + f32(getattr(e, hi) + gap))
                last = e.margin[trail]
                count += getattr(e, st)
            outer = (es[0].margin[lead], last)
        else:
            ol = orr = 0
            for i, e in enumerate(es):
                ol = e.margin[lead] if i == 0 else min(ol, e.margin[lead])
                orr = e.margin[trail] if i == 0 else min(orr, e.margin[trail])
                extra = float(e.margin[lead] + e.margin[trail]) if lead == 0 else 0.0
                cmin = max(f32(getattr(e, lo) + extra), cmin)
                cmax = max(f32(getattr(e, hi) + extra), cmax)
                count += getattr(e, st)
            if lead == 0:
                cmin = f32(cmin - float(ol + orr))
                cmax = f32(cmax - float(ol + orr))
            outer = (ol, orr)
        # No options: the group adopts the outer margins, no padding.
        self.margin[lead], self.margin[trail] = outer
        setattr(self, lo, max(getattr(self, lo), cmin))
        if getattr(self, hi) == 0.0:
            setattr(self, st, getattr(self, st) + count + (1 if lead == 0 else 0))
            setattr(self, hi, cmax)
        else:
            setattr(self, st, 0)
        setattr(self, hi, max(getattr(self, hi), getattr(self, lo)))
        return cmin, cmax, count

    def calc_w(self):
        for e in self.entries:
            e.calc_w()
        self.wm = self._measure(not self.vertical, "minw", "maxw", "sw", 0, 1)

    def calc_h(self):
        for e in self.entries:
            e.calc_h()
        self.hm = self._measure(self.vertical, "minh", "maxh", "sh", 2, 3)

    def _place(self, along, pos, size, measured, lo, hi, st, lead, trail, place):
        es = self.entries
        if along:
            cmin, cmax, count = measured
            avail = size
            t = 0.0
            if cmin != cmax:
                t = min(max(f32(f32(avail - cmin) / f32(cmax - cmin)), 0.0), 1.0)
            extra = 0.0
            if avail > cmax and count > 0:
                extra = f32(f32(avail - cmax) / float(count))
            last = 0
            for i, e in enumerate(es):
                w = f32(f32(getattr(e, lo) + f32(f32(getattr(e, hi) - getattr(e, lo)) * t)) +
                        f32(extra * float(getattr(e, st))))
                gap = max(last, 0 if i == 0 else e.margin[lead])
                pos = f32(pos + float(gap))
                last = e.margin[trail]
                place(e, rnd(pos), rnd(w))
                pos = f32(pos + w)
        else:
            m = self.margin
            for e in es:
                p = f32(f32(pos - float(m[lead])) + float(e.margin[lead]))
                s = f32(f32(size + float(m[lead] + m[trail])) - float(e.margin[lead] + e.margin[trail]))
                if getattr(e, st) == 0:
                    s = min(max(s, getattr(e, lo)), getattr(e, hi)) if s >= getattr(e, lo) else getattr(e, lo)
                place(e, p, s)

    def set_h(self, x, w):
        super().set_h(x, w)
        if self.entries:
            self._place(not self.vertical, x, w, self.wm, "minw", "maxw", "sw", 0, 1,
                        lambda e, p, s: e.set_h(p, s))

    def set_v(self, y, h):
        super().set_v(y, h)
        if self.entries:
            self._place(self.vertical, y, h, self.hm, "minh", "maxh", "sh", 2, 3,
                        lambda e, p, s: e.set_v(p, s))


def make_tree(rng, depth, lines, leaves):
    group = Group(vertical=rng.random() < 0.5)
    lines.append("G " + ("v" if group.vertical else "h"))
    for _ in range(rng.randint(1, 4)):
        if depth < 2 and rng.random() < 0.3:
            group.entries.append(make_tree(rng, depth + 1, lines, leaves))
            continue
        minw = float(rng.randint(0, 60))
        maxw = minw + float(rng.choice([0, rng.randint(1, 40)]))
        minh = float(rng.randint(0, 30))
        maxh = minh + float(rng.choice([0, rng.randint(1, 20)]))
        sw, sh = rng.randint(0, 1), rng.randint(0, 1)
        margin = [rng.randint(0, 7) for _ in range(4)]
        e = Entry(minw, maxw, minh, maxh, sw, sh, margin)
        lines.append("E %g %g %g %g %d %d %d %d %d %d" % (minw, maxw, minh, maxh, sw, sh, *margin))
        group.entries.append(e)
        leaves.append(e)
    lines.append(")")
    return group


def main():
    rng = random.Random(20261218)
    out = ["# Layout trees and their rectangles from Tools/GUILayoutReference/guilayout_reference.py."]
    for _ in range(60):
        screen_w = float(rng.choice([80, 160, 320, 568]))
        screen_h = float(rng.choice([60, 120, 320]))
        lines, leaves = [], []
        top = Group(vertical=True)
        lines.append("T %g %g" % (screen_w, screen_h))
        for _ in range(rng.randint(1, 3)):
            top.entries.append(make_tree(rng, 0, lines, leaves))
        top.calc_w()
        top.set_h(0.0, min(screen_w, top.maxw))
        top.calc_h()
        top.set_v(0.0, min(screen_h, top.maxh))
        out.extend(lines)
        for e in leaves:
            out.append("R %r %r %r %r" % tuple(e.rect))
        out.append("end")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
