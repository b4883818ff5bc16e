// A day down the mine and a week of farm machines played from the keys through the real
// controller on the shipped content, each from a saved farm continued at the title.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "sim/machines.hpp"
#include "sim/mine.hpp"
#include "sim/rules.hpp"
#include "support/play_walk.hpp"
#include "support/saved_play.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using testing::face;
using testing::walk_to;

std::string voiced(const std::string& text) { return normalize_voice_text(text); }
std::string status(PlayDriver& d) { return d.controller().hud()->status_text(); }
std::string map_of(PlayDriver& d) { return d.controller().world()->map_id(); }
Json& run_mine(PlayDriver& d) { return d.record()["run"]["mine"]; }
TilePos tile_of(const Json& at) {
  return {static_cast<int>(json::get_int(at, "x")), static_cast<int>(json::get_int(at, "y"))};
}

struct Side {
  TilePos step;
  Key key;
};
constexpr Side kSides[] = {{{0, 1}, Key::up}, {{0, -1}, Key::down}, {{-1, 0}, Key::right}, {{1, 0}, Key::left}};

// Walks beside a tile and turns to it; false when no open side can be reached.
bool stand_facing(PlayDriver& d, TilePos target) {
  GameController& c = d.controller();
  for (const Side& s : kSides) {
    const TilePos from{target.x + s.step.x, target.y + s.step.y};
    if (c.world()->is_solid_tile(from)) continue;
    if (!(foot_tile(c.hero()->body.position) == from) && !walk_to(d, from)) continue;
    face(d, s.key);
    if (c.hero()->target_tile() == target) return true;
  }
  return false;
}

// Swings the selected pickaxe at the rock the hero faces until it breaks.
void break_rock(PlayDriver& d, TilePos rock) {
  for (int swing = 0; swing < 6 && !Mine::rock_at(d.record(), rock.x, rock.y).empty(); ++swing) {
    d.press(Key::c);
    d.wait(0.4);
  }
  ASSERT_TRUE(Mine::rock_at(d.record(), rock.x, rock.y).empty()) << status(d);
}

std::string row_labels(GameController& c) {
  std::string out;
  for (const Json& r : c.selection_menu()->rows()) out += json::get_str(r, "label") + ";";
  return out;
}

TEST(MineDayScenario, DownFiveFloorsByTheLaddersAndUpByTheElevator) {
  // A better pickaxe than a new farm's, so five floors fit one day's energy.
  auto driver = testing::continue_saved_farm([](Json& r) {
    const PixelPos entry = anchor_foot_point(12, 14);
    r["pos"] = {{"map", "mine"}, {"x", entry.x}, {"y", entry.y}};
    r["tool_tiers"]["pick"] = 3;
  });
  ASSERT_NE(driver, nullptr);
  PlayDriver& d = *driver;
  GameController& c = d.controller();
  ASSERT_FALSE(c.title()->visible());
  ASSERT_EQ(map_of(d), "mine");
  const std::int64_t day = json::get_int(d.record(), "day");

  // The hub's ladder, with the hoe in paw: going down takes the pickaxe.
  d.press(Key::num_1);
  ASSERT_TRUE(stand_facing(d, {19, 3}));
  d.press(Key::x);
  ASSERT_TRUE(is_mine_floor(map_of(d))) << status(d);
  EXPECT_EQ(status(d), voiced("Mine floor 1 · break rocks until the ladder appears."));
  EXPECT_EQ(c.selected_slot(), 3);

  for (std::int64_t floor = 1; floor < 5; ++floor) {
    ASSERT_EQ(json::get_int(run_mine(d), "floor"), floor);
    // Rock after rock, as many passes as it takes: one walled in by others waits its turn.
    for (bool progress = true; progress && run_mine(d)["ladder_at"].is_null();) {
      progress = false;
      const Json rocks = run_mine(d)["rocks"];
      for (std::size_t i = 0; run_mine(d)["ladder_at"].is_null() && i < rocks.size(); ++i) {
        const TilePos rock = tile_of(rocks[i]);
        if (Mine::rock_at(d.record(), rock.x, rock.y).empty() || !stand_facing(d, rock)) continue;
        break_rock(d, rock);
        if (::testing::Test::HasFatalFailure()) return;
        progress = true;
      }
    }
    ASSERT_FALSE(run_mine(d)["ladder_at"].is_null()) << "floor " << floor;
    EXPECT_EQ(status(d), voiced("Rock broken · ladder found!")) << "floor " << floor;
    const TilePos ladder = tile_of(run_mine(d)["ladder_at"]);
    ASSERT_TRUE(stand_facing(d, ladder));
    d.press(Key::x);
    ASSERT_EQ(json::get_int(run_mine(d), "floor"), floor + 1) << status(d);
    EXPECT_EQ(status(d), voiced("Mine floor " + std::to_string(floor + 1)));
    EXPECT_EQ(c.selected_slot(), 3);
  }
  EXPECT_EQ(json::get_int(d.record(), "day"), day) << "the floors fit one day";
  EXPECT_GT(json::get_int(d.record(), "energy"), 0);
  EXPECT_EQ(Mine::elevator_floors(d.record()), (std::vector<std::int64_t>{1, 5}));

  // Floor 5's elevator beside the entry, ridden up to the Mine Entrance.
  ASSERT_TRUE(stand_facing(d, tile_of(run_mine(d)["entry"])));
  d.press(Key::x);
  ASSERT_TRUE(c.selection_menu()->visible()) << status(d);
  EXPECT_EQ(row_labels(c), voiced("Mine Entrance;Floor 1;"));
  d.press(Key::enter);
  ASSERT_EQ(map_of(d), "mine");
  EXPECT_EQ(status(d), voiced("Back at the mine entrance."));
  EXPECT_TRUE(run_mine(d).is_null());

  // The hub's elevator now offers floor 5, and takes the hero there.
  d.wait(0.8);
  ASSERT_TRUE(stand_facing(d, {15, 4}));
  d.press(Key::x);
  ASSERT_TRUE(c.selection_menu()->visible()) << status(d);
  EXPECT_EQ(row_labels(c), voiced("Floor 1;Floor 5;"));
  d.press(Key::down);
  d.press(Key::enter);
  EXPECT_EQ(json::get_int(run_mine(d), "floor"), 5);
  EXPECT_EQ(status(d), voiced("Elevator · floor 5"));
  // The deepest floor reached is in the save the player comes back to.
  const auto file = d.saved_file();
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(Mine::elevator_floors(Json::parse(*file)), (std::vector<std::int64_t>{1, 5}));
}

