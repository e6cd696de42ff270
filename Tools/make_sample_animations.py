#!/usr/bin/env python3
"""Writes the sample game's animation clips and animator controllers as JSON files that
Samples/SpaceShooter/game.json names under "animationClips" and "animatorControllers" (the data builder compiles
them into their runtime forms, Tools/DataBuilder/README.md):

  file                         clip          what it animates
  Animations/TitlePulse.json   TitlePulse    the title's scale, 1 -> 1.08 -> 1 over one second, looping
  Animations/StickPress.json   StickPress    the steering stick's scale pressed in to 0.9 over 0.1 s, and its
                                             sprite renderer's alpha ("m_Color.a") from 1 to 0.8
  Animations/FlameFrames.json  FlameFrames   the ship's flame: the sprite renderer's sprite stepping through
                                             the frames "Flame" and "Ember" at 12 frames a second, looping
  Animations/TitleIntro.json   TitleIntro    the title growing from 0.5 to 1 over half a second, an event at its
                                             end calling Log("Title: intro done") on the logo's scripts
  Animations/StickTiltLeft.json, Animations/StickTiltRight.json
                               StickTiltLeft, StickTiltRight  the stick leaning 15 degrees to either side
  Animations/MenuOpen.json     MenuOpen      a menu screen's scale from 0.9 to 1 over 0.2 s
  Animations/DriftLoop.json    DriftLoop     a drifting buoy's root motion: the motion curve "MotionT.x" from 0 to
                                             0.4 over one second, looping, sampled densely at 60 frames a second,
                                             "MotionT.y" and "MotionT.z" held at 0 (constant curves)
  Animations/PilotWave.json    PilotWave     the game-over pilot's wave, in muscles (a humanoid clip): the right
                                             arm raised ("Right Arm Down-Up" 0.85 -> 0.95 -> 0.85), its forearm
                                             waving ("Right Forearm Stretch" -0.6 -> 0.6 -> -0.6) and the left knee
                                             bending ("Left Lower Leg Stretch" 0 -> -0.6 -> 0), over one second,
                                             looping; the body root held at (0, 1, 0) (one human scale up, where
                                             the rest pose has it) and unturned (constant curves)

  Animations/BossSpinUp.json   BossSpinUp    the arm boss's core growing to 1.4 over 0.25 s, an event at its end
                                             calling Log("Arm boss: spin") on the core's scripts
  Animations/BossSpin.json     BossSpin      the core turning a whole turn a second (Euler z 0 -> -360), looping,
                                             held at 1.4
  Animations/SegmentVolley.json, SegmentStrike, SegmentDash, SegmentImpact, SegmentFlip, SegmentHit,
  SegmentSpiral                the segment boss's cues, one a trigger: a part's glow swelling to 1.6, 1.8,
                                             1.4, 2, 1.4, 1.3, 1.5 and back over 0.3 s, an event at the end calling
                                             Log("Segment boss: <trigger>") on the glow's scripts
  Animations/NoticePop.json    NoticePop     the HUD's notice box growing from nothing to full size over 0.15 s
  Animations/UnlockPop.json    UnlockPop     the unlock panel's ship card growing from nothing to full size over 0.3 s

  Every varying curve of a clip is streamed (cubic keys) unless the clip is "dense"; a curve holding one value is
  constant: TitlePulse streams, DriftLoop is dense, the stick's tilts are constant.

  controller file                          controller     states
  Animations/TitleLogo.controller.json     TitleLogo      Intro (TitleIntro), then Idle (TitlePulse, looping) after
                                                          exit time 1
  Animations/SteeringStick.controller.json SteeringStick  Released (no motion) and Held on the bool "Pressed", 0.1 s
                                                          cross-fades either way; Held a 1D
                                                          tree over the float "Value" (-1 left, 0 pressed, 1 right)
  Animations/MenuScreen.controller.json    MenuScreen     Closed (MenuOpen backwards) and Open (MenuOpen) on the bool
                                                          "Open"
  Animations/ShipFlame.controller.json     ShipFlame      Burn (FlameFrames, looping)
  Animations/Drift.controller.json         Drift          Drift (DriftLoop, looping): with the animator's root
                                                          motion on, the object moves 0.4 along x each loop
  Animations/Pilot.controller.json         Pilot          Wave (PilotWave, looping), for the pilot's humanoid
                                                          avatar
  Animations/ArmBoss.controller.json       ArmBoss        Idle (no motion), on the bool "Spin" SpinUp (BossSpinUp),
                                                          then Spin (BossSpin, looping) after exit time 1; back to
                                                          Idle when "Spin" is cleared, 0.1 s cross-fades
  Animations/SegmentPart.controller.json   SegmentPart    Idle (no motion) and a state a trigger ("TriggerA",
                                                          "TriggerB", "Dash", "Impact", "Flip", "Hit", "Spiral")
                                                          reached from any state, each playing its cue once and
                                                          going back to Idle after exit time 1
  Animations/NoticePanel.controller.json   NoticePanel    Hidden (NoticePop backwards) and Shown (NoticePop) on the
                                                          bool "Shown"
  Animations/UnlockPanel.controller.json   UnlockPanel    Hidden (UnlockPop held at its start), then on each trigger
                                                          "Shown" Shown or Again in turn (UnlockPop, held at its end)

Curves are keys of {time, value, inSlope, outSlope} (a list of lanes for vectors); object curves name assets. A
controller's freeform two-dimensional trees ("freeformDirectional2d", "freeformCartesian2d") are written with
the pair arrays and neighbour lists the data builder reads, computed here from the children's positions
(pair_arrays).

  make_sample_animations.py [--out FOLDER]        writes the files (default: Samples/SpaceShooter beside this tool)
  make_sample_animations.py --evaluate FILE N     prints, as JSON, each curve's lanes at N times spread evenly
                                                  from the clip's first to its last key (both included), by the
                                                  cubic Hermite form of each segment: [[[lane values] per time]
                                                  per curve], object curves left out (null)

Standard library only.
"""
import json
import math
import os
import sys

