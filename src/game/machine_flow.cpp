// TALK at a farm machine: collect what is finished, say how long a working one needs, and load
// an idle one with what the hero holds or else pick it back up.
#include "game/game_controller.hpp"
#include "game/hotbar.hpp"
#include "game/mine_flow.hpp"
#include "record/text_format.hpp"
#include "sim/machines.hpp"
#include "sim/rules.hpp"
#include "world/world.hpp"

namespace loamridge {

std::string GameController::_held_crop_or_first() const {
  return _game ? MineFlow::held_crop_or_first(*_game, _held_item) : std::string();
}

std::string GameController::_held_ore_or_first() const {
  return _game ? MineFlow::held_ore_or_first(*_game, _held_item) : std::string();
}

bool GameController::_interact_machine(TilePos tile) {
  if (!_game) return false;
  const std::string key = Rules::tile_key(tile.x, tile.y);
  const Json machine = json::at(json::get_obj(_game->data, "machines"), key);  // a copy: the rules rewrite it
  if (!machine.is_object()) return false;
  const std::string type = json::get_str(machine, "type");

  // Ready: the goods go to the bag, or wait in the machine when the bag is full.
  if (Machines::is_ready(machine)) {
    const ActionResult r = Machines::collect(*_game, key);
    if (!r.ok()) {
      _set_status(_game->bag_full_message());
      return true;
    }
    const Json& first = r.events().empty() ? json::empty_object() : r.events()[0];
    const std::string item = json::get_str(first, "item");
    _set_status(printf_text("Collected %s.", item.empty() ? "machine goods" : Hotbar::item_name(*_content, item).c_str()));
    _after_state_change();
    return true;
  }
  // Busy.
  if (!json::at(machine, "item_id").is_null()) {
    _set_status(MineFlow::machine_working_line(machine));
    return true;
  }
  // Idle: loaded only with what is held, so nothing the player is not holding goes in.
  _sync_held_item();
  const Json held = _held_item;
  if (!MineFlow::held_item_loads(*_game, type, held)) {
    const ActionResult r = Machines::pick_up(*_game, key);
    if (!r.ok()) {
      _set_status(_game->bag_full_message());
      return true;
    }
    _set_status(printf_text("Picked up %s.", Hotbar::item_name(*_content, type).c_str()));
    _after_state_change();
    return true;
  }
  if (type == "jam_pot") {
    const std::string crop = _held_crop_or_first();
    if (!Machines::insert_jam(*_game, key, crop).ok()) {
      _set_status("The jam pot needs one harvested crop.");
      return true;
    }
    _set_status(printf_text("Jam pot loaded with %s.", Hotbar::item_name(*_content, crop).c_str()));
  } else {
    if (!Machines::insert_furnace(*_game, key, _held_ore_or_first()).ok()) {
      _set_status("The furnace needs five matching ore and one coal.");
      return true;
    }
    _set_status("Furnace lit with five ore and coal.");
  }
  if (!held.empty()) _settle_consumed_selection(held);
  _after_state_change();
  return true;
}

}  // namespace loamridge
