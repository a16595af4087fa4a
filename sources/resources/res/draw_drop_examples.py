#!/usr/bin/env python3
"""Draws the three drop examples (an empty frame waiting for a photo: a pale
grey field inside a dashed border, a plus in a ring at its centre, nothing a
customer could take for a picture of theirs) as the JPEG files beside this
script, through the system's libturbojpeg. Run it again after changing the
drawing."""

import ctypes
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = {
    "drop_img_ex_square": (480, 480),
    "drop_img_ex_landscape": (640, 427),
    "drop_img_ex_portrait": (427, 640),
}


def draw(width, height):
    field, ink = (238, 238, 238), (150, 150, 150)
    side = min(width, height)
    inset, line = side * 0.05, max(2.0, side * 0.012)
    dash = side * 0.045
    cx, cy = width / 2.0, height / 2.0
    ring_r, ring_w = side * 0.16, max(2.0, side * 0.014)
    arm, arm_w = side * 0.09, max(2.0, side * 0.016)
    pixels = bytearray(width * height * 3)
    for y in range(height):
        for x in range(width):
            colour = field
            # The dashed border: dashes along each side, gaps between.
            dx = min(abs(x - inset), abs(x - (width - 1 - inset)))
            dy = min(abs(y - inset), abs(y - (height - 1 - inset)))
            inside_x = inset - line <= x <= width - 1 - inset + line
            inside_y = inset - line <= y <= height - 1 - inset + line
            if inside_y and dx <= line / 2 and int((y - inset) // dash) % 2 == 0:
                colour = ink
            if inside_x and dy <= line / 2 and int((x - inset) // dash) % 2 == 0:
                colour = ink
            # The ring and its plus.
            r = math.hypot(x - cx, y - cy)
            if abs(r - ring_r) <= ring_w / 2:
                colour = ink
            if (abs(x - cx) <= arm_w / 2 and abs(y - cy) <= arm) or (abs(y - cy) <= arm_w / 2 and abs(x - cx) <= arm):
                colour = ink
            at = (y * width + x) * 3
            pixels[at:at + 3] = bytes(colour)
    return bytes(pixels)


def encode(rgb, width, height, quality=85):
    tj = ctypes.CDLL("libturbojpeg.so.0")
    tj.tjInitCompress.restype = ctypes.c_void_p
    handle = tj.tjInitCompress()
    out = ctypes.POINTER(ctypes.c_ubyte)()
    size = ctypes.c_ulong(0)
    TJPF_RGB, TJSAMP_420 = 0, 2
    rc = tj.tjCompress2(ctypes.c_void_p(handle), rgb, width, 0, height, TJPF_RGB, ctypes.byref(out),
                        ctypes.byref(size), TJSAMP_420, quality, 0)
    if rc != 0:
        raise RuntimeError("tjCompress2 failed")
    data = ctypes.string_at(out, size.value)
    tj.tjFree(out)
    tj.tjDestroy(ctypes.c_void_p(handle))
    return data


def main():
    for name, (w, h) in SIZES.items():
        with open(os.path.join(HERE, name + ".jpg"), "wb") as f:
            f.write(encode(draw(w, h), w, h))


if __name__ == "__main__":
    main()
