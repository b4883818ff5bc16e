#!/usr/bin/env python3
"""Writes our twelve structured content sections.

items, crops, fish, forage and shops are derived from the tables here;
skills, mine, bundles, renovations, residents, verbs and social come from
authored.py.

Each topic is one small table below; the item rows of crops, seeds, fish and
forage are derived from those tables so counts and cross-references hold by
construction. Run from anywhere:

    python3 tools/content/gen_content.py          # rewrite content/*.json
    python3 tools/content/gen_content.py --check  # fail when a file is stale

Only the standard library is used.
"""

import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import authored  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

SEASONS = ["spring", "summer", "fall", "winter"]

# ---------------------------------------------------------------------------
# Crops. seed = what the store charges per seed; sell = price of one crop.
# energy = what eating one raw restores. Stages are watered nights.
# id, name, seasons, stageDays, regrow, seed price, sell, xp, energy, yield
CROPS = [
    # spring
    ("pawsnip", "Pawsnip", ["spring"], [1, 1, 1, 1], None, 20, 45, 8, 15, (1, 0.0, 0)),
    ("turnip", "Turnip", ["spring"], [1, 2, 2], None, 25, 60, 9, 15, (1, 0.0, 0)),
    ("radish", "Radish", ["spring"], [2, 2, 2], None, 40, 80, 12, 18, (1, 0.0, 0)),
    ("pea_pod", "Pea Pod", ["spring"], [2, 2, 2, 3], 3, 60, 35, 7, 10, (1, 0.1, 1)),
    ("strawberry", "Strawberry", ["spring"], [2, 2, 3, 3], 4, 100, 60, 10, 20, (1, 0.2, 1)),
    ("potato", "Potato", ["spring"], [1, 2, 2, 1], None, 50, 85, 12, 20, (1, 0.25, 1)),
    # summer
    ("tomato", "Tomato", ["summer"], [2, 2, 2, 3], 4, 50, 60, 8, 15, (1, 0.05, 1)),
    ("corn", "Corn", ["summer", "fall"], [2, 3, 3, 3], 4, 100, 60, 9, 18, (1, 0.0, 0)),
    ("blueberry", "Blueberry", ["summer"], [2, 3, 3, 3], 4, 80, 25, 5, 8, (3, 0.2, 1)),
    ("melon", "Melon", ["summer"], [3, 3, 3, 3], None, 80, 250, 25, 40, (1, 0.0, 0)),
    ("pepper", "Hot Pepper", ["summer"], [1, 2, 2, 2], 3, 40, 35, 6, 8, (1, 0.1, 1)),
    # fall
    ("pumpkin", "Pumpkin", ["fall"], [2, 3, 3, 3, 2], None, 100, 320, 30, 45, (1, 0.0, 0)),
    ("carrot", "Carrot", ["fall", "winter"], [1, 2, 2], None, 30, 80, 9, 15, (1, 0.1, 1)),
    ("cranberry", "Cranberry", ["fall"], [2, 2, 3, 3], 5, 240, 70, 8, 10, (2, 0.1, 1)),
    ("eggplant", "Eggplant", ["fall"], [2, 2, 2, 2], 5, 40, 75, 8, 15, (1, 0.0, 0)),
    ("beet", "Beet", ["fall", "winter"], [2, 2, 2], None, 40, 130, 12, 18, (1, 0.0, 0)),
]

