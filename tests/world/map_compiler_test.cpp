/*
 * Runs the map compiler on small sources held in the code, then on the shipped source directory.
 * The POND map feeds three tests, which read the compiled Json for solids, spawn lists and drawing
 * cells and check that its text form is repeatable. Faulty sources are judged by the first error
 * they give. The last test compares compiled text with the files on disk, so a changed source
 * needs its map file regenerated too.
 */
#include "world/map_compiler.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "record/map_data.hpp"

namespace loamridge {
namespace {

// Several lines claim the same tile, and the tests depend on which one wins: B makes (3, 3) solid
// and the open line frees it again, while (2, 1) is both water and the tile of tree1.
constexpr const char* POND = R"(id pond
name Little Pond
edge grass

legend
  . grass
  ~ water
  # wall
  = dirt till
  , grass forage
  B grass solid
  O water open
end

grid
.....
..~~.
.~~~O
,==B#
.....
end

anchor start 0 0
anchor shore 4 4
decor tree1 2 1
decor rock1 0 4
decor flower1 3 0
warp 4 2 town farm_gate
solid 0 0
open 3 3
)";

// Solids are packed one bit per tile, row by row: (2, 1) on a map five wide is bit 1 * 5 + 2 = 7.
bool solid_at(const Json& map, int x, int y) { return solid_bit_in(map["solid"], y * map["w"].get<int>() + x); }

TEST(MapCompiler, BuildsGroundSolidsAndLists) {
  const auto r = MapCompiler::compile(POND, "pond.map");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  const Json& m = r.map;
  EXPECT_EQ(m["w"], 5);
  EXPECT_EQ(m["h"], 5);
  EXPECT_EQ(m["name"], "Little Pond");
  EXPECT_EQ(m["edge"], "grass");
  EXPECT_FALSE(m.contains("music"));
  // Terrain numbers follow first use in the grid, not the legend: wall is listed before dirt, but
  // dirt at (1, 3) is met before the wall at (4, 3). That wall is tile 3 * 5 + 4 = 19, with index
  // 3.
  EXPECT_EQ(m["terrains"], (Json{"grass", "water", "dirt", "wall"}));
  EXPECT_EQ(m["ground"][7], 1);
  EXPECT_EQ(m["ground"][19], 3);
  EXPECT_EQ(m["tillable"], (Json{16, 17}));
  EXPECT_EQ(m["spawns"]["forage"], (Json{15}));
  EXPECT_EQ(m["spawns"]["rock"], Json::array());
  // "shore" sorts before "start", so an object ordered by key would fail here.
  EXPECT_EQ(m["anchors"].begin().key(), "start");  // file order

  struct Case {
    int x, y;
    bool solid;
    const char* why;
  };
  // tree1 stands at (2, 1) but closes (3, 4), one right and three down; rock1 closes the tile it
  // is placed on.
  for (const Case& c : std::initializer_list<Case>{
           {2, 1, true, "water"},
           {4, 3, true, "wall"},
           {3, 3, false, "an open area wins over a solid mark"},
           {4, 2, false, "a warp tile stays standable"},
           {3, 4, true, "a tree's foot tile"},
           {2, 2, true, "water under a tree's crown"},
           {0, 4, true, "a rock's own tile"},
           {0, 0, true, "an explicit solid area"},
           {3, 0, false, "flowers close nothing"},
           {1, 3, false, "field"},
       }) {
    EXPECT_EQ(solid_at(m, c.x, c.y), c.solid) << c.x << "," << c.y << ": " << c.why;
  }
}

TEST(MapCompiler, DualGridIsOneLargerWithCornerMasks) {
  const auto r = MapCompiler::compile(POND, "pond.map");
  ASSERT_TRUE(r.ok());
  const Json& tiles = r.map["tiles"];
  ASSERT_EQ(tiles["tw"], 6);
  ASSERT_EQ(tiles["th"], 6);
  ASSERT_EQ(tiles["cells"].size(), 36u);
  auto cell = [&](int x, int y) { return tiles["cells"][static_cast<std::size_t>(y * 6 + x)]; };
  // Cell (x, y) shows tiles (x-1, y-1), (x, y-1), (x-1, y), (x, y) in bits 1, 2, 4, 8.
  EXPECT_EQ(cell(0, 0), Json::object());  // plain grass is the default cell
  // Tile (1, 1) is grass and the other three are water, so the mask is 2 + 4 + 8 = 14.
  EXPECT_EQ(cell(2, 2), (Json{{"set", "grass_water"}, {"idx", 14}}));
  EXPECT_EQ(cell(3, 1), (Json{{"set", "grass_water"}, {"idx", 12}}));
  EXPECT_EQ(cell(3, 2), (Json{{"set", "water"}}));
  EXPECT_EQ(cell(4, 4), (Json{{"set", "grass_wall"}, {"idx", 2}}));
  // Past the east edge the edge tiles repeat: the wall at (4, 3) fills the top half.
  EXPECT_EQ(cell(5, 4), (Json{{"set", "grass_wall"}, {"idx", 3}}));
  EXPECT_EQ(cell(5, 5), Json::object());
  // The record reads the cells back with its own defaults.
  const MapData map{r.map};
  ASSERT_EQ(map.cells.size(), 36u);
  EXPECT_EQ(map.cells[0].set, "grass");
  EXPECT_EQ(map.cells[0].idx, 0);
}

TEST(MapCompiler, ReportsFaultsWithTheirLines) {
  struct Case {
    const char* source;
    const char* expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"id a\nlegend\n. grass\nend\ngrid\n..\n.\nend\n", "a.map:7: grid row 1 is 1 wide"},
           {"id a\nlegend\n. grass\nend\ngrid\n.x\nend\n", "a.map:6: character 'x' at 1,0 is not in the legend"},
           {"id a\nlegend\n. lava\nend\ngrid\n.\nend\n", "a.map:3: unknown terrain 'lava'"},
           {"id a\nlegend\n. grass\nend\ngrid\n.\nend\ndecor castle 0 0\n", "a.map:8: unknown prop 'castle'"},
           {"id a\nlegend\n. grass\nend\ngrid\n.\nend\nanchor s 0 0\nanchor s 0 0\n", "a.map:9: anchor 's' repeated"},
           {"id a\nlegend\n. grass\nend\ngrid\n.\nend\nanchor s 3 0\n", "a.map:8: anchor 's' lies outside the map"},
           {"id a\nlegend\n. grass\nend\ngrid\n.\nend\nwarp 0 0 town x sideways\n", "a.map:8: unknown presentation 'sideways'"},
           {"legend\n. grass\nend\ngrid\n.\nend\n", "a.map:1: no id"},
           {"id a\nlegend\n. grass\nend\ngrid\n.\n", "grid without end"},
       }) {
    const auto r = MapCompiler::compile(c.source, "a.map");
    ASSERT_FALSE(r.ok()) << c.expected;
    EXPECT_NE(r.errors.front().find(c.expected), std::string::npos) << r.errors.front();
  }
}

