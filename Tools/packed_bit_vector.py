#!/usr/bin/env python3
"""A second implementation of the engine's packed bit vectors and compressed
meshes, written from the format alone (standard library only).

Bit streams hold values of a fixed bit size back to back, least significant
bit first. Three forms: quantised floats (start, range), unsigned integers,
and unit quaternions in 32 bits. A compressed mesh keeps every attribute in
such vectors. Single-precision arithmetic is reproduced by rounding through
struct after every operation the engine does in float.

    packed_bit_vector.py --write FILE   writes the reference fixture the
                                        engine's tests read
    packed_bit_vector.py --check        runs the hand-worked cases
"""

import argparse
import math
import random
import struct


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits_of(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


class BitWriter:
    def __init__(self, byte_count):
        self.data = bytearray(byte_count)
        self.position = 0

    def write(self, value, bits):
        for i in range(bits):
            if (value >> i) & 1:
                self.data[(self.position + i) >> 3] |= 1 << ((self.position + i) & 7)
        self.position += bits


def read_bits(data, position, bits):
    value = 0
    for i in range(bits):
        p = position + i
        value |= ((data[p >> 3] >> (p & 7)) & 1) << i
    return value


def byte_count(count, bits):
    return (count * bits + 7) // 8


# ---- Floats ---------------------------------------------------------------

def pack_floats(values, bit_size, adjust):
    """values: a flat list of floats. Returns (num_items, range, start,
    bit_size, data)."""
    lowest, highest = math.inf, -math.inf
    for v in values:
        lowest = min(lowest, v)
        highest = max(highest, v)
    value_range = f32(highest - lowest)
    if adjust and value_range > 0:
        bit_size += math.ceil(f32(math.log2(value_range)))
        bit_size = max(bit_size, 1)
    bit_size = max(bit_size, 0)
    start = lowest
    stored = 0 if lowest == highest else min(bit_size, 24)
    writer = BitWriter(byte_count(len(values), stored))
    if bit_size != 0 and lowest != highest:
        scale = f32(1.0 / value_range) if value_range > 0 else 0.0
        largest = (1 << stored) - 1
        levels = f32(float(largest))
        for v in values:
            x = f32(f32(v - start) * scale)
            if not x > 0:
                x = 0.0
            elif x > 1:
                x = 1.0
            q = int(f32(f32(levels * x) + 0.5))
            writer.write(min(q, largest), stored)
    return (len(values), value_range, start, stored, bytes(writer.data))


def unpack_floats(vector, first=0, count=None):
    num_items, value_range, start, bit_size, data = vector
    if count is None:
        count = num_items - first
    levels = 1.0 if bit_size == 0 else float((1 << bit_size) - 1)
    scale = value_range / levels
    out = []
    for i in range(first, first + count):
        q = read_bits(data, i * bit_size, bit_size)
        out.append(f32(start + q * scale))
    return out


# ---- Integers -------------------------------------------------------------

def pack_ints(values):
    bit_size = max(values).bit_length() if values else 0
    writer = BitWriter(byte_count(len(values), bit_size))
    for v in values:
        writer.write(v & ((1 << bit_size) - 1), bit_size)
    return (len(values), bit_size, bytes(writer.data))


def unpack_ints(vector):
    num_items, bit_size, data = vector
    return [read_bits(data, i * bit_size, bit_size) for i in range(num_items)]


# ---- Quaternions ----------------------------------------------------------

def component_bits(largest, component):
    return 9 if component == (largest + 1) % 4 else 10


def pack_quats(quats):
    writer = BitWriter(4 * len(quats))
    for q in quats:
        largest = 0
        for c in range(1, 4):
            if abs(q[c]) > abs(q[largest]):
                largest = c
        writer.write(largest + (4 if q[largest] < 0 else 0), 3)
        for c in range(4):
            if c == largest:
                continue
            bits = component_bits(largest, c)
            v = f32(f32(q[c] + 1.0) / 2.0)
            v = min(max(v, 0.0), 1.0)
            writer.write(int(f32(float((1 << bits) - 1) * v)), bits)
    return (len(quats), bytes(writer.data))


def unpack_quats(vector):
    count, data = vector
    out = []
    position = 0
    for _ in range(count):
        flags = read_bits(data, position, 3)
        position += 3
        largest = flags & 3
        q = [0.0] * 4
        total = 0.0
        for c in range(4):
            if c == largest:
                continue
            bits = component_bits(largest, c)
            stored = read_bits(data, position, bits)
            position += bits
            q[c] = f32(stored / (((1 << bits) - 1) / 2.0) - 1.0)
            total = f32(total + f32(q[c] * q[c]))
        rest = f32(1.0 - total)
        q[largest] = f32(math.sqrt(rest)) if rest > 0 else 0.0
        if flags & 4:
            q[largest] = -q[largest]
        out.append(q)
    return out


# ---- Meshes ---------------------------------------------------------------

LEVEL_BITS = {1: (20, 10, 16, 8), 2: (16, 8, 10, 6), 3: (10, 6, 8, 4)}


def compress_mesh(mesh, level):
    """mesh: dict of positions [(x, y, z)], normals, tangents [(x, y, z, w)],
    uv [(u, v)], colors [(r, g, b, a) bytes], skin [(weights4, bones4)],
    indices. Returns the eleven fields in stored order."""
    position_bits, normal_bits, uv_bits, color_bits = LEVEL_BITS[level]
    n = len(mesh["positions"])
    fields = {}
    fields["m_Vertices"] = pack_floats([c for p in mesh["positions"] for c in p], position_bits, False)
    fields["m_UV"] = pack_floats([c for t in mesh["uv"] for c in t], uv_bits, True)
    fields["m_Normals"] = pack_floats([c for v in mesh["normals"] for c in v[:2]], normal_bits, False)
    fields["m_Tangents"] = pack_floats([c for v in mesh["tangents"] for c in v[:2]], normal_bits, False)
    weights, bones = [], []
    for w, b in mesh["skin"]:
        last = 0
        for m in range(4):
            if w[m] != 0:
                last = m
        total = 0
        m = 0
        while m < 3 and m <= last and total <= 30:
            q = int(f32(w[m] * 31.0))
            weights.append(q)
            bones.append(b[m])
            total += q
            m += 1
        if last == 3 and total <= 30:
            bones.append(b[3])
        elif last <= 2 and total <= 30:
            weights[-1] += 31 - total
    fields["m_Weights"] = pack_ints(weights)
    fields["m_NormalSigns"] = pack_ints([1 if v[2] > 0 else 0 for v in mesh["normals"]])
    fields["m_TangentSigns"] = pack_ints([s for v in mesh["tangents"] for s in (1 if v[2] > 0 else 0,
                                                                              1 if v[3] > 0 else 0)])
    fields["m_FloatColors"] = pack_floats([f32(c / 255.0) for col in mesh["colors"] for c in col], color_bits, False)
    fields["m_BoneIndices"] = pack_ints(bones)
    fields["m_Triangles"] = pack_ints(mesh["indices"])
    fields["m_UVInfo"] = (1 | 4) if mesh["uv"] else 0
    assert n * 3 == fields["m_Vertices"][0]
    return fields


def rebuild_unit(x, y, positive):
    zz = f32(f32(1.0 - f32(x * x)) - f32(y * y))
    if zz >= 0:
        z = f32(math.sqrt(zz))
    else:
        length = f32(math.sqrt(f32(f32(x * x) + f32(y * y))))
        x, y, z = f32(x / length), f32(y / length), 0.0
    return x, y, (z if positive else -z)


def decompress_mesh(fields):
    n = fields["m_Vertices"][0] // 3
    out = {"positions": unpack_floats(fields["m_Vertices"])}
    out["uv"] = unpack_floats(fields["m_UV"], 0, 2 * n) if fields["m_UVInfo"] & 4 else []
    normals = []
    xy = unpack_floats(fields["m_Normals"])
    signs = unpack_ints(fields["m_NormalSigns"])
    for i in range(len(signs)):
        normals.extend(rebuild_unit(xy[2 * i], xy[2 * i + 1], signs[i] != 0))
    out["normals"] = normals
    tangents = []
    xy = unpack_floats(fields["m_Tangents"])
    signs = unpack_ints(fields["m_TangentSigns"])
    for i in range(len(signs) // 2):
        tangents.extend(rebuild_unit(xy[2 * i], xy[2 * i + 1], signs[2 * i] != 0))
        tangents.append(1.0 if signs[2 * i + 1] == 1 else -1.0)
    out["tangents"] = tangents
    colors = []
    for v in unpack_floats(fields["m_FloatColors"]):
        v = min(max(v, 0.0), 1.0)
        colors.append(int(f32(f32(v * 255.0) + 0.5)))
    out["colors"] = colors
    skin = [[0.0, 0.0, 0.0, 0.0, 0, 0, 0, 0] for _ in range(n)]
    weights, bones = unpack_ints(fields["m_Weights"]), unpack_ints(fields["m_BoneIndices"])
    vertex = bone = slot = total = 0
    for q in weights:
        if vertex >= n or bone >= len(bones):
            break
        entry = skin[vertex]
        entry[slot] = f32(q / 31.0)
        entry[4 + slot] = bones[bone]
        bone += 1
        total += q
        slot += 1
        if total >= 31:
            for s in range(slot, 4):
                entry[s] = 0.0
                entry[4 + s] = 0
            slot = 4
        elif slot == 3:
            if bone >= len(bones):
                break
            entry[3] = f32((31 - total) / 31.0)
            entry[7] = bones[bone]
            bone += 1
            slot = 4
        if slot == 4:
            vertex, slot, total = vertex + 1, 0, 0
    out["skin"] = skin
    out["indices"] = unpack_ints(fields["m_Triangles"])
    return out


# ---- Fixture ---------------------------------------------------------------

FIELD_ORDER = ["m_Vertices", "m_UV", "m_Normals", "m_Tangents", "m_Weights", "m_NormalSigns", "m_TangentSigns",
               "m_FloatColors", "m_BoneIndices", "m_Triangles"]
FLOAT_FIELDS = {"m_Vertices", "m_UV", "m_Normals", "m_Tangents", "m_FloatColors"}


def hex_float(x):
    return "%08x" % bits_of(x)


def float_vector_tokens(v):
    return [str(v[0]), hex_float(v[1]), hex_float(v[2]), str(v[3]), v[4].hex() or "-"]


def int_vector_tokens(v):
    return [str(v[0]), str(v[1]), v[2].hex() or "-"]


def random_unit(rng, dims):
    while True:
        v = [rng.uniform(-1, 1) for _ in range(dims)]
        length = math.sqrt(sum(c * c for c in v))
        if length > 0.1:
            return [f32(c / length) for c in v]


def random_mesh(rng, n):
    mesh = {"positions": [[f32(rng.uniform(-50, 50)) for _ in range(3)] for _ in range(n)]}
    mesh["normals"] = [random_unit(rng, 3) for _ in range(n)]
    mesh["tangents"] = [random_unit(rng, 3) + [rng.choice([1.0, -1.0])] for _ in range(n)]
    mesh["uv"] = [[f32(rng.uniform(-2, 3)) for _ in range(2)] for _ in range(n)]
    mesh["colors"] = [[rng.randrange(256) for _ in range(4)] for _ in range(n)]
    skin = []
    for _ in range(n):
        raw = [rng.random() if rng.random() < 0.7 else 0.0 for _ in range(4)]
        total = sum(raw)
        weights = [f32(w / total) if total > 0 else 0.0 for w in raw]
        skin.append((weights, [rng.randrange(60) for _ in range(4)]))
    mesh["skin"] = skin
    mesh["indices"] = [rng.randrange(n) for _ in range(3 * n)]
    return mesh


def write_fixture(path):
    rng = random.Random(20261218)
    lines = []
    for _ in range(40):
        count = rng.randrange(1, 60)
        scale = 10 ** rng.uniform(-4, 4)
        values = [f32(rng.uniform(-1, 1) * scale) for _ in range(count)]
        bits = rng.randrange(0, 31)
        adjust = rng.random() < 0.5
        vector = pack_floats(values, bits, adjust)
        lines.append(" ".join(["F", str(bits), str(int(adjust)), str(count)] + [hex_float(v) for v in values] +
                              float_vector_tokens(vector) + [hex_float(v) for v in unpack_floats(vector)]))
    for _ in range(20):
        count = rng.randrange(1, 50)
        width = rng.randrange(0, 33)
        values = [rng.randrange(1 << width) if width else 0 for _ in range(count)]
        lines.append(" ".join(["I", str(count)] + [str(v) for v in values] + int_vector_tokens(pack_ints(values))[1:]))
    quats = [random_unit(rng, 4) for _ in range(60)] + [[0.0, 0.0, 0.0, 1.0], [0.5, -0.5, 0.5, -0.5]]
    packed = pack_quats(quats)
    lines.append(" ".join(["Q", str(len(quats))] + [hex_float(c) for q in quats for c in q] + [packed[1].hex()] +
                          [hex_float(c) for q in unpack_quats(packed) for c in q]))
    for level in (1, 2, 3):
        n = rng.randrange(3, 40)
        mesh = random_mesh(rng, n)
        fields = compress_mesh(mesh, level)
        decoded = decompress_mesh(fields)
        tokens = ["M", str(level), str(n), str(len(mesh["indices"]))]
        tokens += [hex_float(c) for key in ("positions", "normals", "tangents", "uv") for v in mesh[key] for c in v]
        tokens += [str(c) for col in mesh["colors"] for c in col]
        for weights, bones in mesh["skin"]:
            tokens += [hex_float(w) for w in weights] + [str(b) for b in bones]
        tokens += [str(i) for i in mesh["indices"]]
        for name in FIELD_ORDER:
            tokens += float_vector_tokens(fields[name]) if name in FLOAT_FIELDS else int_vector_tokens(fields[name])
        tokens.append(str(fields["m_UVInfo"]))
        tokens += [hex_float(c) for key in ("positions", "normals", "tangents", "uv") for c in decoded[key]]
        tokens += [str(c) for c in decoded["colors"]]
        for entry in decoded["skin"]:
            tokens += [hex_float(w) for w in entry[:4]] + [str(b) for b in entry[4:]]
        lines.append(" ".join(tokens))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def check():
    v = pack_floats([0.0, 0.5, 1.0], 2, False)
    assert v[3] == 2 and v[4] == bytes([0x38]), v
    assert unpack_floats(v) == [0.0, f32(2 / 3), 1.0]
    assert pack_floats([7.5] * 4, 16, False)[3:] == (0, b"")
    assert pack_floats([0.0, 300.0], 30, False)[3] == 24
    assert pack_floats([0.0, 300.0], 8, True)[3] == 17
    assert pack_floats([0.0, f32(0.001)], 8, True)[3] == 1
    assert pack_ints([0, 5]) == (2, 3, bytes([0x28]))
    assert pack_ints([0, 5, 3])[2] == bytes([0xE8, 0x00])
    assert [pack_ints([v])[1] for v in (255, 256, 65535)] == [8, 9, 16]
    word = int.from_bytes(pack_quats([[0.0, 0.0, 0.0, 1.0]])[1], "little")
    assert (word & 7, (word >> 3) & 0x1FF, (word >> 12) & 0x3FF, (word >> 22) & 0x3FF) == (3, 255, 511, 511)
    skin = {"positions": [[0, 0, 0]] * 3, "normals": [], "tangents": [], "uv": [], "colors": [], "indices": [],
            "skin": [([0, 0, 0, 0], [4, 5, 6, 7]), ([f32(0.5), f32(0.3), f32(0.2), 0], [1, 2, 3, 0]),
                     ([1, 0, 0, 0], [9, 0, 0, 0])]}
    fields = compress_mesh(skin, 1)
    assert unpack_ints(fields["m_Weights"]) == [31, 15, 9, 7, 31]
    assert unpack_ints(fields["m_BoneIndices"]) == [4, 1, 2, 3, 9]
    print("packed_bit_vector: all checks passed")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--write", metavar="FILE")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.check or not args.write:
        check()
    if args.write:
        write_fixture(args.write)


if __name__ == "__main__":
    main()
