"""Ground: full tiles, seamless floors, transitions and tilled soil, all 32 x 32.

Every full tile repeats seamlessly: its marks wrap round the edges. Variants of a set share a
3-pixel border ring and differ only inside it. A transition takes each pixel from the full
tile (variant 0) of the terrain that owns it, so each quadrant continues its terrain and its
outer edge matches the neighbouring tile.
"""

import math

from paint import (BANDS, CAVE_COBBLE, CLIFF_RAMP, INK, SOIL, TERRAIN, WATER_SOURCE, WATER_TARGET, C, Pen, new, rng)

S = 32


def wrap_dot(pen, x, y, c):
    pen.dot(x % S, y % S, c)


def wrap_rect(pen, x, y, w, h, c):
    for yy in range(y, y + h):
        for xx in range(x, x + w):
            wrap_dot(pen, xx, yy, c)


def inner(r):
    return r.randint(4, 27), r.randint(4, 27)


def grass(variant):
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, S, TERRAIN["grass"])
    r = rng("tile.grass.shared")
    for _ in range(22):  # shared tufts, wrapping
        x, y = r.randrange(S), r.randrange(S)
        wrap_dot(p, x, y, C("green", 1))
        wrap_dot(p, x, y + 1, C("green", 1))
        wrap_dot(p, x + 1, y, C("green", 3))
    r = rng("tile.grass.%d" % variant)
    for _ in range(6 + 3 * variant):
        x, y = inner(r)
        p.dot(x, y, C("green", 3))
        p.dot(x, y - 1, C("green", 4))
        p.dot(x + 1, y + 1, C("green", 1))
    if variant == 2:
        for _ in range(3):
            x, y = inner(r)
            col = r.choice([C("yellow", 3), C("grey", 5), C("pink", 2)])
            p.dot(x, y, col)
            p.dot(x, y + 1, C("green", 1))
    return im


def dirt(variant):
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, S, TERRAIN["dirt"])
    r = rng("tile.dirt.shared")
    for _ in range(18):
        x, y = r.randrange(S), r.randrange(S)
        wrap_rect(p, x, y, 2, 1, C("brown", 2))
    for _ in range(10):
        x, y = r.randrange(S), r.randrange(S)
        wrap_dot(p, x, y, C("brown", 4))
    r = rng("tile.dirt.%d" % variant)
    for _ in range(3 + 2 * variant):
        x, y = inner(r)
        p.rect(x, y, 2, 2, C("brown", 4))
        p.hline(x, y + 2, 2, C("brown", 1))
    return im


def water(variant, colours=WATER_TARGET):
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, S, colours[3])
    r = rng("tile.water.shared")
    for _ in range(7):
        x, y = r.randrange(S), r.randrange(S)
        wrap_rect(p, x, y, r.randint(3, 6), 1, colours[2])
    for _ in range(6):
        x, y = r.randrange(S), r.randrange(S)
        wrap_rect(p, x, y, r.randint(2, 4), 1, colours[0])
    r = rng("tile.water.%d" % variant)
    for _ in range(2 + variant):
        x, y = inner(r)
        p.rect(x - 2, y, 4, 1, colours[4])
        p.rect(x - 1, y + 1, 3, 1, colours[1])
    return im


def stone(variant=0):
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, S, TERRAIN["stone"])
    # Flagstones: offset rows of slabs, joints in the darker cliff tone.
    for row in range(4):
        y = row * 8
        wrap_rect(p, 0, y, S, 1, CLIFF_RAMP[1])
        off = (row % 2) * 6
        for x in range(off, S + off, 12):
            wrap_rect(p, x, y, 1, 8, CLIFF_RAMP[1])
            wrap_rect(p, x + 1, y + 1, 5, 1, CLIFF_RAMP[3])
    return im


def wood(variant=0):
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, S, C("brown", 3))
    for row in range(4):
        y = row * 8
        p.hline(0, y + 7, S, C("brown", 1))
        p.hline(0, y, S, C("brown", 4))
        off = (row * 11) % S
        wrap_rect(p, off, y, 1, 7, C("brown", 1))
        wrap_rect(p, off + 9, y + 3, 3, 1, C("brown", 2))
    return im


def cliff(variant=0):
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, S, CLIFF_RAMP[1])
    r = rng("cliff.shared")
    for _ in range(10):
        x, y = r.randrange(0, S, 2), r.randrange(0, S, 2)
        wrap_rect(p, x, y, r.choice([2, 4]), 2, INK)
    for _ in range(6):
        x, y = r.randrange(0, S, 2), r.randrange(0, S, 2)
        wrap_rect(p, x, y, 2, 2, CLIFF_RAMP[2])
    return im


