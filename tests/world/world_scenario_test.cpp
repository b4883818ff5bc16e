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

// Members stand in order of dependence: the world is handed raw pointers to the art, the content
// and the game, so it is declared after them and destroyed before them.
struct Valley {
  ContentDb content{LOAMRIDGE_SOURCE_DIR};
  std::unique_ptr<GameState> game;
  MemoryAssetStore art;
  World world;
  RecordingCanvas canvas{{960, 540}};

  Valley() {
    // A constructor cannot use ASSERT_TRUE, so a failed load marks the test as failed while
    // construction goes on. The game is created after the load so that it starts from filled
    // content.
    EXPECT_TRUE(content.load_all());
    game = std::make_unique<GameState>(content, std::make_shared<MemoryStorage>());
    game->new_game();
    world.set_assets(&art);
    world.configure(&content, game.get());
  }
  // Puts the tile's top-left corner in the middle of a 960 by 540 view: tile (11, 8) gives a view
  // starting at (-128, -14). Clearing before painting leaves just this paint's records on the
  // canvas.
  void look_at(TilePos t) {
    world.set_view_rect(Rect2{t.x * 32.0 - 480, t.y * 32.0 - 270, 960, 540});
    canvas.clear();
    world.paint(canvas);
  }
};

// One step of an 8-bit channel is about 0.0039, so a tolerance of 0.001 absorbs float rounding and
// still tells neighbouring hex colours apart.
bool near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-3 && std::abs(a.g - b.g) < 1e-3 && std::abs(a.b - b.b) < 1e-3 && std::abs(a.a - b.a) < 1e-3;
}

