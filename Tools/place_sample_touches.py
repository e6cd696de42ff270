#!/usr/bin/env python3
"""Places the sample's taps on the level's event-trigger asteroid and on the menu's porthole.

    place_sample_touches.py <game.json> <input.txt>          rewrites the block
    place_sample_touches.py --check <game.json> <input.txt>  fails when it differs
    place_sample_touches.py --shift N <game.json> <input.txt> moves the lines
        outside the blocks by N frames, then rewrites the blocks

The input script's block between the lines "# >>> touches on Asteroid 2" and
"# <<< touches on Asteroid 2" is written from the game description: a tap on
the asteroid's centre, then a press on it dragged across it and released off
it, in the level's first frames. The screen point of the asteroid comes from
its world position (its own position plus its parents'), the level's main
camera (its position, and the orthographic half height the arena frames it
at: the director's view half-height for the screen, from the game's design
size of 640 x 960) and the screen size of the player settings; the
asteroid barely moves in those frames, and the script checks that each press
lands well inside its circle collider.

The block between "# >>> tap on the Porthole" and "# <<< tap on the Porthole"
is a tap on the centre of the menu's porthole, a child of the menu's overlay
canvas anchored at the canvas's centre, so its screen point is the screen's
centre plus its anchored position times the canvas's scale factor; the
script checks that the tap lands on the screen.

The block between "# >>> tap outside the Porthole's disc" and "# <<< tap
outside the Porthole's disc" is a tap inside the porthole's rectangle, near
its top right corner, but outside the disc its image shows (the disc fills
the square rectangle): the image's alpha threshold refuses it, for the
porthole and for its masked child, so nothing logs; the script checks that
the point lies inside the rectangle and well outside the disc.

The block between "# >>> the settings panel" and "# <<< the settings
panel" taps the menu's Settings button (which shows the panel), the Sound
toggle's box, the Right-handed toggle's box, drags the Volume slider's
handle from the stored value to 0.62 in two moves and holds the Brightness
scroll bar's track at 0.3 of its length for three frames (the bar pages towards
the press, once a frame until its handle covers it: once here). The blocks "# >>> tap
on Play" and "# >>> tap on Play again" press the Play button on the menu's
two visits and let go below it, off the button (no click: Play starts the
run), and the script loads the first level itself on the next frame, the
frame on which the level has always loaded, so the rest of the run keeps its
frames. The block "# >>> tap on Play for the run" taps Play on the menu's
last visit: the click, the menu panel's start button, sends the HUD to 2,
on which the menu flow's stand-in starts the run. Canvas points are the
screen's centre plus the anchored positions of the object and its parents
up to the menu's root canvas (centred anchors and pivots throughout), times
the scale factor the root canvas's scaler gives it on the player's screen;
a child of a layout group takes its place from the group instead (a
vertical group stacking its children at their sizes, a horizontal one
giving each the width its layout element prefers). The block "# >>> drags
on the Levels list" drags the menu's level list past its top with a second
finger on the first visit and flings it on the second. The
block "# >>> tap on Retry" taps game over's Retry button (on its canvas)
the same way (the click goes back to the menu), "# >>> taps on Pause and Resume" the run's two HUD buttons, and "# >>> taps on the login button" the menu's social login
button twice on its second visit. The block "# >>> the difficulty drop-down"
reopens the settings panel on the second visit, opens its Difficulty
drop-down (built at start in the Difficulty row, 30 high, centred in it),
taps its "Hard" item (the list hangs 2 above the drop-down's bottom edge:
the item template 20 high centred in a content 28 high puts the third item's
centre 4 + 2 x 20 + 10 = 54 below the list's top), then opens it again and
taps outside the list, on the porthole, where the list's blocker takes the
tap. The block "# >>> the Pilot field" then taps the panel's Pilot field
(which opens the on-screen keyboard), types a name on the keyboard and
submits it. The second visit's tap on Play comes after them, at frames 230
and 232. Between the Pilot field and Play, "# >>> the language switch" taps
the German box of the panel's language row, then the English box. At the
end, "# >>> the records screen" taps the title's Records button, pages the
records list down and up through its paging rows (the list is the window's 20
rows and its two pagers high, so both pagers show), taps the records
screen's Back, and quits.
"""
import json
import math
import re
import sys

# The frames the boot scene's scene loader takes before the menu comes (its
# half-second wait on the stepped clock, the load's frame and the fade's):
# every frame below is counted from the boot as it was without them, plus
# these. "--shift N" moves the script's other lines when they change by N.
BOOT_FRAMES = 15
TARGET = "Asteroid 2"
BEGIN = "# >>> touches on Asteroid 2"
END = "# <<< touches on Asteroid 2"
# The level's first frame of the sample run; the menu's Play loads it.
LEVEL_FIRST_FRAME = BOOT_FRAMES + 41
PORTHOLE = "Porthole"
PORTHOLE_BEGIN = "# >>> tap on the Porthole"
PORTHOLE_END = "# <<< tap on the Porthole"
# The menu's first frame (the boot script loads it at frame 5), and the
# first frame of its second visit (game over's Retry loads it at frame 172)
# counted as the taps on Play need it: Play's release comes 31 frames on.
MENU_FIRST_FRAME = BOOT_FRAMES + 5
MENU_SECOND_FRAME = BOOT_FRAMES + 177
PLAY = "Play Button"
SETTINGS_BEGIN = "# >>> the settings panel"
SETTINGS_END = "# <<< the settings panel"
PLAY_BEGIN = "# >>> tap on Play"
PLAY_END = "# <<< tap on Play"
PLAY_AGAIN_BEGIN = "# >>> tap on Play again"
PLAY_AGAIN_END = "# <<< tap on Play again"
PLAY_RUN_BEGIN = "# >>> tap on Play for the run"
PLAY_RUN_END = "# <<< tap on Play for the run"
# A press on Play let go this far below its centre lands off the button.
PLAY_SLIDE_OFF = 192
# Game over's first frame (the input script loads it at frame 145, after the
# second level's 40 frames).
GAME_OVER_FIRST_FRAME = BOOT_FRAMES + 146
RETRY = "Retry Button"
RETRY_BEGIN = "# >>> tap on Retry"
RETRY_END = "# <<< tap on Retry"
RUN_FIRST_FRAME = BOOT_FRAMES + 2050
PAUSE = "Pause Button"
RESUME = "Resume Button"
PAUSE_BEGIN = "# >>> taps on Pause and Resume"
PAUSE_END = "# <<< taps on Pause and Resume"
LOGIN = "Login Button"
LOGIN_BEGIN = "# >>> taps on the login button"
LOGIN_END = "# <<< taps on the login button"
DIFFICULTY_ROW = "Difficulty Row"
DIFFICULTY_BEGIN = "# >>> the difficulty drop-down"
DIFFICULTY_END = "# <<< the difficulty drop-down"
# The drop-down the default controls build: 30 high, its list's top 2 above
# its bottom edge, the third item's centre 54 below the list's top.
DROPDOWN_HEIGHT = 30
LIST_TOP_ABOVE_BOTTOM = 2
THIRD_ITEM_BELOW_TOP = 54
PILOT = "Pilot Field"
PILOT_BEGIN = "# >>> the Pilot field"
PILOT_END = "# <<< the Pilot field"
PILOT_NAME = "rin o'hara"
# The frames of the second visit's settings tap (the drop-down's block), the
# Pilot tap, typing and submitting; Play again then comes at 230 and the run
# quits at 236.
SECOND_SETTINGS_FRAME = BOOT_FRAMES + 192
PILOT_TAP_FRAME = BOOT_FRAMES + 216
PILOT_TYPE_FRAME = BOOT_FRAMES + 219
PILOT_SUBMIT_FRAME = BOOT_FRAMES + 221
PLAY_AGAIN_FRAME = BOOT_FRAMES + 230
LANGUAGE_BEGIN = "# >>> the language switch"
LANGUAGE_END = "# <<< the language switch"
# German once the Pilot field is submitted, English again before Play.
GERMAN_FRAME = BOOT_FRAMES + 222
ENGLISH_FRAME = BOOT_FRAMES + 226
VOLUME_TARGET = 0.62
BRIGHTNESS_PRESS = 0.3
RIG_START_SIZE = 5.0       # CameraRig.m_StartSize's class default
# The director's design size: the view is 960 / 200 units high at its
# aspect, taller on a narrower screen.
DESIGN_WIDTH, DESIGN_HEIGHT = 640.0, 960.0
CIRCLE_RADIUS = 0.5        # CircleCollider2D's default radius


