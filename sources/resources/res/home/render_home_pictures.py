#!/usr/bin/env python3
"""Renders the home tiles' pictures: each home_*.svg beside this script (plain
rect, circle and polygon shapes with a solid fill, painted in document order)
becomes the JPEG of the same name, through the system's libturbojpeg. Run it
again after changing a drawing."""

import glob
import os
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(HERE))
from draw_drop_examples import encode  # noqa: E402

SS = 3  # samples per pixel on each axis, for smooth edges


def colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def inside_polygon(pts, x, y):
    hit = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def shapes(root):
    for el in root:
        tag = el.tag.split("}")[-1]
        fill = colour(el.get("fill", "#000000"))
        if tag == "rect":
            x, y, w, h = (float(el.get(k)) for k in ("x", "y", "width", "height"))
            yield (x, y, x + w, y + h), (lambda px, py: True), fill
        elif tag == "circle":
            cx, cy, r = (float(el.get(k)) for k in ("cx", "cy", "r"))
            yield (cx - r, cy - r, cx + r, cy + r), (
                lambda px, py, cx=cx, cy=cy, r=r: (px - cx) ** 2 + (py - cy) ** 2 <= r * r), fill
        elif tag == "polygon":
            nums = [float(v) for v in el.get("points").replace(",", " ").split()]
            pts = list(zip(nums[0::2], nums[1::2]))
            xs, ys = [p[0] for p in pts], [p[1] for p in pts]
            yield (min(xs), min(ys), max(xs), max(ys)), (
                lambda px, py, pts=pts: inside_polygon(pts, px, py)), fill
        else:
            raise ValueError("unsupported element " + tag)


def render(path):
    root = ET.parse(path).getroot()
    width, height = int(root.get("width")), int(root.get("height"))
    sw, sh = width * SS, height * SS
    samples = [(255, 255, 255)] * (sw * sh)
    for (x0, y0, x1, y1), hit, fill in shapes(root):
        for sy in range(max(0, int(y0 * SS)), min(sh, int(y1 * SS) + 1)):
            py = (sy + 0.5) / SS
            if py < y0 or py > y1:
                continue
            row = sy * sw
            for sx in range(max(0, int(x0 * SS)), min(sw, int(x1 * SS) + 1)):
                px = (sx + 0.5) / SS
                if x0 <= px <= x1 and hit(px, py):
                    samples[row + sx] = fill
    pixels = bytearray(width * height * 3)
    n = SS * SS
    for y in range(height):
        for x in range(width):
            r = g = b = 0
            for dy in range(SS):
                base = (y * SS + dy) * sw + x * SS
                for dx in range(SS):
                    c = samples[base + dx]
                    r += c[0]
                    g += c[1]
                    b += c[2]
            at = (y * width + x) * 3
            pixels[at:at + 3] = bytes((r // n, g // n, b // n))
    return bytes(pixels), width, height


def main():
    for svg in sorted(glob.glob(os.path.join(HERE, "home_*.svg"))):
        rgb, w, h = render(svg)
        with open(svg[:-4] + ".jpg", "wb") as f:
            f.write(encode(rgb, w, h, 88))


if __name__ == "__main__":
    main()
