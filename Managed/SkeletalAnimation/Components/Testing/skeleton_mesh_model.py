#!/usr/bin/env python3
"""Independent float32 model of the skeleton renderer's mesh build.

Reads a JSON description of a sequence of builds of one renderer (default
settings: no separator slots, slot depth step 0, mesh attachments drawn, no
front-facing flips, triangles not fixed): for each build, the posed
skeleton's position and colour, every bone's world matrix and position, and
the draw order's slots with their colours, blend and attachment. It keeps the
renderer's state from build to build (the shared buffers that only grow and
collapse their unused tail to the origin, the two meshes filled in turn with
their records of what they were built from, the submesh triangle arrays the
last submesh keeps larger with a zeroed tail) and prints, for each build,
what the mesh filled by it holds: its vertex count, every position (x, y, z),
colour (rrggbbaa) and UV (u, v) as float32 bit patterns, then its submesh
count and each submesh's index count and indices.

World vertices come from Tools/skeleton_reference.py (the runtime's posing
model); every product and sum is rounded to float32 on its own.

Standard library only. Usage: skeleton_mesh_model.py TOOLS_FOLDER DESCRIPTION.json
"""
import json
import sys

sys.path.insert(0, sys.argv[1])
import skeleton_reference as ref  # noqa: E402

f32, mul, bits = ref.f32, ref.mul, ref.bits


class Posed:
    """What the reference's attachment functions read of a skeleton."""

    def __init__(self, frame):
        self.x = f32(frame['x'])
        self.y = f32(frame['y'])
        self.bones = []
        for b in frame['bones']:
            bone = ref.Bone.__new__(ref.Bone)
            bone.m00, bone.m01 = f32(b['m00']), f32(b['m01'])
            bone.m10, bone.m11 = f32(b['m10']), f32(b['m11'])
            bone.wx, bone.wy = f32(b['wx']), f32(b['wy'])
            self.bones.append(bone)


def color(frame, slot, att):
    """One attachment's premultiplied 8-bit colour."""
    a = int(mul(mul(mul(f32(frame['a']), f32(255.0)), f32(slot['a'])), f32(att['a'])))
    out = []
    for c in 'rgb':
        out.append(int(mul(mul(mul(f32(frame[c]), f32(slot[c])), f32(att[c])), f32(float(a)))) & 0xFF)
    out.append(0 if slot['additive'] else a & 0xFF)
    return out


def counts(att):
    if att is None:
        return None
    if att['kind'] == 'region':
        return 4, 6
    if att['kind'] == 'mesh':
        return len(att['vertices']) // 2, len(att['triangles'])
    return len(att['uvs']) // 2, len(att['triangles'])


class Record:
    def __init__(self):
        self.force = False
        self.attachments = []
        self.args = []