MENU_SCREENS_FRAME = BOOT_FRAMES + 5255  # the input script loads the menu's canvas screens here
MENU_LAST_FRAME = BOOT_FRAMES + 6059  # the input script loads the menu for the last time here
MENU_SCREENS_BEGIN = "# >>> the menu's canvas screens"
MENU_SCREENS_END = "# <<< the menu's canvas screens"


def station_point(description, name):
    """The screen point of a world object of the menu screens' scene, seen by
    its orthographic main camera."""
    settings = description["playerSettings"]
    width, height = settings["defaultScreenWidth"], settings["defaultScreenHeight"]
    objects = scene_objects(description, "MenuScreens")
    camera = objects["Main Camera"]
    size = camera.get("camera", {}).get("orthographic size", RIG_START_SIZE)
    cx, cy = camera.get("position", [0, 0, 0])[:2]
    x, y = world_position(objects, name)
    pixels_per_unit = height / (2 * size)
    sx, sy = round(width / 2 + (x - cx) * pixels_per_unit), round(height / 2 + (y - cy) * pixels_per_unit)
    if not (0 <= sx < width and 0 <= sy < height):
        raise SystemExit(f"place_sample_touches: {name} at ({sx}, {sy}) is off the screen")
    return sx, sy


def menu_screens_taps(description):
    """The menu screens' walk: Scores, Sample and Back on the leaderboards,
    the recording switch, Play; the ship picker dragged two entries left
    (from the second entry, onto the locked third) and the centred entry
    tapped, dragged half an entry back (its glide settles it on the second)
    and the second tapped; a short drag on the
    carousel, then a tap on the first station once the carousel has
    settled."""
    objects = scene_objects(description, "MenuScreens")
    scores = canvas_point(description, "Scores Button", "MenuScreens")
    sample = canvas_point(description, "Sample Button", "MenuScreens")
    back = canvas_point(description, "Back Button", "MenuScreens")
    replay = canvas_point(description, "Replay Box", "MenuScreens")
    play = canvas_point(description, "Play Button", "MenuScreens")
    centre = canvas_point(description, "Ship Item 1", "MenuScreens")
    second = canvas_point(description, "Ship Item 2", "MenuScreens")
    step = second[0] - centre[0]
    if step <= 0 or centre[0] + 2 * step >= description["playerSettings"]["defaultScreenWidth"] + step:
        raise SystemExit("place_sample_touches: the ship entries must stand left to right, a step apart")
    if objects["Ship Item 3"]["rectTransform"]["anchoredPosition"][0] - \
            objects["Ship Item 2"]["rectTransform"]["anchoredPosition"][0] != \
            objects["Ship Item 2"]["rectTransform"]["anchoredPosition"][0]:
        raise SystemExit("place_sample_touches: the ship entries must be evenly spaced from the first")
    panel = canvas_point(description, "Carousel Panel", "MenuScreens")
    sx, sy = station_point(description, "Station 1")
    f = MENU_SCREENS_FRAME
    px, py = centre[0], centre[1]
    start = second[0]
    return [
        MENU_SCREENS_BEGIN,
        "# Written by Tools/place_sample_touches.py from game.json: Scores at "
        f"({scores[0]}, {scores[1]}), Sample at ({sample[0]}, {sample[1]}),",
        f"# Back at ({back[0]}, {back[1]}), the recording switch at ({replay[0]}, {replay[1]}), "
        f"Play at ({play[0]}, {play[1]}); the picker's",
        f"# centre at ({px}, {py}), its entries {step} pixels apart; the first station at ({sx}, {sy}).",
        f"{f + 10} touch 0 began {scores[0]} {scores[1]}",
        f"{f + 11} touch 0 ended {scores[0]} {scores[1]}",
        f"{f + 25} touch 0 began {sample[0]} {sample[1]}",
        f"{f + 26} touch 0 ended {sample[0]} {sample[1]}",
        f"{f + 40} touch 0 began {back[0]} {back[1]}",
        f"{f + 41} touch 0 ended {back[0]} {back[1]}",
        f"{f + 45} touch 0 began {replay[0]} {replay[1]}",
        f"{f + 46} touch 0 ended {replay[0]} {replay[1]}",
        f"{f + 50} touch 0 began {play[0]} {play[1]}",
        f"{f + 51} touch 0 ended {play[0]} {play[1]}",
        f"{f + 55} touch 0 began {start} {py}",
        f"{f + 56} touch 0 moved {start - step // 2} {py}",
        f"{f + 57} touch 0 moved {start - step} {py}",
        f"{f + 58} touch 0 moved {start - 3 * step // 2} {py}",
        f"{f + 59} touch 0 moved {start - 2 * step} {py}",
        f"{f + 60} touch 0 moved {start - 2 * step} {py}",
        f"{f + 61} touch 0 ended {start - 2 * step} {py}",
        f"{f + 70} touch 0 began {px} {py}",
        f"{f + 71} touch 0 ended {px} {py}",
        f"{f + 75} touch 0 began {px} {py}",
        f"{f + 76} touch 0 moved {px + step // 4} {py}",
        f"{f + 77} touch 0 moved {px + step // 2} {py}",
        f"{f + 78} touch 0 moved {px + step // 2} {py}",
        f"{f + 79} touch 0 ended {px + step // 2} {py}",
        f"{f + 90} touch 0 began {px} {py}",
        f"{f + 91} touch 0 ended {px} {py}",
        f"{f + 125} touch 0 began {panel[0]} {panel[1]}",
        f"{f + 126} touch 0 moved {panel[0] - 10} {panel[1]}",
        f"{f + 127} touch 0 moved {panel[0] - 20} {panel[1]}",
        f"{f + 128} touch 0 ended {panel[0] - 20} {panel[1]}",
        f"{f + 190} touch 0 began {sx} {sy}",
        f"{f + 191} touch 0 ended {sx} {sy}",
        MENU_SCREENS_END,
    ]


