#!/usr/bin/env python3
"""The lighting sample's picture worked out on its own, and a frame checked
against it.

Casts a ray through each pixel centre of scene "Lit" of
Samples/LightingScene/game.json (the floor and the boxes as exact shapes, the
sphere as an exact sphere), and evaluates there, in double precision, the
equations that Tools/DataBuilder/BuiltinShaders/Standard.shader states: the
main directional light and the ambient harmonics in the base pass with
emission and fog, one added pass for each other light. A light that casts
shadows leaves out the points whose way to it meets another shape (without
end towards a directional light, up to a local light's position), its
strength and, for the sun, the fade towards the quality level's shadow
distance applied as the screen-space mask holds them (8 bits); the
comparison leaves out pixels within 3 of a shadow's edge. The camera, the
lights, the ambient and the fog come from the description; the ambient
harmonics are accumulated with the engine's spherical-harmonics operations
(a constant term for the equator colour, a directional light up for sky
minus equator and one down for ground minus equator, the colours made
linear), the attenuation is sampled as the player's built-in
"DorodAttenuation" texture holds it (1024 texels of 16 bits) and the spot
cone from the built-in "Soft.psd" disc (32 x 32 texels of 8 bits), both with
bilinear filtering. The frame buffer holds 8 bits a channel, so each pass is
rounded before the next one adds to it.

For scene "Probes" it bakes the probes of the scene's grid as the builder
does (the ambient harmonics plus each baked point light as a directional
light from the probe towards it, its colour made linear times its intensity
and attenuated by the falloff at distance^2 / range^2), finds the tetrahedron
of the grid's six-way split holding each probe-lit sphere's centre with its
barycentric weights, and evaluates the blended harmonics at the exact
sphere's normal under the pixel of the centre; that pixel of the frame must
match within the tolerance, the left sphere be redder than blue and the right
one bluer than red.

    lighting_reference.py --frame F.png [--probes-frame P.png] [--deferred-frame D.png]
                          [--reference OUT.png] [--diff D.png] [--tolerance 3]
                          [--description game.json]

    lighting_reference.py --player dorod-player --data DATA [--input SCRIPT]
                          [--diff D.png] ...

runs the player twice under a fixed step with PNG capture every 10 frames,
checks that both runs wrote the same files and compares their frame 10 (and,
when the description has scene "Probes", frame 30 as above; when it has
scene "Deferred", "Lit" drawn by the legacy deferred path, frame 50 as
frame 10, its diff image beside the other with "-deferred" in its name). Either
form writes the reference image when asked and compares the frame with it on the
pixels of flat faces: silhouettes (a pixel whose 3 x 3 neighbourhood sees
more than one face), the sphere, the red lamp's halo and shadow edges are
left out. Exits 1 when a compared pixel differs by more than the tolerance
in a channel or when no compared pixel lies in the shadow of a light that
casts one,
writing the diff image (the difference times 16, compared pixels only) when
asked. Standard library only.
"""

import argparse
import json
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_DESCRIPTION = os.path.join(HERE, "..", "Samples", "LightingScene", "game.json")


# --- files -------------------------------------------------------------------

def strip_comments(text):
    out = []
    i = 0
    in_string = False
    while i < len(text):
        c = text[i]
        if in_string:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif text.startswith("//", i):
            while i < len(text) and text[i] != "\n":
                i += 1
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos = 8
    idat = b""
    width = height = colour_type = None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or colour_type not in (2, 6) or chunk[12] != 0:
                raise ValueError(path + ": only 8-bit RGB or RGBA without interlacing")
        elif kind == b"IDAT":
            idat += chunk
    raw = zlib.decompress(idat)
    bpp = 3 if colour_type == 2 else 4
    stride = width * bpp
    rows = []
    previous = bytearray(stride)
    p = 0
    for _ in range(height):
        kind = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# --- vectors and rotations -----------------------------------------------------

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalize(a):
    n = math.sqrt(dot(a, a))
    return mul(a, 1.0 / n) if n > 0 else a


def mat_vec(m, v):
    return (m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2])


def mat_mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)] for r in range(3)]


def transpose(m):
    return [[m[c][r] for c in range(3)] for r in range(3)]


