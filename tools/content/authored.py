"""The structured sections that are authored by hand rather than derived:
skills, mine, bundles, renovations, residents, verbs and social.

gen_content.py writes them beside the derived sections so every file shares
one format. Item ids named here must be rows of the items table; the content
check in the test suite holds them to that.
"""

SKILLS = ["farming", "mining", "foraging", "fishing"]


def build_skills():
    # Total experience for levels 1 to 10, shared by all four skills.
    thresholds = [100, 380, 770, 1300, 2150, 3300, 4800, 6900, 10000, 15000]
    milestones = {
        "farming": [
            {"level": 1, "type": "recipe", "id": "scarecrow"},
            {"level": 2, "type": "recipe", "id": "sprinkler"},
            {"level": 3, "type": "recipe", "id": "jam_pot"},
            {"level": 4, "type": "canCharges", "value": 20},
            {"level": 5, "type": "cropSellBonus", "value": 0.1},
            {"level": 6, "type": "recipe", "id": "quality_sprinkler"},
            {"level": 8, "type": "canCharges", "value": 40},
            {"level": 10, "type": "cropSellBonusTotal", "value": 0.25},
        ],
        "mining": [
            {"level": 1, "type": "recipe", "id": "furnace"},
            {"level": 2, "type": "coalDropBonus", "value": 0.05},
            {"level": 3, "type": "geodeDropBonus", "value": 0.04},
            {"level": 4, "type": "smeltTimeMult", "value": 0.75},
            {"level": 5, "type": "doubleOreChance", "value": 0.1},
            {"level": 6, "type": "hazardDamageMult", "value": 0.75},
            {"level": 7, "type": "maxHpBonus", "value": 15},
            {"level": 8, "type": "goldOrePerRockBonus", "value": 1},
            {"level": 10, "type": "smeltTimeMult", "value": 0.5},
        ],
        "foraging": [
            {"level": 1, "type": "treeWoodBonus", "value": 1},
            {"level": 2, "type": "dailySpawnBonus", "value": 1},
            {"level": 3, "type": "forageSellBonus", "value": 0.1},
            {"level": 4, "type": "respawnRollMult", "value": 1.25},
            {"level": 5, "type": "rareForageBonus", "value": 1.0},
            {"level": 6, "type": "forageSilverMinChance", "value": 0.25},
            {"level": 8, "type": "forageSellBonus", "value": 0.2},
            {"level": 10, "type": "allForageMinSilver", "value": True},
        ],
        "fishing": [
            {"level": 1, "type": "castEnergy", "value": 7},
            {"level": 2, "type": "hardFishUnlock", "value": True},
            {"level": 3, "type": "fishSellBonus", "value": 0.1},
            {"level": 5, "type": "rareFishWeightMult", "value": 1.5},
            {"level": 6, "type": "castEnergy", "value": 6},
            {"level": 8, "type": "fishSellBonus", "value": 0.2},
            {"level": 10, "type": "catchesMinSilver", "value": True},
        ],
    }
    passives = {
        "toolEnergyFloor": 1.0,
        "toolEnergyPerLevel": -0.1,
        # Shown on level-up banners; keep equal to the fish section's greenZonePerLevel.
        "fishingGreenZonePerLevel": 0.02,
        "quality": {
            "goldBase": 0.01,
            "goldPerLevel": 0.015,
            "silverBase": 0.1,
            "silverPerLevel": 0.04,
            "silverCap": 0.6,
            "sellMult": {"silver": 1.25, "gold": 1.5},
        },
    }
    verb_xp = {
        "foragePickup": 10,
        "rockBreak": 5,
        "treeFell": 8,
        "scentResolve": {"base": 25, "bySniffEnergy": {"2": 25, "3": 35, "4": 45}},
    }
    return {"thresholds": thresholds, "milestones": milestones, "passives": passives, "verbXp": verb_xp}


# Landmark boxes and modifier scene regions, in tiles, per cave template. The
# landmark box sits on the template's signature prop; the scene region is open
# floor clear of the anchors and of every prop, since the scene hides the props
# beneath it (a hidden strata landmark could never be examined).
TEMPLATE_LAYOUT = [
    # landmark asset, landmark bbox, scene orientation, scene region
    ("drill_rack", [3, 9, 2, 2], "east", [14, 4, 4, 3]),
    ("root_fossil", [14, 8, 2, 2], "north", [5, 1, 4, 3]),
    ("survey_tripod", [14, 5, 2, 2], "east", [16, 5, 4, 3]),
    ("sluice_pump", [14, 9, 2, 2], "north", [7, 1, 4, 3]),
    ("bone_shrine", [9, 8, 2, 2], "north", [8, 1, 4, 3]),
    ("moon_pool", [10, 5, 2, 2], "north", [5, 1, 4, 3]),
    ("drill_rack", [10, 6, 2, 2], "east", [17, 1, 4, 3]),
    ("root_fossil", [8, 7, 2, 2], "west", [2, 9, 4, 3]),
    ("survey_tripod", [7, 7, 2, 2], "east", [17, 1, 4, 3]),
    ("sluice_pump", [12, 6, 2, 2], "west", [1, 12, 4, 3]),
    ("bone_shrine", [6, 7, 2, 2], "north", [11, 1, 4, 3]),
    ("moon_pool", [10, 9, 2, 2], "west", [1, 1, 4, 3]),
]