def read_description(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Line comments stand on lines of their own in the sample.
    return json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))


def scene_objects(description, scene_name):
    for scene in description["scenes"]:
        if scene["path"].endswith(f"/{scene_name}.dorod"):
            return {item["name"]: item for item in scene["objects"]}
    raise SystemExit(f"place_sample_touches: the game has no {scene_name} scene")


def level_objects(description):
    return scene_objects(description, "Level1")


def world_position(objects, name):
    """The object's world x and y: its position plus its parents' (which
    must be neither rotated nor scaled)."""
    x, y = objects[name].get("position", [0, 0, 0])[:2]
    parent = objects[name].get("parent")
    while parent is not None:
        item = objects[parent]
        if any(key in item for key in ("rotation", "eulerAngles", "scale")):
            raise SystemExit(f"place_sample_touches: {parent} is rotated or scaled; only positions are added up")
        position = item.get("position", [0, 0, 0])
        x += position[0]
        y += position[1]
        parent = item.get("parent")
    return x, y


def director_half_height(width, height):
    """The view's half-height the director works out for a screen."""
    half = DESIGN_HEIGHT / 200.0
    design, screen = DESIGN_WIDTH / DESIGN_HEIGHT, width / height
    return half * (design / screen) if design >= screen else half


def camera_view(objects, width, height):
    camera = objects["Main Camera"]
    size = RIG_START_SIZE
    arena = objects.get("Arena", {})
    for component in arena.get("components", []):
        if isinstance(component, dict) and component.get("class") == "SampleArena":
            if component.get("fields", {}).get("m_Camera") == "Main Camera":
                size = director_half_height(width, height)
    for component in camera.get("components", []):
        if isinstance(component, dict) and component.get("class") == "CameraRig":
            size = component.get("fields", {}).get("m_StartSize", size)
    position = camera.get("position", [0, 0, 0])
    return position[0], position[1], size


def touches(description):
    settings = description["playerSettings"]
    width, height = settings["defaultScreenWidth"], settings["defaultScreenHeight"]
    objects = level_objects(description)
    ax, ay = world_position(objects, TARGET)
    cx, cy, size = camera_view(objects, width, height)
    pixels_per_unit = height / (2 * size)
    sx = round(width / 2 + (ax - cx) * pixels_per_unit)
    sy = round(height / 2 + (ay - cy) * pixels_per_unit)
    scale = objects[TARGET].get("scale", [1, 1, 1])
    radius = CIRCLE_RADIUS * max(abs(scale[0]), abs(scale[1])) * pixels_per_unit
    step = round(radius / 3)
    drag_from = sx + step
    drag_to = sx - 7 * step
    for x in (sx, drag_from):
        if abs(x - sx) > radius / 2 or not (0 <= x < width and 0 <= sy < height):
            raise SystemExit(f"place_sample_touches: a press at ({x}, {sy}) is not well inside {TARGET}")
    if not 0 <= drag_to < width or abs(drag_to - sx) <= radius * 1.5:
        raise SystemExit("place_sample_touches: the drag must end on the screen, off the asteroid")
    f = LEVEL_FIRST_FRAME
    return [
        BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: {TARGET} at",
        f"# ({sx}, {sy}) on the screen, its collider {radius:.0f} pixels in radius. A tap (down",
        "# and click), then a press dragged across it and released off it (down, drag",
        "# begins, drag ends; no click): its event trigger logs each.",
        f"{f + 3} touch 0 began {sx} {sy}",
        f"{f + 5} touch 0 ended {sx} {sy}",
        f"{f + 9} touch 0 began {drag_from} {sy}",
        f"{f + 10} touch 0 moved {sx} {sy}",
        f"{f + 11} touch 0 moved {sx - 2 * step} {sy}",
        f"{f + 12} touch 0 moved {drag_to} {sy}",
        f"{f + 13} touch 0 ended {drag_to} {sy}",
        END,
    ]


def canvas_scale(description, canvas):
    """The scale factor a root canvas's scaler gives it on the player's screen
    (1 without a scaler): constant pixel size uses its scale factor, scale
    with screen size matches width and height in log 2 space (or expands or
    shrinks to the reference resolution)."""
    settings = description["playerSettings"]
    width, height = settings["defaultScreenWidth"], settings["defaultScreenHeight"]
    fields = None
    for component in canvas.get("components", []):
        if isinstance(component, dict) and component.get("class") == "CanvasScaler":
            fields = component.get("fields", {})
    if fields is None:
        return 1.0
    mode = fields.get("m_UiScaleMode", 0)
    if mode == 0:
        return max(0.01, fields.get("m_ScaleFactor", 1.0))
    if mode != 1:
        raise SystemExit("place_sample_touches: only constant pixel size and scale with screen size are placed")
    ref = fields.get("m_ReferenceResolution", {"x": 800, "y": 600})
    rx, ry = ref.get("x", 800), ref.get("y", 600)
    if rx <= 0 or ry <= 0:
        raise SystemExit("place_sample_touches: the canvas scaler's reference resolution must be above 0")
    match_mode = fields.get("m_ScreenMatchMode", 0)
    if match_mode == 1:
        return min(width / rx, height / ry)
    if match_mode == 2:
        return max(width / rx, height / ry)
    t = fields.get("m_MatchWidthOrHeight", 0.0)
    return 2 ** ((1 - t) * math.log2(width / rx) + t * math.log2(height / ry))


def porthole_tap(description):
    settings = description["playerSettings"]
    width, height = settings["defaultScreenWidth"], settings["defaultScreenHeight"]
    objects = scene_objects(description, "Menu")
    item = objects[PORTHOLE]
    canvas = objects[item["parent"]]
    if "parent" in canvas or "rectTransform" not in canvas:
        raise SystemExit(f"place_sample_touches: {PORTHOLE} must sit on the menu's root canvas")
    rect = item.get("rectTransform", {})
    if any(key in rect for key in ("anchorMin", "anchorMax", "pivot")):
        raise SystemExit(f"place_sample_touches: {PORTHOLE} must keep the centred anchors and pivot")
    scale = canvas_scale(description, canvas)
    px, py = rect.get("anchoredPosition", [0, 0])
    size = [scale * v for v in rect.get("sizeDelta", [100, 100])]
    sx = round(width / 2 + scale * px)
    sy = round(height / 2 + scale * py)
    if not (0 <= sx < width and 0 <= sy < height) or min(size) < 8:
        raise SystemExit(f"place_sample_touches: a tap at ({sx}, {sy}) is not well inside {PORTHOLE}")
    f = MENU_FIRST_FRAME
    return [
        PORTHOLE_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: the {PORTHOLE} at",
        f"# ({sx}, {sy}) on the screen; its event trigger logs the click.",
        f"{f + 5} touch 0 began {sx} {sy}",
        f"{f + 7} touch 0 ended {sx} {sy}",
        PORTHOLE_END,
    ]


