// Which tile TALK is about: the neighbour order for every facing, the tie band, the paw
// tile's rule, the cone's edges, and the interaction test over shipped maps.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/action_prompt.hpp"
#include "game/targeting.hpp"
#include "support/game_fixture.hpp"

namespace loamridge {
namespace {

using Targeting::neighbour_order;
using Targeting::npc_fallback_eligible;
using Targeting::resolve_interaction_target;

constexpr double PI = 3.14159265358979323846;

// Tiles are spelled as compass-like letters, vertical first, each followed by a space. Rows grow
// downward, so an offset of (1, -1) reads "UR "; the paw tile itself would leave just a space.
std::string offsets_text(TilePos paw, const std::vector<TilePos>& tiles) {
  std::string out;
  for (const TilePos t : tiles) {
    const int dx = t.x - paw.x, dy = t.y - paw.y;
    out += std::string(dy < 0 ? "U" : dy > 0 ? "D" : "") + (dx > 0 ? "R" : dx < 0 ? "L" : "") + " ";
  }
  return out;
}

// Each component is rounded by itself. A diagonal of 0.707 rounds to 1 and gives a diagonal tile,
// while 22.5 degrees (0.924, 0.383) rounds to (1, 0). With no facing the target is the paw tile.
TilePos target_of(TilePos paw, Vec2 facing) {
  return {paw.x + static_cast<int>(std::round(facing.x)), paw.y + static_cast<int>(std::round(facing.y))};
}

TEST(Targeting, NeighboursAreTriedByFacingThenOrthogonalThenListing) {
  const TilePos paw{10, 10};
  const double r = std::sqrt(0.5);
  const double a = 22.5 * PI / 180.0;
  struct Case {
    const char* name;
    Vec2 facing;
    const char* order;
  };
  // The target tile is missing from each order, as it is not one of its own fallbacks; with no
  // facing nothing is left out, so all eight neighbours appear. For up, UR and UL both score 0.707
  // and are both diagonal, so the listing order seen in the last row puts UR first.
  const Case cases[] = {
      {"up", {0, -1}, "UR UL R L DR DL D "},
      {"right", {1, 0}, "UR DR U D DL UL L "},
      {"down", {0, 1}, "DR DL R L UR UL U "},
      {"left", {-1, 0}, "DL UL U D UR DR R "},
      {"up-right", {r, -r}, "U R DR UL D L DL "},
      {"down-right", {r, r}, "R D UR DL U L UL "},
      {"down-left", {-r, r}, "D L DR UL U R UR "},
      {"up-left", {-r, -r}, "U L UR DL R D DR "},
      // Down and up-right share a dot product in exact arithmetic: the orthogonal one leads.
      {"stick 22.5 deg below right", {std::cos(a), std::sin(a)}, "DR D UR U DL L UL "},
      {"no facing", {0, 0}, "U R D L UR DR DL UL "},
  };
  for (const Case& c : cases) {
    const TilePos target = target_of(paw, c.facing);
    EXPECT_EQ(offsets_text(paw, neighbour_order(paw, target, c.facing)), c.order) << c.name;
  }
}

TEST(Targeting, DotProductsInsideTheTieBandCountAsEqual) {
  const TilePos paw{0, 0};
  // Turned a hair toward down, down-right leads up-right by sqrt(2) * angle.
  const auto order_at = [&](double lead) {
    const double angle = lead / std::sqrt(2.0);
    const Vec2 f{std::cos(angle), std::sin(angle)};
    // Two entries of three characters each are kept: the pair whose order is being tested.
    return offsets_text(paw, neighbour_order(paw, {1, 0}, f)).substr(0, 6);
  };
  // A gap of 0.000005 is treated as a tie, so the listing order puts up-right first. A gap of
  // 0.00002 is outside the band and the real lead of down-right counts. The band's edge must stay
  // between the two.
  EXPECT_EQ(order_at(0.5e-5), "UR DR ");
  EXPECT_EQ(order_at(2e-5), "DR UR ");
}

TEST(Targeting, InteractionTargetFollowsTheRules) {
  const TilePos paw{5, 5};
  struct Case {
    const char* name;
    Vec2 facing;
    std::vector<TilePos> answering;  // offsets from the paw tile
    std::vector<TilePos> villagers;
    TilePos expected;  // offset
  };
  // When the target does not answer, the neighbour order decides: facing right, down-right comes
  // before straight down, so it wins over the bin. The paw tile comes last, and if only a villager
  // answers there, the result falls back to the target tile.
  const Case cases[] = {
      {"target answers first", {1, 0}, {{1, 0}, {1, 1}}, {}, {1, 0}},
      {"villager down-right beats the bin below", {1, 0}, {{1, 1}, {0, 1}}, {{1, 1}}, {1, 1}},
      {"down-right before down-left", {0, 1}, {{-1, 1}, {1, 1}}, {}, {1, 1}},
      {"behind still counts", {0, 1}, {{0, -1}}, {}, {0, -1}},
      {"the paw tile when nothing else", {1, 0}, {{0, 0}}, {}, {0, 0}},
      {"never the paw tile of a villager", {1, 0}, {{0, 0}}, {{0, 0}}, {1, 0}},
      {"nothing gives the target tile", {-1, 0}, {}, {}, {-1, 0}},
  };
  for (const Case& c : cases) {
    // The table's offsets are turned into map tiles here, because the two predicates are asked
    // about absolute positions.
    std::set<std::pair<int, int>> answering, villagers;
    for (const TilePos o : c.answering) answering.insert({paw.x + o.x, paw.y + o.y});
    for (const TilePos o : c.villagers) villagers.insert({paw.x + o.x, paw.y + o.y});
    const TilePos got = resolve_interaction_target(
        paw, target_of(paw, c.facing), c.facing, [&](TilePos t) { return answering.count({t.x, t.y}) > 0; },
        [&](TilePos t) { return villagers.count({t.x, t.y}) > 0; });
    EXPECT_EQ(got, (TilePos{paw.x + c.expected.x, paw.y + c.expected.y})) << c.name;
  }
}

TEST(Targeting, TheFallbackConesEdges) {
  const Vec2 hero{100, 100};
  // These are the cosine and sine of one angle, about 75.5 degrees from the facing, which is the
  // side of the cone. At distance 30 that point lies 7.5 ahead and about 29 to the side.
  const double cos_quarter = 0.25, sin_quarter = std::sqrt(1.0 - 0.0625);
  struct Case {
    const char* name;
    Vec2 offset;
    Vec2 facing;
    bool eligible;
  };
  // Distances 12 and 58 are both inside the range. The side rows shift only the forward part by a
  // tiny amount, which keeps the distance near 30 so that the angle alone decides. A facing
  // shorter than 0.1 counts as none.
  const Case cases[] = {
      {"too close", {11.9, 0}, {1, 0}, false},
      {"nearest edge", {12, 0}, {1, 0}, true},
      {"reach", {58, 0}, {1, 0}, true},
      {"past reach", {58.1, 0}, {1, 0}, false},
      {"just inside the side", {30 * (cos_quarter + 1e-9), 30 * sin_quarter}, {1, 0}, true},
      {"just outside the side", {30 * (cos_quarter - 1e-6), 30 * sin_quarter}, {1, 0}, false},
      {"behind", {-30, 0}, {1, 0}, false},
      {"facing too short", {30, 0}, {0.0995, 0}, false},
      {"facing long enough", {30, 0}, {0.1, 0}, true},
      {"no facing", {30, 0}, {0, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(npc_fallback_eligible(hero, hero + c.offset, c.facing), c.eligible) << c.name;
  // The same kind of offset, 70 ahead, is past the default reach of 58 and passes only because the
  // last argument raises the reach to 80.
  EXPECT_TRUE(npc_fallback_eligible(hero, hero + Vec2{70, 0}, {1, 0}, 80.0));
}

// A point exactly on a row's border belongs to the row above: y 64 is row 1 and y 65 is row 2.
// Columns do not do this, so x 32 is already column 1. Negative values round down, so x -1 is
// column -1 and not 0.
TEST(Targeting, TileOfAPointTakesTheRowAbove) {
  EXPECT_EQ(Targeting::tile_of_point({31.9, 64}), (TilePos{0, 1}));
  EXPECT_EQ(Targeting::tile_of_point({32, 65}), (TilePos{1, 2}));
  EXPECT_EQ(Targeting::tile_of_point({-1, 0}), (TilePos{-1, -1}));
}

TEST(Targeting, TheInteractionTestOnShippedMaps) {
  struct Case {
    const char* name;
    const char* map;
    Json record;  // merged over a new farm
    TilePos tile;
    bool expected;
    // The default lets rows without villagers leave this field out.
    std::vector<TilePos> villagers = {};
  };
  // In a merge patch a null removes the key, so the chest and the event end up absent, not stored
  // as null. The exit is an empty object so that the row for tile {3, 2} has to find the way up
  // through `up`.
  const Json spring_run = {{"run", {{"mine", {{"elevator", true}, {"entry", {{"x", 6}, {"y", 6}}},
                                              {"ladder_at", {{"x", 12}, {"y", 9}}}, {"chest", nullptr},
                                              {"event", nullptr}, {"exit", Json::object()},
                                              {"up", {{"x", 3}, {"y", 2}}}}}}}};
  // Many rows come in pairs that differ in one thing: the same machine key answers on the farm but
  // not in town, and creek forage answers in the forest while town forage does not. The elevator
  // at {6, 6} reaches the diagonal tile {7, 7} but not {8, 6}, two columns away.
  const std::vector<Case> cases = {
      {"open grass", "farm", Json::object(), {20, 14}, false},
      {"a villager", "farm", Json::object(), {20, 14}, true, {{20, 14}}},
      {"a placed object", "farm", {{"farm", {{"placed", {{"20,14", {{"type", "scarecrow"}}}}}}}}, {20, 14}, true},
      {"a machine", "farm", {{"machines", {{"20,14", {{"type", "jam_pot"}}}}}}, {20, 14}, true},
      {"a machine key off the farm", "town", {{"machines", {{"20,14", {{"type", "jam_pot"}}}}}}, {20, 14}, false},
      {"creek forage in the forest", "forest",
       {{"forage", {{"spawns", Json::array({{{"map", "creek"}, {"id", "x"}, {"x", 30}, {"y", 9}}})}}}}, {30, 9}, true},
      {"town forage is not in the forest", "forest",
       {{"forage", {{"spawns", Json::array({{{"map", "town"}, {"id", "x"}, {"x", 30}, {"y", 9}}})}}}}, {30, 9}, false},
      {"the bed's lower half", "farmhouse", Json::object(), {2, 4}, true},
      {"the bin anchor", "farm", Json::object(), {13, 10}, true},
      {"a plain anchor", "farm", Json::object(), {15, 12}, false},
      {"a stall anchor", "town", Json::object(), {28, 18}, true},
      {"a ball on the plaza", "plaza",
       {{"run", {{"festival", {{"id", "ball_day"}, {"flow", "timedPickup"}, {"ball_slots", Json::array({{{"x", 8}, {"y", 9}}})}}}}}},
       {8, 9}, true},
      {"no festival, no ball", "plaza", Json::object(), {8, 9}, false},
      {"next to the floor's elevator", "mine_t1", spring_run, {7, 7}, true},
      {"two from the elevator", "mine_t1", spring_run, {8, 6}, false},
      {"the found ladder", "mine_t1", spring_run, {12, 9}, true},
      {"the way up when exit is empty", "mine_t1", spring_run, {3, 2}, true},
  };
  for (const Case& c : cases) {
    testing::FarmRig rig(c.map);
    // The patch changes only the keys a row names; the rest of the new farm's record stays as the
    // rig made it.
    rig.game.data.merge_patch(c.record);
    // The scene is given the address of this list, so the list must exist for as long as the scene
    // is used.
    const std::vector<HenPlacement> hens;
    Targeting::Scene scene{&rig.world, &rig.game.data, &testing::shipped_content(), &hens, c.villagers};
    EXPECT_EQ(Targeting::tile_has_interaction(scene, c.tile), c.expected) << c.name;
  }
}

TEST(ActionPrompt, PropAndPlaceTables) {
  using ActionPrompt::place_prompt;
  using ActionPrompt::prop_prompt;
  // Five wood is the cost of a batch of fences, so the prompt changes between 4 and 5.
  EXPECT_EQ(prop_prompt("workbench", "house3", 4), "TALK · inspect");
  EXPECT_EQ(prop_prompt("workbench", "house3", 5), "TALK · make fence");
  // A prop with no prompt gives nullopt, whereas a place without one gives an empty string, as the
  // last check shows. Callers cannot test both in the same way.
  EXPECT_EQ(prop_prompt("workbench", "farm", 9), std::nullopt);
  EXPECT_EQ(prop_prompt("iron_stove", "house2", 0), "TALK · bake");
  EXPECT_EQ(prop_prompt("iron_stove", "nana_home", 0), "TALK · inspect");
  EXPECT_EQ(prop_prompt("bed", "farmhouse", 0), "TALK · sleep");
  EXPECT_EQ(prop_prompt("nana_patchwork_bed", "farmhouse", 0), "TALK · inspect");
  EXPECT_EQ(prop_prompt("counter_wood", "house1", 0), "TALK · shop");
  EXPECT_EQ(prop_prompt("furnace", "farm", 0), std::nullopt);
  EXPECT_EQ(prop_prompt("mine_notes_board", "mine", 0), "TALK · read mine notes");
  EXPECT_EQ(prop_prompt("elevator", "mine", 0), std::nullopt);
  EXPECT_EQ(place_prompt("farm:bin", false), "TALK · shipping");
  // The second argument switches the ladder's label between TALK and X. The bin above says TALK
  // even when it is false.
  EXPECT_EQ(place_prompt("mine:ladder_down", true), "TALK · climb down");
  EXPECT_EQ(place_prompt("mine:ladder_down", false), "X · climb down");
  EXPECT_EQ(place_prompt("mine:elevator", false), "X · choose floor");
  EXPECT_EQ(place_prompt("store:counter", false), "");
}

}  // namespace
}  // namespace loamridge
