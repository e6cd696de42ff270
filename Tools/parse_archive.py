#!/usr/bin/python3
"""Re-parses a "DorodFS" archive from its literal byte layout (big-endian
fields, NUL-terminated strings, no alignment) and prints its header, blocks
and nodes as one line of JSON with sorted keys, plus the length and CRC-32
(zlib) of the whole uncompressed data stream, decoded with liblz4
(python3-lz4) and liblzma. It shares no code with the engine, so the writer's
tests use it as an independent check of what the writer laid out.

Usage: /usr/bin/python3 Tools/parse_archive.py --parse <archive file>
Exits with 1 and a message on stderr when the archive is inconsistent."""

import json
import lzma
import struct
import sys
import zlib

import lz4.block


class Fail(Exception):
    pass


class Cursor:
    def __init__(self, data, position=0):
        self.data = data
        self.position = position

    def take(self, count):
        if self.position + count > len(self.data):
            raise Fail("short read at %d (%d bytes wanted)" % (self.position, count))
        out = self.data[self.position:self.position + count]
        self.position += count
        return out

    def u16(self):
        return struct.unpack(">H", self.take(2))[0]

    def u32(self):
        return struct.unpack(">I", self.take(4))[0]

    def u64(self):
        return struct.unpack(">Q", self.take(8))[0]

    def string(self):
        end = self.data.find(b"\0", self.position)
        if end < 0:
            raise Fail("string without NUL at %d" % self.position)
        out = self.data[self.position:end]
        self.position = end + 1
        return out.decode("utf-8")


def decode(kind, stored, size):
    if len(stored) == size or kind == 0:
        return stored
    if kind in (2, 3):
        return lz4.block.decompress(stored, uncompressed_size=size)
    if kind == 1:
        # 5 property bytes (lc/lp/pb byte, u32 little-endian dictionary size), then raw LZMA1.
        props, dict_size = stored[0], struct.unpack("<I", stored[1:5])[0]
        lc, rest = props % 9, props // 9
        lp, pb = rest % 5, rest // 5
        filters = [{"id": lzma.FILTER_LZMA1, "dict_size": dict_size, "lc": lc, "lp": lp, "pb": pb}]
        return lzma.LZMADecompressor(format=lzma.FORMAT_RAW, filters=filters).decompress(stored[5:], size)
    raise Fail("unknown compression type %d" % kind)


def parse(data):
    cursor = Cursor(data)
    header = {"signature": cursor.string()}
    if header["signature"] != "DorodFS":
        raise Fail("signature %r" % header["signature"])
    header["format_version"] = cursor.u32()
    header["engine_version"] = cursor.string()
    header["revision"] = cursor.string()
    header["total_size"] = cursor.u64()
    header["compressed_info_size"] = cursor.u32()
    header["uncompressed_info_size"] = cursor.u32()
    header["flags"] = cursor.u32()
    header_size = cursor.position
    if header["total_size"] != len(data):
        raise Fail("total size %d but the file has %d bytes" % (header["total_size"], len(data)))

    flags = header["flags"]
    info_size = header["compressed_info_size"]
    if flags & 0x80:
        info_start = header["total_size"] - info_size
        data_start = header_size
    else:
        info_start = header_size
        data_start = header_size + info_size
    info = decode(flags & 0x3F, data[info_start:info_start + info_size], header["uncompressed_info_size"])
    if len(info) != header["uncompressed_info_size"]:
        raise Fail("blocks info decodes to %d bytes" % len(info))

    info_cursor = Cursor(info)
    info_cursor.take(16)
    blocks = []
    for _ in range(info_cursor.u32()):
        uncompressed, compressed, block_flags = info_cursor.u32(), info_cursor.u32(), info_cursor.u16()
        blocks.append({"uncompressed": uncompressed, "compressed": compressed, "flags": block_flags})
    nodes = []
    if flags & 0x40:
        for _ in range(info_cursor.u32()):
            offset, size, node_flags = info_cursor.u64(), info_cursor.u64(), info_cursor.u32()
            nodes.append({"offset": offset, "size": size, "flags": node_flags, "path": info_cursor.string()})
    if info_cursor.position != len(info):
        raise Fail("%d bytes left over in the blocks info" % (len(info) - info_cursor.position))

    stream = b""
    position = data_start
    for block in blocks:
        stored = data[position:position + block["compressed"]]
        if len(stored) != block["compressed"]:
            raise Fail("block at %d runs past the file" % position)
        raw = decode(block["flags"] & 0x3F, stored, block["uncompressed"])
        if len(raw) != block["uncompressed"]:
            raise Fail("block at %d decodes to %d bytes, not %d" % (position, len(raw), block["uncompressed"]))
        stream += raw
        position += block["compressed"]
    data_end = info_start if flags & 0x80 else len(data)
    if position != data_end:
        raise Fail("blocks end at %d, the data at %d" % (position, data_end))
    for node in nodes:
        if node["offset"] + node["size"] > len(stream):
            raise Fail("node %r lies beyond the stream" % node["path"])

    return {"header": header, "blocks": blocks, "nodes": nodes, "data_start": data_start,
            "stream_size": len(stream), "stream_crc32": zlib.crc32(stream) & 0xFFFFFFFF}


def main(argv):
    if len(argv) != 3 or argv[1] != "--parse":
        sys.stderr.write(__doc__)
        return 2
    with open(argv[2], "rb") as handle:
        data = handle.read()
    try:
        result = parse(data)
    except (Fail, lzma.LZMAError, lz4.block.LZ4BlockError) as error:
        sys.stderr.write("%s: %s\n" % (argv[2], error))
        return 1
    print(json.dumps(result, sort_keys=True, separators=(",", ":")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