OUTSIDE_BEGIN = "# >>> tap outside the Porthole's disc"
OUTSIDE_END = "# <<< tap outside the Porthole's disc"


def porthole_corner_tap(description):
    settings = description["playerSettings"]
    width, height = settings["defaultScreenWidth"], settings["defaultScreenHeight"]
    objects = scene_objects(description, "Menu")
    item = objects[PORTHOLE]
    scale = canvas_scale(description, objects[item["parent"]])
    rect = item.get("rectTransform", {})
    px, py = (scale * v for v in rect.get("anchoredPosition", [0, 0]))
    w, h = (scale * v for v in rect.get("sizeDelta", [100, 100]))
    if w != h:
        raise SystemExit(f"place_sample_touches: {PORTHOLE} must be square for its disc to fill it")
    radius = w / 2
    inset = max(4, round(w * 0.06))
    dx = dy = round(w / 2 - inset)
    sx = round(width / 2 + px + dx)
    sy = round(height / 2 + py + dy)
    if not (abs(dx) < w / 2 and abs(dy) < h / 2) or dx * dx + dy * dy <= (radius + 4) ** 2:
        raise SystemExit(f"place_sample_touches: a tap at ({sx}, {sy}) is not inside {PORTHOLE} and outside its disc")
    if not (0 <= sx < width and 0 <= sy < height):
        raise SystemExit(f"place_sample_touches: a tap at ({sx}, {sy}) is off the screen")
    f = MENU_FIRST_FRAME
    return [
        OUTSIDE_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: inside the {PORTHOLE}'s",
        f"# rectangle at ({sx}, {sy}), {(dx * dx + dy * dy) ** 0.5:.0f} pixels from its centre, outside its disc of",
        f"# radius {radius:.0f}: the image's alpha threshold refuses the tap and nothing logs.",
        f"{f + 10} touch 0 began {sx} {sy}",
        f"{f + 12} touch 0 ended {sx} {sy}",
        OUTSIDE_END,
    ]


def row_offset(objects, row, fields, item):
    """The centre of a child of a horizontal layout group relative to the
    group's centre: the group gives each active child the width its layout
    element prefers, spacing apart from the left, and keeps its height, on
    the row's middle. The widths and spacing must fill the row exactly."""
    if (fields.get("m_ChildAlignment", 0) != 4 or not fields.get("m_ChildControlWidth", True) or
            fields.get("m_ChildControlHeight", True) or fields.get("m_ChildForceExpandWidth", True) or
            fields.get("m_ChildForceExpandHeight", True) or "m_Padding" in fields):
        raise SystemExit(f"place_sample_touches: {row['name']}'s group must size widths only, expanding none")
    spacing = fields.get("m_Spacing", 0)
    children = [o for o in objects.values() if o.get("parent") == row["name"] and o.get("active", True)]
    widths = []
    for child in children:
        element = next((c.get("fields", {}) for c in child.get("components", [])
                        if isinstance(c, dict) and c.get("class") == "LayoutElement"), {})
        if element.get("m_PreferredWidth", -1) < 0:
            raise SystemExit(f"place_sample_touches: {child['name']} needs a layout element's preferred width")
        widths.append(element["m_PreferredWidth"])
    width = row.get("rectTransform", {}).get("sizeDelta", [100, 100])[0]
    if abs(sum(widths) + spacing * max(0, len(children) - 1) - width) > 1e-6:
        raise SystemExit(f"place_sample_touches: {row['name']}'s children and spacing must fill its width")
    x = -width / 2
    for child, w in zip(children, widths):
        if child is item:
            return x + w / 2, 0
        x += w + spacing
    raise SystemExit(f"place_sample_touches: {item['name']} is not an active child of {row['name']}")


def group_offset(objects, item):
    """The centre of a child of a vertical layout group relative to the
    group's centre: the group (children at their own sizes, none expanded)
    stacks its active children from its top, spacing apart, the block
    centred on its middle; None when the parent has no group."""
    parent = objects.get(item.get("parent"))
    fields = None
    for component in (parent or {}).get("components", []):
        if isinstance(component, dict) and component.get("class") == "VerticalLayoutGroup":
            fields = component.get("fields", {})
        if isinstance(component, dict) and component.get("class") == "HorizontalLayoutGroup":
            return row_offset(objects, parent, component.get("fields", {}), item)
    if fields is None:
        return None
    if (fields.get("m_ChildAlignment", 0) != 4 or fields.get("m_ChildControlWidth", True) or
            fields.get("m_ChildControlHeight", True) or fields.get("m_ChildForceExpandWidth", True) or
            fields.get("m_ChildForceExpandHeight", True) or "m_Padding" in fields):
        raise SystemExit(f"place_sample_touches: {parent['name']}'s group must centre children it neither sizes nor expands")
    spacing = fields.get("m_Spacing", 0)
    children = [o for o in objects.values() if o.get("parent") == parent["name"] and o.get("active", True)]
    heights = [o.get("rectTransform", {}).get("sizeDelta", [100, 100])[1] for o in children]
    total = sum(heights) + spacing * max(0, len(children) - 1)
    y = total / 2
    for child, h in zip(children, heights):
        if child is item:
            return 0, y - h / 2
        y -= h + spacing
    raise SystemExit(f"place_sample_touches: {item['name']} is not an active child of {parent['name']}")


def canvas_point(description, name, scene="Menu"):
    """The screen point of a canvas object's centre, and its size."""
    settings = description["playerSettings"]
    width, height = settings["defaultScreenWidth"], settings["defaultScreenHeight"]
    objects = scene_objects(description, scene)
    x = y = 0
    item = objects[name]
    size = item.get("rectTransform", {}).get("sizeDelta", [100, 100])
    while "parent" in item:
        rect = item.get("rectTransform")
        if rect is None or any(key in rect for key in ("anchorMin", "anchorMax", "pivot")):
            raise SystemExit(f"place_sample_touches: {item['name']} must be a rect with centred anchors and pivot")
        placed = group_offset(objects, item)
        px, py = placed if placed is not None else rect.get("anchoredPosition", [0, 0])
        x += px
        y += py
        item = objects[item["parent"]]
    if "rectTransform" not in item:
        raise SystemExit(f"place_sample_touches: {name} is not on a root canvas")
    scale = canvas_scale(description, item)
    size = [scale * v for v in size]
    sx, sy = round(width / 2 + scale * x), round(height / 2 + scale * y)
    if not (0 <= sx < width and 0 <= sy < height):
        raise SystemExit(f"place_sample_touches: {name} at ({sx}, {sy}) is off the screen")
    return sx, sy, size