def interior_wall():
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, 20, C("tan", 3))
    for y in range(2, 20, 6):
        for x in range((y // 6 % 2) * 4, S, 8):
            p.dot(x, y, C("tan", 4))
            p.dot(x + 1, y + 1, C("tan", 2))
    p.hline(0, 20, S, C("brown", 4))
    p.hline(0, 21, S, C("brown", 1))
    p.rect(0, 22, S, 10, C("brown", 3))
    for x in range(0, S, 8):
        p.vline(x, 22, 10, C("brown", 2))
        p.vline(x + 1, 22, 10, C("brown", 4))
    p.hline(0, 31, S, C("brown", 1))
    return im


def floor_wood():
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, S, C("tan", 2))
    for row in range(4):
        y = row * 8
        p.hline(0, y, S, C("tan", 3))
        p.hline(0, y + 7, S, C("tan", 1))
        off = (row * 13 + 5) % S
        wrap_rect(p, off, y, 1, 8, C("tan", 1))
        wrap_rect(p, off + 17, y + 2, 1, 4, C("tan", 1))
        wrap_rect(p, off + 6, y + 4, 4, 1, C("tan", 3))
    return im


def plaza_paving(variant):
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, S, C("grey", 3))
    for row in range(2):
        y = row * 16
        p.hline(0, y, S, C("grey", 1))
        off = row * 8
        for x in range(off, S + off, 16):
            wrap_rect(p, x, y, 1, 16, C("grey", 1))
            wrap_rect(p, x + 1, y + 1, 14, 1, C("grey", 4))
            wrap_rect(p, x + 1, y + 1, 1, 14, C("grey", 4))
    r = rng("tile.plaza_paving.%d" % variant)
    for _ in range(3 + 3 * variant):
        x, y = inner(r)
        p.dot(x, y, C("grey", 2))
    return im


def minebed(band, variant):
    # Neutral cobbles: the band's lift colours them in the game.
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, S, CAVE_COBBLE[2])
    r = rng("minebed.shared")
    for _ in range(9):
        x, y = r.randrange(0, S, 2), r.randrange(0, S, 2)
        wrap_rect(p, x, y, 6, 4, CAVE_COBBLE[3])
        wrap_rect(p, x, y, 6, 1, CAVE_COBBLE[4])
        wrap_rect(p, x, y + 4, 6, 1, CAVE_COBBLE[1])
    r = rng("minebed.%s.%d" % (band, variant))
    for _ in range(3 + variant * 2):
        x, y = inner(r)
        p.rect(x, y, 2, 2, CAVE_COBBLE[0])
        p.dot(x - 1, y - 1, CAVE_COBBLE[4])
    return im


def minewall(band, variant):
    # Light band tones: the ledge tint (about 0.68) brings them onto the band palette.
    ramp = BANDS[band]
    im = new(S, S)
    p = Pen(im)
    p.rect(0, 0, S, S, ramp[4])
    r = rng("minewall.%s.%d" % (band, variant))
    for row in range(0, S, 8):
        off = r.randrange(0, 8)
        p.hline(0, row + 7, S, ramp[2])
        for x in range(off, S, 10):
            p.vline(x, row, 7, ramp[2])
            p.rect(x + 1, row, 6, 1, ramp[4])
            p.rect(x + 1, row + 1, 6, 5, ramp[3])
    return im


FULL = {"grass": grass, "dirt": dirt, "water": water, "stone": stone, "wood": wood}


def full_tile(terrain, variant, interior=False):
    if terrain == "wall":
        return interior_wall() if interior else cliff()
    return FULL[terrain](variant)


# ---- transitions ----

R_INSET = 5
QUADS = [(1, 0, 0), (2, 16, 0), (4, 0, 16), (8, 16, 16)]


def _regions():
    """Quadrant boxes with their inner sides pulled in; the outer sides stay on the edge."""
    out = []
    for bit, qx, qy in QUADS:
        x0 = 0 if qx == 0 else 16 + R_INSET
        x1 = 16 - R_INSET if qx == 0 else 32
        y0 = 0 if qy == 0 else 16 + R_INSET
        y1 = 16 - R_INSET if qy == 0 else 32
        out.append((bit, x0, y0, x1, y1))
    return out


def _dist(x, y, box):
    _, x0, y0, x1, y1 = box
    dx = max(x0 - x, 0, x - (x1 - 1))
    dy = max(y0 - y, 0, y - (y1 - 1))
    return math.hypot(dx, dy)


_OWNER_CACHE = {}


