"""The image effects showcase's frames worked out on their own, and the
player's frames checked against them.

Starts from the picture of Tools/make_effects_showcase.py (the "None" scene
shows it one texel a pixel) and runs each effect's passes as the shaders of
Managed/ImageEffects/Shaders compute them, with the sizes and numbers of the
effects' components: OpenGL ES bilinear sampling at texel centres with
clamping to the edge, and each pass rounded to 8 bits, as a target of the
default format holds it.

- "Bloom" (BloomOptimized, its initial fields): a quarter-size (40 x 24)
  threshold downsample (four bilinear taps one source texel off the centre,
  minus 0.25, at least 0), one vertical and one horizontal five-tap blur
  (weights 1 4 6 4 1 of 16) 0.5 texels apart, then the source plus the
  bilinear bloom times 0.75.
- "Blur" (BlurOptimized, its initial fields): a half-size (80 x 48) bilinear
  downsample, two iterations of the five-tap pair 1.5 and 2.5 texels apart,
  and a bilinear copy back to full size.
- "Curves" (ColorCorrectionCurvesSaturation, saturation 0.5, the initial
  curves): each channel through the curve baked as the component bakes it
  (t advanced by 1/255 in single precision, 3t^2 - 2t^3, 8 bits), then mixed
  halfway with its luminance (0.22, 0.707, 0.071).
- "Lookup" (ColorCorrection3DLookupTexture with the cube made from the
  showcase's strip): the strip's 16 slices as the cube (8 bits), looked up
  trilinearly at the colour times 15/16 plus 1/32.
- "Grayscale" (the ramp of the showcase, offset 0.05): the luminance 0.299 r
  + 0.587 g + 0.114 b plus the offset, clamped, times the ramp sampled
  bilinearly at it.
- "Sepia": the colour through the sepia rows (0.393 0.769 0.189, 0.349 0.686
  0.168, 0.272 0.534 0.131).
- "Twirl" (its initial fields: 50 degrees, radius 0.3 about the centre): the
  offset from the centre in radius units turned by the angle and mixed back
  to itself by its length, sampled bilinearly.
- "Fisheye" (strengths 0.3): the sample moved in by the offset c from the
  centre (-1..1) times |c|^2 times (0.3 x 160/96 x 80/512, 0.3 x 80/512).
- "Overlay" (the picture over itself, mode 3, intensity 0.5): 2c^2 below
  half, 1 - 2(1 - c)^2 above, mixed in halfway.
- "Unsharp" (intensity 1, threshold 0): half and quarter bilinear copies,
  seven-tap blurs (1 2 3 4 3 2 1 of 16) a quarter texel down and across,
  and twice the image less the bilinear blur.
- "Vignette" (intensity 0.3, blur 0.5, the advanced aberration): see
  vignette() below.
- "TiltShift" (its initial fields: tilt shift at high quality, blur size 5,
  area 1): see tilt_shift() below.
- "Noise" and "Grain" (NoiseAndScratches, NoiseAndGrainFilmic over the
  showcase's grain and scratch textures, the engine's generator seeded with
  4 before each frame): the draws replayed by EngineRandom, see
  noise_and_scratches() and filmic_grain() below.
- "Fog" (GlobalFog over the 3D scene, the scene's exponential fog 0.04,
  height fog below 1): from the run's own colour ("Depth", frame 180) and
  depth ("DepthValues", frame 190) of the same scene, so that the reference
  computes the effect and not its inputs; see global_fog() below. "SunShafts"
  (at full size, from the bright sky found by the depth), "DepthOfField" (the
  lens blur's disc at high resolution) and "DepthOfFieldHalf" (the disc at
  half size), "Obscurance" (screen-space ambient obscurance) and "Occlusion"
  (screen-space ambient occlusion, over the depth-normals texture read back
  in "DepthNormals" and "DepthNormalsFourth", frames 250 and 260) the same
  way, and "Edges0" to "Edges3" (edge detection by depth and normals or
  depth) and "Creases" (crease shading); see sun_shafts(), lens_blur(),
  ambient_obscurance(), ambient_occlusion(), edge_detection() and
  crease_shading() below; "Edges4" (edge detection by colour alone) from the
  colour only; "DepthOfFieldDeprecated" (the older depth of field, the
  background only) and "DepthOfFieldDeprecatedNear" (the foreground too)
  from the colour and depth, see
  deprecated_depth_of_field() below.
- "MotionBlur" (MotionBlurColorAccumulation, blurAmount 0.4, over the
  picture and a spot moving by the frame count): see motion_blur() below.
- "Tonemapping" (operator 3, photographic, exposure 1.5) and
  "AdaptiveTonemapping" (operator 6): the picture times 4 in a half-float
  target, every half-float value rounded to binary16 (struct's "e"), see
  tonemap_photographic() and tonemap_adaptive_photographic() below.

    image_effects_reference.py --player dorod-player --data DATA --input input.txt
                               [--diff D.png] [--tolerance 2]

runs the player twice under a fixed step at 160 x 96 with a PNG every 10
frames, checks that neither logged an error (each camera's
EffectsEnabledCheck logs one for an effect that disabled itself), that both
runs wrote the same files, that frame 10 ("None")
is the picture exactly and that frames 20 to 170 ("Bloom", "Blur",
"Curves", "Lookup", "Grayscale", "Sepia", "Twirl", "Fisheye", "Overlay",
"Unsharp", "Vignette", "TiltShift", "Noise", "Grain", "Tonemapping",
"AdaptiveTonemapping"), 200 to 240 and 270 to 330 ("Fog", "SunShafts",
"DepthOfField", "DepthOfFieldHalf", "Obscurance", "Occlusion", "Edges0" to
"Edges3", "Creases", "Edges4"), 350 ("MotionBlur") and 360 and 370
("DepthOfFieldDeprecated", "DepthOfFieldDeprecatedNear") are within the tolerance of the reference in every channel (2 of
255: llvmpipe filters with 8-bit weights; "Lookup" on red and green, see
COMPARED_CHANNELS). Exits 1 on a difference, writing
the diff image (the difference times 16, the frames side by side) when
asked. --write-reference DIR writes the reference frames instead. Standard
library only.
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_effects_showcase as showcase  # noqa: E402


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


# --- images of floats, rounded to 8 bits after each pass -----------------------

class Image:
    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels  # rows of [r, g, b]

    @staticmethod
    def from_bytes(rows):
        return Image(len(rows[0]), len(rows), [[[c / 255.0 for c in p] for p in row] for row in rows])

    def to_bytes(self):
        return [[tuple(int(round(min(1.0, max(0.0, c)) * 255.0)) for c in p) for p in row] for row in self.pixels]

    def texel(self, x, y):
        x = min(self.width - 1, max(0, x))
        y = min(self.height - 1, max(0, y))
        return self.pixels[y][x]

    def sample(self, u, v):
        """Bilinear at (u, v) in 0..1, texel centres at (i + 0.5) / size, clamped."""
        # The reference's hottest call: texel()'s clamps and the blend are
        # written out here (the same operations in the same order).
        width, height = self.width, self.height
        fx = u * width - 0.5
        fy = v * height - 0.5
        x0 = int(fx // 1)
        y0 = int(fy // 1)
        ax = fx - x0
        ay = fy - y0
        last_x, last_y = width - 1, height - 1
        xa = 0 if x0 < 0 else (last_x if x0 > last_x else x0)
        xb = 0 if x0 < -1 else (last_x if x0 >= last_x else x0 + 1)
        ya = 0 if y0 < 0 else (last_y if y0 > last_y else y0)
        yb = 0 if y0 < -1 else (last_y if y0 >= last_y else y0 + 1)
        row = self.pixels[ya]
        a, b = row[xa], row[xb]
        row = self.pixels[yb]
        c, d = row[xa], row[xb]
        bx, by = 1 - ax, 1 - ay
        return [(a[0] * bx + b[0] * ax) * by + (c[0] * bx + d[0] * ax) * ay,
                (a[1] * bx + b[1] * ax) * by + (c[1] * bx + d[1] * ax) * ay,
                (a[2] * bx + b[2] * ax) * by + (c[2] * bx + d[2] * ax) * ay]


def quantize(value):
    return int(round(min(1.0, max(0.0, value)) * 255.0)) / 255.0


def draw(width, height, fragment):
    """One pass into a width x height target of 8 bits a channel."""
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = fragment((x + 0.5) / width, (y + 0.5) / height)
            row.append([quantize(c) for c in colour])
        pixels.append(row)
    return Image(width, height, pixels)


def five_taps(image, du, dv):
    def fragment(u, v):
        out = [0.0, 0.0, 0.0]
        for k, w in ((-2, 0.0625), (-1, 0.25), (0, 0.375), (1, 0.25), (2, 0.0625)):
            s = image.sample(u + k * du, v + k * dv)
            for i in range(3):
                out[i] += s[i] * w
        return out
    return draw(image.width, image.height, fragment)


def blur_pair(image, distance):
    vertical = five_taps(image, 0.0, distance / image.height)
    return five_taps(vertical, distance / vertical.width, 0.0)


# --- the effects ------------------------------------------------------------------

def bloom(source):
    threshold, intensity, blur_size = 0.25, 0.75, 1.0
    w, h = source.width // 4, source.height // 4
    tu, tv = 1.0 / source.width, 1.0 / source.height

    def bright(u, v):
        out = [0.0, 0.0, 0.0]
        for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            s = source.sample(u + dx * tu, v + dy * tv)
            for i in range(3):
                out[i] += s[i] * 0.25
        return [max(c - threshold, 0.0) for c in out]

    blurred = draw(w, h, bright)
    blurred = blur_pair(blurred, blur_size * 0.5 + 0)

    def composite(u, v):
        s = source.sample(u, v)
        b = blurred.sample(u, v)
        return [s[i] + b[i] * intensity for i in range(3)]

    return draw(source.width, source.height, composite)


def blur(source):
    blur_size, iterations = 3.0, 2
    width_mod = 0.5
    small = draw(source.width >> 1, source.height >> 1, source.sample)
    for i in range(iterations):
        small = blur_pair(small, blur_size * width_mod + i)
    return draw(source.width, source.height, small.sample)


def baked_curve():
    """The 256 columns of the initial curve as the component bakes them."""
    def f32(x):
        return struct.unpack("f", struct.pack("f", x))[0]

    step = f32(1.0 / 255.0)
    columns = [0.0] * 256
    t = 0.0
    while t <= 1.0:
        x = int(f32(t * 255.0) // 1)
        h = 3 * t * t - 2 * t * t * t
        columns[x] = quantize(h)
        t = f32(t + step)
    return columns


def curves(source):
    curve = baked_curve()
    saturation = 0.5

    def fragment(u, v):
        c = source.sample(u, v)
        mapped = [curve[int(round(ch * 255.0))] for ch in c]
        lum = mapped[0] * 0.22 + mapped[1] * 0.707 + mapped[2] * 0.071
        return [lum + (m - lum) * saturation for m in mapped]

    return draw(source.width, source.height, fragment)


def lookup(source):
    """The cube made from the strip as ConvertStripToLut makes it (8 bits a
    channel), looked up trilinearly at colour * 15/16 + 1/32."""
    rows = showcase.strip()
    dim = showcase.STRIP_DIM
    # The strip's row from the top is green: the cube's j.
    cube = {}
    for k in range(dim):
        for j in range(dim):
            for i in range(dim):
                cube[(i, j, k)] = [c / 255.0 for c in rows[j][k * dim + i]]
    scale, offset = (dim - 1.0) / dim, 1.0 / (2.0 * dim)

    def at(i, j, k):
        return cube[(min(dim - 1, max(0, i)), min(dim - 1, max(0, j)), min(dim - 1, max(0, k)))]

    def fragment(u, v):
        c = source.sample(u, v)
        p = [(min(1.0, max(0.0, x)) * scale + offset) * dim - 0.5 for x in c]
        base = [int(x // 1) for x in p]
        f = [p[n] - base[n] for n in range(3)]
        out = [0.0, 0.0, 0.0]
        for di in (0, 1):
            for dj in (0, 1):
                for dk in (0, 1):
                    w = (f[0] if di else 1 - f[0]) * (f[1] if dj else 1 - f[1]) * (f[2] if dk else 1 - f[2])
                    t = at(base[0] + di, base[1] + dj, base[2] + dk)
                    for n in range(3):
                        out[n] += t[n] * w
        return out

    return draw(source.width, source.height, fragment)


def grayscale(source, ramp_image):
    """The luminance plus the offset 0.05, times the ramp at it."""
    def fragment(u, v):
        c = source.sample(u, v)
        l = min(1.0, max(0.0, 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] + 0.05))
        tint = ramp_image.sample(l, 0.5)
        return [l * t for t in tint]
    return draw(source.width, source.height, fragment)


def sepia(source):
    rows = ((0.393, 0.769, 0.189), (0.349, 0.686, 0.168), (0.272, 0.534, 0.131))

    def fragment(u, v):
        c = source.sample(u, v)
        return [sum(r[i] * c[i] for i in range(3)) for r in rows]
    return draw(source.width, source.height, fragment)


def twirl(source, angle=50.0, centre=(0.5, 0.5), radius=(0.3, 0.3)):
    """The offset from the centre in radius units, turned by the angle about
    z and mixed back to itself by its length; worked in the image's own
    coordinates, v up (the rows here go down)."""
    a = math.radians(angle)
    cos_a, sin_a = math.cos(a), math.sin(a)

    def fragment(u, v):
        gv = 1.0 - v
        ox = (u - centre[0]) / radius[0]
        oy = (gv - centre[1]) / radius[1]
        d = min(1.0, math.hypot(ox, oy))
        rx = cos_a * ox - sin_a * oy
        ry = sin_a * ox + cos_a * oy
        tx = rx + (ox - rx) * d
        ty = ry + (oy - ry) * d
        return source.sample(tx * radius[0] + centre[0], 1.0 - (ty * radius[1] + centre[1]))
    return draw(source.width, source.height, fragment)


def fisheye(source, strength=0.3):
    k = 0.15625
    ix = strength * (source.width / source.height) * k
    iy = strength * k

    def fragment(u, v):
        cx, cy = (u - 0.5) * 2.0, (v - 0.5) * 2.0
        q = cx * cx + cy * cy
        return source.sample(u - cx * q * ix, v - cy * q * iy)
    return draw(source.width, source.height, fragment)


def overlay(source, intensity=0.5):
    """Mode 3, the picture over itself: 2co below half, 1 - 2(1 - c)(1 - o)
    above, mixed in by the intensity."""
    def fragment(u, v):
        c = source.sample(u, v)
        out = []
        for ch in c:
            blended = 2.0 * ch * ch if ch < 0.5 else 1.0 - 2.0 * (1.0 - ch) * (1.0 - ch)
            out.append(ch + (blended - ch) * intensity)
        return out
    return draw(source.width, source.height, fragment)


def seven_taps(image, du, dv):
    def fragment(u, v):
        out = [0.0, 0.0, 0.0]
        for k in range(-3, 4):
            s = image.sample(u + k * du, v + k * dv)
            for i in range(3):
                out[i] += s[i] * (4 - abs(k)) / 16.0
        return out
    return draw(image.width, image.height, fragment)


def unsharp(source, intensity=1.0, spread=1.0):
    """Half, then quarter size, blurred down and across by spread over the
    quarter's size; the difference from it added back (threshold 0)."""
    half = draw(source.width // 2, source.height // 2, source.sample)
    quarter = draw(source.width // 4, source.height // 4, half.sample)
    blurred = seven_taps(quarter, 0.0, spread / quarter.height)
    blurred = seven_taps(blurred, spread / quarter.width, 0.0)

    def fragment(u, v):
        c = source.sample(u, v)
        b = blurred.sample(u, v)
        return [c[i] + (c[i] - b[i]) * intensity for i in range(3)]
    return draw(source.width, source.height, fragment)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def vignette(source, intensity=0.3, blur_amount=0.5, spread=0.75, axial=0.5, distance=2.5, dependency=0.25):
    """Half-size copy blurred twice down then across (seven taps spread / 512
    apart, across over the aspect), the image mixed towards it by
    clamp(blur d) and divided by 1 + intensity d (d = c.c, c = 2uv - 1,
    strengths 1 / (1 - v) - 1), then the advanced aberration: each channel
    mixed with taps distance texels out (red), out and in (green) or in
    (blue) along c by clamp(axial d / (1 + luminance / dependency))."""
    aspect = source.width / source.height
    half = draw(source.width // 2, source.height // 2, source.sample)
    for _ in range(2):
        t = seven_taps(half, 0.0, f32(spread / 512.0))
        half = seven_taps(t, f32(spread / 512.0 / aspect), 0.0)
    strength = f32(1.0 / (1.0 - f32(intensity)) - 1.0)
    blur_strength = f32(1.0 / (1.0 - f32(blur_amount)) - 1.0)

    def vignetted(u, v):
        cx, cy = u * 2.0 - 1.0, v * 2.0 - 1.0
        d = cx * cx + cy * cy
        c = source.sample(u, v)
        b = half.sample(u, v)
        t = min(1.0, max(0.0, blur_strength * d))
        return [(c[i] * (1.0 - t) + b[i] * t) / (1.0 + strength * d) for i in range(3)]
    color = draw(source.width, source.height, vignetted)
    luminance = 1.0 / dependency

    def aberrated(u, v):
        cx, cy = u * 2.0 - 1.0, v * 2.0 - 1.0
        d = cx * cx + cy * cy
        sx, sy = cx / color.width, cy / color.height
        c = color.sample(u, v)
        out1 = color.sample(u + sx * distance, v + sy * distance)
        in1 = color.sample(u - sx * distance, v - sy * distance)
        lum = 0.22 * c[0] + 0.707 * c[1] + 0.071 * c[2]
        t = min(1.0, max(0.0, axial * d / (1.0 + lum * luminance)))
        return [c[0] + (out1[0] - c[0]) * t, c[1] + ((out1[1] + in1[1]) * 0.5 - c[1]) * t, c[2] + (in1[2] - c[2]) * t]
    return draw(source.width, source.height, aberrated)


def tilt_shift(source, blur_size=5.0, area=1.0):
    """Tilt shift at high quality: the pixel and twelve taps on a disc (even
    ones at the full reach, odd ones at half) of blur_size x clamp(|2v - 1|
    area) texels, averaged; bilinear."""
    def fragment(u, v):
        reach = blur_size * min(1.0, max(0.0, abs(v * 2.0 - 1.0) * area))
        out = list(source.sample(u, v))
        for i in range(12):
            angle = f32(i * f32(6.2831853) / 12.0)
            ring = 1.0 if i % 2 == 0 else 0.5
            s = source.sample(u + math.cos(angle) * ring * reach / source.width,
                              v + math.sin(angle) * ring * reach / source.height)
            for c in range(3):
                out[c] += s[c]
        return [c / 13.0 for c in out]
    return draw(source.width, source.height, fragment)


# --- the engine's random generator, replayed -------------------------------------

class EngineRandom:
    """The engine's xorshift128 as DorodEngine.Random draws from it: the
    seed's four words, value = the low 23 bits over 2^23 - 1 and
    Range(a, b) = t a + (1 - t) b, in single precision."""

    MASK = 0xFFFFFFFF

    def __init__(self, seed):
        m = self.MASK
        self.x = seed & m
        self.y = (seed * 1812433253 + 1) & m
        self.z = (seed * 88293849 + 1812433254) & m
        self.w = (seed * 1790253981 + 1900727103) & m

    def get(self):
        t = (self.x ^ (self.x << 11)) & self.MASK
        self.x, self.y, self.z = self.y, self.z, self.w
        self.w = (self.w ^ (self.w >> 19) ^ t ^ (t >> 8)) & self.MASK
        return self.w

    def value(self):
        return f32((self.get() & 0x7FFFFF) * f32(1.0 / 8388607.0))

    def range(self, a, b):
        t = self.value()
        return f32(f32(t * a) + f32(f32(1.0 - t) * b))


def texel_wrapped(rows, x, y):
    return rows[y % len(rows)][x % len(rows[0])]


def nearest_repeat(rows, u, v):
    """The texel at (u, v) (v down the rows), repeating; rows of floats. The
    grain and scratch textures are point filtered."""
    height, width = len(rows), len(rows[0])
    return rows[int(math.floor(v * height)) % height][int(math.floor(u * width)) % width]


def float_rows(rows):
    return [[[c / 255.0 for c in p] for p in row] for row in rows]


SHOWCASE_SEED = 4


def noise_and_scratches(source, seed=SHOWCASE_SEED):
    """NoiseAndScratches with monochrome grain, scratches at 30 a second and
    the generator seeded before the frame: the scratch is drawn anew every
    frame (its first draw, 0.243, holds it for 0.243 x 2 / 30 s, less than
    the frame), then the grain offsets, the jitters and the two strengths.
    Positions are the image's with v up (GL), the textures repeat and are
    point filtered."""
    grain_rows = float_rows(showcase.grain())
    scratch_rows = float_rows(showcase.scratch())
    rand = EngineRandom(seed)
    hold = f32(f32(rand.value() * 2.0) / 30.0)
    if hold >= f32(0.0333):
        raise ValueError("the seed holds the scratch past one frame")
    scratch_x, scratch_y = rand.value(), rand.value()
    grain_x, grain_y = rand.value(), rand.value()
    jitter_x = f32(rand.value() * f32(0.01))
    jitter_y = f32(rand.value() * f32(0.01))
    grain_intensity = rand.range(f32(0.1), f32(0.2))
    scratch_intensity = rand.range(f32(0.05), f32(0.25))
    g = 1.0 / 2.0
    grain_scale = (f32(g * source.width / showcase.GRAIN_SIDE), f32(g * source.height / showcase.GRAIN_SIDE))
    scratch_scale = (f32(source.width / showcase.SCRATCH_SIDE), f32(source.height / showcase.SCRATCH_SIDE))
    scratch_offset = (f32(scratch_x + jitter_x), f32(scratch_y + jitter_y))

    def fragment(u, v):
        gv = 1.0 - v
        c = source.sample(u, v)
        gu, gw = u * grain_scale[0] + grain_x, gv * grain_scale[1] + grain_y
        su, sw = u * scratch_scale[0] + scratch_offset[0], gv * scratch_scale[1] + scratch_offset[1]
        grain = nearest_repeat(grain_rows, gu, 1.0 - gw)[0]
        scratch = nearest_repeat(scratch_rows, su, 1.0 - sw)[0]
        n = (grain * 2.0 - 1.0) * grain_intensity + (scratch * 2.0 - 1.0) * scratch_intensity
        return [ch + n for ch in c]
    return draw(source.width, source.height, fragment)


def filmic_grain(source, seed=SHOWCASE_SEED):
    """NoiseAndGrainFilmic, its initial fields but the noise point filtered
    (noiseFilterMode 0): quads 64 pixels wide (step 1 / (width / 64), rows
    by the width over the height, the last past the top), each a random
    texel tile (tx then ty, floor(Range(0, 1) 64) / 64, columns outer)
    reading 64 + 1 texels of the noise across it (tiling 64 and the tile
    itself); the grain centred and weighted by the strength at the
    luminance: mid grey (0.2, 1.25, -5), amounts (0.125, 0.25, 0.25)."""
    grain_rows = float_rows(showcase.grain())
    n = float(showcase.GRAIN_SIDE)
    rand = EngineRandom(seed)
    step = f32(1.0 / f32(source.width / 64.0))
    step_y = f32(step * f32(source.width / source.height))
    xs, ys = [], []
    x = 0.0
    while x < 1.0:
        xs.append(x)
        x = f32(x + step)
    y = 0.0
    while y < 1.0:
        ys.append(y)
        y = f32(y + step_y)
    tiles = {}
    for i in range(len(xs)):
        for j in range(len(ys)):
            tx = math.floor(f32(rand.range(0.0, 1.0) * n)) / n
            ty = math.floor(f32(rand.range(0.0, 1.0) * n)) / n
            tiles[(i, j)] = (tx, ty)
    tile = 1.0 / n

    def fragment(u, v):
        gv = 1.0 - v
        i = max(k for k in range(len(xs)) if xs[k] <= u)
        j = max(k for k in range(len(ys)) if ys[k] <= gv)
        fx = (u - xs[i]) / step
        fy = (gv - ys[j]) / step_y
        tx, ty = tiles[(i, j)]
        at_u = tx + fx * tile + fx * 64.0 * tile
        at_v = ty + fy * tile + fy * 64.0 * tile
        grain = nearest_repeat(grain_rows, at_u, 1.0 - at_v)
        c = source.sample(u, v)
        lum = 0.22 * c[0] + 0.707 * c[1] + 0.071 * c[2]
        white = min(1.0, max(0.0, (lum - 0.2) * 1.25))
        black = min(1.0, max(0.0, 1.0 + lum * -5.0))
        mid = 1.0 - white - black
        strength = 0.125 * mid + 0.25 * black + 0.25 * white
        return [c[k] + (grain[k] * 2.0 - 1.0) * strength for k in range(3)]
    return draw(source.width, source.height, fragment)


def f16(x):
    return struct.unpack("e", struct.pack("e", x))[0]


HDR_SCALE = 4.0


def hdr_source(picture):
    """The "HDR Picture" material: the sprite's texture times (4, 4, 4), into
    the camera's half-float target."""
    return Image(picture.width, picture.height,
                 [[[f16(c * HDR_SCALE) for c in p] for p in row] for row in picture.pixels])


def draw_half(width, height, fragment):
    return Image(width, height, [[[f16(c) for c in fragment((x + 0.5) / width, (y + 0.5) / height)]
                                  for x in range(width)] for y in range(height)])


def tonemap_photographic(picture, exposure=1.5):
    source = hdr_source(picture)
    return draw(source.width, source.height,
                lambda u, v: [1.0 - math.exp(-max(c, 0.0) * exposure) for c in source.sample(u, v)])


def tonemap_adaptive_photographic(picture, side=256, middle_grey=0.4, luminance_channels=2):
    """Operator 6: the source copied into a side x side square of the
    luminance format (red and green only: RGHalf), (log(L + 0.0001), L)
    into half the side, four-tap halvings down to one texel, that texel the
    adapted luminance (the first adaptive frame sets it; a still image keeps
    it), and 1 - exp(-c grey / exp(adapted)). Every target is half float."""
    source = hdr_source(picture)
    keep = luminance_channels

    def copy(u, v):
        c = source.sample(u, v)
        return [c[i] if i < keep else 0.0 for i in range(3)]
    square = draw_half(side, side, copy)

    def log_luminance(u, v):
        c = [max(x, 0.0) for x in square.sample(u, v)]
        lum = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]
        return [math.log(lum + 0.0001), lum, 0.0]
    level = draw_half(side // 2, side // 2, log_luminance)
    while level.width > 1:
        previous = level
        du, dv = 0.5 / previous.width, 0.5 / previous.height

        def reduce(u, v):
            taps = [previous.sample(u + a, v + b) for a, b in ((-du, -dv), (du, -dv), (-du, dv), (du, dv))]
            return [sum(t[i] for t in taps) * 0.25 for i in range(3)]
        level = draw_half(previous.width // 2, previous.height // 2, reduce)
    adapted = math.exp(level.pixels[0][0][0])
    return draw(source.width, source.height,
                lambda u, v: [1.0 - math.exp(-max(c, 0.0) * middle_grey / adapted) for c in source.sample(u, v)])


# --- the 3D scene: effects over the engine's own colour and depth ------------------

# The 3D scenes' camera: at (0, 2, -6), turned 8 degrees down about x, field
# of view 60, far plane 40; the image 160 x 96.
CAMERA_POSITION = (0.0, 2.0, -6.0)
CAMERA_PITCH = 8.0
CAMERA_FOV = 60.0
CAMERA_FAR = 40.0


def camera_direction(x, y, z):
    """A camera-space direction in the world (the pitch about x; +z ahead,
    a positive pitch looking down)."""
    a = math.radians(CAMERA_PITCH)
    return (x, y * math.cos(a) - z * math.sin(a), y * math.sin(a) + z * math.cos(a))


def depth_from_frame(rows):
    """The linear 0..1 depth of DepthReadback's frame: (red + (green + blue /
    255) / 255) / 255."""
    return [[(p[0] + (p[1] + p[2] / 255.0) / 255.0) / 255.0 for p in row] for row in rows]


def global_fog(colour_rows, depth_rows, fog_colour=(0.6, 0.62, 0.7), density=0.04, height=1.0, height_density=2.0):
    """GlobalFog, distance and height fog (pass 0) with the scene's
    exponential fog (mode 2): the world point along the far-plane ray of the
    pixel (corners interpolated by the GL position, v up) at the depth;
    distance fog exp2(-density 1.442695 depth far), none on the far plane
    (excludeFarPixels); the camera above the fog's top (k 0): exp(-density /
    2 |ray depth| share-under), share-under = -fdotp / (fdotc - fdotp) for
    points under it; mixed towards the fog colour."""
    width, height_px = len(colour_rows[0]), len(colour_rows)
    hh = math.tan(math.radians(CAMERA_FOV) * 0.5) * CAMERA_FAR
    hw = hh * width / height_px
    bl, br = camera_direction(-hw, -hh, CAMERA_FAR), camera_direction(hw, -hh, CAMERA_FAR)
    tl, tr = camera_direction(-hw, hh, CAMERA_FAR), camera_direction(hw, hh, CAMERA_FAR)
    far_distance = math.sqrt(sum(((bl[i] + br[i] + tl[i] + tr[i]) * 0.25) ** 2 for i in range(3)))
    fdotc = CAMERA_POSITION[1] - height
    rows = []
    for r in range(height_px):
        row = []
        for x in range(width):
            u, v = (x + 0.5) / width, 1.0 - (r + 0.5) / height_px
            ray = [(bl[i] * (1 - u) + br[i] * u) * (1 - v) + (tl[i] * (1 - u) + tr[i] * u) * v for i in range(3)]
            depth = depth_rows[r][x]
            to_point = [c * depth for c in ray]
            keep = 1.0
            if depth < 0.9999:
                keep = min(1.0, max(0.0, 2.0 ** (-(density * 1.442695) * depth * far_distance)))
            fdotp = CAMERA_POSITION[1] + to_point[1] - height
            under = -fdotp / max(fdotc - fdotp, 0.0001) if fdotp <= 0.0 else 0.0
            length = math.sqrt(sum(c * c for c in to_point))
            keep *= math.exp(-height_density * 0.5 * length * min(1.0, max(0.0, under)))
            c = [ch / 255.0 for ch in colour_rows[r][x]]
            row.append([fog_colour[i] + (c[i] - fog_colour[i]) * keep for i in range(3)])
        rows.append(row)
    return Image(width, height_px, [[[quantize(c) for c in p] for p in row] for row in rows])


def sun_shafts(colour_rows, depth_rows, threshold=(0.87, 0.74, 0.65), max_radius=0.75, blur_radius=2.5,
               intensity=1.15):
    """SunShafts at full size (shaftResolution 2), from the depth, the sun at
    the centre (no sun transform): the sky's (linear depth past 0.99) colour
    above the threshold, summed over r, g and b, times clamp(0.75 - its
    distance to the sun) in texture units, the border texels cleared; two
    iterations of two radial blurs (six taps towards the sun, each (sun -
    uv) r further, r = 2.5 / 768 times 1, 6, 12 and 18); the image screened
    with the shafts times 1.15. Every pass in 8 bits, positions GL (v up)."""
    width, height_px = len(colour_rows[0]), len(colour_rows)
    source = Image.from_bytes(colour_rows)
    sun = (0.5, 0.5)

    def bright(u, v):
        x, r = int(u * width), int((1.0 - v) * height_px)
        if x in (0, width - 1) or r in (0, height_px - 1):
            return [0.0] * 3
        if depth_rows[r][x] <= 0.99:
            return [0.0] * 3
        c = source.pixels[r][x]
        over = sum(max(c[i] - threshold[i], 0.0) for i in range(3))
        b = over * min(1.0, max(0.0, max_radius - math.hypot(sun[0] - u, sun[1] - v)))
        return [b] * 3
    work = draw(width, height_px, lambda u, v: bright(u, 1.0 - v))
    unit = f32(1.0 / 768.0)
    for factor in (1.0, 6.0, 12.0, 18.0):
        radius = f32(blur_radius * factor * unit) if factor != 1.0 else f32(blur_radius * unit)
        previous = work

        def radial(u, v, previous=previous, radius=radius):
            gv = 1.0 - v
            su, sv = (sun[0] - u) * radius, (sun[1] - gv) * radius
            total = [0.0] * 3
            for k in range(6):
                s = previous.sample(u + k * su, 1.0 - (gv + k * sv))
                for i in range(3):
                    total[i] += s[i]
            return [c / 6.0 for c in total]
        work = draw(width, height_px, radial)
    lit = f32(1.0 * f32(intensity))

    def screen(u, v):
        c = source.sample(u, v)
        s = [min(1.0, max(0.0, x * lit)) for x in work.sample(u, v)]
        return [1.0 - (1.0 - c[i]) * (1.0 - s[i]) for i in range(3)]
    return draw(width, height_px, screen)


DISC_DIRECTIONS = [(0.9238795, 0.3826834), (0.3826834, 0.9238795), (-0.3826834, 0.9238795),
                   (-0.9238795, 0.3826834), (-0.9238795, -0.3826834), (-0.3826834, -0.9238795),
                   (0.3826834, -0.9238795), (0.9238795, -0.3826834), (0.7071068, 0.7071068), (0.0, 1.0),
                   (-0.7071068, 0.7071068), (-1.0, 0.0), (-0.7071068, -0.7071068), (0.0, -1.0),
                   (0.7071068, -0.7071068), (1.0, 0.0)]
CAMERA_NEAR = 0.3


class ImageRGBA:
    """Four channels, rows from the top, bilinear with clamping (v down)."""

    def __init__(self, rows):
        self.rows = rows
        self.width, self.height = len(rows[0]), len(rows)

    def texel(self, x, y):
        return self.rows[min(self.height - 1, max(0, y))][min(self.width - 1, max(0, x))]

    def sample(self, u, v):
        width, height = self.width, self.height
        fx, fy = u * width - 0.5, v * height - 0.5
        x0, y0 = int(math.floor(fx)), int(math.floor(fy))
        ax, ay = fx - x0, fy - y0
        last_x, last_y = width - 1, height - 1
        xa = 0 if x0 < 0 else (last_x if x0 > last_x else x0)
        xb = 0 if x0 < -1 else (last_x if x0 >= last_x else x0 + 1)
        ya = 0 if y0 < 0 else (last_y if y0 > last_y else y0)
        yb = 0 if y0 < -1 else (last_y if y0 >= last_y else y0 + 1)
        row = self.rows[ya]
        a, b = row[xa], row[xb]
        row = self.rows[yb]
        c, e = row[xa], row[xb]
        bx, by = 1 - ax, 1 - ay
        return [(a[0] * bx + b[0] * ax) * by + (c[0] * bx + e[0] * ax) * ay,
                (a[1] * bx + b[1] * ax) * by + (c[1] * bx + e[1] * ax) * ay,
                (a[2] * bx + b[2] * ax) * by + (c[2] * bx + e[2] * ax) * ay,
                (a[3] * bx + b[3] * ax) * by + (c[3] * bx + e[3] * ax) * ay]


def draw_rgba(width, height, fragment):
    return ImageRGBA([[[quantize(c) for c in fragment((x + 0.5) / width, (y + 0.5) / height)]
                       for x in range(width)] for y in range(height)])


def disc_blur(image, u, v, reach, threshold):
    """Two rings of eight taps (DISC_DIRECTIONS) out to reach x the centre's
    circle pixels of image, each weighted by clamp(its circle x reach - r +
    1); below threshold the centre as it is. GL directions (v up)."""
    centre = image.sample(u, v)
    radius = reach * centre[3]
    if centre[3] < threshold or radius <= 0.0:
        return centre
    total_rgb = list(centre[:3])
    total = 1.0
    for ring in (1, 2):
        rr = radius * ring / 2.0
        for k in range(8):
            dx, dy = DISC_DIRECTIONS[(ring - 1) * 8 + k]
            tap = image.sample(u + dx * rr / image.width, v - dy * rr / image.height)
            weight = min(1.0, max(0.0, tap[3] * reach - rr + 1.0))
            for i in range(3):
                total_rgb[i] += tap[i] * weight
            total += weight
    return [c / total for c in total_rgb] + [centre[3]]


def lens_blur(colour_rows, depth_rows, high_resolution, focal_distance=8.0, focal_size=0.05, aperture=0.75,
              max_blur=2.0):
    """DepthOfFieldLensBlurScatterDX11's disc path: the circle of confusion
    c = clamp((1 / (1 - aperture) - 1) max(|d - w| - size / 2, 0) / w) into
    the image's alpha (8 bits), w the focal depth (the focal distance less
    the near plane, over far - near). At high resolution the disc (two
    rings) straight over the image out to 2 x maxBlurSize x c pixels, from
    c 0.025. Otherwise a half-size copy (four taps half a texel off, the
    largest circle kept), the disc over it out to maxBlurSize x c of its
    pixels from c 0.1, and the image mixed by its c with four taps of the
    half one a source pixel off."""
    width, height_px = len(colour_rows[0]), len(colour_rows)
    w = f32(f32(focal_distance - CAMERA_NEAR) / f32(CAMERA_FAR - CAMERA_NEAR))
    z = f32(1.0 / (1.0 - aperture) - 1.0)
    rows = []
    for r in range(height_px):
        row = []
        for x in range(width):
            d = depth_rows[r][x]
            coc = min(1.0, max(0.0, z * max(abs(d - w) - 0.5 * focal_size, 0.0) / max(w, 0.0001)))
            row.append([c / 255.0 for c in colour_rows[r][x]] + [quantize(coc)])
        rows.append(row)
    sharp = ImageRGBA(rows)
    if high_resolution:
        return draw(width, height_px, lambda u, v: disc_blur(sharp, u, v, 2.0 * max_blur, 0.025)[:3])
    du, dv = 0.5 / width, 0.5 / height_px

    def downsample(u, v):
        taps = [sharp.sample(u + a, v + b) for a, b in ((-du, -dv), (du, -dv), (-du, dv), (du, dv))]
        return [sum(t[i] for t in taps) * 0.25 for i in range(3)] + [max(t[3] for t in taps)]
    half = draw_rgba(width // 2, height_px // 2, downsample)
    low = draw_rgba(half.width, half.height, lambda u, v: disc_blur(half, u, v, max_blur, 0.1))
    scaled = (width // half.width) * max_blur
    tu, tv = scaled / width * 0.25, scaled / height_px * 0.25

    def compose(u, v):
        centre = sharp.sample(u, v)
        taps = [low.sample(u + a, v + b) for a, b in ((-tu, -tv), (tu, -tv), (-tu, tv), (tu, tv))]
        blurred = [sum(t[i] for t in taps) * 0.25 for i in range(3)]
        return [centre[i] + (blurred[i] - centre[i]) * centre[3] for i in range(3)]
    return draw(width, height_px, compose)


def deprecated_depth_of_field(colour_rows, depth_rows, foreground=False, focal_distance=8.0, smoothness=0.5,
                              spread=1.75, extrude=1.15):
    """DepthOfFieldDeprecated, focal distance 8, its other initial fields
    (simple mode, the background only, work resolution 4, two blur
    iterations, no bokeh): the far circle clamp((d - w) / (w smoothness))
    into the image's alpha (8 bits), w the focal depth as the lens blur's;
    a half-size box downsample (four taps a quarter of a target texel off),
    blurred once up and once across, then a quarter-size one blurred up,
    across and along both diagonals (seven taps 1.75 / 512 apart in texture
    units up, 1.75 / 512 / aspect across, weights 1 2 3 4 3 2 1 times
    max(circle, 0.01), the circle averaged); the two mixed by clamp(2 medium
    circle - 0.5) at half size, and the image mixed towards that by its
    circle. With the foreground (blurScope 2): that result with the near
    circle clamp((w - d) / (w smoothness) x 1.15) as alpha, downsampled to
    half size, blurred up and across keeping the widest circle (at least the
    half-size one's before the blur), blurred from there into quarter size
    up, across and along both diagonals the same way (at least the half-size
    circle under each pixel), copied back to half size, and the image mixed
    towards it by the larger of its own near circle and the blur's. Offsets
    are GL's (v up) turned to rows from the top."""
    width, height_px = len(colour_rows[0]), len(colour_rows)
    w = f32(f32(focal_distance - CAMERA_NEAR) / f32(CAMERA_FAR - CAMERA_NEAR))
    inverse_curve = f32(1.0 / f32(w * smoothness))
    sharp = ImageRGBA([[[c / 255.0 for c in colour_rows[r][x]] +
                        [quantize(min(1.0, max(0.0, (depth_rows[r][x] - w) * inverse_curve)))]
                        for x in range(width)] for r in range(height_px)])
    up = f32(spread / 512.0)
    across = f32(f32(spread / f32(width / height_px)) * f32(1.0 / 512.0))

    def downsample(image, tw, th):
        du, dv = f32(1.0 / tw) * 0.25, f32(1.0 / th) * 0.25

        def fragment(u, v):
            taps = [image.sample(u + a, v + b) for a, b in ((-du, -dv), (du, -dv), (-du, dv), (du, dv))]
            return [sum(t[i] for t in taps) * 0.25 for i in range(4)]
        return draw_rgba(tw, th, fragment)

    def circle_blur(image, ox, oy, size=None, high=None):
        """The seven taps; with high (the foreground's), the widest circle
        and at least high's at the pixel."""
        def fragment(u, v):
            total_rgb, total, circle, widest = [0.0, 0.0, 0.0], 0.0, 0.0, 0.0
            for i in range(-3, 4):
                tap = image.sample(u + ox * i, v - oy * i)
                weight = 4 - abs(i)
                cw = weight * max(tap[3], 0.01)
                for c in range(3):
                    total_rgb[c] += tap[c] * cw
                total += cw
                circle += tap[3] * weight
                widest = max(widest, tap[3])
            alpha = circle / 16.0 if high is None else max(widest, high.sample(u, v)[3])
            return [c / total for c in total_rgb] + [alpha]
        tw, th = size if size is not None else (image.width, image.height)
        return draw_rgba(tw, th, fragment)

    medium = downsample(sharp, width // 2, height_px // 2)
    medium = circle_blur(circle_blur(medium, 0.0, up), across, 0.0)
    low = downsample(medium, width // 4, height_px // 4)
    for ox, oy in ((0.0, up), (across, 0.0), (across, up), (across, -up)):
        low = circle_blur(low, ox, oy)

    def defocus_mix(u, v):
        m, lo = medium.sample(u, v), low.sample(u, v)
        k = min(1.0, max(0.0, m[3] * 2.0 - 0.5))
        return [m[c] + (lo[c] - m[c]) * k for c in range(3)] + [m[3]]
    defocus = draw_rgba(width // 2, height_px // 2, defocus_mix)

    def compose(u, v):
        centre, blurred = sharp.sample(u, v), defocus.sample(u, v)
        return [centre[c] + (blurred[c] - centre[c]) * centre[3] for c in range(3)]
    if not foreground:
        return draw(width, height_px, compose)
    background = draw_rgba(width, height_px, lambda u, v: compose(u, v) + [0.0])
    near = ImageRGBA([[background.rows[r][x][:3] +
                       [quantize(min(1.0, max(0.0, (w - depth_rows[r][x]) * inverse_curve * extrude)))]
                       for x in range(width)] for r in range(height_px)])
    medium = downsample(near, width // 2, height_px // 2)
    # Both blurs read the half-size image of before them as the circle to keep.
    high = medium
    medium = circle_blur(circle_blur(medium, 0.0, up, high=high), across, 0.0, high=high)
    high = medium
    low = circle_blur(medium, 0.0, up, size=(width // 4, height_px // 4), high=high)
    for ox, oy in ((across, 0.0), (across, up), (across, -up)):
        low = circle_blur(low, ox, oy, high=high)
    defocus = draw_rgba(width // 2, height_px // 2, low.sample)

    def compose_near(u, v):
        centre, blurred = near.sample(u, v), defocus.sample(u, v)
        k = max(centre[3], blurred[3])
        return [centre[c] + (blurred[c] - centre[c]) * k for c in range(3)]
    return draw(width, height_px, compose_near)


def ambient_obscurance(colour_rows, depth_rows, radius=0.6, intensity=0.5, blur_distance=1.25):
    """ScreenSpaceAmbientObscurance, radius 0.6, its other initial fields,
    the showcase's 60 x 60 rotation noise: view positions ((uv info.xy +
    info.zw) z, z) from the eye depth (z = -far d), info = (-2 / P00, -2 /
    P11, 1 / P00, 1 / P11); the normal from the positions' screen
    differences within each 2 x 2 pixel block (along x in the pixel's row,
    along y in its column, as the device's fine derivatives), turned to the
    camera; eight taps on a double spiral out to radius / (e |info.x|) in
    texture units, turned by the noise's red at uv x 4, each adding
    max(r^2 - v.v, 0)^3 max((v.n - 0.01) / (v.v + 0.01), 0);
    A = max(0, 1 - sum intensity 5 / (r^6 8)); one blur across then up
    (five taps 1.25 texels apart, 1 2 3 2 1 of 9); the image times A. The
    depth is read without filtering, at a tap as at a pixel; positions GL
    (v up)."""
    width, height_px = len(colour_rows[0]), len(colour_rows)
    far = CAMERA_FAR
    t = 1.0 / math.tan(math.radians(CAMERA_FOV) * 0.5)
    p00, p11 = t / (width / height_px), t
    info = (-2.0 / p00, -2.0 / p11, 1.0 / p00, 1.0 / p11)
    noise = float_rows(showcase.rotation())

    def depth_at(u, v):
        x = min(width - 1, max(0, int(math.floor(u * width))))
        yg = min(height_px - 1, max(0, int(math.floor(v * height_px))))
        return depth_rows[height_px - 1 - yg][x]

    def view(u, v):
        z = -depth_at(u, v) * far
        return ((u * info[0] + info[2]) * z, (v * info[1] + info[3]) * z, z)
    positions = [[view((x + 0.5) / width, (yg + 0.5) / height_px) for x in range(width)] for yg in range(height_px)]
    r2 = radius * radius
    r6 = r2 * r2 * r2
    rows = [[None] * width for _ in range(height_px)]
    for yg in range(height_px):
        for x in range(width):
            x0, y0 = x & ~1, yg & ~1
            dx = [a - b for a, b in zip(positions[yg][x0 + 1], positions[yg][x0])]
            dy = [a - b for a, b in zip(positions[y0 + 1][x], positions[y0][x])]
            n = (dx[1] * dy[2] - dx[2] * dy[1], dx[2] * dy[0] - dx[0] * dy[2], dx[0] * dy[1] - dx[1] * dy[0])
            length = math.sqrt(sum(c * c for c in n))
            n = tuple(c / length for c in n) if length > 0.0 else (0.0, 0.0, 0.0)
            p = positions[yg][x]
            if sum(n[i] * -p[i] for i in range(3)) < 0.0:
                n = tuple(-c for c in n)
            u, v = (x + 0.5) / width, (yg + 0.5) / height_px
            reach = radius / max(-p[2] * abs(info[0]), 1e-6)
            turn = nearest_repeat(noise, u * 4.0, 1.0 - v * 4.0)[0] * 6.2831853
            total = 0.0
            for i in range(8):
                step = (i + 0.5) / 8.0
                angle = step * 6.2831853 * 2.0 + turn
                q = view(u + step * reach * math.cos(angle), v + step * reach * math.sin(angle))
                w = [q[k] - p[k] for k in range(3)]
                ww = sum(c * c for c in w)
                wn = sum(w[k] * n[k] for k in range(3))
                f = max(r2 - ww, 0.0)
                total += f * f * f * max((wn - 0.01) / (ww + 0.01), 0.0)
            a = max(0.0, 1.0 - total * intensity * 5.0 / (r6 * 8.0))
            rows[height_px - 1 - yg][x] = [quantize(a)] * 3
    occlusion = Image(width, height_px, rows)
    for axis in ((1.0, 0.0), (0.0, 1.0)):
        previous = occlusion

        def blur(u, v, previous=previous, axis=axis):
            du, dv = axis[0] / width * blur_distance, axis[1] / height_px * blur_distance
            out = [0.0, 0.0, 0.0]
            for k, weight in ((-2, 1), (-1, 2), (0, 3), (1, 2), (2, 1)):
                tap = previous.sample(u + k * du, v - k * dv)
                for i in range(3):
                    out[i] += tap[i] * weight / 9.0
            return out
        occlusion = draw(width, height_px, blur)
    source = Image.from_bytes(colour_rows)
    return draw(width, height_px, lambda u, v: [c * occlusion.sample(u, v)[0] for c in source.sample(u, v)])


OCCLUSION_TAPS = [(0.5381, 0.1856, -0.4319), (0.1379, 0.2486, 0.4430), (0.3371, 0.5679, -0.0057),
                  (-0.6999, -0.0451, -0.0019), (0.0689, -0.1598, -0.8547), (0.0560, 0.0069, -0.1843),
                  (-0.0146, 0.1402, 0.0762), (0.0100, -0.1924, -0.0344), (-0.3577, -0.5301, -0.4358),
                  (-0.3169, 0.1063, 0.0158), (0.0103, -0.5869, 0.0046), (-0.0897, -0.4940, 0.3287),
                  (0.7119, -0.0154, -0.0918), (-0.0533, 0.0596, -0.5411), (0.0352, -0.0631, 0.5460),
                  (-0.4776, 0.2847, -0.0271)]


def ambient_occlusion(colour_rows, encoded_rows, radius=0.4, minimum=0.01, attenuation=1.0, intensity=1.5, blur=2,
                      samples=8):
    """ScreenSpaceAmbientOcclusion at full size (occlusionDownsampling 1), its
    other initial fields (eight taps, blur 2), over the camera's depth and
    normals (bytes read back: depth z + w / 255, the view normal
    stereographically in x and y) and the showcase's rotation noise read a
    texel a pixel: each tap of the fixed set reflected by the noise (2 t - 1)
    and turned into the normal's hemisphere reads the depth at the position
    moved by the tap's x and y times radius / (d far); a tap nearer by zd =
    clamp(d - tapped) with zd above the minimum adds (1 - zd)^(1 /
    attenuation); 1 - sum / 8 (8 bits), five equal taps 2 pixels apart across
    then up, and the image times it to the power 1.5. Both textures are
    read without filtering; positions GL (v up)."""
    width, height_px = len(colour_rows[0]), len(colour_rows)
    noise = float_rows(showcase.rotation())
    side = len(noise)

    def encoded(u, v):
        x = min(width - 1, max(0, int(math.floor(u * width))))
        yg = min(height_px - 1, max(0, int(math.floor(v * height_px))))
        return encoded_rows[height_px - 1 - yg][x]

    def depth01(e):
        return e[2] + e[3] / 255.0

    k = 1.7777
    rows = [[None] * width for _ in range(height_px)]
    for yg in range(height_px):
        for x in range(width):
            u, v = (x + 0.5) / width, (yg + 0.5) / height_px
            e = encoded(u, v)
            d = depth01(e)
            nn = (e[0] * 2.0 * k - k, e[1] * 2.0 * k - k, 1.0)
            g = 2.0 / sum(c * c for c in nn)
            n = (g * nn[0], g * nn[1], g - 1.0)
            rr = [c * 2.0 - 1.0 for c in noise[side - 1 - yg % side][x % side]]
            rl = math.sqrt(sum(c * c for c in rr))
            scale = radius / max(d * CAMERA_FAR, 1e-6)
            total = 0.0
            for i in range(samples):
                tap = OCCLUSION_TAPS[i]
                if rl > 0.0:
                    rn = [c / rl for c in rr]
                    dot = sum(rn[j] * tap[j] for j in range(3))
                    tap = [tap[j] - 2.0 * dot * rn[j] for j in range(3)]
                facing = sum(tap[j] * n[j] for j in range(3))
                sign = 1.0 if facing > 0.0 else (-1.0 if facing < 0.0 else 0.0)
                tap = [c * sign for c in tap]
                tapped = depth01(encoded(u + tap[0] * scale, v + tap[1] * scale))
                zd = min(1.0, max(0.0, d - tapped))
                if zd > minimum:
                    total += (1.0 - zd) ** (1.0 / attenuation)
            rows[height_px - 1 - yg][x] = [quantize(1.0 - total / samples)] * 3
    occlusion = Image(width, height_px, rows)
    for axis in ((1.0, 0.0), (0.0, 1.0)):
        previous = occlusion

        def spread(u, v, previous=previous, axis=axis):
            du, dv = axis[0] * blur / width, axis[1] * blur / height_px
            taps = [previous.sample(u + j * du, v - j * dv) for j in (0, 1, -1, 2, -2)]
            return [sum(t[i] for t in taps) / 5.0 for i in range(3)]
        occlusion = draw(width, height_px, spread)
    source = Image.from_bytes(colour_rows)
    return draw(width, height_px, lambda u, v: [c * occlusion.sample(u, v)[0] ** intensity for c in source.sample(u, v)])


def edge_detection(colour_rows, depth_rows, encoded_rows, mode, depth_sensitivity=1.0, normal_sensitivity=1.0,
                   threshold=0.2):
    """EdgeDetection in modes 0 to 4, its other initial fields (sample
    distance 1, no fading): 0 the depth-normals texture at the pixel, right
    and up, 1 its two diagonals, an edge where two samples' encoded normals
    differ by 0.1 or more (sum of |dx| and |dy|) or their depths by 0.09 of
    the first's or more; 2 and 3 a Sobel filter of the linear depth over the
    depth (3: all or nothing past the threshold 0.2); 4 the colour alone, a
    Sobel filter of its luminance (0.22, 0.707, 0.071) less the threshold,
    clamped (exponent 1); the image times 1 - edge. The textures read at
    whole texels; positions GL (v up)."""
    width, height_px = len(colour_rows[0]), len(colour_rows)

    def clamp_at(rows, x, yg):
        return rows[height_px - 1 - min(height_px - 1, max(0, yg))][min(width - 1, max(0, x))]

    def same(a, b):
        normals = (abs(a[0] - b[0]) + abs(a[1] - b[1])) * normal_sensitivity
        da = a[2] + a[3] / 255.0
        db = b[2] + b[3] / 255.0
        return 1.0 if normals < 0.1 and abs(da - db) * depth_sensitivity < 0.09 * da else 0.0

    rows = []
    for r in range(height_px):
        yg = height_px - 1 - r
        row = []
        for x in range(width):
            if mode == 0:
                c = clamp_at(encoded_rows, x, yg)
                edge = 1.0 - same(c, clamp_at(encoded_rows, x + 1, yg)) * same(c, clamp_at(encoded_rows, x, yg + 1))
            elif mode == 1:
                a, b = clamp_at(encoded_rows, x + 1, yg + 1), clamp_at(encoded_rows, x - 1, yg - 1)
                e, f = clamp_at(encoded_rows, x + 1, yg - 1), clamp_at(encoded_rows, x - 1, yg + 1)
                edge = 1.0 - same(a, b) * same(e, f)
            elif mode == 4:
                def lum(dx, dy):
                    c = clamp_at(colour_rows, x + dx, yg + dy)
                    return (0.22 * c[0] + 0.707 * c[1] + 0.071 * c[2]) / 255.0
                gx = lum(1, 1) + 2 * lum(1, 0) + lum(1, -1) - lum(-1, 1) - 2 * lum(-1, 0) - lum(-1, -1)
                gy = lum(-1, 1) + 2 * lum(0, 1) + lum(1, 1) - lum(-1, -1) - 2 * lum(0, -1) - lum(1, -1)
                edge = min(1.0, max(0.0, math.sqrt(gx * gx + gy * gy) - threshold))
            else:
                def z(dx, dy):
                    return clamp_at(depth_rows, x + dx, yg + dy)
                gx = z(1, 1) + 2 * z(1, 0) + z(1, -1) - z(-1, 1) - 2 * z(-1, 0) - z(-1, -1)
                gy = z(-1, 1) + 2 * z(0, 1) + z(1, 1) - z(-1, -1) - 2 * z(0, -1) - z(1, -1)
                g = math.sqrt(gx * gx + gy * gy) * depth_sensitivity / max(z(0, 0), 0.0001)
                edge = (1.0 if g > threshold else 0.0) if mode == 3 else min(1.0, max(0.0, g))
            row.append([quantize(c / 255.0 * (1.0 - edge)) for c in colour_rows[r][x]])
        rows.append(row)
    return Image(width, height_px, rows)


def crease_shading(colour_rows, depth_rows, intensity=0.02, spread=1.0):
    """CreaseShading, intensity 0.02 (the effect multiplies the depth's
    difference by 100 x intensity, and llvmpipe filters with 8-bit weights:
    at the initial 0.5 a weight's rounding in the blurred depth moves a
    pixel by 50 of 255), its other initial fields: the linear depth in two bytes (red
    floor(255 d) / 255, green the rest times 255), a half-size bilinear copy
    blurred once down and across (seven taps spread / 512 apart in texture
    units, across divided by width / height), and the image times clamp(1 - 100
    intensity (the depth less the blurred one))."""
    width, height_px = len(colour_rows[0]), len(colour_rows)
    rows = []
    for r in range(height_px):
        row = []
        for x in range(width):
            d = min(1.0, max(0.0, depth_rows[r][x]))
            coarse = math.floor(d * 255.0) / 255.0
            row.append([coarse, quantize((d - coarse) * 255.0), 0.0])
        rows.append(row)
    depth = Image(width, height_px, rows)
    low = draw(width // 2, height_px // 2, depth.sample)
    low = seven_taps(low, 0.0, f32(spread / 512.0))
    low = seven_taps(low, f32(f32(spread / 512.0) / f32(width / height_px)), 0.0)
    source = Image.from_bytes(colour_rows)

    def apply(u, v):
        hr, lr = depth.sample(u, v), low.sample(u, v)
        behind = (hr[0] + hr[1] / 255.0) - (lr[0] + lr[1] / 255.0)
        k = min(1.0, max(0.0, 1.0 - behind * 100.0 * intensity))
        return [c * k for c in source.sample(u, v)]
    return draw(width, height_px, apply)


# Frames of the 3D scene that are the inputs of the effects over it: its
# colour ("Depth", no effect) and its depth ("DepthValues").
DEPTH_COLOUR_FRAME = 180
DEPTH_VALUES_FRAME = 190
DEPTH_NORMALS_FRAMES = (250, 260)


def depth_references(frames):
    """The 3D scene's effects from the run's own colour and depth frames."""
    colour = frames[DEPTH_COLOUR_FRAME]
    depth = depth_from_frame(frames[DEPTH_VALUES_FRAME])
    first, fourth = frames[DEPTH_NORMALS_FRAMES[0]], frames[DEPTH_NORMALS_FRAMES[1]]
    encoded = [[[c / 255.0 for c in first[r][x]] + [fourth[r][x][0] / 255.0] for x in range(len(first[0]))]
               for r in range(len(first))]
    return {200: ("Fog", global_fog(colour, depth).to_bytes()),
            210: ("SunShafts", sun_shafts(colour, depth).to_bytes()),
            220: ("DepthOfField", lens_blur(colour, depth, True).to_bytes()),
            230: ("DepthOfFieldHalf", lens_blur(colour, depth, False).to_bytes()),
            240: ("Obscurance", ambient_obscurance(colour, depth).to_bytes()),
            270: ("Occlusion", ambient_occlusion(colour, encoded).to_bytes()),
            280: ("Edges0", edge_detection(colour, depth, encoded, 0).to_bytes()),
            290: ("Edges1", edge_detection(colour, depth, encoded, 1).to_bytes()),
            300: ("Edges2", edge_detection(colour, depth, encoded, 2).to_bytes()),
            310: ("Edges3", edge_detection(colour, depth, encoded, 3).to_bytes()),
            320: ("Creases", crease_shading(colour, depth).to_bytes()),
            330: ("Edges4", edge_detection(colour, depth, encoded, 4).to_bytes()),
            360: ("DepthOfFieldDeprecated", deprecated_depth_of_field(colour, depth).to_bytes()),
            370: ("DepthOfFieldDeprecatedNear", deprecated_depth_of_field(colour, depth, True).to_bytes())}


# The "MotionBlur" scene: the picture with a 2 x 2 spot of its near white
# that FrameStepMover moves 3 pixels right a frame, back every fourth: at
# the engine's frame count f its top left pixel is MOTION_SPOT plus 3 (f mod
# 4) across; the capture numbered N shows the frame whose count is N + 1
# (the start's first frame fills the surface without being presented).
MOTION_BLUR_FRAME = 350
MOTION_SPOT = (20, 46)  # from the picture's top left
MOTION_STEP, MOTION_PERIOD = 3, 4


def motion_blur(blur_amount=0.4, frame=MOTION_BLUR_FRAME + 1, frames=40):
    """MotionBlurColorAccumulation (blurAmount 0.4) over the moving spot:
    each frame the accumulation (8 bits) becomes the frame times 1 -
    blurAmount plus itself times blurAmount (the frame blended over it at
    alpha 1 - blurAmount, 153 of 255), and the frame shows it. Replayed from
    the still picture `frames` frames before: its share shrinks to 0.4^40.
    Whatever stands still comes back unchanged."""
    spot = showcase.picture()[60][112]

    def at(f):
        rows = [list(row) for row in showcase.picture()]
        x0 = MOTION_SPOT[0] + MOTION_STEP * (f % MOTION_PERIOD)
        for y in range(MOTION_SPOT[1], MOTION_SPOT[1] + 2):
            for x in range(x0, x0 + 2):
                rows[y][x] = spot
        return rows

    keep = 1.0 - blur_amount
    accumulation = at(frame - frames)
    for f in range(frame - frames + 1, frame + 1):
        current = at(f)
        accumulation = [[tuple(int(round(keep * c + blur_amount * a)) for c, a in zip(current[y][x], accumulation[y][x]))
                         for x in range(len(current[0]))] for y in range(len(current))]
    return accumulation


def references():
    picture = Image.from_bytes(showcase.picture())
    return {
        10: ("None", picture.to_bytes()),
        20: ("Bloom", bloom(picture).to_bytes()),
        30: ("Blur", blur(picture).to_bytes()),
        40: ("Curves", curves(picture).to_bytes()),
        50: ("Lookup", lookup(picture).to_bytes()),
        60: ("Grayscale", grayscale(picture, Image.from_bytes(showcase.ramp())).to_bytes()),
        70: ("Sepia", sepia(picture).to_bytes()),
        80: ("Twirl", twirl(picture).to_bytes()),
        90: ("Fisheye", fisheye(picture).to_bytes()),
        100: ("Overlay", overlay(picture).to_bytes()),
        110: ("Unsharp", unsharp(picture).to_bytes()),
        120: ("Vignette", vignette(picture).to_bytes()),
        130: ("TiltShift", tilt_shift(picture).to_bytes()),
        140: ("Noise", noise_and_scratches(picture).to_bytes()),
        150: ("Grain", filmic_grain(picture).to_bytes()),
        160: ("Tonemapping", tonemap_photographic(picture).to_bytes()),
        170: ("AdaptiveTonemapping", tonemap_adaptive_photographic(picture).to_bytes()),
        MOTION_BLUR_FRAME: ("MotionBlur", motion_blur()),
    }


def difference(a, b, channels=(0, 1, 2)):
    return max(abs(a[y][x][c] - b[y][x][c]) for y in range(len(a)) for x in range(len(a[0])) for c in channels)


# The OpenGL ES device samples a 3D texture without filtering between its
# slices (the blue axis of the lookup cube): "Lookup" is compared on red and
# green, and its blue difference only reported, until the device filters the
# third axis as GL_LINEAR asks.
COMPARED_CHANNELS = {"Lookup": (0, 1)}


def write_diff(path, pairs):
    rows = []
    height = len(pairs[0][0])
    for y in range(height):
        row = []
        for frame, reference in pairs:
            row.extend(tuple(min(255, abs(frame[y][x][c] - reference[y][x][c]) * 16) for c in range(3))
                       for x in range(len(frame[0])))
        rows.append(row)
    showcase.write_png(path, len(rows[0]), height, rows)


def run_player(args, folder):
    os.makedirs(os.path.join(folder, "persistent"), exist_ok=True)
    command = [args.player, "-data-folder", args.data, "-input-script", args.input, "-fixed-step", "0.0333",
               "-screen-width", "160", "-screen-height", "96", "-png-dir", os.path.join(folder, "png"),
               "-png-every", "10", "-persistent-data-folder", os.path.join(folder, "persistent"),
               "-error-log", os.path.join(folder, "errors.log")]
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    if result.returncode != 0:
        sys.stdout.write(result.stdout.decode(errors="replace")[-4000:])
        raise SystemExit("the player failed with status %d" % result.returncode)
    # Every camera of the showcase carries EffectsEnabledCheck, which logs an
    # error for an effect that disabled itself: a frame that then shows the
    # plain picture must not pass for the effect's.
    errors_path = os.path.join(folder, "errors.log")
    errors = open(errors_path, errors="replace").read() if os.path.exists(errors_path) else ""
    if errors.strip():
        sys.stdout.write(errors[-4000:])
        raise SystemExit("the player logged errors (an effect disabled itself?)")
    return os.path.join(folder, "png")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--player")
    parser.add_argument("--data")
    parser.add_argument("--input")
    parser.add_argument("--diff")
    parser.add_argument("--tolerance", type=int, default=2)
    parser.add_argument("--write-reference")
    args = parser.parse_args()
    refs = references()
    if args.write_reference:
        os.makedirs(args.write_reference, exist_ok=True)
        for frame, (name, rows) in refs.items():
            showcase.write_png(os.path.join(args.write_reference, name + ".png"), len(rows[0]), len(rows), rows)
        return 0
    if not (args.player and args.data and args.input):
        parser.error("--player, --data and --input are needed (or --write-reference)")
    with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
        runs = [run_player(args, first), run_player(args, second)]
        names = sorted(os.listdir(runs[0]))
        if names != sorted(os.listdir(runs[1])):
            print("the two runs wrote different files: %s and %s" % (names, sorted(os.listdir(runs[1]))))
            return 1
        for name in names:
            if open(os.path.join(runs[0], name), "rb").read() != open(os.path.join(runs[1], name), "rb").read():
                print("the two runs differ in " + name)
                return 1
        frames = {}
        for frame in (DEPTH_COLOUR_FRAME, DEPTH_VALUES_FRAME) + DEPTH_NORMALS_FRAMES:
            path = os.path.join(runs[0], "frame-%06d.png" % frame)
            if not os.path.exists(path):
                print("no frame %d (the 3D scene's inputs) was written" % frame)
                return 1
            frames[frame] = read_png(path)[2]
        refs.update(depth_references(frames))
        failed = False
        pairs = []
        for frame, (scene, reference) in sorted(refs.items()):
            path = os.path.join(runs[0], "frame-%06d.png" % frame)
            if not os.path.exists(path):
                print("no frame %d (%s) was written" % (frame, scene))
                return 1
            width, height, rows = read_png(path)
            if (width, height) != (len(reference[0]), len(reference)):
                print("frame %d (%s) is %d x %d" % (frame, scene, width, height))
                return 1
            channels = COMPARED_CHANNELS.get(scene, (0, 1, 2))
            worst = difference(rows, reference, channels)
            allowed = 0 if scene == "None" else args.tolerance
            print("%s (frame %d): largest difference %d of 255 (allowed %d)" % (scene, frame, worst, allowed))
            if channels != (0, 1, 2):
                print("  in the other channels (not compared): %d" % difference(rows, reference))
            failed = failed or worst > allowed
            pairs.append((rows, reference))
        if failed and args.diff:
            write_diff(args.diff, pairs)
            print("wrote " + args.diff)
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
