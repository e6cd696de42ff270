#!/usr/bin/env python3
"""Bounced and emitted light in the lighting sample's scene "GI", on the player.

Takes the scene "GI" of Samples/LightingScene/game.json alone and builds it
three ways: as it stands, with the renderers' realtime GI marks removed (no
system, so the plain "Standard" with the trilight ambient), and with the
panel's emission colour set to black. Each build is played under a fixed
step to frame 30 (the solver's passes complete inside the frame), the first
one twice. The checks, against the other builds rather than against any
value the runtime works out:
- both runs of the scene as it stands give the same bytes in every frame;
- the floor within a metre of the red wall is redder (red over green) with
  realtime GI than without it, and redder than the floor three metres away;
- the floor round the panel is brighter with the panel's emission than
  without it, by more than the floor by the red wall gains from it;
- the dynamic ball, lit by the light probes, is redder on its side towards
  the red wall with realtime GI (the probes take the bounce) than without.

Usage: gi_bounce_check.py --player dorod-player --builder dorod-databuilder
       --description Samples/LightingScene/game.json [--frames DIR]
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from lighting_reference import strip_comments  # noqa: E402
from particle_lights_check import read_png  # noqa: E402

FRAME = 30


def gi_scene(description, realtime_gi=True, emission=True):
    d = json.loads(json.dumps(description))
    d["scenes"] = [s for s in d["scenes"] if os.path.basename(s["path"]).startswith("GI")]
    if not realtime_gi:
        for o in d["scenes"][0]["objects"]:
            o.pop("realtimeGI", None)
    if not emission:
        for m in d["materials"]:
            if m["name"] == "Panel Light":
                m["colors"]["_EmissionColor"] = [0, 0, 0, 1]
    return d


def camera_of(description):
    for o in description["scenes"][0]["objects"]:
        if o.get("tag") == "MainCamera":
            return o
    raise SystemExit("scene GI has no main camera")


def projector(description, width, height):
    """World point to pixel (x right, y down) for the scene's camera: turned
    about x only, perspective, the display's aspect."""
    camera = camera_of(description)
    eye = camera["position"]
    pitch = math.radians(camera["eulerAngles"][0])
    assert camera["eulerAngles"][1] == 0 and camera["eulerAngles"][2] == 0
    t = math.tan(math.radians(camera["camera"]["field of view"]) / 2)
    c, s = math.cos(pitch), math.sin(pitch)

    def project(p):
        r = [p[i] - eye[i] for i in range(3)]
        up = r[1] * c + r[2] * s
        forward = -r[1] * s + r[2] * c
        x = (r[0] / (forward * t * width / height) + 1) / 2 * width
        y = (1 - up / (forward * t)) / 2 * height
        return int(x), int(y)
    return project


def floor_patch(x0, x1, z0, z1):
    return [(x0 + (x1 - x0) * i / 9, 0.0, z0 + (z1 - z0) * j / 9) for i in range(10) for j in range(10)]


def mean_colour(rows, project, points):
    total = [0.0, 0.0, 0.0]
    for p in points:
        x, y = project(p)
        for i in range(3):
            total[i] += rows[y][x][i]
    return [v / len(points) for v in total]