def owner_map(mask, seed_name):
    """For each pixel, True where the top terrain (the mask's bits) shows."""
    key = (mask, seed_name)
    if key in _OWNER_CACHE:
        return _OWNER_CACHE[key]
    r = rng(seed_name)
    noise = [[r.uniform(-1.4, 1.4) for _ in range(S)] for _ in range(S)]
    boxes = _regions()
    out = [[False] * S for _ in range(S)]
    for y in range(S):
        for x in range(S):
            own = 0
            for bit, qx, qy in QUADS:
                if qx <= x < qx + 16 and qy <= y < qy + 16:
                    own = bit
            d_top = min((_dist(x, y, b) for b in boxes if mask & b[0]), default=99)
            d_base = min((_dist(x, y, b) for b in boxes if not mask & b[0]), default=99)
            edge = x < 3 or y < 3 or x > 28 or y > 28
            n = 0 if edge else noise[y][x]
            diff = d_top - d_base + n
            out[y][x] = diff < 0 or (diff == 0 and bool(mask & own))
    _OWNER_CACHE[key] = out
    return out


RIM = {"grass": C("green", 1), "dirt": C("brown", 1), "stone": CLIFF_RAMP[1], "wood": C("brown", 1)}


def transition(base, top, mask, interior, grass_water):
    a = full_tile(base, 0, interior)
    b = full_tile(top, 0, interior)
    if top == "water" and grass_water:
        b = water(0, WATER_SOURCE)
    own = owner_map(mask, "tile.%s_%s" % (base, top))
    im = new(S, S)
    pa, pb, po = a.load(), b.load(), im.load()
    for y in range(S):
        for x in range(S):
            po[x, y] = pb[x, y] if own[y][x] else pa[x, y]
    foam = C("blue", 4)

    def touches(x, y, want):
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nx, ny = x + dx, y + dy
            if 0 <= nx < S and 0 <= ny < S and own[ny][nx] == want:
                return True
        return False

    marks = []
    for y in range(S):
        for x in range(S):
            t = own[y][x]
            if not touches(x, y, not t):
                continue
            terrain = top if t else base
            if terrain == "water":
                marks.append((x, y, foam))
            elif terrain == "wall":
                if y > 0 and own[y - 1][x] != t:  # the lit top edge of the wall
                    marks.append((x, y, C("brown", 4) if interior else CLIFF_RAMP[3]))
            elif terrain in RIM:
                marks.append((x, y, RIM[terrain]))
    for x, y, c in marks:
        po[x, y] = c
    if "water" in (base, top) and "wall" not in (base, top):
        # a bank of wet earth along the shore, two pixels deep on the land side
        water_is_top = top == "water"
        land = base if water_is_top else top
        bank = [(x, y) for y in range(S) for x in range(S)
                if own[y][x] != water_is_top and touches(x, y, water_is_top)]
        second = set()
        for x, y in bank:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < S and 0 <= ny < S and own[ny][nx] != water_is_top and (nx, ny) not in bank:
                    second.add((nx, ny))
        for x, y in bank:
            po[x, y] = C("brown", 2) if land != "stone" else CLIFF_RAMP[1]
        for x, y in second:
            po[x, y] = C("brown", 3) if land != "stone" else CLIFF_RAMP[2]
    return im


def tilled(mask, wet):
    own = owner_map(mask, "tile.grass_tilled")
    im = new(S, S)
    shift = -2 if wet else 0

    def soil(i):
        return SOIL[max(0, min(len(SOIL) - 1, i + shift))]

    po = im.load()
    for y in range(S):
        for x in range(S):
            if own[y][x]:
                furrow = (y % 8) in (5, 6)
                ridge = (y % 8) == 4
                po[x, y] = soil(1) if furrow else soil(5) if ridge else soil(3)
    for y in range(S):
        for x in range(S):
            if not own[y][x]:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < S and 0 <= ny < S and not own[ny][nx]:
                    po[x, y] = soil(0) if dy >= 0 else soil(2)
                    break
    return im


def paint(entry):
    cls, prm = entry["class"], entry["params"]
    if cls == "ground":
        t, v = prm["terrain"], prm["variant"]
        if t == "plaza_paving":
            return plaza_paving(v)
        return full_tile(t, v)
    if cls == "transition":
        return transition(prm["base"], prm["top"], prm["mask"], prm["interior"], prm["set"] == "grass_water")
    if cls == "tilled":
        return tilled(prm["mask"], prm["wet"])
    if cls == "minebed":
        return minebed(prm["band"], prm["variant"])
    if cls == "minewall":
        return minewall(prm["band"], prm["variant"])
    if cls == "interior_wall":
        return interior_wall()
    if cls == "floor_wood":
        return floor_wood()
    return None


CLASSES = {"ground", "transition", "tilled", "minebed", "minewall", "interior_wall", "floor_wood"}