BAND_COLORS = {
    "copper": [222, 140, 84],
    "iron": [150, 170, 190],
    "gold": [246, 204, 92],
    "deep": [132, 110, 230],
}


def build_mine():
    templates = {}
    for i, (asset, bbox, orientation, region) in enumerate(TEMPLATE_LAYOUT, start=1):
        templates["mine_t%d" % i] = {
            "macroLandmark": {"bbox": bbox, "assetKey": "mine/landmark/%s" % asset},
            "modifierScene": {"orientation": orientation, "region": region},
        }

    def modifier(mid, bed, rule_id, value, feature, feature_box, radius, radius_y, energy, colors):
        return {
            "id": mid,
            "bedKey": bed,
            "rule": {"id": rule_id, "value": value},
            "sceneAssetPattern": "mine/modifier/%s/{band}/{orientation}" % mid,
            "sceneLight": {
                "feature": feature,
                "bandColors": colors,
                "radiusTiles": radius,
                "radiusYTiles": radius_y,
                "nativeEnergy": energy,
            },
            "sceneFeatures": {feature: feature_box},
        }

    modifiers = [
        # Hazards wait while the hero stands still.
        modifier("quiet_pocket", "bed.moss", "pause_when_still", 1.0, "moss_glow", [1, 1, 2, 1],
                 3.0, 2.0, 0.5, {"copper": [120, 200, 140], "iron": [110, 190, 150],
                                 "gold": [150, 210, 120], "deep": [100, 180, 200]}),
        # Standing water slows the vents: their warning lasts longer.
        modifier("flooded", "bed.puddle", "vent_warning_mult", 1.5, "pool_shine", [1, 1, 2, 2],
                 3.5, 2.5, 0.6, {"copper": [110, 160, 220], "iron": [100, 150, 210],
                                 "gold": [130, 170, 220], "deep": [90, 120, 230]}),
        # Loose ceilings: rockfalls give less warning.
        modifier("collapse", "bed.rubble", "rockfall_warning_mult", 0.75, "dust_shaft", [1, 0, 2, 2],
                 2.5, 3.0, 0.4, dict(BAND_COLORS)),
        # Nothing changes but the look of the floor.
        modifier("glowworms", "bed.plain", "none", 1.0, "worm_cluster", [0, 0, 3, 1],
                 4.0, 2.0, 0.7, {"copper": [180, 230, 170], "iron": [170, 220, 200],
                                 "gold": [210, 230, 160], "deep": [160, 200, 255]}),
    ]

    discoveries = [
        {"band": "copper", "flag": "mine_note_copper", "itemId": "note_copper", "almanacId": "note_copper",
         "title": "Copper strata"},
        {"band": "iron", "flag": "mine_note_iron", "itemId": "note_iron", "almanacId": "note_iron",
         "title": "Iron strata"},
        {"band": "gold", "flag": "mine_note_gold", "itemId": "note_gold", "almanacId": "note_gold",
         "title": "Gold strata"},
        {"band": "deep", "flag": "mine_note_deep", "itemId": "note_deep", "almanacId": "note_deep",
         "title": "Deep strata"},
    ]
    motifs = [
        {"band": band, "files": ["overlay.mine_motif.%s.%d.png" % (band, n) for n in range(3)]}
        for band in ("copper", "iron", "gold", "deep")
    ]
    return {
        "modifiers": modifiers,
        "templates": templates,
        "discoveries": discoveries,
        # Reference palette of the four bands; the scene lights carry their own.
        "bandColors": dict(BAND_COLORS),
        "motifs": motifs,
    }


