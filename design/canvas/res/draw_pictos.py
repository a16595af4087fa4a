#!/usr/bin/env python3
"""Draws the page canvas's five button pictures (white strokes on a clear
ground, 80 x 80, four-fold supersampled) as the PNG files beside this script.
Run it again after changing a drawing."""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 80
SS = 4


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def in_polygon(px, py, pts):
    inside = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def lines(*segs, width=7):
    return lambda x, y: any(seg_dist(x, y, *s) <= width / 2 for s in segs)


def polyline(pts):
    return [(pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1]) for i in range(len(pts) - 1)]


def rotate(x, y):
    r = math.hypot(x - 40, y - 40)
    a = math.degrees(math.atan2(y - 40, x - 40)) % 360
    ring = abs(r - 22) <= 3.5 and not (300 <= a or a <= 0)
    return ring or in_polygon(x, y, [(62, 6), (66, 34), (40, 24)])


def foreground(x, y):
    back = lines(*polyline([(14, 14), (48, 14), (48, 32)]), *polyline([(32, 48), (14, 48), (14, 14)]))(x, y)
    return back or (30 <= x <= 66 and 30 <= y <= 66)


SHAPES = {
    "picto_rotate": rotate,
    "picto_foreground": foreground,
    "picto_delete_cross": lines((20, 20, 60, 60), (60, 20, 20, 60), width=8),
    "picto_fullscreen": lines(*polyline([(14, 32), (14, 14), (32, 14)]), *polyline([(48, 14), (66, 14), (66, 32)]),
                              *polyline([(66, 48), (66, 66), (48, 66)]), *polyline([(32, 66), (14, 66), (14, 48)])),
    "picto_swap": lambda x, y: (lines((12, 28, 54, 28), (26, 52, 68, 52))(x, y)
                                or in_polygon(x, y, [(70, 28), (52, 14), (52, 42)])
                                or in_polygon(x, y, [(10, 52), (28, 38), (28, 66)])),
}


def png(path, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


for name, shape in SHAPES.items():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            hits = sum(shape(x + (i + 0.5) / SS, y + (j + 0.5) / SS) for i in range(SS) for j in range(SS))
            row += [255, 255, 255, round(255 * hits / (SS * SS))]
        rows.append(row)
    png(os.path.join(HERE, name + ".png"), rows)
