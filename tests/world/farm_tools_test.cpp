/*
 * Drives the farm tools against a small hand-made farm and checks the result, the game record, the
 * energy spent and the number of refreshes. Each test builds a Farm, writes soil, crops or tool
 * tiers straight into its record, then makes strokes through FarmTools. The stroke tests cover an
 * area that grows with the tool's tier, and the single-tile tests call the lower-level entry
 * directly. Expected costs come from the game's own energy rule, so tuning that rule does not
 * break these tests.
 */
#include "world/farm_tools.hpp"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/energy.hpp"
#include "sim/farming.hpp"
#include "sim/rules.hpp"

namespace loamridge {
namespace {

// A 12 x 12 farm whose soil is the block x 2..9, y 2..9; a greenhouse with beds in columns
// 3, 4, 7 and 8; a town without soil.
Json soil_map(int w, int h, const std::vector<int>& columns, int y0, int y1) {
  // Tillable cells are stored as single indexes, y * w + x, so tile 5,7 on a map 12 wide is 89. An
  // empty column list, or a y1 below y0, gives a map without soil.
  Json ground = Json::array();
  for (int i = 0; i < w * h; ++i) ground.push_back(0);
  Json tillable = Json::array();
  for (int y = y0; y <= y1; ++y) {
    for (int x : columns) tillable.push_back(y * w + x);
  }
  return {{"w", w}, {"h", h}, {"ground", ground}, {"terrains", Json::array({"grass"})}, {"tillable", tillable}};
}

// Members depend on those declared above them: the game uses db, the world is given pointers to
// both, and the tools use the world and the game. Destruction runs in reverse, so the tools go
// first. The refresh callback captures this, so a Farm must stay where it was built.
struct Farm {
  ContentDb db;
  std::unique_ptr<GameState> game;
  WorldMap world;
  int refreshes = 0;
  std::unique_ptr<FarmTools> tools;

  // The content has to be filled in before the game state is made from it. Both crops have two
  // stageDays entries, so stage 2 is ripe.
  explicit Farm(const std::string& map_id = "farm") {
    db.data["crops"] = {{"crops", Json::array({
                                      {{"id", "pawsnip"}, {"name", "Pawsnip"}, {"seed", "seed_pawsnip"},
                                       {"seasons", {"spring"}}, {"stageDays", {1, 1}}, {"xp", 8}},
                                      {{"id", "melon"}, {"seed", "seed_melon"}, {"seasons", {"summer"}},
                                       {"stageDays", {2, 2}}},
                                  })}};
    db.data["items"] = {{"items", Json::array({{{"id", "pawsnip"}, {"name", "Pawsnip"}},
                                               {{"id", "seed_pawsnip"}, {"name", "Pawsnip Seeds"}, {"category", "seed"}},
                                               {{"id", "seed_melon"}, {"category", "seed"}}})}};
    db.maps["farm"] = soil_map(12, 12, {2, 3, 4, 5, 6, 7, 8, 9}, 2, 9);
    db.maps["greenhouse"] = soil_map(12, 8, {3, 4, 7, 8}, 2, 4);
    db.maps["town"] = soil_map(12, 12, {}, 0, -1);
    game = std::make_unique<GameState>(db, std::make_shared<MemoryStorage>());
    game->new_game();
    // Replaces whatever new_game put in the bag, so the tests start with exactly five pawsnip
    // seeds.
    game->data["inventory"] = Json::array({{{"id", "seed_pawsnip"}, {"qty", 5}}});
    world.configure(&db, &game->data);
    // A constructor cannot use a fatal assertion, so a map that fails to load is recorded and
    // construction goes on.
    EXPECT_TRUE(world.load_map(map_id));
    // Counting the callback lets tests see how often the world is told to redraw, without any
    // drawing.
    tools = std::make_unique<FarmTools>(world, game.get(), [this] { ++refreshes; });
  }

