#!/usr/bin/env python3
"""What each way of earning is worth, from the shipped content and the rules' formulas.

    python3 tools/content/balance.py [--content DIR]

Reads content/*.json (run gen_content.py first after a table change) and prints:
per crop the seed, days to harvest, regrowth, value per harvest at farming 0 and 10 and gold
per tile per day over its seasons; gold per energy point of each activity; the hens; and what
the year-1 purchases cost. Only the standard library is used.

The model, kept simple on purpose:
- A tool use costs max(floor, 2.0 + perLevel x level) energy. A crop tile costs one hoe use and
  one can use per watered night (hand watering, no sprinklers): the energy-hungry way.
- A crop is planted on the first day it can be; a one-shot crop is replanted at each harvest.
  Value = sell x expected yield x expected quality multiplier x (1 + crop sell bonus).
- A rock costs PICK_HITS x the pickaxe use; it is worth its drop chances at the band's odds,
  ore at the better of selling it and smelting five into a bar, geodes at the better of selling
  and cracking. Fishing counts every cast as a landed fish of the season's pool.
- Levels 0, 5 and 10 stand for a whole year's range; the limits hold at each of them.
"""

import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CONTENT = os.path.join(ROOT, "content")
if "--content" in sys.argv:  # another tree's content folder, to compare
    CONTENT = sys.argv[sys.argv.index("--content") + 1]
SEASONS = ["spring", "summer", "fall", "winter"]
DAYS = 28

# The rules' own constants (not content): mine bands, pickaxe hits, geode odds, jam and hens.
BANDS = [
    # id, ore, ore_chance, ore_min, ore_max, coal, geode, moonstone chance
    ("copper", "ore_cu", 0.25, 1, 3, 0.1, 0.08, 0.0),
    ("iron", "ore_fe", 0.25, 1, 3, 0.1, 0.1, 0.0),
    ("gold", "ore_au", 0.2, 1, 2, 0.1, 0.1, 0.0),
    ("deep", "ore_au", 0.25, 1, 3, 0.12, 0.14, 0.06),
]
ORE_TO_BAR = {"ore_cu": "bar_cu", "ore_fe": "bar_fe", "ore_au": "bar_au"}
PICK_HITS = [2, 1, 1, 1]
TOOL_AOE_TILES = [1, 3, 9, 15]  # tiles the hoe and the can reach per use, by tool tier
TIERS = (0, 1, 3)
GEODE_MINERAL_CHANCE = 0.7
GEODE_ORE_QTY = 3
GEODE_FEE = 25
JAM_DAYS = 2
HEN_PRICE = 800
HEN_CAP = 4
LEVELS = (0, 5, 10)


def load(name):
    with open(os.path.join(CONTENT, name + ".json"), encoding="utf-8") as f:
        return json.load(f)


class Content:
    def __init__(self):
        self.items = {r["id"]: r for r in load("items")["items"]}
        self.crops = load("crops")["crops"]
        self.fish = load("fish")
        self.forage = load("forage")["items"]
        self.shops = {v["id"]: v for v in load("shops")["vendors"]}
        self.skills = load("skills")
        self.bundles = load("bundles")
        self.renovations = load("renovations")["renovations"]
        store = self.shops["biscuit"]["stock"]
        self.seed_price = {r["item"]: r["price"] for r in store}

    def price(self, item):
        return self.items[item]["sellPrice"]

    def milestones(self, skill, level):
        return [m for m in self.skills["milestones"][skill] if m["level"] <= level]

    def latest(self, skill, level, kind, default=0.0):
        rows = [m for m in self.milestones(skill, level) if m["type"] == kind]
        return rows[-1]["value"] if rows else default

    def total(self, skill, level, kind):
        return sum(m["value"] for m in self.milestones(skill, level) if m["type"] == kind)

    def sell_bonus(self, skill, level, kind, total_kind=None):
        value = 0.0
        for m in self.milestones(skill, level):
            if total_kind and m["type"] == total_kind:
                return m["value"]
            if m["type"] == kind:
                value += m["value"]
        return value

    def tool_cost(self, level):
        p = self.skills["passives"]
        return max(p["toolEnergyFloor"], 2.0 + p["toolEnergyPerLevel"] * level)

    def quality_mult(self, level):
        q = self.skills["passives"]["quality"]
        gold = q["goldBase"] + q["goldPerLevel"] * level
        silver = min(q["silverCap"], q["silverBase"] + q["silverPerLevel"] * level)
        m = q["sellMult"]
        return gold * m["gold"] + (1 - gold) * (silver * m["silver"] + (1 - silver))


