/*
 * Checks how a saved farm is brought into line with the current map when tiles have changed under
 * crops, soil, placed objects and machines. Each test draws a small map as text rows, puts things
 * at "x,y" keys in the record, runs one repair and looks at where everything went. Crops and
 * machines must not vanish: they move, are parked in a separate list, or stay where they are and
 * are counted.
 */
#include "record/farm_repair.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace loamridge {
namespace {

// '.' open ground, 't' tillable, '#' solid, 's' tillable but solid, '~' water,
// 'd' tillable decor origin, 'o' decor origin on open ground.
Json map_from(const std::vector<std::string>& rows) {
  // The first row sets the width, so all rows must be equally long.
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows[0].size());
  Json tillable = Json::array(), decor = Json::array(), ground = Json::array();
  // Solid tiles are one bit each in 32-bit words, rounded up so that a part-filled last word still
  // exists.
  std::vector<std::uint32_t> solid(static_cast<std::size_t>((w * h + 31) / 32), 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      const int i = y * w + x;
      if (c == 't' || c == 's' || c == 'd') tillable.push_back(i);
      // Tiles are numbered row by row; number 33, for example, is bit 1 of word 1.
      if (c == '#' || c == 's') solid[static_cast<std::size_t>(i / 32)] |= 1u << (i % 32);
      if (c == 'd' || c == 'o') decor.push_back({{"prop", "bush"}, {"x", x}, {"y", y}});
      // Each number is an index into the terrains list below, so 1 means water.
      ground.push_back(c == '~' ? 1 : 0);
    }
  }
  return {{"id", "farm"}, {"w", w}, {"h", h}, {"tillable", tillable}, {"solid", solid}, {"decor", decor},
          {"ground", ground}, {"terrains", {"grass", "water"}}};
}

Json crop(const std::string& id = "crop_pawsnip") { return {{"id", id}, {"stage", 1}, {"watered", false}}; }

Json farm_record() {
  return {{"farm", {{"tilled", Json::object()}, {"crops", Json::object()}, {"placed", Json::object()},
                    {"stranded_crops", Json::array()}, {"greenhouse", {{"unlocked", true}, {"crops", Json::object()}}}}},
          {"machines", Json::object()},
          {"flags", Json::object()},
          {"upgrades", Json::object()}};
}

struct RepairFixture : ::testing::Test {
  ContentDb db;
  Json r = farm_record();
  std::vector<std::string> log;
  // Installs the drawn map and repairs the record against it. The log lines gather in one list
  // across all calls of a test.
  FarmRepair::TopologyCounts topology(const std::vector<std::string>& rows) {
    db.maps["farm"] = map_from(rows);
    return FarmRepair::farm_topology(r, db, [this](const std::string& line) { log.push_back(line); });
  }
  Json& crops() { return r["farm"]["crops"]; }
  Json& tilled() { return r["farm"]["tilled"]; }
};

TEST(TileKeys, ParseOnlyTwoWholeNumbers) {
  using FarmRepair::parse_tile_key;
  EXPECT_EQ(parse_tile_key("3,7"), std::make_pair(std::int64_t{3}, std::int64_t{7}));
  EXPECT_EQ(parse_tile_key("-2,+4"), std::make_pair(std::int64_t{-2}, std::int64_t{4}));
  // Spaces, decimals, a third number and a sign without digits are refused. 99999999999 would fit
  // in 64 bits but is refused as well.
  for (const char* bad : {"abc", "3", "3,7,1", "3, 7", ",7", "3,", "3.0,7", "99999999999,1", "-", "3,-"}) {
    EXPECT_FALSE(parse_tile_key(bad)) << bad;
  }
}

TEST_F(RepairFixture, CropOffTheMapMovesWithItsSoilToTheNearestFreeBed) {
  crops()["9,1"] = crop();
  tilled()["9,1"] = "wet";
  crops()["3,1"] = crop("crop_turnip");
  // The map is 6 wide, so x = 9 lies outside. The beds are at x 2 to 5 in row 1, and 5 is closest
  // at 4 steps; the turnip on its own bed at 3 stays.
  const auto counts = topology({"......", "..tttt", "......"});
  EXPECT_EQ(counts.crops_moved, 1);
  EXPECT_EQ(crops()["5,1"], crop());
  EXPECT_EQ(tilled()["5,1"], "wet");
  EXPECT_FALSE(tilled().contains("9,1"));
  EXPECT_EQ(log, std::vector<std::string>{
                     "Farm topology recovery: 1 crops moved, 0 empty soil dropped, 0 placed objects moved, 0 machines moved."});
}

