#!/usr/bin/python3
"""Writes the archive fixtures of the files tests from the byte layout of each
archive kind, with liblz4 (python3-lz4) and liblzma (the lzma module) as the
codecs, so that the reader is checked against bytes it did not write itself.

Usage: /usr/bin/python3 Tools/make_archive_fixtures.py [output folder]
(default Runtime/Files/TestData)."""

import lzma
import os
import struct
import sys

import lz4.block

ENGINE = b"5.x.x"
REVISION = b"2017.2.3z3"


def stream_text(lines, period=None):
    """The uncompressed data stream: lines "line %06d\\n", the number taken
    modulo period when given. The tests rebuild the same text."""
    return b"".join(b"line %06d\n" % (i if period is None else i % period) for i in range(lines))


def lzma_props(dict_size):
    return bytes([(2 * 5 + 0) * 9 + 3]) + struct.pack("<I", dict_size)


def lzma_raw(data, dict_size=1 << 16, claimed_dict_size=None):
    filters = [{"id": lzma.FILTER_LZMA1, "dict_size": dict_size, "lc": 3, "lp": 0, "pb": 2}]
    props = lzma_props(dict_size if claimed_dict_size is None else claimed_dict_size)
    return props + lzma.compress(data, format=lzma.FORMAT_RAW, filters=filters)


def compress(data, kind, claimed_dict_size=None):
    if kind == 0:
        return data
    if kind == 1:
        return lzma_raw(data, claimed_dict_size=claimed_dict_size)
    if kind in (2, 3):
        return lz4.block.compress(data, store_size=False)
    raise ValueError(kind)


def cstr(text):
    return text + b"\0"


def node_records(nodes):
    out = struct.pack(">I", len(nodes))
    for offset, size, flags, path in nodes:
        out += struct.pack(">QQI", offset, size, flags) + cstr(path)
    return out


def dorodfs(stream, cuts, block_kind, nodes, info_kind=0, at_end=False, streamed=False, version=6,
            signature=b"DorodFS", block_count=None, node_count=None, total_delta=0, sizes=None,
            with_directory=True, claimed_dict_size=None, block_sizes=None):
    """A "DorodFS" archive: stream cut at the given offsets into blocks of
    block_kind, the blocks info (and directory) compressed with info_kind,
    after the header or (at_end) behind the data."""
    edges = [0] + list(cuts) + [len(stream)] if stream else [0]
    blocks = []
    data = b""
    for start, end in zip(edges, edges[1:]):
        raw = stream[start:end]
        stored = compress(raw, block_kind, claimed_dict_size)
        flags = block_kind | (0x40 if streamed else 0)
        blocks.append((len(raw), len(stored), flags))
        data += stored
    if block_sizes is not None:
        blocks[0] = (block_sizes[0], blocks[0][1], blocks[0][2])
    info = bytes(16) + struct.pack(">I", len(blocks) if block_count is None else block_count)
    for uncompressed, compressed, flags in blocks:
        info += struct.pack(">IIH", uncompressed, compressed, flags)
    if with_directory:
        records = node_records(nodes)
        if node_count is not None:
            records = struct.pack(">I", node_count) + records[4:]
        info += records
    chunk = compress(info, info_kind)
    flags = info_kind | (0x40 if with_directory else 0) | (0x80 if at_end else 0)
    head_len = len(signature) + len(ENGINE) + len(REVISION) + 27
    total = head_len + len(chunk) + len(data) if total_delta == 0 else head_len + len(chunk) + 1
    uncompressed_info = len(info) if sizes is None else sizes[1]
    compressed_info = len(chunk) if sizes is None else sizes[0]
    header = (cstr(signature) + struct.pack(">I", version) + cstr(ENGINE) + cstr(REVISION) +
              struct.pack(">QIII", total, compressed_info, uncompressed_info, flags))
    assert len(header) == head_len
    return header + (data + chunk if at_end else chunk + data)


