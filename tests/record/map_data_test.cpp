#include "record/map_data.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "record/content_db.hpp"
#include "support/temp_dir.hpp"

namespace loamridge {
namespace {

// A 10 x 8 map whose left column (x = 0) is water and whose tile (2, 2) is marked solid.
Json small_map(const std::string& id = "farm") {
  Json ground = Json::array();
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) ground.push_back(x == 0 ? 1 : 0);
  }
  return {{"id", id},
          {"w", 10},
          {"h", 8},
          {"terrains", {"grass", "water", "wall"}},
          {"ground", ground},
          {"solid", {1u << 22}},  // cell 22 = (2, 2)
          {"anchors", {{"start", {{"x", 3}, {"y", 4}}}, {"door", {{"x", 5}, {"y", 0}}}}}};
}

void expect_point(PixelPos got, PixelPos want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
}

std::uint32_t bit(int cell) { return 1u << (cell % 32); }

// Sets the bits of the given tiles in a map of width w.
void mark_solid(Json& map, std::initializer_list<TilePos> tiles) {
  const int w = static_cast<int>(map["w"].get<int>());
  const int h = static_cast<int>(map["h"].get<int>());
  std::vector<std::uint32_t> words(static_cast<std::size_t>((w * h + 31) / 32), 0);
  for (std::size_t i = 0; i < map["solid"].size() && i < words.size(); ++i) words[i] = map["solid"][i].get<std::uint32_t>();
  for (const TilePos& t : tiles) {
    const int cell = t.y * w + t.x;
    words[static_cast<std::size_t>(cell / 32)] |= bit(cell);
  }
  map["solid"] = words;
}

TEST(MapDataRead, AbsentKeysTakeTheirDefaults) {
  const MapData empty{Json::object()};
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.id, "");
  EXPECT_FALSE(empty.has_name);
  EXPECT_EQ(empty.w, 0);
  EXPECT_EQ(empty.edge, "wall");
  EXPECT_EQ(empty.music, "");
  EXPECT_FALSE(empty.has_tiles);
  EXPECT_TRUE(empty.anchors.empty());
  // No width: every tile is solid.
  EXPECT_TRUE(is_solid_tile(empty, "farm", nullptr, 0, 0));

  const MapData odd{Json{{"music", 5},
                         {"w", -3},
                         {"h", "4"},
                         {"tiles", {{"tw", 2}, {"th", 1}, {"cells", {Json::object(), {{"set", "path"}, {"idx", 7}}}}}},
                         {"decor", {{{"prop", "tree1"}}}},
                         {"anchors", {{"a", {{"x", 2.5}}}}}}};
  EXPECT_EQ(odd.music, "");
  EXPECT_EQ(odd.w, 0);
  EXPECT_EQ(odd.h, 4);
  ASSERT_EQ(odd.cells.size(), 2u);
  EXPECT_EQ(odd.cells[0].set, "grass");
  EXPECT_EQ(odd.cells[1].set, "path");
  EXPECT_EQ(odd.cells[1].idx, 7);
  EXPECT_EQ(odd.decor[0].x, -1);
  expect_point(odd.anchor_position("a"), {96.0, 58.24});

  EXPECT_TRUE(MapData(Json::array()).empty());
}

TEST(MapDataRead, MapGroups) {
  EXPECT_EQ(map_group("farm"), MapGroup::outdoor);
  EXPECT_EQ(map_group("plaza"), MapGroup::outdoor);
  EXPECT_EQ(map_group("mine"), MapGroup::cave);
  EXPECT_EQ(map_group("mine_t12"), MapGroup::cave);
  EXPECT_EQ(map_group("greenhouse"), MapGroup::interior);
  EXPECT_EQ(map_group("miner"), MapGroup::interior);
}

