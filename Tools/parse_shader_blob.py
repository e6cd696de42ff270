#!/usr/bin/python3
"""Re-parses the program data of a shader asset from its literal byte layout
and lists every field, one per line. It shares no code with the engine, so
the shader tests use it as an independent check of the engine's parse.

Input (--tables): the five stored platform tables of a Shader object as they
follow each other in its serialized form (little-endian): platforms,
offsets, compressedLengths and decompressedLengths as a u32 count and that
many u32 values, then compressedBlob as a u32 count and that many bytes,
padded to 4. Each platform entry is LZ4-decompressed (python3-lz4) and its
program entries are listed. Input (--blob): one decompressed platform blob.

Listing: "platform ..." and "entry ..." headers, then one line per field of
each program entry. Lines starting with "note" hold fields that the engine
reads and does not keep (reserved words, the loose-value group's name and
size, a vector's row count, a matrix's column count, the unused words and
names of some resources, skipped resources).

Usage: /usr/bin/python3 Tools/parse_shader_blob.py --tables <file>
       /usr/bin/python3 Tools/parse_shader_blob.py --blob <file>
Exits with 1 and a message on stderr when the data is inconsistent."""

import struct
import sys

import lz4.block

MAGIC = 0x0C044F32


class Fail(Exception):
    pass


class Cursor:
    def __init__(self, data, start=0, end=None):
        self.data = data
        self.position = start
        self.end = len(data) if end is None else end

    def take(self, count):
        if count < 0 or self.position + count > self.end:
            raise Fail("short read at %d (%d bytes wanted, entry ends at %d)" % (self.position, count, self.end))
        out = self.data[self.position:self.position + count]
        self.position += count
        return out

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def padded(self):
        length = self.u32()
        padded = (length + 3) & ~3
        if self.position + padded > self.end:
            raise Fail("%d bytes (padded %d) at %d run past the entry's end %d" % (length, padded, self.position, self.end))
        out = self.data[self.position:self.position + length]
        self.position += padded
        return out

    def text(self):
        return self.padded().decode("latin-1")


def list_entry(data, start, end, out):
    c = Cursor(data, start, end)
    magic = c.u32()
    if magic != MAGIC:
        raise Fail("bad magic 0x%08X" % magic)
    out.append("type %d" % c.i32())
    out.append("note reserved %d %d %d %d" % tuple(c.u32() for _ in range(4)))
    for _ in range(c.u32()):
        out.append("keyword %s" % c.text())
    code = c.padded()
    out.append("code %d %s" % (len(code), code.hex()))
    out.append("note extramask %d" % c.u32())
    for _ in range(c.u32()):
        source = c.i32()
        target = c.i32()
        out.append("binding %d %d" % (source, target))
    for group in range(c.u32()):
        name = c.text()
        size = c.i32()
        if group == 0:
            out.append("note group0 %s %d" % (name, size))
            owner = "-"
        else:
            out.append("cbuffer %s %d" % (name, size))
            owner = name
        for _ in range(c.u32()):
            pname = c.text()
            vtype, rows, columns, matrix, array, index = (c.i32() for _ in range(6))
            if matrix != 0:
                out.append("matrix %s %s index %d array %d type %d rows %d" % (owner, pname, index, array, vtype, rows))
                out.append("note columns %d" % columns)
            else:
                out.append("vector %s %s index %d array %d type %d columns %d" % (owner, pname, index, array, vtype,
                                                                                   columns))
                out.append("note rows %d" % rows)
    for _ in range(c.u32()):
        name = c.text()
        kind = c.u32()
        index = c.i32()
        extra = c.u32()
        if kind == 0:
            sampler = extra >> 8
            out.append("texture %s unit %d dim %d sampler %d" % (name, index, extra & 0xFF,
                                                                 -1 if sampler == 0xFFFFFF else sampler))
        elif kind == 1:
            out.append("cbbinding %s %d" % (name, index))
            out.append("note extra %d" % extra)
        elif kind == 2:
            out.append("bufferparam %s %d" % (name, index))
            out.append("note extra %d" % extra)
        elif kind == 3:
            out.append("uav %s %d original %d" % (name, index, extra))
        elif kind == 4:
            out.append("sampler %d bind %d" % (extra, index))
            out.append("note samplername %s" % name)
        else:
            out.append("note skipped kind %d %s %d %d" % (kind, name, index, extra))
    if c.position < end:
        out.append("note trailing %d" % (end - c.position))


def list_blob(blob, out):
    c = Cursor(blob)
    count = c.u32()
    if 4 + 8 * count > len(blob):
        raise Fail("entry table of %d entries does not fit the %d-byte blob" % (count, len(blob)))
    for i in range(count):
        offset = c.u32()
        length = c.u32()
        if offset + length > len(blob):
            raise Fail("entry %d (%d bytes at %d) runs past the %d-byte blob" % (i, length, offset, len(blob)))
        out.append("entry %d offset %d length %d" % (i, offset, length))
        list_entry(blob, offset, offset + length, out)
        out.append("end")


def list_tables(data, out):
    c = Cursor(data)
    tables = []
    for _ in range(4):
        tables.append([c.u32() for _ in range(c.u32())])
    blob = c.take(c.u32())
    platforms, offsets, compressed, decompressed = tables
    if not (len(platforms) == len(offsets) == len(compressed) == len(decompressed)):
        raise Fail("tables of unequal lengths %s" % [len(t) for t in tables])
    for i, platform in enumerate(platforms):
        out.append("platform %d id %d offset %d compressed %d decompressed %d" %
                   (i, platform, offsets[i], compressed[i], decompressed[i]))
        if offsets[i] + compressed[i] > len(blob):
            raise Fail("platform entry %d runs past the %d compressed bytes" % (i, len(blob)))
        raw = lz4.block.decompress(blob[offsets[i]:offsets[i] + compressed[i]], uncompressed_size=decompressed[i])
        if len(raw) != decompressed[i]:
            raise Fail("platform entry %d decompressed to %d bytes, not %d" % (i, len(raw), decompressed[i]))
        list_blob(raw, out)


def main(argv):
    if len(argv) != 3 or argv[1] not in ("--tables", "--blob"):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[2], "rb") as f:
        data = f.read()
    out = []
    try:
        if argv[1] == "--tables":
            list_tables(data, out)
        else:
            list_blob(data, out)
    except (Fail, lz4.block.LZ4BlockError) as error:
        sys.stdout.write("\n".join(out) + "\n")
        sys.stderr.write("error: %s\n" % error)
        return 1
    sys.stdout.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
