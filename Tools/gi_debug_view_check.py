#!/usr/bin/env python3
"""The realtime-GI debug view over the lighting sample's scene "GI", on the player.

Plays scene "GI" alone (Samples/LightingScene/game.json) under a fixed step
with `-gi-debug-view 3` (the systems' irradiance textures at the lower left),
capturing every frame to frame 12, and the same scene three more ways: with
the view but the red wall painted white, with the view but without the
panel's emission, and without the view. The checks, against those runs:
- the view draws over the lower part of the picture (it differs from the
  run without the view there);
- it follows the solver: an early capture differs from the last one there;
- it shows the system's irradiance: its red texels (the red wall's bounce)
  are far fewer with the wall painted white, and the panel's emission
  changes it;
- the player logs no error.

Usage: gi_debug_view_check.py --player dorod-player --builder dorod-databuilder
       --description Samples/LightingScene/game.json [--frames DIR]
"""

import argparse
import json
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gi_bounce_check  # noqa: E402
from lighting_reference import strip_comments  # noqa: E402
from particle_lights_check import read_png  # noqa: E402

LAST = 12


def overlay(rows, width, height):
    """The pixels of the lower part of the picture, where the view draws."""
    return [rows[y][x] for y in range(int(height * 0.6), height - 10) for x in range(10, width - 10)]


def red_texels(pixels):
    return sum(1 for r, g, b in pixels if r > 1.3 * g + 10 and r > 1.3 * b + 10)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--player", required=True)
    parser.add_argument("--builder", required=True)
    parser.add_argument("--description", required=True)
    parser.add_argument("--frames", help="a folder to keep the frames in")
    args = parser.parse_args()
    gi_bounce_check.KEEP_FRAMES = args.frames
    with open(args.description) as f:
        description = json.loads(strip_comments(f.read()))
    scene = gi_bounce_check.gi_scene(description)
    white = gi_bounce_check.gi_scene(description)
    for m in white["materials"]:
        if m["name"] == "Red Paint":
            m["colors"]["_Color"] = [0.85, 0.85, 0.85, 1]
    dark = gi_bounce_check.gi_scene(description, emission=False)
    view = ("-gi-debug-view", "3")
    with tempfile.TemporaryDirectory() as work:
        runs = {
            "view": gi_bounce_check.play(args.player, args.builder, scene, work, "view", LAST, 1, view),
            "white-wall": gi_bounce_check.play(args.player, args.builder, white, work, "white-wall", LAST, 1, view),
            "no-emission": gi_bounce_check.play(args.player, args.builder, dark, work, "no-emission", LAST, 1, view),
            "plain": gi_bounce_check.play(args.player, args.builder, scene, work, "plain", LAST, 1),
        }
        pictures = {}
        for name, frames in runs.items():
            for n, data in frames.items():
                path = os.path.join(work, "%s-%s" % (name, n))
                with open(path, "wb") as f:
                    f.write(data)
                pictures[(name, n)] = read_png(path)
    last = "frame-%06d.png" % LAST
    width, height, _ = pictures[("view", last)]

    def lower(name, frame=last):
        return overlay(pictures[(name, frame)][2], width, height)

    failed = False
    drawn = sum(1 for a, b in zip(lower("view"), lower("plain")) if a != b)
    early = "frame-%06d.png" % 3
    stepped = sum(1 for a, b in zip(lower("view", early), lower("view")) if a != b)
    red, red_white = red_texels(lower("view")), red_texels(lower("white-wall"))
    emission = sum(1 for a, b in zip(lower("view"), lower("no-emission")) if a != b)
    print("view pixels: %d drawn, %d changed from frame 3 to %d, red %d (white wall: %d), "
          "%d changed by the panel's emission" % (drawn, stepped, LAST, red, red_white, emission))
    if drawn < len(lower("view")) // 2:
        print("the debug view does not cover the lower part of the picture")
        failed = True
    if stepped == 0:
        print("the debug view does not follow the solver")
        failed = True
    if red < 50 or red_white * 4 > red:
        print("the debug view does not show the red wall's bounce")
        failed = True
    if emission == 0:
        print("the debug view does not show the panel's emission")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