def euler_rotation(degrees):
    """The engine's default order: z first, then x, then y (R = Ry Rx Rz)."""
    x, y, z = (math.radians(a) for a in degrees)
    rx = [[1, 0, 0], [0, math.cos(x), -math.sin(x)], [0, math.sin(x), math.cos(x)]]
    ry = [[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]]
    rz = [[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]]
    return mat_mul(ry, mat_mul(rx, rz))


# --- colour, falloff and the built-in textures ---------------------------------

def gamma_to_linear(x):
    if x <= 0.04045:
        return x / 12.92
    if x < 1.0:
        return ((x + 0.055) / 1.055) ** 2.4
    if x == 1.0:
        return 1.0
    return x ** 2.2


def linear_to_gamma(x):
    if x <= 0.0:
        return 0.0
    if x <= 0.0031308:
        return 12.92 * x
    if x < 1.0:
        return 1.055 * x ** (1 / 2.4) - 0.055
    if x == 1.0:
        return 1.0
    return x ** 0.45454547


def light_falloff(t):
    if t > 1.0:
        return 0.0
    value = 1.0 / (1.0 + 25.0 * t)
    if t < 0.64000005:
        return value
    return value * (1.0 + (t - 0.64000005) / -0.35999995)


ATTENUATION = [math.floor(light_falloff(x / 1024.0) * 65535.0 + 0.5) / 65535.0 for x in range(1024)]


def cookie_texel(x, y, size=32):
    dx = (x + 0.5) / size - 0.5
    dy = (y + 0.5) / size - 0.5
    s = min(1.0, max(0.0, 1.0 - 2.0 * math.sqrt(dx * dx + dy * dy)))
    return math.floor(255.0 * s * s * (3.0 - 2.0 * s) + 0.5) / 255.0


COOKIE = [[cookie_texel(x, y) for x in range(32)] for y in range(32)]


def sample_linear_1d(texels, u):
    n = len(texels)
    f = u * n - 0.5
    i = math.floor(f)
    w = f - i
    a = texels[min(max(i, 0), n - 1)]
    b = texels[min(max(i + 1, 0), n - 1)]
    return a + (b - a) * w


def sample_cookie(u, v):
    n = 32
    fx, fy = u * n - 0.5, v * n - 0.5
    ix, iy = math.floor(fx), math.floor(fy)
    wx, wy = fx - ix, fy - iy

    def texel(x, y):
        return COOKIE[min(max(y, 0), n - 1)][min(max(x, 0), n - 1)]

    top = texel(ix, iy) * (1 - wx) + texel(ix + 1, iy) * wx
    bottom = texel(ix, iy + 1) * (1 - wx) + texel(ix + 1, iy + 1) * wx
    return top * (1 - wy) + bottom * wy


# --- spherical harmonics -------------------------------------------------------

SH_FACTORS = (0.28209478, -0.32573497, 0.32573497, -0.32573497, 0.2731371, -0.2731371, 0.07884789, -0.2731371,
              0.13656855)


def sh_add_directional(sh, d, colour):
    x, y, z = d
    basis = (0.2820948, 0.48860252 * -y, 0.48860252 * z, 0.48860252 * -x, 1.0925485 * x * y,
             1.0925485 * -y * z, 0.9461747 * (z * z - 0.33333334), 1.0925485 * -x * z, 0.54627424 * (x * x - y * y))
    for c in range(3):
        k = colour[c] * 2.956793
        for i in range(9):
            sh[c][i] += k * basis[i] * SH_FACTORS[i]


def sh_evaluate(sh, n):
    """The base pass's SH(n) from the shader constants the loops upload."""
    out = []
    nb = (n[0] * n[1], n[1] * n[2], n[2] * n[2], n[2] * n[0])
    for c in range(3):
        s = sh[c]
        a = (s[3], s[1], s[2], s[0] - s[6])
        b = (s[4], s[5], 3 * s[6], s[7])
        value = a[0] * n[0] + a[1] * n[1] + a[2] * n[2] + a[3]
        value += b[0] * nb[0] + b[1] * nb[1] + b[2] * nb[2] + b[3] * nb[3]
        value += s[8] * (n[0] * n[0] - n[1] * n[1])
        out.append(max(0.0, value))
    return tuple(out)