def older_directory(nodes, data_start):
    out = struct.pack(">I", len(nodes))
    for name, offset, size in nodes:
        out += cstr(name) + struct.pack(">II", offset, size)
    return out


def older(signature, version, payload, lzma_alone, pairs_override=None, leading=0):
    """An older "DorodWeb"/"DorodRaw" archive with one block holding payload."""
    if lzma_alone:
        filters = [{"id": lzma.FILTER_LZMA1, "dict_size": 1 << 16, "lc": 3, "lp": 0, "pb": 2}]
        stored = lzma.compress(payload, format=lzma.FORMAT_ALONE, filters=filters)
    else:
        stored = payload
    pairs = pairs_override if pairs_override is not None else [(len(stored), len(payload))]

    def build(header_size):
        out = cstr(signature) + struct.pack(">I", version) + cstr(ENGINE) + cstr(REVISION)
        if version >= 4:
            out += bytes(16) + struct.pack(">I", 0)
        out += struct.pack(">IIII", 0, header_size, leading, len(pairs))
        for compressed, uncompressed in pairs:
            out += struct.pack(">II", compressed, uncompressed)
        if version >= 2:
            out += struct.pack(">I", header_size + len(stored))
        if version >= 3:
            out += struct.pack(">I", 0)
        return out

    size = len(build(0))
    return build(size) + stored


def older_payload():
    names = [b"CAB-main", b"x.resource", b"level.assets", b"shared.sharedAssets", b"y.Assets"]
    body = stream_text(50)
    directory_size = 4 + sum(len(n) + 1 + 8 for n in names)
    nodes = []
    for i, name in enumerate(names):
        nodes.append((name, directory_size + i * 100, 100))
    return older_directory(nodes, 0) + body, directory_size


