// A small in-memory valley for the money, machine, hen and villager rules: a handful of
// items, two crops, three vendors, three villagers and a pup.
#pragma once

#include "record/content_db.hpp"
#include "platform/json.hpp"

namespace loamridge::testing {

// A bag stack; no quality unless one is named.
inline Json stack(const char* id, std::int64_t qty, const char* quality = nullptr) {
  Json s = {{"id", id}, {"qty", qty}};
  // The key is left out rather than set to null, so a plain stack equals JSON written without a
  // quality.
  if (quality != nullptr) s["quality"] = quality;
  return s;
}

// Rows differ in which fields they carry, so rules meet both forms: the ores and bars have no
// name, the machines no sellPrice, and jam has a formula in place of a fixed price. Filling in a
// field may take away the case a test leans on.
inline Json village_items() {
  return Json::parse(R"([
    {"id": "turnip", "name": "Turnip", "category": "crop", "sellPrice": 100},
    {"id": "pawsnip", "name": "Pawsnip", "category": "crop", "sellPrice": 40},
    {"id": "seed_turnip", "name": "Turnip Seeds", "category": "seed", "sellPrice": 10},
    {"id": "jam", "name": "Jam", "category": "jam", "dynamicPrice": "jam", "jamFormula": {"mult": 2.0, "add": 50.0}},
    {"id": "berry", "name": "Berry", "category": "forage", "sellPrice": 30},
    {"id": "trout", "name": "Trout", "category": "fish", "sellPrice": 80},
    {"id": "wood", "name": "Wood", "category": "material", "sellPrice": 2},
    {"id": "stone", "name": "Stone", "category": "material", "sellPrice": 2},
    {"id": "coal", "name": "Coal", "category": "material", "sellPrice": 15},
    {"id": "ore_cu", "category": "ore", "sellPrice": 5},
    {"id": "ore_fe", "category": "ore", "sellPrice": 10},
    {"id": "ore_au", "category": "ore", "sellPrice": 25},
    {"id": "ore_moon", "category": "ore", "sellPrice": 90},
    {"id": "bar_cu", "category": "bar", "sellPrice": 60},
    {"id": "bar_fe", "category": "bar", "sellPrice": 120},
    {"id": "bar_au", "category": "bar", "sellPrice": 250},
    {"id": "feed", "category": "feed", "sellPrice": 5},
    {"id": "egg", "name": "Egg", "category": "animal", "sellPrice": 50},
    {"id": "biscuitsnack", "category": "food", "sellPrice": 40},
    {"id": "fence", "category": "placeable", "sellPrice": 2},
    {"id": "scarecrow", "category": "placeable"},
    {"id": "sprinkler", "category": "placeable"},
    {"id": "quality_sprinkler", "category": "placeable"},
    {"id": "jam_pot", "category": "machine"},
    {"id": "furnace", "category": "machine"},
    {"id": "goldenbone", "category": "treasure", "sellPrice": 750},
    {"id": "tool_hoe", "category": "tool", "notSellable": true},
    {"id": "pebble", "category": "junk", "giftDefault": "disliked"}
  ])");
}