# --- the scene -----------------------------------------------------------------

def colour_of(value):
    if isinstance(value, dict):
        return (value["r"], value["g"], value["b"])
    return tuple(value[:3])


class Scene:
    def __init__(self, description, scene_name="Lit"):
        self.width = description["playerSettings"]["defaultScreenWidth"]
        self.height = description["playerSettings"]["defaultScreenHeight"]
        materials = {m["name"]: m for m in description["materials"]}
        primitives = {m["name"]: m["primitive"] for m in description["meshes"]}
        scene = next(s for s in description["scenes"] if os.path.basename(s["path"]).startswith(scene_name))
        rs = scene["renderSettings"]
        quality = description.get("qualitySettings", {})
        levels = quality.get("m_QualitySettings", [])
        level = levels[quality.get("m_CurrentQuality", 0)] if levels else {}
        self.shadows_on = level.get("shadows", 0) != 0 and level.get("shadowDistance", 15.0) > 0
        self.shadow_distance = level.get("shadowDistance", 15.0)
        self.stable_fit = level.get("shadowProjection", 1) == 1
        self.fog = rs.get("m_Fog", False) and rs.get("m_FogMode", 0) == 1
        self.fog_colour = colour_of(rs.get("m_FogColor", (0, 0, 0)))
        self.fog_start = rs.get("m_LinearFogStart", 0)
        self.fog_end = rs.get("m_LinearFogEnd", 300)
        self.probe_grid = scene.get("lightProbes")
        sky = [gamma_to_linear(v) for v in colour_of(rs["m_AmbientSkyColor"])]
        equator = [gamma_to_linear(v) for v in colour_of(rs["m_AmbientEquatorColor"])]
        ground = [gamma_to_linear(v) for v in colour_of(rs["m_AmbientGroundColor"])]
        self.sh = [[0.0] * 9 for _ in range(3)]
        for c in range(3):
            self.sh[c][0] += equator[c]
        sh_add_directional(self.sh, (0, 1, 0), sub(sky, equator))
        sh_add_directional(self.sh, (0, -1, 0), sub(ground, equator))
        self.shapes = []
        self.lights = []
        for obj in scene["objects"]:
            position = tuple(obj.get("position", (0, 0, 0)))
            rotation = euler_rotation(obj.get("eulerAngles", (0, 0, 0)))
            scale = tuple(obj.get("scale", (1, 1, 1)))
            components = obj.get("components", [])
            if "Camera" in components:
                cam = obj["camera"]
                self.camera_position = position
                self.camera_rotation = rotation
                self.fov = cam["field of view"]
                self.far = cam["far clip plane"]
                self.background = colour_of(cam["m_BackGroundColor"])
                continue
            fields = {}
            for component in components:
                if isinstance(component, dict):
                    fields[component["class"]] = component.get("fields", {})
            if "Light" in fields:
                f = fields["Light"]
                intensity = f.get("m_Intensity", 1.0)
                colour = colour_of(f.get("m_Color", {"r": 1, "g": 1, "b": 1}))
                # The final colour is linear; the gamma-space player hands
                # the shaders its gamma form.
                colour = tuple(linear_to_gamma(gamma_to_linear(intensity * c)) for c in colour)
                self.lights.append({"name": obj["name"], "type": f.get("m_Type", 2), "colour": colour,
                                    "linear": tuple(intensity * gamma_to_linear(c) for c in
                                                    colour_of(f.get("m_Color", {"r": 1, "g": 1, "b": 1}))),
                                    "baked": f.get("m_Lightmapping", 4) == 2,
                                    "position": position, "rotation": rotation,
                                    "range": f.get("m_Range", 10.0), "angle": f.get("m_SpotAngle", 30.0),
                                    "halo": f.get("m_DrawHalo", False),
                                    "shadows": f.get("m_Shadows", {}).get("m_Type", 0),
                                    "strength": f.get("m_Shadows", {}).get("m_Strength", 1.0)})
            if "MeshFilter" in fields:
                material = materials[fields["MeshRenderer"]["m_Materials"][0]]
                colours = material.get("colors", {})
                self.shapes.append({"name": obj["name"], "kind": primitives[fields["MeshFilter"]["m_Mesh"]],
                                    "probes": fields["MeshRenderer"].get("m_LightProbeUsage", 1) == 1,
                                    "position": position, "rotation": rotation, "scale": scale,
                                    "albedo": colour_of(colours.get("_Color", (1, 1, 1))),
                                    "emission": colour_of(colours.get("_EmissionColor", (0, 0, 0)))})
        # The main light: the brightest directional light.
        directional = [l for l in self.lights if l["type"] == 1]
        self.main = max(directional, key=lambda l: sum(l["colour"])) if directional else None
        self.forward = mat_vec(self.camera_rotation, (0, 0, 1))
        self.up = mat_vec(self.camera_rotation, (0, 1, 0))
        self.right = mat_vec(self.camera_rotation, (1, 0, 0))
        # The shadows' fade: with stable fit a sphere ahead of the camera,
        # else the view depth; shadows end over the last fifth of the
        # shadow distance (the distance taken no farther than the far
        # plane).
        self.shadow_distance = min(self.shadow_distance, self.far)
        if self.stable_fit:
            d = 0.4 * min(1.0, max(0.0, 1.0 - self.fov / 180.0))
            self.fade_centre = add(self.camera_position, mul(self.forward, d * self.shadow_distance))
            self.fade_end = (1.0 - d) * self.shadow_distance
        else:
            self.fade_centre = None
            self.fade_end = self.shadow_distance
        self.fade_start = self.fade_end - 0.2 * self.shadow_distance

    def shadowed(self, p, shape_index, lamp):
        """Whether the way from p to the light is blocked by another shape:
        towards a directional light without end, to a local light's
        position otherwise."""
        if lamp["type"] == 1:
            found = self.hit(p, mul(mat_vec(lamp["rotation"], (0, 0, 1)), -1), shape_index)
            return found is not None
        found = self.hit(p, sub(lamp["position"], p), shape_index)
        return found is not None and found[0] < 1.0

    def shadow_attenuation(self, p, shape_index, lamp):
        """The light's shadow factor at p (1 unshadowed) and whether the
        shadow test found p shadowed; a directional light's factor is
        stored in the 8-bit screen-space mask."""
        if not self.shadows_on or lamp["shadows"] == 0:
            return 1.0, False
        hidden = self.shadowed(p, shape_index, lamp)
        if lamp["type"] != 1:
            return (1.0 - lamp["strength"] if hidden else 1.0), hidden
        if self.fade_centre is not None:
            distance = math.sqrt(dot(sub(p, self.fade_centre), sub(p, self.fade_centre)))
        else:
            distance = dot(sub(p, self.camera_position), self.forward)
        z = 1.0 / (self.fade_end - self.fade_start)
        fade = min(1.0, max(0.0, distance * z - self.fade_start * z))
        value = min(1.0, max(0.0, (1.0 - lamp["strength"] if hidden else 1.0) + fade))
        return round(value * 255) / 255.0, hidden and fade < 1.0

    def ray(self, px, py):
        t = math.tan(math.radians(self.fov) / 2)
        aspect = self.width / self.height
        x = (2.0 * (px + 0.5) / self.width - 1.0) * t * aspect
        y = (1.0 - 2.0 * (py + 0.5) / self.height) * t
        return normalize(add(self.forward, add(mul(self.right, x), mul(self.up, y))))

    def hit(self, origin, direction, skip=None):
        best = None
        for index, shape in enumerate(self.shapes):
            if index == skip:
                continue
            # The inverse rotation, worked out once a shape (every ray asks).
            inverse = shape.get("inverse")
            if inverse is None:
                inverse = shape["inverse"] = transpose(shape["rotation"])
            s = shape["scale"]
            o = mat_vec(inverse, sub(origin, shape["position"]))
            d = mat_vec(inverse, direction)
            o = (o[0] / s[0], o[1] / s[1], o[2] / s[2])
            d = (d[0] / s[0], d[1] / s[1], d[2] / s[2])
            found = None
            if shape["kind"] == "plane":
                if abs(d[1]) > 1e-12:
                    t = -o[1] / d[1]
                    p = add(o, mul(d, t))
                    if t > 0 and abs(p[0]) <= 0.5 and abs(p[2]) <= 0.5:
                        found = (t, (0, 1 if o[1] > 0 else -1, 0), 0)
            elif shape["kind"] == "box":
                near, far, axis, sign = -1e30, 1e30, 0, 1
                ok = True
                for a in range(3):
                    if abs(d[a]) < 1e-15:
                        if abs(o[a]) > 0.5:
                            ok = False
                        continue
                    t0, t1 = (-0.5 - o[a]) / d[a], (0.5 - o[a]) / d[a]
                    entering = -1 if t0 < t1 else 1
                    if t0 > t1:
                        t0, t1 = t1, t0
                    if t0 > near:
                        near, axis, sign = t0, a, entering
                    far = min(far, t1)
                if ok and near <= far and near > 0:
                    normal = [0, 0, 0]
                    normal[axis] = sign
                    found = (near, tuple(normal), axis * 2 + (sign > 0))
            elif shape["kind"] == "sphere":
                b = dot(o, d)
                c = dot(o, o) - 0.25
                a = dot(d, d)
                disc = b * b - a * c
                if disc >= 0:
                    t = (-b - math.sqrt(disc)) / a
                    if t > 0:
                        found = (t, add(o, mul(d, t)), 0)
            if found is None:
                continue
            t_local, local_normal, face = found
            # The local parameter is the world one: the direction was only
            # rotated and scaled, not renormalised.
            if best is None or t_local < best[0]:
                n = (local_normal[0] / s[0], local_normal[1] / s[1], local_normal[2] / s[2])
                best = (t_local, index, face, normalize(mat_vec(shape["rotation"], n)))
        return best

    def shade(self, p, n, shape, shape_index=None):
        """The passes' colours at p, the lights that shadow p and those of
        them whose light would add at least VISIBLE a channel there."""
        albedo = shape["albedo"]
        hidden = []
        seen = []
        depth = dot(sub(p, self.camera_position), self.forward)
        f = 1.0
        if self.fog:
            f = min(1.0, max(0.0, (self.fog_end - depth) / (self.fog_end - self.fog_start)))
        light = list(sh_evaluate(self.sh, n))
        if self.main is not None:
            l = mul(mat_vec(self.main["rotation"], (0, 0, 1)), -1)
            k = max(0.0, dot(n, l))
            if k > 0.0:
                shadow, blocked = self.shadow_attenuation(p, shape_index, self.main)
                if blocked:
                    hidden.append(self.main["name"])
                    if max(albedo[c] * self.main["colour"][c] * k for c in range(3)) * f >= VISIBLE:
                        seen.append(self.main["name"])
                k *= shadow
            light = [light[c] + self.main["colour"][c] * k for c in range(3)]
        base = [albedo[c] * light[c] + shape["emission"][c] for c in range(3)]
        base = [self.fog_colour[c] + (base[c] - self.fog_colour[c]) * f for c in range(3)]
        passes = [base]
        for lamp in self.lights:
            if lamp is self.main or lamp["type"] not in (0, 2):
                continue
            q = mul(mat_vec(transpose(lamp["rotation"]), sub(p, lamp["position"])), 1.0 / lamp["range"])
            r2 = dot(q, q)
            atten = sample_linear_1d(ATTENUATION, r2)
            if lamp["type"] == 0:
                w = 2.0 * math.tan(math.radians(lamp["angle"]) / 2) * q[2]
                if q[2] <= 0:
                    continue
                atten *= sample_cookie(q[0] / w + 0.5, q[1] / w + 0.5)
            l = normalize(sub(lamp["position"], p))
            k = max(0.0, dot(n, l)) * atten * f
            if k > 0.0:
                shadow, blocked = self.shadow_attenuation(p, shape_index, lamp)
                if blocked:
                    hidden.append(lamp["name"])
                    if max(albedo[c] * lamp["colour"][c] * k for c in range(3)) >= VISIBLE:
                        seen.append(lamp["name"])
                k *= shadow
            passes.append([albedo[c] * lamp["colour"][c] * k for c in range(3)])
        return passes, tuple(hidden), tuple(seen)

    def render(self):
        """Rows of (colour, key, shadows): key names the face a pixel sees,
        None for the background, "skip" for pixels never compared; shadows
        names the lights whose shadow covers the pixel."""
        rows = []
        halos = [l for l in self.lights if l["halo"]]
        for py in range(self.height):
            row = []
            for px in range(self.width):
                direction = self.ray(px, py)
                found = self.hit(self.camera_position, direction)
                if found is None:
                    colour = [round(min(1.0, max(0.0, c)) * 255) for c in self.background]
                    key = None
                    hidden = seen = ()
                else:
                    t, index, face, n = found
                    shape = self.shapes[index]
                    p = add(self.camera_position, mul(direction, t))
                    passes, hidden, seen = self.shade(p, n, shape, index)
                    colour = [0, 0, 0]
                    for values in passes:
                        colour = [min(255, colour[c] + round(min(1.0, max(0.0, values[c])) * 255)) for c in range(3)]
                    key = (index, face) if shape["kind"] != "sphere" else "skip"
                for lamp in halos:
                    # The halo's billboard: left out where the ray passes
                    # within its size of the light.
                    to_lamp = sub(lamp["position"], self.camera_position)
                    along = dot(to_lamp, direction)
                    miss = sub(to_lamp, mul(direction, along))
                    if dot(miss, miss) < (0.5 * lamp["range"] * 1.2) ** 2:
                        key = "skip"
                row.append((tuple(colour), key, hidden, seen))
            rows.append(row)
        return rows


