// The world's painting on a recording canvas: the cell painter's rules, courts, phased
// floors, the art lookup, soil, caves, interiors, the mine plan, mats, brackets, glints and
// the drawing order.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "world/world.hpp"

namespace loamridge {
namespace {

// Counts the reads a world makes of its art.
class CountingStore : public MemoryAssetStore {
 public:
  // Keeps one entry per request in call order, repeats included, so a test can count how often a
  // path was asked for.
  std::vector<std::string> reads;
  // Logs the path before delegating, so a request for a picture that was not added is counted too.
  std::shared_ptr<const Image> image(const std::string& path) override {
    reads.push_back(path);
    return MemoryAssetStore::image(path);
  }
  // The bare file name is given to the image as well as to the path. Tests compare the text of
  // texture records with this bare name, not with the path that starts with assets/art/.
  void add_art(const std::string& file, int size = 32, Color fill = Color::white()) {
    auto img = std::make_shared<Image>(size, size, file);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) img->set_pixel(x, y, fill);
    add_image("assets/art/" + file, img);
  }
};

// Tests fill this with designated initializers, which C++ accepts only in declaration order.
// Moving a field breaks calls such as {.w = 8, .h = 8, .edge = "grass", .terrain = 2}.
struct MapSpec {
  int w = 6;
  int h = 6;
  std::string edge = "";  // empty: absent
  // The position in this list is the number stored in a map's ground: 0 grass, 1 wall, 2 stone, 3
  // water, 4 wood, 5 dirt. Tests write those numbers directly, so a new terrain belongs at the
  // end.
  std::vector<std::string> terrains = {"grass", "wall", "stone", "water", "wood", "dirt"};
  int terrain = 0;   // every tile's ground
  // The set given to the painted cells. It is independent of terrain, so a caller that wants a
  // stone map passes both .terrain = 2 and .set = "stone".
  std::string set = "grass";
};

// Builds the smallest map the tests load. The ground is row-major with w * h entries, one per
// tile, while the cells form a grid one larger on both axes.
Json make_map(const MapSpec& s) {
  Json ground = Json::array();
  for (int i = 0; i < s.w * s.h; ++i) ground.push_back(s.terrain);
  Json cells = Json::array();
  // Cells sit half a tile up and left of the tiles, so w tiles need w + 1 cells. With w = 6, cells
  // 0 to 6 span -16 to 208 pixels and cover the 192 pixels of ground.
  for (int i = 0; i < (s.w + 1) * (s.h + 1); ++i) cells.push_back({{"set", s.set}, {"idx", 0}});
  Json map = {{"w", s.w},
              {"h", s.h},
              {"ground", ground},
              {"terrains", s.terrains},
              {"tiles", {{"tw", s.w + 1}, {"th", s.h + 1}, {"cells", cells}}},
              {"anchors", {{"start", {{"x", 1}, {"y", 1}}}}}};
  // The key is left out rather than written empty, because a map with no edge has its own apron
  // rule, which the order test checks with the farmhouse.
  if (!s.edge.empty()) map["edge"] = s.edge;
  return map;
}

// A world with its content, save record, art and canvas. The world is handed raw pointers to db,
// game and store, so a Rig should be used where it was built and not moved.
struct Rig {
  ContentDb db;
  std::unique_ptr<GameState> game;
  World world;
  CountingStore store;
  RecordingCanvas canvas{{4000, 4000}};

