// The prompt pill and the target marker through the real controller: a table of situations
// on shipped maps, each with the pill it must read and the marker it must show.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "support/game_fixture.hpp"
#include "support/prompt_rig.hpp"
#include "world/overlays.hpp"

namespace loamridge {
namespace {

using testing::tile_foot;
using Rig = testing::PromptRig;

// Each row sets up one situation on a shipped map, refreshes the prompt once, and checks the pill
// and the target marker from that same refresh. The two are checked apart because they can differ:
// a status line empties the pill and leaves the marker, while a dialogue or fishing takes both
// away. Two further tests cover the touch wording and the rule that an unchanged situation asks
// for no redraw. Tile rows grow downwards, so facing up means y - 1.
const Vec2 UP{0, -1}, DOWN{0, 1}, RIGHT{1, 0};

struct Row {
  const char* name;
  const char* map;
  TilePos hero;
  Vec2 facing;
  std::function<void(Rig&)> setup;
  std::string prompt;
  bool visible;  // the marker, on the tile ahead
  // True in just two rows, the hoe at open soil and the pickaxe at a rock, where the held tool can
  // work the tile. Things to talk to or walk into show the marker as not valid.
  bool valid;
};

TEST(ActionPromptChain, SituationsGiveTheirPillAndMarker) {
  const auto none = [](Rig&) {};
  // The rock at (6, 7) is ahead of a hero on (6, 8), and the exit at (3, 2) is ahead of one on (3,
  // 3), so one floor serves three rows.
  const Json floor_run = {{"floor", 1},
                          {"elevator", false},
                          {"exit", {{"x", 3}, {"y", 2}}},
                          {"rocks", Json::array({{{"x", 6}, {"y", 7}, {"broken", false}}})}};
  // With next at 1, the flag ahead of (25, 7) is the one to tag, and the one ahead of (4, 7) only
  // sends the player on.
  const Json race = {{"id", "woofau"}, {"flow", "race"}, {"next", 1}, {"started", true}, {"resolved", false}};
  const std::vector<Row> rows = {
      {"the bin", "farm", {13, 11}, UP, none, "TALK · shipping", true, false},
      {"the hoe at open soil", "farm", {15, 13}, UP, none, "USE · hoe", true, true},
      {"a status line hides only the pill", "farm", {13, 11}, UP, [](Rig& r) { r.c._set_status("Watering can refilled."); },
       "", true, false},
      {"fishing hides both", "farm", {13, 11}, UP, [](Rig& r) { r.record()["run"]["fishing"] = {{"phase", "wait"}}; }, "",
       false, false},
      {"a dialogue hides both", "farm", {13, 11}, UP, [](Rig& r) { r.c.hud()->set_dialogue("Nana", "Morning."); }, "",
       false, false},
      {"a villager ahead", "town", {20, 12}, UP, [](Rig& r) { r.villager("nana", tile_foot({20, 11})); }, "TALK · Nana",
       true, false},
      {"a gift for a villager", "town", {20, 12}, UP,
       [](Rig& r) {
         r.hold_leek();
         r.villager("nana", tile_foot({20, 11}));
       },
       "TALK · give Wild Leek to Nana", false, false},
      {"salty before the rod", "town", {20, 12}, UP,
       [](Rig& r) {
         // The held leek hides the marker here although the pill offers no gift yet, so the marker
         // does not simply follow the pill's wording.
         r.hold_leek();
         r.villager("salty", tile_foot({20, 11}));
       },
       "TALK · Salty", false, false},
      {"salty after the rod", "town", {20, 12}, UP,
       [](Rig& r) {
         r.hold_leek();
         // The leek and the villager are as in the row before; this flag alone changes "TALK ·
         // Salty" into the gift prompt.
         r.record()["flags"]["salty_rod"] = true;
         r.villager("salty", tile_foot({20, 11}));
       },
       "TALK · give Wild Leek to Salty", false, false},
      {"a villager in the cone", "town", {20, 12}, RIGHT,
       [](Rig& r) {
         // Bruno is placed 50 pixels to the right of the hero's body and not on a chosen tile, so
         // he is found by the facing cone. The marker still sits on the tile ahead.
         const PixelPos p = r.c.hero()->body.position;
         r.villager("bruno", {p.x + 50, p.y});
       },
       "TALK · Bruno", true, false},
      {"the sealed greenhouse door", "farm", {33, 9}, UP, none, "", true, false},
      {"the opened greenhouse door", "farm", {33, 9}, UP, [](Rig& r) { r.record()["flags"]["greenhouse"] = true; },
       "WALK · enter Greenhouse", true, false},
      {"a machine", "farm", {20, 15}, UP,
       [](Rig& r) { r.record()["machines"]["20,14"] = {{"type", "jam_pot"}, {"item_id", nullptr}}; }, "TALK · use machine",
       true, false},
      {"a workbench short of wood", "house3", {3, 5}, UP, [](Rig& r) { r.c.game()->add_item({{"id", "wood"}, {"qty", 4}}); },
       "TALK · inspect", true, false},
      {"a workbench with wood", "house3", {3, 5}, UP, [](Rig& r) { r.c.game()->add_item({{"id", "wood"}, {"qty", 5}}); },
       "TALK · make fence", true, false},
      {"the counter reads shop on any map", "carpenter", {5, 6}, UP, none, "TALK · shop", true, false},
      {"the mine's ladder", "mine", {19, 5}, UP, none, "X · climb down", true, false},
      {"the next race flag", "plaza", {25, 7}, UP, [&](Rig& r) { r.record()["run"]["festival"] = race; },
       "TALK · tag next flag", true, false},
      {"another race flag", "plaza", {4, 7}, UP, [&](Rig& r) { r.record()["run"]["festival"] = race; },
       "TALK · find next flag", true, false},
      {"every flag after the last", "plaza", {25, 7}, UP,
       [&](Rig& r) {
         // The shared race is captured by reference and used by other rows, so the change goes to
         // a copy. With next at 5, even the flag that was next at 1 reads "find next flag".
         Json done = race;
         done["next"] = 5;
         r.record()["run"]["festival"] = done;
       },
       "TALK · find next flag", true, false},
      {"the ball round's stage", "plaza", {14, 7}, UP,
       [](Rig& r) { r.record()["run"]["festival"] = {{"id", "ballday"}, {"flow", "timedPickup"}, {"started", false}}; },
       "TALK · start Ball Day", true, false},
      {"a rock with the pickaxe", "mine_t1", {6, 8}, UP,
       [&](Rig& r) {
         r.record()["run"]["mine"] = floor_run;
         r.c._select_slot(3);
         // A line on the status lane would empty the pill, so the lane is cleared after the slot
         // is selected and before the refresh.
         r.c.hud()->set_status("", "");
       },
       "USE · pick", true, true},
      {"a rock with the hoe", "mine_t1", {6, 8}, UP, [&](Rig& r) { r.record()["run"]["mine"] = floor_run; },
       "Select PICK · USE", true, false},
      {"the way out of a floor", "mine_t1", {3, 3}, UP, [&](Rig& r) { r.record()["run"]["mine"] = floor_run; },
       "TALK · leave mine", true, false},
      {"a resident dog by its given name", "town", {20, 12}, UP,
       [](Rig& r) {
         r.villager("resident_1", tile_foot({20, 11}));
         // The name is set on the first child of the node, so the resident has to be the first
         // villager there. The pill must show this name and not the id.
         r.c.get_node("Villagers")->child(0)->set_meta("resident_name", "Biscotti");
       },
       "TALK · Biscotti", true, false},
      {"nothing near", "town", {20, 12}, UP, none, "", true, false},
  };
  for (const Row& row : rows) {
    // A new rig for each row keeps flags, items and villagers from reaching the next one.
    Rig rig;
    rig.at(row.map, row.hero, row.facing);
    row.setup(rig);
    rig.c._update_prompt();
    EXPECT_EQ(rig.c.hud()->prompt_text(), row.prompt) << row.name;
    const TargetHighlight& mark = rig.c.world()->target_highlight_state();
    EXPECT_EQ(mark.visible, row.visible) << row.name;
    EXPECT_EQ(mark.valid, row.valid) << row.name;
    // A hidden marker's tile is not checked, as its value does not matter.
    if (row.visible) {
      EXPECT_EQ(mark.tile, rig.c.hero()->target_tile()) << row.name;
    }
  }
}

TEST(ActionPromptChain, TouchModeNamesTheButton) {
  // The same ladder and stance read "X · climb down" in the table above, where the rig is not in
  // touch mode.
  Rig rig(true);
  rig.at("mine", {19, 5}, UP);
  rig.c._update_prompt();
  EXPECT_EQ(rig.c.hud()->prompt_text(), "TALK · climb down");
}

TEST(ActionPromptChain, NothingRedrawsWhileNothingChanges) {
  Rig rig;
  rig.at("farm", {13, 11}, UP);
  rig.c._update_prompt();
  // The first refresh may ask for a redraw itself, so the count is taken after it. The two
  // refreshes that follow must leave it as it is.
  const int redraws = rig.c.world()->redraw_requests();
  rig.c._update_prompt();
  rig.c._update_prompt();
  EXPECT_EQ(rig.c.world()->redraw_requests(), redraws);
  // Moving from the bin to open soil changes both pill and marker. Without this half, a counter
  // that never moved would pass the test.
  rig.at("farm", {15, 13}, UP);
  rig.c._update_prompt();
  EXPECT_GT(rig.c.world()->redraw_requests(), redraws);
  EXPECT_EQ(rig.c.hud()->prompt_text(), "USE · hoe");
}

}  // namespace
}  // namespace loamridge
