// The journal's hand-offs: opening it from the keys, the title's options and the props that
// open it at a page, and answering its close, its PACK stack, its action events (the scenes
// they start included) and a restored backup.
#include "game/game_controller.hpp"
#include "sim/mail.hpp"
#include "platform/system.hpp"
#include "record/text_format.hpp"

namespace loamridge {

namespace {

// Nana's thanks for the restored kitchen; the scene lives here, not in the content.
Json kitchen_beats() {
  return Json::array({{{"speaker", "nana"}, {"text", "Would you look at that: the old stove is lit again!"}},
                      {{"speaker", "nana"}, {"text", "Every bowl in the shelter gets a warm supper tonight."}},
                      {{"speaker", "nana"}, {"text", "That's your doing, sweet pea. Thank you."}}});
}

}  // namespace

void GameController::build_journal() {
  _journal = _interface->make_child<Journal>();
  _journal->configure(_game.get(), _content);
  _journal->closed.connect([this] { _journal_closed(); });
  _journal->item_activated.connect([this](const Json& item) { _journal_item_activated(item); });
  _journal->state_changed.connect([this](const Json& events) { _journal_state_changed(events); });
}

void GameController::_open_journal_at(int tab) {
  if (!_journal || !_hero) return;
  if (_bag && _bag->visible()) _bag->close();
  _hero->body.input_locked = true;
  _journal->open(tab);
  _show_mobile_controls_if_enabled();  // the open journal keeps them hidden
}

void GameController::_journal_closed() {
  if (_audio) _audio->configure(_game.get());
  _apply_settings();
  if (_return_to_title_after_journal) {
    _return_to_title_after_journal = false;
    _hero->body.input_locked = true;
    if (_hud) _hud->hide();
    if (_title) _title->open(_has_save, "");
    return;
  }
  _hero->body.input_locked = false;
  _show_mobile_controls_if_enabled();
  _update_hud();
}

void GameController::_journal_item_activated(const Json& item) {
  if (!_game) return;
  const std::string key = GameState::stack_key(item);
  const Json& bag = json::get_arr(_game->data, "inventory");
  int index = -1;
  for (std::size_t i = 0; i < bag.size(); ++i) {
    if (GameState::stack_key(bag[i]) == key) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) {
    _set_status("That item is no longer in the BAG.");
    return;
  }
  for (int slot = 0; slot < 5; ++slot) {
    if (_game->favourite_inventory_index(slot) == index) {
      _select_slot(slot);
      return;
    }
  }
  _set_status("That item is not pinned. Open BAG and assign it to favourite 1–5.");
}

void GameController::_journal_state_changed(const Json& events) {
  if (!_game) return;
  _record_agent_economy_events(events, "journal");
  if (_world) _world->refresh_state();
  _spawn_npcs();
  _update_hud();
  _save("menu");
  if (!events.is_array()) return;
  Json beats;
  for (const Json& event : events) {
    const std::string type = json::get_str(event, "type");
    if (type == "scene" && json::get_str(event, "id") == "kitchen") {
      beats = kitchen_beats();
    } else if (type == "finale") {
      beats = json::get_arr(json::get_obj(json::get_obj(_content->section("bundles"), "meta"), "finale"), "beats");
    } else if (type == "wing_complete") {
      _set_status(printf_text("%s Wing restored!", capitalize_words(json::get_str(event, "wing", "Shelter")).c_str()));
    } else if (type == "renovation") {
      _set_status(printf_text("%s funded · work starts tonight.",
                              capitalize_words(json::get_str(event, "name", "Shelter renovation")).c_str()));
    } else if (type == "save_imported") {
      reload_after_restore(!json::has(event, "persisted") || json::truthy(json::at(event, "persisted")));
      return;
    }
  }
  if (!beats.is_array() || beats.empty()) return;
  if (_journal) _journal->close();
  _start_dialogue_sequence(beats);
}

void GameController::reload_after_restore(bool persisted) {
  _has_save = true;
  if (_journal) _journal->close();
  // A code is an old save: it gets start-up's repairs, and its spot start-up's checks, so one
  // taken on a mine floor or in a wall cannot strand the hero.
  const int notes = Mail::deduplicate_singleton_notes(*_game);
  if (_discard_legacy_ui_fillers() > 0 || notes > 0) _save("migration");
  _apply_settings();
  if (_audio) _audio->configure(_game.get());
  // The quarry entry comes with the map fallbacks.
  load_map_with_fallbacks();
  place_hero_after_load(true);
  _update_camera_limits();
  _spawn_npcs();
  _select_slot(0);
  _reset_dialogue_sequence();
  _clear_pending_confirms();
  if (persisted) _set_status("Backup restored.");
  else if (_game->save_write_blocked) _set_status(_game->save_block_reason);
  else _set_status("Backup loaded for this session but could NOT be saved.");
  _requeue_owed_day1_followup();
}

}  // namespace loamridge
