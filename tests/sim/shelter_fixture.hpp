// The village of village_fixture.hpp with a shelter: letters, wings and bundles, the board's
// requests, adoptable dogs on a small farm map, renovations, lines and two festivals.
#pragma once

#include <memory>

#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "village_fixture.hpp"

namespace loamridge::testing {

// Builds a small content database in memory and starts a new game over it for each test. The
// builder takes the village's content and adds or replaces whole sections, many of them parsed
// from JSON text, so the ids in one section have to match those in another by hand: letters name
// wings, bundles name items, the finale names the trophy. The fixture owns the finished database
// and the game made from it, and its helpers write straight into the game's record. Because the
// game starts in the constructor, a test can use the record at once.
inline ContentDb shelter_content() {
  ContentDb db = village_content();
  Json& items = db.data["items"]["items"];
  // Three minerals let the rocks bundle be filled with different ids throughout: two for its
  // distinct need and a third for the plain one.
  for (const char* id : {"quartz", "amethyst", "jade"}) items.push_back({{"id", id}, {"category", "mineral"}, {"sellPrice", 20}});
  items.push_back({{"id", "trophy"}, {"category", "treasure"}});
  items.push_back({{"id", "radish"}, {"category", "crop"}, {"sellPrice", 35}});
  db.data["npcs"]["rules"]["heartEventHearts"] = {2, 4, 6};
  // The npc is picked by position, so reordering the village's list would give this map to someone
  // else.
  db.data["npcs"]["npcs"][0]["heartEventMap"] = "shelter";
  db.data["heartevents"] = Json::parse(R"({"events": {
    "nana_heart_2": {"npc": "nana", "hearts": 2, "beats": []},
    "nana_heart_4": {"npc": "nana", "hearts": 4, "beats": []},
    "nana_heart_6": {"npc": "nana", "hearts": 6, "beats": []}}})");
  // The first two festivals fall on neighbouring days, so the day before ball_day is itself a
  // festival.
  db.data["festivals"] = Json::parse(R"({"festivals": [
    {"id": "egg_day", "season": "spring", "day": 13},
    {"id": "ball_day", "season": "spring", "day": 14},
    {"id": "frost_fair", "season": "winter", "day": 28}]})");
  // Nana has an empty list of lines here, while the arc's mail beat names arc_letter, which must
  // exist among the letters below.
  db.data["dialogue"] = Json::parse(R"({"npcs": {
    "nana": {"lines": []},
    "system": {"lines": [
      {"id": "system_sleep_1", "text": "Sleep one"}, {"id": "system_sleep_2", "text": "Sleep two"},
      {"id": "system_sleep_3", "text": "Sleep three"}, {"id": "system_morning_1", "text": "Morning"}]}},
    "postFinaleArcs": {"arcs": [{"id": "arc", "beats": [{"type": "mail", "letter": "arc_letter"}, {"type": "line"}]}]}})");
  // Letters come in near pairs that differ in one property. spring_hello and once_hello share a
  // trigger but only the first is annual; year_two asks for exactly year 2 where later_years sets
  // a minimum of 3. garden_letter and arc_letter wait on the same flag, and hold_garden can hold
  // back the first alone.
  db.data["mail"] = Json::parse(R"({"letters": [
    {"id": "note_collapse_2am", "type": "note"},
    {"id": "spring_hello", "type": "plain", "annual": true, "trigger": {"season": "spring", "day": 2}},
    {"id": "once_hello", "type": "plain", "trigger": {"season": "spring", "day": 2}},
    {"id": "garden_letter", "type": "plain", "trigger": {"flag": "day1_beat"},
     "condition": {"notFlag": "hold_garden"}, "effects": {"unlockWing": "garden", "grant": [{"id": "radish", "qty": 2}]}},
    {"id": "year_two", "type": "plain", "trigger": {"season": "spring", "day": 2, "year": 2}},
    {"id": "later_years", "type": "plain", "trigger": {"season": "spring", "day": 2, "minYear": 3}},
    {"id": "exchange", "type": "template", "trigger": {"season": "winter", "day": 1}},
    {"id": "ledger", "type": "ledger", "annual": true, "trigger": {"season": "spring", "day": 1, "minYear": 2}},
    {"id": "arc_letter", "type": "plain", "trigger": {"flag": "day1_beat"}},
    {"id": "no_trigger", "type": "plain"}]})");
  // The needs cover each form used here: an item by id, a category by quantity with or without a
  // lowest quality, a category by distinct ids, and gold. Creek and quarry are listed under the
  // meta unlocks, whereas garden is opened by garden_letter. Empty rewards and a reward of 0 gold
  // stand beside full ones.
  db.data["bundles"] = Json::parse(R"({
    "wings": [
      {"id": "garden", "name": "Garden Wing", "pup": "Rusty",
       "reward": {"flag": "greenhouse", "heartsAll": 50, "patron": "nana", "patronHearts": 150},
       "bundles": [
         {"id": "basket", "name": "Basket", "needs": [{"id": "turnip", "qty": 3}, {"cat": "crop", "qty": 2, "minQuality": "gold"}],
          "reward": {"items": [{"id": "seed_turnip", "qty": 5}], "gold": 200, "scene": "basket_scene"}},
         {"id": "rocks", "name": "Rocks", "needs": [{"cat": "mineral", "distinct": 2}, {"cat": "mineral", "qty": 1}, {"gold": 500}],
          "reward": {"gold": 0}}]},
      {"id": "creek", "name": "Creek Wing", "pup": "Juniper", "reward": {"flag": "bridge"},
       "bundles": [{"id": "catch", "name": "Catch", "needs": [{"id": "trout", "qty": 1}], "reward": {}}]},
      {"id": "quarry", "name": "Quarry Wing", "pup": "Pickle", "reward": {},
       "bundles": [{"id": "ore", "name": "Ore", "needs": [{"id": "ore_cu", "qty": 2}], "reward": {"gold": 100}}]}],
    "meta": {"unlock": {"afterFirstWing": ["creek"], "afterTwoWings": ["quarry"]},
             "finale": {"scene": "finale_scene", "pups": true, "trophy": "trophy"}}})");
  // Outside summer r_summer drops out by its season list, which still leaves four requests for the
  // two slots. It also gives no quantity.
  db.data["requests"] = Json::parse(R"({
    "requests": [
      {"id": "r_turnips", "npc": "nana", "gold": 100, "ask": {"item": "turnip", "qty": 5}},
      {"id": "r_crops", "npc": "salty", "gold": 150, "ask": {"category": "crop", "distinct": 3}},
      {"id": "r_silver", "npc": "nana", "gold": 90, "ask": {"item": "turnip", "quality": "silver", "qty": 1}},
      {"id": "r_summer", "npc": "salty", "gold": 50, "seasons": ["summer"], "ask": {"item": "trout"}},
      {"id": "r_wood", "npc": "bruno", "gold": 70, "ask": {"item": "wood", "qty": 10}}],
    "rules": {"slots": 2, "lifetimeDays": 7, "postedOn": "mon", "heartPoints": 40}})");
  // Eight candidates outnumber the largest cap of 6, so the slots can run out first. The cap flags
  // differ from those the renovations name, which lets a test raise the cap without buying
  // anything; pickle does wait on the medical renovation's flag. One candidate has no default name
  // and another has one of 24 characters.
  db.data["residents"] = Json::parse(R"({
    "rules": {"caps": [{"flag": "cap_a", "slots": 2}, {"flag": "cap_b", "slots": 4}, {"flag": "cap_c", "slots": 6}],
              "feedItem": "feed", "walkAffection": 2, "unfedAffectionDecay": 1},
    "candidates": [
      {"id": "clover", "defaultName": "Clover", "requiresFlag": "", "prop": "pup2", "portrait": "creek"},
      {"id": "mochi", "defaultName": "Mochi"},
      {"id": "rusty", "defaultName": "Rusty"},
      {"id": "juniper", "defaultName": "Juniper"},
      {"id": "pickle", "defaultName": "Pickle", "requiresFlag": "renov_medical"},
      {"id": "toast", "defaultName": "Toast"},
      {"id": "nameless"},
      {"id": "longname", "defaultName": "Bartholomew Wigglesworth"}],
    "farmSchedules": [
      [{"days": "all", "from": "6:00", "to": "20:00", "at": {"map": "farm", "x": 2, "y": 2},
        "path": [{"map": "farm", "x": 2, "y": 2}, {"map": "farm", "x": 4, "y": 2}]}],
      [{"days": "all", "from": "6:00", "to": "20:00", "map": "farm", "at": {"map": "farm", "x": 6, "y": 5}, "path": []}]]})");
  db.data["renovations"] = Json::parse(R"({"renovations": [
    {"id": "kennels", "name": "Kennels", "cost": 300, "flag": "renov_kennels", "desc": "Warm kennels"},
    {"id": "yard", "name": "Yard", "cost": 200, "flag": "renov_yard"},
    {"id": "medical", "name": "Medical", "cost": 400, "flag": "renov_medical"},
    {"id": "annex", "name": "Annex", "cost": 600, "flag": "renov_annex"}]})");
  db.data["fish"] = Json::parse(R"({"fish": [{"id": "trout"}]})");
  db.data["forage"] = Json::parse(R"({"items": [{"id": "berry"}]})");
  db.data["mine"] = Json::parse(R"({"discoveries": [{"almanacId": "note_copper"}, {"almanacId": "note_iron"}]})");
  // A 10 x 8 farm: tile (3, 3) solid, a rock covering (5, 5), everything else open.
  // Cell 33 is bit 1 of word 1.
  const Json solid = Json::array({0, 2});
  // Tiles are numbered row by row: (3, 3) is 3 * 10 + 3 = 33, which is 32 + 1, hence the value 2
  // in the second word. Cells 64 to 79 have no word in the array. The rock is decor and sets no
  // solid bit.
  db.maps["farm"] = {{"id", "farm"}, {"w", 10}, {"h", 8}, {"solid", solid},
                     {"decor", Json::array({{{"prop", "rock1"}, {"x", 5}, {"y", 5}}})}};
  return db;
}

struct ShelterFixture : ::testing::Test {
  ContentDb db = shelter_content();
  std::unique_ptr<GameState> game;
  ShelterFixture() { start(); }
  // Calling this again replaces the game and gives it new storage, so no earlier save carries
  // over. References taken from record() before that are then dangling.
  void start(std::int64_t seed = 42) {
    game = std::make_unique<GameState>(db, std::make_shared<MemoryStorage>());
    game->new_game("Pippo", seed);
  }
  Json& record() { return game->data; }
  void flag(const char* name, Json value = true) { game->data["flags"][name] = std::move(value); }
  // Replaces the whole bag without going through add_item, so the caller must pass an array of
  // well-formed stacks.
  void bag(Json stacks) { game->data["inventory"] = std::move(stacks); }
  // Keeps order and repeats, one entry per event, so a comparison checks sequence and count
  // together. An event without a type becomes an empty string.
  static std::vector<std::string> types(const Json& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.value("type", ""));
    return out;
  }
};

}  // namespace loamridge::testing
