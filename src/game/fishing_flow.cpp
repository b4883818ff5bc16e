// Fishing at play (the cast, the bite, the catch-zone minigame and its end), the coop's
// trough, nest and adoption pen, the shelter's board, and the two cottage workshops whose
// work waits for a second TALK.
#include "game/fishing_lines.hpp"
#include "game/game_controller.hpp"
#include "game/hotbar.hpp"
#include "sim/animals.hpp"
#include "sim/cottages.hpp"
#include "sim/economy.hpp"
#include "sim/fishing.hpp"
#include "sim/rules.hpp"

namespace loamridge {

bool GameController::touch_tool_held() const { return _mobile && _mobile->tool_held; }

void GameController::_fish_at(const std::string& water) {
  if (!_game) return;
  if (!_game->has_item("bamboo_rod")) {
    _set_status(std::string(FishingLines::NEED_ROD));
    return;
  }
  const ActionResult r = Fishing::start_cast(*_game, water);
  _set_status(r.ok() ? std::string(FishingLines::CAST) : FishingLines::quiet_water_line(r.error()));
  // A refused cast changed nothing, but the step runs alike so the HUD and file agree.
  _after_state_change();
}

bool GameController::_use_fishing_press() {
  if (!Rules::lookup(_game->data, {"run", "fishing"}).is_object()) return false;
  const std::string phase = json::get_str(Rules::lookup(_game->data, {"run", "fishing"}), "phase");
  if (phase == "bite") {
    const ActionResult r = Fishing::hook_fish(*_game);
    // A bite that cannot be hooked would hold the line out for good: it slips away instead.
    if (!r.ok()) Fishing::end_fishing(_game->data);
    _set_status(r.ok() ? FishingLines::hooked_line(_touch_ui_enabled) : std::string(FishingLines::BITE_SLIPPED));
  } else if (phase == "wait") {
    Fishing::end_fishing(_game->data);
    _set_status(std::string(FishingLines::REELED_IN));
  }
  return true;
}

void GameController::_update_fishing(double dt) {
  if (!_game) return;
  if (!Rules::lookup(_game->data, {"run", "fishing"}).is_object()) return;
  Json& session = _game->data["run"]["fishing"];
  const std::string phase = json::get_str(session, "phase");
  const double ms = dt * 1000.0;
  if (phase == "wait") {
    // Told once, on the frame the fish bites; the bite then waits for USE however long it takes.
    if (Fishing::step_wait(session, ms)) _set_status(std::string(FishingLines::BITE));
    return;
  }
  if (phase != "minigame") return;
  const bool held = (tree() && tree()->is_action_held(Actions::USE)) || touch_tool_held();
  const Json step = Fishing::step_minigame(session, held, ms);
  const std::string done = json::get_str(step, "done");
  if (done == "caught") {
    const ActionResult r = Fishing::resolve_catch(*_game);
    if (!r.ok()) {
      _set_status(std::string(FishingLines::CATCH_SLIPPED));
    } else {
      const std::string fish = json::as_text(r.get("fish"));
      const std::string name = json::get_str(_content->fish(fish), "name", fish);
      _set_status(FishingLines::catch_line(name, json::as_text(r.get("quality")), json::truthy(r.get("queued"))));
    }
    _after_state_change();
    if (r.ok()) {
      _present_skill_xp("fishing", json::as_number(r.get("xp")).value_or(0.0));
      _present_levelups(r.get("levelups"));
    }
  } else if (done == "escaped") {
    Fishing::end_fishing(_game->data);
    _set_status(std::string(FishingLines::ESCAPED));
  }
}

void GameController::_animal_action(const std::string& action) {
  if (!_game) return;
  ActionResult r = ActionResult::fail("unknown_action");
  if (action == "feed") {
    r = Animals::fill_trough(*_game);
  } else if (action == "collect") {
    r = Animals::collect_eggs(*_game);
  } else if (action == "adopt") {
    if (!_confirms.adopt) {
      _confirms.adopt = true;
      _set_status(std::string(FishingLines::ADOPT_QUESTION));
      return;
    }
    // The answer disarms whatever the rules say, so a refusal asks again next time.
    _confirms.adopt = false;
    r = Animals::adopt_hen(*_game);
  }
  _set_status(FishingLines::coop_line(r.ok() ? "" : r.error(), _game->bag_full_message()));
  _after_state_change();
}

void GameController::_bundle_summary() {
  _cancel_active_input();
  _open_journal_at(Journal::TAB_BUNDLES);
}

void GameController::_cottage_bake() {
  if (!_game) return;
  const Json held = _held_item;
  const std::string id = json::get_str(held, "id");
  if (id.empty() || Economy::category_of(*_content, id) != "crop") {
    _confirms.bake.clear();
    _set_hint(std::string(FishingLines::BAKE_HINT));
    // The hint has a lifetime cap; the press must still be answered once it stops showing.
    _deny_feedback();
    return;
  }
  if (_confirms.bake != id) {
    _confirms.bake = id;
    _set_status(FishingLines::bake_question(Hotbar::item_name(*_content, id)));
    return;
  }
  _confirms.bake.clear();
  const ActionResult r = Cottages::bake_snack(*_game, held);
  if (!r.ok()) {
    _set_status(std::string(FishingLines::BAKE_REFUSED));
    return;
  }
  _set_status(std::string(FishingLines::BAKED));
  _settle_consumed_selection(held);
  _after_state_change();
}

void GameController::_cottage_fences() {
  if (!_game) return;
  if (_game->count_item("wood") < Cottages::FENCE_WOOD) {
    _confirms.fences = false;
    _set_status(std::string(FishingLines::FENCE_COST));
    return;
  }
  if (!_confirms.fences) {
    _confirms.fences = true;
    _set_status(std::string(FishingLines::FENCE_QUESTION));
    return;
  }
  _confirms.fences = false;
  const ActionResult r = Cottages::make_fences(*_game);
  _set_status(std::string(r.ok() ? FishingLines::FENCES_MADE : FishingLines::FENCES_REFUSED));
  _after_state_change();
}

}  // namespace loamridge
