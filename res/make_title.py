#!/usr/bin/env python3
"""Draws the setup dialog's title picture (bitmap 112): 422 x 237 pixels, 256 colours.

A sunset over a grid floor with the production's title in a blocky pixel font. Writes an
8-bit palette PNG with the standard library only:  python3 res/make_title.py res/title.png
"""

import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 422, 237
HORIZON = 150

# 5 x 7 glyphs, one string of five bits per row.
GLYPHS = {
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    " ": ["00000"] * 7,
}


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def sky(y):
    stops = [(0, (8, 4, 40)), (60, (70, 20, 110)), (115, (200, 60, 110)), (HORIZON, (255, 170, 60))]
    for (y0, c0), (y1, c1) in zip(stops, stops[1:]):
        if y <= y1:
            return mix(c0, c1, (y - y0) / (y1 - y0))
    return stops[-1][1]


def scene():
    pixels = [[(0, 0, 0)] * WIDTH for _ in range(HEIGHT)]
    sun_x, sun_y, sun_r = WIDTH // 2, HORIZON - 8, 62
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if y < HORIZON:
                colour = sky(y)
                d = math.hypot(x - sun_x, y - sun_y)
                # The sun, cut by widening stripes towards the horizon.
                band = (HORIZON - y) % 12 < max(0, 10 - (HORIZON - y) // 7)
                if d < sun_r and not (y > sun_y - 30 and not band):
                    colour = mix((255, 240, 120), (255, 90, 60), (y - (sun_y - sun_r)) / (2 * sun_r))
                elif d < sun_r + 14:
                    colour = mix(colour, (255, 120, 90), 0.35 * (1 - (d - sun_r) / 14))
            else:
                depth = (y - HORIZON + 1) / (HEIGHT - HORIZON)
                colour = mix((40, 0, 60), (10, 0, 25), depth)
                z = 30.0 / (y - HORIZON + 1)
                on_line = (z * 8) % 1.0 < 0.12 * (1 + depth)
                gx = (x - sun_x) * z / 6
                on_column = abs(gx - round(gx)) < 0.02 + 0.05 * depth
                if on_line or on_column:
                    colour = mix((255, 60, 200), (90, 220, 255), depth)
            pixels[y][x] = colour
    return pixels


def draw_text(pixels, text, left, top, scale, colour, shadow):
    for dx, dy, c in ((3, 3, shadow), (0, 0, colour)):
        x = left + dx
        for ch in text:
            rows = GLYPHS[ch]
            for gy, row in enumerate(rows):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        for sy in range(scale):
                            for sx in range(scale):
                                py, px = top + dy + gy * scale + sy, x + gx * scale + sx
                                shade = mix(c, (255, 255, 255), 0.4 * (1 - (gy * scale + sy) / (7 * scale)))
                                pixels[py][px] = shade if c is colour else c
            x += 6 * scale


def quantise(pixels):
    """Rounds colours until no more than 256 remain; returns palette and indices."""
    step = 1
    while True:
        rounded = [[tuple(min(255, (v // step) * step + step // 2) for v in p) for p in row] for row in pixels]
        colours = sorted({p for row in rounded for p in row})
        if len(colours) <= 256:
            break
        step += 1
    index = {c: i for i, c in enumerate(colours)}
    return colours, [[index[p] for p in row] for row in rounded]


def write_png(path, palette, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + bytes(row) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 3, 0, 0, 0)))
        out.write(chunk(b"PLTE", b"".join(bytes(c) for c in palette)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    pixels = scene()
    title = "QUILLOTRA"
    scale = 6
    draw_text(pixels, title, (WIDTH - len(title) * 6 * scale + scale) // 2, 14, scale, (250, 250, 255), (60, 10, 80))
    sub = "KAPLO"
    scale = 4
    draw_text(pixels, sub, (WIDTH - len(sub) * 6 * scale + scale) // 2, 70, scale, (255, 230, 120), (90, 20, 60))
    palette, rows = quantise(pixels)
    write_png(sys.argv[1] if len(sys.argv) > 1 else "title.png", palette, rows)


if __name__ == "__main__":
    main()
