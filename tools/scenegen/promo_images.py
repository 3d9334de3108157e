#!/usr/bin/env python3
"""Writes content/images/*.bmp: the cross-promotion sprites and entrance-ad banners of the maker's
games, drawn from a few shapes per game (sky, ground, a ramp, a vehicle), so they need no art tools.

Run from the repository root: python3 tools/scenegen/promo_images.py
24-bit BMP, which the desktop front end can load without an image library.
"""
import math
import os
import struct

import services

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
OUT = os.path.join(ROOT, "content", "images")

# Per game: sky top, sky bottom, ground, ramp, vehicle body, vehicle kind.
THEMES = {
    "skyline_stunts": ((40, 92, 170), (190, 225, 255), (70, 80, 92), (255, 210, 74), (217, 66, 58), "car"),
    "rooftop_rally": ((28, 30, 70), (240, 150, 90), (45, 48, 60), (120, 130, 150), (47, 179, 74), "car"),
    "canyon_drift": ((200, 110, 60), (255, 215, 160), (160, 90, 50), (120, 70, 40), (40, 90, 200), "car"),
    "harbor_parking": ((70, 140, 200), (200, 235, 250), (40, 90, 140), (150, 150, 150), (242, 169, 59), "car"),
    "monster_truck_mayhem": ((60, 30, 90), (240, 120, 80), (90, 70, 50), (140, 100, 60), (124, 255, 138), "truck"),
    "glacier_jump": ((120, 180, 230), (235, 248, 255), (210, 230, 245), (160, 200, 230), (181, 140, 255), "car"),
}


def mix(a, b, t):
    return tuple(int(round(a[k] + (b[k] - a[k]) * t)) for k in range(3))


def draw(theme, w, h):
    sky_top, sky_bottom, ground, ramp, body, kind = theme
    px = [[mix(sky_top, sky_bottom, y / (h - 1)) for _ in range(w)] for y in range(h)]
    horizon = int(h * 0.72)
    sun = (int(w * 0.8), int(h * 0.25), max(6, h // 9))
    for y in range(h):
        for x in range(w):
            if (x - sun[0]) ** 2 + (y - sun[1]) ** 2 <= sun[2] ** 2:
                px[y][x] = (255, 240, 200)
            if y >= horizon:
                px[y][x] = mix(ground, (0, 0, 0), (y - horizon) / (h - horizon) * 0.35)
    # A ramp rising to the right from the horizon.
    x0, x1, top = int(w * 0.35), int(w * 0.7), int(h * 0.42)
    for x in range(x0, x1):
        ry = horizon - int((horizon - top) * (x - x0) / (x1 - x0))
        for y in range(ry, horizon):
            px[y][x] = mix(ramp, (0, 0, 0), 0.15 * (y - ry) / max(1, horizon - ry))
    # The vehicle in the air above the ramp's lip, nose up.
    cx, cy = int(w * 0.76), int(h * 0.33)
    bw, bh = int(w * (0.16 if kind == "car" else 0.14)), int(h * (0.07 if kind == "car" else 0.1))
    wheel = max(3, int(h * (0.045 if kind == "car" else 0.07)))
    tilt = math.radians(-12)
    c, s = math.cos(tilt), math.sin(tilt)
    for y in range(max(0, cy - bw), min(h, cy + bw)):
        for x in range(max(0, cx - bw), min(w, cx + bw)):
            lx = (x - cx) * c + (y - cy) * s
            ly = -(x - cx) * s + (y - cy) * c
            if abs(lx) <= bw / 2 and -bh / 2 <= ly <= bh / 2:
                px[y][x] = body
            if kind == "car" and abs(lx + bw * 0.05) <= bw * 0.25 and -bh * 1.1 <= ly < -bh / 2:
                px[y][x] = mix(body, (255, 255, 255), 0.35)
            for wx in (-bw * 0.32, bw * 0.32):
                if (lx - wx) ** 2 + (ly - bh / 2) ** 2 <= wheel ** 2:
                    px[y][x] = (20, 20, 24)
    return px


def write_bmp(path, px):
    h, w = len(px), len(px[0])
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for r, g, b in px[y]:
            line += bytes((b, g, r))
        data += line + b"\0" * (row - w * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    os.makedirs(OUT, exist_ok=True)
    names = [(image, banner) for _, image, banner, _, _, _ in services.promoted_games()]
    names.append((services.COMING_SOON["image"], None))
    for image, banner in names:
        key = image[len("promo_"):]
        write_bmp(os.path.join(OUT, image + ".bmp"), draw(THEMES[key], 256, 128))
        if banner:
            write_bmp(os.path.join(OUT, banner + ".bmp"), draw(THEMES[key], 480, 240))


if __name__ == "__main__":
    main()
