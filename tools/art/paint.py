"""Palette, seeded randomness and the small drawing kit every painter uses.

Rules the kit keeps: one palette plus the fixed colours the game's code names, no
anti-aliasing (every pixel is one palette colour or transparent), light from the upper left.
"""

import hashlib
import random

from PIL import Image, ImageDraw


def hexc(text):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), 255)


def ramp(*codes):
    return [hexc(c) for c in codes]


INK = hexc("#2c2320")

# The palette, dark to light within each ramp.
RAMPS = {
    "green": ramp("#2f4f2e", "#3d6b3a", "#4f7746", "#6a9a4e", "#8fbf5a", "#c0dc7a"),
    "brown": ramp("#3a2418", "#5a3a24", "#7a5236", "#9a7247", "#b88c5a", "#d8b27a"),
    "red": ramp("#5a1e22", "#8e2c2c", "#c0443a", "#e86e50", "#f4a080"),
    "orange": ramp("#8a4a1e", "#c8702e", "#eca040", "#f6cc6a"),
    "yellow": ramp("#a8842a", "#dcb83a", "#f2dc6a", "#fbf0b0"),
    "blue": ramp("#22304a", "#2e4e78", "#3f76a8", "#68a4d4", "#a8d0ec"),
    "purple": ramp("#3a2648", "#5e3c78", "#8a62a8", "#b890d0"),
    "pink": ramp("#9a3e64", "#d06a94", "#f0a0bc", "#fad0dc"),
    "grey": ramp("#3e3b3a", "#5e5a56", "#82807a", "#a8a49c", "#cfcac0", "#f2ede2"),
    "tan": ramp("#6a4226", "#9a6238", "#c88e50", "#e6b874", "#f6dcaa"),
    "teal": ramp("#1e4a48", "#2e6e68", "#4aa096", "#86cfc0"),
}

# Colours the game's code fixes: terrain fallbacks, the water recolour table, cliff and cave
# palettes, the painted soil, the mine bands and every building's window glass.
TERRAIN = {
    "grass": hexc("#4f7746"),
    "dirt": hexc("#9a7247"),
    "water": hexc("#3f92ae"),
    "stone": hexc("#7d6a52"),
    "wood": hexc("#9a7247"),
    "wall": hexc("#5c554a"),
}
WATER_SOURCE = ramp("#16677c", "#17687e", "#2f818e", "#1c6f83", "#4c8e9a")
WATER_TARGET = ramp("#0cb1be", "#0fafc3", "#2ac1ce", "#1ebac8", "#2cbecf")
CLIFF_RAMP = ramp("#4a3a2b", "#6a533b", "#8a6f4f", "#a88b66", "#c6ac84")
CAVE_COBBLE = ramp("#3d3a34", "#575049", "#78716a", "#968d84", "#b2aaa0")
CAVE_BODY = hexc("#2e2a25")
BANDS = {
    "copper": ramp("#433832", "#5d4f46", "#836f63", "#9f8b7f", "#b7a8a0"),
    "iron": ramp("#353b43", "#4a525d", "#687382", "#858f9d", "#a4acb6"),
    "gold": ramp("#3f3a2f", "#575142", "#7b725d", "#988e76", "#b2ab99"),
    "deep": ramp("#3f3545", "#584a60", "#7c6887", "#9684a0", "#afa1b7"),
}
BAND_INK = {"copper": hexc("#272422"), "iron": hexc("#232527"), "gold": hexc("#262521"), "deep": hexc("#262328")}
BAND_BODY = {"copper": hexc("#2f2a26"), "iron": hexc("#282b2f"), "gold": hexc("#2d2a24"), "deep": hexc("#2e2831")}
BAND_LIGHT = {"copper": (222, 140, 84, 255), "iron": (150, 170, 190, 255), "gold": (246, 204, 92, 255),
              "deep": (132, 110, 230, 255)}
SOIL = ramp("#4b3022", "#533522", "#68452c", "#7f5938", "#9a7048", "#ad8052")
GLASS = {
    "farmhouse": ["#4E79A2", "#6AAED3"],
    "store": ["#F7D268"],
    "smithy": ["#FAD357"],
    "carpenter": ["#EFE87F", "#FEFCFB", "#CA9531", "#8B6623", "#F7C14D"],
    "shelter": ["#D4EDF4", "#74A4B0", "#5F8B98", "#9CC6CD", "#C0D6DD", "#CCEAEF", "#7BAEBB", "#6A8992", "#A8CFD7"],
    "house1": ["#F7E892", "#E2B12C", "#325A16", "#5C9A29"],
    "house2": ["#FAC823"],
    "house3": ["#FAE251", "#FAF0AD", "#F1CA4B"],
    "salty_houseboat": ["#F6ED54", "#D4CA11"],
    "greenhouse": ["#9CE9EC", "#98EEEF"],
    "coop": ["#244362", "#3B87B0"],
}
GLASS = {k: [hexc(c) for c in v] for k, v in GLASS.items()}

