#!/usr/bin/env bash
# Writes the images of the newcomer documents, docs/images/*.png: nine of
# the sample game's own frames (the menu, the two levels, game over, the menu
# again, the level's hunters diving, the third level's fight and its blast,
# the players' ships), as the player renders them on a stepped clock, scaled down by a whole factor.
#
#   Tools/make_doc_images.sh [--scale N] [play.sh options]
#
#   --scale N   each side divided by N, every N x N block of pixels averaged
#               (default 2: 320 x 568 from the sample's 640 x 1136 screen)
#
# Other options go to ./play.sh (which builds the player and the sample Data
# folder when needed): --no-build, or --build DIR to take another build
# folder's. The run is ./play.sh --fixed-step 0.0333 --frames quit
# --png-dir <temporary folder> --png-every 30 on the sample's input script;
# frames 30 (the menu), 90 (the level), 120 (the second level, its bosses),
# 150 (game over), 180 (the menu again, its level list coasting), 570 (the
# level again, its hunters diving at the ring), 1200 (the third level's
# mothership fight), 1560 (its detonation's blast) and 1680 (the players'
# ships) are kept. The same
# build on the same machine writes the same bytes each time.
#
# Needs only python3 and its zlib: the frames are decoded, averaged and
# encoded here (8-bit RGB or RGBA PNG files without interlacing, as the
# player writes them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

scale=2
play_args=()
while (( $# )); do
  case "$1" in
    --scale) scale="${2:?--scale needs a whole number}"; shift 2 ;;
    -h|--help) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) play_args+=("$1"); shift ;;
  esac
done
if [[ ! "$scale" =~ ^[0-9]+$ ]] || (( 10#$scale < 1 )); then
  echo "make_doc_images: --scale needs a whole number from 1, not '$scale'" >&2
  exit 2
fi

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
"$root/play.sh" "${play_args[@]}" --fixed-step 0.0333 --frames quit --png-dir "$frames" --png-every 30 >"$frames/log.txt" 2>&1 || {
  echo "make_doc_images: the player failed; its log:" >&2
  tail -20 "$frames/log.txt" >&2
  exit 1
}

mkdir -p "$root/docs/images"
python3 - "$scale" "$frames" "$root/docs/images" <<'EOF'
import struct
import sys
import zlib

scale = int(sys.argv[1])
source, target = sys.argv[2], sys.argv[3]
# The frame a scene shows in with the sample's input script, and its name.
picks = [(30, "menu.png"), (90, "level.png"), (120, "level-bosses.png"), (150, "game-over.png"),
         (180, "menu-levels.png"), (570, "level-dives.png"), (1200, "level-mothership.png"), (1560, "level-blast.png"),
         (1680, "ships.png")]


def read_png(path):
    """Answers width, height and rows of RGB bytes of an 8-bit RGB or RGBA PNG file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"make_doc_images: {path} is no PNG file")
    pos, header, idat = 8, None, []
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        sys.exit(f"make_doc_images: {path} has no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        sys.exit(f"make_doc_images: {path}: only 8-bit RGB or RGBA without interlacing is read")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(b"".join(idat))
    if len(raw) != height * (stride + 1):
        sys.exit(f"make_doc_images: {path}: the image data is {len(raw)} bytes, not {height * (stride + 1)}")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        elif kind != 0:
            sys.exit(f"make_doc_images: {path}: row {y} has the unknown filter {kind}")
        rows.append(line)
        previous = line
    if channels == 4:
        # The frames are opaque: the alpha channel is dropped.
        rows = [bytearray(b for i, b in enumerate(row) if i % 4 != 3) for row in rows]
    return width, height, rows


def shrink(width, height, rows, n):
    """Each n x n block averaged (rounded) into one pixel; a partial block at an edge is dropped."""
    w, h = width // n, height // n
    area, half = n * n, (n * n) // 2
    out = []
    for y in range(h):
        sums = [0] * (w * 3)
        for row in rows[y * n:(y + 1) * n]:
            for x in range(w):
                base = x * n * 3
                for k in range(n):
                    p = base + k * 3
                    sums[x * 3] += row[p]
                    sums[x * 3 + 1] += row[p + 1]
                    sums[x * 3 + 2] += row[p + 2]
        out.append(bytearray((s + half) // area for s in sums))
    return w, h, out


def write_png(path, width, height, rows):
    """An 8-bit RGB PNG file; each row takes the filter whose bytes sum smallest (as signed values)."""
    stride = width * 3
    previous = bytearray(stride)
    packed = bytearray()
    for row in rows:
        candidates = [bytes(row)]
        candidates.append(bytes((row[i] - (row[i - 3] if i >= 3 else 0)) & 0xFF for i in range(stride)))
        candidates.append(bytes((a - b) & 0xFF for a, b in zip(row, previous)))
        candidates.append(bytes((row[i] - (((row[i - 3] if i >= 3 else 0) + previous[i]) >> 1)) & 0xFF
                                for i in range(stride)))
        paeth = bytearray(stride)
        for i in range(stride):
            a = row[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            paeth[i] = (row[i] - (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        candidates.append(bytes(paeth))
        best = min(range(5), key=lambda k: sum(v if v < 128 else 256 - v for v in candidates[k]))
        packed.append(best)
        packed += candidates[best]
        previous = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(packed), 9)))
        f.write(chunk(b"IEND", b""))


for frame, name in picks:
    path = f"{source}/frame-{frame:06d}.png"
    try:
        width, height, rows = read_png(path)
    except FileNotFoundError:
        sys.exit(f"make_doc_images: the player wrote no {path}")
    w, h, small = shrink(width, height, rows, scale)
    write_png(f"{target}/{name}", w, h, small)
    print(f"make_doc_images: docs/images/{name} ({w} x {h}) from frame {frame}")
EOF
