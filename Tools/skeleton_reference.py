#!/usr/bin/env python3
"""Independent float32 model of the skeletal runtime's posing arithmetic.

Reads a skeleton description (JSON, from a file named on the command line;
"passes" lists the skeleton flips of each world-transform update in the
order they ran) and prints, one 8-digit hex float32 bit pattern a line, every bone's world
transform after the skeleton's world-transform update (the IK constraints
solved in the bone cache's order), then the offsets and world vertices of the
region attachments and the world vertices of the mesh and weighted mesh
attachments. Every product, sum and quotient is rounded to float32 on its own
(through struct), cos, sin, atan2 and acos are taken in double on float32
arguments and rounded, and the square root is the float32 one.

Standard library only. Usage: skeleton_reference.py DESCRIPTION.json
"""
import json
import math
import struct
import sys

_PACK = struct.Struct('<f')
_BITS = struct.Struct('<I')


def f32(x):
    """x rounded to the nearest float32 (overflow gives infinity)."""
    try:
        return _PACK.unpack(_PACK.pack(x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def add(a, b):
    return f32(a + b)


def sub(a, b):
    return f32(a - b)


def mul(a, b):
    return f32(a * b)


def div(a, b):
    if b == 0.0:
        if a == 0.0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return f32(a / b)


def bits(x):
    return '%08x' % _BITS.unpack(_PACK.pack(x))[0]


PI = f32(3.1415927)
RAD_DEG = f32(57.2957763671875)


def radians(degrees):
    return div(mul(degrees, PI), f32(180.0))


class Bone:
    def __init__(self, d, parent):
        self.parent = parent
        self.x = f32(d['x'])
        self.y = f32(d['y'])
        self.rotation = f32(d['rotation'])
        self.ik = self.rotation
        self.sx = f32(d['scaleX'])
        self.sy = f32(d['scaleY'])
        self.flip_x = d['flipX']
        self.flip_y = d['flipY']
        self.inherit_scale = d['inheritScale']
        self.inherit_rotation = d['inheritRotation']
        self.length = f32(d['length'])
        self.m00 = self.m01 = self.m10 = self.m11 = 0.0
        self.wx = self.wy = self.wr = self.wsx = self.wsy = 0.0
        self.wfx = self.wfy = False


class Skeleton:
    def __init__(self, d):
        self.y_down = d['yDown']
        self.flip_x = d['flipX']
        self.flip_y = d['flipY']
        self.x = f32(d['x'])
        self.y = f32(d['y'])
        self.bones = []
        for b in d['bones']:
            parent = self.bones[b['parent']] if b['parent'] >= 0 else None
            self.bones.append(Bone(b, parent))
        self.ik = []
        for c in d['ik']:
            self.ik.append({
                'bones': [self.bones[i] for i in c['bones']],
                'target': self.bones[c['target']],
                'bend': c['bend'],
                'mix': f32(c['mix']),
            })
        self.cache = self.bone_cache()

    def chain_holds(self, constraint, bone):
        first = constraint['bones'][0]
        c = constraint['bones'][-1]
        while c is not None:
            if c is bone:
                return True
            if c is first:
                return False
            c = c.parent
        return False

    def bone_cache(self):
        n = len(self.ik)
        lists = [[] for _ in range(n + 1)]
        for bone in self.bones:
            matched = False
            current = bone
            while current is not None and not matched:
                for i, constraint in enumerate(self.ik):
                    if self.chain_holds(constraint, current):
                        lists[i].append(bone)
                        lists[i + 1].append(bone)
                        matched = True
                        break
                current = current.parent
            if not matched:
                lists[0].append(bone)
        return lists

    def update_bone(self, bone):
        p = bone.parent
        if p is not None:
            bone.wx = add(add(mul(bone.x, p.m00), mul(bone.y, p.m01)), p.wx)
            bone.wy = add(add(mul(bone.x, p.m10), mul(bone.y, p.m11)), p.wy)
            if bone.inherit_scale:
                bone.wsx = mul(p.wsx, bone.sx)
                bone.wsy = mul(p.wsy, bone.sy)
            else:
                bone.wsx = bone.sx
                bone.wsy = bone.sy
            bone.wr = add(p.wr, bone.ik) if bone.inherit_rotation else bone.ik
            bone.wfx = p.wfx != bone.flip_x
            bone.wfy = p.wfy != bone.flip_y
        else:
            bone.wx = -bone.x if self.flip_x else bone.x
            bone.wy = -bone.y if (self.flip_y != self.y_down) else bone.y
            bone.wsx = bone.sx
            bone.wsy = bone.sy
            bone.wr = bone.ik
            bone.wfx = self.flip_x != bone.flip_x
            bone.wfy = self.flip_y != bone.flip_y
        r = radians(bone.wr)
        cos = f32(math.cos(r))
        sin = f32(math.sin(r))
        if bone.wfx:
            bone.m00 = mul(-cos, bone.wsx)
            bone.m01 = mul(sin, bone.wsy)
        else:
            bone.m00 = mul(cos, bone.wsx)
            bone.m01 = mul(-sin, bone.wsy)
        if bone.wfy != self.y_down:
            bone.m10 = mul(-sin, bone.wsx)
            bone.m11 = mul(-cos, bone.wsy)
        else:
            bone.m10 = mul(sin, bone.wsx)
            bone.m11 = mul(cos, bone.wsy)

    def world_to_local(self, bone, wx, wy):
        dx = sub(wx, bone.wx)
        dy = sub(wy, bone.wy)
        a, b, c, d = bone.m00, bone.m01, bone.m10, bone.m11
        if bone.wfx != (bone.wfy != self.y_down):
            a = -a
            d = -d
        inv = div(f32(1.0), sub(mul(a, d), mul(b, c)))
        lx = sub(mul(mul(dx, a), inv), mul(mul(dy, b), inv))
        ly = sub(mul(mul(dy, d), inv), mul(mul(dx, c), inv))
        return lx, ly

    @staticmethod
    def local_to_world(bone, lx, ly):
        return (add(add(mul(lx, bone.m00), mul(ly, bone.m01)), bone.wx),
                add(add(mul(lx, bone.m10), mul(ly, bone.m11)), bone.wy))

    def apply_one(self, bone, tx, ty, alpha):
        parent_rotation = bone.parent.wr if (bone.inherit_rotation and bone.parent is not None) else 0.0
        rotation = bone.rotation
        r = mul(f32(math.atan2(sub(ty, bone.wy), sub(tx, bone.wx))), RAD_DEG)
        if bone.wfx != (bone.wfy != self.y_down):
            r = -r
        r = sub(r, parent_rotation)
        bone.ik = add(rotation, mul(sub(r, rotation), alpha))

    def apply_two(self, parent, child, tx, ty, bend, alpha):
        child_rotation = child.rotation
        parent_rotation = parent.rotation
        if alpha == 0.0:
            child.ik = child_rotation
            parent.ik = parent_rotation
            return
        pp = parent.parent
        if pp is not None:
            px, py = self.world_to_local(pp, tx, ty)
            tx = mul(sub(px, parent.x), pp.wsx)
            ty = mul(sub(py, parent.y), pp.wsy)
        else:
            tx = sub(tx, parent.x)
            ty = sub(ty, parent.y)
        if child.parent is parent:
            cx, cy = child.x, child.y
        else:
            wx, wy = self.local_to_world(child.parent, child.x, child.y)
            cx, cy = self.world_to_local(parent, wx, wy)
        cx = mul(cx, parent.wsx)
        cy = mul(cy, parent.wsy)
        offset = f32(math.atan2(cy, cx))
        len1 = f32(math.sqrt(add(mul(cx, cx), mul(cy, cy))))
        len2 = mul(child.length, child.wsx)
        cos_denom = mul(add(len1, len1), len2)
        if cos_denom < f32(0.0001):
            angle = mul(f32(math.atan2(ty, tx)), RAD_DEG)
            child.ik = add(child_rotation, mul(sub(sub(angle, parent_rotation), child_rotation), alpha))
            return
        cos = div(sub(sub(add(mul(tx, tx), mul(ty, ty)), mul(len1, len1)), mul(len2, len2)), cos_denom)
        if cos < -1.0:
            cos = -1.0
        elif cos > 1.0:
            cos = 1.0
        child_angle = mul(f32(math.acos(cos)), f32(bend))
        adjacent = add(len1, mul(len2, cos))
        opposite = mul(len2, f32(math.sin(child_angle)))
        parent_angle = f32(math.atan2(sub(mul(ty, adjacent), mul(tx, opposite)),
                                      add(mul(tx, adjacent), mul(ty, opposite))))
        rotation = sub(mul(sub(parent_angle, offset), RAD_DEG), parent_rotation)
        rotation = wrap(rotation)
        parent.ik = add(parent_rotation, mul(rotation, alpha))
        rotation = sub(mul(add(child_angle, offset), RAD_DEG), child_rotation)
        rotation = wrap(rotation)
        child.ik = add(child_rotation, mul(sub(add(rotation, parent.wr), child.parent.wr), alpha))

    def apply(self, constraint):
        bones = constraint['bones']
        target = constraint['target']
        if len(bones) == 1:
            self.apply_one(bones[0], target.wx, target.wy, constraint['mix'])
        elif len(bones) == 2:
            self.apply_two(bones[0], bones[1], target.wx, target.wy, constraint['bend'], constraint['mix'])

    def update_world_transform(self):
        for bone in self.bones:
            bone.ik = bone.rotation
        for i, bones in enumerate(self.cache):
            for bone in bones:
                self.update_bone(bone)
            if i == len(self.cache) - 1:
                break
            self.apply(self.ik[i])


def wrap(rotation):
    if rotation > 180.0:
        return add(rotation, f32(-360.0))
    if rotation < -180.0:
        return add(rotation, f32(360.0))
    return rotation


def region(skeleton, d, out):
    x, y = f32(d['x']), f32(d['y'])
    sx, sy = f32(d['scaleX']), f32(d['scaleY'])
    width, height = f32(d['width']), f32(d['height'])
    region_scale_x = mul(div(width, f32(d['originalWidth'])), sx)
    region_scale_y = mul(div(height, f32(d['originalHeight'])), sy)
    local_x = add(mul(mul(width, f32(-0.5)), sx), mul(f32(d['offsetX']), region_scale_x))
    local_y = add(mul(mul(height, f32(-0.5)), sy), mul(f32(d['offsetY']), region_scale_y))
    local_x2 = add(local_x, mul(f32(d['regionWidth']), region_scale_x))
    local_y2 = add(local_y, mul(f32(d['regionHeight']), region_scale_y))
    r = radians(f32(d['rotation']))
    cos = f32(math.cos(r))
    sin = f32(math.sin(r))

    def xc(t):
        return add(mul(t, cos), x)

    def yc(t):
        return add(mul(t, cos), y)

    def s(t):
        return mul(t, sin)

    offset = [
        sub(xc(local_x), s(local_y)), add(yc(local_y), s(local_x)),
        sub(xc(local_x), s(local_y2)), add(yc(local_y2), s(local_x)),
        sub(xc(local_x2), s(local_y2)), add(yc(local_y2), s(local_x2)),
        sub(xc(local_x2), s(local_y)), add(yc(local_y), s(local_x2)),
    ]
    out.extend(offset)
    bone = skeleton.bones[d['bone']]
    ox = add(skeleton.x, bone.wx)
    oy = add(skeleton.y, bone.wy)
    for k in range(0, 8, 2):
        px, py = offset[k], offset[k + 1]
        out.append(add(ox, add(mul(px, bone.m00), mul(py, bone.m01))))
        out.append(add(oy, add(mul(px, bone.m10), mul(py, bone.m11))))


def mesh(skeleton, d, out):
    bone = skeleton.bones[d['bone']]
    ox = add(skeleton.x, bone.wx)
    oy = add(skeleton.y, bone.wy)
    vertices = [f32(v) for v in d['vertices']]
    deform = d.get('deform')
    source = [f32(v) for v in deform] if deform is not None and len(deform) == len(vertices) else vertices
    for i in range(0, len(vertices), 2):
        vx, vy = source[i], source[i + 1]
        out.append(add(ox, add(mul(vx, bone.m00), mul(vy, bone.m01))))
        out.append(add(oy, add(mul(vx, bone.m10), mul(vy, bone.m11))))


def weighted(skeleton, d, out):
    bones = d['bones']
    weights = [f32(w) for w in d['weights']]
    deform = d.get('deform')
    deform = [f32(v) for v in deform] if deform else None
    v = b = f = 0
    while v < len(bones):
        n = bones[v]
        v += 1
        wx = wy = 0.0
        for _ in range(n):
            bone = skeleton.bones[bones[v]]
            vx, vy, weight = weights[b], weights[b + 1], weights[b + 2]
            if deform is not None:
                vx = add(vx, deform[f])
                vy = add(vy, deform[f + 1])
            wx = add(wx, mul(add(add(mul(vx, bone.m00), mul(vy, bone.m01)), bone.wx), weight))
            wy = add(wy, mul(add(add(mul(vx, bone.m10), mul(vy, bone.m11)), bone.wy), weight))
            v += 1
            b += 3
            f += 2
        out.append(add(wx, skeleton.x))
        out.append(add(wy, skeleton.y))


def main():
    with open(sys.argv[1]) as source:
        description = json.load(source)
    skeleton = Skeleton(description)
    # The world-transform updates in the order they ran, each with the
    # skeleton's flips of its time: a target matched only to a later
    # constraint is read as the previous update left it.
    for flip_x, flip_y in description.get('passes', [[skeleton.flip_x, skeleton.flip_y]]):
        skeleton.flip_x = flip_x
        skeleton.flip_y = flip_y
        skeleton.update_world_transform()
    out = []
    for bone in skeleton.bones:
        out.extend([bone.m00, bone.m01, bone.m10, bone.m11, bone.wx, bone.wy, bone.wr, bone.wsx, bone.wsy, bone.ik])
    for d in description.get('regions', []):
        region(skeleton, d, out)
    for d in description.get('meshes', []):
        mesh(skeleton, d, out)
    for d in description.get('weighted', []):
        weighted(skeleton, d, out)
    sys.stdout.write(''.join(bits(value) + '\n' for value in out))


if __name__ == '__main__':
    main()