TEST(MapCompiler, OutputIsStableText) {
  const auto a = MapCompiler::compile(POND, "pond.map");
  const auto b = MapCompiler::compile(POND, "pond.map");
  const std::string text = MapCompiler::map_file_text(a.map);
  EXPECT_EQ(text, MapCompiler::map_file_text(b.map));
  const auto parsed = json::parse(text);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(*parsed, a.map);
}

std::string read_text(const std::filesystem::path& p) {
  // Binary mode keeps line endings as stored. A file that cannot be opened reads as empty text, so
  // it shows up as a mismatch.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The shipped map files are exactly what the sources compile to, and nothing else.
TEST(MapCompiler, ShippedMapsMatchTheirSources) {
  const std::filesystem::path root = LOAMRIDGE_SOURCE_DIR;
  const auto set = MapCompiler::compile_dir(root / "mapsrc");
  ASSERT_TRUE(set.ok()) << set.errors.front();
  // With no files compiled the loop below would pass without comparing anything. The number
  // changes whenever a map is added or removed.
  EXPECT_EQ(set.files.size(), 31u);
  for (const auto& [file, text] : set.files) {
    EXPECT_EQ(read_text(root / "content" / "maps" / file), text) << file << " differs from its source; run mapc";
  }
  for (const auto& entry : std::filesystem::directory_iterator(root / "content" / "maps")) {
    EXPECT_TRUE(set.files.count(entry.path().filename().string())) << entry.path() << " has no source";
  }
}

}  // namespace
}  // namespace loamridge