  // Fills the content first, then starts a game on it, then hands both to the world. No map is
  // loaded here, so a test can still change maps, record and art before it calls load.
  Rig() {
    db.maps["farm"] = make_map({.edge = "grass"});
    db.maps["town"] = make_map({.w = 8, .h = 8, .edge = "grass", .terrain = 2, .set = "stone"});
    db.maps["mine"] = make_map({.terrain = 2, .set = "stone"});
    db.maps["mine_t1"] = make_map({.w = 12, .h = 10, .terrain = 2, .set = "stone"});
    db.maps["farmhouse"] = make_map({.terrain = 4, .set = "wood"});
    db.maps["greenhouse"] = make_map({.terrain = 5, .set = "dirt"});
    db.maps["house9"] = make_map({.terrain = 4, .set = "wood"});
    // Memory storage keeps the saves of a test away from the disk.
    game = std::make_unique<GameState>(db, std::make_shared<MemoryStorage>());
    game->new_game();
    world.set_assets(&store);
    world.configure(&db, game.get());
    // Reaches from -2000 to 4000 on both axes, well past the largest map used here (40 x 30 tiles,
    // 1280 x 960 pixels), so drawing limited to the view still takes in the whole map.
    world.set_view_rect(Rect2{-2000, -2000, 6000, 6000});
  }
  // The live record, not a copy. Several tests edit it after loading a map and expect the next
  // call on the world to see the change.
  Json& record() { return game->data; }
  // Creates the entry if the id is new. Tests that replace a map do so before they load it.
  Json& map(const std::string& id) { return db.maps[id]; }
  // A fatal assertion needs a function that returns void, and it leaves only this function: after
  // a failed load the calling test still runs on.
  void load(const std::string& id) { ASSERT_TRUE(world.load_map(id)) << id; }
  // The records of one cell painted on its own.
  std::vector<DrawRecord> cell(int x, int y, const std::string& set, int idx) {
    // Clearing first leaves just this cell's records. They are returned by value, so an earlier
    // result stays intact when the next cell is painted and the two can be compared.
    canvas.clear();
    MapTileCell c;
    c.set = set;
    c.idx = idx;
    // The set and index come from the arguments, not from the loaded map. The map still matters,
    // as its id picks the painting rules, and courts and interior walls depend on what lies around
    // (x, y).
    world._draw_ground_cell(canvas, x, y, c);
    return canvas.records;
  }
};

// Keeps drawing order and repeats, so a tile drawn in four pieces gives its name four times.
std::vector<std::string> textures_of(const std::vector<DrawRecord>& records) {
  std::vector<std::string> out;
  for (const auto& r : records)
    if (r.op == DrawOp::texture) out.push_back(r.text);
  return out;
}

// One step of an 8-bit channel is about 0.0039, so a tolerance of 0.001 absorbs float rounding and
// still tells neighbouring colours apart. Alpha is compared as well, which separates a wash from
// the solid colour.
bool same_color(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-3 && std::abs(a.g - b.g) < 1e-3 && std::abs(a.b - b.b) < 1e-3 &&
         std::abs(a.a - b.a) < 1e-3;
}

// ---- the cell painter ----

TEST(WorldCellPainter, RulesByMapGroupSetAndArt) {
  // One row paints a single cell at (2, 2). The textures must match the whole list, while the
  // fills are checked only as a prefix, since a painter may add details after its base colour.
  struct Case {
    const char* name;
    const char* map;
    const char* set;
    int idx;
    std::vector<std::string> art;
    std::vector<std::string> textures;  // drawn, in order
    std::vector<Color> first_fills;     // the first rectangles, in order
  };
  // Asks the world for the variant at (2, 2), the same cell the loop paints, so the expected base
  // picture follows the variant rule instead of repeating its result.
  const int gv = World::_variant_index("grass", 2, 2);
  const std::string grass_base = "tile.grass." + std::to_string(gv) + ".png";
  const Case cases[] = {
      {"grass_water without art: grass, then water over the cell", "farm", "grass_water", 5, {}, {},
       {hex("#4f7746"), hex("#3f92ae")}},
      {"grass_water with art: grass base under it", "farm", "grass_water", 5, {grass_base, "tile.grass_water.5.png"},
       {grass_base, "tile.grass_water.5.png"}, {}},
      {"stone idx 0 outside the variant table uses variant 0", "farmhouse", "stone", 0, {"tile.stone.0.png"},
       {"tile.stone.0.png"}, {}},
      {"an unknown last word falls back to grass", "farm", "foo_bar", 1, {}, {}, {hex("#4f7746")}},
      {"dirt_wall without art: the wall colour", "farm", "dirt_wall", 3, {}, {}, {hex("#5c554a")}},
      {"an outdoor wall is a cliff", "farm", "wall", 0, {}, {}, {hex("#6a533b")}},
      {"a cave wall is a body in the cave palette", "mine", "wall", 0, {}, {}, {hex("#2e2a25")}},
      {"a cave floor without a mine record is cobble", "mine", "stone", 0, {}, {}, {hex("#575049")}},
      {"greenhouse dirt is painted soil", "greenhouse", "dirt", 0, {}, {}, {hex("#573c27")}},
      {"an interior wall is the base colour first", "farmhouse", "wall", 0, {}, {}, {hex("#211b1d")}},
      {"indoor wood without planks takes the generic art", "farmhouse", "wood", 0, {"tile.wood.0.png"},
       {"tile.wood.0.png"}, {}},
      {"outdoor wood is never phased", "farm", "wood", 0, {"tile.floor_wood.png", "tile.wood.0.png"},
       {"tile.wood.0.png"}, {}},
  };
  for (const auto& c : cases) {
    // A fresh rig per row, because the world remembers lookups, misses included. With a shared
    // one, art found or missed in one row would affect the next.
    Rig rig;
    for (const auto& a : c.art) rig.store.add_art(a);
    rig.load(c.map);
    const auto records = rig.cell(2, 2, c.set, c.idx);
    EXPECT_EQ(textures_of(records), c.textures) << c.name;
    std::vector<Color> fills;
    for (const auto& r : records)
      if (r.op == DrawOp::rect) fills.push_back(r.color);
    // Fatal, because the loop below indexes fills by the length of the expected list.
    ASSERT_GE(fills.size(), c.first_fills.size()) << c.name;
    for (std::size_t i = 0; i < c.first_fills.size(); ++i) EXPECT_TRUE(same_color(fills[i], c.first_fills[i])) << c.name << " fill " << i;
    // Rows without pictures must start with a fill of the whole cell. For cell (2, 2) that is 2 *
    // 32 - 16 = 48 on both axes, 32 pixels wide and high.
    if (c.textures.empty() && !c.first_fills.empty()) {
      EXPECT_EQ(records.front().rect, Rect2(48, 48, 32, 32)) << c.name;  // the cell's square, at (x*32-16, y*32-16)
    }
  }
}

// The planks are one picture continued from cell to cell, so a cell may need several pieces of it,
// and the room's tint goes over them.
TEST(WorldCellPainter, IndoorPlanksArePhasedAndWashedAndWoodWallTrims) {
  Rig rig;
  rig.store.add_art("tile.floor_wood.png");
  rig.store.add_art("tile.wood_wall.3.png");
  rig.load("farmhouse");
  auto records = rig.cell(2, 2, "wood", 0);
  const auto tex = textures_of(records);
  ASSERT_FALSE(tex.empty());
  for (const auto& t : tex) EXPECT_EQ(t, "tile.floor_wood.png");
  // The tint must be the last record: drawn earlier, it would lie hidden beneath the planks.
  ASSERT_EQ(records.back().op, DrawOp::rect);
  EXPECT_TRUE(same_color(records.back().color, hex("#8a5a3a").with_alpha(0.07f)));

  // Mask 3: both upper quadrants wall, neither lower: a trim line across each half.
  records = rig.cell(2, 2, "wood_wall", 3);
  EXPECT_EQ(textures_of(records).front(), "tile.wood_wall.3.png");
  std::vector<Rect2> trims;
  for (const auto& r : records)
    if (r.op == DrawOp::rect && same_color(r.color, hex("#8a5a3a").with_alpha(0.4f))) trims.push_back(r.rect);
  // Cell (2, 2) spans 48 to 80, so its middle is at 64. The wall's lower edge runs along that
  // line, in two strips 16 wide and 2 high, one below each upper quadrant.
  EXPECT_EQ(trims, (std::vector<Rect2>{{48, 64, 16, 2}, {64, 64, 16, 2}}));
}

// Both cells are painted with the same set and index. Their place in the town decides whether they
// become paving or plain stone.
TEST(WorldCellPainter, StoneShadeAndCourtPaving) {
  Rig rig;
  rig.store.add_art("tile.stone.0.png");
  rig.store.add_art("tile.plaza_paving.0.png");
  rig.store.add_art("tile.plaza_paving.1.png");
  rig.load("town");
  // (3, 3) is inside the 9 x 9 stone grid: a court.
  auto records = rig.cell(3, 3, "stone", 0);
  // Exactly one record: a court gets its paving picture and no shade on top.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, "tile.plaza_paving." + std::to_string(World::_hash_m32(3, 3, 67) % 2u) + ".png");
  // (0, 0) is on the grid's edge: generic stone with its shade.
  records = rig.cell(0, 0, "stone", 0);
  EXPECT_EQ(records[0].text, "tile.stone.0.png");
  // The hash gives 0, 1 or 2. With 0 the stone is left as it is, and with 1 or 2 one more record
  // follows the picture as its shade.
  const std::uint32_t v = World::_hash_m32(0, 0, 431) % 3u;
  EXPECT_EQ(records.size(), v > 0 ? 2u : 1u);
}

// The expected set follows from one rule: a stone cell is a court when its eight neighbours are
// stone too and no street line crosses it. The blocks lie apart, so none lends a neighbour to
// another.
TEST(WorldCourts, BlocksEdgesAndStreetLines) {
  Rig rig;
  // A 12 x 12 grid of grass with stone blocks written into it.
  MapSpec spec{.w = 29, .h = 29, .edge = "grass"};
  Json map = make_map(spec);
  // Writes an n x n block of stone into the cells, not the ground. Rows are 30 long because 29
  // tiles make 30 cells.
  auto put = [&](int x0, int y0, int n) {
    for (int y = y0; y < y0 + n; ++y)
      for (int x = x0; x < x0 + n; ++x) map["tiles"]["cells"][static_cast<std::size_t>(y * 30 + x)]["set"] = "stone";
  };
  put(2, 2, 3);    // 3 x 3: only its centre
  put(8, 2, 5);    // 5 x 5: its inner 3 x 3
  put(21, 10, 3);  // crossed by the street line x 22
  put(0, 20, 3);   // at the grid's edge
  rig.map("town") = map;
  rig.load("town");
  // A set compares without regard to the order of the scan, and a mismatch prints the cells that
  // differ from the expected ones.
  std::set<std::pair<int, int>> courts;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      if (rig.world._paving_is_court(x, y)) courts.insert({x, y});
  // The block at the edge: its centre (1, 21) is a court, its edge column never.
  std::set<std::pair<int, int>> expected = {{3, 3}, {1, 21}};
  for (int y = 3; y <= 5; ++y)
    for (int x = 9; x <= 11; ++x) expected.insert({x, y});
  EXPECT_EQ(courts, expected);
  // Cell (3, 3) was a court in the town, so this also shows that nothing of the town's courts
  // survives loading another map.
  rig.load("farm");
  EXPECT_FALSE(rig.world._paving_is_court(3, 3));
}

// A repeating picture is cut where it wraps inside the cell. An offset of 10 pixels across gives a
// piece 22 wide and one 10 wide, and an offset of 0 gives a single piece of 32.
TEST(WorldPhasedTile, PiecesWrapAndAnOffsetOfZeroDropsTheEmptyOnes) {
  Rig rig;
  rig.load("farmhouse");
  // The picture is 64 high and a cell 32, so one pixel on the canvas stands for two in the
  // picture. That is the factor 2 in the width check below.
  Texture tex(std::make_shared<Image>(64, 64, "planks"));
  // Find cells whose offsets are zero across, or not.
  for (int x = 0; x < 32; ++x) {
    rig.canvas.clear();
    rig.world._draw_phased_tile(rig.canvas, tex, {0, 0, 32, 32}, x, 0);
    const auto pieces = rig.canvas.of(DrawOp::texture);
    double area = 0;
    for (const auto* p : pieces) {
      area += p->rect.w * p->rect.h;
      EXPECT_DOUBLE_EQ(p->source.w, p->rect.w * 2) << x;  // the picture is scaled by its height / 32
      EXPECT_GT(p->rect.w, 0);
      EXPECT_GT(p->rect.h, 0);
    }
    // The pieces together must have the area of one cell, 1024, so a dropped or doubled piece
    // shows up here.
    EXPECT_DOUBLE_EQ(area, 32.0 * 32.0) << x;
    // One piece when both offsets are zero, two when one of them is, four when neither is. A count
    // of three cannot come from cutting a square once on each axis.
    EXPECT_TRUE(pieces.size() == 1 || pieces.size() == 2 || pieces.size() == 4) << x;
    // The piece at the cell's left edge starts in the picture at the cell's offset.
    const auto* left_top = *std::min_element(pieces.begin(), pieces.end(), [](auto* a, auto* b) {
      return a->rect.x + a->rect.y < b->rect.x + b->rect.y;
    });
    EXPECT_DOUBLE_EQ(left_top->rect.x, 0);
  }
}

// ---- the art lookup ----

TEST(WorldTexture, MissesAreCachedAndTheWaterRecolourKeepsOpacity) {
  Rig rig;
  EXPECT_EQ(rig.world._texture("tile.nothing.png"), nullptr);
  EXPECT_EQ(rig.world._texture("tile.nothing.png"), nullptr);
  // The two lookups above may cause at most one read of the store, so the second answer has to
  // come from the world's memory of the miss.
  const auto reads = std::count(rig.store.reads.begin(), rig.store.reads.end(), "assets/art/tile.nothing.png");
  EXPECT_LE(reads, 1);
  auto empty = std::make_shared<Image>(0, 0, "empty");
  rig.store.add_image("assets/art/tile.empty.png", empty);
  EXPECT_EQ(rig.world._texture("tile.empty.png"), nullptr);  // no pixels counts as missing

  // Two pixels have colours that the recolour replaces, one of them half transparent, and the
  // third has a colour it does not know and must leave alone.
  auto water = std::make_shared<Image>(2, 2, "tile.grass_water.3.png");
  water->set_pixel(0, 0, Color::from_rgba8(22, 103, 124, 128));
  water->set_pixel(1, 0, Color::from_rgba8(76, 142, 154, 255));
  water->set_pixel(0, 1, Color::from_rgba8(10, 20, 30, 200));
  rig.store.add_image("assets/art/tile.grass_water.3.png", water);
  TexturePtr t = rig.world._texture("tile.grass_water.3.png");
  // Fatal, because the next line dereferences both the texture and its image.
  ASSERT_TRUE(t && t->image());
  const Image& img = *t->image();
  EXPECT_EQ(img.pixel(0, 0), Color::from_rgba8(12, 177, 190, 128));
  EXPECT_EQ(img.pixel(1, 0), Color::from_rgba8(44, 190, 207, 255));
  EXPECT_EQ(img.pixel(0, 1), Color::from_rgba8(10, 20, 30, 200));
  EXPECT_EQ(water->pixel(0, 0), Color::from_rgba8(22, 103, 124, 128));  // the stored picture is untouched
}

// ---- tilled soil ----

std::vector<std::pair<Rect2, std::string>> overlay_of(Rig& rig, const std::vector<std::pair<TilePos, bool>>& soil) {
  rig.canvas.clear();
  rig.world._draw_tilled_overlay(rig.canvas, soil);
  std::vector<std::pair<Rect2, std::string>> out;
  for (const auto* r : rig.canvas.of(DrawOp::texture)) out.push_back({r->rect, r->text});
  return out;
}

// A cell overlaps four tiles, and its mask adds 1 for the upper left, 2 for the upper right, 4 for
// the lower left and 8 for the lower right. Cell (2, 2) touches tile (2, 2) with its lower right
// quarter, hence mask 8 at (64, 64).
TEST(WorldTilledOverlay, CellsAndMasks) {
  Rig rig;
  // Starts at 1, as a cell with mask 0 touches no soil and needs no picture.
  for (int m = 1; m < 16; ++m) {
    rig.store.add_art("tile.grass_tilled." + std::to_string(m) + ".png");
    rig.store.add_art("tile.grass_tilled_wet." + std::to_string(m) + ".png");
  }
  rig.load("farm");
  // One tile: four cells of masks 8, 4, 2, 1, one quadrant each, all inside the tile.
  auto one = overlay_of(rig, {{{2, 2}, false}});
  ASSERT_EQ(one.size(), 4u);
  EXPECT_EQ(one[0], std::make_pair(Rect2(64, 64, 16, 16), std::string("tile.grass_tilled.8.png")));
  EXPECT_EQ(one[1], std::make_pair(Rect2(80, 64, 16, 16), std::string("tile.grass_tilled.4.png")));
  EXPECT_EQ(one[2], std::make_pair(Rect2(64, 80, 16, 16), std::string("tile.grass_tilled.2.png")));
  EXPECT_EQ(one[3], std::make_pair(Rect2(80, 80, 16, 16), std::string("tile.grass_tilled.1.png")));
  // A 2 x 2 block: the middle cell has mask 15 with four quadrants.
  auto block = overlay_of(rig, {{{2, 2}, false}, {{3, 2}, false}, {{2, 3}, false}, {{3, 3}, false}});
  EXPECT_EQ(std::count_if(block.begin(), block.end(), [](auto& p) { return p.second == "tile.grass_tilled.15.png"; }), 4);
  // Four tiles with four quarters each. Grass quarters of the outer cells draw nothing, so soil
  // never spills past its tiles.
  EXPECT_EQ(block.size(), 16u);
  // An L of three: the corner cell (3, 3) sees tiles (2,2), (3,2) and (2,3): mask 1 + 2 + 4.
  auto ell = overlay_of(rig, {{{2, 2}, false}, {{3, 2}, false}, {{2, 3}, false}});
  // A mask of 7 has three bits set, so the cell draws three quarters and leaves its lower right
  // one to the grass.
  EXPECT_EQ(std::count_if(ell.begin(), ell.end(), [](auto& p) { return p.second == "tile.grass_tilled.7.png"; }), 3);
  // Mixed wetness: the middle cell takes each quarter from its own tile's art.
  auto mixed = overlay_of(rig, {{{2, 2}, true}, {{3, 2}, false}, {{2, 3}, false}, {{3, 3}, true}});
  std::vector<std::string> middle;
  for (auto& [r, name] : mixed)
    if (name.find(".15.") != std::string::npos) middle.push_back(name);
  // The order is upper left, upper right, lower left, lower right, which matches the wet, dry,
  // dry, wet tiles above. The mask is 15 in all four because wetness picks the art and not the
  // shape.
  EXPECT_EQ(middle, (std::vector<std::string>{"tile.grass_tilled_wet.15.png", "tile.grass_tilled.15.png",
                                              "tile.grass_tilled.15.png", "tile.grass_tilled_wet.15.png"}));
}

// Without art the soil is painted tile by tile, not in the four cells around it. A wash drawn once
// per cell would darken the tile several times.
TEST(WorldTilledOverlay, PaintedSoilReplacesMissingArt) {
  Rig rig;
  rig.load("farm");
  rig.canvas.clear();
  rig.world._draw_tilled_overlay(rig.canvas, {{{2, 2}, true}});
  EXPECT_TRUE(rig.canvas.of(DrawOp::texture).empty());
  const auto rects = rig.canvas.of(DrawOp::rect);
  ASSERT_FALSE(rects.empty());
  // Tile (2, 2) starts at (64, 64), so the base is inset by 2 pixels at the sides and 3 at the top
  // and bottom.
  EXPECT_EQ(rects.front()->rect, Rect2(66, 67, 28, 26));
  EXPECT_TRUE(same_color(rects.back()->color, Color(0.08f, 0.12f, 0.13f, 0.42f)));  // wet, last
  EXPECT_EQ(rects.size(), 11u);  // base, top, three furrows with their highlights, two specks, the wet wash: once
}

TEST(WorldSoilTable, FarmCropsOnUntilledTilesAndBadKeysSkipped) {
  Rig rig;
  Json& farm = rig.record()["farm"];
  // Replaces the whole table. "x,1" has no number for its column and "3" has no comma, so both
  // must be skipped without losing the good keys beside them.
  farm["tilled"] = {{"1,1", true}, {"2,1", "wet"}, {"x,1", true}, {"3", true}};
  // The crop on (4, 4) has no tilled entry and brings its own soil, wet because it is watered. The
  // crop on (1, 1) stands on a tilled tile, which must still be listed once.
  farm["crops"] = {{"4,4", {{"id", "pawsnip"}, {"watered", true}}}, {"1,1", {{"id", "pawsnip"}, {"watered", true}}}};
  rig.load("farm");
  const auto soil = rig.world.soil_table();
  const std::vector<std::pair<TilePos, bool>> expected = {{{1, 1}, true}, {{2, 1}, true}, {{4, 4}, true}};
  EXPECT_EQ(soil, expected);
}

// Until the expansion is bought, tillable tiles in the right-hand columns are left out of the
// soil.
TEST(WorldSoilTable, GreenhouseLeavesItsLockedColumnsBare) {
  Rig rig;
  Json gh = make_map({.w = 10, .h = 6, .terrain = 5, .set = "dirt"});
  gh["tillable"] = Json::array();
  // Tillable tiles are flat indices, y * width + x, so row 2 of this map 10 wide gives 22, 23, 26
  // and 27.
  for (int x : {2, 3, 6, 7}) gh["tillable"].push_back(2 * 10 + x);
  rig.map("greenhouse") = gh;
  rig.record()["farm"]["greenhouse"] = {{"unlocked", true}, {"crops", {{"2,2", {{"watered", true}}}}}};
  rig.load("greenhouse");
  auto soil = rig.world.soil_table();
  std::vector<int> xs;
  for (auto& [t, wet] : soil) xs.push_back(t.x);
  EXPECT_EQ(xs, (std::vector<int>{2, 3}));
  // The first entry is (2, 2), whose crop is watered.
  EXPECT_TRUE(soil[0].second);
  // The upgrade is read when the table is asked for, so the locked columns appear without loading
  // the map again.
  rig.record()["upgrades"]["greenhouse_expansion"] = true;
  EXPECT_EQ(rig.world.soil_table().size(), 4u);
}

// ---- caves ----

TEST(WorldCaves, CellsAreDeterministicAndPalettesFollowTheBand) {
  Rig rig;
  rig.load("mine_t1");
  const auto first = rig.cell(4, 4, "stone", 0);
  const auto again = rig.cell(4, 4, "stone", 0);
  ASSERT_EQ(first.size(), again.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].rect, again[i].rect);
    EXPECT_EQ(first[i].color, again[i].color);
  }
  EXPECT_TRUE(same_color(rig.world._cave_palette().body, hex("#2e2a25")));
  // Set after the map was loaded: the palette is looked up from the run's band at each call.
  rig.record()["run"]["mine"] = {{"band", "iron"}, {"template", "mine_t1"}};
  EXPECT_TRUE(same_color(rig.world._cave_palette().body, hex("#282b2f")));
  // Without bed art the iron floor is cobble in the iron ramp.
  EXPECT_TRUE(same_color(rig.cell(4, 4, "stone", 0).front().color, hex("#4a525d")));
  rig.load("mine");  // the hub keeps the default palette
  EXPECT_TRUE(same_color(rig.world._cave_palette().body, hex("#2e2a25")));
}