def dorodarchive(stream, cut, nodes, version=5):
    first = lz4.block.compress(stream[:cut], store_size=False)
    second = stream[cut:]
    header_position = len(b"DorodArchive\0") + 8
    record = struct.pack(">I", version) + cstr(ENGINE) + cstr(REVISION) + bytes(16) + struct.pack(">II", 0, 0)
    directory_position = len(record) + 4
    record += struct.pack(">I", directory_position)
    directory_tail = node_records(nodes) + struct.pack(">I", 2)
    directory_tail += struct.pack(">QQQ", 0, cut, len(stream))
    directory_tail += struct.pack(">QII", 0, 2, 0) + struct.pack(">QII", len(first), 0, 0)
    directory_tail += struct.pack(">QII", len(first) + len(second), 0, 0)
    data_offset = header_position + len(record) + 4 + len(directory_tail)
    out = cstr(b"DorodArchive") + struct.pack(">Q", header_position) + record
    out += struct.pack(">I", data_offset) + directory_tail
    assert len(out) == data_offset
    return out + first + second


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Runtime", "Files",
                                                                  "TestData")
    stream = stream_text(400)  # 4800 bytes
    cuts = [600 * i for i in range(1, 8)]
    nodes = [(0, 1000, 4, b"CAB-1/a"), (1000, 3000, 0, b"CAB-1/b.resS"), (4000, 800, 4, b"CAB-1/c")]
    fixtures = {
        "fs-lz4": dorodfs(stream, cuts, 2, nodes),
        "fs-lz4-infoend": dorodfs(stream, cuts, 2, nodes, info_kind=2, at_end=True),
        "fs-lzma": dorodfs(stream, [1600, 3200], 1, nodes, info_kind=1, version=0),
        "fs-stored": dorodfs(stream, [2400], 0, nodes, info_kind=3),
        "fs-lzma-stream": dorodfs(stream_text(16000, 4099), [], 1, [(0, 192000, 4, b"big")], streamed=True),
        "fs-lz4-stream": dorodfs(stream, [], 2, nodes, streamed=True),
        "fs-empty": dorodfs(b"", [], 0, []),
        "fs-nodirectory": dorodfs(stream, cuts, 2, nodes, with_directory=False),
        "archive": dorodarchive(stream, 2000, nodes),
        # A stream whose properties claim a 1 GiB dictionary.
        "fs-lzma-stream-bigdict": dorodfs(stream_text(16000, 4099), [], 1, [(0, 192000, 4, b"big")], streamed=True,
                                          claimed_dict_size=1 << 30),
        # Directory nodes, a sibling whose name extends a directory's, and the
        # player's data file, for the archive file system.
        "fs-tree": dorodfs(stream_text(10), [], 0, [(0, 0, 1, b"a"), (0, 20, 0, b"a/x"), (0, 0, 1, b"a/y"),
                                                    (20, 20, 0, b"a/y/z"), (40, 20, 0, b"ab"),
                                                    (60, 40, 4, b"globalgamemanagers")]),
        # A newer version of fs-lz4's bundle: the same nodes over other bytes.
        "fs-lz4-v2": dorodfs(stream_text(400, 7), cuts, 2, nodes),
        # Corrupt variants.
        "bad-lz4ratio": dorodfs(stream, cuts, 2, [], block_sizes=(0xfffffff0,)),
        "bad-version7": dorodfs(stream, cuts, 2, nodes, version=7),
        "bad-infosizes": dorodfs(stream, cuts, 2, nodes, sizes=(10, 9)),
        "bad-blockcount": dorodfs(stream, cuts, 2, nodes, block_count=0x7fffffff),
        "bad-nodecount": dorodfs(stream, cuts, 2, nodes, node_count=0x10000000),
        "bad-noderange": dorodfs(stream, cuts, 2, [(4000, 801, 4, b"CAB-1/c")]),
        "bad-nodeabsolute": dorodfs(stream, cuts, 2, [(0, 10, 4, b"/etc/passwd")]),
        "bad-nodedotdot": dorodfs(stream, cuts, 2, [(0, 10, 4, b"CAB/../../x")]),
        "bad-totalsize": dorodfs(stream, cuts, 2, nodes, total_delta=-4000),
        "bad-signature": b"DorodXYZ\0" + bytes(40),
        "bad-noterminator": b"DorodFS\0" + struct.pack(">I", 6) + b"5.x.x-without-end",
        "bad-archiveversion": dorodarchive(stream, 2000, nodes, version=4),
    }
    # An LZ4 info chunk whose header claims one byte more than it decodes to.
    good = dorodfs(stream, cuts, 2, nodes, info_kind=2)
    chunk_sizes = struct.unpack(">II", good[len(b"DorodFS\0") + 4 + 6 + 11 + 8:][:8])
    fixtures["bad-infolz4size"] = dorodfs(stream, cuts, 2, nodes, info_kind=2, sizes=(chunk_sizes[0],
                                                                                      chunk_sizes[1] + 1))
    # "DorodWeb" at version 6 is read as "DorodFS", whose shorter signature
    # places the blocks info one byte before the end of this header: the
    # info's first hash byte (not interpreted) is the flags' last byte.
    web6 = dorodfs(stream, cuts, 2, nodes, signature=b"DorodWeb")
    fixtures["web6"] = web6[:50] + web6[51:]
    payload, _ = older_payload()
    fixtures["web5"] = older(b"DorodWeb", 5, payload, True)
    fixtures["raw3"] = older(b"DorodRaw", 3, payload, False)
    fixtures["raw1"] = older(b"DorodRaw", 1, payload, False)
    fixtures["web5-size8"] = older(b"DorodWeb", 5, b"", False, pairs_override=[(8, 100)])
    fixtures["bad-web5-leading"] = older(b"DorodWeb", 5, payload, True, leading=2)
    for name, data in fixtures.items():
        with open(os.path.join(folder, "archive-%s.dorod" % name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