TEST_F(RepairFixture, UnparsableAndOverflowingKeysMeasureFromTheOrigin) {
  crops()["abc"] = crop("a");
  crops()["99999999999,0"] = crop("b");
  topology({"...tt", "t...."});
  // Both measure from (0, 0), in key text order: "9..." takes the bed 1 away, "abc" the next.
  EXPECT_EQ(crops()["0,1"]["id"], "b");
  EXPECT_EQ(crops()["3,0"]["id"], "a");
  // The crop came without soil, but a bed needs some, so the new tile is marked as tilled.
  EXPECT_EQ(tilled()["0,1"], true);
}

TEST_F(RepairFixture, KeysSpeltAnotherWayMoveToTheirOwnTile) {
  crops()["+1,0"] = crop("a");
  tilled()["+1,0"] = "wet";
  tilled()["02,0"] = true;
  r["farm"]["placed"]["04,0"] = {{"type", "sprinkler"}};
  // These keys parse to tiles on the map, but other code looks a tile up by its plain spelling, so
  // the entries are renamed rather than moved elsewhere.
  topology({"ttt.."});
  EXPECT_EQ(crops()["1,0"]["id"], "a");
  EXPECT_EQ(tilled()["1,0"], "wet");
  EXPECT_EQ(tilled()["2,0"], true);
  EXPECT_EQ(r["farm"]["placed"]["4,0"]["type"], "sprinkler");
  // The sizes show that the old spellings are gone and were not left behind as copies.
  EXPECT_EQ(crops().size(), 1u);
  EXPECT_EQ(tilled().size(), 2u);
}

TEST_F(RepairFixture, NoFreeBedParksTheCropAndWarns) {
  crops()["0,0"] = crop("a");
  crops()["7,7"] = crop("b");
  tilled()["7,7"] = "wet";
  // The only bed is taken by the first crop and the other tile is solid, so the second crop has
  // nowhere to go. It is parked with its old key and its soil.
  const auto counts = topology({"t#"});
  EXPECT_EQ(counts.stranded, 1);
  EXPECT_EQ(r["farm"]["stranded_crops"], Json::array({{{"key", "7,7"}, {"crop", crop("b")}, {"tilled", "wet"}}}));
  EXPECT_EQ(log, std::vector<std::string>{
                     "Farm topology recovery retained 1 stranded crop(s) and 0 unmoved object(s); no player value was deleted."});
}

TEST_F(RepairFixture, TiesGoToTheLowerIndex) {
  crops()["1,1"] = crop();
  // The middle tile is solid, and the beds above and below are both 1 step away. Their indexes are
  // 1 and 7, so the upper one wins.
  topology({".t.", "#s#", ".t."});
  EXPECT_TRUE(crops().contains("1,0"));
}

TEST_F(RepairFixture, SoilOnlyStaysOnTillableOpenTiles) {
  tilled()["0,0"] = true;  // no longer tillable
  tilled()["1,0"] = true;  // a tillable decor origin
  tilled()["2,0"] = true;  // tillable but solid
  tilled()["x"] = true;
  const auto counts = topology({".ds"});
  // Three are dropped: the untillable tile, the solid one and the key that does not parse. The
  // decor origin counts as tillable here and keeps its soil.
  EXPECT_EQ(counts.soil_dropped, 3);
  EXPECT_EQ(tilled(), (Json{{"1,0", true}}));
}

TEST_F(RepairFixture, PlacedObjectsPreferNearbyUntilledGround) {
  r["farm"]["placed"]["2,0"] = {{"type", "sprinkler"}};
  // The sprinkler stands on a solid tile with one open tile on each side. It takes the untillable
  // one at 1,0 and leaves the bed at 3,0 free.
  topology({"t.#tt", "~~~~~"});
  EXPECT_EQ(r["farm"]["placed"], (Json{{"1,0", {{"type", "sprinkler"}}}}));

  // Starts from a new record, so the sprinkler moved above does not take up a tile.
  r = farm_record();
  r["farm"]["placed"]["0,0"] = {{"type", "sprinkler"}};
  topology({"#ttttt.", "~~~~~~~"});  // the untilled tile is 6 away, so any open tile counts
  EXPECT_EQ(r["farm"]["placed"], (Json{{"1,0", {{"type", "sprinkler"}}}}));
}

