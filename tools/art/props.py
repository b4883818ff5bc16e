"""Props and state sprites: trees, bushes, rocks, fences, furniture, mine fittings, machines,
buildings with their doors and windows. Drawn at the compiler's footprint x 32, standing on the
bottom edge, with no contact shadow (the props layer draws one)."""

from paint import (BANDS, BAND_LIGHT, GLASS, INK, C, Pen, hexc, light_edges, new, outline, rng, step)

# ---------------------------------------------------------------- helpers


def finish(im, shade=True, skip=()):
    outline(im)
    if shade:
        light_edges(im, skip=(INK,) + tuple(skip))
    return im


def box(p, x, y, w, h, depth, top, front):
    """A block seen from above and the front: a lit top face over a darker front face."""
    p.rect(x, y, w, depth, top)
    p.rect(x, y + depth, w, h - depth, front)
    p.hline(x, y + depth, w, step(front, -1))


def blob(p, cx, cy, rx, ry, c):
    p.oval(cx - rx, cy - ry, 2 * rx, 2 * ry, c)


# ---------------------------------------------------------------- trees

TREE_COLOURS = {
    "oak": ("green", [1, 2, 3, 4]),
    "oak_fall": ("orange", [0, 1, 2, 3]),
    "maple": ("red", [1, 2, 3, 4]),
    "birch": ("green", [2, 3, 4, 5]),
    "birch_fall": ("yellow", [0, 1, 2, 3]),
    "blossom": ("pink", [0, 1, 2, 3]),
}


