#!/usr/bin/env python3
"""Writes the binary skeleton reader's fixtures into
Managed/SkeletalAnimation/TestData/binary (or into the folder given as the
first argument), each a small skeleton file written byte by byte from the
format's tables:

  primitives.skel.bytes  varints 7F, 80 01 and FF FF FF FF 0F as blend modes;
                         the colour FF 80 00 00; zig-zag 01, 02, 03 and texts of
                         codes 0, 1, 4 61 62 63 and 2 C3 A9 in events; a bone
                         with parent code 1
  buffer.skel.bytes      the hash as the reader's first text: 03 80 41
  draworder.skel.bytes   three slots, a draw-order change (slot 2, offset -2 as
                         FE FF FF FF 0F), rotate keys at 0 and 1.5 s beside a
                         colour timeline ending at 2 s, then trailing bytes
  deform.skel.bytes      a six-value mesh with a deform key of no values and
                         one of two values from start 4
  scale.skel.bytes       translate and scale keys of (3, 4), read at scale 2
  edges.skel.bytes       editor data whose mesh edge names vertex 3 of three

Standard library only; the bytes are the same on every run.
"""
import os
import struct
import sys


def raw(*values):
    return bytes(values)


def var(v):
    v &= 0xFFFFFFFF
    out = b''
    for _ in range(4):
        if v <= 0x7F:
            break
        out += bytes([(v & 0x7F) | 0x80])
        v >>= 7
    return out + bytes([v])


def text(t):
    b = t.encode('ascii')
    return var(len(b) + 1) + b


def flt(*values):
    return b''.join(struct.pack('>f', v) for v in values)


NULL = raw(0x00)
WHITE = raw(0xFF, 0xFF, 0xFF, 0xFF)
LINEAR = raw(0x00)


def header(editor=False):
    out = text('h') + text('v') + flt(0, 0) + raw(1 if editor else 0)
    return out + (text('images/') if editor else b'')


def bone(name, parent_code, x=0, editor=False):
    out = text(name) + var(parent_code) + flt(x, 0, 1, 1, 0, 10) + raw(0, 0, 1, 1)
    return out + (WHITE if editor else b'')


def slot(name, bone_index, colour=WHITE, blend=raw(0x00)):
    return text(name) + var(bone_index) + colour + NULL + blend


def primitives():
    out = header() + var(2) + bone('root', 0) + bone('child', 1) + var(0)
    out += var(3)
    out += slot('a', 0, raw(0xFF, 0x80, 0x00, 0x00), raw(0x7F))
    out += slot('b', 0, blend=raw(0x80, 0x01))
    out += slot('c', 1, blend=raw(0xFF, 0xFF, 0xFF, 0xFF, 0x0F))
    out += var(0) + var(0)  # no default skin, no skins
    out += var(4)
    out += text('null') + raw(0x01) + flt(0) + raw(0x00)
    out += text('empty') + raw(0x02) + flt(0) + raw(0x01)
    out += text('abc') + raw(0x03) + flt(0) + raw(0x04, 0x61, 0x62, 0x63)
    out += text('acute') + raw(0x00) + flt(0) + raw(0x02, 0xC3, 0xA9)
    return out + var(0)


def buffer_case():
    return raw(0x03, 0x80, 0x41) + text('v') + flt(0, 0) + raw(0) + var(0) * 7


def draw_order():
    out = header() + var(1) + bone('root', 0) + var(0)
    out += var(3) + slot('a', 0) + slot('b', 0) + slot('c', 0) + var(0) + var(0) + var(0)
    out += var(1) + text('go')
    out += var(1) + var(1) + var(1) + raw(4) + var(2) + flt(0) + WHITE + LINEAR + flt(2) + raw(0, 0, 0, 0)
    out += var(1) + var(0) + var(1) + raw(1) + var(2) + flt(0, 10) + LINEAR + flt(1.5, 20)
    out += var(0) + var(0)
    out += var(1) + var(1) + var(2) + raw(0xFE, 0xFF, 0xFF, 0xFF, 0x0F) + flt(0.5)
    out += var(0)
    return out + raw(0x01, 0x02, 0x03)


def mesh(edges=None):
    out = text('m') + NULL + raw(2) + NULL + var(6) + flt(0, 0, 1, 0, 1, 1)
    out += var(3) + raw(0, 0, 0, 1, 0, 2) + var(6) + flt(0, 0, 10, 0, 10, 10) + WHITE + var(3)
    if edges is not None:
        out += var(len(edges)) + b''.join(var(e) for e in edges) + flt(10, 10)
    return out


def deform():
    out = header() + var(1) + bone('root', 0) + var(0) + var(1) + slot('s', 0)
    out += var(1) + var(0) + var(1) + mesh() + var(0) + var(0)
    out += var(1) + text('bend') + var(0) + var(0) + var(0)
    out += var(1) + var(0) + var(1) + var(0) + var(1) + text('m') + var(2)
    out += flt(0) + var(0) + LINEAR + flt(1) + var(2) + var(4) + flt(1, 2)
    return out + var(0) + var(0)


def scale_keys():
    out = header() + var(1) + bone('root', 0, x=1) + var(0) + var(0) + var(0) + var(0) + var(0)
    out += var(1) + text('grow') + var(0)
    out += var(1) + var(0) + var(2) + raw(2) + var(1) + flt(0, 3, 4) + raw(0) + var(1) + flt(0, 3, 4)
    return out + var(0) + var(0) + var(0) + var(0)


def edges():
    out = header(editor=True) + var(1) + bone('root', 0, editor=True) + var(0) + var(1) + slot('s', 0)
    return out + var(1) + var(0) + var(1) + mesh(edges=[0, 1, 1, 3]) + var(0) + var(0) + var(0)


FIXTURES = {
    'primitives.skel.bytes': primitives,
    'buffer.skel.bytes': buffer_case,
    'draworder.skel.bytes': draw_order,
    'deform.skel.bytes': deform,
    'scale.skel.bytes': scale_keys,
    'edges.skel.bytes': edges,
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'Managed', 'SkeletalAnimation', 'TestData',
                                                                 'binary')
    os.makedirs(folder, exist_ok=True)
    for name, make in FIXTURES.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(make())


if __name__ == '__main__':
    main()