TEST(MapAnchors, NamedFirstInFileOrderOrTileOneOne) {
  const MapData map{small_map()};
  expect_point(map.anchor_position("door"), {176.0, 26.24});
  // A missing name falls back to the first anchor in file order, not the alphabetical first.
  expect_point(map.anchor_position("nowhere"), {112.0, 154.24});
  const MapData bare{Json{{"w", 4}, {"h", 4}}};
  const PixelPos p = bare.anchor_position("start");
  EXPECT_DOUBLE_EQ(p.x, 48.0);
  EXPECT_DOUBLE_EQ(p.y, 58.24);
  // The foot box of a body at an anchor lies wholly in the anchor's tile.
  EXPECT_EQ(tile_of_pixel({p.x - 7, p.y - 9}), (TilePos{1, 1}));
  EXPECT_EQ(tile_of_pixel({p.x + 7, p.y - 1}), (TilePos{1, 1}));
}

TEST(MapSolidBits, BitOrderWordEndAndLow32Bits) {
  Json m = small_map();
  // Word 1 bit 0 is cell 32; a huge number keeps only its low 32 bits; a negative one all ones.
  m["solid"] = {0, (1ull << 32) | 1ull};
  MapData map{m};
  EXPECT_TRUE(map.solid_bit(32));
  EXPECT_FALSE(map.solid_bit(33));
  EXPECT_FALSE(map.solid_bit(64));  // past the list: free
  EXPECT_FALSE(map.solid_bit(-1));
  EXPECT_TRUE(solid_bit_in(m["solid"], 32));
  EXPECT_FALSE(solid_bit_in(m["solid"], 31));
  m["solid"] = {-1};
  EXPECT_TRUE(MapData(m).solid_bit(31));
  EXPECT_TRUE(solid_bit_in(m["solid"], 31));
}

TEST(MapCollision, BoundsAndBitsWithoutRecord) {
  const MapData map{small_map()};
  struct Case {
    int x, y;
    bool solid;
  };
  for (const Case& c : std::initializer_list<Case>{
           {-1, 0, true}, {0, -1, true}, {10, 0, true}, {0, 8, true}, {2, 2, true}, {3, 2, false}, {0, 0, false}}) {
    EXPECT_EQ(is_solid_tile(map, "farm", nullptr, c.x, c.y), c.solid) << c.x << "," << c.y;
  }
}

TEST(MapCollision, RecordObjectsBlockOnlyOnTheFarm) {
  const MapData map{small_map()};
  Json record = {{"machines", {{"4,4", {{"type", "jam_pot"}}}}},
                 {"farm", {{"placed", {{"5,5", {{"type", "fence"}}}}}}},
                 {"flags", Json::object()}};
  EXPECT_TRUE(is_solid_tile(map, "farm", &record, 4, 4));
  EXPECT_TRUE(is_solid_tile(map, "farm", &record, 5, 5));
  EXPECT_FALSE(is_solid_tile(map, "town", &record, 4, 4));
  EXPECT_FALSE(is_solid_tile(map, "town", &record, 5, 5));

  Json big = small_map();
  big["w"] = 30;
  big["h"] = 30;
  const MapData wide{big};
  EXPECT_FALSE(is_solid_tile(wide, "farm", &record, 6, 13));
  record["flags"]["shelter_finale"] = true;
  EXPECT_TRUE(is_solid_tile(wide, "farm", &record, 6, 13));
  EXPECT_FALSE(is_solid_tile(wide, "town", &record, 6, 13));
}

TEST(MapCollision, MinecartStopsBlockOnceInService) {
  Json m = small_map();
  m["w"] = 50;
  m["h"] = 30;
  const MapData map{m};
  Json record = {{"flags", Json::object()}};
  EXPECT_FALSE(is_solid_tile(map, "farm", &record, 24, 18));
  record["flags"]["minecart"] = true;
  EXPECT_TRUE(is_solid_tile(map, "farm", &record, 24, 18));
  EXPECT_TRUE(is_solid_tile(map, "town", &record, 45, 13));
  EXPECT_FALSE(is_solid_tile(map, "town", &record, 24, 18));
  EXPECT_FALSE(is_solid_tile(map, "mine", &record, 9, 9));
  EXPECT_FALSE(minecart_stop_unlocked("mine", record));
  EXPECT_TRUE(minecart_stop_unlocked("forest", record));
  record["flags"]["mine_note_copper"] = true;
  EXPECT_TRUE(is_solid_tile(map, "mine", &record, 9, 9));
}