PALETTE = {INK}
for r in RAMPS.values():
    PALETTE.update(r)
FIXED = set(TERRAIN.values()) | set(WATER_SOURCE) | set(WATER_TARGET) | set(CLIFF_RAMP) | set(CAVE_COBBLE)
FIXED |= {CAVE_BODY} | set(SOIL) | set(BAND_INK.values()) | set(BAND_BODY.values()) | set(BAND_LIGHT.values())
for r in BANDS.values():
    FIXED.update(r)
ALL_GLASS = set()
for g in GLASS.values():
    ALL_GLASS.update(g)
ALLOWED = {c[:3] for c in PALETTE | FIXED | ALL_GLASS}

_RAMP_OF = {}
for _name, _r in RAMPS.items():
    for _i, _c in enumerate(_r):
        _RAMP_OF.setdefault(_c, (_r, _i))
for _r in [CLIFF_RAMP, CAVE_COBBLE, SOIL] + list(BANDS.values()):
    for _i, _c in enumerate(_r):
        _RAMP_OF.setdefault(_c, (_r, _i))


def step(colour, n):
    """The colour n steps lighter (n > 0) or darker along its ramp; ink and unknowns stay."""
    found = _RAMP_OF.get(colour)
    if not found:
        return colour
    r, i = found
    return r[max(0, min(len(r) - 1, i + n))]


def C(ramp_name, i):
    r = RAMPS[ramp_name]
    return r[max(0, min(len(r) - 1, i))]


def rng(name):
    """Randomness seeded from the file's own name only."""
    return random.Random(int.from_bytes(hashlib.sha256(name.encode()).digest()[:8], "big"))


def new(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


class Pen:
    """Pixel drawing on one picture; all shapes are hard-edged."""

    def __init__(self, im):
        self.im = im
        self.d = ImageDraw.Draw(im)
        self.w, self.h = im.size
        self.px = im.load()

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[x, y] = c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[x, y]
        return (0, 0, 0, 0)

    def rect(self, x, y, w, h, c):
        if w > 0 and h > 0:
            self.d.rectangle([x, y, x + w - 1, y + h - 1], fill=c)

    def oval(self, x, y, w, h, c):
        if w > 0 and h > 0:
            self.d.ellipse([x, y, x + w - 1, y + h - 1], fill=c)

    def line(self, x0, y0, x1, y1, c, width=1):
        self.d.line([x0, y0, x1, y1], fill=c, width=width)

    def poly(self, pts, c):
        self.d.polygon(pts, fill=c)

    def hline(self, x, y, w, c):
        self.rect(x, y, w, 1, c)

    def vline(self, x, y, h, c):
        self.rect(x, y, 1, h, c)


def opaque(p):
    return p[3] > 0


def outline(im, colour=INK):
    """A 1-pixel dark outline around every opaque shape (4 neighbours)."""
    w, h = im.size
    px = im.load()
    marks = []
    for y in range(h):
        for x in range(w):
            if px[x, y][3]:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h and px[nx, ny][3] and px[nx, ny] != colour:
                    marks.append((x, y))
                    break
    for x, y in marks:
        px[x, y] = colour
    return im


def light_edges(im, skip=(INK,)):
    """Lit from the upper left: opaque pixels open to the upper left get one step lighter, those
    open to the lower right one step darker."""
    w, h = im.size
    px = im.load()
    src = im.copy().load()

    def open_at(x, y):
        return not (0 <= x < w and 0 <= y < h) or not src[x, y][3] or src[x, y] == INK

    for y in range(h):
        for x in range(w):
            p = src[x, y]
            if not p[3] or p in skip:
                continue
            if open_at(x - 1, y) or open_at(x, y - 1):
                px[x, y] = step(p, 1)
            elif open_at(x + 1, y) or open_at(x, y + 1):
                px[x, y] = step(p, -1)
    return im


def shadow(pen, cx, cy, rx, ry):
    """The soft contact shadow characters bake in: a dark oval under the feet (ink at low
    alpha, so it stays one colour of the fixed set)."""
    c = (INK[0], INK[1], INK[2], 90)
    for y in range(cy - ry, cy + ry + 1):
        for x in range(cx - rx, cx + rx + 1):
            if ((x - cx) / max(rx, 1)) ** 2 + ((y - cy) / max(ry, 1)) ** 2 <= 1.0:
                if pen.get(x, y)[3] == 0:
                    pen.dot(x, y, c)


def recolour(im, table):
    px = im.load()
    w, h = im.size
    for y in range(h):
        for x in range(w):
            p = px[x, y]
            if p[3] and p[:3] in table:
                px[x, y] = table[p[:3]] + (p[3],)
    return im