TEST(WorldScenario, TilledPlantedAndWateredSoilShowsWetUnderTheCrop) {
  Valley v;
  ASSERT_TRUE(v.world.load_farm());
  // Tillable cells are row-major indexes, so the remainder and quotient by the width give column
  // and row: on a map 40 wide, cell 495 is tile (15, 12).
  const int cell = v.world.map_data().tillable.front();
  const TilePos tile{cell % v.world.map_data().w, cell / v.world.map_data().w};
  v.game->data["inventory"].push_back({{"id", "seed_pawsnip"}, {"qty", 3}});
  // The order matters: the soil is tilled, then planted, then watered. The first refusal ends the
  // test and prints the tool with its result.
  for (const auto& [tool, item] : {std::pair{"hoe", ""}, {"seeds", "seed_pawsnip"}, {"watering_can", ""}}) {
    const ActionResult r = v.world.try_use_tool_area(tool, tile, "S", *item ? item : "seed_pawsnip");
    ASSERT_TRUE(r.ok()) << tool << ": " << r.json().dump();
  }
  v.look_at(tile);
  const Rect2 soil_base{tile.x * 32.0 + 2, tile.y * 32.0 + 3, 28, 26};
  bool base = false;
  bool wet = false;
  // Records stand in paint order. The wet tint counts only after the soil base has been seen, so a
  // tint painted beneath the base would fail the test.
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
  // The anchor is looked up after load_map because it names a spot on the map just entered, not on
  // the farm.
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
  // The store key carries the assets/art/ prefix while the image keeps the bare file name. The
  // bare name is what the texture records are matched against below.
  for (int i = 0; i < 3; ++i) {
    auto img = std::make_shared<Image>(64, 64, "overlay.mine_motif.deep." + std::to_string(i) + ".png");
    v.art.add_image("assets/art/overlay.mine_motif.deep." + std::to_string(i) + ".png", img);
  }
  ASSERT_TRUE(v.world.load_map("mine_t3"));
  EXPECT_TRUE(near(v.world._cave_palette().body, hex("#2e2831")));
  const MineAuthorshipPlan plan = v.world.mine_plan();
  ASSERT_FALSE(plan.motifs.empty());
  // The view runs from -1000 to 3000 pixels on both axes, past tile 93, so the painted motifs can
  // be compared with the whole plan rather than with one screenful.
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

#include "sim/farming.hpp"
#include "sim/machines.hpp"
#include "world/hero.hpp"
#include "world/overlays.hpp"

namespace loamridge {
namespace {

void add_art(MemoryAssetStore& store, const std::string& file, int w, int h, Color fill = Color(0.5f, 0.5f, 0.5f, 1)) {
  auto img = std::make_shared<Image>(w, h, file);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img->set_pixel(x, y, fill);
  store.add_image("assets/art/" + file, img);
}

// Returns a pointer into the world's own list, or nullptr if no sprite has the name. Look the
// sprite up again after a refresh instead of keeping the pointer.
const SpriteDesc* named(const World& world, std::string_view name) {
  for (const auto& s : world.state_sprites())
    if (s.name == name) return &s;
  return nullptr;
}

// Sprites sort by the pixel row of their feet, so a map 30 tiles high can reach depth 960. Each
// map's pixel height must stay under the overlay's depth, or sprites near its bottom edge would
// cover the overlay.
TEST(WorldScenario, EveryShippedMapStaysBelowTheOverlaysDepth) {
  ContentDb content(LOAMRIDGE_SOURCE_DIR);
  ASSERT_TRUE(content.load_all());
  for (const auto& [id, map] : content.maps.items())
    EXPECT_LT(json::get_int(map, "h") * 32, SCENT_OVERLAY_DEPTH) << id;
}

TEST(WorldScenario, ACropGrowsRipensAndTheJamPotWorks) {
  Valley v;
  for (int stage = 0; stage < 5; ++stage) add_art(v.art, "crop.pawsnip." + std::to_string(stage) + ".png", 32, 24);
  add_art(v.art, "prop.jam_pot.png", 32, 32);
  ASSERT_TRUE(v.world.load_farm());
  const int cell = v.world.map_data().tillable.front();
  const TilePos tile{cell % v.world.map_data().w, cell / v.world.map_data().w};
  v.game->data["inventory"].push_back({{"id", "seed_pawsnip"}, {"qty", 3}});
  ASSERT_TRUE(v.world.try_use_tool_area("hoe", tile, "S").ok());
  ASSERT_TRUE(v.world.try_use_tool_area("seeds", tile, "S", "seed_pawsnip").ok());
  const std::string crop_name = "Crop_" + std::to_string(tile.x) + "_" + std::to_string(tile.y);
  // No refresh is called here: the tool call itself must already have brought the state sprites up
  // to date.
  ASSERT_NE(named(v.world, crop_name), nullptr);
  EXPECT_EQ(named(v.world, crop_name)->file, "crop.pawsnip.0.png");
  EXPECT_TRUE(named(v.world, crop_name)->markers.empty());
  const std::string key = std::to_string(tile.x) + "," + std::to_string(tile.y);
  // The crop is watered again before each night. The limit of six nights ends the loop even if the
  // crop never ripens, and the marker check below then fails.
  for (int night = 0; night < 6 && !Farming::crop_is_mature(v.content, v.game->data["farm"]["crops"][key]); ++night) {
    v.game->data["farm"]["crops"][key]["watered"] = true;
    Farming::grow_night(*v.game);
  }
  // Farming changed the record directly, behind the world's back, so the sprites have to be
  // rebuilt from it.
  v.world.refresh_state();
  ASSERT_NE(named(v.world, crop_name), nullptr);
  ASSERT_EQ(named(v.world, crop_name)->markers.size(), 1u);
  EXPECT_EQ(named(v.world, crop_name)->markers[0].text, "!");

  // The jam pot: placed, filled ("•••"), then done ("!").
  v.game->data["inventory"].push_back({{"id", "jam_pot"}, {"qty", 1}});
  v.game->data["inventory"].push_back({{"id", "pawsnip"}, {"qty", 1}});
  ASSERT_TRUE(Machines::place(*v.game, 3, 20, "jam_pot").ok());
  ASSERT_TRUE(Machines::insert_jam(*v.game, "3,20", "pawsnip").ok());
  v.world.refresh_state();
  ASSERT_NE(named(v.world, "State_prop.jam_pot.png_3_20"), nullptr);
  EXPECT_EQ(named(v.world, "State_prop.jam_pot.png_3_20")->markers.at(0).text, "•••");
  for (int night = 0; night < 3; ++night) Machines::tick_overnight(v.game->data);
  v.world.refresh_state();
  EXPECT_EQ(named(v.world, "State_prop.jam_pot.png_3_20")->markers.at(0).text, "!");
}

TEST(WorldScenario, AtSevenTheFarmhouseWindowsLightAndRainFalls) {
  Valley v;
  auto house = std::make_shared<Image>(96, 96, "prop.farmhouse.png");
  // Two 8 by 8 blocks get the glass colour: x 24 to 31 with y 56 to 63, and x 32 to 39 with y 48
  // to 55. There the block numbers add up to 10; the other sums in the window area are not
  // multiples of 5.
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) house->set_pixel(x, y, (x / 8 + y / 8) % 5 == 0 && x > 8 && x < 40 && y > 40 && y < 64
                                                            ? Color::from_rgba8(0x4E, 0x79, 0xA2)
                                                            : Color::from_rgba8(120, 90, 70));
  v.art.add_image("assets/art/prop.farmhouse.png", house);
  ASSERT_TRUE(v.world.load_farm());
  v.game->data["run"]["time_min"] = 1140;
  v.game->data["weather"] = "rain";
  // Minute 1140 is 19:00. Changing the time in the record switches nothing by itself;
  // update_layers applies it to panes and lights.
  v.world.update_layers();
  const auto panes = v.world.registered_panes();
  ASSERT_FALSE(panes.empty());
  for (auto* p : panes) EXPECT_TRUE(p->visible());
  bool window_light = false;
  for (auto* l : v.world.registered_lights()) window_light |= l->enabled;
  EXPECT_TRUE(window_light);
  WeatherOverlay weather;
  weather.configure(v.game.get(), &v.world);
  v.canvas.clear();
  weather.paint(v.canvas, {960, 540});
  EXPECT_EQ(v.canvas.of(DrawOp::line).size(), 72u);
  EXPECT_EQ(v.canvas.of(DrawOp::rect).size(), 1u);  // the wash
}

TEST(WorldScenario, AStoredSniffDrawsItsWispsUntilItExpires) {
  Valley v;
  ASSERT_TRUE(v.world.load_map("forest"));
  HeroBody hero;
  hero.position = {300, 300};
  ScentOverlay scent;
  std::int64_t now = 5000;
  // The clock captures now by reference, so assigning to now moves the overlay's time without
  // waiting.
  scent.now_ms = [&] { return now; };
  scent.configure(v.game.get(), &v.world, &hero);
  v.game->data["run"]["sniff"] = {{"intensity", 1.0}, {"dx", 0}, {"dy", 1}, {"trail_kind", "true"}, {"until_ms", 6000}};
  scent.tick();
  v.canvas.clear();
  scent.paint(v.canvas);
  EXPECT_EQ(v.canvas.of(DrawOp::circle).size(), 16u);  // 8 gold wisps of two dots
  // The end time is exclusive: at exactly 6000 the sniff is over, and tick clears it from the
  // record.
  now = 6000;
  scent.tick();
  EXPECT_TRUE(v.game->data["run"]["sniff"].is_null());
  v.canvas.clear();
  scent.paint(v.canvas);
  EXPECT_TRUE(v.canvas.records.empty());
}

TEST(WorldScenario, InTheCoopHensSortAgainstTheHeroByTheirFeet) {
  Valley v;
  for (int i = 0; i < 4; ++i) add_art(v.art, "char.hen.S." + std::to_string(i) + ".png", 24, 20);
  for (int i = 0; i < 4; ++i) v.game->data["animals"]["hens"].push_back({{"id", "hen" + std::to_string(i)}});
  ASSERT_TRUE(v.world.load_map("coop"));
  // Fixing the clock at zero makes the hens' poses, and so their depths, the same on every run.
  v.world.set_animation_clock(0.0);
  v.world.update_layers();
  std::vector<int> depths;
  for (std::size_t i = 0; i < v.world.state_layer()->child_count(); ++i)
    if (auto* s = dynamic_cast<WorldSprite*>(v.world.state_layer()->child(i)); s && !s->desc.hen_id.empty())
      depths.push_back(s->z_index());
  ASSERT_EQ(depths.size(), 4u);
  // The first hen rests on tile (4, 3): its feet at y 128. A hero standing just behind it is
  // drawn under it; one just in front, over it.
  HeroNode behind;
  behind.set_spawn({4 * 32 + 16, 120});
  HeroNode front;
  front.set_spawn({4 * 32 + 16, 136});
  EXPECT_LT(behind.z_index(), depths[0]);
  EXPECT_GT(front.z_index(), depths[0]);
}

}  // namespace
}  // namespace loamridge
