#!/usr/bin/env python3
"""Writes the sample game's skeletons into Samples/SpaceShooter/Skeletons (or
into the folder given as the first argument):

  skeletons.atlas.txt   the atlas of both skeletons, two pages
  skeletons.png         page 1 (128 x 128): the ship's images
  skeletons2.png        page 2 (128 x 128): the enemy's images
  ship.json, ship.skel.bytes     the ship, as JSON text and in the binary form
  enemy.json, enemy.skel.bytes   the enemy, the same way

Each skeleton is described once below and written in both forms with the same
content. The binary form carries the editor data (images path, bone colours,
mesh edges and sizes); the JSON form writes every value the binary form
carries, so the two read alike apart from what only one form holds.

The ship: hull, wing and flame bones; region attachments, a mesh canopy and a
bounding box; "idle" keys rotate, translate, scale and colour on linear,
stepped and Bezier curves; "thrust" swaps the flame's attachment, deforms the
canopy and fires an event.
The enemy: a two-bone IK arm, a weighted mesh body over two bones, flip,
draw-order and IK keys in "walk" and "attack", a second skin "red", and a
bounding box of the body's outline in both skins (its hit area).

The atlas holds a rotated region (the wing), a stripped region with offsets
(the flame), one with splits and pads (the shield) and one with splits only
(the panel). Standard library only; the bytes are the same on every run.
"""
import json
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- texts
# The texts of the runtime's table of skeleton texts.
DEFAULT_SKIN = 'default'
STEPPED = 'stepped'
ATTACHMENT_KINDS = ['region', 'boundingbox', 'mesh', 'skinnedmesh']
BLEND_MODES = ['normal', 'additive', 'multiply', 'screen']


def f32(v):
    """The single-precision value nearest v, as a Python float."""
    return struct.unpack('>f', struct.pack('>f', v))[0]


# ---------------------------------------------------------------- atlas
PAGE_SIZE = 128

# name, page, x, y, width, height, rotate, splits, pads, original size, offset, shape, colour
REGIONS = [
    ('hull', 0, 0, 0, 32, 64, False, None, None, (32, 64), (0, 0), 'ellipse', (150, 160, 190)),
    # Rotated: 40 x 16 as shown, 16 x 40 in the page.
    ('wing', 0, 32, 0, 40, 16, True, None, None, (40, 16), (0, 0), 'triangle', (90, 120, 200)),
    # Stripped: 16 x 24 packed out of 20 x 30.
    ('flame', 0, 48, 0, 16, 24, False, None, None, (20, 30), (2, 3), 'flame', (255, 150, 40)),
    ('flame-hot', 0, 64, 0, 16, 24, False, None, None, (16, 24), (0, 0), 'flame', (255, 240, 140)),
    ('shield', 0, 80, 0, 32, 32, False, (4, 4, 4, 4), (2, 2, 3, 3), (32, 32), (0, 0), 'ring', (80, 220, 255)),
    ('panel', 0, 80, 32, 16, 16, False, (3, 3, 3, 3), None, (16, 16), (0, 0), 'box', (200, 200, 200)),
    ('canopy', 0, 0, 64, 32, 32, False, None, None, (32, 32), (0, 0), 'ellipse', (120, 230, 255)),
    ('body', 1, 0, 0, 64, 64, False, None, None, (64, 64), (0, 0), 'ellipse', (110, 200, 90)),
    ('body-red', 1, 64, 0, 64, 64, False, None, None, (64, 64), (0, 0), 'ellipse', (210, 70, 60)),
    ('upper-arm', 1, 0, 64, 32, 12, False, None, None, (32, 12), (0, 0), 'box', (90, 160, 70)),
    ('forearm', 1, 0, 80, 32, 10, False, None, None, (32, 10), (0, 0), 'box', (80, 140, 60)),
    ('claw', 1, 32, 64, 16, 16, False, None, None, (16, 16), (0, 0), 'triangle', (230, 230, 120)),
    ('eye', 1, 48, 64, 12, 12, False, None, None, (12, 12), (0, 0), 'ellipse', (250, 250, 250)),
    ('eye-red', 1, 64, 64, 12, 12, False, None, None, (12, 12), (0, 0), 'ellipse', (255, 120, 120)),
]
PAGES = ['skeletons.png', 'skeletons2.png']


