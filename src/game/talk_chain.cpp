// TALK at the world: for now the farmhouse bed; villagers, signs and the rest of the
// chain join it here.
#include <cmath>

#include "game/game_controller.hpp"
#include "world/world.hpp"

namespace loamridge {

void GameController::_interact() {
  if (!_game || !_world || !_hero || _sleep_transition) return;
  const PixelPos p = _hero->body.position;
  const TilePos paws{static_cast<int>(std::floor(p.x / 32.0)), static_cast<int>(std::floor((p.y - 1.0) / 32.0))};
  const TilePos ahead = _hero->target_tile();
  if (_world->map_id() == "farmhouse") {
    for (const TilePos t : {ahead, paws}) {
      if (_world->prop_at(t) == "bed" || _world->nearby_anchor(t, 0) == "bed") {
        _confirm_sleep();
        return;
      }
    }
  }
}

}  // namespace loamridge