# ---------------------------------------------------------------------------
# Fish. Every water has an easy fish in every season, winter included.
# id, name, water, seasons, rainOnly, difficulty, behavior, xpBase, sell
ALL = SEASONS
FISH = [
    ("minnow", "Minnow", "creek", ALL, False, 10, "smooth", 6, 15),
    ("chub", "Chub", "creek", ["spring", "summer", "fall"], False, 25, "smooth", 10, 30),
    ("brook_trout", "Brook Trout", "creek", ["spring", "fall"], False, 40, "dart", 14, 65),
    ("sunfish", "Sunfish", "creek", ["summer"], False, 20, "floater", 8, 30),
    ("mudcat", "Mudcat", "creek", ["summer", "fall"], False, 35, "sinker", 12, 55),
    ("crayfish", "Crayfish", "creek", ALL, False, 15, "sinker", 7, 25),
    ("rainbow_trout", "Rainbow Trout", "creek", ["spring", "summer"], True, 45, "mixed", 16, 90),
    ("pike", "Pike", "creek", ["fall", "winter"], False, 70, "dart", 28, 160),
    ("ice_perch", "Ice Perch", "creek", ["winter"], False, 30, "floater", 12, 50),
    ("sardine", "Sardine", "pier", ALL, False, 15, "smooth", 6, 20),
    ("herring", "Herring", "pier", ["spring", "fall", "winter"], False, 25, "mixed", 9, 35),
    ("flounder", "Flounder", "pier", ["summer", "fall"], False, 40, "sinker", 14, 70),
    ("mackerel", "Mackerel", "pier", ["summer", "fall", "winter"], False, 45, "dart", 15, 75),
    ("sea_bass", "Sea Bass", "pier", ["spring", "summer"], False, 60, "mixed", 24, 140),
    ("moon_eel", "Moon Eel", "pier", ["fall", "winter"], True, 80, "dart", 35, 260),
]

FISH_CONSTANTS = {
    "castEnergy": 8,
    "biteWaitSecMin": 2.0,
    "biteWaitSecMax": 6.0,
    "greenZoneBase": 0.4,
    "greenZonePerLevel": 0.02,
    "greenZoneRainBonus": 0.08,
    "greenZoneSnowPenalty": 0.04,
    "meterFillSeconds": 4.0,
    "meterDrainSeconds": 6.0,
    "hardDifficultyThreshold": 50,
    "hardWeightMultBeforeFishing2": 0.25,
    "perfectXpMult": 1.5,
}

# ---------------------------------------------------------------------------
# Forage: three finds a season. id, name, season, sell, energy
FORAGE = [
    ("wild_leek", "Wild Leek", "spring", 40, 12),
    ("dandelion", "Dandelion", "spring", 25, 8),
    ("morel", "Morel", "spring", 90, 15),
    ("wild_berry", "Wild Berry", "summer", 30, 10),
    ("sweet_pea", "Sweet Pea", "summer", 35, 0),
    ("sea_grape", "Sea Grape", "summer", 70, 12),
    ("chanterelle", "Chanterelle", "fall", 80, 15),
    ("hazelnut", "Hazelnut", "fall", 45, 12),
    ("blackberry", "Blackberry", "fall", 30, 10),
    ("winter_root", "Winter Root", "winter", 50, 12),
    ("holly", "Holly", "winter", 40, 0),
    ("snow_yam", "Snow Yam", "winter", 70, 15),
]

FORAGE_CONSTANTS = {
    "spawnsPerDayMin": 3,
    "spawnsPerDayMax": 5,
    "mapWeights": {"town": 1.0, "forest": 1.0, "creek": 1.0},
    "emptySlotRespawnChancePerDay": 0.4,
    "concurrentCap": 8,
}

# ---------------------------------------------------------------------------
# Minerals: what geodes crack into. id, name, sell, giftDefault
MINERALS = [
    ("quartz", "Quartz", 25, "neutral"),
    ("agate", "Agate", 60, "liked"),
    ("topaz", "Topaz", 80, "liked"),
    ("amethyst", "Amethyst", 100, "liked"),
    ("jade", "Jade", 120, "liked"),
    ("obsidian", "Obsidian", 130, "neutral"),
    ("fire_opal", "Fire Opal", 160, "liked"),
    ("moon_pearl", "Moon Pearl", 200, "liked"),
]

