#!/usr/bin/env python3
"""Draws the billboard pictures the desktop build puts on course signs: the maker's games,
arrows and sponsor-style boards; the icons; and the garage's picture of each car, drawn from the
car's own model in content/vehicles. Standard library only; writes PAM (P7, RGB_ALPHA) files to
content/images. Run it again after changing a board or a car (after tools/coursegen); the files
are its output, not edited. With --check it writes nothing and fails naming any stale picture."""
import glob
import json
import math
import os
import struct
import sys
import zlib

W, H = 256, 128

# 5x7 capitals, digits and a few signs, one string of 7 rows of 5 columns each.
GLYPHS = {
    'A': "01110100011000111111100011000110001", 'B': "11110100011000111110100011000111110",
    'C': "01110100011000010000100001000101110", 'D': "11110100011000110001100011000111110",
    'E': "11111100001000011110100001000011111", 'F': "11111100001000011110100001000010000",
    'G': "01110100011000010111100011000101111", 'H': "10001100011000111111100011000110001",
    'I': "01110001000010000100001000010001110", 'J': "00111000100001000010000101001001100",
    'K': "10001100101010011000101001001010001", 'L': "10000100001000010000100001000011111",
    'M': "10001110111010110101100011000110001", 'N': "10001100011100110101100111000110001",
    'O': "01110100011000110001100011000101110", 'P': "11110100011000111110100001000010000",
    'Q': "01110100011000110001101011001001101", 'R': "11110100011000111110101001001010001",
    'S': "01111100001000001110000010000111110", 'T': "11111001000010000100001000010000100",
    'U': "10001100011000110001100011000101110", 'V': "10001100011000110001100010101000100",
    'W': "10001100011000110101101011010101010", 'X': "10001100010101000100010101000110001",
    'Y': "10001100010101000100001000010000100", 'Z': "11111000010001000100010001000011111",
    '0': "01110100011001110101110011000101110", '1': "00100011000010000100001000010001110",
    '2': "01110100010000100010001000100011111", '!': "00100001000010000100001000000000100",
    ' ': "00000000000000000000000000000000000", '-': "00000000000000011111000000000000000",
}