# ---- crops -------------------------------------------------------------------------------

def crop_value(c, crop, level):
    y = crop["yield"]
    qty = y["base"] + y["bonusChance"] * y["bonusQty"]
    bonus = c.sell_bonus("farming", level, "cropSellBonus", "cropSellBonusTotal")
    return crop["sell"] * qty * c.quality_mult(level) * (1 + bonus)


def crop_plan(crop, season):
    """Harvest days and plantings from the first day of `season` to the end of the crop's run."""
    seasons = crop["seasons"]
    run = 1
    i = SEASONS.index(season)
    while i + run < len(SEASONS) and SEASONS[i + run] in seasons:
        run += 1
    days = run * DAYS
    grow = sum(crop["stageDays"])
    harvests, plantings, waterings = 0, 0, 0
    day = 0
    while True:
        if crop["regrow"] and harvests > 0:
            if day + crop["regrow"] > days:
                break
            day += crop["regrow"]
            waterings += crop["regrow"]
        else:
            if day + grow > days:
                break
            plantings += 1
            day += grow
            waterings += grow
        harvests += 1
    return days, harvests, plantings, waterings


def crop_row(c, crop, season, level, tier=0):
    days, harvests, plantings, waterings = crop_plan(crop, season)
    seed = c.seed_price.get(crop["seed"], 0)
    gold = harvests * crop_value(c, crop, level) - plantings * seed
    energy = (plantings + waterings) * c.tool_cost(level) / TOOL_AOE_TILES[tier]
    return {
        "days": days, "harvests": harvests, "gold": gold,
        "per_day": gold / days, "per_energy": gold / energy if energy else 0.0,
        "raw_per_energy": harvests * crop_value(c, crop, level) / energy if energy else 0.0,
    }


def season_crops(c, season):
    return [k for k in c.crops if season in k["seasons"]]


def best_crop(c, season, level, key, tier=0):
    rows = [crop_row(c, k, season, level, tier)[key] for k in season_crops(c, season)]
    return max(rows) if rows else 0.0


# ---- other activities ----------------------------------------------------------------------

def ore_value(c, ore):
    bar = ORE_TO_BAR[ore]
    smelted = (c.price(bar) - c.price("coal")) / 5.0
    return max(c.price(ore), smelted)


def geode_value(c, band_ore):
    minerals = [r["sellPrice"] for r in c.items.values() if r["category"] == "mineral"]
    crack = GEODE_MINERAL_CHANCE * sum(minerals) / len(minerals) + \
        (1 - GEODE_MINERAL_CHANCE) * GEODE_ORE_QTY * ore_value(c, band_ore) - GEODE_FEE
    return max(c.price("geode"), crack)


def rock(c, band, level, tier):
    bid, ore, chance, lo, hi, coal, geode, moon = band
    qty = (lo + hi) / 2.0 * (1 + c.latest("mining", level, "doubleOreChance"))
    ore_qty = chance * qty
    if bid == "gold":
        ore_qty += round(c.total("mining", level, "goldOrePerRockBonus"))
    value = ore_qty * ore_value(c, ore)
    value += (coal + c.total("mining", level, "coalDropBonus")) * c.price("coal")
    value += moon * c.price("moonstone")
    value += (geode + c.total("mining", level, "geodeDropBonus")) * geode_value(c, ore)
    energy = PICK_HITS[tier] * c.tool_cost(level)
    return value / energy