class Renderer:
    def __init__(self):
        self.use_a = False
        self.records = {True: Record(), False: Record()}
        self.meshes = {True: {'submeshes': []}, False: {'submeshes': []}}
        self.assigned = []
        self.submesh_materials = []
        self.submeshes = []  # each [triangles, count, firstVertex]
        self.positions = []
        self.colors = []
        self.uvs = []
        self.stored = 0

    def add_submesh(self, arg, slots):
        material, first_slot, end_slot, t, f, last = arg
        k = len(self.submesh_materials)
        self.submesh_materials.append(material)
        if k >= len(self.submeshes):
            self.submeshes.append([[], 0, -1])
        sub = self.submeshes[k]
        cap = len(sub[0])
        if last and t < cap:
            for i in range(t, cap):
                sub[0][i] = 0
            sub[1] = t
        elif t != cap:
            sub[0] = [0] * t
            sub[1] = 0
        tris = sub[0]
        o, w = 0, f
        for i in range(first_slot, end_slot):
            att = slots[i]['attachment']
            if att is None:
                continue
            if att['kind'] == 'region':
                tris[o:o + 6] = [w, w + 2, w + 1, w + 2, w + 3, w + 1]
                o += 6
                w += 4
            else:
                for j, index in enumerate(att['triangles']):
                    tris[o + j] = w + index
                o += len(att['triangles'])
                w += counts(att)[0]

    def build(self, frame):
        slots = frame['slots']
        n = len(slots)
        current = self.records[self.use_a]
        must = current.force or len(current.attachments) != n
        attachments = []
        args = []
        first_slot = first_vertex = triangles = vertex_count = 0
        previous = None
        for i, slot in enumerate(slots):
            att = slot['attachment']
            ident = att['id'] if att is not None else None
            attachments.append(ident)
            if not must and current.attachments[i] != ident:
                must = True
            c = counts(att)
            if c is None:
                continue
            material = att['page']
            if previous is not None and previous != material:
                args.append((previous, first_slot, i, triangles, first_vertex, False))
                first_slot, first_vertex, triangles = i, vertex_count, 0
            triangles += c[1]
            vertex_count += c[0]
            previous = material
        args.append((previous, first_slot, n, triangles, first_vertex, True))

        same = (not must and len(args) == len(self.assigned) and len(args) == len(current.args) and
                all(a[1:5] == b[1:5] for a, b in zip(args, current.args)) and
                all(m == a[0] for m, a in zip(self.assigned, args)))
        upload = not same
        if upload:
            self.submesh_materials = []
            for arg in args:
                self.add_submesh(arg, slots)
            self.assigned = list(self.submesh_materials)

        if len(self.positions) < vertex_count:
            self.positions = [(0.0, 0.0, 0.0)] * vertex_count
            self.colors = [(0, 0, 0, 0)] * vertex_count
            self.uvs = [(0.0, 0.0)] * vertex_count
            for mesh in self.meshes.values():
                mesh['submeshes'] = []
            for record in self.records.values():
                record.force = True
        elif vertex_count < self.stored:
            for i in range(vertex_count, self.stored):
                self.positions[i] = (0.0, 0.0, 0.0)
        self.stored = vertex_count

        posed = Posed(frame)
        v = 0
        for slot in slots:
            att = slot['attachment']
            if att is None:
                continue
            world = []
            if att['kind'] == 'region':
                d = dict(att, bone=slot['bone'])
                offset_and_world = []
                ref.region(posed, d, offset_and_world)
                world = offset_and_world[8:]
                # Vertices take corners 1, 4, 2, 3.
                order = [0, 3, 1, 2]
                rgba = tuple(color(frame, slot, att))
                uvs = [f32(u) for u in att['uvs']]
                for k, corner in enumerate(order):
                    self.positions[v + k] = (world[2 * corner], world[2 * corner + 1], 0.0)
                    self.colors[v + k] = rgba
                    self.uvs[v + k] = (uvs[2 * corner], uvs[2 * corner + 1])
                v += 4
                continue
            if att['kind'] == 'mesh':
                ref.mesh(posed, dict(att, bone=slot['bone']), world)
            else:
                ref.weighted(posed, att, world)
            rgba = tuple(color(frame, slot, att))
            uvs = [f32(u) for u in att['uvs']]
            for k in range(len(world) // 2):
                self.positions[v] = (world[2 * k], world[2 * k + 1], 0.0)
                self.colors[v] = rgba
                self.uvs[v] = (uvs[2 * k], uvs[2 * k + 1])
                v += 1

        mesh = self.meshes[self.use_a]
        if upload:
            mesh['submeshes'] = [list(self.submeshes[k][0]) for k in range(len(self.submesh_materials))]
            current.force = False
        current.attachments = attachments
        current.args = args
        self.use_a = not self.use_a

        out = [str(len(self.positions))]
        for p in self.positions:
            out.extend(bits(c) for c in p)
        out.extend('%02x%02x%02x%02x' % c for c in self.colors)
        for uv in self.uvs:
            out.extend(bits(c) for c in uv)
        out.append(str(len(mesh['submeshes'])))
        for tris in mesh['submeshes']:
            out.append(str(len(tris)))
            out.extend(str(i) for i in tris)
        return out


def main():
    with open(sys.argv[2]) as source:
        description = json.load(source)
    renderer = Renderer()
    lines = []
    for frame in description['frames']:
        lines.append(' '.join(renderer.build(frame)))
    sys.stdout.write(''.join(line + '\n' for line in lines))


if __name__ == '__main__':
    main()
