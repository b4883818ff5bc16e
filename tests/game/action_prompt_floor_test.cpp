// The prompt pill on a mine floor's features and at villagers where it reads differently from
// what TALK then does, through the real controller on shipped maps.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "sim/rules.hpp"
#include "sim/scents.hpp"
#include "support/game_fixture.hpp"
#include "support/prompt_rig.hpp"
#include "world/overlays.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;
using testing::tile_foot;
using Rig = testing::PromptRig;

// Each table row builds one situation in a fresh rig, refreshes the prompt by a direct call and
// compares the pill with the expected text. The mine rows write a floor's run record by hand, so a
// single added feature decides the pill. The villager cases then make the press and check in the
// record or the HUD what it did, because the pill and the deed can differ. The order matters: the
// hero is placed first, then the situation, and the refresh comes last.
Json spot(TilePos t) { return {{"x", t.x}, {"y", t.y}}; }

struct Row {
  const char* name;
  const char* map;
  TilePos hero;  // facing up
  std::function<void(Rig&)> setup;
  std::string prompt;
  // One row turns this on: the elevator that reads "X · choose floor" with keys reads "TALK ·
  // choose floor" there.
  bool touch = false;
};

TEST(ActionPromptFloor, AMineFloorsFeaturesNameTheirPress) {
  // A hero on (5, 6) facing up looks at y - 1, which is (5, 5). The features meant to be found
  // ahead are put on this tile.
  const TilePos ahead{5, 5};
  // The exit at (3, 2) lies away from the tile ahead and there are no rocks, so the pill can come
  // only from what a row adds.
  const Json floor_run = {{"floor", 1}, {"elevator", false}, {"exit", spot({3, 2})}, {"rocks", Json::array()}};
  const auto floor = [floor_run](std::function<void(Json&)> change) {
    return [floor_run, change](Rig& r) {
      // The edit goes to a copy, so one row's feature cannot turn up on another row's floor.
      Json run = floor_run;
      change(run);
      r.record()["run"]["mine"] = run;
    };
  };
  const std::vector<Row> rows = {
      {"a strata note", "mine_t2", {16, 5},
       [](Rig& r) { r.record()["run"]["mine"] = {{"floor", 2}, {"elevator", false}, {"exit", spot({19, 14})}}; },
       "TALK · examine note"},
      {"the floor's ladder", "mine_t1", {5, 6}, floor([&](Json& m) { m["ladder_at"] = spot(ahead); }), "X · climb down"},
      {"an unopened chest", "mine_t1", {5, 6}, floor([&](Json& m) { m["chest"] = spot(ahead); }), "TALK · open chest"},
      {"the chest once opened", "mine_t1", {5, 6},
       [&](Rig& r) {
         floor([&](Json& m) { m["chest"] = spot(ahead); })(r);
         // The chest stays in the floor record; this flag alone turns "TALK · open chest" into an
         // empty pill.
         r.record()["flags"]["mine_chest_opened"] = true;
       },
       ""},
      {"a spring", "mine_t1", {5, 6}, floor([&](Json& m) { m["event"] = {{"type", "spring"}, {"x", 5}, {"y", 5}}; }),
       "TALK · drink"},
      {"a cache", "mine_t1", {5, 6}, floor([&](Json& m) { m["event"] = {{"type", "cache"}, {"x", 5}, {"y", 5}}; }),
       "TALK · open cache"},
      {"the elevator a tile from the entry", "mine_t1", {5, 6},
       floor([&](Json& m) {
         m["elevator"] = true;
         // From the tile ahead, (5, 5), the entry is one step away on each axis. The row below
         // moves it to (8, 4), three columns off, and expects no pill.
         m["entry"] = spot({6, 4});
       }),
       "X · choose floor"},
      {"the elevator on touch", "mine_t1", {5, 6},
       floor([&](Json& m) {
         m["elevator"] = true;
         m["entry"] = spot({6, 4});
       }),
       "TALK · choose floor", true},
      {"the elevator out of reach of the entry", "mine_t1", {5, 6},
       floor([&](Json& m) {
         m["elevator"] = true;
         m["entry"] = spot({8, 4});
       }),
       ""},
      {"an entry without its elevator", "mine_t1", {5, 6}, floor([&](Json& m) { m["entry"] = spot(ahead); }), ""},
  };
  for (const Row& row : rows) {
    Rig rig(row.touch);
    rig.at(row.map, row.hero);
    row.setup(rig);
    rig.c._update_prompt();
    EXPECT_EQ(rig.c.hud()->prompt_text(), row.prompt) << row.name;
  }
}

TEST(ActionPromptFloor, AVillagersPromptWhereTalkDoesSomethingElse) {
  struct Case {
    const char* name;
    int day;
    std::function<void(Rig&)> setup;
    std::string prompt;
    // Read after the press; it looks at the outcome, since the pill has been checked by then.
    std::function<bool(Rig&)> talk_result;  // what the press then did
  };
  const auto case_opened = [](Rig& r) { return !json::get_str(r.record()["scents"], "active").empty(); };
  const std::vector<Case> cases = {
      {"a case on offer", 4, [](Rig&) {}, "TALK · open Find Nana's silver thimble", case_opened},
      {"a case on offer on a festival day", 13, [](Rig&) {}, "TALK · open Find Nana's silver thimble",
       [&](Rig& r) { return !case_opened(r) && r.c.hud()->dialogue_speaker() == "NANA"; }},
      {"nana while her breakfast waits, a crop in paw", 2,
       [](Rig& r) {
         r.hold_leek();
         // Both are possible at once: the pill offers the leek, but the press delivers the
         // breakfast. The leek count of 1 shows that the crop was not given.
         r.record()["flags"]["nana_breakfast_pending"] = {{"item", "pawsnip"}, {"quality", "normal"}};
       },
       "TALK · give Wild Leek to Nana",
       [](Rig& r) {
         return json::get_bool(r.record()["flags"], "nana_breakfast_delivered") && r.c.game()->count_item("wild_leek") == 1;
       }},
      {"a find carried home", 4,
       [](Rig& r) {
         // A failed ASSERT returns from this lambda only, so the case would still run on and
         // report its later checks too.
         ASSERT_TRUE(Scents::open_case(r.record(), shipped_content(), "nanas_thimble").ok());
         r.record()["scents"]["carrying"] = "nanas_thimble";
       },
       "TALK · return Nana's silver thimble",
       [](Rig& r) { return json::get_str(r.record()["scents"], "carrying").empty(); }},
  };
  for (const Case& k : cases) {
    Rig rig(false);
    rig.record()["day"] = k.day;
    rig.record()["run"]["time_min"] = 720;
    rig.at("town", {20, 12});
    k.setup(rig);
    // She stands on the tile above the hero at (20, 12), within reach of the press.
    rig.villager_on("nana", {20, 11});
    rig.c._update_prompt();
    EXPECT_EQ(rig.c.hud()->prompt_text(), k.prompt) << k.name;
    rig.c._interact();
    EXPECT_TRUE(k.talk_result(rig)) << k.name;
  }
}

}  // namespace
}  // namespace loamridge