FLAME_FRAMES = ["Flame", "Ember"]


def key(time, value, in_slope=None, out_slope=None):
    zero = [0.0] * len(value) if isinstance(value, list) else 0.0
    return {"time": time, "value": value, "inSlope": zero if in_slope is None else in_slope,
            "outSlope": zero if out_slope is None else out_slope}


def title_pulse():
    return {
        "name": "TitlePulse", "sampleRate": 60, "loopTime": True,
        "curves": [{"type": "scale", "path": "", "keys": [
            key(0.0, [1.0, 1.0, 1.0]),
            key(0.5, [1.08, 1.08, 1.0]),
            key(1.0, [1.0, 1.0, 1.0]),
        ]}],
    }


def stick_press():
    return {
        "name": "StickPress", "sampleRate": 60, "loopTime": False,
        "curves": [
            {"type": "scale", "path": "", "keys": [
                key(0.0, [1.0, 1.0, 1.0], out_slope=[-1.0, -1.0, 0.0]),
                key(0.1, [0.9, 0.9, 1.0], in_slope=[-1.0, -1.0, 0.0]),
            ]},
            {"type": "float", "path": "", "class": "SpriteRenderer", "attribute": "m_Color.a", "keys": [
                key(0.0, 1.0, out_slope=-2.0),
                key(0.1, 0.8, in_slope=-2.0),
            ]},
        ],
    }


def flame_frames():
    step = 1.0 / 12.0
    frames = FLAME_FRAMES + FLAME_FRAMES[:1]
    return {
        "name": "FlameFrames", "sampleRate": 12, "loopTime": True,
        "curves": [{"type": "object", "path": "", "class": "SpriteRenderer", "attribute": "m_Sprite",
                    "keys": [{"time": round(i * step, 6), "value": name} for i, name in enumerate(frames)]}],
    }


def title_intro():
    return {
        "name": "TitleIntro", "sampleRate": 60, "loopTime": False,
        "curves": [{"type": "scale", "path": "", "keys": [
            key(0.0, [0.5, 0.5, 1.0], out_slope=[1.0, 1.0, 0.0]),
            key(0.5, [1.0, 1.0, 1.0], in_slope=[1.0, 1.0, 0.0]),
        ]}],
        # At its end the intro tells the logo's CallLog.
        "events": [{"time": 0.5, "function": "Log", "data": "Title: intro done"}],
    }