TEST_F(RepairFixture, MachineWithNowhereToGoStaysAndIsCounted) {
  r["machines"]["5,5"] = {{"type", "furnace"}};
  crops()["0,0"] = crop();
  // The bed holds a crop, and the other two tiles are water and solid. The machine therefore keeps
  // its key off the map.
  const auto counts = topology({"t~#"});
  EXPECT_EQ(counts.unmoved, 1);
  EXPECT_TRUE(r["machines"].contains("5,5"));
  EXPECT_EQ(log, std::vector<std::string>{
                     "Farm topology recovery retained 0 stranded crop(s) and 1 unmoved object(s); no player value was deleted."});
}

TEST_F(RepairFixture, NothingToRepairLogsNothing) {
  crops()["0,0"] = crop();
  topology({"t."});
  EXPECT_TRUE(log.empty());
  r["farm"] = Json::object();
  db.maps.erase("farm");
  // Without a farm map the repair does nothing. It must also add no keys to the empty farm object,
  // and it accepts a null log.
  EXPECT_EQ(FarmRepair::farm_topology(r, db, nullptr).crops_moved, 0);
  EXPECT_EQ(r["farm"], Json::object());
}

TEST_F(RepairFixture, GreenhouseBedsBeyondTheLockedColumns) {
  Json map = map_from({"tttt", "tttt"});
  map["id"] = "greenhouse";
  db.maps["greenhouse"] = map;
  Json& beds = r["farm"]["greenhouse"]["crops"];
  beds["3,0"] = crop("locked");
  beds["1,1"] = crop("stays");
  // Column 3 is closed until the expansion is owned, so its crop must move. It goes to 0,0
  // although 1,0 is nearer: greenhouse beds are given out in text order, not by distance.
  FarmRepair::stray_greenhouse_crops(r, db);
  // Free valid keys in text order: 0,0 0,1 1,0.
  EXPECT_EQ(beds, (Json{{"1,1", crop("stays")}, {"0,0", crop("locked")}}));

  r["upgrades"]["greenhouse_expansion"] = true;
  // The key lies outside the map even with the expansion, so the crop gets the next free bed in
  // text order.
  beds["9,9"] = crop("lost");
  FarmRepair::stray_greenhouse_crops(r, db);
  EXPECT_EQ(beds["0,1"], crop("lost"));
}

TEST_F(RepairFixture, GreenhouseCropWithoutABedIsParked) {
  Json map = map_from({"tt"});
  map["id"] = "greenhouse";
  db.maps["greenhouse"] = map;
  r["upgrades"]["greenhouse_expansion"] = true;
  Json& beds = r["farm"]["greenhouse"]["crops"];
  beds["0,0"] = crop("a");
  beds["1,0"] = crop("b");
  beds["5,0"] = crop("c");
  // Both beds are taken, so the return value counts one parked crop. Its entry is marked as coming
  // from the greenhouse, which farm entries are not.
  EXPECT_EQ(FarmRepair::stray_greenhouse_crops(r, db), 1);
  EXPECT_EQ(r["farm"]["greenhouse"]["crops"].size(), 2u);
  EXPECT_EQ(r["farm"]["stranded_crops"],
            Json::array({{{"key", "5,0"}, {"crop", crop("c")}, {"tilled", true}, {"greenhouse", true}}}));
}

TEST_F(RepairFixture, OverlapsAndMoisture) {
  r["machines"]["0,0"] = {{"type", "jam_pot"}};
  tilled()["0,0"] = true;
  r["farm"]["placed"]["1,0"] = {{"type", "sprinkler"}};
  crops()["1,0"] = crop();
  tilled()["1,0"] = true;
  // Soil under the machine goes, but soil under the sprinkler stays because a crop grows there.
  FarmRepair::tile_overlaps(r);
  EXPECT_FALSE(tilled().contains("0,0"));
  EXPECT_TRUE(tilled().contains("1,0"));

  crops()["1,0"]["watered"] = true;
  crops()["2,0"] = crop();
  tilled()["2,0"] = "wet";
  crops()["3,0"] = crop();
  crops()["3,0"]["watered"] = true;  // no soil: left alone
  // Works in both directions: a watered crop makes its soil wet, and wet soil marks its crop as
  // watered. Having any watered crop also sets the flag.
  FarmRepair::moisture(r);
  EXPECT_EQ(tilled()["1,0"], "wet");
  EXPECT_EQ(crops()["2,0"]["watered"], true);
  EXPECT_FALSE(tilled().contains("3,0"));
  EXPECT_EQ(r["flags"]["first_watered_crop"], true);
}

}  // namespace
}  // namespace loamridge
