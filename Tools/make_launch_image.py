#!/usr/bin/env python3
"""Writes the application's launch image, Tools/DataBuilder/BuiltinImages/LaunchImage.png:
640 x 1136 pixels (a 320 x 568 point phone at scale 2), a night-blue field darkening
towards the bottom with a pale horizon band across the middle, opaque.
The data builder copies it into the application folder under the launch images' names."""
import os
import struct
import zlib

WIDTH, HEIGHT = 640, 1136


def row(y):
    # A vertical gradient (top lighter), the band 8 pixels high at the centre.
    if abs(y - HEIGHT // 2) < 4:
        colour = (200, 210, 235)
    else:
        t = y / (HEIGHT - 1)
        colour = (int(20 - 12 * t), int(28 - 16 * t), int(64 - 34 * t))
    return bytes(colour) * WIDTH


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "DataBuilder", "BuiltinImages",
                        "LaunchImage.png")
    with open(path, "wb") as out:
        out.write(png(WIDTH, HEIGHT, [row(y) for y in range(HEIGHT)]))


if __name__ == "__main__":
    main()
