#!/usr/bin/env python3
"""Particle lights in the lighting sample's lit scene, on the player.

Takes the scene "Lit" of Samples/LightingScene/game.json, adds a disabled
point light as a template ("Particle Lamp", which lights nothing itself) and
a still particle system of tiny particles over the floor, in front of the
camera, whose lights module lights every second particle from that template
(ratio 0.5, evenly, at most 8 lights), and builds it twice: with the lights module on and off.
Each build is played under a fixed step to frame 10. The check: the floor
round the particles is brighter with the lights on, by a clear margin, and
the pixels far from them (beyond the lights' range) are the same in both.

Usage: particle_lights_check.py --player dorod-player --builder dorod-databuilder
       --description Samples/LightingScene/game.json
"""

import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from lighting_reference import strip_comments  # noqa: E402

# Where the particles sit (world space, just over the floor) and how far
# their lights reach.
PARTICLES_AT = [1.8, 0.3, -3.2]
LIGHT_RANGE = 1.5
# A folder that keeps the two frames (--frames).
KEEP_FRAMES = None


def lit_scene_with_particles(description, lights_on):
    d = json.loads(json.dumps(description))
    d["scenes"] = [s for s in d["scenes"] if os.path.basename(s["path"]).startswith("Lit")]
    # Room for the particle lights as pixel lights.
    for level in d["qualitySettings"]["m_QualitySettings"]:
        level["pixelLightCount"] = 12
    objects = d["scenes"][0]["objects"]
    objects.append({"name": "Particle Lamp", "position": [0, -50, 0],
                    "components": [{"class": "Light", "fields": {
                        "m_Enabled": 0, "m_Type": 2, "m_Color": {"r": 1, "g": 0.9, "b": 0.6, "a": 1},
                        "m_Intensity": 3, "m_Range": LIGHT_RANGE}}]})
    objects.append({"name": "Sparks", "position": PARTICLES_AT,
                    "components": [{"class": "ParticleSystem", "fields": {
                        "lengthInSec": 100, "looping": False, "moveWithTransform": 1, "playOnAwake": True,
                        "autoRandomSeed": False, "randomSeed": 7,
                        "InitialModule": {"enabled": True, "startLifetime": {"minMaxState": 0, "scalar": 100},
                                          "startSpeed": {"minMaxState": 0, "scalar": 0},
                                          "startSize": {"minMaxState": 0, "scalar": 0.01},
                                          "gravityModifier": {"minMaxState": 0, "scalar": 0},
                                          "maxNumParticles": 16},
                        "ShapeModule": {"enabled": True, "type": 0, "radius": {"value": 0.6}},
                        "EmissionModule": {"enabled": True, "rateOverTime": {"minMaxState": 0, "scalar": 0},
                                           "m_BurstCount": 1,
                                           "m_Bursts": [{"time": 0, "countCurve": {"scalar": 16},
                                                         "cycleCount": 1, "repeatInterval": 0.01}]},
                        "LightsModule": {"enabled": lights_on, "ratio": 0.5, "randomDistribution": False,
                                         "light": "Particle Lamp", "maxLights": 8,
                                         "range": False, "color": False}}}]})
    return d


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at = 8
    width = height = 0
    color_type = 0
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color_type = struct.unpack(">IIBB", body[:10])
            assert depth == 8
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = {2: 3, 6: 4}[color_type]
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def play(player, builder, description, work, name):
    folder = os.path.join(work, name)
    os.makedirs(os.path.join(folder, "persistent"))
    os.makedirs(os.path.join(folder, "png"))
    path = os.path.join(folder, "game.json")
    with open(path, "w") as f:
        json.dump(description, f)
    data = os.path.join(folder, "Data")
    result = subprocess.run([builder, path, data], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    if result.returncode != 0:
        sys.stdout.write(result.stdout.decode(errors="replace"))
        raise SystemExit("the data builder failed for %s" % name)
    script = os.path.join(folder, "input.txt")
    with open(script, "w") as f:
        # The scene again once the world plays: its particle system plays on
        # awake then.
        f.write("2 load Lit\n14 quit\n")
    result = subprocess.run([player, "-data-folder", data, "-fixed-step", "0.0333", "-input-script", script,
                             "-persistent-data-folder", os.path.join(folder, "persistent"),
                             "-png-dir", os.path.join(folder, "png"), "-png-every", "10"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    log = result.stdout.decode(errors="replace")
    if result.returncode != 0:
        sys.stdout.write(log)
        raise SystemExit("the player failed for %s" % name)
    errors = [line for line in log.splitlines() if "rror" in line and "GL_" not in line]
    if errors:
        sys.stdout.write("\n".join(errors) + "\n")
        raise SystemExit("the player logged errors for %s" % name)
    frame = os.path.join(folder, "png", "frame-000010.png")
    if KEEP_FRAMES:
        with open(frame, "rb") as f, open(os.path.join(KEEP_FRAMES, "particle-lights-%s.png" % name), "wb") as out:
            out.write(f.read())
    return read_png(frame)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--player", required=True)
    parser.add_argument("--builder", required=True)
    parser.add_argument("--description", required=True)
    parser.add_argument("--frames", help="a folder to keep the two frames in")
    args = parser.parse_args()
    global KEEP_FRAMES
    KEEP_FRAMES = args.frames
    with open(args.description) as f:
        description = json.loads(strip_comments(f.read()))
    with tempfile.TemporaryDirectory() as work:
        width, height, on = play(args.player, args.builder, lit_scene_with_particles(description, True), work, "on")
        _, _, off = play(args.player, args.builder, lit_scene_with_particles(description, False), work, "off")
    brighter = 0
    darker = 0
    changed_far = 0
    total_gain = 0
    for y in range(height):
        for x in range(width):
            a = sum(on[y][x])
            b = sum(off[y][x])
            if a > b + 3:
                brighter += 1
                total_gain += a - b
            elif a < b - 3:
                darker += 1
            # The right third at the top of the picture: the far floor and
            # the sky, many ranges away from the particles.
            if y < height // 4 and on[y][x] != off[y][x]:
                changed_far += 1
    print("pixels brighter with the particle lights: %d (mean gain %.1f), darker: %d, changed far away: %d"
          % (brighter, total_gain / max(brighter, 1), darker, changed_far))
    failed = False
    if brighter < 200:
        print("the floor under the particles is not brighter")
        failed = True
    if darker != 0:
        print("some pixels are darker with the particle lights")
        failed = True
    if changed_far != 0:
        print("pixels far from the particles changed")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
