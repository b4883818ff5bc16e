// The touch layer in the running game: made right after the HUD, its verbs wired to the same
// handlers as the keyboard's, shown only in touch mode with nothing in front of it, and fed the
// hotbar, the hero's feet and the HUD's claims.
#include "game/frame_clock.hpp"
#include "game/game_controller.hpp"
#include "game/hotbar.hpp"

namespace loamridge {

void GameController::_build_mobile_controls() {
  _mobile = _interface->make_child<MobileControls>();
  // Behind the title until play begins.
  _mobile->hide();
  _mobile->tool_pressed.connect([this] { _use_selected_tool(); });
  _mobile->interact_pressed.connect([this] { _interact(); });
  _mobile->sniff_pressed.connect([this] { _sniff(); });
  _mobile->slot_pressed.connect([this](int i) { _select_slot(i); });
  _mobile->bag_pressed.connect([this] { _toggle_bag(); });
  _mobile->menu_pressed.connect([this] { _toggle_journal(); });
  _mobile->touch_input_seen.connect([this] { _on_touch_input_seen(); });
  _mobile->stick_region_changed.connect([this](const Rect2& r) {
    if (_hud) _hud->set_touch_stick_region(r);
  });
}

void GameController::_show_mobile_controls_if_enabled() {
  if (!_mobile) return;
  const bool blocked = !_hero || _hero->body.input_locked || (_title && _title->visible()) || any_menu_open();
  if (!_touch_ui_enabled || blocked) {
    _hide_mobile_controls();
    return;
  }
  _mobile->show();
  if (_hud) _hud->set_objective_claim_regions(_touch_claim_regions());
  _feed_touch_hotbar();
}

void GameController::_hide_mobile_controls() {
  if (!_mobile) return;
  _mobile->hide();
  // A finger held when a screen opened must not walk the hero after it closes.
  _mobile->cancel_active_input();
  if (_hero) _hero->set_touch_vector({0, 0});
  if (_hud) _hud->set_objective_claim_regions({});
}

void GameController::_on_dialogue_open_changed(bool /*is_open*/) {
  _cancel_active_input();
  // The lock and the stick follow the running sequence too, not only the box.
  _sync_dialogue_lock();
}

void GameController::update_ui_proximity() {
  if (!_mobile || !_mobile->visible() || !_hero || !_camera) return;
  const Vec2 feet = _camera->world_to_screen({_hero->body.position.x, _hero->body.position.y}, tree()->viewport_size());
  const Rect2 rect = FrameClock::feet_rect(feet);
  _mobile->set_player_feet_rect(rect);
  if (_hud) _hud->set_player_feet_rect(rect);
}

void GameController::_feed_touch_hotbar() {
  if (!_mobile || !_game) return;
  Json items = Json::array();
  for (int i = 0; i < Hotbar::HOTBAR_SLOTS; ++i) items.push_back(Hotbar::slot_stack(*_game, i));
  _mobile->set_hotbar(items, _selected_slot, _content);
}

std::vector<Rect2> GameController::_touch_claim_regions() const {
  if (!_mobile || !_mobile->visible()) return {};
  return _mobile->fixed_claim_regions();
}

}  // namespace loamridge
