// The title screen's choices, the reset key, the bag and journal keys, and the settings.
#include "game/game_controller.hpp"
#include "platform/host.hpp"
#include "sim/rules.hpp"

namespace loamridge {

void GameController::_continue_from_title() {
  if (!_game) return;
  if (_title) _title->close();
  _hero->body.input_locked = false;
  if (_hud) _hud->show();
  _show_mobile_controls_if_enabled();
  const bool new_farm = _starting_new_farm;
  _starting_new_farm = false;
  if (new_farm) {
    _start_day1_intro();
    return;
  }
  if (_recovered_at_boot) {
    _recovered_at_boot = false;
    _set_status("Previous save recovered · the last good day was restored.");
  } else {
    _set_status("Welcome back to Loamridge.");
  }
  _requeue_owed_day1_followup();
  if (_dialogue_sequence.empty()) _check_heart_event();
}

void GameController::_start_new_farm() {
  if (!_game) return;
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
  _held_item = Json::object();
  _selected_slot = 0;
  _dialogue_sequence.clear();
  if (_hud) _hud->set_dialogue("", "");

  _world->load_map("farm");
  _hero->body.facing = "E";
  _hero->body.facing_vector = {1, 0};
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
  _continue_from_title();
}

void GameController::_open_title_options() {
  // The journal's settings tab waits for the journal; without it the title stays.
  if (!_journal) return;
  _return_to_title_after_journal = true;
  if (_title) _title->close();
}

void GameController::_quit_from_title() { tree()->host().request_quit(); }

void GameController::_show_reset_hint() {
  if (!_game || _dialogue_is_open()) return;
  _store_position();
  _save("menu");
  _hero->body.input_locked = true;
  if (_hud) _hud->hide();
  if (_title) _title->open(true, "");
}

void GameController::_toggle_journal() {
  if ((_title && _title->is_open()) || _dialogue_is_open()) return;
  if (_bag && _bag->is_open()) _bag->close();
  if (!_journal) return;
  if (_journal->is_open()) _journal->close();
}

void GameController::_toggle_bag() {
  if ((_title && _title->is_open()) || _dialogue_is_open() || !_game) return;
  if (json::get_str(Rules::lookup(_game->data, {"run", "fishing"}), "phase") == "minigame") {
    _set_status("Land the fish before opening the BAG.");
    return;
  }
  if (!_bag) return;
  if (_bag->is_open()) {
    _bag->close();
    return;
  }
  if (_journal && _journal->is_open()) _journal->close();
}

void GameController::_apply_settings() {
  if (!_game) return;
  const Json& settings = json::get_obj(_game->data, "settings");
  if (_hero) _hero->body.reduced_motion = json::get_bool(settings, "reduced_motion");
  if (_hud) _hud->configure_accessibility(settings);
  for (ScreenPort* s : {_journal, _bag, _shop, _selection})
    if (s) s->configure_accessibility(settings);
}

}  // namespace loamridge
