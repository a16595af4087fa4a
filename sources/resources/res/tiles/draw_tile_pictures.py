#!/usr/bin/env python3
"""Draws the card theme tiles' pictures ("card001" to "card011" for cards,
"card101" to "card107" for designer prints) and the two calendar type tiles'
("calendaryear", "calendarmonth") as the JPEG files beside this script,
through the system's libturbojpeg. Run it again after changing the drawing."""

import ctypes
import os

HERE = os.path.dirname(os.path.abspath(__file__))
PAPER = (244, 241, 234)
WHITE = (255, 255, 255)
GREY = (208, 216, 224)
COLOURS = [(217, 83, 79), (240, 173, 78), (92, 184, 92), (91, 192, 222), (51, 122, 183), (155, 89, 182),
           (230, 126, 34), (22, 160, 133), (192, 57, 43), (44, 62, 80), (142, 68, 173)]


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(bytes(PAPER) * (w * h))

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            at = (y * self.w + x) * 3
            self.px[at:at + 3] = bytes(c)

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, c)

    def circle(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def corner(self, x1, y0, size, c):
        # The folded corner at the top right.
        for d in range(size):
            for x in range(x1 - size + d, x1):
                self.put(x, y0 + d, c)


def card(index, designer):
    c = Canvas(400, 280)
    colour = COLOURS[index % len(COLOURS)]
    c.rect(60, 30, 340, 250, colour)
    c.corner(340, 30, 40, WHITE)
    if designer:
        s = 44 + index * 4
        c.rect(200 - s, 140 - s // 2, 200 + s, 140 + s // 2, WHITE)
        c.rect(200 - s + 8, 140 - s // 2 + 8, 200 + s - 8, 140 + s // 2 - 8, colour)
    else:
        c.circle(200, 140, 33 + index * 3, WHITE)
        c.circle(200, 140, 18 + index * 2, colour)
    return c


def calendar_year():
    c = Canvas(400, 325)
    c.rect(80, 20, 320, 305, WHITE)
    c.rect(80, 20, 320, 90, COLOURS[4])
    for m in range(12):
        x, y = 95 + (m % 4) * 57, 105 + (m // 4) * 65
        c.rect(x, y, x + 45, y + 52, GREY)
    return c


def calendar_month():
    c = Canvas(400, 325)
    c.rect(90, 40, 310, 305, WHITE)
    c.rect(90, 40, 310, 190, COLOURS[2])
    for x in (140, 200, 260):
        c.circle(x, 40, 10, COLOURS[9])
    c.rect(105, 205, 295, 290, GREY)
    return c


def encode(canvas, quality=82):
    tj = ctypes.CDLL("libturbojpeg.so.0")
    tj.tjInitCompress.restype = ctypes.c_void_p
    handle = tj.tjInitCompress()
    out = ctypes.POINTER(ctypes.c_ubyte)()
    size = ctypes.c_ulong(0)
    TJPF_RGB, TJSAMP_420 = 0, 2
    rgb = bytes(canvas.px)
    rc = tj.tjCompress2(ctypes.c_void_p(handle), rgb, canvas.w, 0, canvas.h, TJPF_RGB, ctypes.byref(out),
                        ctypes.byref(size), TJSAMP_420, quality, 0)
    if rc != 0:
        raise RuntimeError("tjCompress2 failed")
    data = ctypes.string_at(out, size.value)
    tj.tjFree(out)
    tj.tjDestroy(ctypes.c_void_p(handle))
    return data


def main():
    pictures = {"card%03d" % i: card(i - 1, False) for i in range(1, 12)}
    pictures.update({"card%03d" % i: card(i - 101, True) for i in range(101, 108)})
    pictures["calendaryear"] = calendar_year()
    pictures["calendarmonth"] = calendar_month()
    for name, canvas in pictures.items():
        with open(os.path.join(HERE, name + ".jpg"), "wb") as f:
            f.write(encode(canvas))


if __name__ == "__main__":
    main()
