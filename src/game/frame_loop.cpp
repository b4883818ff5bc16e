// The controller's per-frame update: the gates, the two deltas, the sleep curtain, the clock,
// the timed autosave, daylight, the camera and the status timer, in that order.
#include "game/daylight.hpp"
#include "game/frame_clock.hpp"
#include "game/game_controller.hpp"
#include "record/clock.hpp"
#include "sim/machines.hpp"
#include "sim/rules.hpp"

#include <initializer_list>

namespace loamridge {

void GameController::process(double delta) {
  if (!_game || !_world || !_hero) return;
  // The title covers the whole window: nothing of the valley is drawn under it, so a start to
  // the title neither paints the ground nor makes its chunks.
  const bool valley_shown = !(_title && _title->visible());
  for (Node* part : std::initializer_list<Node*>{_world, _villagers, _hero, _daylight, _atmosphere})
    if (part) part->set_visible(valley_shown);
  if (valley_shown && _world->sprites_held()) _world->hold_sprites(false);
  if ((_title && _title->visible()) || any_menu_open()) {
    _hero->set_touch_vector({0, 0});
    _update_onboarding_pointers(true);
    // A screen opened by any path keeps the touch layer out of the way.
    if (_mobile && _mobile->visible()) _hide_mobile_controls();
    return;
  }
  _update_onboarding_pointers(false);
  update_ui_proximity();
  if (_mobile) _hero->set_touch_vector(_mobile->movement);

  _warp_cooldown = std::max(0.0, _warp_cooldown - delta);
  if (_warp_cooldown <= 0.0) _try_warp();

  const bool suspended_flags = _inactive || _resume_pending;
  const double live = FrameClock::frame_live_delta(delta, FrameClock::tick_seconds(), suspended_flags);
  const double sim = FrameClock::frame_sim_delta(delta, suspended_flags);
  const bool suspended = live == 0.0 && delta > 0.0;
  _resume_pending = false;
  if (_inactive) _cancel_active_input();

  // On the frame's whole real time: a slow frame must not stretch the night.
  _step_sleep(delta, suspended_flags);

  _update_fishing(sim);
  _update_festival(sim);
  _update_mine_hazards(sim);

  // The game clock.
  const bool paused = !Rules::lookup(_game->data, {"run", "festival"}).empty() || _dialogue_is_open() || sleep_transition();
  const FrameClock::ClockFrame clock =
      FrameClock::run_clock(_clock_accumulator, live, suspended, paused, [this] { return advance_world_clock_tick(); });
  if (!clock.collapse.empty()) _sleep(clock.collapse);
  if (clock.steps > 0) {
    _update_npcs_for_time();
    _update_hud();
  }

  // The timed autosave.
  _position_save_accumulator += delta;
  _save_block_notice_cooldown = std::max(0.0, _save_block_notice_cooldown - delta);
  _save_fail_notice_cooldown = std::max(0.0, _save_fail_notice_cooldown - delta);
  if (_position_save_accumulator >= FrameClock::AUTOSAVE_SECONDS) {
    _position_save_accumulator = 0.0;
    _store_position();
    const bool ok = _save("autosave");
    // Its notices never empty a dialogue box whose sequence runs on.
    if (!ok && _options.dev_map.empty() && !_dialogue_is_open()) {
      if (_game->save_write_blocked) {
        if (_save_block_notice_cooldown <= 0.0) {
          _save_block_notice_cooldown = FrameClock::SAVE_NOTICE_COOLDOWN;
          _set_status(_game->save_block_reason);
        }
      } else if (_save_fail_notice_cooldown <= 0.0) {
        _save_fail_notice_cooldown = FrameClock::SAVE_NOTICE_COOLDOWN;
        _set_status("Saving failed · free some space; the game will keep trying.");
      }
    }
  }

  _update_daylight();
  _update_camera_follow_offset();
  if (_hud) _hud->set_fishing(Rules::lookup(_game->data, {"run", "fishing"}));
  _update_prompt();
  if (_audio) _audio->update_for_world(_world->world_map().map_id());

  // The contact-frame lock's watchdog: a stroke that never finishes must not leave USE dead.
  if (_tool_action_in_progress) {
    _tool_lock_seconds += delta;
    if (_tool_lock_seconds >= TOOL_LOCK_WATCHDOG) {
      _pending_tool_action = nullptr;
      _tool_action_in_progress = false;
    }
  }

  if (_status_seconds > 0.0) {
    _status_seconds -= delta;
    if (_status_seconds <= 0.0 && _hud && _hud->dialogue_text().empty()) {
      _hud->set_status("", "");
      _reshow_dialogue_beat();
    }
  }
}

std::string GameController::advance_world_clock_tick() {
  const Json events = Clock::advance_tick(_game->data);
  const Json ready = Machines::tick(_game->data);
  if (ready.is_array() && !ready.empty()) _present_machine_ready(ready);
  for (const Json& e : events) {
    const std::string type = json::get_str(e, "type");
    if (type == "tick") {
      const std::string line = FrameClock::late_night_warning(json::get_int(e, "time_min", -1));
      if (!line.empty()) {
        _set_status(line);
        if (_audio) _audio->play_sfx("blip");
      }
    } else if (type == "collapse") {
      return json::get_str(e, "reason", "2am");
    }
  }
  return {};
}

void GameController::_update_daylight() {
  if (!_daylight || !_world || !_game) return;
  _daylight->color = _dev_tint ? *_dev_tint : Daylight::daylight_color(_game->data, _world->world_map().map_id());
}

void GameController::_record_agent_economy_events(const Json& events, const std::string& source) {
  if (!json::truthy(get_meta("agent_economy_audit_enabled")) || !events.is_array()) return;
  for (const Json& e : events) {
    if (!e.is_object()) continue;
    Json copy = e;
    copy["seq"] = ++_agent_economy_event_seq;
    copy["source"] = source;
    _agent_economy_events.push_back(std::move(copy));
  }
}

void GameController::reset_agent_economy_events() {
  _agent_economy_events = Json::array();
  _agent_economy_event_seq = 0;
}

}  // namespace loamridge