TEST(WorldCaves, BedArtIsPhasedAndWashedAndLedgeArtTinted) {
  Rig rig;
  rig.record()["run"]["mine"] = {{"band", "gold"}, {"template", "mine_t1"}};
  // Art exists for each variant of the bed and ledge, so the result does not depend on which one
  // the position selects.
  for (int v = 0; v < 3; ++v) rig.store.add_art("tile.minebed.gold." + std::to_string(v) + ".png");
  for (int v = 0; v < 2; ++v) rig.store.add_art("tile.minewall.gold." + std::to_string(v) + ".png");
  rig.load("mine_t1");
  auto records = rig.cell(4, 4, "stone", 0);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().op, DrawOp::texture);
  // The lift is the last record, laid over the bed pictures.
  EXPECT_TRUE(same_color(records.back().color, mine_floor_lift("gold")));
  records = rig.cell(4, 4, "stone_wall", 15);
  std::vector<const DrawRecord*> ledge;
  // The floor's bed is drawn with pictures too, so the name is needed to pick out the ledges.
  for (const auto& r : records)
    if (r.op == DrawOp::texture && r.text.starts_with("tile.minewall.gold.")) ledge.push_back(&r);
  // Mask 15 makes all four quadrants wall, with one ledge picture for each.
  ASSERT_EQ(ledge.size(), 4u);
  EXPECT_EQ(ledge[0]->text, mine_ledge_asset_name("gold", 4, 4));
  // The tint may change the picture's colour but not its opacity, or the floor would show through
  // the wall.
  EXPECT_EQ(ledge[0]->modulate.a, 1.0f);
}