// Writes the sections straight into data, so nothing is read from disk and tests don't shift when
// the shipped content changes.
inline ContentDb village_content() {
  ContentDb db;
  // The doubled braces build an object with the single key "items" around the list, the
  // section-then-list shape that the content readers expect.
  db.data["items"] = {{"items", village_items()}};
  // The sell values repeat the sellPrice of the same items, 100 and 40; change them together.
  db.data["crops"] = Json::parse(R"({
    "crops": [
      {"id": "turnip", "seed": "seed_turnip", "sell": 100},
      {"id": "pawsnip", "seed": "seed_pawsnip", "sell": 40}
    ],
    "meta": {"startGold": 500, "day1Grant": {"seed": "seed_turnip", "qty": 5}}
  })");
  // The farming rows are out of level order: 2, 8, 5, 1, 3. A reader that stopped at the first row
  // above the player's level would, at level 5, stop at 8 and miss the 0.2 bonus listed after it.
  // Fishing has an empty list, the case of a skill without perks.
  db.data["skills"] = Json::parse(R"({
    "thresholds": [100, 200, 300, 400, 500, 600, 700, 800, 900, 1000],
    "milestones": {
      "farming": [
        {"level": 2, "type": "cropSellBonus", "value": 0.1},
        {"level": 8, "type": "cropSellBonusTotal", "value": 0.25},
        {"level": 5, "type": "cropSellBonus", "value": 0.2},
        {"level": 1, "type": "recipe", "id": "scarecrow"},
        {"level": 3, "type": "recipe", "id": "jam_pot"}
      ],
      "mining": [
        {"level": 1, "type": "recipe", "id": "furnace"},
        {"level": 4, "type": "smeltTimeMult", "value": 0.75}
      ],
      "foraging": [{"level": 1, "type": "forageSellBonus", "value": 0.5}],
      "fishing": []
    },
    "passives": {"quality": {"sellMult": {"silver": 1.25, "gold": 1.5}}}
  })");
  // Hours come both as text and as minutes since midnight: the market's 720 to 900 is 12:00 to
  // 15:00. Days are given as closedDays for two vendors and openDays for the market. The wood, the
  // refund upgrade and the gold tier have prices below zero; plain subtraction would pay the
  // buyer, as 100 - (-5) = 105.
  db.data["shops"] = Json::parse(R"({
    "vendors": [
      {"id": "biscuit", "closedDays": ["wed"], "openFrom": "09:00", "openTo": "18:00",
       "stock": [
         {"item": "seed_turnip", "price": 20, "seasons": ["spring"]},
         {"item": "feed", "price": 30, "qty": 5},
         {"item": "egg", "price": 2, "week": 2},
         {"item": "wood", "price": -5}
       ],
       "buysCategories": ["crop", "forage", "animal"],
       "upgrades": [
         {"id": "backpack", "price": 2000, "once": true},
         {"id": "coop", "price": 1000, "once": true},
         {"id": "greenhouse_expansion", "price": 500, "requiresFlag": "greenhouse", "once": true},
         {"id": "snack_box", "price": 100},
         {"id": "refund", "price": -300}
       ]},
      {"id": "market", "openDays": ["sun"], "openFrom": 720, "openTo": 900,
       "stock": [{"item": "berry", "price": 40}], "buysCategories": ["fish"]},
      {"id": "anvil", "closedDays": ["fri"], "openFrom": "09:00", "openTo": "16:00",
       "stock": [{"item": "coal", "price": 40}],
       "buysCategories": ["ore", "bar"],
       "toolUpgrades": {
         "tools": ["hoe", "can", "axe", "pick"],
         "tiers": {
           "copper": {"gold": 2000, "barId": "bar_cu", "bars": 5},
           "gold": {"gold": -50, "barId": "bar_au", "bars": 5},
           "moonsteel": {"gold": 9000, "barId": "bar_au", "bars": 3}
         }}}
    ]
  })");
  // Tastes overlap on purpose-built lines: nana likes crops but dislikes pawsnip, and salty loves
  // fish but dislikes trout, so an id and its category disagree. A loved gift in gold quality on a
  // birthday gives 80 x 1.25 x 8 = 800 points. Schedule times mix "8:00", "18" and 720, and rows
  // can overlap: on a summer Sunday at 13:00 both nana's plaza row and her creek row match, so the
  // order of choice matters. Salty's two overrides also overlap from 600 to 700 once festival_prep
  // is raised.
  db.data["npcs"] = Json::parse(R"({
    "rules": {
      "pointsPerHeart": 250, "heartCap": 10, "talkPointsPerDay": 25, "giftsPerNpcPerWeek": 2,
      "giftPoints": {"loved": 80, "liked": 45, "neutral": 20, "disliked": -20, "hated": -40},
      "giftQualityMult": {"silver": 1.1, "gold": 1.25},
      "birthdayGiftMult": 8, "goldenBoneLovedByAll": true, "jamLikedByAllUnlessHated": true,
      "bestFriendFloorHearts": 8, "decayOnlyAboveHearts": 2, "decayPerDayIfIgnored": 1
    },
    "npcs": [
      {"id": "nana", "name": "Nana", "birthday": {"season": "spring", "day": 10},
       "gifts": {"loved": ["cat:crop@gold", "trout"], "hated": ["jam"], "liked": ["cat:crop"], "disliked": ["pawsnip"]},
       "homeAnchor": {"anchor": "nana_home:bed"},
       "schedule": [
         {"days": "all", "from": "8:00", "to": "12:00", "at": {"anchor": "town:well"}, "path": [[1, 2]], "patrol": true},
         {"days": ["sun"], "from": 720, "to": "18", "map": "plaza", "at": {"map": "plaza", "x": 4, "y": 5}},
         {"days": "weekdays", "from": "12:00", "to": "20:00", "at": {"anchor": "town:bench"}},
         {"days": "all", "season": "summer", "from": "12:00", "to": "20:00", "at": {"anchor": "forest:creek"}}
       ]},
      {"id": "salty", "name": "Salty", "birthday": {"season": "summer", "day": 3},
       "gifts": {"loved": ["jam", "cat:fish"], "disliked": ["trout"]},
       "schedule": [{"days": "all", "from": 360, "to": 1200, "at": {"anchor": "forest:pier"}}]},
      {"id": "bruno", "name": "Bruno", "requiresFlag": "bruno_arrived", "homeAnchor": {"anchor": "town:kennel"},
       "gifts": {}, "schedule": []}
    ],
    "scheduleActors": [
      {"id": "pup_momo", "kind": "pup", "name": "Momo", "pet": {"line": "momo wiggles.", "again": "momo is napping."},
       "schedule": [{"days": "all", "from": "6", "to": "22", "at": {"anchor": "shelter:yard"}}]},
      {"id": "pup_quiet", "kind": "pup", "pet": {"line": ""}},
      {"id": "crow", "kind": "bird", "pet": {"line": "caw."}}
    ],
    "scheduleOverrides": [
      {"id": "salty", "requiresFlag": "festival_prep",
       "schedule": [{"days": "all", "from": 600, "to": 700, "at": {"anchor": "plaza:stall"}}]},
      {"id": "salty", "schedule": [{"days": "all", "from": 0, "to": 2000, "at": {"anchor": "farm:gate"}}]}
    ]
  })");
  // Returned by value, so a test can edit its own sections without touching another's. Only items,
  // crops, skills, shops and npcs are filled; a rule that reads another section finds no rows here
  // unless the test adds them.
  return db;
}

}  // namespace loamridge::testing