def shape_alpha(shape, x, y, w, h):
    """Whether pixel (x, y) of a w x h image (y down) is inside the shape."""
    cx, cy = x + 0.5, y + 0.5
    if shape == 'box':
        return True
    if shape == 'ellipse':
        dx, dy = (cx - w / 2) / (w / 2), (cy - h / 2) / (h / 2)
        return dx * dx + dy * dy <= 1
    if shape == 'ring':
        dx, dy = (cx - w / 2) / (w / 2), (cy - h / 2) / (h / 2)
        return 0.55 <= dx * dx + dy * dy <= 1
    if shape == 'triangle':  # pointing right
        return abs(cy - h / 2) <= (h / 2) * (1 - cx / w)
    if shape == 'flame':  # pointing down
        return abs(cx - w / 2) <= (w / 2) * (1 - cy / h)
    raise ValueError(shape)


def png(width, height, rgba):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b''.join(b'\x00' + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def page_image(page):
    pixels = bytearray(PAGE_SIZE * PAGE_SIZE * 4)
    for name, p, x0, y0, w, h, rotate, _, _, _, _, shape, colour in REGIONS:
        if p != page:
            continue
        # A rotated image is stored turned a quarter clockwise: h wide, w tall.
        pw, ph = (h, w) if rotate else (w, h)
        for py in range(ph):
            for px in range(pw):
                ix, iy = (py, h - 1 - px) if rotate else (px, py)
                if not shape_alpha(shape, ix, iy, w, h):
                    continue
                shade = 0.75 + 0.25 * (iy / max(1, h - 1))
                o = ((y0 + py) * PAGE_SIZE + x0 + px) * 4
                pixels[o:o + 4] = bytes([int(c * shade) for c in colour] + [255])
    return png(PAGE_SIZE, PAGE_SIZE, pixels)


def atlas_text():
    lines = []
    for page, page_name in enumerate(PAGES):
        lines += ['', page_name, 'size: %d,%d' % (PAGE_SIZE, PAGE_SIZE), 'format: RGBA8888',
                  'filter: Linear,Linear', 'repeat: none']
        for name, p, x, y, w, h, rotate, splits, pads, orig, offset, _, _ in REGIONS:
            if p != page:
                continue
            lines += [name, '  rotate: %s' % ('true' if rotate else 'false'), '  xy: %d, %d' % (x, y),
                      '  size: %d, %d' % (w, h)]
            if splits:
                lines.append('  split: %d, %d, %d, %d' % splits)
            if pads:
                lines.append('  pad: %d, %d, %d, %d' % pads)
            lines += ['  orig: %d, %d' % orig, '  offset: %d, %d' % offset, '  index: -1']
    return ('\n'.join(lines[1:]) + '\n').encode()


# ---------------------------------------------------------------- skeletons
# A skeleton is a dict of the JSON form's structure with values already
# single precision; the binary writer walks the same dict.

def bone(name, parent=None, length=0, x=0, y=0, rotation=0, scaleX=1, scaleY=1, flipX=False, flipY=False,
         inheritScale=True, inheritRotation=True, colour=0x989898FF):
    return dict(name=name, parent=parent, length=f32(length), x=f32(x), y=f32(y), rotation=f32(rotation),
                scaleX=f32(scaleX), scaleY=f32(scaleY), flipX=flipX, flipY=flipY, inheritScale=inheritScale,
                inheritRotation=inheritRotation, colour=colour)


def slot(name, bone_name, colour='ffffffff', attachment=None, blend='normal'):
    return dict(name=name, bone=bone_name, color=colour, attachment=attachment, blend=blend)


def region(path=None, name=None, x=0, y=0, scaleX=1, scaleY=1, rotation=0, width=32, height=32, colour='ffffffff'):
    return dict(type='region', name=name, path=path, x=f32(x), y=f32(y), scaleX=f32(scaleX), scaleY=f32(scaleY),
                rotation=f32(rotation), width=f32(width), height=f32(height), color=colour)


def box(vertices):
    return dict(type='boundingbox', vertices=[f32(v) for v in vertices])


def mesh(path, uvs, triangles, vertices, hull, edges, width, height, colour='ffffffff'):
    return dict(type='mesh', path=path, uvs=[f32(v) for v in uvs], triangles=triangles,
                vertices=[f32(v) for v in vertices], color=colour, hull=hull, edges=edges, width=width,
                height=height)


def weighted(path, uvs, triangles, vertices, hull, edges, width, height, colour='ffffffff'):
    return dict(type='skinnedmesh', path=path, uvs=[f32(v) for v in uvs], triangles=triangles,
                vertices=[f32(v) for v in vertices], color=colour, hull=hull, edges=edges, width=width,
                height=height)


def key(time, curve=None, **values):
    k = dict(time=f32(time))
    for name, v in values.items():
        k[name] = f32(v) if isinstance(v, (int, float)) and not isinstance(v, bool) else v
    if curve is not None:
        k['curve'] = curve if isinstance(curve, str) else [f32(c) for c in curve]
    return k


EASE = [0.25, 0.1, 0.25, 1]
LINEAR = [0.25, 0.25, 0.75, 0.75]


def ship():
    canopy_uvs = [0, 0, 1, 0, 1, 1, 0, 1, 0.5, 0.5]
    canopy_vertices = [-10, -8, 10, -8, 10, 8, -10, 8, 0, 0]
    return dict(
        skeleton=dict(hash='ship-1', version='2.1.27', width=f32(96), height=f32(120), images='./images/'),
        bones=[
            bone('root'),
            bone('hull', 'root', length=40, y=-10, rotation=90),
            bone('wing-left', 'hull', length=30, x=10, y=12, rotation=150, colour=0x4D7FFFFF),
            bone('wing-right', 'hull', length=30, x=10, y=-12, rotation=-150, flipY=True, colour=0x4D7FFFFF),
            bone('flame', 'hull', length=20, x=-6, rotation=180, scaleX=1.25, scaleY=0.8, inheritScale=False,
                 colour=0xFF7F00FF),
        ],
        slots=[
            slot('wing-left', 'wing-left', attachment='wing'),
            slot('wing-right', 'wing-right', colour='e0e0ffff', attachment='wing'),
            slot('flame', 'flame', colour='ffffffcc', attachment='flame', blend='additive'),
            slot('hull', 'hull', attachment='hull'),
            slot('canopy', 'hull', attachment='canopy'),
            slot('hitbox', 'root', attachment='hitbox'),
        ],
        skins={
            DEFAULT_SKIN: {
                'wing-left': {'wing': region(x=14, rotation=-90, width=40, height=16)},
                'wing-right': {'wing': region(x=14, rotation=-90, scaleY=-1, width=40, height=16)},
                'flame': {'flame': region(x=10, rotation=90, width=20, height=30, colour='ffe0c0ff'),
                          'flame-hot': region(x=10, rotation=90, width=16, height=24)},
                'hull': {'hull': region(x=20, rotation=-90, width=32, height=64)},
                'canopy': {'canopy': mesh('canopy', canopy_uvs, [0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4],
                                          canopy_vertices, 4, [0, 1, 1, 2, 2, 3, 3, 0], 20, 16, 'ccf0ffff')},
                'hitbox': {'hitbox': box([-16, -30, 16, -30, 16, 34, -16, 34])},
            },
        },
        events={'burn': dict(int=1, float=f32(0.5), string='engine')},
        animations={
            'idle': {
                'slots': {'flame': {'color': [key(0, 'stepped', color='ffffffff'),
                                              key(0.5, EASE, color='ffc080cc'),
                                              key(1, color='ffffffff')]}},
                'bones': {
                    'hull': {'rotate': [key(0, angle=0), key(0.5, STEPPED, angle=4), key(1, EASE, angle=-4),
                                        key(2, angle=0)],
                             'translate': [key(0, LINEAR, x=0, y=0), key(1, x=0, y=3), key(2, x=0, y=0)]},
                    'flame': {'scale': [key(0, EASE, x=1, y=1), key(0.5, x=1.5, y=1.5), key(1, x=1, y=1)]},
                    'wing-left': {'rotate': [key(0, angle=0), key(1, angle=170), key(2, angle=-170)]},
                },
            },
            'thrust': {
                'slots': {'flame': {'attachment': [key(0, name='flame'), key(0.25, name='flame-hot'),
                                                   key(0.75, name=None)]}},
                'bones': {'hull': {'translate': [key(0, x=0, y=0), key(0.5, STEPPED, x=6, y=0),
                                                 key(1, x=2, y=0)]}},
                'deform': {DEFAULT_SKIN: {'canopy': {'canopy': [
                    key(0),
                    key(0.5, EASE, offset=2, vertices=[f32(1.5), f32(-1)]),
                    key(1, offset=8, vertices=[f32(0), f32(2)]),
                ]}}},
                'events': [dict(time=f32(0.1), name='burn', int=2, float=f32(0.75)),
                           dict(time=f32(0.6), name='burn', int=1, float=f32(0.5), string='boost')],
            },
        },
    )


def enemy():
    # A body of six vertices: the left three weighed to "body", the right
    # three shared between "body" and "shoulder".
    body_vertices = [
        1, 1, -24, -20, 1,
        1, 1, -24, 20, 1,
        1, 1, 0, 24, 1,
        2, 1, 24, 20, 0.4, 2, 4, 20, 0.6,
        2, 1, 24, -20, 0.4, 2, 4, -20, 0.6,
        2, 1, 0, -24, 0.7, 2, -20, -24, 0.3,
    ]
    body_uvs = [0, 1, 0, 0, 0.5, 0, 1, 0, 1, 1, 0.5, 1]
    body_triangles = [0, 1, 2, 0, 2, 5, 2, 3, 5, 3, 4, 5]
    body_edges = [0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0]
    # The hit area: the body's outline at rest, counter-clockwise, in each
    # skin (a bounding box on the body bone, drawn by no one).
    body_outline = [-24, -20, 0, -24, 24, -20, 24, 20, 0, 24, -24, 20]
    return dict(
        skeleton=dict(hash='enemy-1', version='2.1.27', width=f32(140), height=f32(90), images='./images/'),
        bones=[
            bone('root'),
            bone('body', 'root', length=30, y=4),
            bone('shoulder', 'body', length=8, x=20, y=6, rotation=10),
            bone('upper-arm', 'shoulder', length=32, x=8, rotation=-30),
            bone('forearm', 'upper-arm', length=30, x=32, rotation=40, colour=0x60A040FF),
            bone('claw', 'forearm', x=30, flipX=False, inheritRotation=False),
            bone('arm-target', 'root', x=70, y=-10),
            bone('eye', 'body', x=-6, y=10, scaleX=0.9, scaleY=0.9),
        ],
        ik=[dict(name='arm-ik', bones=['upper-arm', 'forearm'], target='arm-target', bendPositive=False,
                 mix=f32(1))],
        slots=[
            slot('upper-arm', 'upper-arm', attachment='upper-arm'),
            slot('forearm', 'forearm', attachment='forearm'),
            slot('body', 'body', attachment='body'),
            slot('claw', 'claw', attachment='claw'),
            slot('eye', 'eye', colour='ffffffe6', attachment='eye', blend='screen'),
            slot('hitbox', 'body', attachment='hitbox'),
        ],
        skins={
            DEFAULT_SKIN: {
                'upper-arm': {'upper-arm': region(x=16, width=32, height=12)},
                'forearm': {'forearm': region(x=15, width=32, height=10)},
                'claw': {'claw': region(x=6, width=16, height=16, colour='ffff80ff')},
                'body': {'body': weighted('body', body_uvs, body_triangles, body_vertices, 5, body_edges, 48, 48)},
                'eye': {'eye': region(width=12, height=12)},
                'hitbox': {'hitbox': box(body_outline)},
            },
            'red': {
                'body': {'body': weighted('body-red', body_uvs, body_triangles, body_vertices, 5, body_edges, 48, 48,
                                          'ffd0d0ff')},
                'eye': {'eye': region('eye-red', width=12, height=12)},
                'hitbox': {'hitbox': box(body_outline)},
            },
        },
        events={'hit': dict(int=10, float=f32(0), string=None), 'step': dict(int=0, float=f32(1), string='left')},
        animations={
            'walk': {
                'bones': {
                    'root': {'flipX': [key(0, x=False), key(1, x=True)],
                             'translate': [key(0, x=0, y=0), key(1, x=40, y=0), key(2, x=0, y=0)]},
                    'body': {'rotate': [key(0, EASE, angle=-5), key(0.5, EASE, angle=5), key(1, EASE, angle=-5),
                                        key(1.5, angle=5), key(2, angle=-5)],
                             'flipY': [key(0, y=False), key(1.5, y=True), key(2, y=False)]},
                },
                'ik': {'arm-ik': [key(0, mix=1, bendPositive=False), key(1, STEPPED, mix=0.5, bendPositive=True),
                                  key(2, mix=1, bendPositive=False)]},
                'drawOrder': [
                    dict(time=f32(0.5), offsets=[dict(slot='claw', offset=-3)]),
                    dict(time=f32(1), offsets=[dict(slot='upper-arm', offset=2), dict(slot='eye', offset=-1)]),
                    dict(time=f32(1.5)),
                ],
                'events': [dict(time=f32(0), name='step', int=0, float=f32(1)),
                           dict(time=f32(1), name='step', int=1, float=f32(1), string='right')],
            },
            'attack': {
                'slots': {'claw': {'color': [key(0, color='ffffffff'), key(0.2, LINEAR, color='ff4040ff'),
                                             key(0.6, color='ffffffff')]}},
                'bones': {
                    'arm-target': {'translate': [key(0, EASE, x=0, y=0), key(0.3, x=-30, y=25),
                                                 key(0.6, x=0, y=0)]},
                    'claw': {'scale': [key(0, x=1, y=1), key(0.3, STEPPED, x=1.4, y=1.4), key(0.6, x=1, y=1)],
                             'rotate': [key(0, angle=0), key(0.3, angle=350), key(0.6, angle=10)]},
                },
                'ik': {'arm-ik': [key(0, mix=1, bendPositive=False), key(0.3, EASE, mix=0.25, bendPositive=False),
                                  key(0.6, mix=1, bendPositive=True)]},
                'deform': {DEFAULT_SKIN: {'body': {'body': [
                    key(0),
                    key(0.3, offset=6, vertices=[f32(3), f32(-2), f32(0), f32(2.5), f32(0), f32(0), f32(-1)]),
                    key(0.6),
                ]}}},
                'events': [dict(time=f32(0.3), name='hit', int=10, float=f32(0.25))],
            },
        },
    )


# ---------------------------------------------------------------- JSON form

def number(v):
    """The shortest decimal text that reads back (as double, then single) as v."""
    if isinstance(v, bool):
        raise TypeError(v)
    if float(v) == int(v) and abs(v) < 1e15:
        return str(int(v))
    for digits in range(1, 18):
        text = '%.*g' % (digits, v)
        if f32(float(text)) == v:
            return text
    return repr(v)


def to_json_value(v):
    if v is None:
        return 'null'
    if isinstance(v, bool):
        return 'true' if v else 'false'
    if isinstance(v, (int, float)):
        return number(v)
    if isinstance(v, str):
        return json.dumps(v)
    if isinstance(v, list):
        return '[' + ', '.join(to_json_value(x) for x in v) + ']'
    if isinstance(v, dict):
        return '{' + ', '.join(json.dumps(k) + ': ' + to_json_value(x) for k, x in v.items()) + '}'
    raise TypeError(v)


def json_text(sk):
    out = {}
    header = sk['skeleton']
    out['skeleton'] = {k: header[k] for k in ('hash', 'version', 'width', 'height')}
    bones = []
    for b in sk['bones']:
        record = {'name': b['name']}
        if b['parent'] is not None:
            record['parent'] = b['parent']
        for k in ('length', 'x', 'y', 'rotation', 'scaleX', 'scaleY', 'flipX', 'flipY', 'inheritScale',
                  'inheritRotation'):
            record[k] = b[k]
        bones.append(record)
    out['bones'] = bones
    if sk.get('ik'):
        out['ik'] = sk['ik']
    slots = []
    for s in sk['slots']:
        record = {'name': s['name'], 'bone': s['bone'], 'color': s['color']}
        if s['attachment'] is not None:
            record['attachment'] = s['attachment']
        record['blend'] = s['blend']
        slots.append(record)
    out['slots'] = slots
    skins = {}
    for skin_name, skin in sk['skins'].items():
        skins[skin_name] = {}
        for slot_name, entries in skin.items():
            skins[skin_name][slot_name] = {}
            for key_name, a in entries.items():
                record = {}
                for k, v in a.items():
                    if v is None or (k == 'type' and v == 'region'):
                        continue
                    record[k] = v
                skins[skin_name][slot_name][key_name] = record
    out['skins'] = skins
    events = {}
    for name, e in sk['events'].items():
        record = {'int': e['int'], 'float': e['float']}
        if e['string'] is not None:
            record['string'] = e['string']
        events[name] = record
    out['events'] = events
    out['animations'] = sk['animations']
    lines = ['{']
    members = list(out.items())
    for i, (k, v) in enumerate(members):
        end = ',' if i + 1 < len(members) else ''
        if isinstance(v, list):
            lines.append('%s: [' % json.dumps(k))
            lines += ['  ' + to_json_value(x) + (',' if j + 1 < len(v) else '') for j, x in enumerate(v)]
            lines.append(']' + end)
        elif isinstance(v, dict):
            lines.append('%s: {' % json.dumps(k))
            lines += ['  %s: %s' % (json.dumps(n), to_json_value(x)) + (',' if j + 1 < len(v) else '')
                      for j, (n, x) in enumerate(v.items())]
            lines.append('}' + end)
    lines.append('}')
    return ('\n'.join(lines) + '\n').encode()


# ---------------------------------------------------------------- binary form

def var(v):
    v &= 0xFFFFFFFF
    out = b''
    for _ in range(4):
        if v <= 0x7F:
            break
        out += bytes([(v & 0x7F) | 0x80])
        v >>= 7
    return out + bytes([v])


def svar(v):
    return var((v << 1) ^ (v >> 31))


def text(t):
    if t is None:
        return var(0)
    units = t.encode('utf-16-le')
    body = b''
    for i in range(0, len(units), 2):
        u = units[i] | (units[i + 1] << 8)
        body += bytes([u]) if u < 0x80 else chr(u).encode('utf-8', 'surrogatepass')
    return var(len(units) // 2 + 1) + body


def flt(*values):
    return b''.join(struct.pack('>f', v) for v in values)


def boolean(v):
    return b'\x01' if v else b'\x00'


def colour(hex_text):
    return bytes.fromhex(hex_text)


def float_array(values):
    return var(len(values)) + flt(*values)


def curve(k):
    c = k.get('curve')
    if c == STEPPED:
        return b'\x01'
    if isinstance(c, list):
        return b'\x02' + flt(*c[:4])
    return b'\x00'


def curved(keys, frame):
    """The frames of a curved timeline: each frame, a curve record after every one but the last."""
    out = b''
    for i, k in enumerate(keys):
        out += frame(k)
        if i + 1 < len(keys):
            out += curve(k)
    return out


def skin_record(sk, entries):
    slot_names = [s['name'] for s in sk['slots']]
    out = var(len(entries))
    for slot_name, attachments in entries.items():
        out += var(slot_names.index(slot_name)) + var(len(attachments))
        for key_name, a in attachments.items():
            kind = ATTACHMENT_KINDS.index(a['type'])
            out += text(key_name) + text(a.get('name')) + bytes([kind])
            if kind == 0:
                out += text(a['path']) + flt(a['x'], a['y'], a['scaleX'], a['scaleY'], a['rotation'], a['width'],
                                            a['height']) + colour(a['color'])
            elif kind == 1:
                out += float_array(a['vertices'])
            elif kind == 2:
                out += text(a['path']) + float_array(a['uvs']) + var(len(a['triangles']))
                out += b''.join(struct.pack('>H', t) for t in a['triangles'])
                out += float_array(a['vertices']) + colour(a['color']) + var(a['hull'])
                out += var(len(a['edges'])) + b''.join(var(e) for e in a['edges']) + flt(a['width'], a['height'])
            else:
                out += text(a['path']) + float_array(a['uvs']) + var(len(a['triangles']))
                out += b''.join(struct.pack('>H', t) for t in a['triangles'])
                out += float_array(a['vertices']) + colour(a['color']) + var(a['hull'])
                out += var(len(a['edges'])) + b''.join(var(e) for e in a['edges']) + flt(a['width'], a['height'])
    return out


def animation_record(sk, anim):
    slot_names = [s['name'] for s in sk['slots']]
    bone_names = [b['name'] for b in sk['bones']]
    ik_names = [c['name'] for c in sk.get('ik', [])]
    event_names = list(sk['events'])
    skin_names = [n for n in sk['skins'] if n == DEFAULT_SKIN] + [n for n in sk['skins'] if n != DEFAULT_SKIN]
    out = b''
    slots = anim.get('slots', {})
    out += var(len(slots))
    for slot_name, kinds in slots.items():
        out += var(slot_names.index(slot_name)) + var(len(kinds))
        for kind, keys in kinds.items():
            if kind == 'attachment':
                out += b'\x03' + var(len(keys)) + b''.join(flt(k['time']) + text(k['name']) for k in keys)
            else:
                out += b'\x04' + var(len(keys)) + curved(keys, lambda k: flt(k['time']) + colour(k['color']))
    bones = anim.get('bones', {})
    out += var(len(bones))
    for bone_name, kinds in bones.items():
        out += var(bone_names.index(bone_name)) + var(len(kinds))
        for kind, keys in kinds.items():
            if kind == 'rotate':
                out += b'\x01' + var(len(keys)) + curved(keys, lambda k: flt(k['time'], k['angle']))
            elif kind in ('translate', 'scale'):
                out += (b'\x02' if kind == 'translate' else b'\x00') + var(len(keys))
                out += curved(keys, lambda k: flt(k['time'], k['x'], k['y']))
            else:
                member = 'x' if kind == 'flipX' else 'y'
                out += (b'\x05' if kind == 'flipX' else b'\x06') + var(len(keys))
                out += b''.join(flt(k['time']) + boolean(k[member]) for k in keys)
    ik = anim.get('ik', {})
    out += var(len(ik))
    for name, keys in ik.items():
        out += var(ik_names.index(name)) + var(len(keys))
        out += curved(keys, lambda k: flt(k['time'], k['mix']) + (b'\x01' if k['bendPositive'] else b'\xff'))
    deform = anim.get('deform', {})
    out += var(len(deform))
    for skin_name, slots_of_skin in deform.items():
        out += var(skin_names.index(skin_name)) + var(len(slots_of_skin))
        for slot_name, attachments in slots_of_skin.items():
            out += var(slot_names.index(slot_name)) + var(len(attachments))
            for key_name, keys in attachments.items():
                out += text(key_name) + var(len(keys))

                def frame(k):
                    values = k.get('vertices')
                    if not values:
                        return flt(k['time']) + var(0)
                    return flt(k['time']) + var(len(values)) + var(int(k.get('offset', 0))) + flt(*values)
                out += curved(keys, frame)
    draw_order = anim.get('drawOrder', [])
    out += var(len(draw_order))
    for k in draw_order:
        changes = k.get('offsets', [])
        out += var(len(changes))
        for change in changes:
            out += var(slot_names.index(change['slot'])) + var(change['offset'])
        out += flt(k['time'])
    events = anim.get('events', [])
    out += var(len(events))
    for k in events:
        out += flt(k['time']) + var(event_names.index(k['name'])) + svar(k['int']) + flt(k['float'])
        out += boolean('string' in k) + (text(k['string']) if 'string' in k else b'')
    return out


def binary(sk):
    header = sk['skeleton']
    out = text(header['hash']) + text(header['version']) + flt(header['width'], header['height'])
    out += boolean(True) + text(header['images'])
    bone_names = [b['name'] for b in sk['bones']]
    out += var(len(sk['bones']))
    for b in sk['bones']:
        parent = 0 if b['parent'] is None else 1 + bone_names.index(b['parent'])
        out += text(b['name']) + var(parent)
        out += flt(b['x'], b['y'], b['scaleX'], b['scaleY'], b['rotation'], b['length'])
        out += boolean(b['flipX']) + boolean(b['flipY']) + boolean(b['inheritScale'])
        out += boolean(b['inheritRotation']) + struct.pack('>I', b['colour'])
    iks = sk.get('ik', [])
    out += var(len(iks))
    for c in iks:
        out += text(c['name']) + var(len(c['bones'])) + b''.join(var(bone_names.index(n)) for n in c['bones'])
        out += var(bone_names.index(c['target'])) + flt(c['mix']) + (b'\x01' if c['bendPositive'] else b'\xff')
    out += var(len(sk['slots']))
    for s in sk['slots']:
        out += text(s['name']) + var(bone_names.index(s['bone'])) + colour(s['color'])
        out += text(s['attachment']) + var(BLEND_MODES.index(s['blend']))
    skins = sk['skins']
    out += skin_record(sk, skins.get(DEFAULT_SKIN, {}))
    named = [n for n in skins if n != DEFAULT_SKIN]
    out += var(len(named))
    for n in named:
        out += text(n) + skin_record(sk, skins[n])
    out += var(len(sk['events']))
    for name, e in sk['events'].items():
        out += text(name) + svar(e['int']) + flt(e['float']) + text(e['string'])
    out += var(len(sk['animations']))
    for name, anim in sk['animations'].items():
        out += text(name) + animation_record(sk, anim)
    return out


# ---------------------------------------------------------------- main

def files():
    result = {'skeletons.atlas.txt': atlas_text()}
    for page, name in enumerate(PAGES):
        result[name] = page_image(page)
    for name, sk in (('ship', ship()), ('enemy', enemy())):
        result[name + '.json'] = json_text(sk)
        result[name + '.skel.bytes'] = binary(sk)
    return result


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'Samples', 'SpaceShooter', 'Skeletons')
    os.makedirs(folder, exist_ok=True)
    for name, data in files().items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
