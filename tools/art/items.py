"""Item icons (16 x 16, drawn at 2x on the map) and the crops' growth stages (32 x 32).

The crop colour table here also colours each seed packet, so a packet matches its crop."""

from paint import BAND_LIGHT, BANDS, INK, C, Pen, light_edges, new, outline, rng, step

# crop -> (plant kind, produce colour (ramp, index), leaf ramp index)
CROPS = {
    "pawsnip": ("root", ("tan", 4)),
    "turnip": ("root", ("purple", 3)),
    "radish": ("root", ("red", 2)),
    "carrot": ("root", ("orange", 2)),
    "beet": ("root", ("pink", 0)),
    "potato": ("root", ("brown", 4)),
    "pea_pod": ("vine", ("green", 4)),
    "strawberry": ("low", ("red", 3)),
    "tomato": ("bush", ("red", 2)),
    "pepper": ("bush", ("orange", 1)),
    "eggplant": ("bush", ("purple", 1)),
    "blueberry": ("bush", ("blue", 2)),
    "cranberry": ("low", ("red", 1)),
    "corn": ("tall", ("yellow", 2)),
    "melon": ("gourd", ("green", 3)),
    "pumpkin": ("gourd", ("orange", 2)),
}


def crop_style(crop):
    if crop in CROPS:
        return CROPS[crop]
    r = rng("crop." + crop)
    return r.choice(["root", "bush", "low"]), (r.choice(["red", "orange", "yellow", "purple", "pink"]), 2)


def produce(p, kind, colour, x, y, s=1):
    """One piece of produce at (x, y), s = 1 small (icon) or 2 large."""
    c = C(*colour)
    if kind == "root":
        p.rect(x, y, 4 * s, 3 * s, c)
        p.rect(x + s, y + 3 * s, 2 * s, 2 * s, c)
        p.dot(x + s, y, step(c, 1))
    elif kind == "tall":
        p.rect(x, y, 3 * s, 6 * s, c)
        p.rect(x - s, y + 2 * s, s, 4 * s, C("green", 3))
        p.rect(x + 3 * s, y + 2 * s, s, 4 * s, C("green", 3))
    elif kind == "gourd":
        p.oval(x - s, y, 6 * s, 5 * s, c)
        p.rect(x + 2 * s - 1, y - s, 2, s + 1, C("brown", 2))
        if colour[0] == "green":
            p.vline(x + s, y + 1, 4 * s - 1, C("green", 1))
            p.vline(x + 3 * s, y + 1, 4 * s - 1, C("green", 1))
    elif kind == "vine":
        p.rect(x, y, 2 * s, 5 * s, c)
        p.dot(x, y + s, C("green", 5))
    else:
        p.oval(x, y, 3 * s + 1, 3 * s + 1, c)
        p.dot(x + 1, y + 1, step(c, 1))