TEST(MachineScenario, JamAfterTwoNightsAndABarAfterItsTicksFromTheKeys) {
  const TilePos pot{14, 11}, furnace{17, 11};
  auto driver = testing::continue_saved_farm([&](Json& r) {
    r["machines"][Rules::tile_key(pot.x, pot.y)] = {{"type", "jam_pot"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", "days"}};
    r["machines"][Rules::tile_key(furnace.x, furnace.y)] = {
        {"type", "furnace"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", "ticks"}};
    Json& bag = r["inventory"];
    bag.push_back({{"id", "pawsnip"}, {"qty", 2}});
    bag.push_back({{"id", "ore_cu"}, {"qty", 5}});
    bag.push_back({{"id", "coal"}, {"qty", 1}});
    r["favourites"][4] = {{"id", "pawsnip"}};  // the crop on the fifth key
  });
  ASSERT_NE(driver, nullptr);
  PlayDriver& d = *driver;
  ASSERT_EQ(map_of(d), "farm");
  const std::string pot_key = Rules::tile_key(pot.x, pot.y), furnace_key = Rules::tile_key(furnace.x, furnace.y);

  // The held crop goes in; the pot keeps working through the first night.
  ASSERT_TRUE(stand_facing(d, pot));
  d.press(Key::num_5);
  d.press(Key::x);
  EXPECT_EQ(status(d), voiced("Jam pot loaded with Pawsnip."));
  EXPECT_EQ(d.game().count_item("pawsnip"), 1);
  d.press(Key::x);
  EXPECT_EQ(status(d), voiced("Jam Pot is still working · 2 days left."));
  testing::sleep_in_farmhouse_bed(d);
  testing::leave_farmhouse(d);
  ASSERT_TRUE(stand_facing(d, pot));
  d.press(Key::x);
  EXPECT_EQ(status(d), voiced("Jam Pot is still working · 1 days left."));
  testing::sleep_in_farmhouse_bed(d);
  testing::leave_farmhouse(d);
  ASSERT_TRUE(Machines::is_ready(d.record()["machines"][pot_key]));
  ASSERT_TRUE(stand_facing(d, pot));
  d.press(Key::x);
  EXPECT_EQ(status(d), voiced("Collected Jam."));
  EXPECT_TRUE(d.game().has_item("jam", 1, std::nullopt, "pawsnip"));
  EXPECT_TRUE(json::at(d.record()["machines"][pot_key], "item_id").is_null());

  // Five ore held and a coal in the bag light the furnace; its ticks run on the clock.
  d.record()["favourites"][4] = {{"id", "ore_cu"}};  // as the bag screen pins it
  ASSERT_TRUE(stand_facing(d, furnace));
  d.press(Key::num_5);
  d.press(Key::x);
  EXPECT_EQ(status(d), voiced("Furnace lit with five ore and coal."));
  EXPECT_EQ(d.game().count_item("ore_cu"), 0);
  EXPECT_EQ(d.game().count_item("coal"), 0);
  const auto ready_sounds = [&] {
    std::size_t n = 0;
    for (const std::string& s : d.sounds()) n += s == "machineReady";
    return n;
  };
  const Json& lit = d.record()["machines"][furnace_key];
  ASSERT_EQ(json::get_int(lit, "ticks_left"), Machines::FURNACE_TICKS);
  // Played on to its last tick (1.75 s each), it still works and has not called out.
  for (int i = 0; i < 4000 && json::get_int(lit, "ticks_left") > 1; ++i) d.frame();
  ASSERT_EQ(json::get_int(lit, "ticks_left"), 1);
  EXPECT_EQ(ready_sounds(), 0u);
  d.press(Key::x);
  EXPECT_EQ(status(d), voiced("Furnace is still working · 1 ticks left."));
  d.wait(1.8);
  EXPECT_EQ(ready_sounds(), 1u);
  EXPECT_EQ(status(d), voiced("Machine ready—collect the finished goods."));
  d.press(Key::x);
  EXPECT_EQ(status(d), voiced("Collected Copper Bar."));
  EXPECT_TRUE(d.game().has_item("bar_cu"));
  EXPECT_TRUE(json::at(d.record()["machines"][furnace_key], "item_id").is_null());
}

}  // namespace
}  // namespace loamridge