TEST(WorldCaves, CornerMasksAndSeams) {
  Rig rig;
  rig.load("mine");
  const auto floor = rig.cell(4, 4, "stone", 0);
  EXPECT_EQ(rig.cell(4, 4, "stone_wall", 0).size(), floor.size());  // mask 0: the floor alone
  // Mask 15: four wall bodies and no seam bands.
  const auto full = rig.cell(4, 4, "stone_wall", 15);
  int bodies = 0;
  int seams = 0;
  for (const auto& r : full) {
    // A wall body is one quadrant, 16 x 16, in the palette's solid body colour.
    if (r.op == DrawOp::rect && r.rect.w == 16 && r.rect.h == 16 && same_color(r.color, hex("#2e2a25"))) ++bodies;
    // A seam band is recognised by its shape, 2 high and at least 10 wide, and by being
    // translucent. With all quadrants wall there is no border to mark.
    if (r.op == DrawOp::rect && (r.rect.h == 2 && r.rect.w >= 10) && r.color.a < 1.0f) ++seams;
  }
  EXPECT_EQ(bodies, 4);
  EXPECT_EQ(seams, 0);
  // Mask 3 (top half wall): shadows under both halves, no vertical seams.
  const auto top = rig.cell(4, 4, "stone_wall", 3);
  int shadows = 0;
  for (const auto& r : top)
    if (r.op == DrawOp::rect && r.rect.h == 2 && r.rect.w == 16 && r.rect.y == 4 * 32 - 16 + 16) ++shadows;
  EXPECT_EQ(shadows, 2);
}