def stick_tilt(name, degrees):
    return lambda: {
        "name": name, "sampleRate": 60, "loopTime": False,
        "curves": [{"type": "euler", "path": "", "keys": [key(0.0, [0.0, 0.0, degrees])]}],
    }


def menu_open():
    return {
        "name": "MenuOpen", "sampleRate": 60, "loopTime": False,
        "curves": [{"type": "scale", "path": "", "keys": [
            key(0.0, [0.9, 0.9, 1.0], out_slope=[0.5, 0.5, 0.0]),
            key(0.2, [1.0, 1.0, 1.0], in_slope=[0.5, 0.5, 0.0]),
        ]}],
    }


def notice_pop():
    return {
        "name": "NoticePop", "sampleRate": 60, "loopTime": False,
        "curves": [{"type": "scale", "path": "", "keys": [
            key(0.0, [0.0, 0.0, 1.0], out_slope=[6.6666667, 6.6666667, 0.0]),
            key(0.15, [1.0, 1.0, 1.0], in_slope=[6.6666667, 6.6666667, 0.0]),
        ]}],
    }


def unlock_pop():
    return {
        "name": "UnlockPop", "sampleRate": 60, "loopTime": False,
        "curves": [{"type": "scale", "path": "", "keys": [
            key(0.0, [0.0, 0.0, 1.0], out_slope=[3.3333333, 3.3333333, 0.0]),
            key(0.3, [1.0, 1.0, 1.0], in_slope=[3.3333333, 3.3333333, 0.0]),
        ]}],
    }


def drift_loop():
    # A straight move: equal slopes make the cubic a line, so each loop adds
    # exactly the start-to-stop move.
    return {
        "name": "DriftLoop", "sampleRate": 60, "loopTime": True, "dense": True,
        "curves": [
            {"type": "float", "path": "", "class": "Animator", "attribute": "MotionT.x", "keys": [
                key(0.0, 0.0, 0.4, 0.4),
                key(1.0, 0.4, 0.4, 0.4),
            ]},
            {"type": "float", "path": "", "class": "Animator", "attribute": "MotionT.y", "keys": [key(0.0, 0.0)]},
            {"type": "float", "path": "", "class": "Animator", "attribute": "MotionT.z", "keys": [key(0.0, 0.0)]},
        ],
    }


def pilot_wave():
    def muscle(name, values):
        # Keys at 0, 0.5 and 1 s with flat slopes: the loop closes smoothly.
        return {"type": "float", "path": "", "class": "Animator", "attribute": name,
                "keys": [key(0.5 * i, v) for i, v in enumerate(values)]}
    return {
        "name": "PilotWave", "sampleRate": 60, "loopTime": True,
        "curves": [
            muscle("Right Arm Down-Up", [0.85, 0.95, 0.85]),
            muscle("Right Forearm Stretch", [-0.6, 0.6, -0.6]),
            muscle("Left Lower Leg Stretch", [0.0, -0.6, 0.0]),
            muscle("RootT.x", [0.0]), muscle("RootT.y", [1.0]), muscle("RootT.z", [0.0]),
            muscle("RootQ.x", [0.0]), muscle("RootQ.y", [0.0]), muscle("RootQ.z", [0.0]), muscle("RootQ.w", [1.0]),
        ],
    }


def boss_spin_up():
    return {
        "name": "BossSpinUp", "sampleRate": 60, "loopTime": False,
        "curves": [{"type": "scale", "path": "", "keys": [
            key(0.0, [1.0, 1.0, 1.0]),
            key(0.25, [1.4, 1.4, 1.0]),
        ]}],
        # The spin's start tells the core's CallLog.
        "events": [{"time": 0.25, "function": "Log", "data": "Arm boss: spin"}],
    }


def boss_spin():
    # A whole turn a second at a steady rate (equal slopes make the cubic a
    # line), held at the spin-up's size.
    return {
        "name": "BossSpin", "sampleRate": 60, "loopTime": True,
        "curves": [
            {"type": "euler", "path": "", "keys": [
                key(0.0, [0.0, 0.0, 0.0], [0.0, 0.0, -360.0], [0.0, 0.0, -360.0]),
                key(1.0, [0.0, 0.0, -360.0], [0.0, 0.0, -360.0], [0.0, 0.0, -360.0]),
            ]},
            {"type": "scale", "path": "", "keys": [key(0.0, [1.4, 1.4, 1.0])]},
        ],
    }


