// The world over the shipped content and the real rules: farm soil from the tools, a walk
// through the farmhouse door, and a mine floor of a fixture run.
#include <memory>

#include <gtest/gtest.h>

#include "platform/assets.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "world/world.hpp"

namespace loamridge {
namespace {

struct Valley {
  ContentDb content{LOAMRIDGE_SOURCE_DIR};
  std::unique_ptr<GameState> game;
  MemoryAssetStore art;
  World world;
  RecordingCanvas canvas{{960, 540}};

  Valley() {
    EXPECT_TRUE(content.load_all());
    game = std::make_unique<GameState>(content, std::make_shared<MemoryStorage>());
    game->new_game();
    world.set_assets(&art);
    world.configure(&content, game.get());
  }
  void look_at(TilePos t) {
    world.set_view_rect(Rect2{t.x * 32.0 - 480, t.y * 32.0 - 270, 960, 540});
    canvas.clear();
    world.paint(canvas);
  }
};

bool near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-3 && std::abs(a.g - b.g) < 1e-3 && std::abs(a.b - b.b) < 1e-3 && std::abs(a.a - b.a) < 1e-3;
}

TEST(WorldScenario, TilledPlantedAndWateredSoilShowsWetUnderTheCrop) {
  Valley v;
  ASSERT_TRUE(v.world.load_farm());
  const int cell = v.world.map_data().tillable.front();
  const TilePos tile{cell % v.world.map_data().w, cell / v.world.map_data().w};
  v.game->data["inventory"].push_back({{"id", "seed_pawsnip"}, {"qty", 3}});
  for (const auto& [tool, item] : {std::pair{"hoe", ""}, {"seeds", "seed_pawsnip"}, {"watering_can", ""}}) {
    const ActionResult r = v.world.try_use_tool_area(tool, tile, "S", *item ? item : "seed_pawsnip");
    ASSERT_TRUE(r.ok()) << tool << ": " << r.json().dump();
  }
  v.look_at(tile);
  const Rect2 soil_base{tile.x * 32.0 + 2, tile.y * 32.0 + 3, 28, 26};
  bool base = false;
  bool wet = false;
  for (const auto& r : v.canvas.records) {
    if (r.op != DrawOp::rect) continue;
    if (r.rect == soil_base && near(r.color, hex("#4b3022"))) base = true;
    if (base && r.rect == Rect2(tile.x * 32.0 + 3, tile.y * 32.0 + 3, 26, 23) && near(r.color, Color(0.08f, 0.12f, 0.13f, 0.42f)))
      wet = true;
  }
  EXPECT_TRUE(base);
  EXPECT_TRUE(wet);
}

TEST(WorldScenario, ThroughTheFarmhouseDoorTheSurroundAndTheMat) {
  Valley v;
  ASSERT_TRUE(v.world.load_farm());
  const auto warp = v.world.warp_at({11, 8});
  ASSERT_TRUE(warp);
  ASSERT_EQ(warp->to, "farmhouse");
  ASSERT_TRUE(v.world.load_map(warp->to));
  const PixelPos arrive = v.world.anchor_position(warp->anchor);
  v.look_at(tile_of_pixel(arrive));
  const auto pal = interior_surround_palette("farmhouse");
  ASSERT_FALSE(v.canvas.of(DrawOp::rect).empty());
  int surround = 0;
  for (const auto* r : v.canvas.of(DrawOp::rect))
    surround += r->target_depth == 0 && (near(r->color, pal.outer) || near(r->color, pal.far) || near(r->color, pal.near));
  EXPECT_GE(surround, 2);
  int mats = 0;
  for (const auto* r : v.canvas.of(DrawOp::rect)) mats += near(r->color, hex("#74472f"));
  EXPECT_EQ(mats, 1);
}

TEST(WorldScenario, AMineFloorShowsItsBandAndMotifs) {
  Valley v;
  v.game->data["run"]["mine"] = {{"band", "deep"}, {"template", "mine_t3"}, {"floor", 16}, {"modifier", nullptr}};
  for (int i = 0; i < 3; ++i) {
    auto img = std::make_shared<Image>(64, 64, "overlay.mine_motif.deep." + std::to_string(i) + ".png");
    v.art.add_image("assets/art/overlay.mine_motif.deep." + std::to_string(i) + ".png", img);
  }
  ASSERT_TRUE(v.world.load_map("mine_t3"));
  EXPECT_TRUE(near(v.world._cave_palette().body, hex("#2e2831")));
  const MineAuthorshipPlan plan = v.world.mine_plan();
  ASSERT_FALSE(plan.motifs.empty());
  v.world.set_view_rect(Rect2{-1000, -1000, 4000, 4000});
  v.canvas.clear();
  v.world.paint(v.canvas);
  int motifs = 0;
  bool deep_cobble = false;
  for (const auto& r : v.canvas.records) {
    if (r.op == DrawOp::texture && r.text.starts_with("overlay.mine_motif.deep.")) ++motifs;
    if (r.op == DrawOp::rect && near(r.color, hex("#584a60"))) deep_cobble = true;
  }
  EXPECT_EQ(motifs, static_cast<int>(plan.motifs.size()));
  EXPECT_TRUE(deep_cobble);
}

}  // namespace
}  // namespace loamridge