// ---- interiors ----

TEST(WorldInteriors, PartitionsOuterRingAndStyles) {
  Rig rig;
  // A 10 x 8 room: column 4 a one-tile wall (a partition), columns 7 and 8 a two-thick wall.
  Json map = make_map({.w = 10, .h = 8, .terrain = 4, .set = "wood"});
  for (int y = 0; y < 8; ++y) {
    // Ground number 1 is wall in the default terrain list. Columns 0 and 9 and, in the next loop,
    // rows 0 and 7 close the room.
    for (int x : {0, 4, 7, 8, 9}) map["ground"][static_cast<std::size_t>(y * 10 + x)] = 1;
  }
  for (int x = 0; x < 10; ++x) {
    map["ground"][static_cast<std::size_t>(x)] = 1;
    map["ground"][static_cast<std::size_t>(70 + x)] = 1;
  }
  rig.map("farmhouse") = map;
  rig.load("farmhouse");
  const InteriorWallPaint partition = rig.world.interior_wall_cell_paint(5, 3);  // quadrants of (4,2), (4,3)
  // Of the four tiles around this cell only those in column 4 are wall, the upper left (1) and the
  // lower left (4). Both are also partitions, so the two masks agree.
  EXPECT_EQ(partition.mask, 1 | 4);
  EXPECT_EQ(partition.partition_mask, 1 | 4);
  const InteriorWallPaint thick = rig.world.interior_wall_cell_paint(8, 3);  // (7..8, 2..3)
  EXPECT_EQ(thick.mask, 15);
  EXPECT_EQ(thick.partition_mask, 0);
  const InteriorWallPaint ring = rig.world.interior_wall_cell_paint(1, 1);  // (0,0), (1,0), (0,1), (1,1)
  // Three of these four tiles are wall, but they belong to the outer ring, which does not count in
  // the mask.
  EXPECT_EQ(ring.mask, 0);
  EXPECT_EQ(ring.kind, "vignette");
  EXPECT_DOUBLE_EQ(partition.tint_opacity, 0.07);

  rig.store.add_art("tile.interior_wall.png");
  auto records = rig.cell(5, 3, "wall", 0);
  EXPECT_TRUE(same_color(records[0].color, hex("#211b1d")));
  EXPECT_TRUE(textures_of(records).empty());  // partitions take no art
  records = rig.cell(8, 3, "wall", 0);
  // One picture for each of the four wall quadrants.
  EXPECT_EQ(textures_of(records).size(), 4u);
  // A map without a style washes nothing and takes the identity colour for its surround.
  rig.map("house9") = map;
  rig.load("house9");
  EXPECT_DOUBLE_EQ(rig.world.interior_wall_cell_paint(8, 3).tint_opacity, 0.0);
  EXPECT_TRUE(same_color(interior_surround_palette("house9").identity, hex("#9b7866")));
}

