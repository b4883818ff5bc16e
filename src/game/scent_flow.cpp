// Scents at play: the sniff that points the way, the dig at the paws and the miss line of a
// wisp that still stands.
#include "game/game_controller.hpp"
#include "game/scent_lines.hpp"
#include "platform/system.hpp"
#include "record/text_format.hpp"
#include "sim/rules.hpp"
#include "sim/scents.hpp"

namespace loamridge {

// The map id and the tile under the hero's feet, not the tile being targeted. Without a hero or
// world it is an empty object.
Json GameController::_player_scent_position() const {
  if (!_hero || !_world) return Json::object();
  const TilePos paws = foot_tile(_hero->body.position);
  return Json{{"map", _world->map_id()}, {"x", paws.x}, {"y", paws.y}};
}

// True while the last sniff's wisp still belongs to the active case, nothing is being carried and
// its time has not run out. A negative now_ms means read the clock.
bool GameController::_recent_scent_wisp_active(std::int64_t now_ms) const {
  if (!_game) return false;
  const Json& record = _game->data;
  const Json active = Scents::active_case(record, *_content);
  if (active.empty()) return false;
  const Json& wisp = Rules::lookup(record, {"run", "sniff"});
  if (!wisp.is_object()) return false;
  if (!json::get_str(json::get_obj(record, "scents"), "carrying").empty()) return false;
  // A wisp left from an earlier case does not count. Comparing as text lets a numeric id match the
  // same id stored as a string.
  if (json::as_text(json::at(wisp, "case_id")) != json::as_text(json::at(active, "id"))) return false;
  const std::int64_t now = now_ms < 0 ? monotonic_ms() : now_ms;
  // The end is inclusive: with until_ms at 5000, the wisp is active at 5000 and gone at 5001.
  return now <= json::whole_or(json::at(wisp, "until_ms"), 0);
}

// False means nothing was dug and no feedback was given, so the caller can try another action;
// true means the press is used up.
bool GameController::_use_scent_dig() {
  const Json paws = _player_scent_position();
  if (!Scents::can_dig_at(_game->data, *_content, paws)) return false;
  const ActionResult r = Scents::dig_at(*_game, *_content, paws);
  if (!r.ok()) return false;
  _record_agent_economy_events(r.events(), "scent_dig");
  _answer_verb("dig-scent");
  if (_scent) _scent->play_dig_burst({_hero->body.position.x, _hero->body.position.y});
  // Only the first event chooses the status line and dialogue; with no events an empty object
  // stands in.
  const Json& first = r.events().empty() ? json::empty_object() : r.events().front();
  const std::string type = json::get_str(first, "type");
  _set_status(ScentLines::dig_status_line(first));
  // A decoy or a stage shows the event's own line with no speaker; other types get the beats built
  // by scent_found_beats.
  if (type == "scent_decoy" || type == "scent_stage")
    _start_dialogue_sequence(Json::array({Json{{"speaker", ""}, {"text", json::get_str(first, "line")}}}));
  else
    _start_dialogue_sequence(ScentLines::scent_found_beats(first));
  _after_state_change();
  return true;
}

bool GameController::_use_scent_miss(const std::string& item_id, TilePos target) {
  // A target with its own prompt wins, so the miss line never takes the place of a real tile
  // action.
  if (!_recent_scent_wisp_active() || !_tile_action_prompt(item_id, target).empty()) return false;
  _set_status(std::string(ScentLines::SCENT_MISS_STATUS));
  _deny_feedback();
  return true;
}

void GameController::_sniff() {
  if (!_game || !_hero || !_world || _hero->body.input_locked || _dialogue_is_open()) return;
  if ((_title && _title->visible()) || any_menu_open()) return;
  Json& record = _game->data;
  const Json paws = _player_scent_position();
  // The record is passed as mutable and the clock is read here; the outcome comes back as an error
  // name or as direction data.
  const ActionResult r = Scents::sniff(record, *_content, paws, monotonic_ms());
  const std::string error = r.error();
  if (error == "no_case") {
    _set_status(ScentLines::scent_empty_line(json::get_str(record, "weather", "sun")));
    _deny_feedback();
    return;
  }
  if (error == "exhausted") {
    _set_status("too tired to sniff. eat something.");
    _deny_feedback();
    return;
  }
  if (error == "carrying") {
    const std::string requester = json::as_text(r.get("requester"));
    // The name falls back to the requester's id, and to "someone" when there is no id. This case
    // is a reminder, so it gives no deny feedback.
    std::string name = requester.empty() ? "someone" : json::get_str(_content->npc(requester), "name", requester);
    _set_status(printf_text("you've got it. bring it back to %s.", name.c_str()));
    return;
  }
  // Any other error ends the sniff silently.
  if (!r.ok()) return;
  // A hint is a map id: the line names that map and the hero's facing is left alone.
  if (const std::string hint = json::as_text(r.get("hint")); !hint.empty()) {
    const std::string name = json::get_str(_content->map_by_id(hint), "name", hint);
    _set_status(printf_text("cold here — the scent leads back to the %s.", lower_text(name).c_str()));
  } else {
    const double intensity = json::as_number(r.get("intensity")).value_or(0.0);
    _set_status(ScentLines::scent_proximity_line(Scents::can_dig_at(record, *_content, paws), intensity,
                                                 _touch_ui_enabled));
    const double dx = json::as_number(r.get("dx")).value_or(0.0), dy = json::as_number(r.get("dy")).value_or(0.0);
    // Turns the hero only when the offset is longer than 0.01, since a shorter one gives no useful
    // direction; standing on the spot keeps the old facing.
    if (dx * dx + dy * dy > 0.0001) _hero->_set_facing({dx, dy});
  }
  if (_audio) _audio->play_sfx("step", 0.35, 1.22, 0.04);
  _update_hud();
}

}  // namespace loamridge
