#!/usr/bin/env python3
"""Draws the three drop examples (a plain sky, sun and hills, the look of a
photo waiting to be placed) as the JPEG files beside this script, through the
system's libturbojpeg. Run it again after changing the drawing."""

import ctypes
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = {
    "drop_img_ex_square": (480, 480),
    "drop_img_ex_landscape": (640, 427),
    "drop_img_ex_portrait": (427, 640),
}


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def draw(width, height):
    sky_top, sky_low = (118, 170, 224), (206, 228, 246)
    sun = (255, 214, 102)
    far_hill, near_hill = (126, 176, 120), (82, 140, 86)
    sun_x, sun_y, sun_r = width * 0.72, height * 0.3, min(width, height) * 0.1
    pixels = bytearray(width * height * 3)
    for y in range(height):
        for x in range(width):
            colour = mix(sky_top, sky_low, y / (height - 1))
            if math.hypot(x - sun_x, y - sun_y) <= sun_r:
                colour = sun
            far = height * (0.62 + 0.06 * math.sin(x / width * math.pi * 2.0 + 0.6))
            near = height * (0.74 + 0.08 * math.sin(x / width * math.pi * 1.3 + 2.4))
            if y >= far:
                colour = far_hill
            if y >= near:
                colour = mix(near_hill, (60, 110, 64), (y - near) / max(1.0, height - near))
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