# --- light probes --------------------------------------------------------------

AXIS_ORDERS = ((0, 1, 2), (0, 2, 1), (1, 0, 2), (1, 2, 0), (2, 0, 1), (2, 1, 0))


def bake_probe(scene, p):
    """A probe's harmonics as the builder bakes them: the ambient, and each
    baked point light as a directional light from the probe towards it,
    attenuated by the realtime falloff at distance^2 / range^2."""
    sh = [list(channel) for channel in scene.sh]
    for lamp in scene.lights:
        if not lamp["baked"] or lamp["type"] != 2:
            continue
        delta = sub(lamp["position"], p)
        d2 = dot(delta, delta)
        if d2 <= 1e-30:
            continue
        atten = light_falloff(d2 / (lamp["range"] * lamp["range"]))
        sh_add_directional(sh, normalize(delta), mul(lamp["linear"], atten))
    return sh


def probe_harmonics(scene, p):
    """The harmonics at p: the grid cell holding it, split into six
    tetrahedra along its main diagonal as the builder splits it, the
    barycentric weights in the one that holds p, the corners' harmonics
    blended with them."""
    grid = scene.probe_grid
    origin, spacing, counts = grid["origin"], grid["spacing"], grid["counts"]
    cell = [min(max(int(math.floor((p[a] - origin[a]) / spacing[a])), 0), counts[a] - 2) for a in range(3)]

    def corner(index):
        return tuple(origin[a] + index[a] * spacing[a] for a in range(3))

    for order in AXIS_ORDERS:
        at = list(cell)
        corners = [corner(at)]
        for axis in order:
            at[axis] += 1
            corners.append(corner(at))
        # Solve p - c3 = sum w_k (c_k - c3) by Cramer's rule.
        columns = [sub(corners[k], corners[3]) for k in range(3)]
        target = sub(p, corners[3])

        def det(a, b, c):
            return dot(a, (b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2], b[0] * c[1] - b[1] * c[0]))

        d = det(*columns)
        w = [det(target, columns[1], columns[2]) / d, det(columns[0], target, columns[2]) / d,
             det(columns[0], columns[1], target) / d]
        w.append(1.0 - sum(w))
        if min(w) >= -1e-9:
            out = [[0.0] * 9 for _ in range(3)]
            for k in range(4):
                baked = bake_probe(scene, corners[k])
                for c in range(3):
                    for i in range(9):
                        out[c][i] += w[k] * baked[c][i]
            return out
    raise ValueError("no tetrahedron of the grid holds %s" % (p,))