# The segment boss's cues, one clip a trigger: the part's glow swells to the
# peak and back over 0.3 s, and at the end tells the glow's CallLog.
SEGMENT_CUES = [("TriggerA", "SegmentVolley", 1.6), ("TriggerB", "SegmentStrike", 1.8),
                ("Dash", "SegmentDash", 1.4), ("Impact", "SegmentImpact", 2.0),
                ("Flip", "SegmentFlip", 1.4), ("Hit", "SegmentHit", 1.3), ("Spiral", "SegmentSpiral", 1.5)]


def segment_cue(trigger, name, peak):
    return lambda: {
        "name": name, "sampleRate": 60, "loopTime": False,
        "curves": [{"type": "scale", "path": "", "keys": [
            key(0.0, [1.0, 1.0, 1.0]),
            key(0.15, [peak, peak, 1.0]),
            key(0.3, [1.0, 1.0, 1.0]),
        ]}],
        "events": [{"time": 0.3, "function": "Log", "data": "Segment boss: " + trigger}],
    }


CLIPS = {"Animations/TitlePulse.json": title_pulse, "Animations/StickPress.json": stick_press,
         "Animations/FlameFrames.json": flame_frames, "Animations/TitleIntro.json": title_intro,
         "Animations/StickTiltLeft.json": stick_tilt("StickTiltLeft", 15.0),
         "Animations/StickTiltRight.json": stick_tilt("StickTiltRight", -15.0),
         "Animations/MenuOpen.json": menu_open, "Animations/DriftLoop.json": drift_loop,
         "Animations/PilotWave.json": pilot_wave, "Animations/BossSpinUp.json": boss_spin_up,
         "Animations/BossSpin.json": boss_spin}
CLIPS.update({"Animations/%s.json" % name: segment_cue(trigger, name, peak) for trigger, name, peak in SEGMENT_CUES})
CLIPS["Animations/NoticePop.json"] = notice_pop
CLIPS["Animations/UnlockPop.json"] = unlock_pop


def on_bool(name, value, destination):
    return {"destination": destination, "duration": 0.1,
            "conditions": [{"parameter": name, "mode": "if" if value else "ifNot"}]}


def title_logo():
    return {
        "name": "TitleLogo",
        "layers": [{"name": "Base", "defaultState": "Intro", "states": [
            {"name": "Intro", "clip": "TitleIntro",
             "transitions": [{"destination": "Idle", "exitTime": 1.0, "duration": 0.0}]},
            {"name": "Idle", "tag": "Shown", "clip": "TitlePulse"},
        ]}],
    }


def steering_stick():
    return {
        "name": "SteeringStick",
        "parameters": [{"name": "Pressed", "type": "bool", "default": False},
                       {"name": "Value", "type": "float", "default": 0.0}],
        "layers": [{"name": "Base", "states": [
            {"name": "Released", "transitions": [on_bool("Pressed", True, "Held")]},
            {"name": "Held", "blendTree": {"type": "1d", "parameter": "Value", "children": [
                {"clip": "StickTiltLeft", "threshold": -1.0}, {"clip": "StickPress", "threshold": 0.0},
                {"clip": "StickTiltRight", "threshold": 1.0}]},
             "transitions": [on_bool("Pressed", False, "Released")]},
        ]}],
    }


def menu_screen():
    return {
        "name": "MenuScreen",
        "parameters": [{"name": "Open", "type": "bool", "default": False}],
        "layers": [{"name": "Base", "states": [
            {"name": "Closed", "clip": "MenuOpen", "speed": -1.0, "transitions": [on_bool("Open", True, "Open")]},
            {"name": "Open", "clip": "MenuOpen", "transitions": [on_bool("Open", False, "Closed")]},
        ]}],
    }


def notice_panel():
    return {
        "name": "NoticePanel",
        "parameters": [{"name": "Shown", "type": "bool", "default": False}],
        "layers": [{"name": "Base", "states": [
            {"name": "Hidden", "clip": "NoticePop", "speed": -1.0, "transitions": [on_bool("Shown", True, "Shown")]},
            {"name": "Shown", "clip": "NoticePop", "transitions": [on_bool("Shown", False, "Hidden")]},
        ]}],
    }


