#!/bin/sh
# Renders the sample Gantt chart with librsvg and checks the picture: it has
# the size the SVG states, the first bar's pixels have its colour, and it
# holds the many colours of the jobs and their blocking shades. A parse
# error of the SVG (bad escaping, say) fails the rendering itself.
# Usage: render_gantt.sh GANTT_SAMPLE_PROGRAM WORK_DIRECTORY
set -eu
sample=$1
work=$2
if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "render_gantt: rsvg-convert not found (Debian package librsvg2-bin)" >&2
    exit 1
fi
mkdir -p "$work"
rm -f "$work/gantt.svg" "$work/gantt.png"
"$sample" "$work/gantt.svg"
rsvg-convert --format=png --output="$work/gantt.png" "$work/gantt.svg"
/usr/bin/python3 - "$work/gantt.svg" "$work/gantt.png" <<'PYTHON'
import re
import struct
import sys
import zlib

svg_path, png_path = sys.argv[1], sys.argv[2]
svg = open(svg_path, encoding="utf-8").read()
data = open(png_path, "rb").read()


def fail(message):
    sys.exit("render_gantt: " + message)


if data[:8] != b"\x89PNG\r\n\x1a\n":
    fail("not a PNG")
at, idat, header = 8, b"", None
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    if kind == b"IHDR":
        header = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
        idat += body
    at += 12 + length
width, height, depth, colour_type, _, _, interlace = header
if depth != 8 or colour_type not in (2, 6) or interlace != 0:
    fail("unexpected PNG layout %s" % (header,))
channels = 3 if colour_type == 2 else 4

# Undo the PNG row filters.
raw = zlib.decompress(idat)
stride = width * channels
rows, previous = [], bytearray(stride)
for y in range(height):
    kind = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        left = line[i - channels] if i >= channels else 0
        up = previous[i]
        if kind == 1:
            line[i] = (line[i] + left) & 255
        elif kind == 2:
            line[i] = (line[i] + up) & 255
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 255
        elif kind == 4:
            corner = previous[i - channels] if i >= channels else 0
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
            line[i] = (line[i] + predictor) & 255
    rows.append(line)
    previous = line


def pixel(x, y):
    return tuple(rows[y][x * channels:x * channels + 3])


svg_width = float(re.search(r'<svg [^>]*width="([0-9.]+)"', svg).group(1))
svg_height = float(re.search(r'<svg [^>]*height="([0-9.]+)"', svg).group(1))
if (width, height) != (round(svg_width), round(svg_height)):
    fail("PNG is %dx%d, the SVG %sx%s" % (width, height, svg_width, svg_height))

# The first operation's bar, away from its label.
bar = re.search(r'<g data-job[^>]*>.*?<rect x="([0-9.]+)" y="([0-9.]+)" width="([0-9.]+)" height="([0-9.]+)" fill="#([0-9a-f]{6})"', svg)
x, y, w, h = (float(v) for v in bar.groups()[:4])
fill = tuple(int(bar.group(5)[i:i + 2], 16) for i in (0, 2, 4))
seen = pixel(int(x + 2), int(y + h / 2))
if max(abs(a - b) for a, b in zip(seen, fill)) > 2:
    fail("first bar is %s at its place, the SVG says %s" % (seen, fill))

colours = {pixel(i, j) for j in range(0, height, 2) for i in range(0, width, 2)}
if len(colours) < 40:
    fail("only %d colours in the picture" % len(colours))
print("render_gantt: %dx%d, %d colours" % (width, height, len(colours)))
PYTHON
