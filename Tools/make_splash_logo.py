#!/usr/bin/env python3
"""Writes the engine logo of the splash screen, Tools/DataBuilder/BuiltinImages/DorodSplash-cube.png:
a 64 x 64 white cube in outline (three faces of an isometric cube) on transparency.
The data builder stores it as the built-in texture and sprite "DorodSplash-cube.png"."""
import os
import struct
import zlib

SIZE = 64


def inside_hexagon(x, y):
    # The cube's silhouette: a hexagon centred in the image.
    cx, cy, r = SIZE / 2, SIZE / 2, SIZE * 0.45
    dx, dy = abs(x - cx), abs(y - cy)
    return dx <= r * 0.866 and dy <= r - dx * 0.577


def pixel(x, y):
    if not inside_hexagon(x + 0.5, y + 0.5):
        return (0, 0, 0, 0)
    cx, cy = SIZE / 2, SIZE / 2
    # The top face light, the two side faces in two shades.
    if y + 0.5 < cy - abs(x + 0.5 - cx) * 0.577:
        return (255, 255, 255, 255)
    return (200, 200, 200, 255) if x + 0.5 < cx else (150, 150, 150, 255)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "DataBuilder", "BuiltinImages",
                        "DorodSplash-cube.png")
    with open(path, "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
