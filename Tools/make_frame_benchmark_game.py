#!/usr/bin/env python3
"""Writes the whole-frame benchmark's game description: the sample's level
scaled up to game size.

    make_frame_benchmark_game.py <sample game.json> <output game.json>

The output keeps the sample's settings, textures, text assets, animation clips, sprites,
meshes and materials (every file the sample's asset lists name, its
textures, text assets and animation clips among them, copied beside the
output, since the builder reads them relative to the description) and has one scene: the sample's level, with an OnGUI
overlay, and added to it
  - 800 sprites in a grid over the play field, from the shared sheet;
  - 200 2D bodies (dynamic, circle colliders, each with a sprite) falling
    onto a static floor, for 1,000 added sprites in all;
  - a canvas head-up display of 24 elements with canvas renderers.
The level's own scripts, cameras and bodies stay as they are.
"""
import json
import os
import re
import shutil
import sys

GRID_SPRITES = (40, 20)       # columns, rows: 800 sprites
BODIES = (20, 10)             # columns, rows: 200 bodies
HUD_ELEMENTS = 24
GRID_SHEET_SPRITES = ["Ember", "Gun", "Flame", "Shield"]


def read_description(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # The description allows line comments; the sample has them on lines of
    # their own only.
    return json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))


def level_scene(description):
    for scene in description["scenes"]:
        if scene["path"].endswith("/Level1.dorod"):
            return scene
    raise SystemExit("make_frame_benchmark_game: the sample has no Level1 scene")


def overlay_object(description):
    # The OnGUI overlay the sample's boot scene held before its director drew
    # the debug overlay and the frame-rate counter: kept here, so that the
    # benchmark's frames do the same GUI work as before.
    return {"name": "GUI Overlay",
            "components": [{"assembly": "Assembly-CSharp.dll", "namespace": "SpaceShooter", "class": "GUIOverlay",
                            "fields": {"m_LoggedFrames": 3}}]}


def added_objects():
    objects = [{"name": "Bench Sprites", "position": [0, 0, 3]}]
    columns, rows = GRID_SPRITES
    for row in range(rows):
        for column in range(columns):
            index = row * columns + column
            objects.append({
                "name": "Bench Sprite %d" % index,
                "parent": "Bench Sprites",
                "position": [-5.85 + column * 0.3, -9.5 + row * 1.0, 0],
                "spriteRenderer": {"sprite": GRID_SHEET_SPRITES[index % len(GRID_SHEET_SPRITES)],
                                   "sortingOrder": -5},
            })
    objects.append({"name": "Bench Floor", "position": [0, -11, 0],
                    "components": [{"class": "Rigidbody2D", "fields": {"m_BodyType": 2}},
                                   {"class": "BoxCollider2D", "fields": {"m_Size": {"x": 40, "y": 1}}}]})
    columns, rows = BODIES
    for row in range(rows):
        for column in range(columns):
            index = row * columns + column
            objects.append({
                "name": "Bench Body %d" % index,
                "position": [-5.7 + column * 0.6 + (row % 2) * 0.2, 2 + row * 0.7, 0],
                "scale": [0.5, 0.5, 0.5],
                "spriteRenderer": {"sprite": "Ember"},
                "components": ["Rigidbody2D", {"class": "CircleCollider2D", "fields": {"m_Radius": 0.5}}],
            })
    objects.append({"name": "Bench HUD", "rectTransform": {},
                    "components": [{"class": "Canvas", "fields": {"m_RenderMode": 0}}]})
    for index in range(HUD_ELEMENTS):
        objects.append({
            "name": "Bench HUD Element %d" % index,
            "parent": "Bench HUD",
            "components": ["CanvasRenderer"],
            "rectTransform": {"sizeDelta": [120, 40],
                              "anchoredPosition": [-250 + (index % 6) * 100, 500 - (index // 6) * 50]},
        })
    return objects


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    sample_path, output_path = argv[1], argv[2]
    description = read_description(sample_path)
    sample_folder = os.path.dirname(os.path.abspath(sample_path))
    output_folder = os.path.dirname(os.path.abspath(output_path))
    os.makedirs(output_folder, exist_ok=True)
    for key, assets in description.items():
        if not isinstance(assets, list):
            continue
        for asset in assets:
            # An audio bank's "file" is what it writes; its samples are read.
            if key == "audio" and isinstance(asset, dict):
                for sample in asset.get("samples", []):
                    copy = os.path.join(output_folder, sample)
                    os.makedirs(os.path.dirname(copy), exist_ok=True)
                    shutil.copyfile(os.path.join(sample_folder, sample), copy)
                continue
            if isinstance(asset, dict) and isinstance(asset.get("file"), str):
                copy = os.path.join(output_folder, asset["file"])
                os.makedirs(os.path.dirname(copy), exist_ok=True)
                shutil.copyfile(os.path.join(sample_folder, asset["file"]), copy)
    level = level_scene(description)
    level["objects"] = level["objects"] + [overlay_object(description)] + added_objects()
    description["scenes"] = [level]
    with open(output_path, "w", encoding="utf-8") as f:
        json.dump(description, f, indent=1)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