def probe_sphere_centres(scene):
    """For each probe-lit sphere: its name, the pixel its centre projects
    to and that pixel's expected colour (the albedo times the blended
    harmonics at the exact sphere's normal there, in 8 bits)."""
    out = []
    t = math.tan(math.radians(scene.fov) / 2)
    aspect = scene.width / scene.height
    for index, shape in enumerate(scene.shapes):
        if shape["kind"] != "sphere" or not shape["probes"]:
            continue
        v = sub(shape["position"], scene.camera_position)
        depth = dot(v, scene.forward)
        x = dot(v, scene.right) / depth / (t * aspect)
        y = dot(v, scene.up) / depth / t
        px = int(math.floor((x + 1) / 2 * scene.width))
        py = int(math.floor((1 - y) / 2 * scene.height))
        found = scene.hit(scene.camera_position, scene.ray(px, py))
        if found is None or found[1] != index:
            raise ValueError("the centre of %s is hidden" % shape["name"])
        light = sh_evaluate(probe_harmonics(scene, shape["position"]), found[3])
        colour = tuple(round(min(1.0, max(0.0, shape["albedo"][c] * light[c])) * 255) for c in range(3))
        out.append((shape["name"], px, py, colour))
    return out


def check_probes(description, frame_path, tolerance):
    """Each probe-lit sphere's centre pixel of scene "Probes" against the
    worked-out colour; the left sphere redder than blue, the right one
    bluer than red."""
    scene = Scene(description, "Probes")
    width, height, frame = read_png(frame_path)
    if (width, height) != (scene.width, scene.height):
        print("%s: %d x %d, expected %d x %d" % (frame_path, width, height, scene.width, scene.height))
        return 1
    failed = 0
    colours = {}
    for name, px, py, expected in probe_sphere_centres(scene):
        got = tuple(frame[py][px][:3])
        colours[name] = got
        d = max(abs(expected[c] - got[c]) for c in range(3))
        print("%s: pixel (%d, %d) %s, expected %s (%d/255)" % (name, px, py, got, expected, d))
        if d > tolerance:
            failed += 1
    left, right = colours.get("Left Sphere"), colours.get("Right Sphere")
    if left is None or right is None or not (left[0] > left[2] and right[2] > right[0]):
        print("the left sphere is not red and the right one blue: %s, %s" % (left, right))
        failed += 1
    return 1 if failed or not colours else 0


