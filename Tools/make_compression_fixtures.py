#!/usr/bin/python3
"""Writes the compression fixtures of Runtime/Files/TestData with tools that
share no code with the engine: python3-lz4 for the LZ4 block, the xz command
and Python's lzma module for the LZMA data.

Every LZMA fixture has the form the engine decodes: the 5 property bytes, then
the raw LZMA stream (no size field). The .lzma container of xz carries an
8-byte size after the properties, which is cut out here.

Run from anywhere (Debian's python3, which has python3-lz4): /usr/bin/python3 Tools/make_compression_fixtures.py
"""
import lzma
import os
import random
import subprocess

import lz4.block

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Runtime", "Files", "TestData")


def source_bytes():
    # Text that compresses well, then bytes that do not, so that both literal
    # runs and long matches occur.
    rng = random.Random(126)
    text = b"".join(b"line %d of the compression fixture: the quick brown fox\n" % (i % 17) for i in range(60))
    noise = bytes(rng.randrange(256) for _ in range(700))
    return text + noise + text[:500]


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    src = source_bytes()
    write("compression-source.bin", src)

    write("compression-source.lz4block", lz4.block.compress(src, mode="default", store_size=False))

    # xz --format=lzma: 5 property bytes, u64 size (all ones: unknown), data
    # ending with the end mark.
    alone = subprocess.run(["xz", "--format=lzma", "--lzma1=preset=6,dict=64KiB", "-c"], input=src,
                           check=True, capture_output=True).stdout
    assert alone[5:13] == b"\xff" * 8
    write("compression-source-xz.lzma", alone[:5] + alone[13:])

    # Python's raw LZMA1 encoder with other literal and position bits and a
    # 4 KiB dictionary; the properties are written by hand: the byte
    # (pb * 5 + lp) * 9 + lc, then the dictionary size little-endian.
    lc, lp, pb, dict_size = 1, 2, 1, 4096
    raw = lzma.compress(src, format=lzma.FORMAT_RAW,
                        filters=[{"id": lzma.FILTER_LZMA1, "lc": lc, "lp": lp, "pb": pb, "dict_size": dict_size}])
    props = bytes([(pb * 5 + lp) * 9 + lc]) + dict_size.to_bytes(4, "little")
    write("compression-source-raw.lzma", props + raw)


if __name__ == "__main__":
    main()