def fishing(c, water, season, level):
    k = c.fish["constants"]
    pool = [f for f in c.fish["fish"] if f["water"] == water and season in f["seasons"]]
    hard_unlocked = any(m["type"] == "hardFishUnlock" for m in c.milestones("fishing", level))
    rare = c.latest("fishing", level, "rareFishWeightMult", 1.0)
    weights = []
    for f in pool:
        w = 1.0
        if f["difficulty"] > k["hardDifficultyThreshold"]:
            w *= (1.0 if hard_unlocked else k["hardWeightMultBeforeFishing2"]) * rare
        weights.append(w)
    bonus = c.sell_bonus("fishing", level, "fishSellBonus")
    mean = sum(w * c.price(f["id"]) for f, w in zip(pool, weights)) / sum(weights)
    value = mean * c.quality_mult(level) * (1 + bonus)
    return value / c.latest("fishing", level, "castEnergy", k["castEnergy"])


def jam_value(c, crop):
    f = c.items["jam"]["jamFormula"]
    return int(crop["sell"] * f["mult"] + f["add"])


def hens(c):
    """Gold a day from four petted, fed hens over their first 45 days, and the coop's payback."""
    egg = c.price("egg")
    feed = next(r["price"] for r in c.shops["biscuit"]["stock"] if r["item"] == "feed")
    sell = c.skills["passives"]["quality"]["sellMult"]
    total = 0.0
    for day in range(45):
        aff = min(10, 1 + day)
        gold = aff * 0.04
        silver = (1 - gold) * min(1.0, 0.1 + aff * 0.06)
        mult = gold * sell["gold"] + silver * sell["silver"] + (1 - gold - silver)
        total += egg * mult - feed
    per_hen_day = total / 45
    coop = next(u["price"] for u in c.shops["maple"]["upgrades"] if u["id"] == "coop")
    outlay = coop + HEN_CAP * HEN_PRICE
    return per_hen_day, outlay, outlay / (HEN_CAP * per_hen_day)


def purchases(c):
    rows = []
    for vendor in c.shops.values():
        for u in vendor.get("upgrades", []):
            rows.append((u["name"], u["price"]))
        tu = vendor.get("toolUpgrades")
        if tu:
            for tier, t in tu["tiers"].items():
                bar_cost = t["bars"] * max(c.price(t["barId"]), 1)
                rows.append(("%d tools to %s" % (len(tu["tools"]), tier),
                             len(tu["tools"]) * (t["gold"] + bar_cost)))
    for r in c.renovations:
        rows.append((r["name"], r["cost"]))
    rows.append(("4 hens", HEN_CAP * HEN_PRICE))
    return rows


def crops_and_machines_year(c):
    """A good crops-and-machines year: 140 energy a day into the season's best crop by gold per
    energy at farming 5, half of it jarred. Winter counts its own crops."""
    total = 0.0
    for season in SEASONS:
        crops = season_crops(c, season)
        if not crops:
            continue
        best = max(crops, key=lambda k: crop_row(c, k, season, 5)["per_energy"])
        row = crop_row(c, best, season, 5)
        jam_ratio = jam_value(c, best) / crop_value(c, best, 5)
        total += 140 * DAYS * row["per_energy"] * (0.5 + 0.5 * max(1.0, jam_ratio))
    return total


# ---- the report --------------------------------------------------------------------------