TEST(MapCollision, MineAndQuarryRocksBlockUntilBroken) {
  const MapData map{small_map("mine_t3")};
  Json rocks = {{{"x", 4}, {"y", 4}, {"broken", false}}, {{"x", 5}, {"y", 4}, {"broken", true}}};
  Json record = {{"run", {{"mine", {{"rocks", rocks}}}, {"quarry", nullptr}}}};
  EXPECT_TRUE(is_solid_tile(map, "mine_t3", &record, 4, 4));
  EXPECT_FALSE(is_solid_tile(map, "mine_t3", &record, 5, 4));
  EXPECT_FALSE(is_solid_tile(map, "mine", &record, 4, 4));  // floor rocks are not the quarry
  record["run"]["mine"] = nullptr;
  EXPECT_FALSE(is_solid_tile(map, "mine_t3", &record, 4, 4));
  record["run"]["quarry"] = {{"rocks", rocks}, {"hazards", Json::array()}};
  EXPECT_TRUE(is_solid_tile(map, "mine", &record, 4, 4));
  EXPECT_FALSE(is_solid_tile(map, "mine", &record, 5, 4));
  EXPECT_FALSE(is_solid_tile(map, "mine_t3", &record, 4, 4));
}

TEST(MapCollision, ClearedDecorFreesItsBlockingTiles) {
  Json m = small_map();
  // tree1 at (0, 1) has its foot on (1, 4); another at (-1, 1) has its foot on the water at (0, 4);
  // a boulder at (6, 5) covers (6..7, 5..6) and shares (7, 6) with a live rock.
  m["decor"] = {{{"prop", "tree1"}, {"x", 0}, {"y", 1}},
                {{"prop", "tree2"}, {"x", -1}, {"y", 1}},
                {{"prop", "boulder"}, {"x", 6}, {"y", 5}},
                {{"prop", "rock1"}, {"x", 7}, {"y", 6}},
                {{"prop", "pine"}, {"x", 3}, {"y", 6}}};
  m["solid"] = Json::array();
  mark_solid(m, {{1, 4}, {0, 4}, {6, 5}, {7, 5}, {6, 6}, {7, 6}, {3, 7}, {2, 2}});
  const MapData map{m};
  Json record = {{"run", {{"surface", {{"damage", Json::object()}, {"gone", Json::object()}}}}}};
  for (const TilePos t : {TilePos{1, 4}, TilePos{0, 4}, TilePos{6, 5}, TilePos{7, 6}, TilePos{3, 7}}) {
    EXPECT_TRUE(is_solid_tile(map, "farm", &record, t.x, t.y)) << t.x << "," << t.y;
  }
  record["run"]["surface"]["gone"] = {{"farm:0", true}, {"farm:1", true}, {"farm:2", true}, {"farm:4", true}};
  EXPECT_FALSE(is_solid_tile(map, "farm", &record, 1, 4));  // cleared tree's foot
  EXPECT_TRUE(is_solid_tile(map, "farm", &record, 0, 4));   // cleared, but on water
  EXPECT_FALSE(is_solid_tile(map, "farm", &record, 6, 5));
  EXPECT_FALSE(is_solid_tile(map, "farm", &record, 7, 5));
  EXPECT_TRUE(is_solid_tile(map, "farm", &record, 7, 6));  // the live rock keeps it
  EXPECT_FALSE(is_solid_tile(map, "farm", &record, 3, 7));  // pine's blocking tile
  EXPECT_TRUE(is_solid_tile(map, "farm", &record, 2, 2));  // no decor there: the bitset
  // The keys name the map the decor belongs to.
  EXPECT_TRUE(is_solid_tile(map, "town", &record, 1, 4));
  // A value that is not true does not count as cleared.
  record["run"]["surface"]["gone"]["farm:0"] = false;
  EXPECT_TRUE(is_solid_tile(map, "farm", &record, 1, 4));
}

