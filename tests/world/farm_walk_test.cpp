// The hero walks the shipped farm from the door into the field and works one tile with the
// hoe, the seeds and the can, the hoe and the can acting at the animation's contact frame.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/energy.hpp"
#include "world/farm_tools.hpp"
#include "world/hero.hpp"
#include "record/map_data.hpp"
#include "world/tile_queries.hpp"
#include "support/walk_path.hpp"

namespace loamridge {
namespace {

constexpr double STEP = 1.0 / 60.0;

using testing::open_path;

struct FarmDay {
  ContentDb db{LOAMRIDGE_SOURCE_DIR};
  std::unique_ptr<GameState> game;
  WorldMap world;
  std::unique_ptr<FarmTools> tools;
  HeroBody hero;
  std::vector<std::string> texts;
  // What the stroke acts on, taken when USE was pressed.
  std::string held_tool;
  TilePos stroke_tile;
  std::string stroke_facing;
  bool animation_done = false;

  FarmDay() {
    db.load_all();
    game = std::make_unique<GameState>(db, std::make_shared<MemoryStorage>());
    game->new_game();
    world.configure(&db, &game->data);
    tools = std::make_unique<FarmTools>(world, game.get());
    hero.can_occupy = [this](PixelPos p) { return world.can_occupy(p); };
    hero.art_exists = [](const std::string&) { return true; };
    // The controller's side of the stroke: animate the hoe and the can, act at contact.
    hero.on_signal = [this](const HeroEmit& e) {
      if (e.signal == HeroSignal::tool_requested) {
        stroke_tile = hero.target_tile();
        stroke_facing = hero.facing;
        if (held_tool == "seeds") {
          act();
        } else if (!hero.play_tool_animation(held_tool == "hoe" ? "swing" : "pour", true)) {
          act();
        }
      } else if (e.signal == HeroSignal::tool_animation_contact) {
        act();
      } else if (e.signal == HeroSignal::tool_animation_finished) {
        animation_done = true;
      }
    };
  }

  void act() {
    const ActionResult r = tools->try_use_tool_area(held_tool, stroke_tile, stroke_facing, "seed_pawsnip");
    texts.push_back(json::as_text(r.get("message")));
  }

  void step(HeroMoveInput in) { hero.physics_step(in, STEP, 0.0); }

  // Walks to the middle of the tile, one axis at a time, like a player on the arrow keys.
  bool walk_to(TilePos goal) {
    for (const TilePos t : open_path(world, foot_tile(hero.position), goal)) {
      const PixelPos aim{(t.x + 0.5) * TILE_SIZE, (t.y + 0.82) * TILE_SIZE};
      for (int guard = 0;; ++guard) {
        if (guard > 200) return false;
        const double dx = aim.x - hero.position.x;
        const double dy = aim.y - hero.position.y;
        HeroMoveInput in;
        if (dx > 1.2) in.right = 1;
        else if (dx < -1.2) in.left = 1;
        else if (dy > 1.2) in.down = 1;
        else if (dy < -1.2) in.up = 1;
        else break;
        step(in);
      }
    }
    return foot_tile(hero.position) == goal;
  }

  void use(const std::string& tool) {
    held_tool = tool;
    animation_done = false;
    hero.handle_verb({0, true, false, {"use"}});
    for (int i = 0; i < 30 && hero.tool_animation_state().active; ++i) step({});
  }

  const Json& farm() { return game->data["farm"]; }
};

TEST(FarmWalkTest, WalksIntoTheFieldAndWorksATileAtTheContactFrame) {
  FarmDay day;
  ASSERT_TRUE(day.world.load_map("farm")) << "the shipped farm map is missing";
  ASSERT_FALSE(day.db.crop("pawsnip").is_null());

  const MapAnchor* task = day.world.map_data().find_anchor("first_task");
  ASSERT_NE(task, nullptr);
  const TilePos field{static_cast<int>(task->x), static_cast<int>(task->y)};
  const TilePos stand{field.x - 1, field.y};
  ASSERT_TRUE(is_tillable(day.world, field));

  day.hero.set_spawn(day.world.start_position());
  ASSERT_TRUE(day.walk_to(stand));
  // A tap to the right turns him toward the plot without leaving his tile.
  day.step({0, 1, 0, 0});
  ASSERT_EQ(day.hero.facing, "E");
  ASSERT_EQ(foot_tile(day.hero.position), stand);
  ASSERT_EQ(day.hero.target_tile(), field);

  const std::string key = printf_text("%d,%d", field.x, field.y);
  const double energy = json::get_num(day.game->data, "energy");
  const double cost = Energy::tool_energy_cost(day.game->data, day.db, "farming");
  const std::int64_t seeds = day.game->count_item("seed_pawsnip");

  // The hoe: nothing changes during the wind-up, the soil turns at contact.
  day.held_tool = "hoe";
  day.hero.handle_verb({0, true, false, {"use"}});
  ASSERT_TRUE(day.hero.tool_animation_state().active);
  for (int i = 0; i < 7; ++i) day.step({0, 1, 0, 0});
  EXPECT_FALSE(json::has(day.farm()["tilled"], key));
  EXPECT_TRUE(day.texts.empty());
  const PixelPos locked_at = day.hero.position;
  day.step({0, 1, 0, 0});
  EXPECT_EQ(day.farm()["tilled"][key], true);
  EXPECT_EQ(day.texts, (std::vector<std::string>{"Soft earth, ready for seed."}));
  for (int i = 0; i < 8; ++i) day.step({0, 1, 0, 0});
  EXPECT_TRUE(day.animation_done);
  EXPECT_EQ(day.hero.position, locked_at);  // held right all along: the swing locks his feet
  EXPECT_DOUBLE_EQ(json::get_num(day.game->data, "energy"), energy - cost);

  // The seeds act at once.
  day.use("seeds");
  const std::string crop_name = json::get_str(day.db.crop("pawsnip"), "name", "pawsnip");
  EXPECT_EQ(day.texts.back(), crop_name + " planted.");
  EXPECT_EQ(day.farm()["crops"][key]["id"], "pawsnip");
  EXPECT_EQ(day.farm()["crops"][key]["watered"], false);
  EXPECT_EQ(day.game->count_item("seed_pawsnip"), seeds - 1);

  // The can pours and waters at its contact.
  day.use("watering_can");
  EXPECT_TRUE(day.animation_done);
  EXPECT_EQ(day.texts.back(), "The soil drinks it in.");
  EXPECT_EQ(day.farm()["crops"][key]["watered"], true);
  EXPECT_EQ(day.farm()["tilled"][key], "wet");
  EXPECT_DOUBLE_EQ(json::get_num(day.game->data, "energy"), energy - 2 * cost);
  EXPECT_EQ(day.texts.size(), 3u);

  // Once more with the hoe: the patch is tilled already, and the refusal costs nothing.
  day.use("hoe");
  EXPECT_EQ(day.texts.back(), "That patch is already tilled.");
  EXPECT_DOUBLE_EQ(json::get_num(day.game->data, "energy"), energy - 2 * cost);
}

}  // namespace
}  // namespace loamridge