def play(player, builder, description, work, name, frames_to=FRAME, every=10, extra=()):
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
        f.write("%d quit\n" % frames_to)
    result = subprocess.run([player, "-data-folder", data, "-fixed-step", "0.0333", "-input-script", script,
                             "-persistent-data-folder", os.path.join(folder, "persistent"),
                             "-png-dir", os.path.join(folder, "png"), "-png-every", str(every)] + list(extra),
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    log = result.stdout.decode(errors="replace")
    if result.returncode != 0:
        sys.stdout.write(log)
        raise SystemExit("the player failed for %s" % name)
    errors = [line for line in log.splitlines() if "rror" in line and "GL_" not in line]
    if errors:
        sys.stdout.write("\n".join(errors) + "\n")
        raise SystemExit("the player logged errors for %s" % name)
    frames = {}
    for n in sorted(os.listdir(os.path.join(folder, "png"))):
        with open(os.path.join(folder, "png", n), "rb") as f:
            frames[n] = f.read()
    if KEEP_FRAMES:
        for n, data_bytes in frames.items():
            with open(os.path.join(KEEP_FRAMES, "gi-%s-%s" % (name, n)), "wb") as out:
                out.write(data_bytes)
    return frames


KEEP_FRAMES = None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--player", required=True)
    parser.add_argument("--builder", required=True)
    parser.add_argument("--description", required=True)
    parser.add_argument("--frames", help="a folder to keep the frames in")
    args = parser.parse_args()
    global KEEP_FRAMES
    KEEP_FRAMES = args.frames
    with open(args.description) as f:
        description = json.loads(strip_comments(f.read()))
    scene = gi_scene(description)
    last = "frame-%06d.png" % FRAME
    with tempfile.TemporaryDirectory() as work:
        first = play(args.player, args.builder, scene, work, "gi")
        second = play(args.player, args.builder, scene, work, "gi-again")
        off = play(args.player, args.builder, gi_scene(description, realtime_gi=False), work, "no-gi")
        dark = play(args.player, args.builder, gi_scene(description, emission=False), work, "no-emission")
        pictures = {}
        for name, frames in (("gi", first), ("no-gi", off), ("no-emission", dark)):
            path = os.path.join(work, name + ".png")
            with open(path, "wb") as f:
                f.write(frames[last])
            pictures[name] = read_png(path)
    failed = False
    if first != second or last not in first:
        print("two runs of scene GI gave different frames")
        failed = True
    width, height, _ = pictures["gi"]
    project = projector(scene, width, height)
    # The red wall's inner face is at x = -2.4 from z = -1.5 to 3.5; the
    # panel stands at (2.2, 1.2, 1.5).
    by_wall = floor_patch(-2.3, -1.6, -1.0, 3.0)
    away = floor_patch(0.6, 1.2, -2.5, -1.2)
    by_panel = floor_patch(1.4, 2.4, 0.4, 2.4)
    ball = next(o for o in scene["scenes"][0]["objects"] if o["name"] == "Ball")
    centre, radius = ball["position"], ball["scale"][0] / 2
    # Points of the ball's surface facing the red wall (-x) and a little the
    # camera, inside its outline.
    ball_side = []
    for dy in (-0.2, -0.1, 0.0, 0.1, 0.2):
        n = [-1.0, dy, -0.6]
        length = math.sqrt(sum(v * v for v in n))
        ball_side.append(tuple(centre[i] + radius * 0.9 * n[i] / length for i in range(3)))
    colour = {name: {region: mean_colour(rows, project, points)
                     for region, points in (("wall", by_wall), ("away", away), ("panel", by_panel),
                                            ("ball", ball_side))}
              for name, (_, _, rows) in pictures.items()}

    def redness(name, region):
        c = colour[name][region]
        return c[0] / max(c[1], 1.0)

    gain_by_panel = sum(colour["gi"]["panel"]) - sum(colour["no-emission"]["panel"])
    gain_by_wall = sum(colour["gi"]["wall"]) - sum(colour["no-emission"]["wall"])
    print("red over green by the red wall: %.3f with realtime GI, %.3f without, %.3f three metres away"
          % (redness("gi", "wall"), redness("no-gi", "wall"), redness("gi", "away")))
    print("the panel's emission adds %.1f (sum of channels) round the panel, %.1f by the red wall"
          % (gain_by_panel, gain_by_wall))
    if redness("gi", "wall") < redness("no-gi", "wall") + 0.1:
        print("the floor by the red wall is not redder with realtime GI")
        failed = True
    if redness("gi", "wall") < redness("gi", "away") + 0.1:
        print("the floor by the red wall is not redder than the floor away from it")
        failed = True
    print("red over green on the ball's side towards the red wall: %.3f with realtime GI, %.3f without"
          % (redness("gi", "ball"), redness("no-gi", "ball")))
    if redness("gi", "ball") < redness("no-gi", "ball") + 0.08:
        print("the ball does not take the red wall's bounce from the probes")
        failed = True
    if gain_by_panel < 12 or gain_by_panel < gain_by_wall + 8:
        print("the panel's emission does not light the floor round it")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
