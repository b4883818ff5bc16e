/*
 * Exercises the world node: its hash helpers, map loading, walk paths, the cached ground picture
 * and drawing without a game. Most tests build a Rig, which holds three small maps and a world
 * already configured with them, then load a map and paint onto a canvas that records its draw
 * calls. The cache tests watch two numbers: how many cells were painted, and how many render
 * targets were begun. Order matters there, because a load restarts the cache and frames must pass
 * before the chunks alone are drawn.
 */
#include "world/world.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets.hpp"
#include "platform/log.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"

namespace loamridge {
namespace {

// A map of w x h tiles, all grass except the given wall tiles, with a full drawing grid.
Json grid_map(int w, int h, const std::vector<TilePos>& walls = {}) {
  Json ground = Json::array();
  for (int i = 0; i < w * h; ++i) ground.push_back(0);
  // One bit per tile in 32-bit words, rounded up: 80 tiles need (80 + 31) / 32 = 3 words. The town
  // wall at (2, 1) is tile 1 * 6 + 2 = 8, so bit 8 of word 0.
  std::vector<std::uint32_t> solid(static_cast<std::size_t>((w * h + 31) / 32), 0);
  for (const TilePos t : walls) {
    const int i = t.y * w + t.x;
    ground[static_cast<std::size_t>(i)] = 1;
    solid[static_cast<std::size_t>(i / 32)] |= 1u << (i % 32);
  }
  // The drawing grid has one more column and row than the map. The 10 x 8 farm gets 11 * 9 = 99
  // cells, the number the cache tests count on.
  Json cells = Json::array();
  for (int i = 0; i < (w + 1) * (h + 1); ++i) cells.push_back({{"set", "grass"}, {"idx", 1}});
  return {{"w", w},
          {"h", h},
          {"edge", "grass"},
          {"ground", ground},
          {"terrains", Json::array({"grass", "wall"})},
          {"solid", solid},
          {"tiles", {{"tw", w + 1}, {"th", h + 1}, {"cells", cells}}},
          {"anchors", {{"start", {{"x", 2}, {"y", 2}}}}}};
}

// Owns everything a world test needs. The order of the fields matters: world is initialised from
// owned, so it must be declared after it. enter() hands ownership to the tree and leaves owned
// empty, so it can be called once; the raw world pointer stays usable afterwards.
struct Rig {
  ContentDb db;
  std::unique_ptr<GameState> game;
  NodeTree tree;
  std::unique_ptr<World> owned = std::make_unique<World>();
  World* world = owned.get();
  MemoryAssetStore assets;
  std::vector<std::string> loaded;