def component_fields(item, name):
    for component in item.get("components", []):
        if isinstance(component, dict) and component.get("class") == name:
            return component.get("fields", {})
    raise SystemExit(f"place_sample_touches: {item['name']} has no {name}")


def settings_taps(description):
    objects = scene_objects(description, "Menu")
    settings = canvas_point(description, "Settings Button")
    sound = canvas_point(description, "Sound Box")
    right = canvas_point(description, "Right Box")
    # The slider's handle sits at its value along the slider's width (its
    # area stretches over the slider); the drag keeps the grab offset.
    sx, sy, (w, _) = canvas_point(description, "Volume Slider")
    area = objects["Volume Handle Area"].get("rectTransform", {})
    if area.get("anchorMin") != [0, 0] or area.get("anchorMax") != [1, 1] or area.get("sizeDelta") != [0, 0]:
        raise SystemExit("place_sample_touches: the Volume handle's area must stretch over its slider")
    value = component_fields(objects["Volume Slider"], "Slider").get("m_Value", 0)
    hx = round(sx + (value - 0.5) * w)
    step = (VOLUME_TARGET - value) * w / 2
    if abs(step - round(step)) > 1e-6:
        raise SystemExit("place_sample_touches: the Volume drag must move whole pixels")
    step = round(step)
    # The scroll bar's track at 0.3 of its length: beside the handle at 0,
    # under it once a page has moved it to the first step (0.25), so that the
    # bar pages once however its end-of-frame repeats run.
    bx, by, (bw, _) = canvas_point(description, "Brightness Bar")
    bar = component_fields(objects["Brightness Bar"], "Scrollbar")
    size, steps = bar.get("m_Size", 0.2), bar.get("m_NumberOfSteps", 0)
    first = round(size * (steps - 1)) / (steps - 1) if steps > 1 else size
    low = (1 - size) * first
    if bar.get("m_Value", 0) != 0 or not (size < BRIGHTNESS_PRESS and low < BRIGHTNESS_PRESS < low + size):
        raise SystemExit("place_sample_touches: the Brightness press must lie beside the handle, then under it")
    bx = round(bx + (BRIGHTNESS_PRESS - 0.5) * bw)
    f = MENU_FIRST_FRAME
    return [
        SETTINGS_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: Settings at ({settings[0]}, {settings[1]}),",
        f"# then on the panel it shows the Sound box at ({sound[0]}, {sound[1]}) and the Right-handed box at",
        f"# ({right[0]}, {right[1]}); the Volume handle dragged from {value} at ({hx}, {sy}) to {VOLUME_TARGET}",
        f"# in two moves of {step} pixels; the Brightness track held at ({bx}, {by}) for three frames.",
        f"{f + 13} touch 0 began {settings[0]} {settings[1]}",
        f"{f + 14} touch 0 ended {settings[0]} {settings[1]}",
        f"{f + 15} touch 0 began {sound[0]} {sound[1]}",
        f"{f + 16} touch 0 ended {sound[0]} {sound[1]}",
        f"{f + 17} touch 0 began {right[0]} {right[1]}",
        f"{f + 18} touch 0 ended {right[0]} {right[1]}",
        f"{f + 19} touch 0 began {hx} {sy}",
        f"{f + 20} touch 0 moved {hx + step} {sy}",
        f"{f + 21} touch 0 moved {hx + 2 * step} {sy}",
        f"{f + 22} touch 0 ended {hx + 2 * step} {sy}",
        f"{f + 23} touch 0 began {bx} {by}",
        f"{f + 26} touch 0 ended {bx} {by}",
        SETTINGS_END,
    ]


def play_press_off(description, frame, begin, end, when):
    """A press on Play held over a frame and let go off the button, then the
    first level loaded by the script."""
    sx, sy, _ = canvas_point(description, PLAY)
    return [
        begin,
        f"# Written by Tools/place_sample_touches.py from game.json: the {PLAY} at ({sx}, {sy}),",
        f"# held over a frame {when} (it shows the pressed tint), then let go",
        f"# {PLAY_SLIDE_OFF} pixels below, off the button: no click (Play starts the run); the",
        "# script loads the first level (build index 2) on the next frame.",
        f"{frame} touch 0 began {sx} {sy}",
        f"{frame + 2} touch 0 ended {sx} {sy + PLAY_SLIDE_OFF}",
        f"{frame + 3} load 2",
        end,
    ]


def play_tap(description, first, begin, end):
    return play_press_off(description, first + 29, begin, end, "on the first visit")


def play_again_tap(description):
    return play_press_off(description, PLAY_AGAIN_FRAME, PLAY_AGAIN_BEGIN, PLAY_AGAIN_END,
                          "once the settings are played")


def play_run_tap(description):
    sx, sy, _ = canvas_point(description, PLAY)
    f = MENU_LAST_FRAME
    return [
        PLAY_RUN_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: the {PLAY} at ({sx}, {sy})",
        "# on the menu's last visit, held over a frame, then released: the click sends the",
        "# HUD to 2, on which the menu flow starts the run (build index 7).",
        f"{f + 29} touch 0 began {sx} {sy}",
        f"{f + 31} touch 0 ended {sx} {sy}",
        PLAY_RUN_END,
    ]