def build_bundles():
    wings = [
        {
            "id": "garden",
            "name": "Garden Wing",
            "pup": "Rusty",
            "reward": {"flag": "greenhouse", "heartsAll": 50, "patron": "nana", "patronHearts": 150},
            "bundles": [
                {"id": "spring_basket", "name": "Spring Basket",
                 "needs": [{"id": "pawsnip", "qty": 5}, {"id": "turnip", "qty": 3},
                           {"id": "radish", "qty": 3}, {"id": "potato", "qty": 3}],
                 "reward": {"items": [{"id": "seed_strawberry", "qty": 5}], "gold": 200}},
                {"id": "summer_basket", "name": "Summer Basket",
                 "needs": [{"id": "tomato", "qty": 3}, {"id": "corn", "qty": 3},
                           {"id": "blueberry", "qty": 5}, {"id": "melon", "qty": 1}],
                 "reward": {"items": [{"id": "sprinkler", "qty": 4}]}},
                {"id": "prize_produce", "name": "Prize Produce",
                 "needs": [{"cat": "crop", "qty": 5, "minQuality": "silver"}],
                 "reward": {"items": [{"id": "jam_pot", "qty": 1}]}},
            ],
        },
        {
            "id": "creek",
            "name": "Creek Wing",
            "pup": "Juniper",
            "reward": {"flag": "bridge", "heartsAll": 50, "patron": "salty", "patronHearts": 150},
            "bundles": [
                {"id": "creek_catch", "name": "Creek Catch",
                 "needs": [{"id": "minnow", "qty": 1}, {"id": "chub", "qty": 1},
                           {"id": "crayfish", "qty": 1}, {"id": "mudcat", "qty": 1}],
                 "reward": {"gold": 400}},
                {"id": "pier_catch", "name": "Pier Catch",
                 "needs": [{"id": "sardine", "qty": 1}, {"id": "herring", "qty": 1},
                           {"id": "flounder", "qty": 1}, {"id": "mackerel", "qty": 1}],
                 "reward": {"items": [{"id": "biscuitsnack", "qty": 5}]}},
                {"id": "anglers_pride", "name": "Angler's Pride",
                 "needs": [{"cat": "fish", "distinct": 6}, {"gold": 500}],
                 "reward": {"items": [{"id": "quality_sprinkler", "qty": 1}]}},
            ],
        },
        {
            "id": "quarry",
            "name": "Quarry Wing",
            "pup": "Pickle",
            "reward": {"flag": "minecart", "heartsAll": 50, "patron": "anvil", "patronHearts": 150},
            "bundles": [
                # The mine reads this bundle's first need when it cracks geodes.
                {"id": "minerals", "name": "Minerals",
                 "needs": [{"cat": "mineral", "distinct": 3}],
                 "reward": {"items": [{"id": "geode", "qty": 5}]}},
                {"id": "smelter", "name": "Smelter's Bundle",
                 "needs": [{"id": "bar_cu", "qty": 5}, {"id": "bar_fe", "qty": 3},
                           {"id": "coal", "qty": 10}],
                 "reward": {"gold": 1000}},
                {"id": "stoneworks", "name": "Stoneworks",
                 "needs": [{"id": "stone", "qty": 100}, {"id": "wood", "qty": 100}],
                 "reward": {"items": [{"id": "furnace", "qty": 1}]}},
            ],
        },
        {
            "id": "hearth",
            "name": "Hearth Wing",
            "pup": "Toast",
            "reward": {"flag": "coop", "heartsAll": 50, "patron": "biscuit", "patronHearts": 150},
            "bundles": [
                {"id": "pantry", "name": "Pantry Shelf",
                 "needs": [{"id": "jam", "qty": 3}, {"id": "biscuitsnack", "qty": 3},
                           {"cat": "forage", "qty": 5}],
                 "reward": {"items": [{"id": "feed", "qty": 20}]}},
                {"id": "harvest_supper", "name": "Harvest Supper",
                 "needs": [{"id": "pumpkin", "qty": 2}, {"id": "cranberry", "qty": 5},
                           {"cat": "forage", "distinct": 3}],
                 "reward": {"gold": 500}},
                {"id": "hearth_fund", "name": "Hearth Fund",
                 "needs": [{"gold": 2500}],
                 "reward": {"scene": "kitchen"}},
            ],
        },
    ]
    meta = {
        "unlock": {"afterFirstWing": ["creek"], "afterTwoWings": ["quarry", "hearth"]},
        "finale": {
            "scene": "shelter_finale",
            "pups": True,
            "trophy": "goldenbone_trophy",
            "beats": [
                {"speaker": "nana", "text": "Look at it. Every wing lit, every bowl full."},
                {"speaker": "bruno", "text": "The caseboard is quiet for once. Nobody is lost tonight."},
                {"speaker": "biscuit", "text": "Rusty, Juniper, Pickle and Toast all want to come home with you."},
                {"speaker": "nana", "text": "This shelter stands because of you. Take this, and keep it by your door."},
                {"speaker": "", "text": "The pups tumble out after you, tails going, all the way to the farm."},
            ],
        },
    }
    return {"wings": wings, "meta": meta}


