// The sequence player (start, show, advance, finish), what finishing completes, the heart
// events of a map, and the day-one story's two scenes.
#include "game/dialogue_flow.hpp"

#include <algorithm>
#include <cctype>

#include "game/game_controller.hpp"
#include "game/villagers.hpp"
#include "record/text_format.hpp"
#include "sim/dialogue.hpp"
#include "sim/progression.hpp"
#include "sim/rules.hpp"

namespace loamridge {

namespace DialogueFlow {

// Without a name in the content the id is made readable: "mail_dog" becomes "MAIL DOG". An empty
// speaker gets no label.
std::string speaker_label(const ContentDb& content, std::string_view speaker) {
  if (speaker.empty()) return {};
  std::string label = json::get_str(content.npc(speaker), "name");
  if (label.empty()) {
    label = std::string(speaker);
    std::replace(label.begin(), label.end(), '_', ' ');
  }
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

// Takes the lines from first up to but not including end, cut to what exists: 2 to 4 of a
// three-line list gives just the third. The beats are copies, so the farm's name never gets into
// the content.
Json day1_beats(const Json& record, const ContentDb& content, int first, int end) {
  const Json& lines = json::get_arr(json::get_obj(content.section("dialogue"), "day1"), "lines");
  std::string name = json::get_str(record, "name");
  if (name.empty()) name = "grandpaw";
  const std::string farm = printf_text("%s farm", name.c_str());
  Json beats = Json::array();
  const int stop = std::min(end, static_cast<int>(lines.size()));
  for (int i = std::max(first, 0); i < stop; ++i) {
    const Json& line = lines[static_cast<std::size_t>(i)];
    if (!line.is_object()) continue;
    Json beat = line;
    if (beat.contains("text") && beat["text"].is_string()) {
      std::string text = beat["text"].get<std::string>();
      // The search resumes after the inserted text, so a name that itself contains "{farm}" is not
      // expanded again and the loop ends.
      for (std::size_t at = text.find("{farm}"); at != std::string::npos; at = text.find("{farm}", at + farm.size()))
        text.replace(at, 6, farm);
      beat["text"] = text;
    }
    beats.push_back(std::move(beat));
  }
  return beats;
}

// The map's own id comes first, so its event wins over one filed under an alias.
std::vector<std::string> heart_event_map_names(std::string_view map_id) {
  std::vector<std::string> names{std::string(map_id)};
  for (std::string& alias : Villagers::map_aliases_of(map_id)) names.push_back(std::move(alias));
  return names;
}

Json due_heart_event(const Json& record, const ContentDb& content, std::string_view map_id) {
  for (const std::string& name : heart_event_map_names(map_id)) {
    const Json event = Dialogue::heart_event_due(record, content, name);
    if (!event.is_object() || event.empty()) continue;
    // The id joins villager and hearts, such as "salty_heart_4", and is what marks the event as
    // seen once the sequence finishes.
    const std::string id = printf_text("%s_heart_%lld", json::as_text(json::at(event, "npc")).c_str(),
                                       static_cast<long long>(json::whole_or(json::at(event, "hearts"), 0)));
    return Json{{"id", id}, {"beats", json::get_arr(event, "beats")}};
  }
  return Json::object();
}

bool day1_followup_owed(const Json& record) {
  const Json& flags = json::get_obj(record, "flags");
  return json::get_str(record, "season") == "spring" && json::get_int(record, "day") == 1 &&
         json::get_int(record, "year") == 1 && json::truthy(json::at(flags, "first_watered_crop")) &&
         !json::truthy(json::at(flags, "day1_beat"));
}

}  // namespace DialogueFlow

// Replaces whatever was playing without completing it. Entries that are not objects are dropped
// here, so the rest of the player can count on each beat being one. The status line is cleared
// first because it may hide the box.
void GameController::_start_dialogue_sequence(const Json& beats, const std::string& completion,
                                              const std::string& followup_status) {
  _dialogue_sequence.clear();
  if (beats.is_array())
    for (const Json& beat : beats)
      if (beat.is_object()) _dialogue_sequence.push_back(beat);
  _dialogue_index = 0;
  _dialogue_completion = completion;
  _dialogue_followup_status = followup_status;
  if (_hud) _hud->set_status("", "");
  // Nothing to show: the sequence is over before it starts, and still completes.
  if (_dialogue_sequence.empty()) {
    _finish_dialogue_sequence();
    return;
  }
  _show_dialogue_beat();
}

void GameController::_show_dialogue_beat() {
  if (!_hud || _dialogue_index >= _dialogue_sequence.size()) return;
  const Json& beat = _dialogue_sequence[_dialogue_index];
  // The last argument is true only on the final beat.
  _hud->set_dialogue(json::get_str(beat, "text"), DialogueFlow::speaker_label(*_content, json::get_str(beat, "speaker")),
                     _dialogue_index + 1 == _dialogue_sequence.size());
  _sync_dialogue_lock();
}

// Returns whether there was a dialogue to take the press. Pages left in the box are turned first,
// and only then does the sequence move to its next beat or finish.
bool GameController::_advance_dialogue() {
  if (!_dialogue_is_open()) return false;
  // A box hidden under a status line has no page to turn: the advance moves the sequence on.
  const bool box_shown = _hud && !_hud->dialogue_text().empty();
  if (box_shown && _hud->advance_dialogue_page()) return true;
  if (!_dialogue_sequence.empty()) {
    ++_dialogue_index;
    if (_dialogue_index < _dialogue_sequence.size()) {
      _show_dialogue_beat();
    } else {
      _finish_dialogue_sequence();
    }
  } else if (_hud) {
    _hud->set_dialogue("", "");
  }
  return true;
}

// The sequence is emptied before the lock is synced, or the hero would stay held. A pending heart
// event takes precedence over a named completion, and each branch sets its mark before saving so
// that the save holds it.
void GameController::_finish_dialogue_sequence() {
  _dialogue_sequence.clear();
  _dialogue_index = 0;
  if (_hud) _hud->set_dialogue("", "");
  _sync_dialogue_lock();
  // Both texts are taken out of their members before anything acts on them, leaving none for a
  // later sequence to inherit.
  const std::string completion = std::exchange(_dialogue_completion, {});
  const std::string followup = std::exchange(_dialogue_followup_status, {});
  if (_game) {
    Json& flags = json::ensure_obj(_game->data, "flags");
    if (!_pending_heart_event.empty()) {
      Dialogue::mark_heart_event_seen(_game->data, _pending_heart_event);
      _pending_heart_event.clear();
      _save("autosave");
    } else if (completion == "day1_intro") {
      flags["day1_intro"] = true;
      _save("autosave");
      _set_long_hint(Progression::first_goal_hint());
    } else if (completion == "day1_followup") {
      flags["day1_beat"] = true;
      flags.erase("day1_followup_queued");
      _save("autosave");
      _set_long_hint(Progression::first_goal_followup_hint());
    }
  }
  if (!followup.empty()) _set_status(followup);
}

void GameController::_set_long_hint(const std::string& text) {
  const double before = _status_seconds;
  // The negative value is a probe: if _set_hint leaves it, no hint was shown and the old time
  // comes back, so 3.0 stays 3.0. Any time it does set is replaced by 10 seconds.
  _status_seconds = -1.0;
  _set_hint(text);
  // A hint past its lifetime cap shows nothing, so the lane's own timer stays.
  _status_seconds = _status_seconds < 0.0 ? before : 10.0;
}

// Drops the sequence without completing it: no flag is set, nothing is saved and a pending heart
// event is not marked as seen.
void GameController::_reset_dialogue_sequence() {
  _dialogue_sequence.clear();
  _dialogue_index = 0;
  _dialogue_completion.clear();
  _dialogue_followup_status.clear();
  _pending_heart_event.clear();
  if (_hud) _hud->set_dialogue("", "");
  _sync_dialogue_lock();
}

void GameController::_sync_dialogue_lock() {
  // A status line may hide the box, never end the sequence: the hero waits for its end.
  const bool locked = !_dialogue_sequence.empty() || (_hud && !_hud->dialogue_text().empty());
  if (_hero) _hero->body.dialogue_locked = locked;
  if (_mobile) _mobile->set_movement_claims_blocked(locked);
}

// Brings the current beat back once its box is gone but the sequence is not over. The index is
// untouched, so no beat is skipped.
void GameController::_reshow_dialogue_beat() {
  if (_dialogue_sequence.empty() || !_hud || !_hud->dialogue_text().empty()) return;
  _hud->set_status("", "");
  _show_dialogue_beat();
}

void GameController::_check_heart_event() {
  if (!_game || !_world) return;
  const Json due = DialogueFlow::due_heart_event(_game->data, *_content, _world->map_id());
  if (due.empty()) return;
  // Set before the start, because an event without beats finishes inside that call and must still
  // be marked as seen.
  _pending_heart_event = json::get_str(due, "id");
  _start_dialogue_sequence(json::get_arr(due, "beats"));
}

Json GameController::_day1_beats(int first, int end) const {
  if (!_game) return Json::array();
  return DialogueFlow::day1_beats(_game->data, *_content, first, end);
}

// The story's first two lines are the intro; the next two wait for the first watering.
void GameController::_start_day1_intro() { _start_dialogue_sequence(_day1_beats(0, 2), "day1_intro"); }

void GameController::_continue_day1_story_after_water() {
  if (!_game) return;
  Json& flags = json::ensure_obj(_game->data, "flags");
  if (!json::truthy(json::at(flags, "day1_intro")) || json::truthy(json::at(flags, "day1_beat")) ||
      json::truthy(json::at(flags, "day1_followup_queued")))
    return;
  // Set before the start because finishing erases it, and an empty sequence finishes at once; set
  // afterwards, the flag would be left behind.
  flags["day1_followup_queued"] = true;
  _start_dialogue_sequence(_day1_beats(2, 4), "day1_followup");
}

// Waits while another sequence plays, since starting one would replace it. The checks in
// _continue_day1_story_after_water still apply.
void GameController::_requeue_owed_day1_followup() {
  if (!_game || !_dialogue_sequence.empty() || !DialogueFlow::day1_followup_owed(_game->data)) return;
  _continue_day1_story_after_water();
}

}  // namespace loamridge