def difficulty_taps(description):
    objects = scene_objects(description, "Menu")
    row = objects[DIFFICULTY_ROW]
    height = row.get("rectTransform", {}).get("sizeDelta", [100, 100])[1]
    fields = component_fields(row, "HorizontalLayoutGroup")
    if fields.get("m_ChildAlignment", 0) != 4 or fields.get("m_ChildControlHeight", True) or height < DROPDOWN_HEIGHT:
        raise SystemExit(f"place_sample_touches: {DIFFICULTY_ROW} must centre the drop-down at its own height")
    component_fields(row, "SettingsPanel")
    settings = canvas_point(description, "Settings Button")
    dx, dy, _ = canvas_point(description, DIFFICULTY_ROW)
    panel = objects["Settings Panel"]
    scale = canvas_scale(description, objects[panel["parent"]])
    top = dy + scale * (LIST_TOP_ABOVE_BOTTOM - DROPDOWN_HEIGHT / 2)
    hard = round(top - scale * THIRD_ITEM_BELOW_TOP)
    outside = canvas_point(description, PORTHOLE)
    if hard < 0:
        raise SystemExit("place_sample_touches: the drop-down's list would leave the screen")
    return [
        DIFFICULTY_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: Settings at ({settings[0]}, {settings[1]})",
        f"# shows the panel again; its Difficulty drop-down at ({dx}, {dy}) opens (the list fades",
        f"# in over its blocker), \"Hard\" at ({dx}, {hard}) is chosen (\"UI: Difficulty 2\"; the list",
        "# is gone 0.15 s later); opened again, a tap outside the list, on the porthole at",
        f"# ({outside[0]}, {outside[1]}), lands on the blocker: the list closes, nothing else logs.",
        f"{SECOND_SETTINGS_FRAME} touch 0 began {settings[0]} {settings[1]}",
        f"{SECOND_SETTINGS_FRAME + 1} touch 0 ended {settings[0]} {settings[1]}",
        f"{SECOND_SETTINGS_FRAME + 3} touch 0 began {dx} {dy}",
        f"{SECOND_SETTINGS_FRAME + 4} touch 0 ended {dx} {dy}",
        f"{SECOND_SETTINGS_FRAME + 7} touch 0 began {dx} {hard}",
        f"{SECOND_SETTINGS_FRAME + 8} touch 0 ended {dx} {hard}",
        f"{SECOND_SETTINGS_FRAME + 15} touch 0 began {dx} {dy}",
        f"{SECOND_SETTINGS_FRAME + 16} touch 0 ended {dx} {dy}",
        f"{SECOND_SETTINGS_FRAME + 20} touch 0 began {outside[0]} {outside[1]}",
        f"{SECOND_SETTINGS_FRAME + 21} touch 0 ended {outside[0]} {outside[1]}",
        DIFFICULTY_END,
    ]


def pilot_taps(description):
    """The Pilot field on the second visit, once the drop-down's block has
    shown the settings panel again: a tap focuses it and opens the keyboard,
    the name is typed on the keyboard and submitted, which ends the edit."""
    px, py, (w, h) = canvas_point(description, PILOT)
    fields = component_fields(scene_objects(description, "Menu")[PILOT], "InputField")
    limit = fields.get("m_CharacterLimit", 0)
    if fields.get("m_ContentType") != 5 or not 0 < len(PILOT_NAME) <= limit:
        raise SystemExit(f"place_sample_touches: {PILOT} must take a name of {len(PILOT_NAME)} characters")
    if '"' in PILOT_NAME or min(w, h) < 8:
        raise SystemExit(f"place_sample_touches: a tap at ({px}, {py}) is not well inside {PILOT}")
    if not (MENU_SECOND_FRAME < SECOND_SETTINGS_FRAME < PILOT_TAP_FRAME < PILOT_TYPE_FRAME <
            PILOT_SUBMIT_FRAME < PLAY_AGAIN_FRAME):
        raise SystemExit("place_sample_touches: the Pilot field's frames must follow each other")
    t = PILOT_TAP_FRAME
    return [
        PILOT_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: the {PILOT} at ({px}, {py})",
        "# on the settings panel shown again is tapped, which focuses it and opens the",
        "# on-screen keyboard; the name is typed on the keyboard, then submitted, which",
        "# ends the edit.",
        f"{t} touch 0 began {px} {py}",
        f"{t + 1} touch 0 ended {px} {py}",
        f'{PILOT_TYPE_FRAME} keyboard type "{PILOT_NAME}"',
        f"{PILOT_SUBMIT_FRAME} keyboard submit",
        PILOT_END,
    ]


def language_taps(description):
    """The settings panel's language row on the second visit, after the
    Pilot field: the German box (every localised label turns German), then
    the English box (back to English) before Play is pressed again."""
    gx, gy, _ = canvas_point(description, "German Box")
    ex, ey, _ = canvas_point(description, "English Box")
    if not (PILOT_SUBMIT_FRAME < GERMAN_FRAME < GERMAN_FRAME + 1 < ENGLISH_FRAME < ENGLISH_FRAME + 1 < PLAY_AGAIN_FRAME):
        raise SystemExit("place_sample_touches: the language taps must come between the Pilot field and Play")
    return [
        LANGUAGE_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: the German box at ({gx}, {gy})",
        "# under the settings panel switches the menu's localised labels to German, the",
        f"# English box at ({ex}, {ey}) back to English.",
        f"{GERMAN_FRAME} touch 0 began {gx} {gy}",
        f"{GERMAN_FRAME + 1} touch 0 ended {gx} {gy}",
        f"{ENGLISH_FRAME} touch 0 began {ex} {ey}",
        f"{ENGLISH_FRAME + 1} touch 0 ended {ex} {ey}",
        LANGUAGE_END,
    ]


RECORDS_BEGIN = "# >>> the records screen"
RECORDS_END = "# <<< the records screen"
# The title's last visit: Records (the scores screen), All players once the
# camera has glided to it, Back once the records screen has glided in and
# shown its rows, the scores screen's Back once the camera is back there, and
# the script's quit once it is on the title again.
RECORDS_FRAME = BOOT_FRAMES + 6262
RECORDS_ALL_FRAME = BOOT_FRAMES + 6286
RECORDS_PAGE_DOWN_FRAME = BOOT_FRAMES + 6306
RECORDS_PAGE_UP_FRAME = BOOT_FRAMES + 6311
RECORDS_BACK_FRAME = BOOT_FRAMES + 6318
SCORES_BACK_FRAME = BOOT_FRAMES + 6342
STICK_FRAME = BOOT_FRAMES + 6367


def records_pagers(description):
    """The screen points of the records list's two paging rows once it shows
    its first window round the player's rank: the list is exactly the
    window's 20 rows and the two pagers high, so the up pager is its top row
    and the down pager its bottom row."""
    objects = scene_objects(description, "Menu")
    lx, ly, (_, height) = canvas_point(description, "Records List")
    pager = next(p for p in description["prefabs"] if p["objects"][0]["name"] == "Records Pager")["objects"][0]
    row = pager["rectTransform"]["sizeDelta"][1]
    fields = component_fields(objects["Records List"], "RecordsList")
    if fields.get("pagerPrefab") != "Records Pager":
        raise SystemExit("place_sample_touches: the records list must page through the Records Pager")
    scale = height / objects["Records List"]["rectTransform"]["sizeDelta"][1]
    if abs(height - 22 * row * scale) > 1e-6:
        raise SystemExit("place_sample_touches: the records list must be 22 rows high: the window and its pagers")
    step = row * scale
    return (lx, round(ly + height / 2 - step / 2)), (lx, round(ly - height / 2 + step / 2))