# ---------------------------------------------------------------------------
# Every other item, hand-listed. id, name, category, sellPrice, extra keys
OTHER_ITEMS = [
    # tools: never sold, never shipped
    ("tool_hoe", "Hoe", "tool", 0, {"notSellable": True}),
    ("tool_can", "Watering Can", "tool", 0, {"notSellable": True}),
    ("tool_axe", "Axe", "tool", 0, {"notSellable": True}),
    ("tool_pick", "Pickaxe", "tool", 0, {"notSellable": True}),
    ("bamboo_rod", "Bamboo Rod", "tool", 0, {"notSellable": True}),
    # materials
    ("wood", "Wood", "material", 2, {}),
    ("stone", "Stone", "material", 2, {}),
    ("coal", "Coal", "material", 15, {}),
    ("ore_cu", "Copper Ore", "ore", 5, {}),
    ("ore_fe", "Iron Ore", "ore", 10, {}),
    ("ore_au", "Gold Ore", "ore", 25, {}),
    ("bar_cu", "Copper Bar", "bar", 60, {}),
    ("bar_fe", "Iron Bar", "bar", 120, {}),
    ("bar_au", "Gold Bar", "bar", 150, {}),
    ("moonstone", "Moonstone", "gem", 200, {"giftDefault": "liked"}),
    ("geode", "Geode", "geode", 50, {}),
    # things to place or run
    ("scarecrow", "Scarecrow", "placeable", 30, {}),
    ("sprinkler", "Sprinkler", "placeable", 80, {}),
    ("quality_sprinkler", "Quality Sprinkler", "placeable", 160, {}),
    ("fence", "Fence", "placeable", 2, {}),
    ("jam_pot", "Jam Pot", "machine", 50, {}),
    ("furnace", "Furnace", "machine", 60, {}),
    # goods
    ("jam", "Jam", "jam", 0, {"dynamicPrice": "jam", "jamFormula": {"mult": 1.5, "add": 0.0},
                              "energy": 30, "giftDefault": "liked"}),
    ("biscuitsnack", "Biscuit Snack", "food", 40, {"energy": 25, "giftDefault": "liked"}),
    ("egg", "Egg", "animal", 50, {"energy": 20}),
    ("feed", "Hen Feed", "feed", 5, {}),
    ("goldenbone", "Golden Bone", "treasure", 750, {"giftDefault": "loved"}),
    # mine notes: kept for the almanac, never sold
    ("note_copper", "Copper Strata Note", "note", 0, {"notSellable": True}),
    ("note_iron", "Iron Strata Note", "note", 0, {"notSellable": True}),
    ("note_gold", "Gold Strata Note", "note", 0, {"notSellable": True}),
    ("note_deep", "Deep Strata Note", "note", 0, {"notSellable": True}),
    # trophies
    ("ballday_trophy", "Ball Day Trophy", "trophy", 0, {"notSellable": True}),
    ("goldenbone_trophy", "Golden Bone Trophy", "trophy", 0, {"notSellable": True}),
    # scent clues: dug up on trails and carried back to their owners
    ("torn_collar", "Torn Collar", "clue", 0, {"notSellable": True}),
    ("muddy_ribbon", "Muddy Ribbon", "clue", 0, {"notSellable": True}),
    ("bell_charm", "Bell Charm", "clue", 0, {"notSellable": True}),
    ("chewed_map", "Chewed Map", "clue", 0, {"notSellable": True}),
    ("lost_whistle", "Lost Whistle", "clue", 0, {"notSellable": True}),
]

# ---------------------------------------------------------------------------
# Vendors. Seeds come from the store; prices follow the crop table.
MARKET_WEEKS = {
    # week of the season -> (item, price, lot, seasons or None for all) rows for the
    # Sunday market; its seeds undercut the store a little.
    1: [("egg", 70, 1, None), ("feed", 80, 5, None),
        ("seed_strawberry", 90, 1, ["spring"]), ("seed_melon", 75, 1, ["summer"]),
        ("seed_cranberry", 220, 1, ["fall"])],
    2: [("coal", 30, 1, None), ("geode", 90, 1, None),
        ("seed_potato", 45, 1, ["spring"]), ("seed_blueberry", 70, 1, ["summer"]),
        ("seed_pumpkin", 90, 1, ["fall"]), ("bar_cu", 150, 1, ["winter"])],
    3: [("jam_pot", 400, 1, None), ("biscuitsnack", 80, 1, None),
        ("seed_radish", 35, 1, ["spring"]), ("seed_corn", 130, 1, ["summer"]),
        ("seed_beet", 35, 1, ["fall"])],
    4: [("wood", 30, 10, None), ("stone", 30, 10, None),
        ("seed_pea_pod", 55, 1, ["spring"]), ("seed_tomato", 45, 1, ["summer"]),
        ("seed_eggplant", 35, 1, ["fall"]), ("quality_sprinkler", 900, 1, ["winter"])],
}

