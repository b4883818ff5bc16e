// TALK at the world: for now the farmhouse bed; villagers, signs and the rest of the
// chain join it here.
#include "game/game_controller.hpp"
#include "world/hero.hpp"
#include "world/world.hpp"

namespace loamridge {

void GameController::_interact() {
  if (!_game || !_world || !_hero || _sleep_transition) return;
  const TilePos paws = foot_tile(_hero->body.position);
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
