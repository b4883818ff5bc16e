// A villager's day across maps through the real controller on the shipped content: nana comes
// out of the shelter's door into town, stands at the gate, walks off toward her home and is
// gone at its door; at night she sleeps at home, and TALK there still reaches her.
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "game/villagers.hpp"
#include "record/calendar.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "support/play_walk.hpp"

namespace loamridge {
namespace {

using testing::face;
using testing::walk_to;

PixelPos tile_foot(TilePos t) { return {(t.x + 0.5) * TILE_SIZE, (t.y + 0.82) * TILE_SIZE}; }
std::int64_t clock_of(PlayDriver& d) { return json::whole_or(Rules::lookup(d.record(), {"run", "time_min"}), -1); }

VillagerSprite* nana(PlayDriver& d) {
  Node* node = d.controller().get_node("Villagers")->find_child("NPC_nana");
  auto* sprite = dynamic_cast<VillagerSprite*>(node);
  return sprite && !sprite->is_queued_for_deletion() ? sprite : nullptr;
}

// The tile of the map's warp that leads to the given map.
TilePos door_to(PlayDriver& d, const std::string& map) {
  for (const auto& warp : d.controller().world()->map_data().warps)
    if (warp.to == map) return {warp.x, warp.y};
  ADD_FAILURE() << "no door to " << map;
  return {-1, -1};
}

double distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A weekday farm in town at the given time, continued from the title.
std::unique_ptr<PlayDriver> in_town_at(int minutes, TilePos hero) {
  auto storage = std::make_shared<MemoryStorage>();
  {
    GameState g(testing::shipped_content(), storage);
    g.new_game("Pippo", 11);
    g.data["season"] = "spring";
    g.data["day"] = 3;
    g.data["run"]["time_min"] = minutes;
    const PixelPos foot = tile_foot(hero);
    g.data["pos"] = Json{{"map", "town"}, {"x", foot.x}, {"y", foot.y}};
    EXPECT_TRUE(g.save_game("autosave"));
  }
  PlayDriverOptions o;
  o.content = &testing::shipped_content();
  o.storage = storage;
  auto d = std::make_unique<PlayDriver>(o);
  d->press(Key::enter);  // CONTINUE
  for (int i = 0; i < 60 && d->controller()._dialogue_is_open(); ++i) d->press(Key::x);
  EXPECT_EQ(d->controller().world()->map_id(), "town");
  EXPECT_EQ(clock_of(*d), minutes);
  return d;
}

// Plays frames until the clock reads at least the given minute.
void play_until(PlayDriver& d, std::int64_t minutes) {
  for (int i = 0; i < 60 * 30 && clock_of(d) < minutes; ++i) d.frame();
  ASSERT_GE(clock_of(d), minutes);
}

TEST(VillagerDayScenario, NanaCrossesTownThenSleepsAtHome) {
  ASSERT_NE(Calendar::day_of_week(3), "sun");  // her weekday hours
  auto dp = in_town_at(16 * 60 + 50, {28, 24});
  PlayDriver& d = *dp;
  GameController& c = d.controller();
  const Vec2 gate = Villagers::foot_point(37, 10);  // town:shelter_gate

  // At the shelter's board until five: not in town.
  EXPECT_EQ(nana(d), nullptr);
  EXPECT_EQ(c.get_node("Villagers")->find_child("SleepFX_nana"), nullptr);

  // Five o'clock: out of the shelter's door, walking toward the gate.
  play_until(d, 17 * 60);
  VillagerSprite* in = nana(d);
  ASSERT_NE(in, nullptr);
  const TilePos shelter_door = door_to(d, "shelter");
  EXPECT_LE(distance(in->position(), Villagers::foot_point(shelter_door.x, shelter_door.y)), TILE_SIZE * 1.5);
  EXPECT_TRUE(in->walking);
  const double start_off = distance(in->position(), gate);
  d.wait(1.0);
  ASSERT_EQ(nana(d), in);
  EXPECT_LT(distance(in->position(), gate), start_off);

  // At her place, standing, and still there across the clock's later batches.
  for (int i = 0; i < 600 && in->walking; ++i) d.frame();
  EXPECT_FALSE(in->walking);
  EXPECT_EQ(in->position(), gate);
  play_until(d, 17 * 60 + 30);
  ASSERT_EQ(nana(d), in);
  EXPECT_EQ(in->position(), gate);

  // Seven o'clock: off toward her home's door, and gone there.
  d.record()["run"]["time_min"] = 18 * 60 + 50;
  play_until(d, 19 * 60);
  ASSERT_EQ(nana(d), in);
  EXPECT_TRUE(in->departing);
  const TilePos home_door = door_to(d, "nana_home");
  const Vec2 door_foot = Villagers::foot_point(home_door.x, home_door.y);
  const double leave_off = distance(in->position(), door_foot);
  d.wait(1.0);
  ASSERT_EQ(nana(d), in);
  EXPECT_LT(distance(in->position(), door_foot), leave_off);
  std::optional<Vec2> last;
  for (int i = 0; i < 60 * 20 && nana(d); ++i) {
    last = nana(d)->position();
    d.frame();
  }
  EXPECT_EQ(nana(d), nullptr);
  ASSERT_TRUE(last.has_value());
  EXPECT_LE(distance(*last, door_foot), TILE_SIZE * 0.5);

  // Night: through her door, where she sleeps as a marker that TALK still reaches.
  d.record()["run"]["time_min"] = 22 * 60;
  ASSERT_TRUE(walk_to(d, {home_door.x, home_door.y + 1}));
  for (int i = 0; i < 40 && c.world()->map_id() == "town"; ++i) {
    d.key_down(Key::up);
    d.frame();
  }
  d.key_up(Key::up);
  ASSERT_EQ(c.world()->map_id(), "nana_home");
  d.wait(0.8);  // the door's rest
  Node* marker = c.get_node("Villagers")->find_child("SleepFX_nana");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->position(), Villagers::foot_point(9, 4));  // nana_home:bed
  EXPECT_EQ(nana(d), nullptr);
  ASSERT_TRUE(walk_to(d, {9, 5}));
  face(d, Key::up);
  d.press(Key::x);
  EXPECT_TRUE(c._dialogue_is_open());
  EXPECT_EQ(c.hud()->dialogue_speaker(), "NANA");
  d.finish_dialogue();
  EXPECT_FALSE(c._dialogue_is_open());
}

}  // namespace
}  // namespace loamridge