UPGRADES_BISCUIT = [
    {"id": "backpack", "name": "Bigger Backpack", "price": 2000, "once": True},
]
UPGRADES_MAPLE = [
    {"id": "bed", "name": "Patchwork Bed", "price": 1200, "once": True},
    {"id": "coop", "name": "Hen Coop", "price": 4000, "once": True},
    {"id": "greenhouse_expansion", "name": "Greenhouse East Beds", "price": 6000,
     "requiresFlag": "greenhouse", "once": True},
]


def crop_seed_id(crop_id):
    return "seed_" + crop_id


def item_row(item_id, name, category, sell, extra=None):
    # Every key a reader takes is written out, so a row reads the same with or
    # without the code's defaults.
    extra = dict(extra or {})
    row = {"id": item_id, "name": name, "category": category, "sellPrice": sell}
    for key in ("dynamicPrice", "jamFormula"):
        if key in extra:
            row[key] = extra.pop(key)
    row["notSellable"] = extra.pop("notSellable", False)
    row["energy"] = extra.pop("energy", 0)
    row["giftDefault"] = extra.pop("giftDefault", "neutral")
    assert not extra, extra
    return row


def build_items():
    rows = []
    by_id = {r[0]: r for r in OTHER_ITEMS}

    def add(item_id):
        _, name, cat, sell, extra = by_id[item_id]
        rows.append(item_row(item_id, name, cat, sell, extra))

    for tool in ("tool_hoe", "tool_can", "tool_axe", "tool_pick", "bamboo_rod"):
        add(tool)
    for c in CROPS:
        cid, name, seasons = c[0], c[1], c[2]
        rows.append(item_row(crop_seed_id(cid), name + " Seeds", "seed", c[5] // 2))
    for c in CROPS:
        cid, name, sell, energy = c[0], c[1], c[6], c[8]
        extra = {"energy": energy} if energy > 0 else {}
        rows.append(item_row(cid, name, "crop", sell, extra))
    for f in FISH:
        rows.append(item_row(f[0], f[1], "fish", f[8]))
    for f in FORAGE:
        extra = {"energy": f[4]} if f[4] > 0 else {}
        rows.append(item_row(f[0], f[1], "forage", f[3], extra))
    for m in MINERALS:
        extra = {"giftDefault": m[3]} if m[3] != "neutral" else {}
        rows.append(item_row(m[0], m[1], "mineral", m[2], extra))
    listed = {r["id"] for r in rows}
    for r in OTHER_ITEMS:
        if r[0] not in listed:
            add(r[0])
    return {"items": rows}


def build_crops():
    rows = []
    for cid, name, seasons, stages, regrow, _seed, sell, xp, _energy, yld in CROPS:
        rows.append({
            "id": cid,
            "seed": crop_seed_id(cid),
            "name": name,
            "seasons": seasons,
            "stageDays": stages,
            "regrow": regrow,
            "yield": {"base": yld[0], "bonusChance": yld[1], "bonusQty": yld[2]},
            "xp": xp,
            "sell": sell,
        })
    return {
        "crops": rows,
        "meta": {"startGold": 500, "day1Grant": {"seed": "seed_pawsnip", "qty": 15}},
    }


def build_fish():
    rows = []
    for fid, name, water, seasons, rain_only, difficulty, behavior, xp, _sell in FISH:
        rows.append({
            "id": fid,
            "name": name,
            "water": water,
            "seasons": list(seasons),
            "rainOnly": rain_only,
            "difficulty": difficulty,
            "behavior": behavior,
            "xpBase": xp,
        })
    return {"fish": rows, "constants": FISH_CONSTANTS}


def build_forage():
    rows = [{"id": f[0], "name": f[1], "season": f[2], "sell": f[3]} for f in FORAGE]
    return {"items": rows, "constants": FORAGE_CONSTANTS}


def build_shops():
    seed_stock = [{"item": crop_seed_id(c[0]), "price": c[5], "seasons": list(c[2])} for c in CROPS]
    store_stock = seed_stock + [
        {"item": "feed", "price": 20},
        {"item": "biscuitsnack", "price": 90},
        {"item": "fence", "price": 10},
    ]
    market_stock = []
    for week in sorted(MARKET_WEEKS):
        for item, price, lot, seasons in MARKET_WEEKS[week]:
            row = {"item": item, "price": price}
            if lot > 1:
                row["qty"] = lot
            if seasons:
                row["seasons"] = seasons
            row["week"] = week
            market_stock.append(row)
    vendors = [
        {
            "id": "biscuit",
            "name": "BISCUIT'S STORE",
            "closedDays": [],
            "openFrom": "09:00",
            "openTo": "17:00",
            "stock": store_stock,
            "buysCategories": ["crop", "forage", "animal", "jam", "food"],
            "upgrades": UPGRADES_BISCUIT,
        },
        {
            "id": "anvil",
            "name": "ANVIL'S SMITHY",
            "closedDays": [],
            "openFrom": "09:00",
            "openTo": "16:00",
            "stock": [
                {"item": "coal", "price": 40},
                {"item": "ore_cu", "price": 25},
                {"item": "ore_fe", "price": 60},
                {"item": "ore_au", "price": 150},
                # so a farmer who never mines can still have the first tool upgrades
                {"item": "bar_cu", "price": 150},
            ],
            "buysCategories": ["ore", "bar", "mineral", "gem", "geode", "material"],
            "toolUpgrades": {
                "tools": ["hoe", "can", "axe", "pick"],
                "daysOut": 2,
                "tiers": {
                    "copper": {"gold": 2000, "barId": "bar_cu", "bars": 5},
                    "gold": {"gold": 5000, "barId": "bar_au", "bars": 5},
                    "moonsteel": {"gold": 12000, "barId": "moonstone", "bars": 3},
                },
            },
            "services": [{"id": "crack_geode", "name": "Crack a geode", "price": 25}],
        },
        {
            "id": "maple",
            "name": "MAPLE'S WORKSHOP",
            "closedDays": [],
            "openFrom": "09:00",
            "openTo": "17:00",
            "stock": [
                {"item": "wood", "price": 15, "qty": 5},
                {"item": "stone", "price": 15, "qty": 5},
                {"item": "scarecrow", "price": 120},
            ],
            "buysCategories": ["material"],
            "upgrades": UPGRADES_MAPLE,
        },
        {
            "id": "salty",
            "name": "SALTY'S PIER",
            "openFrom": "08:00",
            "openTo": "17:00",
            "stock": [
                {"item": "bamboo_rod", "price": 300},
            ],
            "buysCategories": ["fish"],
            "firstVisitGift": {"item": "bamboo_rod", "qty": 1},
        },
        {
            "id": "market",
            "name": "SHELTER MARKET",
            "openDays": ["sun"],
            "openFrom": "12:00",
            "openTo": "15:00",
            "stock": market_stock,
            "buysCategories": ["crop", "forage", "fish", "jam"],
        },
    ]
    return {"vendors": vendors}


SECTIONS = {
    "items": build_items,
    "crops": build_crops,
    "fish": build_fish,
    "forage": build_forage,
    "shops": build_shops,
}
SECTIONS.update(authored.SECTIONS)


def render(value):
    return json.dumps(value, indent=2, ensure_ascii=False) + "\n"


def main(argv):
    check = "--check" in argv
    stale = []
    for name, build in SECTIONS.items():
        path = os.path.join(CONTENT, name + ".json")
        text = render(build())
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            os.makedirs(CONTENT, exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    if stale:
        for path in stale:
            print("stale: %s (run tools/content/gen_content.py)" % path, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
