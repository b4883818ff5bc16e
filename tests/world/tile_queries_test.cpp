#include "world/tile_queries.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "record/content_db.hpp"
#include "platform/json.hpp"

namespace loamridge {
namespace {

Json anchor(double x, double y) { return {{"x", x}, {"y", y}}; }

Json decor(const std::string& prop, int x, int y) { return {{"prop", prop}, {"x", x}, {"y", y}}; }

// A world with one map loaded under `id` from an in-memory catalogue.
struct World {
  ContentDb db;
  WorldMap world;
  Json record = Json::object();

  World(const std::string& id, Json map) {
    db.maps[id] = std::move(map);
    world.configure(&db, &record);
    EXPECT_TRUE(world.load_map(id));
  }
  const MapData& map() const { return world.map_data(); }
};

Json blank_map(int w, int h) {
  Json ground = Json::array();
  for (int i = 0; i < w * h; ++i) ground.push_back(0);
  return {{"w", w}, {"h", h}, {"ground", ground}, {"terrains", Json::array({"grass"})}};
}

TEST(NearbyAnchorTest, NearestWithinRadiusAndTheFirstListedOnTies) {
  Json m = blank_map(20, 20);
  m["anchors"] = Json::object();
  m["anchors"]["east"] = anchor(11, 10);
  m["anchors"]["north"] = anchor(10, 9);
  m["anchors"]["far"] = anchor(13, 10);
  m["anchors"]["here"] = anchor(5, 5);
  const MapData map(m);
  EXPECT_EQ(nearby_anchor(map, {10, 10}), "east");  // both at distance 1: the first listed
  EXPECT_EQ(nearby_anchor(map, {10, 10}, 0), "");
  EXPECT_EQ(nearby_anchor(map, {5, 5}, 0), "here");
  EXPECT_EQ(nearby_anchor(map, {12, 11}, 1), "east");  // diagonal distance is 1
  EXPECT_EQ(nearby_anchor(map, {12, 10}, 5), "east");  // east at 1 beats far at 1 by order
  EXPECT_EQ(nearby_anchor(map, {14, 12}, 2), "far");
  EXPECT_EQ(nearby_anchor(map, {14, 12}, 1), "");
}

TEST(PropAtTest, OwnTileWinsAndFootprintsCover) {
  Json m = blank_map(20, 20);
  m["decor"] = Json::array({decor("counter", 4, 2), decor("sign", 5, 2), decor("elevator", 8, 8),
                            decor("table", 7, 9), decor("rock1", 12, 12)});
  const MapData map(m);
  struct Case {
    TilePos tile;
    const char* prop;
  };
  const Case cases[] = {
      {{5, 2}, "sign"},      // its own tile, though the counter's footprint covers it
      {{4, 2}, "counter"},
      {{5, 3}, "sign"},      // the sign answers two tiles down
      {{4, 3}, ""},
      {{9, 9}, "elevator"},  // 2 x 2
      {{7, 9}, "table"},
      {{8, 9}, "elevator"},  // the table covers it too, but the elevator is listed first
      {{12, 12}, "rock1"},
      {{13, 12}, ""},        // not in the table: its own tile only
      {{6, 2}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prop_at(map, "room", nullptr, c.tile), c.prop) << c.tile.x << "," << c.tile.y;
  }
}

TEST(PropAtTest, PropsClearedTodayAreInvisible) {
  Json m = blank_map(20, 20);
  m["decor"] = Json::array({decor("tree1", 3, 3), decor("sign", 3, 3)});
  const MapData map(m);
  Json record = {{"run", {{"surface", {{"gone", {{"farm:0", true}, {"town:1", true}}}}}}}};
  EXPECT_EQ(prop_at(map, "farm", &record, {3, 3}), "sign");
  EXPECT_EQ(prop_at(map, "farm", nullptr, {3, 3}), "tree1");
  EXPECT_EQ(prop_at(map, "town", &record, {3, 3}), "tree1");  // the key names the map
  EXPECT_EQ(prop_at(map, "town", &record, {3, 4}), "");       // the sign's footprint is gone too

  // Asked of the current map, the id it was loaded under names the rows.
  World w("farm", m);
  w.record = record;
  EXPECT_EQ(prop_at(w.world, &w.record, {3, 3}), "sign");
  w.record["run"]["surface"]["gone"] = Json::object();
  EXPECT_EQ(prop_at(w.world, &w.record, {3, 3}), "tree1");
}

TEST(HenAtTest, NearestHenOnTheCoopOnly) {
  const std::vector<HenPlacement> hens = {
      {"hen_1", {4 * 32 + 3.0, 3 * 32 - 1.0}},  // top-left drawn just above row 3: tile (4, 2)
      {"hen_2", {6 * 32.0, 3 * 32.0}},
      {"hen_3", {5 * 32.0, 2 * 32.0}},
  };
  EXPECT_EQ(hen_at("coop", hens, {4, 2}, 0), "hen_1");
  EXPECT_EQ(hen_at("coop", hens, {4, 3}, 0), "");
  EXPECT_EQ(hen_at("coop", hens, {5, 3}), "hen_1");  // hen_1, hen_2 and hen_3 all at 1: the first
  EXPECT_EQ(hen_at("coop", hens, {6, 4}), "hen_2");
  EXPECT_EQ(hen_at("farm", hens, {4, 2}, 0), "");
}

TEST(MinecartAtTest, StopInServiceWithinRadius) {
  Json record = {{"flags", {{"minecart", true}}}};
  EXPECT_TRUE(minecart_at("farm", &record, {25, 19}));
  EXPECT_FALSE(minecart_at("farm", &record, {26, 18}));
  EXPECT_TRUE(minecart_at("farm", &record, {24, 18}, 0));
  EXPECT_TRUE(minecart_at("town", &record, {45, 13}, 0));
  EXPECT_FALSE(minecart_at("mine", &record, {9, 9}));  // the mine's stop needs the copper note
  EXPECT_FALSE(minecart_at("forest", &record, {24, 18}));  // no stop there
  EXPECT_FALSE(minecart_at("farm", nullptr, {24, 18}));
  record["flags"]["mine_note_copper"] = true;
  EXPECT_TRUE(minecart_at("mine", &record, {10, 10}));
}

TEST(WaterTileTest, OnlyValidWaterGround) {
  Json m = blank_map(3, 2);
  m["terrains"] = Json::array({"grass", "water"});
  m["ground"] = Json::array({1, 0, 7, -1, 1});  // the last tile has no ground entry
  const MapData map(m);
  EXPECT_TRUE(is_water_tile(map, {0, 0}));
  EXPECT_FALSE(is_water_tile(map, {1, 0}));
  EXPECT_FALSE(is_water_tile(map, {2, 0}));  // terrain index out of range
  EXPECT_FALSE(is_water_tile(map, {0, 1}));
  EXPECT_TRUE(is_water_tile(map, {1, 1}));
  EXPECT_FALSE(is_water_tile(map, {2, 1}));
  EXPECT_FALSE(is_water_tile(map, {-1, 0}));
  EXPECT_FALSE(is_water_tile(map, {0, 2}));
}

TEST(TillableTest, InsideTheMapAndListed) {
  Json m = blank_map(10, 10);
  m["tillable"] = Json::array({9, 10, 55});
  World w("farm", m);
  EXPECT_TRUE(is_tillable(w.world, {9, 0}));
  EXPECT_TRUE(is_tillable(w.world, {0, 1}));
  EXPECT_TRUE(is_tillable(w.world, {5, 5}));
  EXPECT_FALSE(is_tillable(w.world, {-1, 1}));  // would compute cell 9
  EXPECT_FALSE(is_tillable(w.world, {10, 0}));  // would compute cell 10
  EXPECT_FALSE(is_tillable(w.world, {1, 1}));
}

TEST(GreenhousePlantableTest, TheTwoEastMostColumnsWaitForTheExpansion) {
  Json m = blank_map(12, 8);
  m["tillable"] = Json::array();
  for (int y = 2; y <= 4; ++y) {
    for (int x : {3, 4, 7, 8}) m["tillable"].push_back(y * 12 + x);
  }
  World w("greenhouse", m);
  struct Case {
    int x;
    bool locked_plantable;
  };
  for (const Case c : {Case{3, true}, Case{4, true}, Case{7, false}, Case{8, false}}) {
    EXPECT_EQ(greenhouse_plantable(w.world, &w.record, {c.x, 3}), c.locked_plantable) << c.x;
  }
  EXPECT_FALSE(greenhouse_plantable(w.world, &w.record, {5, 3}));  // not a bed
  w.record["upgrades"] = {{"greenhouse_expansion", true}};
  for (int x : {3, 4, 7, 8}) EXPECT_TRUE(greenhouse_plantable(w.world, &w.record, {x, 3})) << x;
  EXPECT_FALSE(greenhouse_plantable(w.world, &w.record, {5, 3}));
}

TEST(GreenhousePlantableTest, TwoColumnsOrFewerAreAllLockedAndOtherMapsNeverPlant) {
  Json m = blank_map(12, 8);
  m["tillable"] = Json::array({2 * 12 + 3, 3 * 12 + 3, 2 * 12 + 4});
  World gh("greenhouse", m);
  EXPECT_FALSE(greenhouse_plantable(gh.world, &gh.record, {3, 2}));
  EXPECT_FALSE(greenhouse_plantable(gh.world, &gh.record, {4, 2}));
  World farm("farm", m);
  farm.record["upgrades"] = {{"greenhouse_expansion", true}};
  EXPECT_FALSE(greenhouse_plantable(farm.world, &farm.record, {3, 2}));
}

TEST(ReservedBuildingTileTest, FootprintsAndDoorsOnTheFarmBuiltOrNot) {
  Json m = blank_map(40, 30);
  m["anchors"] = {{"greenhouse", anchor(10, 5)}, {"greenhouse_door", anchor(13, 11)}, {"coop", anchor(25, 5)}};
  const MapData map(m);
  struct Case {
    TilePos tile;
    bool reserved;
  };
  const Case cases[] = {
      {{10, 5}, true},  {{17, 10}, true}, {{18, 10}, false}, {{17, 11}, false}, {{9, 5}, false},
      {{13, 11}, true},  // the door anchor, just below the footprint
      {{25, 5}, true},  {{30, 10}, true}, {{31, 10}, false},
      {{25, 11}, false},  // the coop has no door anchor on this map
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_reserved_building_tile(map, "farm", c.tile), c.reserved) << c.tile.x << "," << c.tile.y;
  }
  EXPECT_FALSE(is_reserved_building_tile(map, "town", {10, 5}));
}

}  // namespace
}  // namespace loamridge