TEST(WorldInteriors, SurroundRectanglesAndBands) {
  Rig rig;
  rig.load("farmhouse");  // 6 x 6 tiles: 192 x 192 pixels
  rig.canvas.clear();
  const Rect2 apron = edge_apron_rect(rig.world.map_data());
  rig.world._draw_interior_surround(rig.canvas, apron, 192, 192);
  std::vector<Rect2> rects;
  for (const auto* r : rig.canvas.of(DrawOp::rect)) rects.push_back(r->rect);
  // The order matters, as later rectangles cover earlier ones. The first four are nested and
  // centred on the room: the innermost starts at -104 and ends at -104 + 400 = 296, which is 104
  // past the room's 192. The bands follow.
  const std::vector<Rect2> expected = {
      {-640, -360, 1472, 912},  {-560, -300, 1312, 792}, {-320, -184, 832, 560}, {-104, -72, 400, 336},
      {-640, -360, 1472, 176},  {-640, 368, 1472, 184},  {-640, -184, 256, 560}, {448, -184, 264, 560},
  };
  EXPECT_EQ(rects, expected);
  const auto pal = interior_surround_palette("farmhouse");
  EXPECT_TRUE(same_color(rig.canvas.of(DrawOp::rect)[0]->color, pal.outer));
}

TEST(WorldInteriors, GreenhouseSoilIsStableAndInTone) {
  Rig rig;
  rig.load("greenhouse");
  const auto a = rig.cell(3, 3, "dirt", 0);
  const auto b = rig.cell(3, 3, "dirt", 0);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_GE(a.size(), 4u);  // the fill and at least three clods
  // The soil colour, the clod tones and the greens that may be scattered over it. A new tone in
  // the painter has to be added here.
  std::set<std::string> allowed = {"#573c27", "#45271d", "#6a5534", "#2c6435", "#3b8a3a", "#608248", "#83985f"};
  for (const auto& r : a) {
    bool ok = false;
    for (const auto& h : allowed) ok |= same_color(r.color, hex(h));
    EXPECT_TRUE(ok);
    // Cell (3, 3) starts at 3 * 32 - 16 = 80. Only the upper left corner of each mark is checked,
    // not its full size.
    EXPECT_TRUE(Rect2(80, 80, 32, 32).contains(r.rect.position()));
  }
}

// ---- mine plan ----

struct MineRig : Rig {
  MineRig() {
    db.data["mine"] = {
        {"templates",
         {{"mine_t1",
           {{"macroLandmark", {{"bbox", {1, 1, 2, 2}}, {"assetKey", "mine/landmark/drill_rack"}}},
            {"modifierScene", {{"orientation", "east"}, {"region", {7, 5, 3, 3}}}}}}}},
        {"modifiers",
         Json::array({{{"id", "quiet_pocket"},
                       {"sceneAssetPattern", "mine/modifier/quiet_pocket/{band}/{orientation}"},
                       {"sceneLight",
                        {{"feature", "moss_glow"},
                         {"bandColors", {{"iron", {110, 190, 150}}}},
                         {"radiusTiles", 3.0},
                         {"radiusYTiles", 2.0},
                         {"nativeEnergy", 0.5}}},
                       {"sceneFeatures", {{"moss_glow", {1, 1, 2, 1}}}}},
                      {{"id", "quiet_pocket"}, {"sceneAssetPattern", "ignored/{band}"}}})}};
    // The band fills {band} in the asset pattern and picks the light's colour, and the orientation
    // comes from the template's scene.
    record()["run"]["mine"] = {{"band", "iron"}, {"template", "mine_t1"}, {"modifier", {{"id", "quiet_pocket"}}}};
  }
};

TEST(WorldMinePlan, EmptyOnTheHubOnAMismatchAndOnABadBand) {
  MineRig rig;
  rig.load("mine");
  EXPECT_TRUE(rig.world.mine_plan().empty);
  rig.load("mine_t1");
  EXPECT_FALSE(rig.world.mine_plan().empty);
  // The plan is worked out from the record at each call, so the edits here take effect without a
  // new load.
  rig.record()["run"]["mine"]["template"] = "mine_t2";
  EXPECT_TRUE(rig.world.mine_plan().empty);
  // Restores the template, so that the unknown band alone accounts for the next empty plan.
  rig.record()["run"]["mine"]["template"] = "mine_t1";
  rig.record()["run"]["mine"]["band"] = "tin";
  EXPECT_TRUE(rig.world.mine_plan().empty);
}