def records_taps(description):
    """The title's Records button (HUD 13: the scores screen glides the
    camera to its pose), its All players (HUD 4: the records screen glides
    the camera on from there), the list's down pager, then its up pager, the
    records screen's Back (HUD 13: back to
    the scores screen's pose), the scores screen's Back (HUD 1: the title's)
    and the script's quit."""
    rx, ry, _ = canvas_point(description, "Records Button")
    ax, ay, _ = canvas_point(description, "Scores All")
    (ux, uy), (dx, dy) = records_pagers(description)
    bx, by, _ = canvas_point(description, "Records Back")
    sx, sy, _ = canvas_point(description, "Scores Back")
    frames = [RECORDS_FRAME, RECORDS_ALL_FRAME, RECORDS_PAGE_DOWN_FRAME, RECORDS_PAGE_UP_FRAME, RECORDS_BACK_FRAME,
              SCORES_BACK_FRAME, STICK_FRAME]
    if any(later <= earlier + 1 for earlier, later in zip(frames, frames[1:])):
        raise SystemExit("place_sample_touches: the records screen's taps must come in order before the stick's segment")
    return [
        RECORDS_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: Records at ({rx}, {ry}) on the",
        f"# title: the scores screen (HUD 13) glides in; its All players at ({ax}, {ay}): the",
        "# records screen (HUD 4) glides in from there and lists its board; the list's down",
        f"# pager at ({dx}, {dy}) pages it down, its up pager at ({ux}, {uy}) up; its Back at",
        f"# ({bx}, {by}) takes the HUD back to the scores screen, the camera gliding back, whose",
        f"# Back at ({sx}, {sy}) returns to the title.",
        f"{RECORDS_FRAME} touch 0 began {rx} {ry}",
        f"{RECORDS_FRAME + 1} touch 0 ended {rx} {ry}",
        f"{RECORDS_ALL_FRAME} touch 0 began {ax} {ay}",
        f"{RECORDS_ALL_FRAME + 1} touch 0 ended {ax} {ay}",
        f"{RECORDS_PAGE_DOWN_FRAME} touch 0 began {dx} {dy}",
        f"{RECORDS_PAGE_DOWN_FRAME + 1} touch 0 ended {dx} {dy}",
        f"{RECORDS_PAGE_UP_FRAME} touch 0 began {ux} {uy}",
        f"{RECORDS_PAGE_UP_FRAME + 1} touch 0 ended {ux} {uy}",
        f"{RECORDS_BACK_FRAME} touch 0 began {bx} {by}",
        f"{RECORDS_BACK_FRAME + 1} touch 0 ended {bx} {by}",
        f"{SCORES_BACK_FRAME} touch 0 began {sx} {sy}",
        f"{SCORES_BACK_FRAME + 1} touch 0 ended {sx} {sy}",
        RECORDS_END,
    ]


STICK_BEGIN = "# >>> the steering stick"
STICK_END = "# <<< the steering stick"
# The stick's segment: its scene's load, the drags once the stick is laid
# out; the players' ships follow once the pilot has come to rest (their
# last game over and the quit are written by hand below the block).
STICK_SCENE = 10
STICK_DRAG_FRAMES = [8, 10, 14, 20, 24, 28]
# The screen design the stick's travel is scaled from (its width 640).
DESIGN_SIZE = (640, 960)


def stick_taps(description):
    """The touch-steered segment: the scene of build index STICK_SCENE, whose
    Steering Stick (slot 0's control there) lays out the screen's lower half
    with its anchor at 0.12 of the height; a drag from the anchor right by
    the dead zone and half the live travel (value 0.5), then past the whole
    travel (1, the origin dragged along to a travel behind), back left to the
    dead zone and two thirds of the live travel from that origin (-0.67),
    then past the whole travel left (-1), let go."""
    settings = description["playerSettings"]
    width, height = settings["defaultScreenWidth"], settings["defaultScreenHeight"]
    if not any(scene["path"].endswith("/Stick.dorod") for scene in description["scenes"][STICK_SCENE:STICK_SCENE + 1]):
        raise SystemExit(f"place_sample_touches: build index {STICK_SCENE} must be the Stick scene")
    prefab = next(p for p in description["prefabs"] if p["objects"][0]["name"] == "Steering Stick")["objects"][0]
    fields = component_fields(prefab, "SteeringStick")
    fitted = width if DESIGN_SIZE[0] / DESIGN_SIZE[1] >= width / height else height * DESIGN_SIZE[0] / DESIGN_SIZE[1]
    travel = fields["radius"] * fitted / 640
    dead = fitted * fields["deadZone"] / 640
    x, y = round(width / 2), round(height * 0.12)
    half = round(dead + (travel - dead) / 2)
    # Right by half the live travel (0.5), then a whole travel past the
    # start (1: the origin follows to a travel behind), back left to a
    # travel less a third of the live travel from that origin, then past a
    # whole travel left (-1).
    right = round(x + travel + (travel - dead))
    origin = right - travel
    back = round(origin - dead - 2 * (travel - dead) / 3)
    left = round(back - travel)
    points = [x, x + half, right, back, left, left]
    kinds = ["began", "moved", "moved", "moved", "moved", "ended"]
    return [
        STICK_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: the stick's scene (build index {STICK_SCENE});",
        f"# its stick's anchor at ({x}, {y}), travel {travel:g} and dead zone {dead:g} pixels: a drag right to",
        f"# {x + half} (0.50), {right} (1.00), back to {back} (-0.67) and {left} (-1.00), let go.",
        f"{STICK_FRAME} load {STICK_SCENE}",
    ] + [f"{STICK_FRAME + f} touch 0 {kind} {px} {y}" for f, kind, px in zip(STICK_DRAG_FRAMES, kinds, points)] + [
        STICK_END,
    ]


def retry_tap(description):
    sx, sy, _ = canvas_point(description, RETRY, "GameOver")
    return [
        RETRY_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: the {RETRY} at ({sx}, {sy});",
        "# its click logs \"UI: Retry click\" and goes back to the menu.",
        f"{GAME_OVER_FIRST_FRAME + 24} touch 0 began {sx} {sy}",
        f"{GAME_OVER_FIRST_FRAME + 26} touch 0 ended {sx} {sy}",
        RETRY_END,
    ]


def pause_taps(description):
    """The run's HUD buttons (on its canvas): Pause in the first level's first
    wave, Resume a second later."""
    px, py, _ = canvas_point(description, PAUSE, "Run")
    rx, ry, _ = canvas_point(description, RESUME, "Run")
    f = RUN_FIRST_FRAME
    return [
        PAUSE_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: the run's {PAUSE} at ({px}, {py})",
        f"# and {RESUME} at ({rx}, {ry}): the run pauses, then resumes 30 frames later.",
        f"{f + 120} touch 0 began {px} {py}",
        f"{f + 121} touch 0 ended {px} {py}",
        f"{f + 150} touch 0 began {rx} {ry}",
        f"{f + 151} touch 0 ended {rx} {ry}",
        PAUSE_END,
    ]