def build_renovations():
    # Priced so that, with the tools and farm upgrades, year one's purchases add up to about
    # what a good crops-and-machines year earns (tools/content/balance.py): the shelter's
    # renovations stay a goal into winter.
    return {"renovations": [
        {"id": "kennels", "name": "Kennel Block", "cost": 12000, "flag": "renov_kennels",
         "desc": "Warm kennels so shelter dogs can move to the farm"},
        {"id": "yard", "name": "Play Yard", "cost": 8000, "flag": "renov_yard",
         "desc": "A fenced yard for daily walks"},
        {"id": "medical", "name": "Medical Room", "cost": 25000, "flag": "renov_medical",
         "desc": "A clean room where hurt strays can heal"},
        {"id": "annex", "name": "Farm Annex", "cost": 40000, "flag": "renov_annex",
         "desc": "More room on the farm for every dog still waiting"},
    ]}


def build_residents():
    # The same ids as the shelter's ambient pups, so an adopted dog leaves the shelter.
    candidates = [
        {"id": "clover", "defaultName": "Clover", "requiresFlag": "", "prop": "pup1", "portrait": "garden"},
        {"id": "mochi", "defaultName": "Mochi", "requiresFlag": "", "prop": "pup2", "portrait": "hearth"},
        {"id": "rusty", "defaultName": "Rusty", "requiresFlag": "", "prop": "pup3", "portrait": "garden"},
        {"id": "juniper", "defaultName": "Juniper", "requiresFlag": "", "prop": "pup4", "portrait": "creek"},
        {"id": "pickle", "defaultName": "Pickle", "requiresFlag": "renov_medical", "prop": "pup1",
         "portrait": "quarry"},
        {"id": "toast", "defaultName": "Toast", "requiresFlag": "renov_annex", "prop": "pup2",
         "portrait": "hearth"},
    ]

    def point(x, y):
        return {"map": "farm", "x": x, "y": y}

    def day_slots(rest, wander):
        return [
            {"days": "all", "from": "6:00", "to": "12:00", "map": "farm", "at": wander[0],
             "path": wander, "patrol": True},
            {"days": "all", "from": "12:00", "to": "14:00", "map": "farm", "at": rest, "path": []},
            {"days": "all", "from": "14:00", "to": "20:00", "map": "farm", "at": wander[-1],
             "path": list(reversed(wander)), "patrol": True},
            {"days": "all", "from": "20:00", "to": "26:00", "map": "farm", "at": rest, "path": []},
        ]

    # Grass west and east of the field and south of the house, off the tilled rows; every
    # point on open ground clear of props, so no dog is nudged away from where it was put.
    farm_schedules = [
        day_slots(point(9, 10), [point(7, 12), point(11, 12), point(11, 15), point(7, 15)]),
        day_slots(point(33, 12), [point(31, 11), point(35, 11), point(35, 14), point(31, 14)]),
        day_slots(point(10, 16), [point(6, 17), point(10, 19), point(14, 19), point(14, 16)]),
    ]
    return {
        "rules": {
            "caps": [{"flag": "renov_kennels", "slots": 3}, {"flag": "renov_annex", "slots": 6}],
            "feedItem": "feed",
            "walkAffection": 2,
            "unfedAffectionDecay": 1,
        },
        "candidates": candidates,
        "farmSchedules": farm_schedules,
        "meta": {"namePool": ["Biscotti", "Dusty", "Hazel", "Marlow", "Pip", "Rolo", "Sunny",
                              "Tully", "Wren", "Ziggy"]},
    }


def build_verbs():
    # Sound ids and channels match the game's built-in table, which wins anyway;
    # gain and pitch are the only values the file decides.
    table = [
        ("harvest", "scoop", 1.0, 1.0),
        ("chop", "crack", 0.9, 1.0),
        ("mine", "crack", 1.0, 0.9),
        ("forage", "scoop", 0.9, 1.1),
        ("ship", "coin", 0.8, 1.0),
        ("sell", "coin", 0.9, 1.05),
        ("buy", "coin", 0.9, 0.95),
        ("eat", "blip", 0.8, 1.0),
        ("pet", "woof", 0.5, 0.85),
        ("gift", "blip", 0.9, 1.1),
        ("talk", "blip", 0.7, 1.0),
        ("dig-scent", "till", 1.0, 0.95),
        ("footsteps", "step", 0.4, 1.0),
    ]
    rows = []
    for vid, sfx, gain, pitch in table:
        channels = ["sfx", "visual"] if vid == "footsteps" else ["sfx", "visual", "haptic"]
        rows.append({"id": vid, "sfx": sfx, "channels": channels, "gain": gain, "pitch": pitch})
    return {"schema": 1, "verbs": rows}


def build_social():
    return {}


SECTIONS = {
    "skills": build_skills,
    "mine": build_mine,
    "bundles": build_bundles,
    "renovations": build_renovations,
    "residents": build_residents,
    "verbs": build_verbs,
    "social": build_social,
}