TEST(WorldMinePlan, MotifsLandmarkModifierAndSceneLight) {
  MineRig rig;
  rig.load("mine_t1");
  const MineAuthorshipPlan plan = rig.world.mine_plan();
  // Fatal, since the checks below assume that all three motifs found a place.
  ASSERT_EQ(plan.motifs.size(), 3u);
  const std::array<int, 4> landmark{1, 1, 2, 2};
  const std::array<int, 4> region{7, 5, 3, 3};
  // Boxes that merely share an edge do not overlap: [1, 1, 2, 2] ends where a box starting at x =
  // 3 begins.
  auto overlap = [](const std::array<int, 4>& a, const std::array<int, 4>& b) {
    return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
  };
  for (std::size_t i = 0; i < plan.motifs.size(); ++i) {
    const auto& m = plan.motifs[i];
    EXPECT_EQ(m.file, "overlay.mine_motif.iron." + std::to_string(i) + ".png");
    EXPECT_FALSE(overlap(m.box, landmark));
    EXPECT_FALSE(overlap(m.box, region));
    EXPECT_GE(m.box[0], 1);
    // A motif is 2 tiles wide, so a start at 9 on this map 12 wide covers columns 9 and 10 and
    // keeps off the outer column 11.
    EXPECT_LE(m.box[0], 12 - 3);
    for (std::size_t j = 0; j < i; ++j) {
      const auto& o = plan.motifs[j].box;
      // The other motif's box grown by one tile on each side, from 2 x 2 to 4 x 4. Two motifs must
      // therefore have a free tile between them, diagonals included.
      EXPECT_FALSE(overlap(m.box, {o[0] - 1, o[1] - 1, 4, 4})) << i << " touches " << j;
    }
  }
  ASSERT_TRUE(plan.place);
  // The slashes of the asset key become dots in the file name.
  EXPECT_EQ(plan.place->file, "mine.landmark.drill_rack.png");
  ASSERT_TRUE(plan.modifier);
  EXPECT_EQ(plan.modifier->file, "mine.modifier.quiet_pocket.iron.east.png");  // the first row wins
  ASSERT_TRUE(plan.scene_light);
  // The region's corner (7, 5), plus the feature's place in it (1, 1), plus half the feature's
  // size of 2 x 1, which gives (9, 6.5) in tiles.
  EXPECT_EQ(plan.scene_light->center, Vec2(7 + 1 + 1, 5 + 1 + 0.5));
  EXPECT_DOUBLE_EQ(plan.scene_light->radius_y_tiles, 2.0);
  EXPECT_DOUBLE_EQ(plan.scene_light->energy, 0.5);
  EXPECT_EQ(plan.scene_light->color, (std::array<double, 3>{110, 190, 150}));
  // Tile (8, 6) lies in the modifier's region, columns 7 to 9 and rows 5 to 7, so decor there is
  // hidden. Tile (2, 2) lies in the landmark's box and stays visible, and so does an anchor off
  // the map.
  EXPECT_FALSE(mine_decor_anchor_visible(plan, {"rock", 8, 6}));
  EXPECT_TRUE(mine_decor_anchor_visible(plan, {"rock", 2, 2}));
  EXPECT_TRUE(mine_decor_anchor_visible(plan, {"rock", -1, -1}));

  // Drawing: only art that exists, motifs first.
  rig.store.add_art("overlay.mine_motif.iron.1.png");
  rig.store.add_art("mine.modifier.quiet_pocket.iron.east.png");
  rig.canvas.clear();
  rig.world._draw_mine_authorship(rig.canvas, plan);
  EXPECT_EQ(textures_of(rig.canvas.records),
            (std::vector<std::string>{"overlay.mine_motif.iron.1.png", "mine.modifier.quiet_pocket.iron.east.png"}));
}

TEST(WorldMinePlan, FewerMotifsOnASmallFloor) {
  MineRig rig;
  // Only a 3 x 2 patch of stone: two squares side by side, never both taken.
  Json map = make_map({.w = 12, .h = 10, .terrain = 1, .set = "wall"});
  // The patch lies clear of the landmark and the modifier's region, so just its size limits the
  // motifs. Squares starting at x = 4 and x = 5 share column 5.
  for (int x = 4; x <= 6; ++x)
    for (int y = 4; y <= 5; ++y) map["ground"][static_cast<std::size_t>(y * 12 + x)] = 2;
  rig.map("mine_t1") = map;
  rig.load("mine_t1");
  EXPECT_EQ(rig.world.mine_plan().motifs.size(), 1u);
}

// ---- mats, brackets, glints ----

TEST(WorldDetails, DoorMatsOnEveryEdgeAndInside) {
  Rig rig;
  Json map = make_map({.w = 8, .h = 6, .terrain = 4, .set = "wood"});
  map["warps"] = Json::array({
      {{"x", 3}, {"y", 0}, {"presentation", "interior_door"}},
      {{"x", 3}, {"y", 5}, {"presentation", "interior_door"}},
      {{"x", 0}, {"y", 2}, {"presentation", "interior_door"}},
      {{"x", 7}, {"y", 2}, {"presentation", "interior_door"}},
      {{"x", 4}, {"y", 3}, {"presentation", "interior_door"}},
      {{"x", 5}, {"y", 0}},
  });
  rig.map("farmhouse") = map;
  rig.load("farmhouse");
  rig.canvas.clear();
  rig.world._draw_door_thresholds(rig.canvas);
  std::vector<Rect2> mats;
  for (const auto* r : rig.canvas.of(DrawOp::rect))
    if (same_color(r->color, hex("#74472f"))) mats.push_back(r->rect);
  // In the order of the warps. The door at (3, 0) gives a mat on tile (3, 1), 4 pixels in and 19
  // down, 24 x 10. The door at (0, 2) gives one on tile (1, 2) with both pairs swapped. The warp
  // at (5, 0) has no presentation and gets no mat.
  const std::vector<Rect2> expected = {
      {3 * 32 + 4, 1 * 32 + 19, 24, 10}, {3 * 32 + 4, 4 * 32 + 19, 24, 10}, {1 * 32 + 19, 2 * 32 + 4, 10, 24},
      {6 * 32 + 19, 2 * 32 + 4, 10, 24}, {4 * 32 + 4, 3 * 32 + 19, 24, 10},
  };
  EXPECT_EQ(mats, expected);
  // Two circles and one outline for each of the five mats.
  EXPECT_EQ(rig.canvas.of(DrawOp::circle).size(), 10u);
  EXPECT_EQ(rig.canvas.of(DrawOp::rect_outline).size(), 5u);
}