SHADOW_EDGE = 3
# A light's shadow counts as seen at a pixel where the light would add at
# least this much a channel.
VISIBLE = 8 / 255.0


def compare(reference, frame, tolerance):
    """Compares the flat faces' pixels more than SHADOW_EDGE pixels from a
    shadow's edge; also counts, for each light, the compared pixels where its
    shadow is seen."""
    height, width = len(reference), len(reference[0])
    compared = failed = 0
    worst = 0
    in_shadow = {}
    diff = [[(0, 0, 0)] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            key = reference[y][x][1]
            if key == "skip" or x in (0, width - 1) or y in (0, height - 1):
                continue
            if any(reference[y + j][x + i][1] != key for j in (-1, 0, 1) for i in (-1, 0, 1)):
                continue
            hidden = reference[y][x][2]
            window = range(-SHADOW_EDGE, SHADOW_EDGE + 1)
            rows = [reference[min(max(y + j, 0), height - 1)] for j in window]
            columns = [min(max(x + i, 0), width - 1) for i in window]
            if any(row[i][2] != hidden for row in rows for i in columns):
                continue
            expected = reference[y][x][0]
            got = frame[y][x]
            d = max(abs(expected[c] - got[c]) for c in range(3))
            compared += 1
            for name in reference[y][x][3]:
                in_shadow[name] = in_shadow.get(name, 0) + 1
            worst = max(worst, d)
            if d > tolerance:
                failed += 1
            diff[y][x] = tuple(min(255, abs(expected[c] - got[c]) * 16) for c in range(3))
    return compared, failed, worst, diff, in_shadow


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--description", default=DEFAULT_DESCRIPTION)
    parser.add_argument("--frame")
    parser.add_argument("--reference")
    parser.add_argument("--diff")
    parser.add_argument("--tolerance", type=int, default=3)
    parser.add_argument("--player")
    parser.add_argument("--data")
    parser.add_argument("--input", default=os.path.join(HERE, "..", "Samples", "LightingScene", "input.txt"))
    parser.add_argument("--probes-frame")
    parser.add_argument("--deferred-frame")
    args = parser.parse_args()
    if args.player:
        with tempfile.TemporaryDirectory() as work:
            runs = []
            for run in ("a", "b"):
                folder = os.path.join(work, run)
                os.makedirs(os.path.join(folder, "persistent"))
                os.makedirs(os.path.join(folder, "png"))
                command = [args.player, "-data-folder", args.data, "-fixed-step", "0.0333", "-input-script",
                           args.input, "-persistent-data-folder", os.path.join(folder, "persistent"), "-png-dir",
                           os.path.join(folder, "png"), "-png-every", "10"]
                result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
                if result.returncode != 0:
                    sys.stdout.write(result.stdout.decode(errors="replace"))
                    print("the player failed with status %d" % result.returncode)
                    return 1
                png = os.path.join(folder, "png")
                runs.append({name: open(os.path.join(png, name), "rb").read() for name in sorted(os.listdir(png))})
            if not runs[0] or runs[0] != runs[1]:
                print("the two runs wrote different frames: %s and %s" % (sorted(runs[0]), sorted(runs[1])))
                return 1
            args.frame = os.path.join(work, "frame-000010.png")
            if "frame-000010.png" not in runs[0]:
                print("no frame 10 among %s" % sorted(runs[0]))
                return 1
            with open(args.frame, "wb") as f:
                f.write(runs[0]["frame-000010.png"])
            for scene_name, number, attribute in (("Probes", 30, "probes_frame"), ("Deferred", 50, "deferred_frame")):
                if not has_scene(args.description, scene_name):
                    continue
                name = "frame-%06d.png" % number
                if name not in runs[0]:
                    print("no frame %d among %s" % (number, sorted(runs[0])))
                    return 1
                setattr(args, attribute, os.path.join(work, name))
                with open(getattr(args, attribute), "wb") as f:
                    f.write(runs[0][name])
            return check(args)
    return check(args)


def has_scene(path, name):
    with open(path) as f:
        description = json.loads(strip_comments(f.read()))
    return any(os.path.basename(s["path"]).startswith(name) for s in description["scenes"])


def check(args):
    with open(args.description) as f:
        description = json.loads(strip_comments(f.read()))
    probes_failed = 0
    if args.probes_frame:
        probes_failed = check_probes(description, args.probes_frame, args.tolerance)
    scene = Scene(description)
    reference = scene.render()
    if args.reference:
        write_png(args.reference, scene.width, scene.height, [[pixel[0] for pixel in row] for row in reference])
    if not args.frame and not args.deferred_frame:
        return probes_failed
    failed = 0
    for path, diff_path in ((args.frame, args.diff), (args.deferred_frame, deferred_diff_path(args.diff))):
        if path:
            failed += check_frame(scene, reference, path, args.tolerance, diff_path)
    return 1 if failed or probes_failed else 0


def deferred_diff_path(path):
    if not path:
        return None
    stem, extension = os.path.splitext(path)
    return stem + "-deferred" + extension


def check_frame(scene, reference, path, tolerance, diff_path):
    """One frame of scene "Lit" (or of "Deferred", the same picture through
    the legacy deferred path) against the reference; answers 1 when it
    fails."""
    width, height, frame = read_png(path)
    if (width, height) != (scene.width, scene.height):
        print("%s: %d x %d, expected %d x %d" % (path, width, height, scene.width, scene.height))
        return 1
    compared, failed, worst, diff, in_shadow = compare(reference, frame, tolerance)
    print("%s: %d pixels compared, %d beyond %d/255, largest difference %d/255" %
          (os.path.basename(path), compared, failed, tolerance, worst))
    # Every light that casts shadows must shadow some of the compared
    # pixels, or its shadows would go unchecked.
    casters = [l["name"] for l in scene.lights if scene.shadows_on and l["shadows"] != 0 and not l["baked"]]
    for name in casters:
        print("%s: %d compared pixels in its visible shadow" % (name, in_shadow.get(name, 0)))
        if in_shadow.get(name, 0) == 0:
            failed += 1
    if failed and diff_path:
        write_png(diff_path, width, height, diff)
    return 1 if failed or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