def unlock_panel():
    # Each trigger grows the card in anew (the next unlock from the state
    # just played: Shown and Again take turns); the panel tells the HUD once
    # the growth has played through (normalised time above 1), so Hidden
    # holds the clip's start, its time never passing 1.
    def on_trigger(destination):
        return {"destination": destination, "duration": 0.0, "conditions": [{"parameter": "Shown", "mode": "if"}]}
    return {
        "name": "UnlockPanel",
        "parameters": [{"name": "Shown", "type": "trigger", "default": False}],
        "layers": [{"name": "Base", "defaultState": "Hidden", "states": [
            {"name": "Hidden", "clip": "UnlockPop", "speed": 0.0, "transitions": [on_trigger("Shown")]},
            {"name": "Shown", "clip": "UnlockPop", "transitions": [on_trigger("Again")]},
            {"name": "Again", "clip": "UnlockPop", "transitions": [on_trigger("Shown")]},
        ]}],
    }


def ship_flame():
    return {
        "name": "ShipFlame",
        "layers": [{"name": "Base", "states": [{"name": "Burn", "clip": "FlameFrames"}]}],
    }


def drift():
    return {
        "name": "Drift",
        "layers": [{"name": "Base", "states": [{"name": "Drift", "clip": "DriftLoop"}]}],
    }


def pilot():
    return {
        "name": "Pilot",
        "layers": [{"name": "Base", "states": [{"name": "Wave", "clip": "PilotWave"}]}],
    }


def arm_boss():
    return {
        "name": "ArmBoss",
        "parameters": [{"name": "Spin", "type": "bool", "default": False}],
        "layers": [{"name": "Base", "states": [
            {"name": "Idle", "transitions": [on_bool("Spin", True, "SpinUp")]},
            {"name": "SpinUp", "clip": "BossSpinUp",
             "transitions": [{"destination": "Spin", "exitTime": 1.0, "duration": 0.0}, on_bool("Spin", False, "Idle")]},
            {"name": "Spin", "clip": "BossSpin", "transitions": [on_bool("Spin", False, "Idle")]},
        ]}],
    }


def segment_part():
    # Any trigger plays its cue from wherever the part is; each cue ends in
    # Idle.
    return {
        "name": "SegmentPart",
        "parameters": [{"name": trigger, "type": "trigger", "default": False} for trigger, _, _ in SEGMENT_CUES],
        "layers": [{"name": "Base", "defaultState": "Idle", "states":
                    [{"name": "Idle"}] +
                    [{"name": trigger, "clip": name,
                      "transitions": [{"destination": "Idle", "exitTime": 1.0, "duration": 0.0}]}
                     for trigger, name, _ in SEGMENT_CUES],
                    "anyStateTransitions": [{"destination": trigger, "duration": 0.0,
                                             "conditions": [{"parameter": trigger, "mode": "if"}]}
                                            for trigger, _, _ in SEGMENT_CUES]}],
    }


CONTROLLERS = {"Animations/TitleLogo.controller.json": title_logo,
               "Animations/SteeringStick.controller.json": steering_stick,
               "Animations/MenuScreen.controller.json": menu_screen,
               "Animations/ShipFlame.controller.json": ship_flame,
               "Animations/Drift.controller.json": drift,
               "Animations/Pilot.controller.json": pilot,
               "Animations/ArmBoss.controller.json": arm_boss,
               "Animations/SegmentPart.controller.json": segment_part,
               "Animations/NoticePanel.controller.json": notice_panel,
               "Animations/UnlockPanel.controller.json": unlock_panel}


FREEFORM_TREES = ("freeformDirectional2d", "freeformCartesian2d")