TEST(WorldDetails, BracketsForValidAndInvalidTargets) {
  Rig rig;
  rig.load("farm");
  rig.canvas.clear();
  rig.world._draw_target_highlight(rig.canvas);
  // Until a target is set, nothing is drawn.
  EXPECT_TRUE(rig.canvas.records.empty());
  for (bool valid : {true, false}) {
    rig.world.set_target_highlight({2, 1}, true, valid);
    rig.canvas.clear();
    rig.world._draw_target_highlight(rig.canvas);
    const auto lines = rig.canvas.of(DrawOp::line);
    // Two lines for each of the four corners. Tile (2, 1) starts at (64, 32), so the first bracket
    // stands 1 pixel inside it and is 8 long, from y = 41 up to 33.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0]->a, Vec2(65, 41));
    EXPECT_EQ(lines[0]->b, Vec2(65, 33));
    EXPECT_EQ(lines[7]->b, Vec2(95, 54));
    EXPECT_DOUBLE_EQ(lines[0]->width, 2);
    EXPECT_TRUE(same_color(lines[0]->color, valid ? Color(0.91f, 0.41f, 0.22f, 0.94f) : Color(0.5f, 0.42f, 0.34f, 0.72f)));
  }
}

// Works out the glinting tiles and their pulse again by the same formula and compares the counts,
// so a change to the hash, the speed or the threshold has to be made here too.
TEST(WorldDetails, GlintTilesAndThePulseThreshold) {
  Rig rig;
  rig.map("farm") = make_map({.w = 40, .h = 30, .edge = "grass", .terrain = 3, .set = "water"});
  rig.load("farm");
  std::vector<TilePos> glinting;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // Done in 64 bits: 29 * 668265263 is about 19 billion and would overflow an int.
      const long long g = std::llabs((x * 374761393LL) ^ (y * 668265263LL));
      if (g % 20 == 0) glinting.push_back({x, y});
    }
  ASSERT_FALSE(glinting.empty());
  for (double clock : {0.0, 0.7, 1.9}) {
    rig.world.set_animation_clock(clock);
    rig.canvas.clear();
    rig.world._draw_water_glints(rig.canvas);
    std::size_t expected = 0;
    for (const TilePos t : glinting) {
      const long long g = std::llabs((t.x * 374761393LL) ^ (t.y * 668265263LL));
      // The tile's hash shifts its pulse by up to 996 / 77, about 12.9 radians, so tiles do not
      // glint together. A tile whose pulse is below 0.45 draws nothing at all.
      if (std::sin(1.55 * clock + static_cast<double>(g % 997) / 77.0) >= 0.45) ++expected;
    }
    const auto rects = rig.canvas.of(DrawOp::rect);
    EXPECT_EQ(rects.size(), expected) << clock;
    for (const auto* r : rects) {
      EXPECT_EQ(r->rect.w, 3);
      EXPECT_EQ(r->rect.h, 2);
      EXPECT_GT(r->color.a, 0.0f);
    }
  }
  // (0, 0) always glints: g is 0, its pulse sin(1.55 t).
  rig.world.set_animation_clock(std::asin(0.6) / 1.55);
  rig.canvas.clear();
  rig.world._draw_water_glints(rig.canvas);
  ASSERT_FALSE(rig.canvas.of(DrawOp::rect).empty());
  EXPECT_EQ(rig.canvas.of(DrawOp::rect)[0]->rect, Rect2(8, 8, 3, 2));
  EXPECT_NEAR(rig.canvas.of(DrawOp::rect)[0]->color.a, 0.5, 1e-3);
}

// ---- order ----

TEST(WorldOrder, ApronByGroupThenGroundThenTheStateSteps) {
  Rig rig;
  struct Case {
    const char* map;
    Color first;
  };
  const Case cases[] = {
      {"farm", hex("#4f7746")},                              // grass edge without art
      {"mine", hex("#161820")},                              // cave surround
      {"farmhouse", interior_surround_palette("farmhouse").outer},  // edge missing: the wall tone
  };
  for (const auto& c : cases) {
    rig.load(c.map);
    rig.canvas.clear();
    rig.world.paint(rig.canvas);
    // The first draw also paints the ground chunks into their targets; the screen's own
    // drawing starts after them.
    const DrawRecord* first = nullptr;
    // Keeps the first record that goes straight to the screen. The markers that open and close a
    // target are passed over because they draw nothing themselves.
    for (const auto& r : rig.canvas.records)
      if (!first && r.target_depth == 0 && r.op != DrawOp::end_target && r.op != DrawOp::begin_target) first = &r;
    ASSERT_TRUE(first) << c.map;
    EXPECT_TRUE(same_color(first->color, c.first)) << c.map;
  }
  // The farmhouse is still loaded from the last turn of the loop.
  EXPECT_EQ(edge_apron_paint_kind(rig.world.map_data()), "wall_tone");

  // Farm, with soil, a door and a target: ground cells, then soil, then mat, then brackets.
  Json farm = make_map({.edge = "grass"});
  farm["warps"] = Json::array({{{"x", 0}, {"y", 2}, {"presentation", "interior_door"}}});
  rig.map("farm") = farm;
  rig.record()["farm"]["tilled"] = {{"3,3", true}};
  rig.load("farm");
  rig.world.set_target_highlight({3, 2}, true, true);
  rig.world.paint(rig.canvas);
  // Discards the first paint with its chunk painting, so the indices below come from the second
  // paint alone.
  rig.canvas.clear();
  rig.world.paint(rig.canvas);
  const auto& rec = rig.canvas.records;
  auto index_of = [&](auto pred) {
    for (std::size_t i = 0; i < rec.size(); ++i)
      if (pred(rec[i])) return static_cast<int>(i);
    // A step that was not drawn gives -1, and the chain of comparisons at the end then fails, as
    // no index is below -1.
    return -1;
  };
  const int soil = index_of([](const DrawRecord& r) { return same_color(r.color, hex("#4b3022")); });
  const int mat = index_of([](const DrawRecord& r) { return same_color(r.color, hex("#74472f")); });
  // Width 2 and a red above 0.9 single out the brackets of a valid target, whose red is 0.91.
  const int bracket = index_of([](const DrawRecord& r) { return r.op == DrawOp::line && r.width == 2 && r.color.r > 0.9f; });
  const int last_ground = [&] {
    int last = -1;
    for (std::size_t i = 0; i < rec.size(); ++i)
      if (rec[i].op == DrawOp::rect && rec[i].rect.w == 32 && rec[i].rect.h == 32) last = static_cast<int>(i);
    return last;
  }();
  EXPECT_LT(last_ground, soil);
  EXPECT_LT(soil, mat);
  EXPECT_LT(mat, bracket);
}

}  // namespace
}  // namespace loamridge
