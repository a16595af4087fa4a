#!/usr/bin/env python3
"""Draws the index print option's tile picture (a contact sheet: a white page
with a grid of small photos, each with its number strip) as the JPEG file
beside this script, through the encoder of ../draw_drop_examples.py. Run it
again after changing the drawing."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from draw_drop_examples import draw, encode, mix  # noqa: E402

WIDTH, HEIGHT = 400, 280
COLS, ROWS = 4, 3


def sheet():
    page = bytearray(b"\xe4\xe9\xee" * (WIDTH * HEIGHT))
    left, top, right, bottom = 60, 16, WIDTH - 60, HEIGHT - 16
    for y in range(top, bottom):
        page[(y * WIDTH + left) * 3:(y * WIDTH + right) * 3] = b"\xff\xff\xff" * (right - left)
    cell_w = (right - left - 20) // COLS
    cell_h = (bottom - top - 20) // ROWS
    thumb = draw(cell_w - 10, cell_h - 22)
    tw, th = cell_w - 10, cell_h - 22
    for r in range(ROWS):
        for c in range(COLS):
            x0 = left + 10 + c * cell_w + 5
            y0 = top + 10 + r * cell_h + 4
            tint = (c + r * COLS) / (COLS * ROWS - 1)
            for y in range(th):
                for x in range(tw):
                    at = (y * tw + x) * 3
                    colour = mix(tuple(thumb[at:at + 3]), (240, 200, 160), 0.35 * tint)
                    dst = ((y0 + y) * WIDTH + x0 + x) * 3
                    page[dst:dst + 3] = bytes(colour)
            # The number strip under each photo.
            for y in range(y0 + th + 5, y0 + th + 9):
                dst = (y * WIDTH + x0) * 3
                page[dst:dst + 3 * (tw // 2)] = b"\x9a\xa5\xb1" * (tw // 2)
    return bytes(page)


def main():
    with open(os.path.join(HERE, "printoption_index.jpg"), "wb") as f:
        f.write(encode(sheet(), WIDTH, HEIGHT))


if __name__ == "__main__":
    main()