def crop(crop_id, stage, stages, regrow):
    kind, colour = crop_style(crop_id)
    im = new(32, 32)
    p = Pen(im)
    ground = 28
    # every stage sits on its little mound
    p.oval(8, ground - 1, 16, 4, C("brown", 2))
    if stage == 0:
        for x in (12, 16, 20):
            p.dot(x, ground, C("tan", 4))
        p.rect(15, ground - 3, 2, 3, C("green", 4))
        return finish(im)
    grow = stage / max(1, stages)
    ripe = stage >= stages
    leaf, leaf_light = C("green", 2), C("green", 4)
    if kind == "tall":
        h = int(6 + 20 * grow)
        p.rect(15, ground - h, 3, h, C("green", 2))
        for i in range(1, h // 5 + 1):
            y = ground - i * 5
            side = -1 if i % 2 else 1
            p.line(16, y, 16 + side * 7, y - 4, leaf_light, width=2)
        if ripe:
            produce(p, kind, colour, 19, ground - h + 4, 2)
            p.rect(14, ground - h - 2, 5, 3, C("yellow", 3))
        elif stage == stages - 1 and regrow:
            p.rect(14, ground - h - 2, 5, 3, C("tan", 4))
    elif kind in ("gourd", "low"):
        spread = int(4 + 9 * grow)
        h = int(4 + 7 * grow)
        p.oval(16 - spread, ground - h, 2 * spread, h + 2, leaf)
        p.oval(16 - spread + 2, ground - h, spread, h // 2 + 1, leaf_light)
        if ripe:
            if kind == "gourd":
                produce(p, kind, colour, 14, ground - 9, 2)
            else:
                for x in (10, 16, 21):
                    produce(p, "bush", colour, x, ground - 6)
        elif stage == stages - 1:
            for x in (11, 19):
                p.rect(x, ground - h, 2, 2, C("grey", 5))  # flowers: the crop is coming (back)
    elif kind == "root":
        h = int(5 + 14 * grow)
        for dx in (-5, 0, 5):
            p.line(16, ground - 1, 16 + dx, ground - h + abs(dx) // 2, leaf, width=2)
            p.dot(16 + dx, ground - h + abs(dx) // 2, leaf_light)
        if ripe:
            produce(p, kind, colour, 13, ground - 5, 2)
    else:  # bush and vine
        h = int(6 + 18 * grow)
        if kind == "vine":
            p.rect(22, ground - h - 2, 2, h + 2, C("brown", 3))
        p.rect(15, ground - h, 2, h, C("green", 1))
        w = int(4 + 8 * grow)
        p.oval(16 - w, ground - h, 2 * w, h, leaf)
        p.oval(16 - w + 2, ground - h + 1, w, h // 2, leaf_light)
        if ripe:
            for x, y in ((10, ground - h + 4), (18, ground - h + 6), (13, ground - h // 2), (20, ground - h // 2 + 2)):
                produce(p, kind, colour, x, y)
        elif stage == stages - 1:
            for x, y in ((11, ground - h + 3), (19, ground - h + 5)):
                p.rect(x, y, 2, 2, C("grey", 5))
    return finish(im)


def finish(im, skip=()):
    outline(im)
    light_edges(im, skip=(INK, C("grey", 5)) + tuple(skip))
    return im


# ---------------------------------------------------------------- icons

FISH = ["blue", "grey", "teal", "green", "brown", "red", "pink", "purple", "yellow", "orange"]


def fish(p, fid, r):
    ramp = FISH[sum(map(ord, fid)) % len(FISH)]
    body = C(ramp, 2)
    long = fid in ("pike", "moon_eel", "herring", "sardine", "mackerel")
    flat = fid == "flounder"
    if fid == "crayfish":
        p.rect(5, 6, 6, 7, C("red", 2))
        p.rect(3, 3, 3, 4, C("red", 3))
        p.rect(10, 3, 3, 4, C("red", 3))
        p.rect(6, 13, 4, 2, C("red", 1))
        return
    if flat:
        p.oval(2, 4, 11, 9, body)
        p.dot(5, 7, INK)
        p.dot(8, 6, step(body, 1))
        return
    if fid == "moon_eel":
        for x in range(1, 14):
            y = 7 + (1 if x % 4 < 2 else -1)
            p.rect(x, y, 2, 3, C("purple", 2))
        p.dot(13, 7, C("yellow", 3))
        return
    if long:
        p.rect(2, 6, 10, 4, body)
        p.poly([(12, 8), (15, 5), (15, 11)], body)
    else:
        p.oval(2, 4, 10, 8, body)
        p.poly([(11, 8), (15, 4), (15, 12)], body)
    p.hline(3, 9 if long else 10, 8, step(body, 1))
    stripe = sum(map(ord, fid)) % 3
    if stripe == 1:
        for x in (5, 8):
            p.vline(x, 5, 5, step(body, -1))
    elif stripe == 2:
        p.hline(3, 7, 8, C("pink", 2) if ramp != "pink" else C("red", 2))
    p.dot(4, 6 if not long else 7, INK)


FORAGE = {
    "wild_leek": lambda p: (p.rect(7, 2, 2, 9, C("green", 3)), p.rect(5, 10, 6, 4, C("grey", 5)),
                            p.rect(10, 3, 2, 6, C("green", 4))),
    "dandelion": lambda p: (p.vline(8, 8, 7, C("green", 2)), p.oval(4, 2, 9, 8, C("yellow", 2)),
                            p.rect(7, 5, 3, 2, C("orange", 2))),
    "morel": lambda p: (p.rect(7, 10, 3, 5, C("grey", 4)), p.poly([(8, 1), (13, 11), (3, 11)], C("brown", 3)),
                        p.dot(7, 6, C("brown", 1)), p.dot(9, 8, C("brown", 1))),
    "wild_berry": lambda p: [p.oval(x, y, 4, 4, C("red", 2)) for x, y in ((3, 7), (7, 5), (9, 9), (5, 10))],
    "sweet_pea": lambda p: (p.vline(8, 7, 8, C("green", 2)), p.oval(3, 2, 6, 6, C("pink", 2)),
                            p.oval(8, 3, 5, 5, C("pink", 1))),
    "sea_grape": lambda p: [p.oval(x, y, 4, 4, C("teal", 3)) for x, y in ((5, 3), (8, 5), (4, 7), (7, 9), (9, 11))],
    "chanterelle": lambda p: (p.rect(7, 8, 3, 6, C("orange", 3)), p.oval(2, 3, 12, 6, C("orange", 2))),
    "hazelnut": lambda p: (p.oval(3, 5, 10, 9, C("brown", 3)), p.rect(4, 3, 8, 4, C("green", 3))),
    "blackberry": lambda p: [p.oval(x, y, 4, 4, C("purple", 0)) for x, y in ((4, 5), (8, 5), (6, 8), (6, 2))],
    "winter_root": lambda p: (p.poly([(4, 3), (12, 3), (8, 15)], C("tan", 3)), p.rect(6, 1, 4, 3, C("green", 2))),
    "holly": lambda p: (p.poly([(2, 8), (7, 3), (8, 12)], C("green", 1)), p.poly([(14, 8), (9, 3), (8, 12)], C("green", 2)),
                        p.oval(6, 7, 4, 4, C("red", 2))),
    "snow_yam": lambda p: (p.oval(2, 5, 12, 8, C("purple", 2)), p.rect(3, 4, 4, 2, C("grey", 5))),
}

GEMS = {"quartz": ("grey", 5), "agate": ("orange", 1), "topaz": ("yellow", 2), "amethyst": ("purple", 2),
        "jade": ("green", 3), "obsidian": ("grey", 0), "fire_opal": ("red", 3), "moon_pearl": ("pink", 3),
        "moonstone": ("purple", 3)}
METALS = {"cu": ("orange", 1), "fe": ("grey", 4), "au": ("yellow", 2)}


def gem(p, gid):
    c = C(*GEMS.get(gid, ("teal", 3)))
    if gid == "moon_pearl":
        p.oval(3, 3, 10, 10, c)
        p.dot(5, 5, C("grey", 5))
        return
    p.poly([(8, 2), (13, 6), (8, 14), (3, 6)], c)
    p.poly([(8, 2), (13, 6), (8, 6)], step(c, 1))
    if gid == "agate":
        p.hline(5, 8, 6, C("orange", 3))
    if gid == "moonstone":
        p.dot(7, 8, C("teal", 3))


def tool(p, tid):
    wood, metal = C("brown", 3), C("grey", 3)
    if tid == "tool_hoe":
        p.line(3, 13, 11, 4, wood, width=2)
        p.rect(9, 2, 5, 3, metal)
        p.rect(12, 4, 2, 3, metal)
    elif tid == "tool_can":
        p.rect(3, 6, 8, 7, C("teal", 2))
        p.line(10, 8, 14, 4, C("teal", 2), width=2)
        p.rect(4, 3, 6, 2, C("teal", 1))
        p.dot(14, 3, C("blue", 4))
    elif tid == "tool_axe":
        p.line(4, 14, 10, 3, wood, width=2)
        p.poly([(8, 2), (14, 3), (13, 9), (9, 6)], metal)
    elif tid == "tool_pick":
        p.line(4, 14, 10, 4, wood, width=2)
        p.line(3, 4, 13, 3, metal, width=2)
        p.dot(2, 5, metal)
        p.dot(14, 4, metal)
    else:  # bamboo rod
        p.line(2, 14, 13, 2, C("yellow", 1), width=2)
        p.line(13, 2, 14, 11, C("grey", 5))
        p.rect(13, 11, 2, 2, C("red", 2))


def icon(item, category, crop_id=None):
    im = new(16, 16)
    p = Pen(im)
    r = rng("item." + item)
    if category == "tool":
        tool(p, item)
    elif category == "seed":
        kind, colour = crop_style(crop_id or item)
        c = C(*colour)
        p.rect(3, 2, 10, 12, c)
        p.rect(3, 2, 10, 3, C("grey", 5))
        produce(p, kind, colour if colour[0] != "green" else ("green", 1), 6, 7)
        p.hline(3, 5, 10, step(c, -1))
    elif category == "crop":
        kind, colour = crop_style(item)
        if kind == "tall":
            produce(p, kind, colour, 6, 3, 2)
        elif kind == "gourd":
            produce(p, kind, colour, 4, 4, 2)
        elif kind == "root":
            produce(p, kind, colour, 4, 4, 2)
            p.rect(6, 1, 2, 3, C("green", 3))
            p.rect(9, 1, 2, 3, C("green", 4))
        elif kind == "vine":
            produce(p, kind, colour, 6, 3, 2)
        else:
            for x, y in ((3, 6), (8, 4), (7, 9)):
                produce(p, "bush", colour, x, y)
            p.rect(7, 2, 3, 2, C("green", 3))
    elif category == "fish":
        fish(p, item, r)
    elif category == "forage" and item in FORAGE:
        FORAGE[item](p)
    elif category in ("mineral", "gem"):
        gem(p, item)
    elif category == "material":
        if item == "wood":
            p.rect(2, 5, 12, 7, C("brown", 3))
            p.oval(11, 5, 4, 7, C("tan", 4))
        elif item == "stone":
            p.oval(2, 4, 12, 10, C("grey", 3))
        else:
            for x, y in ((3, 6), (8, 4), (7, 9)):
                p.oval(x, y, 6, 5, C("grey", 0))
    elif category == "ore":
        metal = METALS[item.split("_")[1]]
        p.oval(2, 4, 12, 10, C("grey", 2))
        for x, y in ((5, 6), (9, 8), (6, 10)):
            p.rect(x, y, 3, 2, C(*metal))
    elif category == "bar":
        metal = METALS[item.split("_")[1]]
        p.poly([(4, 5), (12, 5), (14, 12), (2, 12)], C(*metal))
        p.hline(5, 6, 7, step(C(*metal), 1))
    elif category == "geode":
        p.oval(2, 3, 12, 11, C("grey", 2))
        p.oval(5, 6, 6, 5, C("purple", 2))
    elif category == "placeable":
        if item == "fence":
            p.rect(3, 4, 3, 10, C("brown", 3))
            p.rect(10, 4, 3, 10, C("brown", 3))
            p.rect(1, 6, 14, 2, C("brown", 4))
            p.rect(1, 10, 14, 2, C("brown", 4))
        elif item == "scarecrow":
            p.vline(8, 6, 9, C("brown", 2))
            p.hline(3, 8, 11, C("brown", 2))
            p.oval(5, 1, 7, 6, C("tan", 4))
            p.rect(4, 1, 9, 2, C("yellow", 2))
        else:
            q = item == "quality_sprinkler"
            p.oval(4, 8, 8, 6, C("yellow", 2) if q else C("grey", 3))
            p.rect(7, 3, 2, 6, C("grey", 2))
            p.dot(4, 3, C("blue", 4))
            p.dot(12, 3, C("blue", 4))
    elif category == "machine":
        if item == "jam_pot":
            p.rect(4, 5, 8, 9, C("pink", 1))
            p.rect(3, 3, 10, 3, C("grey", 4))
        else:
            p.rect(3, 3, 10, 11, C("grey", 2))
            p.rect(6, 7, 4, 4, C("orange", 2))
    elif category == "jam":
        p.rect(4, 5, 8, 9, C("red", 2))
        p.rect(4, 3, 8, 3, C("grey", 5))
        p.rect(6, 8, 4, 3, C("grey", 5))
    elif category == "food":
        p.rect(4, 6, 8, 4, C("tan", 3))
        for x in (2, 11):
            p.oval(x, 4, 4, 4, C("tan", 3))
            p.oval(x, 8, 4, 4, C("tan", 3))
    elif category == "animal":
        p.oval(4, 3, 8, 11, C("tan", 4))
    elif category == "feed":
        p.rect(3, 5, 10, 9, C("tan", 3))
        p.rect(5, 2, 6, 4, C("tan", 2))
        p.rect(5, 9, 6, 2, C("green", 3))
    elif category == "treasure":
        p.rect(4, 6, 8, 4, C("yellow", 2))
        for x in (1, 11):
            p.oval(x, 4, 5, 4, C("yellow", 3))
            p.oval(x, 8, 5, 4, C("yellow", 3))
    elif category == "note":
        band = item.split("_", 1)[1]
        # a scroll in the band's colours
        p.rect(3, 3, 10, 10, BANDS[band][4])
        p.rect(2, 2, 12, 2, BAND_LIGHT[band])
        p.rect(2, 12, 12, 2, BAND_LIGHT[band])
        p.hline(5, 6, 6, BANDS[band][1])
        p.hline(5, 9, 5, BANDS[band][1])
    elif category == "trophy":
        gold = C("yellow", 2) if item == "goldenbone_trophy" else C("grey", 4)
        p.oval(3, 2, 10, 8, gold)
        p.rect(7, 9, 2, 3, gold)
        p.rect(4, 12, 8, 3, C("brown", 2))
        if item == "ballday_trophy":
            p.oval(6, 4, 4, 4, C("yellow", 3))
    elif category == "clue":
        if item == "torn_collar":
            p.oval(2, 3, 12, 10, C("red", 2))
            p.oval(5, 6, 6, 4, (0, 0, 0, 0))
            p.rect(12, 7, 3, 3, (0, 0, 0, 0))
            p.rect(7, 11, 2, 3, C("yellow", 2))
        elif item == "muddy_ribbon":
            p.poly([(2, 4), (8, 7), (2, 10)], C("blue", 2))
            p.poly([(14, 4), (8, 7), (14, 10)], C("blue", 2))
            p.rect(4, 10, 4, 3, C("brown", 2))
        elif item == "bell_charm":
            p.poly([(8, 2), (12, 11), (4, 11)], C("yellow", 2))
            p.rect(7, 11, 2, 2, C("yellow", 1))
        elif item == "chewed_map":
            p.rect(2, 3, 12, 10, C("tan", 4))
            p.line(4, 10, 11, 5, C("red", 2))
            p.rect(11, 10, 3, 3, (0, 0, 0, 0))
        else:
            p.rect(2, 7, 10, 4, C("grey", 4))
            p.rect(11, 6, 3, 6, C("grey", 3))
            p.dot(5, 7, INK)
    elif category == "satchel":
        p.rect(2, 5, 12, 9, C("brown", 3))
        p.rect(2, 5, 12, 4, C("brown", 4))
        p.rect(7, 8, 2, 2, C("yellow", 2))
        p.line(4, 5, 8, 1, C("brown", 2))
        p.line(12, 5, 8, 1, C("brown", 2))
    elif category == "ball":
        p.oval(3, 3, 10, 10, C("yellow", 3))
        p.line(4, 6, 12, 10, C("grey", 5))
    else:
        ramp = r.choice(["red", "blue", "green", "purple", "teal", "orange"])
        p.oval(3, 3, 10, 10, C(ramp, 2))
        p.dot(8, 8, C(ramp, 3))
    outline(im)
    light_edges(im, skip=(INK, C("grey", 5)))
    return im


def paint(entry):
    cls, prm = entry["class"], entry["params"]
    if cls == "crop":
        return crop(prm["crop"], prm["stage"], prm["stages"], prm["regrow"])
    if cls == "item":
        return icon(prm["item"], prm["category"], prm.get("crop"))
    return None
