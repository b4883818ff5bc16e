// Walking and turning the real game's hero with the arrow keys through the headless driver.
#pragma once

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

}  // namespace loamridge::testing
