// The title screen's choices, the reset key, the bag and journal keys, and the settings.
#include "game/game_controller.hpp"
#include "platform/host.hpp"
#include "sim/economy.hpp"
#include "sim/rules.hpp"

namespace loamridge {

void GameController::_continue_from_title() {
  if (!_game) return;
  if (_title) _title->close();
  _world->hold_sprites(false);  // the valley shows from here
  _hero->body.input_locked = false;
  if (_hud) _hud->show();
  _show_mobile_controls_if_enabled();
  // The flag is copied and cleared before the intro starts, so the next time the title closes
  // counts as a normal return.
  const bool new_farm = _starting_new_farm;
  _starting_new_farm = false;
  if (new_farm) {
    _start_day1_intro();
    return;
  }
  if (_recovered_at_boot) {
    // Cleared on first use, so the recovery message shows once and later returns get the plain
    // welcome.
    _recovered_at_boot = false;
    _set_status("Previous save recovered · the last good day was restored.");
  } else {
    _set_status("Welcome back to Loamridge.");
  }
  _requeue_owed_day1_followup();
  // The check comes after the owed follow-up has had its chance to queue, so a heart event does
  // not start on top of a waiting dialogue.
  if (_dialogue_sequence.empty()) _check_heart_event();
}

void GameController::_start_new_farm() {
  if (!_game) return;
  // When writing is blocked, the new farm starts only if the earlier save could be set aside. On
  // failure this returns before new_game, so the running record is left as it is.
  if (_game->save_write_blocked && !_game->prepare_fresh_start_after_future_save()) {
    if (_title)
      _title->open(false,
                   "That newer farm could not be tucked away safely.\nFree some device space, then try again — "
                   "nothing was overwritten.");
    return;
  }
  _game->new_game("Pippo");
  _has_save = true;
  _starting_new_farm = true;
  _recovered_at_boot = false;
  // What the controller remembers of the earlier farm is cleared by hand here: held item, slot,
  // dialogue and pending confirmations. A new field of that kind needs its reset here too.
  _held_item = Json::object();
  _selected_slot = 0;
  _reset_dialogue_sequence();
  _clear_pending_confirms();

  _world->load_map("farm");
  _hero->body.facing = "E";
  _hero->body.facing_vector = {1, 0};
  // The spawn is read from the loaded map, so load_map must come first.
  _hero->set_spawn(_world->world_map().anchor_position("start"));
  _hero->_update_sprite();
  _store_position();

  _update_camera_limits();
  _spawn_npcs();
  if (_audio) {
    _audio->configure(_game.get());
    _audio->update_for_world("farm");
  }
  _save("menu");
  _select_slot(0);
  _update_hud();
  // Ends in the same path as continuing; _starting_new_farm, set above, sends it to the day 1
  // intro instead of the welcome message.
  _continue_from_title();
}

void GameController::_open_title_options() {
  if (!_journal) return;
  _return_to_title_after_journal = true;
  if (_title) _title->close();
  _hero->body.input_locked = true;
  _hide_mobile_controls();
  if (_hud) _hud->hide();
  _journal->open(Journal::TAB_SETTINGS);
}

void GameController::_quit_from_title() { tree()->host().request_quit(); }

void GameController::_show_reset_hint() {
  if (!_game || _dialogue_is_open()) return;
  // The position is stored before the save, the same order _start_new_farm uses.
  _store_position();
  _save("menu");
  _hero->body.input_locked = true;
  _hide_mobile_controls();
  if (_hud) _hud->hide();
  if (_title) _title->open(true, "");
}

void GameController::_toggle_journal() {
  if ((_title && _title->visible()) || _dialogue_is_open()) return;
  // The bag is closed before input is locked further down, since _bag_closed unlocks input.
  if (_bag && _bag->visible()) _bag->close();
  if (!_journal) return;
  if (_journal->visible()) {
    _journal->close();
    return;
  }
  _hero->body.input_locked = true;
  _hide_mobile_controls();
  _journal->open(Journal::TAB_PACK);
}

void GameController::_toggle_bag() {
  if ((_title && _title->visible()) || _dialogue_is_open() || !_game) return;
  // While the fishing minigame runs the bag stays shut, and the player gets a message instead.
  if (json::get_str(Rules::lookup(_game->data, {"run", "fishing"}), "phase") == "minigame") {
    _set_status("Land the fish before opening the BAG.");
    return;
  }
  if (!_bag) return;
  if (_bag->visible()) {
    _bag->close();
    return;
  }
  if (_journal && _journal->visible()) _journal->close();
  _hero->body.input_locked = true;
  _hide_mobile_controls();
  _cancel_active_input();
  // The bag opens on the item pinned to the selected slot; a negative index means none is pinned,
  // and it opens on the first entry.
  const int pinned = _game->favourite_inventory_index(_selected_slot);
  _bag->open(pinned >= 0 ? pinned : 0, _selected_slot);
}

void GameController::_bag_closed() {
  // With the title showing, input must stay locked and the mobile controls hidden, so nothing is
  // restored.
  if (_title && _title->visible()) return;
  _hero->body.input_locked = false;
  _show_mobile_controls_if_enabled();
  _update_hud();
}

void GameController::_bag_item_used(int index) {
  if (!_game) return;
  const Json& bag = json::get_arr(_game->data, "inventory");
  // The index comes from the caller and is checked against the present bag, so an outdated or
  // negative one is ignored.
  if (index < 0 || index >= static_cast<int>(bag.size())) return;
  // A copy: eating changes the bag it came from.
  _eat_stack(Json(bag[static_cast<std::size_t>(index)]));
}

void GameController::_open_shop(const std::string& vendor_id) {
  if (!_game || !_shop) return;
  const Json& vendor = _content->vendor(vendor_id);
  if (!vendor.is_object() || vendor.empty()) {
    _set_status("That shop is unavailable.");
    return;
  }
  // Opening hours are checked here for every vendor, so callers need not do it. _interact still
  // asks first for the market, because a closed stall there should let other answers through.
  if (!Economy::vendor_open(_game->data, *_content, vendor_id)) {
    const std::string name = json::get_str(vendor, "name", "The shop");
    _set_status(vendor_id == "market" ? name + " is closed. The Sunday market trades 12:00–15:00."
                                      : name + " is closed today.");
    return;
  }
  _hero->body.input_locked = true;
  _hide_mobile_controls();
  _cancel_active_input();
  _shop->open(vendor_id);
}

void GameController::_shop_closed() {
  _hero->body.input_locked = false;
  _show_mobile_controls_if_enabled();
  _update_hud();
}

void GameController::_shop_transaction(const std::string& /*message*/) {
  // Events are recorded only when the shop left an array.
  if (_shop->last_transaction_events.is_array()) _record_agent_economy_events(_shop->last_transaction_events, "shop");
  _answer_verb(_shop->mode == 1 ? "sell" : "buy");
  _save("menu");
  if (_world) _world->refresh_state();
  _update_hud();
}

void GameController::_apply_settings() {
  if (!_game) return;
  const Json& settings = json::get_obj(_game->data, "settings");
  if (_hero) _hero->body.reduced_motion = json::get_bool(settings, "reduced_motion");
  if (_hud) _hud->configure_accessibility(settings);
  // A screen that does not exist stays null through the cast and is skipped.
  for (Screen* s : {static_cast<Screen*>(_journal), static_cast<Screen*>(_bag), static_cast<Screen*>(_shop), static_cast<Screen*>(_selection)})
    if (s) s->configure_accessibility(settings);
}

}  // namespace loamridge