TEST(MapCollision, FarmBuildingsBlockByMaskAndKeepTheDoorColumn) {
  Json m = small_map();
  m["w"] = 30;
  m["h"] = 20;
  m["anchors"] = {{"start", {{"x", 1}, {"y", 1}}}, {"greenhouse", {{"x", 10}, {"y", 2}}}, {"coop", {{"x", 20}, {"y", 2}}}};
  // The greenhouse door at (13, 7), its bottom row; the coop door above its bottom row at (22, 6).
  m["warps"] = {{{"x", 13}, {"y", 7}, {"to", "greenhouse"}, {"anchor", "entry"}},
                {{"x", 22}, {"y", 6}, {"to", "coop"}, {"anchor", "entry"}},
                {{"x", 11}, {"y", 4}, {"to", "town"}, {"anchor", "entry"}}};
  m["solid"] = Json::array();
  const MapData map{m};
  Json record = {{"flags", Json::object()}, {"farm", {{"greenhouse", {{"unlocked", false}}}}}, {"upgrades", Json::object()}};
  EXPECT_FALSE(is_solid_tile(map, "farm", &record, 11, 2));  // not built: left to the bitset

  record["farm"]["greenhouse"]["unlocked"] = true;
  struct Case {
    int x, y;
    bool solid;
  };
  for (const Case& c : std::initializer_list<Case>{
           {10, 2, false},  // '.' corner of the mask
           {11, 2, true},
           {16, 3, true},
           {17, 3, false},
           {10, 4, true},
           {13, 5, true},   // the door's column above the bottom row still blocks
           {13, 7, false},  // the warp's own tile
           {12, 7, true},
           {11, 4, true},   // a warp to another map opens nothing
           {18, 4, false},  // outside the footprint
       }) {
    EXPECT_EQ(is_solid_tile(map, "farm", &record, c.x, c.y), c.solid) << c.x << "," << c.y;
  }
  EXPECT_FALSE(is_solid_tile(map, "town", &record, 11, 2));

  EXPECT_FALSE(is_solid_tile(map, "farm", &record, 21, 2));
  record["upgrades"]["coop"] = true;
  EXPECT_TRUE(is_solid_tile(map, "farm", &record, 21, 2));
  EXPECT_TRUE(is_solid_tile(map, "farm", &record, 20, 6));
  EXPECT_FALSE(is_solid_tile(map, "farm", &record, 22, 6));  // the warp's tile
  EXPECT_FALSE(is_solid_tile(map, "farm", &record, 22, 7));  // bottom row in the door column
  EXPECT_TRUE(is_solid_tile(map, "farm", &record, 23, 7));
  EXPECT_FALSE(building_unlocked("coop", nullptr));
}

TEST(MapCollision, FootBoxMeetsTheTilesUnderItsCorners) {
  const MapData map{small_map()};  // (2, 2) is solid
  struct Case {
    PixelPos foot;
    bool free;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{103.0, 105.0}, true},   // corners span x 96..110, y 96..104: all on (3, 3)
           {{80.0, 105.0}, true},    // all on (2, 3)
           {{80.0, 104.0}, false},   // top corners reach y 95: row 2, on the solid (2, 2)
           {{103.0, 104.0}, true},   // rows 2 and 3, column 3 only
           {{102.9, 104.0}, false},  // left corners cross into column 2
           {{7.0, 9.0}, true},       // the box starts exactly at pixel 0
           {{6.9, 9.0}, false},      // off the left edge
           {{7.0, 8.9}, false},      // off the top edge
           {{1e300, 40.0}, false},   // positions from a damaged save are simply off the map
           {{std::nan(""), 40.0}, false},
       }) {
    EXPECT_EQ(can_occupy(map, "farm", nullptr, c.foot), c.free) << c.foot.x << "," << c.foot.y;
  }
}