def report(c):
    out = []
    out.append("CROPS (one tile, planted on the first day of its season; gold after seeds)")
    out.append("%-11s %-13s %4s %4s %6s %6s %6s  %-13s %s" % (
        "crop", "seasons", "seed", "days", "regrow", "val@0", "val@10", "g/tile/day", "g/energy @0/@10"))
    for k in c.crops:
        season = k["seasons"][0]
        r0, r10 = crop_row(c, k, season, 0), crop_row(c, k, season, 10)
        out.append("%-11s %-13s %4d %4d %6s %6.1f %6.1f  %5.1f / %5.1f  %5.1f / %5.1f" % (
            k["id"], "+".join(k["seasons"]), c.seed_price.get(k["seed"], 0), sum(k["stageDays"]),
            k["regrow"] or "-", crop_value(c, k, 0), crop_value(c, k, 10), r0["per_day"], r10["per_day"],
            r0["per_energy"], r10["per_energy"]))
    out.append("")
    out.append("GOLD PER ENERGY POINT (levels 0 / 5 / 10; hoe and can of a tier reach more tiles a use)")

    def line(name, fn):
        out.append("%-34s %s" % (name, " / ".join("%6.1f" % fn(L) for L in LEVELS)))

    for season in SEASONS:
        for tier in TIERS:
            line("best crop, %s, tools tier %d" % (season, tier),
                 lambda L, s=season, t=tier: best_crop(c, s, L, "per_energy", t))
        line("  best crop made into jam",
             lambda L, s=season: max([crop_row(c, k, s, L)["raw_per_energy"] * jam_value(c, k) / crop_value(c, k, L)
                                      for k in season_crops(c, s)] or [0.0]))
        for water in ("creek", "pier"):
            line("  fishing, %s" % water, lambda L, s=season, w=water: fishing(c, w, s, L))
    for band in BANDS:
        for tier in TIERS:
            line("mine %s band, pick tier %d" % (band[0], tier), lambda L, b=band, t=tier: rock(c, b, L, t))
    out.append("forage: no energy; %s gold a find on average" % round(
        sum(f["sell"] for f in c.forage) / len(c.forage)))
    snack = c.items["biscuitsnack"]
    out.append("snack: %d energy (a day's tool work is %d uses at level 0)" % (
        snack["energy"], 140 / c.tool_cost(0)))
    per_hen, outlay, payback = hens(c)
    out.append("")
    out.append("HENS: %.1f gold a hen a day (first 45 days); coop and four hens %d gold, repaid in %.0f days" % (
        per_hen, outlay, payback))
    out.append("")
    out.append("YEAR-1 PURCHASES")
    rows = purchases(c)
    for name, cost in rows:
        out.append("  %-28s %7d" % (name, cost))
    out.append("  %-28s %7d" % ("total", sum(cost for _, cost in rows)))
    out.append("  %-28s %7d" % ("crops-and-machines year", crops_and_machines_year(c)))
    return "\n".join(out)


def limits(c):
    """The balance targets; each failure is one line."""
    faults = []
    for season in SEASONS:
        if not season_crops(c, season):
            faults.append("%s: no crop grows" % season)
            continue
        for L in LEVELS:
            best = best_crop(c, season, L, "per_energy")
            for band in BANDS:
                for tier in TIERS:
                    # the pickaxe against hoe and can of the same tier
                    yard = best_crop(c, season, L, "per_energy", tier)
                    v = rock(c, band, L, tier)
                    if v > 2 * yard:
                        faults.append("%s L%d: mine %s tier %d %.1f > 2 x %.1f" % (season, L, band[0], tier, v, yard))
            for water in ("creek", "pier"):
                v = fishing(c, water, season, L)
                if v > 2 * best:
                    faults.append("%s L%d: fishing %s %.1f > 2 x %.1f" % (season, L, water, v, best))
        # a crop is judged from the season it is first sown in; later it carries over
        sown = [k for k in season_crops(c, season) if k["seasons"][0] == season]
        tiles = [crop_row(c, k, season, 5)["per_day"] for k in sown]
        for k in sown:
            v = crop_row(c, k, season, 5)["per_day"]
            if v * 1.5 < max(tiles):
                faults.append("%s: %s %.1f a tile a day, under %.1f / 1.5" % (season, k["id"], v, max(tiles)))
    for k in c.crops:
        j = jam_value(c, k)
        if not k["sell"] <= j <= 2 * k["sell"]:
            faults.append("jam of %s worth %d against %d" % (k["id"], j, k["sell"]))
    per_hen, outlay, payback = hens(c)
    if payback > 45:
        faults.append("coop and four hens repay in %.0f days" % payback)
    return faults


def main():
    c = Content()
    print(report(c))
    faults = limits(c)
    print("")
    print("LIMITS: " + ("all met" if not faults else "%d not met" % len(faults)))
    for f in faults:
        print("  " + f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
