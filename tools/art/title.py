"""The title picture (Pippo in the valley, his face inside the mascot region) and the wordmark
sheet ("LOAMRIDGE" at 0, 96, 256 x 64, transparent elsewhere)."""

from PIL import Image

import chars
from paint import INK, C, Pen, new

# 5 x 7 capitals for the wordmark, drawn big with an ink outline and a drop shadow.
GLYPHS = {
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
}


def banner():
    im = new(256, 160)
    word = "LOAMRIDGE"
    sx, sy, gap = 4, 6, 4
    total = len(word) * 5 * sx + (len(word) - 1) * gap
    x0 = (256 - total) // 2
    y0 = 96 + (64 - 7 * sy) // 2 - 2
    p = Pen(im)
    for layer, (dx, dy, col) in enumerate(((2, 3, C("brown", 1)), (0, 0, None))):
        x = x0
        for ch in word:
            g = GLYPHS[ch]
            for gy, row in enumerate(g):
                for gx, bit in enumerate(row):
                    if bit == "#":
                        c = col or (C("yellow", 3) if gy < 3 else C("orange", 2))
                        p.rect(x + gx * sx + dx, y0 + gy * sy + dy, sx, sy, c)
            x += 5 * sx + gap
    # ink outline round the letters, kept inside the wordmark's box
    from paint import outline

    outline(im, INK)
    px = im.load()
    for y in range(160):
        for x in range(256):
            if not (96 <= y < 160):
                px[x, y] = (0, 0, 0, 0)
    return im


def hero_picture():
    w, h = 960, 540
    im = Image.new("RGBA", (w, h), C("blue", 4))
    p = Pen(im)
    # sky bands, hills, fields, a farmhouse: flat pixel-art shapes at 4x
    p.rect(0, 0, w, 70, C("blue", 3))
    for y in range(70, 110, 8):  # a dithered step from the high sky to the low
        for x in range((y // 8) % 2 * 4, w, 8):
            p.rect(x, y, 4, 4, C("blue", 4))
    p.rect(0, 110, w, 430, C("blue", 4))
    p.oval(720, 40, 90, 90, C("yellow", 3))
    for x0, y0, rx, c in ((-100, 300, 520, C("green", 2)), (420, 280, 600, C("green", 1)), (120, 330, 700, C("green", 3))):
        p.oval(x0, y0 - 120, rx, 380, c)
    p.rect(0, 360, w, 180, C("green", 3))
    for y in range(380, 540, 24):  # field rows
        p.rect(0, y, w, 8, C("green", 2))
    # a farmhouse on the hill to the right
    p.rect(660, 250, 160, 90, C("tan", 4))
    p.poly([(640, 252), (740, 190), (840, 252)], C("red", 2))
    p.rect(720, 290, 30, 50, C("brown", 2))
    p.rect(670, 270, 30, 24, C("blue", 2))
    p.rect(770, 270, 30, 24, C("blue", 2))
    # trees
    for x, y in ((80, 250), (170, 270), (880, 300)):
        p.rect(x + 26, y + 60, 14, 50, C("brown", 2))
        p.oval(x, y, 70, 80, C("green", 1))
        p.oval(x + 10, y + 6, 40, 40, C("green", 2))
    # Pippo, the front-facing sprite at 7x; his head lies inside the mascot region (318, 152, 170 x 178),
    # low enough that the tagline under the wordmark clears his ears down to a 640 x 360 window
    dog = chars.hero("S", "walk", 0).resize((224, 224), Image.NEAREST)
    im.alpha_composite(dog, (290, 205))
    return im.convert("RGB").convert("RGBA")


def paint(entry):
    if entry["class"] != "title":
        return None
    if entry["path"].endswith(".jpg"):
        return hero_picture()
    return banner()