def canopy(p, r, cx, cy, rx, ry, ramp, idx, lumps=7):
    dark, mid, light, top = (C(ramp, i) for i in idx)
    blob(p, cx, cy, rx, ry, dark)
    for _ in range(lumps):
        ox, oy = r.randint(-rx // 2, rx // 2), r.randint(-ry // 2, ry // 3)
        blob(p, cx + ox, cy + oy - 2, rx // 2, ry // 2, mid)
    for _ in range(lumps // 2 + 1):
        ox, oy = r.randint(-rx // 2, 0), r.randint(-ry // 2, -ry // 4)
        blob(p, cx + ox, cy + oy - 2, rx // 3, ry // 3, light)
    for _ in range(4):
        ox, oy = r.randint(-rx // 2, 0), r.randint(-ry // 2, -ry // 4)
        p.rect(cx + ox, cy + oy - 4, 3, 2, top)


def tree(name, asset):
    im = new(96, 128)
    p = Pen(im)
    r = rng(asset)
    base = asset.split(".")[0]
    variant = int(asset.split(".")[1]) if "." in asset else 1
    winter = base.endswith("_winter")
    birch = base.startswith("birch")
    bark, bark_dark = (C("grey", 5), C("grey", 1)) if birch else (C("brown", 2), C("brown", 1))
    # trunk on tile (1, 3): x 32..63, y 96..127
    p.rect(40, 70, 16, 56, bark)
    p.rect(38, 120, 20, 7, bark)
    p.rect(36, 124, 24, 3, bark)
    p.rect(44, 80, 2, 12, bark_dark)
    if birch:
        for y in range(76, 120, 7):
            p.rect(41 + (y % 3) * 3, y, 5, 1, bark_dark)
    rx, ry = [(40, 38), (44, 36), (36, 40)][variant % 3]
    cy = 50
    if winter:
        # bare branches with snow along their tops
        for dx, top in ((-30, 36), (-18, 20), (-4, 10), (10, 16), (24, 28), (34, 44)):
            p.line(48, 80, 48 + dx, top, bark, width=3)
            tip = 48 + dx + (8 if dx < 0 else -8)
            p.line(48 + dx, top, tip, top - 8, bark, width=2)
            p.line((48 + dx + 48) // 2, (top + 80) // 2, (48 + dx + 48) // 2 + (-10 if dx < 0 else 10),
                   (top + 80) // 2 - 10, bark, width=2)
            p.rect(48 + dx - 2, top - 2, 5, 2, C("grey", 5))
            p.rect(tip - 1, top - 10, 3, 2, C("grey", 5))
    else:
        ramp, idx = TREE_COLOURS.get(base, ("green", [1, 2, 3, 4]))
        canopy(p, r, 48, cy, rx, ry, ramp, idx)
        if base == "blossom":
            for _ in range(16):
                p.rect(r.randint(16, 78), r.randint(18, 80), 2, 2, C("pink", 3))
        if base == "oak" and variant == 1:
            for _ in range(6):  # acorns on the big oak
                p.rect(r.randint(22, 70), r.randint(40, 76), 2, 2, C("brown", 3))
    return finish(im, skip=(C("grey", 5),))


def pine(asset):
    im = new(64, 64)
    p = Pen(im)
    winter = asset.endswith("_winter")
    # trunk on tile (0, 1): x 0..31, y 32..63
    p.rect(13, 50, 6, 13, C("brown", 2))
    p.rect(11, 60, 10, 3, C("brown", 2))
    tiers = [(16, 4, 6), (16, 14, 10), (16, 26, 14), (16, 38, 15)]
    for i, (cx, top, half) in enumerate(tiers):
        p.poly([(cx, top), (cx + half, top + 16), (cx - half, top + 16)], C("green", 1))
        p.poly([(cx, top + 2), (cx + half - 4, top + 14), (cx - half + 2, top + 14)], C("green", 2))
        p.poly([(cx - 1, top + 3), (cx - half + 4, top + 13), (cx - 1, top + 13)], C("green", 3))
        if winter:
            p.poly([(cx, top), (cx + half // 2, top + 7), (cx - half // 2, top + 7)], C("grey", 5))
            p.hline(cx - half + 2, top + 15, 2 * half - 4, C("grey", 4))
    return finish(im, skip=(C("grey", 5),))


def bush(asset):
    im = new(32, 32)
    p = Pen(im)
    r = rng(asset)
    winter = asset.endswith("_winter")
    kind = asset.replace("_winter", "")
    ramp = {"bush": "green", "bush2": "teal", "bush3": "green", "berry_bush": "green"}[kind]
    idx = [1, 2, 3, 4] if kind != "bush3" else [0, 1, 2, 3]
    rx = {"bush": 13, "bush2": 11, "bush3": 14, "berry_bush": 12}[kind]
    ry = {"bush": 10, "bush2": 12, "bush3": 9, "berry_bush": 10}[kind]
    canopy(p, r, 16, 31 - ry, rx, ry, ramp, idx, lumps=4)
    if winter:
        blob(p, 14, 31 - 2 * ry + 4, rx - 3, 4, C("grey", 5))
    elif kind == "berry_bush":
        for _ in range(7):
            p.rect(r.randint(7, 23), r.randint(14, 27), 2, 2, C("purple", 2))
    elif kind == "bush3":
        for _ in range(5):
            p.rect(r.randint(7, 23), r.randint(14, 27), 2, 2, C("yellow", 3))
    return finish(im, skip=(C("grey", 5),))


# ---------------------------------------------------------------- rocks


def rock(asset, ramp=None, light_cap=False, tint=None, size=(32, 32)):
    w, h = size
    im = new(w, h)
    p = Pen(im)
    r = rng(asset)
    ramp = ramp or [C("grey", i) for i in range(1, 6)]
    cx = w // 2
    rx = w // 2 - 3 - r.randint(0, 3)
    ry = h // 3 + r.randint(0, 2)
    top = h - 2 * ry - 2
    # a faceted boulder: irregular outline, a lit top-left face and a shaded front
    pts = [(cx - rx, h - 2), (cx - rx - 1, h - ry - 2), (cx - rx // 2, top + r.randint(0, 3)),
           (cx + r.randint(-3, 3), top), (cx + rx // 2, top + r.randint(1, 4)), (cx + rx, h - ry),
           (cx + rx - 1, h - 2)]
    p.poly(pts, ramp[2])
    p.poly([(cx - rx + 2, h - ry - 2), (cx - rx // 2, top + 3), (cx + 2, top + 2), (cx + 1, h - ry)], ramp[3])
    p.poly([(cx - rx + 1, h - 4), (cx + rx - 2, h - 4), (cx + rx - 1, h - ry + 2), (cx + 2, h - ry + 4)], ramp[1])
    p.line(cx + 1, top + 3, cx + 2, h - ry + 3, ramp[0])
    if tint:
        for _ in range(4):
            x, y = r.randint(cx - rx + 4, cx + rx - 6), r.randint(h - 2 * ry + 2, h - 6)
            p.rect(x, y, 3, 2, tint[0])
            p.dot(x, y, tint[1])
    return finish(im)


def band_rock(band, variant):
    ramp = BANDS[band]
    # kept off near-white: the mine's readability tint brightens by up to 1.22
    return rock("caverock.%s.%d" % (band, variant), [ramp[0], ramp[1], ramp[2], ramp[3], ramp[3]])


ORES = {
    "orenode_copper": (C("orange", 1), C("orange", 3)),
    "orenode_iron": (C("grey", 4), C("grey", 5)),
    "orenode_iron_tempered": (C("blue", 3), C("blue", 4)),
    "orenode_gold": (C("yellow", 2), C("yellow", 3)),
    "orenode_gold_fractured": (C("yellow", 1), C("yellow", 3)),
    "orenode_moonstone": (C("purple", 3), C("teal", 3)),
}


def orenode(asset):
    band = {"orenode_copper": "copper", "orenode_iron": "iron", "orenode_iron_tempered": "iron",
            "orenode_gold": "gold", "orenode_gold_fractured": "gold", "orenode_moonstone": "deep"}[asset]
    im = rock(asset, list(BANDS[band]), tint=ORES[asset])
    p = Pen(im)
    a, b = ORES[asset]
    # big crystals of the metal so each node reads at a glance
    for x, y in ((10, 14), (18, 18), (13, 22)):
        p.rect(x, y, 4, 3, a)
        p.rect(x, y, 2, 1, b)
    if asset == "orenode_gold_fractured":
        p.line(8, 12, 24, 26, INK)
        p.line(20, 11, 12, 27, INK)
    if asset == "orenode_iron_tempered":
        p.hline(7, 25, 18, C("blue", 2))
    return im


def stump():
    im = new(32, 32)
    p = Pen(im)
    p.rect(7, 16, 18, 12, C("brown", 2))
    p.oval(7, 11, 18, 9, C("brown", 4))
    p.oval(10, 13, 12, 5, C("brown", 3))
    p.dot(16, 15, C("brown", 2))
    p.rect(4, 26, 5, 3, C("brown", 2))
    p.rect(23, 26, 5, 3, C("brown", 2))
    return finish(im)


# ---------------------------------------------------------------- small outdoor things

FLOWERS = {"flower1": ("yellow", 2), "flower2": ("pink", 1), "flower3": ("blue", 3), "flower4": ("grey", 5),
           "flower5": ("purple", 2)}


def flower(asset):
    im = new(32, 32)
    p = Pen(im)
    r = rng(asset)
    ramp, i = FLOWERS[asset]
    for _ in range(4):
        x, y = r.randint(6, 24), r.randint(16, 26)
        p.vline(x + 1, y, 30 - y, C("green", 2))
        p.rect(x, y - 2, 3, 3, C(ramp, i))
        p.dot(x + 1, y - 1, C("yellow", 3) if ramp != "yellow" else C("orange", 1))
        p.rect(x + 2, y + 3, 2, 1, C("green", 3))
    return finish(im, shade=False)


def fence(mask):
    im = new(32, 32)
    p = Pen(im)
    wood, light = C("brown", 3), C("brown", 4)
    # rails toward each neighbour the mask names
    if mask & 8:
        p.rect(0, 14, 14, 3, wood)
        p.rect(0, 21, 14, 3, wood)
    if mask & 2:
        p.rect(18, 14, 14, 3, wood)
        p.rect(18, 21, 14, 3, wood)
    if mask & 1:
        p.rect(14, 0, 4, 10, wood)
    if mask & 4:
        p.rect(14, 26, 4, 6, wood)
    p.rect(12, 8, 8, 22, wood)
    p.rect(12, 6, 8, 3, light)
    p.hline(13, 18, 6, C("brown", 2))
    return finish(im)


def lamp(asset):
    im = new(32, 64)
    p = Pen(im)
    hydrant = asset == "hydrant_lamp"
    p.rect(14, 34, 4, 28, C("grey", 1))
    p.rect(11, 58, 10, 4, C("grey", 1))
    if hydrant:
        p.rect(10, 46, 12, 10, C("red", 2))
        p.rect(8, 49, 16, 3, C("red", 1))
    # the glass at the middle of the art, where the lamp light is centred
    p.rect(10, 24, 12, 4, C("grey", 1))
    p.rect(11, 28, 10, 9, C("yellow", 3))
    p.rect(13, 30, 6, 5, C("grey", 5))
    p.rect(10, 37, 12, 2, C("grey", 1))
    p.poly([(9, 24), (16, 18), (23, 24)], C("grey", 2))
    return finish(im, skip=(C("yellow", 3), C("grey", 5)))


def torch():
    im = new(32, 32)
    p = Pen(im)
    p.rect(14, 16, 4, 14, C("brown", 2))
    p.rect(12, 14, 8, 4, C("grey", 2))
    p.oval(11, 7, 10, 11, C("orange", 2))
    p.oval(13, 10, 6, 7, C("yellow", 3))
    return finish(im, shade=False)


def lantern_string():
    im = new(96, 32)
    p = Pen(im)
    p.rect(1, 4, 3, 27, C("brown", 2))
    p.rect(92, 4, 3, 27, C("brown", 2))
    for x in range(0, 96):
        y = 8 + int(4 * (1 - ((x % 48) - 24) ** 2 / 576))
        p.dot(x, y, C("grey", 1))
    cols = [C("red", 3), C("yellow", 3), C("teal", 3), C("orange", 3)]
    for i, x in enumerate(range(8, 96, 16)):
        y = 8 + int(4 * (1 - ((x % 48) - 24) ** 2 / 576))
        p.rect(x - 3, y + 2, 7, 8, cols[i % 4])
        p.rect(x - 1, y + 4, 3, 4, C("yellow", 3))
    return finish(im, shade=False)


def sign():
    im = new(32, 64)
    p = Pen(im)
    p.rect(14, 40, 4, 22, C("brown", 2))
    p.rect(4, 28, 24, 16, C("brown", 3))
    p.rect(4, 28, 24, 2, C("brown", 4))
    for y in (33, 37):
        p.hline(8, y, 16, C("brown", 1))
    return finish(im)


def shipping_bin():
    im = new(64, 32)
    p = Pen(im)
    box(p, 4, 6, 56, 24, 8, C("brown", 4), C("brown", 3))
    for x in range(10, 58, 10):
        p.vline(x, 14, 15, C("brown", 2))
    p.rect(4, 4, 56, 4, C("red", 2))
    p.rect(28, 17, 8, 6, C("yellow", 2))
    return finish(im)


def fountain(asset):
    im = new(64, 64)
    p = Pen(im)
    p.oval(4, 28, 56, 32, C("grey", 3))
    p.oval(8, 31, 48, 24, C("blue", 3))
    p.oval(14, 35, 30, 12, C("blue", 4))
    p.rect(28, 14, 8, 30, C("grey", 4))
    p.oval(20, 10, 24, 10, C("grey", 3))
    # glow in the middle of the art for the bowl fountain's light
    p.rect(30, 4, 4, 10, C("blue", 4))
    p.rect(26, 28, 12, 4, C("teal", 3))
    return finish(im)


def bench(asset):
    im = new(64, 32)
    p = Pen(im)
    seat = C("grey", 4) if asset == "bone_bench" else C("brown", 3)
    p.rect(4, 10, 56, 6, seat)
    p.rect(4, 16, 56, 4, step(seat, -1))
    p.rect(8, 20, 4, 10, C("brown", 1))
    p.rect(52, 20, 4, 10, C("brown", 1))
    if asset == "bone_bench":
        for x in (2, 56):
            p.oval(x, 8, 6, 10, C("grey", 5))
    return finish(im)


def barrel():
    im = new(32, 32)
    p = Pen(im)
    p.rect(7, 6, 18, 24, C("brown", 3))
    p.oval(7, 3, 18, 6, C("brown", 4))
    for y in (10, 24):
        p.hline(7, y, 18, C("grey", 2))
    return finish(im)


def crate():
    im = new(32, 32)
    p = Pen(im)
    box(p, 5, 6, 22, 24, 6, C("tan", 3), C("tan", 2))
    p.line(6, 13, 26, 28, C("tan", 1))
    p.line(26, 13, 6, 28, C("tan", 1))
    return finish(im)


def market_stall():
    im = new(96, 64)
    p = Pen(im)
    p.rect(8, 30, 80, 30, C("brown", 3))
    p.rect(8, 30, 80, 6, C("brown", 4))
    for i, x in enumerate(range(4, 92, 11)):
        p.rect(x, 6, 11, 14, C("red", 2) if i % 2 == 0 else C("grey", 5))
    p.rect(10, 20, 4, 12, C("brown", 2))
    p.rect(82, 20, 4, 12, C("brown", 2))
    for x, c in ((20, C("orange", 2)), (36, C("green", 3)), (52, C("red", 3)), (68, C("yellow", 2))):
        p.oval(x, 26, 10, 7, c)
    return finish(im, skip=(C("grey", 5),))


def stage():
    im = new(128, 64)
    p = Pen(im)
    box(p, 2, 20, 124, 42, 22, C("brown", 4), C("brown", 2))
    for x in range(2, 126, 14):
        p.vline(x, 20, 22, C("brown", 3))
    for i, x in enumerate(range(8, 124, 16)):
        p.rect(x, 8 + (i % 2) * 2, 8, 6, [C("red", 3), C("yellow", 3), C("teal", 3)][i % 3])
    # lights in the middle
    p.rect(58, 28, 12, 8, C("yellow", 3))
    return finish(im)


def stake(pledged):
    im = new(32, 32)
    p = Pen(im)
    p.rect(15, 10, 3, 20, C("brown", 3))
    p.rect(8, 8, 17, 9, C("grey", 5) if not pledged else C("yellow", 3))
    p.hline(10, 11, 13, C("brown", 1))
    p.hline(10, 14, 9, C("brown", 1))
    if pledged:
        p.rect(22, 4, 6, 6, C("red", 2))  # a ribbon once pledged
        p.rect(23, 10, 2, 5, C("red", 2))
    return finish(im, shade=False)


def lilypad():
    im = new(32, 32)
    p = Pen(im)
    p.oval(5, 10, 22, 14, C("green", 3))
    p.poly([(16, 17), (27, 13), (27, 19)], (0, 0, 0, 0))
    p.rect(10, 13, 4, 3, C("pink", 2))
    return finish(im, shade=False)


def paw_prints():
    im = new(32, 32)
    p = Pen(im)
    for x, y in ((6, 20), (18, 8)):
        p.oval(x, y + 3, 6, 5, C("brown", 2))
        for dx in (0, 2, 4):
            p.dot(x + dx + 1, y + 1, C("brown", 2))
    return im


def pier_post():
    im = new(32, 32)
    p = Pen(im)
    p.rect(11, 6, 10, 24, C("brown", 2))
    p.oval(11, 3, 10, 5, C("brown", 4))
    p.hline(11, 14, 10, C("grey", 3))
    return finish(im)


def runner():
    im = new(96, 32)
    p = Pen(im)
    p.rect(0, 10, 96, 14, C("red", 2))
    for x in range(0, 96, 8):
        p.rect(x + 2, 15, 4, 4, C("yellow", 3))
    p.hline(0, 11, 96, C("red", 3))
    return im


# ---------------------------------------------------------------- furniture


def counter(asset, w=64, h=32):
    im = new(w, h)
    p = Pen(im)
    top = {"counter": C("brown", 4), "counter2": C("tan", 3), "counter_smithy": C("grey", 3),
           "counter_wood": C("brown", 3), "deputy_desk": C("blue", 2), "store_parcel_cubby": C("tan", 3)}.get(
        asset, C("brown", 4))
    box(p, 1, 6, w - 2, h - 7, 9, top, step(top, -1))
    if asset == "deputy_desk":
        p.rect(8, 8, 10, 6, C("grey", 5))
        p.rect(40, 7, 6, 5, C("yellow", 2))
    elif asset == "counter_smithy":
        p.rect(40, 6, 14, 5, C("grey", 1))
    elif asset == "store_parcel_cubby":
        for x in range(4, w - 8, 14):
            p.rect(x, 17, 10, 9, C("tan", 1))
            p.rect(x + 2, 19, 6, 5, C("brown", 4))
    else:
        p.rect(10, 8, 8, 4, C("grey", 5))
        p.rect(44, 7, 6, 5, C("red", 3))
    return finish(im, skip=(C("grey", 5),))


def table(asset):
    im = new(64, 32)
    p = Pen(im)
    top = {"table": C("brown", 4), "sewing_table": C("pink", 2), "workbench": C("tan", 3),
           "potting_bench": C("brown", 3), "pippo_boot_bench": C("tan", 3), "biscuit_cooling_rack": C("grey", 4),
           "maple_lumber_rack": C("brown", 3), "mine_hub.workbench": C("brown", 2), "nest_box": C("yellow", 1),
           "trough": C("grey", 3), "net_rack": C("brown", 3)}.get(asset, C("brown", 4))
    if asset == "trough":
        box(p, 3, 10, 58, 20, 8, top, step(top, -1))
        p.rect(7, 12, 50, 5, C("blue", 3))
        return finish(im)
    if asset == "nest_box":
        for x in (2, 33):
            box(p, x, 6, 29, 24, 6, C("brown", 4), C("brown", 3))
            p.oval(x + 6, 14, 17, 12, C("yellow", 1))
            p.oval(x + 11, 16, 6, 6, C("grey", 5))
        return finish(im, skip=(C("grey", 5),))
    p.rect(4, 8, 56, 10, top)
    p.rect(4, 18, 56, 3, step(top, -1))
    for x in (6, 54):
        p.rect(x, 21, 4, 10, C("brown", 1))
    if asset == "biscuit_cooling_rack":
        for x in range(8, 56, 9):
            p.oval(x, 9, 7, 6, C("tan", 3))
    elif asset == "maple_lumber_rack" or asset == "net_rack":
        for y in (9, 13):
            p.hline(6, y, 52, C("tan", 3) if asset != "net_rack" else C("grey", 4))
        if asset == "net_rack":
            for x in range(8, 56, 4):
                p.vline(x, 4, 14, C("grey", 4))
    elif asset in ("workbench", "mine_hub.workbench"):
        p.rect(10, 9, 12, 3, C("grey", 2))
        p.rect(36, 10, 4, 6, C("brown", 2))
    elif asset == "sewing_table":
        p.rect(30, 6, 10, 8, C("grey", 4))
        p.rect(12, 10, 6, 4, C("blue", 3))
    elif asset == "potting_bench":
        for x in (10, 28, 46):
            p.rect(x, 4, 8, 8, C("orange", 1))
            p.rect(x + 2, 1, 4, 4, C("green", 3))
    elif asset == "pippo_boot_bench":
        p.rect(12, 4, 8, 6, C("red", 2))
        p.rect(40, 4, 8, 6, C("red", 2))
    return finish(im, skip=(C("grey", 5),))


def shelf(asset):
    im = new(64, 32)
    p = Pen(im)
    body = {"shelf": C("brown", 3), "shelf2": C("tan", 2), "anvil_memory_shelf": C("grey", 2)}[asset]
    p.rect(2, 1, 60, 30, body)
    for y in (9, 19):
        p.hline(3, y, 58, step(body, -2))
    r = rng(asset)
    for row in (2, 11, 21):
        x = 5
        while x < 56:
            w = r.randint(3, 6)
            p.rect(x, row + 1, w, 7, C(r.choice(["red", "blue", "green", "yellow", "purple"]), 2))
            x += w + 1
    return finish(im)


def bed(asset):
    im = new(32, 64)
    p = Pen(im)
    p.rect(2, 4, 28, 58, C("brown", 2))
    p.rect(4, 8, 24, 12, C("grey", 5))
    blanket = C("blue", 2) if asset == "bed" else C("red", 2)
    p.rect(4, 22, 24, 38, blanket)
    if asset == "nana_patchwork_bed":
        for y in range(22, 60, 8):
            for x in range(4, 28, 8):
                if (x + y) % 16 == 6:
                    p.rect(x, y, 8, 8, C("yellow", 2))
                elif (x + y) % 16 == 14:
                    p.rect(x, y, 8, 8, C("purple", 2))
    else:
        p.hline(4, 26, 24, C("blue", 3))
    return finish(im, skip=(C("grey", 5),))


def hearth(asset):
    """Fire-bearing furniture with the flame at the middle of the art."""
    tall = asset in ("fireplace", "furnace", "iron_stove")
    h = 64 if tall else 32
    im = new(32, h)
    p = Pen(im)
    body = {"fireplace": C("brown", 3), "furnace": C("grey", 2), "iron_stove": C("grey", 1), "stove": C("grey", 3)}[
        asset]
    if asset == "stove":
        box(p, 2, 4, 28, 26, 12, C("grey", 4), C("grey", 2))
        for x, y in ((8, 7), (19, 7)):
            p.oval(x, y, 6, 4, C("grey", 1))
        p.rect(12, 14, 8, 5, C("orange", 2))  # the flame at the middle
        p.rect(14, 15, 4, 3, C("yellow", 3))
        return finish(im)
    p.rect(3, 8, 26, 54, body)
    if asset == "fireplace":
        for y in range(10, 60, 6):
            off = 0 if (y // 6) % 2 else 4
            for x in range(3 + off, 29, 8):
                p.vline(x, y, 6, C("brown", 2))
            p.hline(3, y, 26, C("brown", 2))
        p.rect(1, 8, 30, 4, C("brown", 4))
    elif asset == "furnace":
        p.rect(10, 0, 12, 10, C("grey", 2))
    else:
        p.rect(12, 0, 6, 10, C("grey", 1))
    p.rect(8, 24, 16, 16, INK)
    p.oval(10, 27, 12, 12, C("orange", 2))
    p.oval(12, 29, 8, 8, C("yellow", 3))
    return finish(im)


def chair(asset):
    im = new(32, 32)
    p = Pen(im)
    c = C("red", 2) if asset == "armchair" else C("brown", 3)
    if asset == "armchair":
        p.rect(4, 4, 24, 14, c)
        p.rect(2, 12, 6, 16, step(c, -1))
        p.rect(24, 12, 6, 16, step(c, -1))
        p.rect(7, 16, 18, 10, step(c, 1))
    else:
        p.rect(8, 4, 16, 12, c)
        p.rect(8, 16, 16, 6, step(c, 1))
        p.rect(8, 22, 3, 8, C("brown", 1))
        p.rect(21, 22, 3, 8, C("brown", 1))
    return finish(im)


def anvil():
    im = new(32, 32)
    p = Pen(im)
    p.rect(4, 10, 24, 7, C("grey", 2))
    p.poly([(4, 10), (0, 12), (4, 15)], C("grey", 2))
    p.rect(11, 17, 10, 6, C("grey", 1))
    p.rect(7, 23, 18, 6, C("brown", 2))
    p.hline(5, 10, 22, C("grey", 4))
    return finish(im)


def kennel():
    im = new(32, 32)
    p = Pen(im)
    p.poly([(2, 14), (16, 2), (30, 14)], C("red", 2))
    p.rect(4, 13, 24, 17, C("brown", 4))
    p.oval(10, 17, 12, 14, INK)
    return finish(im)


def board(asset, w, h):
    im = new(w, h)
    p = Pen(im)
    p.rect(2, 2, w - 4, h - 8, C("brown", 2))
    p.rect(4, 4, w - 8, h - 12, C("tan", 3))
    r = rng(asset)
    for _ in range(max(3, w * h // 350)):
        x, y = r.randint(6, w - 14), r.randint(6, h - 20)
        p.rect(x, y, 8, 9, C("grey", 5))
        p.hline(x + 1, y + 3, 6, C("grey", 2))
        p.dot(x + 4, y, C("red", 2))
    if h > 32:
        p.rect(6, h - 6, 4, 6, C("brown", 1))
        p.rect(w - 10, h - 6, 4, 6, C("brown", 1))
    return finish(im, skip=(C("grey", 5),))


def plaque():
    im = new(32, 32)
    p = Pen(im)
    p.rect(14, 20, 4, 10, C("brown", 2))
    p.oval(5, 4, 22, 18, C("yellow", 1))
    p.oval(8, 7, 16, 12, C("yellow", 2))
    # a paw on the plaque
    p.oval(13, 12, 6, 5, C("brown", 2))
    for x in (12, 15, 18):
        p.dot(x, 10, C("brown", 2))
    return finish(im)


def bowl(asset):
    im = new(32, 32)
    p = Pen(im)
    c = C("red", 2) if asset == "food_bowl" else C("blue", 2)
    p.oval(7, 16, 18, 10, c)
    p.oval(9, 16, 14, 6, C("brown", 3) if asset == "food_bowl" else C("blue", 4))
    return finish(im, shade=False)


def rug(asset, w, h):
    im = new(w, h)
    p = Pen(im)
    main = {"rug": C("red", 2), "rug_oval": C("teal", 2), "rug_runner": C("purple", 2), "area_rug": C("blue", 2),
            "dog_bed": C("orange", 2)}.get(asset, C("red", 2))
    if asset == "rug_oval":
        p.oval(2, 4, w - 4, h - 8, main)
        p.oval(8, 8, w - 16, h - 16, C("teal", 3))
    else:
        p.rect(2, 2, w - 4, h - 4, main)
        p.rect(5, 5, w - 10, h - 10, step(main, 1))
        p.rect(8, 8, w - 16, h - 16, main)
        for x in range(2, w - 2, 4):
            p.dot(x, 1, C("grey", 5))
            p.dot(x, h - 2, C("grey", 5))
    return im


def dog_bed():
    im = new(32, 32)
    p = Pen(im)
    p.oval(3, 10, 26, 18, C("orange", 1))
    p.oval(7, 13, 18, 11, C("yellow", 3))
    return finish(im)


def pot_plant(asset):
    im = new(32, 32)
    p = Pen(im)
    p.rect(10, 20, 12, 10, C("orange", 1))
    p.rect(9, 19, 14, 3, C("orange", 2))
    for dx, top in ((-6, 6), (0, 2), (6, 7), (-3, 10), (4, 12)):
        p.oval(16 + dx - 3, top, 7, 10, C("green", 3))
    return finish(im)


def hay_bale():
    im = new(32, 32)
    p = Pen(im)
    box(p, 3, 8, 26, 22, 8, C("yellow", 3), C("yellow", 2))
    p.vline(10, 8, 22, C("brown", 3))
    p.vline(21, 8, 22, C("brown", 3))
    return finish(im)


def tackle_chest():
    im = new(32, 32)
    p = Pen(im)
    box(p, 3, 10, 26, 20, 7, C("teal", 2), C("teal", 1))
    p.rect(13, 16, 6, 4, C("yellow", 2))
    return finish(im)


def desk_item(asset):
    im = new(32, 32)
    p = Pen(im)
    if asset == "pippo_mayor_mail":
        for i in range(3):
            p.rect(6 + i * 3, 12 + i * 2, 16, 11, C("grey", 5))
            p.line(6 + i * 3, 12 + i * 2, 14 + i * 3, 18 + i * 2, C("grey", 3))
        p.rect(18, 20, 4, 4, C("red", 2))
    elif asset == "store_civic_ledger":
        p.rect(6, 10, 20, 16, C("green", 1))
        p.rect(8, 11, 16, 13, C("grey", 5))
        p.vline(16, 11, 13, C("green", 1))
    elif asset == "store_market_scale":
        p.rect(14, 8, 3, 18, C("yellow", 1))
        p.hline(5, 9, 22, C("yellow", 1))
        p.oval(3, 12, 9, 5, C("yellow", 2))
        p.oval(20, 12, 9, 5, C("yellow", 2))
        p.rect(9, 25, 14, 3, C("brown", 2))
    elif asset == "bruno_caseboard":
        p.rect(4, 6, 24, 20, C("brown", 3))
        p.rect(7, 9, 7, 6, C("grey", 5))
        p.rect(18, 14, 7, 8, C("grey", 5))
        p.line(10, 12, 21, 18, C("red", 2))
    elif asset == "bruno_warrant_tray":
        box(p, 5, 12, 22, 12, 4, C("grey", 4), C("grey", 2))
        p.rect(8, 9, 14, 6, C("yellow", 3))
    elif asset == "biscuit_pantry_tins":
        for x, c in ((4, C("red", 2)), (13, C("blue", 2)), (22, C("green", 2))):
            p.rect(x, 12, 7, 14, c)
            p.rect(x, 12, 7, 2, C("grey", 4))
    elif asset == "maple_shavings":
        r = rng(asset)
        for _ in range(9):
            x, y = r.randint(4, 24), r.randint(12, 26)
            p.rect(x, y, 4, 2, C("tan", 4))
            p.dot(x + 3, y - 1, C("tan", 3))
        return im
    return finish(im, skip=(C("grey", 5),))


# ---------------------------------------------------------------- mine fittings


def ladder():
    im = new(32, 32)
    p = Pen(im)
    p.rect(6, 8, 20, 20, INK)
    p.rect(8, 2, 3, 28, C("brown", 3))
    p.rect(21, 2, 3, 28, C("brown", 3))
    for y in range(5, 30, 6):
        p.rect(10, y, 12, 2, C("brown", 4))
    return finish(im)


def elevator():
    im = new(64, 64)
    p = Pen(im)
    # flat cage floor seen from above, its lamp in the middle
    p.rect(2, 2, 60, 60, C("grey", 1))
    p.rect(6, 6, 52, 52, C("grey", 2))
    for x in range(6, 58, 8):
        p.vline(x, 6, 52, C("grey", 1))
    p.rect(2, 2, 60, 4, C("yellow", 1))
    p.rect(2, 58, 60, 4, C("yellow", 1))
    p.rect(26, 26, 12, 12, C("yellow", 3))
    p.rect(29, 29, 6, 6, C("grey", 5))
    return outline(im)


def crystal(asset):
    im = new(32, 32)
    p = Pen(im)
    ramp = "blue" if asset == "crystal_blue" else "orange"
    for cx, h, w in ((11, 14, 6), (17, 20, 7), (23, 11, 5)):
        p.poly([(cx, 24 - h), (cx + w // 2, 26 - h + 3), (cx + w // 2, 26), (cx - w // 2, 26), (cx - w // 2, 26 - h + 3)],
               C(ramp, 3))
        p.vline(cx - 1, 27 - h, h - 2, C(ramp, 4 if ramp == "blue" else 3))
    p.rect(6, 25, 22, 4, C("grey", 2))
    return finish(im)


def mushrooms():
    im = new(32, 32)
    p = Pen(im)
    for x, y, s in ((8, 16, 8), (17, 12, 10), (14, 20, 6)):
        p.rect(x + s // 2 - 1, y + s // 2, 3, 6, C("grey", 5))
        p.oval(x, y, s, s // 2 + 2, C("teal", 3))
        p.dot(x + 2, y + 1, C("grey", 5))
    return finish(im, skip=(C("grey", 5),))


def mine_hub(asset, w, h):
    name = asset.split(".", 1)[1]
    im = new(w, h)
    p = Pen(im)
    timber, timber_d = C("brown", 3), C("brown", 1)
    if name == "rail_arch":
        p.rect(4, 4, 8, 26, timber)
        p.rect(84, 4, 8, 26, timber)
        p.rect(0, 2, 96, 7, timber)
        p.hline(0, 8, 96, timber_d)
        p.rect(42, 9, 12, 5, C("yellow", 2))
    elif name == "support_ribs":
        p.rect(12, 2, 8, 28, timber)
        p.rect(4, 2, 24, 5, timber)
        p.rect(4, 20, 24, 3, C("grey", 2))
    elif name == "ore_bins":
        for x, c in ((3, C("orange", 1)), (33, C("grey", 4))):
            box(p, x, 10, 28, 20, 6, C("brown", 4), timber)
            for i in range(5):
                p.rect(x + 4 + i * 4, 8 + (i % 2), 4, 4, c)
    elif name in ("track_horizontal", "track_end"):
        for x in range(1, 32, 6):
            p.rect(x, 10, 3, 14, C("brown", 2))
        p.hline(0, 12, 32, C("grey", 3))
        p.hline(0, 21, 32, C("grey", 3))
        if name == "track_end":
            p.rect(24, 8, 6, 18, C("red", 2))
            return finish(im)
        return im
    elif name == "tool_rack":
        p.rect(4, 4, 24, 4, timber)
        p.rect(6, 8, 3, 22, timber_d)
        p.rect(23, 8, 3, 22, timber_d)
        p.line(12, 8, 12, 26, C("brown", 4))
        p.rect(10, 6, 6, 4, C("grey", 3))
        p.line(18, 8, 18, 26, C("brown", 4))
        p.rect(16, 24, 5, 4, C("grey", 3))
    elif name == "ore_chute":
        p.poly([(4, 4), (28, 4), (22, 28), (10, 28)], C("grey", 2))
        p.poly([(8, 6), (24, 6), (20, 24), (12, 24)], C("grey", 1))
        p.rect(12, 20, 8, 5, C("orange", 2))
    elif name == "winch":
        p.rect(4, 12, 4, 18, timber)
        p.rect(24, 12, 4, 18, timber)
        p.oval(8, 8, 16, 16, C("grey", 3))
        p.oval(12, 12, 8, 8, C("brown", 4))
        p.vline(16, 24, 6, C("tan", 3))
    elif name == "key_lamp":
        p.rect(14, 22, 4, 8, C("grey", 1))
        p.rect(9, 8, 14, 4, C("grey", 1))
        p.rect(10, 12, 12, 10, C("yellow", 3))  # the glass in the middle of the art
        p.rect(13, 14, 6, 5, C("grey", 5))
        p.rect(15, 4, 2, 4, C("grey", 1))
        return finish(im, skip=(C("yellow", 3), C("grey", 5)))
    elif name == "workbench":
        return table(asset)
    return finish(im)


def mine_signature(asset):
    name = asset.split(".", 1)[1]
    im = new(32, 32)
    p = Pen(im)
    if name == "drill_rack":
        p.rect(6, 4, 20, 4, C("brown", 3))
        for x in (9, 15, 21):
            p.line(x, 8, x, 26, C("grey", 3))
            p.poly([(x - 1, 26), (x + 1, 26), (x, 29)], C("grey", 4))
        p.rect(6, 4, 3, 26, C("brown", 2))
        p.rect(23, 4, 3, 26, C("brown", 2))
    elif name == "root_fossil":
        p.oval(4, 10, 24, 18, C("tan", 2))
        p.line(8, 14, 24, 24, C("tan", 4), width=2)
        p.line(12, 24, 20, 12, C("tan", 4), width=2)
        p.oval(14, 16, 5, 5, C("grey", 5))
    elif name == "survey_tripod":
        p.line(16, 10, 6, 29, C("brown", 3), width=2)
        p.line(16, 10, 26, 29, C("brown", 3), width=2)
        p.line(16, 10, 16, 29, C("brown", 2), width=2)
        p.rect(10, 4, 12, 7, C("yellow", 1))
        p.rect(20, 6, 4, 3, C("blue", 4))
    elif name == "sluice_pump":
        p.rect(6, 10, 14, 18, C("grey", 2))
        p.rect(20, 14, 8, 4, C("grey", 3))
        p.rect(11, 3, 3, 8, C("grey", 1))
        p.rect(4, 2, 14, 3, C("red", 2))
        p.rect(24, 18, 3, 6, C("blue", 3))
    elif name == "bone_shrine":
        p.rect(6, 20, 20, 9, C("grey", 3))
        p.rect(13, 6, 6, 15, C("grey", 5))
        p.oval(10, 3, 6, 6, C("grey", 5))
        p.oval(16, 3, 6, 6, C("grey", 5))
        p.rect(9, 22, 3, 3, C("yellow", 3))
    else:  # moon_pool
        p.oval(3, 10, 26, 18, C("grey", 2))
        p.oval(6, 12, 20, 13, C("blue", 1))
        p.oval(12, 14, 8, 6, C("purple", 3))
    return finish(im, skip=(C("grey", 5),))


# ---------------------------------------------------------------- state sprites


def cattail():
    im = new(32, 32)
    p = Pen(im)
    for x, h in ((10, 18), (16, 24), (21, 16)):
        p.vline(x, 30 - h, h, C("green", 2))
        p.rect(x - 1, 30 - h, 3, 7, C("brown", 2))
    return finish(im)


def gasvent():
    im = new(32, 32)
    p = Pen(im)
    p.oval(6, 18, 20, 10, C("grey", 1))
    p.oval(10, 20, 12, 6, INK)
    for i, (x, y) in enumerate(((14, 12), (18, 6), (12, 2))):
        p.oval(x, y, 6 - i, 6 - i, C("green", 4))
    return finish(im, shade=False)


def rockfall_marker():
    im = new(32, 32)
    p = Pen(im)
    r = rng("rockfall")
    for _ in range(6):
        x, y = r.randint(4, 22), r.randint(14, 24)
        p.oval(x, y, 7, 6, C("grey", 2))
    p.poly([(16, 2), (24, 14), (8, 14)], C("yellow", 2))
    p.rect(15, 6, 2, 5, INK)
    p.dot(15, 12, INK)
    return finish(im)


def deep_event(asset):
    im = new(32, 32)
    p = Pen(im)
    if asset == "deep_spring":
        p.oval(4, 16, 24, 12, C("grey", 2))
        p.oval(7, 18, 18, 8, C("teal", 2))
        p.rect(15, 6, 3, 12, C("teal", 3))
        p.rect(11, 8, 2, 4, C("teal", 3))
        p.rect(20, 9, 2, 4, C("teal", 3))
    else:
        box(p, 5, 10, 22, 18, 6, C("purple", 2), C("purple", 1))
        p.rect(5, 16, 22, 2, C("yellow", 2))
        p.rect(14, 17, 4, 5, C("yellow", 3))
    return finish(im)


def jam_pot():
    im = new(32, 32)
    p = Pen(im)
    p.rect(8, 12, 16, 17, C("pink", 1))
    p.rect(7, 8, 18, 5, C("grey", 4))
    p.rect(10, 17, 12, 7, C("grey", 5))
    p.rect(12, 19, 8, 3, C("red", 2))
    return finish(im, skip=(C("grey", 5),))


def sprinkler(quality):
    im = new(32, 32)
    p = Pen(im)
    body = C("yellow", 2) if quality else C("grey", 3)
    p.oval(8, 18, 16, 10, body)
    p.rect(14, 8, 4, 12, C("grey", 2))
    p.rect(10, 6, 12, 3, body)
    p.dot(9, 5, C("blue", 4))
    p.dot(22, 5, C("blue", 4))
    if quality:
        p.dot(16, 3, C("blue", 4))
        p.rect(13, 21, 6, 3, C("orange", 1))
    return finish(im)


def scarecrow():
    im = new(32, 64)
    p = Pen(im)
    p.rect(15, 20, 3, 42, C("brown", 2))
    p.rect(4, 26, 24, 3, C("brown", 2))
    p.rect(9, 24, 14, 16, C("blue", 2))
    p.oval(9, 6, 14, 14, C("tan", 4))
    p.rect(6, 6, 20, 3, C("yellow", 2))
    p.rect(10, 1, 12, 6, C("yellow", 2))
    p.dot(13, 12, INK)
    p.dot(19, 12, INK)
    p.hline(13, 16, 6, C("brown", 2))
    return finish(im)


def minecart():
    im = new(64, 32)
    p = Pen(im)
    box(p, 10, 6, 44, 18, 6, C("grey", 3), C("grey", 2))
    for i in range(6):
        p.rect(14 + i * 6, 3 + (i % 2), 6, 5, C("orange", 1))
    for x in (14, 42):
        p.oval(x, 22, 9, 9, C("grey", 1))
        p.dot(x + 4, 26, C("grey", 4))
    return finish(im)


def trophy():
    im = new(32, 64)
    p = Pen(im)
    p.rect(8, 52, 16, 10, C("brown", 2))
    p.rect(12, 44, 8, 8, C("yellow", 1))
    p.oval(6, 20, 20, 26, C("yellow", 2))
    # the golden bone on top
    p.rect(9, 12, 14, 5, C("yellow", 3))
    for x in (6, 21):
        p.oval(x, 9, 5, 5, C("yellow", 3))
        p.oval(x, 14, 5, 5, C("yellow", 3))
    return finish(im)


def festival_flag():
    im = new(32, 64)
    p = Pen(im)
    p.rect(7, 8, 3, 54, C("brown", 2))
    p.poly([(10, 9), (28, 16), (10, 24)], C("red", 2))
    p.poly([(10, 12), (22, 16), (10, 20)], C("yellow", 3))
    p.oval(5, 5, 7, 5, C("yellow", 2))
    return finish(im)


def wing_lantern(asset):
    im = new(32, 64)
    p = Pen(im)
    warm = asset == "warm_lantern"
    p.rect(14, 36, 4, 26, C("brown", 2) if warm else C("grey", 1))
    p.rect(9, 58, 14, 4, C("brown", 2) if warm else C("grey", 1))
    p.rect(9, 22, 14, 3, C("grey", 1))
    p.rect(10, 25, 12, 12, C("orange", 2) if warm else C("yellow", 2))
    p.rect(13, 27, 6, 7, C("yellow", 3))
    if not warm:  # a miner's lamp on a pick handle
        p.line(4, 20, 28, 14, C("brown", 3), width=2)
    return finish(im, skip=(C("yellow", 3),))


def shelter_patch(asset):
    im = new(64, 32)
    p = Pen(im)
    if asset == "shelter_garden":
        p.rect(2, 14, 60, 16, C("brown", 2))
        for x in range(6, 60, 9):
            p.oval(x, 8, 8, 9, C("green", 3))
            p.dot(x + 3, 10, C("pink", 2))
        p.rect(2, 26, 60, 3, C("brown", 4))
    else:
        p.oval(2, 10, 60, 20, C("grey", 3))
        p.oval(6, 13, 52, 14, C("blue", 3))
        p.rect(16, 17, 12, 2, C("blue", 4))
        p.rect(40, 14, 4, 10, C("green", 2))
    return finish(im)


# ---------------------------------------------------------------- buildings

WALLS = {
    "farmhouse": (C("tan", 4), C("red", 1), C("red", 2)),
    "store": (C("yellow", 3), C("teal", 1), C("teal", 2)),
    "smithy": (C("grey", 3), C("grey", 0), C("grey", 1)),
    "carpenter": (C("tan", 3), C("brown", 1), C("brown", 2)),
    "shelter_derelict": (C("grey", 3), C("brown", 1), C("grey", 2)),
    "shelter_restored": (C("tan", 4), C("blue", 1), C("blue", 2)),
    "house1": (C("grey", 4), C("purple", 1), C("purple", 2)),
    "house2": (C("pink", 3), C("brown", 1), C("brown", 2)),
    "house3": (C("teal", 3), C("orange", 0), C("orange", 1)),
    "cottage": (C("grey", 5), C("red", 1), C("red", 2)),
    "cottage_stone": (C("grey", 3), C("green", 0), C("green", 1)),
    "salty_houseboat": (C("blue", 3), C("teal", 0), C("teal", 1)),
    "greenhouse": (C("grey", 4), C("grey", 2), C("grey", 3)),
    "coop": (C("red", 2), C("brown", 1), C("brown", 2)),
}

MULLION = C("grey", 5)
THRESHOLD = C("grey", 1)  # the stone step under every door: tests find the door by it


def window(p, x, y, glass, w=14, h=14):
    """A window of four solid panes (each at least 6 x 6) split by a mullion cross."""
    p.rect(x - 1, y - 1, w + 2, h + 2, C("brown", 1))
    p.rect(x, y, w, h, glass[0])
    if len(glass) > 1:
        p.rect(x, y, w, 2, glass[1])
        p.rect(x, y + h // 2 + 1, w, 2, glass[1])
    p.vline(x + w // 2, y, h, MULLION)
    p.hline(x, y + h // 2, w, MULLION)
    p.rect(x - 2, y + h + 1, w + 4, 2, MULLION)


def plain_window(p, x, y, w=14, h=14):
    """Windows of buildings without lit glass: painted in ordinary blues."""
    p.rect(x - 1, y - 1, w + 2, h + 2, C("brown", 1))
    p.rect(x, y, w, h, C("blue", 3))
    p.rect(x, y, w, 2, C("blue", 4))
    p.vline(x + w // 2, y, h, MULLION)
    p.hline(x, y + h // 2, w, MULLION)


def door(p, x, y, w, h, colour):
    p.rect(x - 1, y - 1, w + 2, h + 1, C("brown", 1))
    p.rect(x, y, w, h, colour)
    p.vline(x + w // 2, y + 2, h - 2, step(colour, -1))
    p.dot(x + w - 4, y + h // 2, C("yellow", 2))
    p.rect(x - 3, y + h - 2, w + 6, 2, THRESHOLD)


def facade(asset, prm, w, h):
    building = prm["prop"]
    im = new(w, h)
    p = Pen(im)
    wall, roof_dark, roof = WALLS.get(asset, WALLS["house1"])
    glass = GLASS.get(building)
    door_col = prm.get("door_column", (w // 32) // 2)
    roof_h = h * 45 // 100
    wall_top = roof_h - 4
    r = rng(asset)
    if building == "salty_houseboat":
        p.poly([(0, 60), (w - 1, 60), (w - 12, h - 1), (12, h - 1)], C("brown", 2))
        p.hline(0, 60, w, C("brown", 4))
        p.hline(8, 78, w - 16, C("brown", 1))
        p.rect(20, 26, w - 40, 34, wall)
        p.rect(14, 16, w - 28, 12, roof)
        p.rect(14, 26, w - 28, 2, roof_dark)
        p.rect(w - 30, 4, 6, 14, C("grey", 1))
        wall_top, roof_h = 28, 26
    else:
        p.rect(2, wall_top, w - 4, h - wall_top, wall)
        # roof: lit left slope, darker ridge band
        p.poly([(0, roof_h), (10, 4), (w - 11, 4), (w - 1, roof_h)], roof)
        for y in range(10, roof_h, 6):
            p.hline(4, y, w - 8, roof_dark)
        p.hline(0, roof_h, w, roof_dark)
        if asset == "cottage_stone" or asset == "smithy":
            for y in range(wall_top + 4, h - 2, 7):
                off = 0 if (y // 7) % 2 else 5
                for x in range(4 + off, w - 4, 10):
                    p.rect(x, y, 8, 5, step(wall, 1))
        elif asset == "shelter_derelict":
            for x in range(6, w - 6, 9):
                p.vline(x, wall_top, h - wall_top, C("grey", 2))
            for _ in range(5):
                x, y = r.randint(10, w - 20), r.randint(8, roof_h - 10)
                p.rect(x, y, 10, 5, C("grey", 0))  # holes in the roof
            p.line(w - 40, wall_top + 6, w - 12, wall_top + 24, C("brown", 2), width=2)  # a board across
        else:
            for x in range(6, w - 6, 8):
                p.vline(x, wall_top + 2, h - wall_top - 4, step(wall, -1))
        if asset == "smithy":
            p.rect(w - 36, 0, 12, roof_h - 6, C("grey", 1))
            p.rect(w - 38, 0, 16, 4, C("grey", 2))
        if asset == "shelter_restored":
            p.oval(w // 2 - 14, 6, 28, 18, C("yellow", 2))
            p.oval(w // 2 - 6, 12, 12, 9, C("brown", 2))
            for dx in (-8, -3, 2, 7):
                p.dot(w // 2 + dx, 9, C("brown", 2))
        if asset == "store":
            for i, x in enumerate(range(4, w - 4, 12)):
                p.rect(x, wall_top, 12, 8, C("red", 2) if i % 2 == 0 else C("grey", 5))
    # door on the bottom row, in the warp's column
    dx = door_col * 32 + 8
    door(p, dx, h - 26, 16, 24, C("brown", 3) if building != "shelter" else C("green", 1))
    # windows: one in each other column of the wall, away from the door
    cols = w // 32
    wy = max(wall_top + 8, h - 54) if h >= 96 else wall_top + 6
    if building == "salty_houseboat":
        wy = 34
    placed = 0
    for c in range(cols):
        if c == door_col:
            continue
        if building != "salty_houseboat" and cols > 3 and c in (0, cols - 1):
            continue
        x = c * 32 + 9
        if building == "salty_houseboat" and (x < 22 or x + 14 > w - 22):
            continue
        if glass:
            window(p, x, wy, glass)
        else:
            plain_window(p, x, wy)
        placed += 1
    if asset == "shelter_derelict":
        pass
    finish(im, skip=(MULLION, THRESHOLD) + tuple(glass or ()))
    return im


def farm_building(prm, w, h):
    building = prm["prop"]
    mask = prm["mask"]
    glass = GLASS[building]
    im = new(w, h)
    p = Pen(im)
    wall, roof_dark, roof = WALLS[building]
    rows = len(mask)
    door_col = prm.get("door_column", 3)
    for ty, row in enumerate(mask):
        for tx, ch in enumerate(row):
            if ch != "#":
                continue
            x, y = tx * 32, ty * 32
            if building == "greenhouse":
                # glass house: framed panes over a low wall
                if ty < rows - 1:
                    p.rect(x, y, 32, 32, C("grey", 4))
                    for px0 in (x + 2, x + 17):
                        for py0 in (y + 2, y + 17):
                            p.rect(px0, py0, 13, 13, glass[(tx + ty) % 2])
                            p.rect(px0, py0, 13, 2, glass[1 - (tx + ty) % 2])
                else:
                    p.rect(x, y, 32, 32, C("grey", 3))
                    p.rect(x, y, 32, 4, C("grey", 4))
            else:
                if ty < 3 and 1 <= tx <= 4:
                    # a gabled roof of red shingles, its ridge at the top
                    p.rect(x, y, 32, 32, roof)
                    for yy in range(y + (4 if ty == 0 else 0), y + 32, 5):
                        off = (yy // 5) % 2 * 4
                        p.hline(x, yy, 32, roof_dark)
                        for xx in range(x + off, x + 32, 8):
                            p.vline(xx, yy, 5, roof_dark)
                    if ty == 0:
                        p.rect(x, y, 32, 4, C("red", 1))
                elif ty < 3 or tx in (0, 5):
                    # the run and the nest annex: low wooden boxes with a plank lid
                    p.rect(x, y, 32, 32, C("brown", 3))
                    p.rect(x, y, 32, 6, C("brown", 4))
                    for xx in range(x + 4, x + 32, 8):
                        p.vline(xx, y + 6, 26, C("brown", 2))
                else:
                    p.rect(x, y, 32, 32, C("tan", 3))
                    for xx in range(x + 4, x + 32, 8):
                        p.vline(xx, y, 32, C("tan", 2))
                    if ty == 3:
                        p.rect(x, y, 32, 3, C("grey", 5))  # white trim under the eaves
    if building == "coop":
        # windows in the wall rows
        for tx in (1, 4):
            window(p, tx * 32 + 9, 3 * 32 + 8, glass)
        p.rect(5 * 32 + 4, 4 * 32 + 10, 24, 8, C("yellow", 2))  # hay in the annex
        p.line(2, 5 * 32 - 2, 30, 4 * 32 + 8, C("brown", 2), width=3)  # the hens' ramp
    door(p, door_col * 32 + 8, h - 26, 16, 24, C("brown", 3))
    finish(im, skip=(MULLION, THRESHOLD) + tuple(glass))
    # bodies walk over the "." cells: nothing is drawn there
    px = im.load()
    for ty, row in enumerate(mask):
        for tx, ch in enumerate(row):
            if ch == ".":
                for y in range(ty * 32, ty * 32 + 32):
                    for x in range(tx * 32, tx * 32 + 32):
                        px[x, y] = (0, 0, 0, 0)
    return im


# ---------------------------------------------------------------- dispatch

FIXED = {
    "stump": stump, "torch": torch, "lantern_string": lantern_string, "sign": sign, "shippingbin": shipping_bin,
    "barrel": barrel, "crate": crate, "market_stall": market_stall, "stage": stage, "lilypad": lilypad,
    "paw_prints": paw_prints, "pier_post": pier_post, "festival_farewell_runner": runner, "anvil": anvil,
    "kennel": kennel, "shelter_plaque": plaque, "hay_bale": hay_bale, "tackle_chest": tackle_chest,
    "ladder": ladder, "elevator": elevator, "cave_mushrooms": mushrooms, "cattail": cattail, "gasvent": gasvent,
    "rockfall_marker": rockfall_marker, "jam_pot": jam_pot, "scarecrow": scarecrow, "minecart": minecart,
    "goldenbone_trophy": trophy, "festival_flag": festival_flag, "dog_bed": dog_bed,
}


def paint(entry):
    im = _paint(entry)
    prm = entry["params"]
    if im is not None and entry["class"] == "prop" and not prm.get("flat") and "trunk_tile" not in prm:
        # a standing prop stands on its foot tile: nothing floats above the bottom edge
        box = im.getbbox()
        if box and box[3] < im.size[1]:
            moved = new(*im.size)
            moved.alpha_composite(im, (0, im.size[1] - box[3]))
            im = moved
    return im


def _paint(entry):
    cls, prm = entry["class"], entry["params"]
    w, h = entry["w"], entry["h"]
    if cls == "facade":
        return facade(prm["asset"], prm, w, h)
    if cls == "building":
        return farm_building(prm, w, h)
    if cls not in ("prop", "state"):
        return None
    a = prm.get("asset", "")
    base = a.split(".")[0]
    if a.startswith("pup."):
        return None  # characters draw the pups
    if base in ("oak", "oak_fall", "oak_winter", "maple", "birch", "birch_fall", "birch_winter", "blossom"):
        return tree(prm.get("prop", base), a)
    if base in ("pine", "pine_winter"):
        return pine(a)
    if base.replace("_winter", "") in ("bush", "bush2", "bush3", "berry_bush"):
        return bush(a)
    if base == "rock":
        return rock(a, size=(w, h))
    if base in ("caverock1", "caverock2"):
        return rock(a, [BANDS["copper"][i] for i in range(5)])
    if base == "boulder":
        return rock(a, size=(w, h))
    if base == "caverock":
        _, band, v = a.split(".")
        return band_rock(band, int(v))
    if base.startswith("orenode_"):
        return orenode(base)
    if base in FLOWERS:
        return flower(base)
    if base == "fence":
        return fence(prm["mask"])
    if base in ("lamp", "hydrant_lamp"):
        return lamp(base)
    if base in ("fountain", "bowl_fountain"):
        return fountain(base)
    if base in ("bone_bench", "sit_rail"):
        return bench(base)
    if base in ("breakfast_plot_stake", "breakfast_plot_stake_pledged"):
        return stake(base.endswith("pledged"))
    if base in ("counter", "counter2", "counter_smithy", "counter_wood", "deputy_desk", "store_parcel_cubby"):
        return counter(base, w, h)
    if base in ("table", "sewing_table", "workbench", "potting_bench", "pippo_boot_bench", "biscuit_cooling_rack",
                "maple_lumber_rack", "nest_box", "trough", "net_rack"):
        return table(base)
    if base in ("shelf", "shelf2", "anvil_memory_shelf"):
        return shelf(base)
    if base in ("bed", "nana_patchwork_bed"):
        return bed(base)
    if base in ("fireplace", "furnace", "iron_stove", "stove"):
        return hearth(base)
    if base in ("chair", "armchair"):
        return chair(base)
    if base in ("board", "mine_notes_board", "strata_landmark"):
        return board(base, w, h)
    if base in ("food_bowl", "water_bowl"):
        return bowl(base)
    if base in ("rug", "rug_oval", "rug_runner", "area_rug"):
        return rug(base, w, h)
    if base in ("plant_pot", "plant"):
        return pot_plant(base)
    if base in ("pippo_mayor_mail", "store_civic_ledger", "store_market_scale", "bruno_caseboard",
                "bruno_warrant_tray", "biscuit_pantry_tins", "maple_shavings"):
        return desk_item(base)
    if base in ("crystal_blue", "crystal_amber"):
        return crystal(base)
    if base == "mine_hub":
        return mine_hub(a, w, h)
    if base == "mine_signature":
        return mine_signature(a)
    if base in ("deep_spring", "deep_cache"):
        return deep_event(base)
    if base in ("sprinkler", "quality_sprinkler"):
        return sprinkler(base == "quality_sprinkler")
    if base in ("miner_lamp", "warm_lantern"):
        return wing_lantern(base)
    if base in ("shelter_garden", "shelter_creek"):
        return shelter_patch(base)
    if base in FIXED:
        return FIXED[base]()
    return generic(a, w, h)


def generic(asset, w, h):
    """A prop added to the maps before it has a painter of its own: a labelled crate, so it is
    never invisible."""
    im = new(w, h)
    p = Pen(im)
    r = rng(asset)
    ramp = r.choice(["red", "blue", "green", "purple", "teal", "orange"])
    box(p, 2, max(2, h - 30), w - 4, min(28, h - 4), 6, C(ramp, 3), C(ramp, 2))
    return finish(im)
