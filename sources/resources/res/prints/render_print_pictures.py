#!/usr/bin/env python3
"""Renders the border tiles' pictures: each SVG beside this script becomes the
JPEG of the same name, drawn by the home pictures' renderer. Run it again after
changing a drawing."""

import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "home"))
sys.path.insert(0, os.path.dirname(HERE))
from draw_drop_examples import encode  # noqa: E402
from render_home_pictures import render  # noqa: E402


def main():
    for svg in sorted(glob.glob(os.path.join(HERE, "*.svg"))):
        rgb, w, h = render(svg)
        with open(svg[:-4] + ".jpg", "wb") as f:
            f.write(encode(rgb, w, h, 88))


if __name__ == "__main__":
    main()
