// The USE prompt for a tile: tiers, can charges, seasons, greenhouse beds, cleared decor, tools
// at the smithy and placeables on free, tilled, solid and reserved tiles.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "game/tile_prompt.hpp"
#include "support/game_fixture.hpp"
#include "record/map_data.hpp"
#include "sim/rules.hpp"
#include "sim/surface.hpp"
#include "world/tile_queries.hpp"

namespace loamridge {
namespace {

using testing::FarmRig;

constexpr TilePos PLOT{15, 12};  // the marked plot, tillable

// The context is built afresh on each call, so a test can change the record and ask again. An
// empty item means nothing is in the hand.
std::string prompt(FarmRig& rig, const std::string& item, TilePos tile, const char* facing = "S") {
  return TilePrompt::tile_action_prompt({rig.game.data, rig.game.content, rig.world, facing, {}}, item, tile);
}

Json ripe_crop(const ContentDb& content) {
  // Stage 99 stands for a fully grown crop, so the harvest rows need not know how many stages the
  // crop has.
  Json crop = {{"id", "pawsnip"}, {"stage", 99}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
  (void)content;
  return crop;
}

TEST(TilePrompt, FarmTableOverTheMarkedPlot) {
  struct Case {
    const char* name;
    std::function<void(FarmRig&)> setup;
    const char* item;
    std::string expected;
  };
  // This is the plot's key in the record, "x,y"; it has to change together with PLOT.
  const std::string k = "15,12";
  // A tilled entry is true when dry and "wet" once watered. Unknown can charges (null) still give
  // the water prompt, but 0 does not. The plant row adds no seed, so it relies on the rig's
  // starting bag; the row that empties the bag shows that the seed must be there.
  const Case cases[] = {
      {"hoe on open soil", [](FarmRig&) {}, "tool_hoe", "USE · hoe"},
      {"hoe on tilled soil", [&](FarmRig& r) { r.farm()["tilled"][k] = true; }, "tool_hoe", ""},
      {"hoe at the smithy", [](FarmRig& r) { r.game.data["tool_pending"] = {{"tool", "hoe"}, {"day", 3}}; }, "tool_hoe", ""},
      {"ripe crop with nothing", [&](FarmRig& r) { r.farm()["crops"][k] = ripe_crop(r.game.content); }, "", "USE · harvest"},
      {"ripe crop with the axe", [&](FarmRig& r) { r.farm()["crops"][k] = ripe_crop(r.game.content); }, "tool_axe", "USE · harvest"},
      {"can on dry tilled", [&](FarmRig& r) { r.farm()["tilled"][k] = true; }, "tool_can", "USE · water"},
      {"can on wet tilled", [&](FarmRig& r) { r.farm()["tilled"][k] = "wet"; }, "tool_can", ""},
      {"can with charges unknown", [&](FarmRig& r) { r.farm()["tilled"][k] = true; r.game.data["run"]["can_charges"] = nullptr; }, "tool_can", "USE · water"},
      {"can empty", [&](FarmRig& r) { r.farm()["tilled"][k] = true; r.game.data["run"]["can_charges"] = 0; }, "tool_can", ""},
      {"seed on tilled", [&](FarmRig& r) { r.farm()["tilled"][k] = true; }, "seed_pawsnip", "USE · plant"},
      {"seed on untilled", [](FarmRig&) {}, "seed_pawsnip", ""},
      {"seed out of season", [&](FarmRig& r) { r.farm()["tilled"][k] = true; r.game.data["season"] = "winter"; }, "seed_pawsnip", ""},
      {"seed not in the bag", [&](FarmRig& r) { r.farm()["tilled"][k] = true; r.game.data["inventory"] = Json::array(); }, "seed_pawsnip", ""},
      {"seed on a crop", [&](FarmRig& r) { r.farm()["tilled"][k] = true; r.farm()["crops"][k] = {{"id", "pawsnip"}, {"stage", 0}}; }, "seed_pawsnip", ""},
      {"placeable on tilled", [&](FarmRig& r) { r.farm()["tilled"][k] = true; r.game.data["inventory"].push_back({{"id", "scarecrow"}, {"qty", 1}}); }, "scarecrow", ""},
      {"placeable on free", [&](FarmRig& r) { r.game.data["inventory"].push_back({{"id", "scarecrow"}, {"qty", 1}}); }, "scarecrow", "USE · place"},
      {"placeable not held", [](FarmRig&) {}, "scarecrow", ""},
      {"a pebble", [](FarmRig&) {}, "stone", ""},
  };
  for (const auto& c : cases) {
    // Each row starts from a new farm, because the setups write to the record.
    FarmRig rig;
    c.setup(rig);
    EXPECT_EQ(prompt(rig, c.item, PLOT), c.expected) << c.name;
  }
}

TEST(TilePrompt, HoeAreaPromptsWhileAnyTileOfTheAreaIsOpen) {
  FarmRig rig;
  rig.game.data["tool_tiers"]["hoe"] = 2;  // 3x3
  // Facing south, the area starts at the plot and runs two rows down: columns 14 to 16, rows 12 to
  // 14. With leave_one set, the far corner {16, 14} stays untilled, so the prompt must look beyond
  // the target tile.
  const auto offsets_all_tilled = [&](bool leave_one) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = 0; dy <= 2; ++dy) rig.farm()["tilled"][Rules::tile_key(PLOT.x + dx, PLOT.y + dy)] = true;
    if (leave_one) rig.farm()["tilled"].erase(Rules::tile_key(PLOT.x + 1, PLOT.y + 2));
  };
  offsets_all_tilled(true);
  EXPECT_EQ(prompt(rig, "tool_hoe", PLOT, "S"), "USE · hoe");
  // The second call tills the corner that was left open, and the prompt goes away.
  offsets_all_tilled(false);
  EXPECT_EQ(prompt(rig, "tool_hoe", PLOT, "S"), "");
}

TEST(TilePrompt, WaterRefillsTheCanAnywhereEvenAtTheSmithy) {
  FarmRig rig;
  const TilePos pond{7, 21};
  ASSERT_TRUE(is_water_tile(rig.world, pond));
  // The can is marked as being at the smithy and has no charges, yet the water still offers a
  // refill. The hoe row of the farm table shows the same mark taking a tool's prompt away.
  rig.game.data["tool_pending"] = {{"tool", "can"}, {"day", 3}};
  rig.game.data["run"]["can_charges"] = 0;
  EXPECT_EQ(prompt(rig, "tool_can", pond), "USE · refill");
  EXPECT_EQ(prompt(rig, "bamboo_rod", pond), "USE · fish");
  EXPECT_EQ(prompt(rig, "tool_hoe", pond), "");
}

TEST(TilePrompt, DecorNeedsItsToolUnlessClearedTodayOrAtTheSmithy) {
  FarmRig rig;
  const TilePos stump{5, 16};
  const int index = Surface::decor_index_at(rig.world.map_data(), stump.x, stump.y);
  // The index is cast to an unsigned type below, where a negative value would wrap to a huge one,
  // so the test stops here if there is no decor on the tile.
  ASSERT_GE(index, 0);
  EXPECT_EQ(prompt(rig, "tool_axe", stump), "USE · chop");
  EXPECT_EQ(prompt(rig, "tool_pick", stump), "");
  rig.game.data["tool_pending"] = {{"tool", "axe"}, {"day", 3}};
  EXPECT_EQ(prompt(rig, "tool_axe", stump), "");
  // The pending tool is cleared first, so the last check can fail to prompt only because the stump
  // is listed as gone.
  rig.game.data["tool_pending"] = nullptr;
  rig.game.data["run"]["surface"]["gone"][Surface::decor_key("farm", static_cast<std::size_t>(index))] = true;
  EXPECT_EQ(prompt(rig, "tool_axe", stump), "");
}

TEST(TilePrompt, PlaceablesStayOffSolidAndReservedTiles) {
  FarmRig rig;
  rig.game.data["inventory"].push_back({{"id", "jam_pot"}, {"qty", 1}});
  // The door's tile is read from the map, so the check follows the anchor if it is moved.
  const MapAnchor* door = rig.world.map_data().find_anchor("greenhouse_door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(prompt(rig, "jam_pot", {static_cast<int>(door->x), static_cast<int>(door->y)}), "");
  EXPECT_EQ(prompt(rig, "jam_pot", {0, 0}), "");  // the map's wall edge
  EXPECT_EQ(prompt(rig, "jam_pot", PLOT), "USE · place");
  // The plot was free for the same item a moment ago, so the machine entry alone makes the prompt
  // disappear.
  rig.game.data["machines"][Rules::tile_key(PLOT.x, PLOT.y)] = {{"type", "jam_pot"}};
  EXPECT_EQ(prompt(rig, "jam_pot", PLOT), "");
}

TEST(TilePrompt, GreenhouseKeepsItsEastColumnsLocked) {
  FarmRig rig("greenhouse");
  // The value -1 means not found yet.
  int east = -1, west = -1, row = -1;
  // A cell is stored as row * width + column, so the remainder gives the column and the quotient
  // the row. This pass finds the easternmost bed and remembers its row.
  for (int cell : rig.world.map_data().tillable) {
    const int x = cell % rig.world.map_data().w;
    if (east < 0 || x > east) east = x, row = cell / rig.world.map_data().w;
  }
  // Only the row found above is searched, so the two tiles tested differ in their column and
  // nothing else.
  for (int cell : rig.world.map_data().tillable)
    if (cell / rig.world.map_data().w == row && (west < 0 || cell % rig.world.map_data().w < west)) west = cell % rig.world.map_data().w;
  ASSERT_GE(east, 0);
  EXPECT_EQ(prompt(rig, "seed_pawsnip", {east, row}), "");
  EXPECT_EQ(prompt(rig, "seed_pawsnip", {west, row}), "USE · plant");
  // The upgrade opens the same eastern tile that was refused two checks earlier.
  rig.game.data["upgrades"]["greenhouse_expansion"] = true;
  EXPECT_EQ(prompt(rig, "seed_pawsnip", {east, row}), "USE · plant");
  rig.game.data["season"] = "winter";
  EXPECT_EQ(prompt(rig, "seed_pawsnip", {west, row}), "");  // out of season in the greenhouse too
}

}  // namespace
}  // namespace loamridge
