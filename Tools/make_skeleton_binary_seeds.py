#!/usr/bin/env python3
"""Writes the binary skeleton reader's fuzz seeds into
Tools/Fuzz/Corpus/SkeletonBinaryFuzzer: an empty skeleton, a whole one (bones,
an IK constraint, slots, a default skin with a region and a weighted mesh, an
empty named skin, an event, and an animation with attachment, rotate, flip,
IK, deform, draw-order and event keys) and the whole one cut in half.
Standard library only; the bytes are the same on every run."""
import os
import struct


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
    b = t.encode()
    return var(len(b) + 1) + b


def floats(*values):
    return b''.join(struct.pack('>f', v) for v in values)


def main():
    header = text('h') + text('3.0') + floats(10, 20) + b'\x00'
    empty = header + var(0) * 8
    root = text('root') + var(0) + floats(0, 0, 1, 1, 0, 10) + b'\x00\x00\x01\x01'
    arm = text('arm') + var(1) + floats(1, 2, 1, 1, 30, 5) + b'\x00\x00\x01\x01'
    white = b'\xff\xff\xff\xff'
    full = header + var(2) + root + arm
    full += var(1) + text('ik') + var(2) + var(0) + var(1) + var(1) + floats(1) + b'\x01'
    full += var(2) + text('a') + var(0) + white + text('img') + var(0)
    full += text('b') + var(1) + b'\xff\x80\x00\x00' + var(0) + var(1)
    full += var(2) + var(0) + var(1) + text('img') + var(0) + b'\x00' + var(0) + floats(0, 0, 1, 1, 0, 10, 10) + white
    full += var(1) + var(1) + text('m') + var(0) + b'\x03' + var(0) + var(2) + floats(0, 0) + var(0)
    full += var(5) + floats(1, 0, 1, 2, 1) + white + var(1)
    full += var(1) + text('alt') + var(0)
    full += var(1) + text('ev') + var(2) + floats(0.5) + text('x')
    full += var(1) + text('anim')
    full += var(1) + var(1) + var(1) + b'\x03' + var(1) + floats(0) + text('img')
    full += var(1) + var(1) + var(2) + b'\x01' + var(2) + floats(0, 10) + b'\x02' + floats(0.25, 0.25, 0.75, 0.75)
    full += floats(1, 20) + b'\x05' + var(1) + floats(0) + b'\x01'
    full += var(1) + var(0) + var(2) + floats(0, 1) + b'\xff' + b'\x01' + floats(1, 0) + b'\x01'
    full += var(1) + var(0) + var(1) + var(1) + var(1) + text('m') + var(1) + floats(0) + var(1) + var(0) + floats(3)
    full += var(1) + var(1) + var(1) + var(0xFFFFFFFF) + floats(0.5)
    full += var(1) + floats(0.25) + var(0) + var(5) + floats(2) + b'\x01' + text('y')
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'Fuzz', 'Corpus', 'SkeletonBinaryFuzzer')
    os.makedirs(folder, exist_ok=True)
    for name, data in (('empty', empty), ('full', full), ('truncated', full[:len(full) // 2])):
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
