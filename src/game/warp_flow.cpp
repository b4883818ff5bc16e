#include "game/warp_flow.hpp"

#include "game/game_controller.hpp"
#include "platform/system.hpp"
#include "sim/festivals.hpp"
#include "sim/rules.hpp"
#include "ui/audio_manager.hpp"
#include "ui/hud.hpp"
#include "world/hero.hpp"
#include "world/world.hpp"

namespace loamridge {

namespace WarpFlow {

bool exterior_door_entry_allowed(const MapWarp& warp, Vec2 movement) {
  return warp.presentation != "exterior_door" || movement.y < -0.01;
}

bool warp_locked(const Json& record, const MapWarp& warp) {
  const Json& flags = json::get_obj(record, "flags");
  if (warp.to == "greenhouse")
    return !json::truthy(json::at(flags, "greenhouse")) &&
           !json::truthy(Rules::lookup(record, {"farm", "greenhouse", "unlocked"}));
  if (warp.to == "coop")
    return !json::truthy(Rules::lookup(record, {"upgrades", "coop"})) && !json::truthy(json::at(flags, "coop"));
  return false;
}

std::string locked_line(const MapWarp& warp) {
  return warp.to == "greenhouse" ? "the greenhouse is still sealed. restore the garden wing first."
                                 : "that yard is waiting for maple to build a coop.";
}

std::string location_banner(const MapData& map, const std::string& map_id) {
  if (map.has_name && !map.name.empty()) return map.name;
  return capitalize_words(map_id);
}

}  // namespace WarpFlow

void GameController::_try_warp() {
  if (!_game || !_world || !_hero) return;
  Json& record = _game->data;
  // 1. The warp under the paws.
  const TilePos paws = foot_tile(_hero->body.position);
  const std::optional<MapWarp> found = _world->warp_at(paws);
  if (!found) return;
  const MapWarp warp = *found;
  // 2. An exterior door fires only when walked up into; no rest, so it fires the moment he does.
  if (!WarpFlow::exterior_door_entry_allowed(warp, _hero->body.velocity)) return;
  // 3. Locked doors.
  if (WarpFlow::warp_locked(record, warp)) {
    _set_status(WarpFlow::locked_line(warp));
    _warp_cooldown = WarpFlow::LOCKED_COOLDOWN;
    return;
  }
  // 4. The first entry keeps the greenhouse open from then on.
  if (warp.to == "greenhouse") json::ensure_obj(json::ensure_obj(record, "farm"), "greenhouse")["unlocked"] = true;
  // 5. The road into town on a festival day.
  const bool festival_running = !Rules::lookup(record, {"run", "festival"}).empty();
  if (warp.to == "town" && !festival_running) {
    const ActionResult gate = Festivals::can_enter(record, *_content);
    if (gate.ok()) {
      _open_festival_enter(gate["festival"]);
      _warp_cooldown = WarpFlow::LOCKED_COOLDOWN;
      return;
    }
    if (Festivals::is_town_locked(record, *_content)) {
      _set_status("Town is roped off for the festival until 3:00 pm.");
      _warp_cooldown = WarpFlow::LOCKED_COOLDOWN;
      return;
    }
  }
  // 6. Only the way home from the plaza asks first.
  if (festival_running && warp.to == "farm" && _world->map_id() == "plaza") {
    _open_festival_leave();
    _warp_cooldown = WarpFlow::LOCKED_COOLDOWN;
    return;
  }
  // 7. The new map. Content never changes in play, so a map that failed once is not asked
  // for again (its error is logged once), and the check rests as at a locked door.
  _store_position();
  if (_unloadable_warp_maps.contains(warp.to) || !_world->load_map(warp.to)) {
    _unloadable_warp_maps.insert(warp.to);
    _warp_cooldown = WarpFlow::LOCKED_COOLDOWN;
    return;
  }
  // 8. The day's quarry, once, on arriving at the hub over the bridge.
  if (warp.to == "mine" && json::truthy(Rules::lookup(record, {"flags", "bridge"})) &&
      Rules::lookup(record, {"run", "quarry"}).empty())
    _enter_quarry_at_start();
  // 9-10. The door, then the anchor.
  if (_audio) _audio->play_sfx("door");
  const PixelPos arrival = _world->anchor_position(warp.anchor);
  _hero->set_spawn(arrival);
  _store_position();
  // 11-13. Camera, pointers, villagers, a due heart event.
  _update_camera_limits();
  _update_onboarding_pointers(false);
  _spawn_npcs();
  _check_heart_event();
  // 14-16.
  _warp_cooldown = WarpFlow::WARP_COOLDOWN;
  _save("autosave");
  if (_hud) _hud->set_location_banner(WarpFlow::location_banner(_world->map_data(), _world->map_id()), 4.0);
}

}  // namespace loamridge