  Json& record() { return game->data; }
  Json& farm() { return game->data["farm"]; }
  double energy() const { return json::get_num(game->data, "energy"); }
  double cost() const { return Energy::tool_energy_cost(game->data, db, "farming"); }
  // Writes the record directly, so it costs no energy, raises no event and causes no refresh. The
  // value true means dry tilled soil; watering turns it into "wet".
  void till(int x, int y) { farm()["tilled"][Farming::tile_key(x, y)] = true; }
  // Places the crop without tilling, so tests call till on the same tile first.
  void crop(int x, int y, const std::string& id, int stage, bool watered = false) {
    farm()["crops"][Farming::tile_key(x, y)] = {
        {"id", id}, {"stage", stage}, {"days_in_stage", 0}, {"watered", watered}, {"regrowing", false}};
  }
  const Json& tilled(int x, int y) { return json::at(json::at(farm(), "tilled"), Farming::tile_key(x, y)); }
};

std::string message(const ActionResult& r) { return json::as_text(r.get("message")); }

// Tier 0 works one tile, tier 1 a line of three, tier 2 a block of three by three, and tier 3 a
// block three wide and five long. The pattern starts at the target and runs in the facing
// direction. Tiles are compared as sets, so the order in the table does not matter.
TEST(FarmToolsTest, EveryTierStrokesItsPatternFromTheTarget) {
  struct Case {
    int tier;
    const char* facing;
    std::set<std::pair<int, int>> tiles;
  };
  const Case cases[] = {
      {0, "N", {{5, 7}}},
      {1, "N", {{5, 7}, {5, 6}, {5, 5}}},
      {1, "SE", {{5, 7}, {5, 8}, {5, 9}}},  // a diagonal reaches by its north or south letter
      {2, "W", {{5, 7}, {5, 6}, {5, 8}, {4, 7}, {4, 6}, {4, 8}, {3, 7}, {3, 6}, {3, 8}}},
      {3, "N", {{4, 7}, {5, 7}, {6, 7}, {4, 6}, {5, 6}, {6, 6}, {4, 5}, {5, 5}, {6, 5},
                {4, 4}, {5, 4}, {6, 4}, {4, 3}, {5, 3}, {6, 3}}},
      {7, "N", {{4, 7}, {5, 7}, {6, 7}, {4, 6}, {5, 6}, {6, 6}, {4, 5}, {5, 5}, {6, 5},
                {4, 4}, {5, 4}, {6, 4}, {4, 3}, {5, 3}, {6, 3}}},  // tiers above 3 count as 3
  };
  for (const Case& c : cases) {
    // A new farm for each case, since tilled soil and spent energy would carry over into the next
    // one.
    Farm f;
    f.record()["tool_tiers"]["hoe"] = c.tier;
    const double before = f.energy();
    const ActionResult r = f.tools->try_use_tool_area("hoe", {5, 7}, c.facing);
    EXPECT_TRUE(r.ok()) << c.tier;
    EXPECT_EQ(message(r), "Soft earth, ready for seed.");
    std::set<std::pair<int, int>> tilled;
    // The record's keys are the text "x,y", so they are parsed back into numbers before the
    // comparison.
    for (auto it = f.farm()["tilled"].begin(); it != f.farm()["tilled"].end(); ++it) {
      const auto xy = Rules::parse_tile_key(it.key());
      tilled.insert({static_cast<int>(xy->first), static_cast<int>(xy->second)});
    }
    EXPECT_EQ(tilled, c.tiles) << c.tier << " " << c.facing;
    EXPECT_DOUBLE_EQ(f.energy(), before - f.cost()) << "one tool use, whatever the pattern";
    // A single tile gives two refreshes and a block of nine gives ten.
    EXPECT_EQ(static_cast<std::size_t>(f.refreshes), c.tiles.size() + 1);  // each tile, then the stroke
    EXPECT_EQ(r.events().size(), c.tiles.size());
    EXPECT_FALSE(r.has("item"));
  }
}

TEST(FarmToolsTest, TilledTargetIsPassedOverAndTheNextTilePays) {
  Farm f;
  f.record()["tool_tiers"]["hoe"] = 2;
  f.till(5, 5);
  const double before = f.energy();
  // Facing east from 5,5 at tier 2 covers x 5 to 7 and y 4 to 6, all of it soil. The target's
  // refusal must not show in the result, because later tiles succeeded.
  const ActionResult r = f.tools->try_use_tool_area("hoe", {5, 5}, "E");
  EXPECT_TRUE(r.ok());
  EXPECT_FALSE(r.has("error"));
  EXPECT_EQ(message(r), "Soft earth, ready for seed.");
  EXPECT_EQ(f.farm()["tilled"].size(), 9u);
  EXPECT_DOUBLE_EQ(f.energy(), before - f.cost());
  // Only the paying tile's till carries energy events; the rest are plain tills.
  int tills = 0;
  for (const Json& e : r.events()) tills += e["type"] == "till";
  // Nine tiles less the one tilled beforehand.
  EXPECT_EQ(tills, 8);
}

TEST(FarmToolsTest, RefusedStrokesReportTheNearestTilesCode) {
  struct Case {
    const char* name;
    const char* map;
    const char* tool;
    int tier;
    TilePos tile;
    const char* facing;
    bool field_tilled;
    const char* code;
    const char* text;
  };
  // When the whole stroke fails, the tile nearest the player decides the code. In the third case
  // 5,1 is off the soil while 5,2 and 5,3 are already tilled, and the answer is still
  // not_tillable.
  const Case cases[] = {
      {"hoe over tilled ground", "farm", "hoe", 2, {5, 5}, "E", true, "already_tilled", "That patch is already tilled."},
      {"hoe off the soil", "farm", "hoe", 1, {0, 0}, "N", false, "not_tillable", "This ground can't be tilled."},
      {"hoe from the edge: the nearest tile is off the soil", "farm", "hoe", 1, {5, 1}, "S", true, "not_tillable",
       "This ground can't be tilled."},
      {"can on bare soil", "farm", "watering_can", 0, {3, 3}, "N", false, "nothing_to_water",
       "There is nothing there to water."},
      {"can from the edge over bare soil", "farm", "watering_can", 1, {5, 1}, "S", false, "not_tillable",
       "There is nothing here to water."},
      {"can off the soil", "farm", "watering_can", 0, {0, 0}, "N", false, "not_tillable",
       "There is nothing here to water."},
      {"hoe in the greenhouse", "greenhouse", "hoe", 0, {3, 3}, "N", false, "already_tilled",
       "That patch is already tilled."},
      {"can on a map without soil", "town", "watering_can", 3, {5, 5}, "N", false, "not_tillable",
       "There is nothing here to water."},
  };
  for (const Case& c : cases) {
    Farm f(c.map);
    // Both tiers are set so one table can serve either tool. The record calls the can "can", while
    // the stroke is asked for "watering_can".
    f.record()["tool_tiers"]["hoe"] = c.tier;
    f.record()["tool_tiers"]["can"] = c.tier;
    for (int x = 2; x <= 9; ++x) {
      for (int y = 2; y <= 9; ++y) {
        if (c.field_tilled) f.till(x, y);
      }
    }
    // Copied after the setup, so the comparison below sees only what the stroke changed.
    const Json before = f.record();
    const ActionResult r = f.tools->try_use_tool_area(c.tool, c.tile, c.facing);
    EXPECT_EQ(r.error(), c.code) << c.name;
    EXPECT_EQ(message(r), c.text) << c.name;
    EXPECT_EQ(r.get("ok"), false) << c.name;
    EXPECT_EQ(f.refreshes, 0) << c.name;
    // A refused hoe must leave the whole record as it was, energy included. The can's record is
    // not compared.
    if (std::string(c.tool) == "hoe") {
      EXPECT_EQ(f.record(), before) << c.name;
    }
  }
}

TEST(FarmToolsTest, SingleTileRefusalsAndTheirTexts) {
  struct Case {
    const char* name;
    const char* map;
    const char* tool;
    TilePos tile;
    const char* item;
    const char* code;
    const char* text;
  };
  // One code can have several texts. In the greenhouse the single-tile hoe says the bed is ready
  // for seed, while the stroke test expects the general text for the same already_tilled code. The
  // rows also fix the order of checks: melon seed is not in the bag, yet the season is what gets
  // reported.
  const Case cases[] = {
      {"seeds off the soil", "farm", "seeds", {0, 0}, "seed_pawsnip", "not_tillable", "The soil here is not farmable."},
      {"seeds on a map without soil", "town", "seeds", {5, 5}, "seed_pawsnip", "not_farmable", "That tool needs farm soil."},
      {"seeds untilled", "farm", "seeds", {3, 3}, "seed_pawsnip", "not_tilled", "Till the ground first."},
      {"seeds out of season", "farm", "seeds", {4, 4}, "seed_melon", "wrong_season", "That seed is out of season."},
      {"seeds not held", "farm", "seeds", {4, 4}, "seed_nothing", "not_a_seed", "Nothing happens."},
      {"seeds on a crop", "farm", "seeds", {5, 5}, "seed_pawsnip", "occupied", "Something is already growing there."},
      {"locked greenhouse bed", "greenhouse", "seeds", {7, 3}, "seed_pawsnip", "bed_locked",
       "Maple still needs to clear the east greenhouse beds."},
      {"hoe in the greenhouse", "greenhouse", "hoe", {3, 3}, "", "already_tilled", "The greenhouse bed is ready for seed."},
      {"an unknown tool", "farm", "shovel", {3, 3}, "", "nothing", "Nothing happens."},
  };
  for (const Case& c : cases) {
    Farm f(c.map);
    // Three kinds of tile are needed: 3,3 stays bare, 4,4 is tilled and empty so that seeds reach
    // the season check, and 5,5 already holds a crop.
    f.till(4, 4);
    f.till(5, 5);
    f.crop(5, 5, "pawsnip", 0);
    const ActionResult r = f.tools->try_use_tool(c.tool, c.tile, c.item);
    EXPECT_EQ(r.error(), c.code) << c.name;
    EXPECT_EQ(message(r), c.text) << c.name;
  }
  // The early refusals name no `ok`; the farming rules' refusals do.
  Farm f;
  // Callers should therefore test error() or ok() and not rely on an "ok" field being present.
  EXPECT_FALSE(f.tools->try_use_tool("seeds", {0, 0}).has("ok"));
  EXPECT_EQ(f.tools->try_use_tool("seeds", {3, 3}).get("ok"), false);

  // With no game state a stroke must refuse with no_game, but looking up the text for an error
  // code still works.
  FarmTools detached(f.world, nullptr);
  const ActionResult none = detached.try_use_tool_area("hoe", {3, 3}, "N");
  EXPECT_EQ(none.error(), "no_game");
  EXPECT_EQ(message(none), "The full game state is not connected.");
  EXPECT_EQ(detached.error_message("inventory_full"), "Your backpack is full.");
}

TEST(FarmToolsTest, EmptyCanAndToolAtTheSmith) {
  Farm f;
  f.till(3, 3);
  f.crop(3, 3, "pawsnip", 0);
  // The crop is dry and would accept water, so the empty can is the only reason left to refuse.
  f.record()["run"]["can_charges"] = 0;
  ActionResult r = f.tools->try_use_tool_area("watering_can", {3, 3}, "N");
  EXPECT_EQ(message(r), "The watering can is empty.");
  // A tool left for upgrading is refused even though 4,4 is bare soil that could be tilled.
  f.record()["tool_pending"] = {{"tool", "hoe"}, {"days_left", 2}};
  r = f.tools->try_use_tool_area("hoe", {4, 4}, "N");
  EXPECT_EQ(r.error(), "tool_out");
  EXPECT_EQ(message(r), "That tool is being upgraded.");
}

TEST(FarmToolsTest, PlantingAndWatering) {
  Farm f;
  f.till(3, 3);
  ActionResult r = f.tools->try_use_tool_area("seeds", {3, 3}, "N", "seed_pawsnip");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(message(r), "Pawsnip planted.");
  EXPECT_EQ(f.farm()["crops"]["3,3"]["id"], "pawsnip");
  // Planting causes one refresh, unlike a hoe stroke, which adds one for the stroke as a whole.
  EXPECT_EQ(f.refreshes, 1);
  const double before = f.energy();
  r = f.tools->try_use_tool_area("watering_can", {3, 3}, "N");
  EXPECT_EQ(message(r), "The soil drinks it in.");
  // Watering is recorded twice, on the crop and in the tilled entry, and both must change
  // together.
  EXPECT_EQ(f.farm()["crops"]["3,3"]["watered"], true);
  EXPECT_EQ(f.tilled(3, 3), "wet");
  EXPECT_DOUBLE_EQ(f.energy(), before - f.cost());
  r = f.tools->try_use_tool_area("watering_can", {3, 3}, "N");
  EXPECT_EQ(message(r), "That crop has had its drink.");

  // A crop row without a name is named by its id.
  f.till(4, 4);
  f.game->add_item({{"id", "seed_melon"}, {"qty", 1}});
  // Melon grows only in summer, so the season has to change before its seed can be planted.
  f.record()["season"] = "summer";
  r = f.tools->try_use_tool_area("seeds", {4, 4}, "N", "seed_melon");
  EXPECT_EQ(message(r), "melon planted.");
  r = f.tools->try_use_tool_area("seeds", {5, 5}, "N", "seed_melon");
  EXPECT_EQ(message(r), "Till the ground first.");
}

TEST(FarmToolsTest, RipeTargetIsHarvestedWhateverTheToolAndCostsNothing) {
  // A ripe crop at the target takes precedence over the tool. Tier 3 would cover fifteen tiles, so
  // a tilled count still at one proves that the rest of the pattern was not worked. The seeds case
  // names no seed and still harvests.
  for (const char* tool : {"watering_can", "hoe", "seeds"}) {
    Farm f;
    f.record()["tool_tiers"]["can"] = 3;
    f.record()["tool_tiers"]["hoe"] = 3;
    f.till(3, 3);
    f.crop(3, 3, "pawsnip", 2);
    const double before = f.energy();
    const ActionResult r = f.tools->try_use_tool_area(tool, {3, 3}, "S");
    EXPECT_TRUE(r.ok()) << tool;
    EXPECT_EQ(message(r), "Pawsnip harvested · normal quality") << tool;
    EXPECT_EQ(r.get("item"), "pawsnip") << tool;
    EXPECT_FALSE(json::has(f.farm()["crops"], "3,3")) << tool;
    EXPECT_EQ(f.energy(), before) << tool;
    EXPECT_EQ(f.farm()["tilled"].size(), 1u) << "the stroke stops at the harvest: " << tool;
  }
}

TEST(FarmToolsTest, CanStrokeWatersHarvestsAndWatersAgainPayingOnce) {
  Farm f;
  // Facing east at tier 1 reaches 3,4, then 4,4, then 5,4: a young crop, a ripe one, and one a
  // stage short of ripe.
  f.record()["tool_tiers"]["can"] = 1;
  for (int x : {3, 4, 5}) f.till(x, 4);
  f.crop(3, 4, "pawsnip", 0);
  f.crop(4, 4, "pawsnip", 2);
  f.crop(5, 4, "pawsnip", 1);
  const double before = f.energy();
  const ActionResult r = f.tools->try_use_tool_area("watering_can", {3, 4}, "E");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(message(r), "The soil drinks it in.");
  EXPECT_DOUBLE_EQ(f.energy(), before - f.cost());
  EXPECT_EQ(f.farm()["crops"]["3,4"]["watered"], true);
  EXPECT_FALSE(json::has(f.farm()["crops"], "4,4"));
  EXPECT_EQ(f.farm()["crops"]["5,4"]["watered"], true);
  // Only the two waterings use a charge; the harvest in the middle does not.
  EXPECT_EQ(f.record()["run"]["can_charges"], Farming::CAN_CHARGES[1] - 2);
  std::vector<std::string> types;
  for (const Json& e : r.events()) types.push_back(e["type"]);
  // Checks the order along the stroke as well as the kinds of event: the experience event comes
  // from the harvest, ahead of the second watering.
  EXPECT_EQ(types, (std::vector<std::string>{"water", "harvest", "xp", "water"}));
  // Although a crop was picked on the way, the result names no item, because the stroke did not
  // begin with a harvest. The bag count below shows the crop was still collected.
  EXPECT_FALSE(r.has("item"));
  EXPECT_EQ(f.game->count_item("pawsnip"), 1);
}

TEST(FarmToolsTest, StrokeThatOnlyHarvestsSaysDoneAndAFirstHarvestPaysNothing) {
  Farm f;
  f.record()["tool_tiers"]["hoe"] = 1;
  f.till(3, 3);
  f.till(3, 2);
  f.till(3, 4);
  f.crop(3, 2, "pawsnip", 2);  // ripe, ahead of an already tilled target
  const double before = f.energy();
  // The stroke covers 3,3, 3,2 and 3,1. The first is already tilled, the second is harvested and
  // the third lies off the soil, so nothing is hoed and no energy is due. One harvest is enough to
  // make the whole stroke succeed.
  const ActionResult r = f.tools->try_use_tool_area("hoe", {3, 3}, "N");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(message(r), "Done.");
  EXPECT_EQ(f.energy(), before);
}

TEST(FarmToolsTest, FullBagKeepsTheRipeCrop) {
  Farm f;
  f.record()["inventory"] = Json::array();
  // Each stack has its own id, so none can merge and every base slot is taken. The harvested
  // pawsnip matches none of them and has nowhere to go.
  for (int i = 0; i < BASE_SLOTS; ++i) f.record()["inventory"].push_back({{"id", "stone_" + std::to_string(i)}, {"qty", 1}});
  f.till(3, 3);
  f.crop(3, 3, "pawsnip", 2);
  const ActionResult r = f.tools->try_use_tool_area("watering_can", {3, 3}, "N");
  EXPECT_EQ(r.error(), "inventory_full");
  EXPECT_EQ(message(r), f.game->bag_full_message());
  // The crop must stay in the record when the bag refuses it, or the player would lose it.
  EXPECT_TRUE(json::has(f.farm()["crops"], "3,3"));
}

// Beds need no tilling, and their crops are kept under the greenhouse's own record instead of the
// farm's crops. Columns 7 and 8 stay locked until the expansion upgrade is recorded, so the same
// planting at 8,3 is refused first and accepted afterwards.
TEST(FarmToolsTest, GreenhouseBedsTakeSeedUntilTheLockedColumns) {
  Farm f("greenhouse");
  f.farm()["greenhouse"]["unlocked"] = true;
  ActionResult r = f.tools->try_use_tool_area("seeds", {4, 3}, "N", "seed_pawsnip");
  EXPECT_EQ(message(r), "Pawsnip planted.");
  EXPECT_EQ(f.farm()["greenhouse"]["crops"]["4,3"]["id"], "pawsnip");
  r = f.tools->try_use_tool_area("seeds", {8, 3}, "N", "seed_pawsnip");
  EXPECT_EQ(r.error(), "bed_locked");
  f.record()["upgrades"]["greenhouse_expansion"] = true;
  r = f.tools->try_use_tool_area("seeds", {8, 3}, "N", "seed_pawsnip");
  EXPECT_TRUE(r.ok());
  r = f.tools->try_use_tool_area("watering_can", {4, 3}, "N");
  EXPECT_EQ(message(r), "The soil drinks it in.");
  EXPECT_EQ(f.farm()["greenhouse"]["crops"]["4,3"]["watered"], true);
}

}  // namespace
}  // namespace loamridge