def pair_arrays(tree):
    """Fills a freeform two-dimensional tree's pair arrays from its children's positions, by the gradient bands:
    for the pair of child i and child j (entry i + j * n), cartesian: the vector P[j] - P[i] and the inverse of its
    squared length (0 for coinciding children); directional: (the signed angle from P[i] to P[j], 0 when either is
    the centre, the magnitudes' difference over their mean) and the inverse of that mean (0 when both are the
    centre). Every other child is a neighbour."""
    positions = [child["position"] for child in tree["children"]]
    n = len(positions)
    vectors, inverses = [None] * (n * n), [0.0] * (n * n)
    for i, (ax, ay) in enumerate(positions):
        for j, (bx, by) in enumerate(positions):
            if tree["type"] == "freeformCartesian2d":
                dx, dy = bx - ax, by - ay
                square = dx * dx + dy * dy
                vectors[i + j * n] = [dx, dy]
                inverses[i + j * n] = 1.0 / square if square > 0 else 0.0
                continue
            ma, mb = math.hypot(ax, ay), math.hypot(bx, by)
            angle = 0.0 if ma == 0 or mb == 0 else math.atan2(ax * by - ay * bx, ax * bx + ay * by)
            mean = 0.5 * (ma + mb)
            inverse = 1.0 / mean if mean > 0 else 0.0
            vectors[i + j * n] = [angle, (mb - ma) * inverse]
            inverses[i + j * n] = inverse
    tree["pairVectors"] = vectors
    tree["pairAvgMagInv"] = inverses
    tree["neighbors"] = [[j for j in range(n) if j != i] for i in range(n)]
    return tree


def with_pair_arrays(controller):
    """The controller with the pair arrays of every freeform tree of its states filled in."""
    for layer in controller.get("layers", []):
        for state in layer.get("states", []):
            tree = state.get("blendTree")
            if tree is not None and tree.get("type") in FREEFORM_TREES:
                pair_arrays(tree)
    return controller


def lanes(value):
    return value if isinstance(value, list) else [value]


def hermite(k0, k1, lane, t):
    """The value of one lane between two keys: the cubic with the keys' values and the left key's out-slope and
    the right key's in-slope; a segment with an infinite slope holds its left value."""
    v0, v1 = lanes(k0["value"])[lane], lanes(k1["value"])[lane]
    m0, m1 = lanes(k0["outSlope"])[lane], lanes(k1["inSlope"])[lane]
    if math.isinf(m0) or math.isinf(m1):
        return v0
    h = k1["time"] - k0["time"]
    s = (t - k0["time"]) / h
    h00 = 2 * s ** 3 - 3 * s ** 2 + 1
    h10 = s ** 3 - 2 * s ** 2 + s
    h01 = -2 * s ** 3 + 3 * s ** 2
    h11 = s ** 3 - s ** 2
    return h00 * v0 + h10 * h * m0 + h01 * v1 + h11 * h * m1


def evaluate(curve, t):
    keys = curve["keys"]
    count = len(lanes(keys[0]["value"]))
    if t <= keys[0]["time"]:
        return lanes(keys[0]["value"])
    if t >= keys[-1]["time"]:
        return lanes(keys[-1]["value"])
    for k0, k1 in zip(keys, keys[1:]):
        if k0["time"] <= t < k1["time"]:
            return [hermite(k0, k1, lane, t) for lane in range(count)]
    return lanes(keys[-1]["value"])


def evaluate_file(path, count):
    with open(path, encoding="utf-8") as f:
        clip = json.load(f)
    curves = clip.get("curves", [])
    first = min(c["keys"][0]["time"] for c in curves)
    last = max(c["keys"][-1]["time"] for c in curves)
    times = [first + (last - first) * i / (count - 1) for i in range(count)] if count > 1 else [first]
    out = []
    for curve in curves:
        if curve["type"] == "object":
            out.append(None)
            continue
        out.append([evaluate(curve, t) for t in times])
    return {"times": times, "curves": out}


def main(argv):
    if len(argv) >= 2 and argv[1] == "--evaluate":
        if len(argv) != 4:
            print(__doc__, file=sys.stderr)
            return 2
        json.dump(evaluate_file(argv[2], int(argv[3])), sys.stdout)
        print()
        return 0
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Samples", "SpaceShooter")
    if len(argv) == 3 and argv[1] == "--out":
        out = argv[2]
    elif len(argv) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    made = [(name, make) for name, make in CLIPS.items()]
    made += [(name, lambda make=make: with_pair_arrays(make())) for name, make in CONTROLLERS.items()]
    for name, make in made:
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(make(), f, indent=2)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