def login_taps(description):
    sx, sy, _ = canvas_point(description, LOGIN)
    f = MENU_SECOND_FRAME
    return [
        LOGIN_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: the {LOGIN} at ({sx}, {sy}),",
        "# tapped twice on the menu's second visit: the signed-in player logs out (the",
        "# label turns to \"Log in\"), then logs in again (\"Logging in\", then \"Log out\").",
        f"{f + 3} touch 0 began {sx} {sy}",
        f"{f + 4} touch 0 ended {sx} {sy}",
        f"{f + 13} touch 0 began {sx} {sy}",
        f"{f + 14} touch 0 ended {sx} {sy}",
        LOGIN_END,
    ]


def replace_block(lines, path, begin, end, block):
    if begin not in lines or end not in lines or lines.index(end) < lines.index(begin):
        raise SystemExit(f"place_sample_touches: {path} has no block '{begin}' ... '{end}'")
    start, stop = lines.index(begin), lines.index(end)
    return lines[:start] + block + lines[stop + 1:]


LEVELS = "Levels"
LEVELS_BEGIN = "# >>> drags on the Levels list"
LEVELS_END = "# <<< drags on the Levels list"


def levels_drags(description):
    """On the menu's first visit a second finger drags the level list down
    past its top, released two frames before frame 30, which shows the list
    springing back; on its second visit a quick push up flings it, released
    two frames before frame 150, which shows it coasting."""
    sx, sy, (w, h) = canvas_point(description, LEVELS)
    scroll = component_fields(scene_objects(description, "Menu")[LEVELS], "ScrollRect")
    if scroll.get("m_Horizontal", True) or not scroll.get("m_Vertical", True):
        raise SystemExit(f"place_sample_touches: {LEVELS} must scroll vertically only")
    top, low = round(sy + h / 4), round(sy - h / 4)
    if not (low < sy < top) or h < 80:
        raise SystemExit(f"place_sample_touches: {LEVELS} is too short for its drags")
    f, g = MENU_FIRST_FRAME, MENU_SECOND_FRAME
    return [
        LEVELS_BEGIN,
        f"# Written by Tools/place_sample_touches.py from game.json: the {LEVELS} list at ({sx}, {sy}).",
        f"# Touch 1 drags it down past its top from ({sx}, {top}) to ({sx}, {low}) while the settings",
        "# are played and lets go; touch 0 later flings it up from its lower half.",
        f"{f + 19} touch 1 began {sx} {top}",
        f"{f + 20} touch 1 moved {sx} {round(sy + h / 8)}",
        f"{f + 21} touch 1 moved {sx} {sy}",
        f"{f + 22} touch 1 moved {sx} {low}",
        f"{f + 23} touch 1 ended {sx} {low}",
        f"{g - 2} touch 0 began {sx} {low}",
        f"{g - 1} touch 0 moved {sx} {sy}",
        f"{g} touch 0 moved {sx} {top}",
        f"{g + 1} touch 0 ended {sx} {top}",
        LEVELS_END,
    ]


def shift_outside_blocks(lines, by, begins):
    """The lines with a frame number outside the blocks this script writes
    (those starting with a line of `begins`), moved by `by` frames (when what
    comes before them, the boot, takes longer)."""
    moved, inside = [], False
    for line in lines:
        if line in begins:
            inside = True
        elif inside and line.startswith("# <<< "):
            inside = False
        else:
            match = re.match(r"(\d+)( .*)$", line)
            if match and not inside:
                frame = int(match.group(1)) + by
                if frame < 0:
                    raise SystemExit(f"place_sample_touches: '{line}' would move before frame 0")
                line = f"{frame}{match.group(2)}"
        moved.append(line)
    return moved


def main(argv):
    check = len(argv) > 1 and argv[1] == "--check"
    shift = 0
    args = argv[2:] if check else argv[1:]
    if len(args) == 4 and args[0] == "--shift":
        try:
            shift = int(args[1])
        except ValueError:
            print(f"place_sample_touches: --shift needs a whole number, not '{args[1]}'", file=sys.stderr)
            return 2
        args = args[2:]
    if len(args) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    description = read_description(args[0])
    with open(args[1], encoding="utf-8") as f:
        lines = f.read().splitlines()
    if shift:
        lines = shift_outside_blocks(lines, shift, {BEGIN, PORTHOLE_BEGIN, OUTSIDE_BEGIN, SETTINGS_BEGIN, PLAY_BEGIN,
                                                    RETRY_BEGIN, LOGIN_BEGIN, PAUSE_BEGIN, DIFFICULTY_BEGIN,
                                                    PILOT_BEGIN, LANGUAGE_BEGIN, PLAY_AGAIN_BEGIN, PLAY_RUN_BEGIN,
                                                    LEVELS_BEGIN, MENU_SCREENS_BEGIN, RECORDS_BEGIN, STICK_BEGIN})
    placed = replace_block(lines, args[1], BEGIN, END, touches(description))
    placed = replace_block(placed, args[1], PORTHOLE_BEGIN, PORTHOLE_END, porthole_tap(description))
    placed = replace_block(placed, args[1], OUTSIDE_BEGIN, OUTSIDE_END, porthole_corner_tap(description))
    placed = replace_block(placed, args[1], SETTINGS_BEGIN, SETTINGS_END, settings_taps(description))
    placed = replace_block(placed, args[1], PLAY_BEGIN, PLAY_END,
                           play_tap(description, MENU_FIRST_FRAME, PLAY_BEGIN, PLAY_END))
    placed = replace_block(placed, args[1], RETRY_BEGIN, RETRY_END, retry_tap(description))
    placed = replace_block(placed, args[1], LOGIN_BEGIN, LOGIN_END, login_taps(description))
    placed = replace_block(placed, args[1], PAUSE_BEGIN, PAUSE_END, pause_taps(description))
    placed = replace_block(placed, args[1], DIFFICULTY_BEGIN, DIFFICULTY_END, difficulty_taps(description))
    placed = replace_block(placed, args[1], PILOT_BEGIN, PILOT_END, pilot_taps(description))
    placed = replace_block(placed, args[1], LANGUAGE_BEGIN, LANGUAGE_END, language_taps(description))
    placed = replace_block(placed, args[1], PLAY_AGAIN_BEGIN, PLAY_AGAIN_END, play_again_tap(description))
    placed = replace_block(placed, args[1], PLAY_RUN_BEGIN, PLAY_RUN_END, play_run_tap(description))
    placed = replace_block(placed, args[1], LEVELS_BEGIN, LEVELS_END, levels_drags(description))
    placed = replace_block(placed, args[1], MENU_SCREENS_BEGIN, MENU_SCREENS_END, menu_screens_taps(description))
    placed = replace_block(placed, args[1], RECORDS_BEGIN, RECORDS_END, records_taps(description))
    placed = replace_block(placed, args[1], STICK_BEGIN, STICK_END, stick_taps(description))
    if check:
        if placed != lines:
            print(f"place_sample_touches: {args[1]} is out of date; run Tools/place_sample_touches.py", file=sys.stderr)
            return 1
        return 0
    with open(args[1], "w", encoding="utf-8") as f:
        f.write("\n".join(placed) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