class Canvas:
    def __init__(self, w, h, color):
        self.w, self.h = w, h
        self.px = [list(color) for _ in range(w * h)]

    def blend(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            p = self.px[y * self.w + x]
            a = c[3] / 255.0
            for k in range(3):
                p[k] = int(round(p[k] * (1 - a) + c[k] * a))
            p[3] = 255

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                self.blend(x, y, c)

    def gradient(self, top, bottom):
        for y in range(self.h):
            t = y / (self.h - 1)
            c = [int(top[k] * (1 - t) + bottom[k] * t) for k in range(3)] + [255]
            for x in range(self.w):
                self.px[y * self.w + x] = list(c)

    def polygon(self, pts, c):
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 <= y + 0.5 < y1) or (y1 <= y + 0.5 < y0):
                    xs.append(x0 + (y + 0.5 - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(max(0, int(round(a))), min(self.w, int(round(b)))):
                    self.blend(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.blend(x, y, c)

    def text(self, s, cx, cy, scale, c, shadow=None):
        width = len(s) * 6 * scale - scale
        x0, y0 = int(cx - width / 2), int(cy - 7 * scale / 2)
        if shadow:
            self.text_at(s, x0 + scale // 2 + 1, y0 + scale // 2 + 1, scale, shadow)
        self.text_at(s, x0, y0, scale, c)

    def text_at(self, s, x0, y0, scale, c):
        for i, ch in enumerate(s):
            g = GLYPHS[ch]
            for row in range(7):
                for col in range(5):
                    if g[row * 5 + col] == '1':
                        gx, gy = x0 + (i * 6 + col) * scale, y0 + row * scale
                        self.rect(gx, gy, gx + scale, gy + scale, c)

    def pam(self):
        return (b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (self.w, self.h)
                + bytes(v for p in self.px for v in p))

    def same_as(self, path):
        return os.path.exists(path) and open(path, 'rb').read() == self.pam()

    def write(self, path):
        tmp = path + '.part'
        with open(tmp, 'wb') as f:
            f.write(self.pam())
        os.replace(tmp, path)

    def write_png(self, path):
        """RGBA PNG, for the desktop's menu icons (the game reads PAM; desktops read PNG)."""
        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
        raw = b"".join(b"\0" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p) for y in range(self.h))
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        tmp = path + '.part'
        with open(tmp, 'wb') as f:
            f.write(png)
        os.replace(tmp, path)


WHITE, BLACK = (255, 255, 255, 255), (20, 20, 24, 255)
SHADOW = (0, 0, 0, 110)


def skyline():
    c = Canvas(W, H, (0, 0, 0, 255))
    c.gradient((40, 70, 160), (250, 150, 80))
    heights = [52, 74, 40, 90, 62, 48, 80, 58, 70, 44, 86, 54]
    for i, h in enumerate(heights):
        c.rect(i * 22, H - h, i * 22 + 19, H, (25, 30, 60, 255))
        for wy in range(H - h + 6, H - 4, 10):
            c.rect(i * 22 + 5, wy, i * 22 + 9, wy + 4, (255, 220, 120, 200))
    c.polygon([(20, H - 8), (120, H - 8), (120, H - 40)], (230, 120, 30, 255))
    c.rect(132, 40, 172, 54, (220, 40, 40, 255))
    c.disc(140, 56, 5, BLACK)
    c.disc(164, 56, 5, BLACK)
    c.text("SKYLINE STUNTS", W / 2, 20, 3, WHITE, SHADOW)
    return c


def arrow():
    c = Canvas(W, H, (200, 30, 30, 255))
    for k in range(3):
        x = 30 + k * 70
        c.polygon([(x, 14), (x + 40, 64), (x, 114), (x + 26, 114), (x + 66, 64), (x + 26, 14)], (255, 215, 40, 255))
    return c


def maker():
    c = Canvas(W, H, (18, 24, 44, 255))
    c.gradient((18, 24, 44), (40, 60, 110))
    # The quill: a leaf-shaped vane with its shaft.
    pts = []
    for i in range(33):
        t = i / 32
        pts.append((40 + 40 * t, 100 - 80 * t - 16 * math.sin(t * math.pi)))
    for i in range(33):
        t = 1 - i / 32
        pts.append((40 + 40 * t + 14 * math.sin(t * math.pi), 100 - 80 * t))
    c.polygon(pts, (240, 200, 90, 255))
    c.rect(38, 96, 44, 118, (240, 200, 90, 255))
    c.text("QUILLFEN", 174, 54, 3, WHITE, SHADOW)
    c.text("GAMES", 174, 86, 3, (240, 200, 90, 255))
    return c


def fuel():
    c = Canvas(W, H, (250, 190, 20, 255))
    c.rect(0, 0, W, 30, BLACK)
    c.rect(0, H - 30, W, H, BLACK)
    for x in range(-40, W, 32):
        c.polygon([(x, H - 30), (x + 16, H - 30), (x + 46, H), (x + 30, H)], (250, 190, 20, 255))
    c.text("FUEL", W / 2, 60, 6, BLACK)
    c.text("TURBO", W / 2, 15, 3, (250, 190, 20, 255))
    return c


def tyres():
    c = Canvas(W, H, (30, 140, 70, 255))
    c.disc(52, 64, 40, BLACK)
    c.disc(52, 64, 20, (190, 190, 200, 255))
    c.disc(52, 64, 7, BLACK)
    for k in range(12):
        a = k * math.pi / 6
        c.disc(52 + 36 * math.cos(a), 64 + 36 * math.sin(a), 3, (60, 60, 60, 255))
    c.text("GRIP", 170, 44, 5, WHITE, SHADOW)
    c.text("TYRES", 170, 90, 4, (255, 230, 120, 255))
    return c


def jump():
    c = Canvas(W, H, (20, 110, 220, 255))
    c.polygon([(40, 110), (216, 110), (216, 70)], (255, 255, 255, 255))
    c.polygon([(190, 10), (230, 46), (208, 46), (208, 66), (172, 66), (172, 46), (150, 46)], (255, 215, 40, 255))
    c.text("JUMP!", 90, 40, 5, WHITE, SHADOW)
    return c


# Icons for widgets that name a sprite: white on clear, so the widget's colour tints them.
CLEAR = (0, 0, 0, 0)


def lock():
    c = Canvas(128, 128, CLEAR)
    for a in range(0, 181, 2):  # the shackle: a thick arch
        t = math.radians(a)
        c.disc(64 + 30 * math.cos(t), 58 - 30 * math.sin(t), 8, WHITE)
    c.rect(26, 58, 34, 70, WHITE)
    c.rect(94, 58, 102, 70, WHITE)
    c.rect(20, 62, 108, 120, WHITE)
    c.disc(64, 84, 9, (120, 120, 130, 255))
    c.rect(60, 86, 68, 104, (120, 120, 130, 255))
    return c


def coin():
    c = Canvas(128, 128, CLEAR)
    c.disc(64, 64, 58, (200, 200, 200, 255))
    c.disc(64, 64, 48, WHITE)
    star = []
    for k in range(10):
        r = 34 if k % 2 == 0 else 14
        t = -math.pi / 2 + k * math.pi / 5
        star.append((64 + r * math.cos(t), 66 + r * math.sin(t)))
    c.polygon(star, (190, 190, 190, 255))
    return c


def medal():
    # A ribbon in two bands and the disc under it; the disc's middle stays plain for a label.
    c = Canvas(128, 128, CLEAR)
    ribbon = (150, 150, 160, 255)
    c.polygon([(22, 0), (50, 0), (74, 44), (50, 52)], ribbon)
    c.polygon([(78, 0), (106, 0), (78, 52), (54, 44)], (185, 185, 195, 255))
    c.disc(64, 70, 44, (205, 205, 205, 255))
    c.disc(64, 70, 38, WHITE)
    c.disc(64, 70, 32, (238, 238, 238, 255))
    return c


def star():
    c = Canvas(128, 128, CLEAR)
    pts = []
    for k in range(10):
        r = 60 if k % 2 == 0 else 24
        t = -math.pi / 2 + k * math.pi / 5
        pts.append((64 + r * math.cos(t), 70 + r * math.sin(t)))
    c.polygon(pts, WHITE)
    return c


def rewind():
    # The button's face: a rounded square with a soft inner edge; its label draws the arrows.
    c = Canvas(128, 128, CLEAR)
    r = 22
    for face, inset in (((210, 210, 215, 255), 0), (WHITE, 5)):
        lo, hi = inset, 127 - inset
        c.rect(lo + r, lo, hi - r, hi, face)
        c.rect(lo, lo + r, hi, hi - r, face)
        for cx, cy in ((lo + r, lo + r), (hi - r, lo + r), (lo + r, hi - r), (hi - r, hi - r)):
            c.disc(cx, cy, r, face)
    return c


def app_icon(size):
    """The menu entry's icon: a car leaving a ramp over a dusk skyline, on a rounded square."""
    k = size / 256.0
    c = Canvas(size, size, CLEAR)
    sky = Canvas(size, size, (0, 0, 0, 255))
    sky.gradient((40, 70, 160), (250, 150, 80))
    r = 44 * k
    for y in range(size):
        for x in range(size):
            dx = max(r - x, 0, x - (size - 1 - r))
            dy = max(r - y, 0, y - (size - 1 - r))
            if dx * dx + dy * dy <= r * r:
                c.px[y * size + x] = list(sky.px[y * size + x])
    heights = [110, 150, 90, 170, 124, 96, 140]
    for i, h in enumerate(heights):
        x0 = (12 + i * 34) * k
        c.rect(x0, size - h * k, x0 + 28 * k, size - 18 * k, (25, 30, 60, 255))
    c.rect(18 * k, size - 40 * k, size - 18 * k, size - 18 * k, (25, 30, 60, 255))
    c.polygon([(20 * k, 200 * k), (130 * k, 200 * k), (130 * k, 150 * k)], (230, 120, 30, 255))
    # The car in the air, nose up.
    body = [(140 * k, 112 * k), (214 * k, 82 * k), (226 * k, 108 * k), (152 * k, 138 * k)]
    c.polygon(body, (220, 40, 40, 255))
    c.polygon([(166 * k, 100 * k), (198 * k, 87 * k), (204 * k, 100 * k), (172 * k, 113 * k)], (150, 210, 250, 255))
    c.disc(164 * k, 138 * k, 12 * k, BLACK)
    c.disc(214 * k, 118 * k, 12 * k, BLACK)
    return c


APP_ID = "com.quillfen.skylinestunts"
ICON_SIZES = (48, 128, 256)

ICONS = {"lock": lock, "coin": coin, "medal": medal, "star": star, "rewind": rewind}

BOARDS = {"board_skyline": skyline, "board_arrow": arrow, "board_quillfen": maker,
          "board_fuel": fuel, "board_tyres": tyres, "board_jump": jump}


def hex_colour(h, scale=1.0):
    h = h.lstrip("#")
    return tuple(min(255, int(int(h[i:i + 2], 16) * scale)) for i in (0, 2, 4)) + (255,)


def car_picture(doc):
    """The car seen from its left and a little above, front to the right: each box of the model
    with its side and top, the wheels as discs; far parts first."""
    materials = {a["name"]: a.get("color", "#FFFFFF") for a in doc.get("assets", []) if a["kind"] == "Material"}
    parts = []
    for child in doc["templates"][0]["children"]:
        for comp in child.get("components", []):
            if comp.get("type") != "MeshRenderer":
                continue
            colour = comp["color"] if comp.get("overrideColor") else materials.get(comp.get("material"), "#FFFFFF")
            parts.append((comp["mesh"], child.get("position", [0, 0, 0]), comp["size"], colour))
    c = Canvas(192, 128, CLEAR)
    depth_x, depth_y = 0.32, 0.22  # how far the far side shows: right and up per metre of width
    xs = [p[1][2] + k * p[2][2] / 2 for p in parts for k in (-1, 1)]
    ys = [p[1][1] + k * p[2][1] / 2 for p in parts for k in (-1, 1)]
    half_w = max(abs(p[1][0]) + p[2][0] / 2 for p in parts)
    span_x = max(xs) - min(xs) + 2 * half_w * depth_x
    span_y = max(ys) - min(ys) + 2 * half_w * depth_y
    scale = min(176 / span_x, 112 / span_y)
    ox = 96 - scale * ((max(xs) + min(xs)) / 2 + half_w * depth_x * 0)
    oy = 64 + scale * ((max(ys) + min(ys)) / 2)

    def at(x, y, z):  # model metres to picture pixels; x is the depth (negative: the near side)
        return (ox + scale * (z + (x + half_w) * depth_x - half_w * depth_x),
                oy - scale * (y + (x + half_w) * depth_y - half_w * depth_y))

    for mesh, (px, py, pz), (sx, sy, sz), colour in sorted(parts, key=lambda p: (-p[1][0], p[1][1])):
        near = px - sx / 2
        if mesh == "cylinder":
            # Turned on its side: the axle across the car, the diameter along and up it.
            cx, cy = at(px - sy / 2 if px < 0 else px + sy / 2, py, pz)
            r = scale * max(sx, sz) / 2
            c.disc(cx, cy, r, hex_colour(colour, 1.0 if px < 0 else 0.7))
            c.disc(cx, cy, r * 0.45, (150, 156, 166, 255) if px < 0 else (95, 100, 108, 255))
            continue
        z0, z1, y0, y1 = pz - sz / 2, pz + sz / 2, py - sy / 2, py + sy / 2
        far = px + sx / 2
        c.polygon([at(near, y1, z0), at(near, y1, z1), at(far, y1, z1), at(far, y1, z0)], hex_colour(colour, 1.12))
        c.polygon([at(near, y0, z1), at(near, y1, z1), at(far, y1, z1), at(far, y0, z1)], hex_colour(colour, 0.8))
        c.polygon([at(near, y0, z0), at(near, y0, z1), at(near, y1, z1), at(near, y1, z0)], hex_colour(colour))
    return c


def cars(vehicles):
    out = {}
    for path in sorted(glob.glob(os.path.join(vehicles, "vehicle[0-9][0-9].json"))):
        n = os.path.basename(path)[len("vehicle"):-len(".json")]
        with open(path) as f:
            out["car" + n] = car_picture(json.load(f))
    return out


def main():
    content = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    args = [a for a in sys.argv[1:] if a != "--check"]
    check = "--check" in sys.argv[1:]
    out = args[0] if args else os.path.join(content, "images")
    pictures = [(name, draw()) for name, draw in list(BOARDS.items()) + list(ICONS.items())]
    pictures += list(cars(os.path.join(content, "vehicles")).items())
    if check:  # writes nothing: says which pictures no longer match what they are drawn from
        stale = [name for name, picture in pictures if not picture.same_as(os.path.join(out, name + ".pam"))]
        for name in stale:
            print("%s.pam is out of date: run python3 tools/pictures/make_pictures.py" % os.path.join(out, name))
        sys.exit(1 if stale else 0)
    os.makedirs(out, exist_ok=True)
    for name, picture in pictures:
        picture.write(os.path.join(out, name + ".pam"))
        print("wrote", os.path.join(out, name + ".pam"))
    icons = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "icons")
    if len(sys.argv) > 2:
        icons = sys.argv[2]
    for size in ICON_SIZES:
        folder = os.path.join(icons, str(size))
        os.makedirs(folder, exist_ok=True)
        app_icon(size).write_png(os.path.join(folder, APP_ID + ".png"))
        print("wrote", os.path.join(folder, APP_ID + ".png"))


if __name__ == "__main__":
    main()
