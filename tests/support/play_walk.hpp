// Walking and turning the real game's hero with the arrow keys through the headless driver.
#pragma once

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "support/walk_path.hpp"

namespace loamridge::testing {

// Walks with the arrow keys to the middle of a tile, one axis at a time.
inline bool walk_to(PlayDriver& d, TilePos goal) {
  HeroNode& hero = *d.controller().hero();
  for (const TilePos t : open_path(d.controller().world()->world_map(), foot_tile(hero.body.position), goal)) {
    const PixelPos aim = tile_stand_point(t);
    for (int guard = 0;; ++guard) {
      if (guard > 240) return false;
      const double dx = aim.x - hero.body.position.x, dy = aim.y - hero.body.position.y;
      Key key = Key::unknown;
      if (dx > 1.5) key = Key::right;
      else if (dx < -1.5) key = Key::left;
      else if (dy > 1.5) key = Key::down;
      else if (dy < -1.5) key = Key::up;
      if (key == Key::unknown) break;
      d.key_down(key);
      d.frame();
      d.key_up(key);
    }
  }
  return foot_tile(hero.body.position) == goal;
}

// Turns to face a direction with a tap of its key.
inline void face(PlayDriver& d, Key key) {
  d.key_down(key);
  d.frame();
  d.key_up(key);
  d.frame();
}

// From anywhere on the farm: in through the farmhouse door and up to the bed, facing it.
inline void walk_to_farmhouse_bed(PlayDriver& d) {
  GameController& c = d.controller();
  ASSERT_EQ(c.world()->map_id(), "farm");
  ASSERT_TRUE(walk_to(d, {11, 9}));
  for (int i = 0; i < 40 && c.world()->map_id() == "farm"; ++i) {
    d.key_down(Key::up);
    d.frame();
  }
  d.key_up(Key::up);
  ASSERT_EQ(c.world()->map_id(), "farmhouse");
  d.wait(0.8);  // the door's rest
  ASSERT_TRUE(walk_to(d, {3, 5}));
  face(d, Key::up);
}

// From anywhere on the farm: to the bed and TALK twice there, then on through the night to
// the morning.
inline void sleep_in_farmhouse_bed(PlayDriver& d) {
  GameController& c = d.controller();
  walk_to_farmhouse_bed(d);
  if (::testing::Test::HasFatalFailure()) return;
  d.press(Key::x);
  EXPECT_FALSE(c.sleep_transition());
  const std::string ask = c.hud()->status_text();  // the day's own wording of the question
  EXPECT_NE(ask.find("press x again to confirm."), std::string::npos) << ask;
  d.press(Key::x);
  for (int i = 0; i < 600 && (c.sleep_transition() || c.sleep_pending()); ++i) d.frame();
  ASSERT_FALSE(c.sleep_transition());
}

// Out of the farmhouse onto the farm again.
inline void leave_farmhouse(PlayDriver& d) {
  GameController& c = d.controller();
  ASSERT_EQ(c.world()->map_id(), "farmhouse");
  ASSERT_TRUE(walk_to(d, {6, 7}));
  for (int i = 0; i < 60 && c.world()->map_id() == "farmhouse"; ++i) {
    d.key_down(Key::down);
    d.frame();
  }
  d.key_up(Key::down);
  ASSERT_EQ(c.world()->map_id(), "farm");
  d.wait(0.8);
}

}  // namespace loamridge::testing