TEST(WorldMapLoad, FromTheContentDatabase) {
  ContentDb db;
  Json farm = small_map();
  farm["tillable"] = {11, 12, 999, -4};
  db.maps["farm"] = farm;
  db.maps["town"] = small_map("town");
  WorldMap world;
  std::vector<std::string> log;
  world.set_log([&](const std::string& line) { log.push_back(line); });
  world.configure(&db, nullptr);
  expect_point(world.start_position(), {48.0, 58.24});
  EXPECT_TRUE(world.is_solid_tile({0, 0}));  // nothing loaded: all out of bounds

  ASSERT_TRUE(world.load_farm());
  EXPECT_EQ(world.map_id(), "farm");
  EXPECT_TRUE(world.is_tillable(11));
  EXPECT_FALSE(world.is_tillable(13));
  EXPECT_FALSE(world.is_tillable(999));
  EXPECT_EQ(world.map_size_pixels(), (std::pair<int, int>{320, 256}));
  EXPECT_TRUE(world.tile_in_bounds({9, 7}));
  EXPECT_FALSE(world.tile_in_bounds({10, 7}));

  EXPECT_FALSE(world.load_map("forest"));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "Loamridge Veldt: map 'forest' did not load");
  EXPECT_EQ(world.map_id(), "farm");  // the old map stays
  EXPECT_TRUE(world.is_tillable(11));

  ASSERT_TRUE(world.load_map("town"));
  EXPECT_FALSE(world.is_tillable(11));
}

TEST(WorldMapTargetHighlight, ShownInsideTheMapOnlyAndReportsChanges) {
  ContentDb db;
  db.maps["farm"] = small_map();  // 10 x 8
  WorldMap world;
  world.configure(&db, nullptr);
  ASSERT_TRUE(world.load_farm());
  EXPECT_EQ(world.target_highlight_state(), (TargetHighlight{{0, 0}, false, false}));

  EXPECT_TRUE(world.set_target_highlight({3, 4}, true, true));
  EXPECT_EQ(world.target_highlight_state(), (TargetHighlight{{3, 4}, true, true}));
  EXPECT_FALSE(world.set_target_highlight({3, 4}, true, true));  // nothing new: no redraw
  EXPECT_TRUE(world.set_target_highlight({3, 4}, true));          // valid defaults to false
  EXPECT_FALSE(world.target_highlight_state().valid);

  // Off the map the brackets hide, whatever the caller asks.
  EXPECT_TRUE(world.set_target_highlight({10, 4}, true, true));
  EXPECT_EQ(world.target_highlight_state(), (TargetHighlight{{10, 4}, false, true}));
  EXPECT_FALSE(world.set_target_highlight({10, 4}, true, true));
  EXPECT_TRUE(world.set_target_highlight({-1, 0}, true, true));  // the tile alone changed
  EXPECT_FALSE(world.target_highlight_state().visible);
}

TEST(WorldMapLoad, FromFilesWithoutADatabase) {
  testing::TempDir dir;
  dir.write("content/maps/town.json", small_map("town").dump());
  dir.write("content/maps/broken.json", "{\"w\": ");
  dir.write("content/maps/list.json", "[1, 2]");
  dir.write("secret.json", small_map("secret").dump());
  WorldMap world;
  std::vector<std::string> log;
  world.set_log([&](const std::string& line) { log.push_back(line); });
  world.configure(nullptr, nullptr, dir.path());
  EXPECT_TRUE(world.load_map("town"));
  for (const char* id : {"broken", "list", "missing", "../../secret", ""}) {
    EXPECT_FALSE(world.load_map(id)) << id;
  }
  EXPECT_EQ(log.size(), 5u);
  EXPECT_EQ(world.map_id(), "town");

  // With a database, its lack wins over a file of that name.
  ContentDb db;
  world.configure(&db, nullptr, dir.path());
  EXPECT_FALSE(world.load_map("town"));
}

}  // namespace
}  // namespace loamridge