  explicit Rig(bool with_game = true) {
    db.maps["farm"] = grid_map(10, 8);
    db.maps["town"] = grid_map(6, 5, {{2, 1}, {2, 2}, {2, 3}});
    Json bare = grid_map(4, 4);
    bare.erase("tiles");
    db.maps["house1"] = bare;
    if (with_game) {
      game = std::make_unique<GameState>(db, std::make_shared<MemoryStorage>());
      game->new_game();
    }
    world->set_assets(&assets);
    world->configure(&db, game.get());
    // The handler keeps a pointer to this Rig, so the Rig must stay where it was built.
    world->map_loaded.connect([this](std::string id) { loaded.push_back(id); });
  }
  void enter() { tree.root().add_child(std::move(owned)); }
  void frame() { tree.process_frame(1.0 / 60); }
};

TEST(WorldHash, KnownValuesAndNegativeInputsByTheirLow32Bits) {
  EXPECT_EQ(World::_hash_m32(0, 0, 0), 0u);
  EXPECT_EQ(World::_hash_m32(1, 0, 0), 3170179127u);
  EXPECT_EQ(World::_hash_m32(3, 5, 977), 2830798463u);
  // -1 and 2^32 - 1 share their low 32 bits; so do 1 and 2^32 + 1.
  EXPECT_EQ(World::_hash_m32(-1, 0, 0), World::_hash_m32(4294967295LL, 0, 0));
  EXPECT_EQ(World::_hash_m32(1, 0, 0), World::_hash_m32(4294967297LL, 0, 0));
  // -1 * 3 is -3, which wraps to 2^32 - 3 = 4294967293.
  EXPECT_EQ(World::_imul32(-1, 3), 4294967293u);
}

TEST(WorldHash, GrainGeneratorFromZeroAndFromOne) {
  // The state is passed by reference and advances with each call, so the three values below depend
  // on their order.
  std::uint32_t a = 1;
  EXPECT_NEAR(World::_xs_rnd(a), 0.0000630, 1e-7);
  EXPECT_NEAR(World::_xs_rnd(a), 0.0157, 1e-4);
  EXPECT_NEAR(World::_xs_rnd(a), 0.6164, 1e-4);
  std::uint32_t zero = 0;
  std::uint32_t one = 1;
  EXPECT_EQ(World::_xs_rnd(zero), World::_xs_rnd(one));
}

TEST(WorldHash, VariantsByTableAndOthersKeepZero) {
  for (int x = 0; x < 24; ++x) {
    const int grass = World::_variant_index("grass", x, 3);
    const std::uint32_t six = World::_hash_m32(x, 3, 977) % 6u;
    // Grass takes variant 2 when the first hash is a multiple of 6; otherwise a second hash with
    // another salt picks 0 or 1.
    EXPECT_EQ(grass, six == 0 ? 2 : static_cast<int>(World::_hash_m32(x, 3, 991) % 2u)) << x;
    EXPECT_EQ(World::_variant_index("water", x, 3), static_cast<int>(World::_hash_m32(x, 3, 977) % 3u)) << x;
    EXPECT_EQ(World::_variant_index("dirt", x, 3), static_cast<int>(World::_hash_m32(x, 3, 977) % 2u)) << x;
    EXPECT_EQ(World::_variant_index("stone", x, 3), 0) << x;
  }
}

TEST(WorldNode, LoadEmitsAfterRefreshAndAFailedLoadKeepsEverything) {
  Rig rig;
  Log::set_quiet(true);
  std::vector<std::string> lines;
  const int hook = Log::add_hook([&](const LogRecord& r) { lines.push_back(r.code); });
  ASSERT_TRUE(rig.world->load_farm());
  EXPECT_EQ(rig.loaded, std::vector<std::string>{"farm"});
  EXPECT_EQ(rig.world->map_id(), "farm");
  // Taken after the good load, so that any redraw asked for by the failed one would show as a
  // difference.
  const int redraws = rig.world->redraw_requests();
  EXPECT_GT(redraws, 0);
  EXPECT_FALSE(rig.world->load_map("nowhere"));
  // The hook refers to a local vector, so it must be gone before this test ends.
  Log::remove_hook(hook);
  Log::set_quiet(false);
  EXPECT_EQ(rig.world->map_id(), "farm");
  EXPECT_EQ(rig.loaded.size(), 1u);
  EXPECT_EQ(rig.world->redraw_requests(), redraws);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Loamridge Veldt: map 'nowhere' did not load");
}

TEST(WorldNode, LayersInOrderAndTheTargetHighlightRedrawsOnlyOnChange) {
  Rig rig;
  ASSERT_EQ(rig.world->child_count(), 2u);
  EXPECT_EQ(rig.world->child(0)->name(), "Props");
  EXPECT_EQ(rig.world->child(1)->name(), "WorldState");
  EXPECT_EQ(rig.world->name(), "ValleyWorld");
  rig.world->load_farm();
  const int before = rig.world->redraw_requests();
  rig.world->set_target_highlight({3, 3}, true, true);
  rig.world->set_target_highlight({3, 3}, true, true);
  EXPECT_EQ(rig.world->redraw_requests(), before + 1);
  rig.world->set_target_highlight({30, 3}, true, true);  // off the map: hidden
  EXPECT_FALSE(rig.world->target_highlight_state().visible);
}

// ---- walk paths ----

TEST(WorldWalkPath, TurnsGoalsAndRefusals) {
  Rig rig;
  rig.world->load_map("town");  // a wall at x 2, y 1..3 of a 6 x 5 map
  struct Case {
    const char* name;
    TilePos from, to;
    std::vector<TilePos> path;
  };
  // A path lists the turning points and the goal, not each tile, and leaves out the start unless
  // it is also the goal. Empty means refused. Round the wall, north and south both take six steps,
  // so that case also fixes the choice of the south.
  const Case cases[] = {
      {"to itself", {0, 0}, {0, 0}, {{0, 0}}},
      {"straight east", {0, 4}, {5, 4}, {{5, 4}}},
      {"an L", {0, 0}, {1, 3}, {{1, 0}, {1, 3}}},
      {"round the wall", {1, 2}, {3, 2}, {{1, 4}, {3, 4}, {3, 2}}},
      {"onto a wall", {0, 0}, {2, 2}, {}},
      {"off the map", {0, 0}, {-1, 0}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(rig.world->walk_path(c.from, c.to), c.path) << c.name;
}

TEST(WorldWalkPath, TheNodeLimitCountsTheQueue) {
  Rig rig;
  rig.world->load_map("town");
  int smallest = -1;
  for (int limit = 1; limit < 64 && smallest < 0; ++limit)
    if (!rig.world->walk_path({1, 2}, {3, 2}, limit).empty()) smallest = limit;
  // Rules out -1, where no limit below 64 worked, and keeps the smallest - 1 used below at 1 or
  // more.
  ASSERT_GT(smallest, 1);
  EXPECT_TRUE(rig.world->walk_path({1, 2}, {3, 2}, smallest - 1).empty());
  EXPECT_FALSE(rig.world->walk_path({1, 2}, {3, 2}, smallest).empty());
}

// ---- cache ----

std::size_t cell_paints_of(World& world, RecordingCanvas& canvas) {
  // The counter runs on across paints, so one paint is measured as a difference.
  const auto before = world.cell_paint_count();
  world.paint(canvas);
  return world.cell_paint_count() - before;
}

TEST(WorldGroundCache, TwoFramesDirectThenCachedAndNeverRepainted) {
  Rig rig;
  RecordingCanvas canvas({2000, 2000});
  rig.world->load_farm();  // before the world is in any tree
  rig.enter();
  World* world = rig.world;
  EXPECT_FALSE(world->ground_cache_ready());
  // The first draw paints the chunks once (99 cells) and the cells directly.
  EXPECT_EQ(cell_paints_of(*world, canvas), 2u * 99u);
  // The chunks are already filled, so the paint after the first frame costs just the 99 direct
  // cells. The second frame ends the countdown, and from then on no cell is painted.
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_FALSE(world->ground_cache_ready()) << frame;
    canvas.clear();
    rig.frame();
    const std::size_t painted = cell_paints_of(*world, canvas);
    EXPECT_EQ(painted, frame == 0 ? 99u : 0u) << frame;
  }
  EXPECT_TRUE(world->ground_cache_ready());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cell_paints_of(*world, canvas), 0u);
  // Chunks are drawn as textures of render targets.
  bool drew_chunk = false;
  // The canvas was last cleared before the first fully cached paint, so these records hold no
  // direct drawing of the ground.
  for (const auto* r : canvas.of(DrawOp::texture)) drew_chunk |= r->text == "render-target";
  EXPECT_TRUE(drew_chunk);
}

TEST(WorldGroundCache, NoGridNoCacheAndEveryLoadRebuilds) {
  Rig rig;
  RecordingCanvas canvas({2000, 2000});
  rig.world->load_map("house1");
  EXPECT_FALSE(rig.world->ground_cache_exists());
  rig.world->paint(canvas);
  EXPECT_TRUE(canvas.of(DrawOp::begin_target).empty());
  rig.world->load_farm();
  EXPECT_TRUE(rig.world->ground_cache_exists());
  EXPECT_EQ(rig.world->ground_cache_countdown(), 2);
  rig.world->paint(canvas);
  EXPECT_EQ(canvas.of(DrawOp::begin_target).size(), 1u);
  rig.world->load_farm();
  rig.world->paint(canvas);
  // The canvas is not cleared between the loads, so 2 means one new target for the second load,
  // even though the map is the same.
  EXPECT_EQ(canvas.of(DrawOp::begin_target).size(), 2u);
}

TEST(WorldGroundCache, ARefusedTargetFallsBackToDirectPaintingAndLostTargetsAreRebuilt) {
  Rig rig;
  RecordingCanvas canvas({2000, 2000});
  canvas.refuse_render_targets = true;
  Log::set_quiet(true);
  rig.world->load_farm();
  rig.world->paint(canvas);
  Log::set_quiet(false);
  // This is the second paint on the refusing canvas: the cells are painted once, directly, with no
  // chunk pass on top.
  EXPECT_EQ(cell_paints_of(*rig.world, canvas), 99u);

  RecordingCanvas good({2000, 2000});
  rig.world->load_farm();
  rig.world->paint(good);
  EXPECT_EQ(good.of(DrawOp::begin_target).size(), 1u);
  // No load follows, so the second target comes from the loss alone.
  good.render_targets_lost();
  rig.world->paint(good);
  EXPECT_EQ(good.of(DrawOp::begin_target).size(), 2u);
}

TEST(WorldDraw, NothingBeforeALoadAndNoGameStopsAfterTheGround) {
  Rig rig(false);
  RecordingCanvas canvas({2000, 2000});
  rig.world->paint(canvas);
  EXPECT_TRUE(canvas.records.empty());
  rig.world->load_farm();
  // The highlight is switched on so that the missing lines below show that drawing stopped early,
  // not that there was nothing to mark.
  rig.world->set_target_highlight({3, 3}, true, true);
  canvas.clear();
  rig.world->paint(canvas);
  EXPECT_FALSE(canvas.records.empty());
  EXPECT_TRUE(canvas.of(DrawOp::line).empty());  // no brackets without a game
}

}  // namespace
}  // namespace loamridge
