/*
 * Builds the whole running game under one node and joins its parts: input signals become verbs,
 * verbs change the game record, and the record is then shown and saved. ready() finds the content
 * and build() makes the state, world, hero, HUD and screens in a fixed order. The record in _game
 * is the shared truth; the held item, HUD and camera are refreshed from it or from the hero's
 * body. Until build() has run _game is null, so many methods test it first.
 */
#include "game/game_controller.hpp"

#include <algorithm>

#include "game/frame_clock.hpp"
#include "game/hotbar.hpp"
#include "game/hud_feed.hpp"
#include "platform/host.hpp"
#include "platform/log.hpp"
#include "platform/storage.hpp"
#include "sim/mail.hpp"
#include "sim/progression.hpp"
#include "sim/rules.hpp"
#include "telemetry/telemetry.hpp"
#include "ui/title_screen.hpp"

namespace loamridge {

GameController::GameController(ControllerOptions options) : Node("main"), _options(std::move(options)) {}

// The hook's lambda holds this, so it is cut before the members it uses are destroyed.
GameController::~GameController() { _input_hook.disconnect(); }

void GameController::ready() {
  // 1. The content, or one line and nothing else.
  if (_options.content) {
    // Content handed in through the options is only borrowed and must outlive the controller.
    // Content loaded below belongs to _owned_content, and _content merely points at it.
    _content = _options.content;
  } else {
    // The title's pictures decode while the content loads.
    if (_options.dev_map.empty()) TitleScreen::prefetch_art(tree()->host().assets());
    _owned_content = std::make_unique<ContentDb>(_options.data_root);
    if (!_owned_content->load_all()) {
      // Returning here leaves _game null, so process() and the input and notification handlers do
      // nothing from then on.
      _content_failed = true;
      Log::error("Loamridge Veldt content failed: " + _owned_content->error_summary());
      return;
    }
    _content = _owned_content.get();
  }
  // Content handed in did not go through load_all() above, so its own error list decides whether
  // the game may start.
  if (!_content->errors.empty()) {
    _content_failed = true;
    Log::error("Loamridge Veldt content failed: " + _content->error_summary());
    return;
  }
  build();
}

// The order matters because later steps use what earlier ones made. The hero needs a loaded map to
// stand on, the camera hangs on the hero, and the feedback is given the audio, touch controls, HUD
// and hero as they are at that moment.
void GameController::build() {
  Host& host = tree()->host();
  // 2. The game state.
  _game = _options.storage ? std::make_unique<GameState>(*_content, _options.storage)
                           : std::make_unique<GameState>(*_content);
  // 3. The error reporter, when the platform made one, asks us where the player is.
  if (auto* reporter = dynamic_cast<Telemetry*>(tree()->root().find_child("Telemetry"))) {
    // The reporter may call this after the controller is gone. The lifetime token is tested first,
    // and an expired one yields an empty object instead of a read through this.
    reporter->context_provider = [this, alive = lifetime()] {
      return alive.lock() ? _telemetry_context() : Json::object();
    };
  }

  // 4. The saved game, its two repairs and one migration save when they changed anything.
  const Json loaded = _options.dev_map.empty() ? _game->load_game() : Json();
  if (loaded.is_object() && !loaded.empty()) {
    _has_save = true;
    _recovered_at_boot = json::get_bool(_game->data, "_recovered_previous");
    const int fillers = _discard_legacy_ui_fillers();
    const int notes = Mail::deduplicate_singleton_notes(*_game);
    // An untouched save is not rewritten at boot; one migration, one dropped filler or one removed
    // note is enough to write it.
    if (_game->last_load_migrated || fillers > 0 || notes > 0) _save("migration");
  } else {
    // This farm only gives the title something to stand on. _has_save stays false, so
    // notification() does not write it when the window loses focus or closes.
    _game->new_game("Pippo");
  }

  // 5. Touch mode.
  _touch_ui_enabled = host.is_mobile() || host.has_touch_screen();

  // 6. Audio.
  _audio = make_child<AudioManager>();
  _audio->configure(_game.get());

  // 7. The world with the saved map and its fallbacks.
  _world = make_child<World>();
  _world->configure(_content, _game.get(), _content->data_root());
  // The title covers the valley and a new farm loads its map again: its sprites wait for play.
  if (_options.dev_map.empty()) _world->hold_sprites(true);
  // The map comes before the hero, since place_hero_after_load() asks the loaded map for its start
  // and for where one can stand. The fallbacks may also rewrite the saved spot it reads.
  load_map_with_fallbacks();

  // 8, 9. The guide overlay inside the world; the villagers' layer.
  _guide = _world->make_child<GuideOverlay>();
  _guide->set_z_index(GUIDE_OVERLAY_Z);
  _villagers = make_child<Node>("Villagers");

  // 10. The hero at the saved spot, else the map's start.
  _hero = make_child<HeroNode>();
  _hero->set_world(&_world->world_map());
  place_hero_after_load(true);
  connect_hero();

  // 11. The scent overlay inside the world. 12. The camera.
  _scent = _world->make_child<ScentOverlay>();
  _scent->set_z_index(SCENT_OVERLAY_Z);
  _scent->configure(_game.get(), _world, &_hero->body);
  _camera = _hero->make_child<Camera2D>("ValleyCamera");
  _camera->make_current();
  _update_camera_limits();

  // 13, 14. The tint over the world's canvas; the atmosphere layer.
  _daylight = make_child<CanvasTint>("Daylight");
  _atmosphere = make_child<CanvasLayer>("Atmosphere", 5);
  _weather = _atmosphere->make_child<WeatherOverlay>();
  _weather->configure(_game.get(), _world);

  // 15. The interface layer, the HUD and the touch controls.
  _interface = make_child<CanvasLayer>("Interface", 10);
  _hud = _interface->make_child<Hud>();
  _hud->dialogue_open_changed.connect([this](bool open) { _on_dialogue_open_changed(open); });
  _build_mobile_controls();

  // 16. Feedback on the world's canvas, the touch controls its haptics.
  _feedback = make_child<Feedback>(_content->data_root() / Feedback::VERBS_FILE);
  _feedback->configure(_audio, _mobile, _hud, _hero, _content);
  // 17. The bag, the journal, the shop and the selection list.
  _bag = _interface->make_child<BagMenu>();
  _bag->configure(_game.get(), _content);
  _bag->closed.connect([this] { _bag_closed(); });
  _bag->favourite_requested.connect([this](int f, int i) { _assign_favourite(f, i); });
  _bag->item_used.connect([this](int i) { _bag_item_used(i); });
  build_journal();
  _shop = _interface->make_child<ShopMenu>();
  _shop->configure(_game.get(), _content);
  _shop->closed.connect([this] { _shop_closed(); });
  _shop->transaction.connect([this](const std::string& m) { _shop_transaction(m); });
  _shop->denied.connect([this] { _deny_feedback(); });
  _selection = _interface->make_child<SelectionMenu>();
  _selection->closed.connect([this] { _selection_closed(); });
  _selection->chosen.connect([this](const SelectionRow& row) { _selection_chosen(row); });
  // 18. Settings. 19. The title screen.
  _apply_settings();
  // Made last of the screens, yet before _apply_touch_mode(), which skips a screen that is still
  // null.
  _title = _interface->make_child<TitleScreen>();
  _title->continue_requested.connect([this] { _continue_from_title(); });
  _title->new_game_requested.connect([this] { _start_new_farm(); });
  _title->options_requested.connect([this] { _open_title_options(); });
  _title->quit_requested.connect([this] { _quit_from_title(); });

  // 20-22. Touch mode to the screens, the villagers, the map's music.
  _apply_touch_mode(_touch_ui_enabled);
  _spawn_npcs();
  _audio->update_for_world(_world->world_map().map_id());

  // 23-25. Slot 0, the opening line, the HUD.
  _select_slot(0);
  // Replaces the slot hint that selecting slot 0 may just have put up.
  _set_status(_platform_copy("explore the valley · tap USE to act · tap TALK to interact",
                             "explore the valley · c/space acts · x talks"));
  _update_hud();

  // Kept as a member so the destructor can disconnect it.
  _input_hook = tree()->add_input_hook([this](InputEvent& e) { first_chance_input(e); });

  // A developer start plays at once; the title, shown from creation, would take every press.
  if (!_options.dev_map.empty()) {
    _title->hide();
    _show_mobile_controls_if_enabled();
    return;
  }
  // 26. Lock the hero and open the title.
  _hero->body.input_locked = true;
  // The hero is locked and the HUD and touch controls are hidden before the title opens, so no
  // press meant for the title reaches the valley.
  _hud->hide();
  _hide_mobile_controls();
  std::string notice = _game->future_save_notice();
  // The notice about a future save goes first; the unreadable one is used only when that is empty.
  if (notice.empty() && _game->load_found_unreadable)
    notice = "Your saved farm could not be read.\nA copy is kept in the save folder; a new farm starts beside it.";
  _title->open(_has_save, notice);
}

void GameController::load_map_with_fallbacks() {
  Json& record = _game->data;
  std::string wanted = _options.dev_map;
  if (wanted.empty()) wanted = json::get_str(json::get_obj(record, "pos"), "map", "farm");
  // A map that will not load, such as an unknown name in the save, falls back to the farm.
  if (!_world->load_map(wanted)) _world->load_map("farm");
  const auto move_to_anchor = [&](const char* map, const char* anchor) {
    _world->load_map(map);
    const PixelPos p = _world->world_map().anchor_position(anchor);
    // The record's spot is rewritten too, because place_hero_after_load() reads it next and would
    // otherwise try the old map's coordinates on the new map.
    record["pos"] = Json{{"map", map}, {"x", p.x}, {"y", p.y}};
  };
  const std::string id = _world->world_map().map_id();
  // A mine floor belongs to a run in progress. When the save holds the floor but no run, the hero
  // is put at the mine's entry.
  if (is_mine_floor(id) && Rules::lookup(record, {"run", "mine"}).empty()) {
    move_to_anchor("mine", "entry");
  } else if (id == "plaza" && Rules::lookup(record, {"run", "festival"}).empty()) {
    // The plaza map likewise needs a festival in progress; without one the hero stands at the
    // town's plaza anchor.
    move_to_anchor("town", "plaza");
  }
  // The map is asked for its id again, as id may be out of date: a floor save without a run has
  // just been moved to "mine" and must pass this test too.
  if (_world->world_map().map_id() == "mine" && json::truthy(Rules::lookup(record, {"flags", "bridge"})) &&
      Rules::lookup(record, {"run", "quarry"}).empty())
    _enter_quarry_at_start();
}

void GameController::place_hero_after_load(bool checks) {
  const Json& pos = json::get_obj(_game->data, "pos");
  const PixelPos start = _world->world_map().start_position();
  // After a fallback to the farm the saved spot is still tried there; only where the hero cannot
  // stand does the start take over.
  PixelPos p{json::get_num(pos, "x", start.x), json::get_num(pos, "y", start.y)};
  // Each coordinate falls back by itself. A saved x of 120 with a missing y gives 120 and the
  // start's y, and the pair is then tested as a whole.
  if (!json::at(pos, "x").is_number()) p.x = start.x;
  if (!json::at(pos, "y").is_number()) p.y = start.y;
  // A developer start ignores the record's spot, which was not made for the chosen map.
  if (!_options.dev_map.empty()) p = start;
  // With checks false the spot is taken even where the hero could not stand.
  if (checks && !_world->world_map().can_occupy(p)) p = start;
  _hero->set_spawn(p);
}

void GameController::connect_hero() {
  // Under the sleep curtain no verb acts: a screen opened there would be unlocked beneath it
  // when the night ends, and a slot hint would replace the morning summary.
  _hero->tool_requested.connect([this] { if (!sleep_transition()) _use_selected_tool(); });
  _hero->interact_requested.connect([this] { if (!sleep_transition()) _interact(); });
  _hero->sniff_requested.connect([this] { if (!sleep_transition()) _sniff(); });
  _hero->slot_requested.connect([this](int i) { if (!sleep_transition()) _select_slot(i); });
  _hero->cycle_requested.connect([this](int d) { if (!sleep_transition()) _cycle_slot(d); });
  _hero->bag_requested.connect([this] { if (!sleep_transition()) _toggle_bag(); });
  _hero->reset_requested.connect([this] { if (!sleep_transition()) _show_reset_hint(); });
  _hero->menu_requested.connect([this] { if (!sleep_transition()) _toggle_journal(); });
  _hero->footstep_requested.connect([this] { _answer_verb("footsteps"); });
  _hero->deny_requested.connect([this] { _deny_feedback(); });
  // Not gated by the curtain: a stroke already under way must still report its contact and end, or
  // the tool lock would hold until the watchdog in process() lets go.
  _hero->tool_animation_contact.connect([this](const std::string& k) { _on_tool_animation_contact(k); });
  _hero->tool_animation_finished.connect([this](const std::string& k) { _on_tool_animation_finished(k); });
}

// Fields left out or empty keep the record's value, so a start may set the weather alone. Nothing
// is saved here; the daylight and HUD are refreshed at once to show the change.
void GameController::apply_dev_start(const Json& dev) {
  if (!_game) return;
  Json& r = _game->data;
  if (const std::string season = json::get_str(dev, "season"); !season.empty()) r["season"] = season;
  if (const std::string weather = json::get_str(dev, "weather"); !weather.empty()) r["weather"] = weather;
  if (const std::string time = json::get_str(dev, "time"); !time.empty())
    json::ensure_obj(r, "run")["time_min"] = Rules::time_to_min(time);
  // While set, this colour replaces the computed daylight on every later update as well.
  if (const std::string tint = json::get_str(dev, "tint"); !tint.empty()) _dev_tint = Color::from_hex(tint);
  _update_daylight();
  _update_hud();
}

// ---- input routing and touch mode ----

void GameController::first_chance_input(InputEvent& event) {
  if (!_game) return;
  if (event.type == InputEventType::touch) {
    // Runs for releases and moves as well as presses, before any tap is tested, so the first touch
    // already brings up the touch layer.
    _on_touch_input_seen();
    if (event.pressed && _hud) {
      // A tap turns the page only inside the dialogue box; one elsewhere goes on to the other
      // handlers.
      if (_dialogue_is_open() && _hud->_dialogue_rect().contains(event.position)) {
        _advance_dialogue();
        event.set_handled();
        return;
      }
      // The objective panel folds on a tap only while the touch controls are showing and no
      // dialogue is open.
      if (!_dialogue_is_open() && _hud->visible() && _mobile && _mobile->visible() &&
          _hud->objective_rect().contains(event.position)) {
        _hud->toggle_objective_collapsed();
        event.set_handled();
        return;
      }
    }
  }
  // Only discrete presses count, so a held key does not run through the pages. The event is marked
  // handled so that the USE or TALK that turns a page does not also act in the valley.
  if (_dialogue_is_open() && InputActions::is_discrete_press(event)) {
    const InputMap& map = tree()->input_map();
    for (const auto action : {Actions::CONFIRM, Actions::INTERACT, Actions::USE}) {
      if (map.is_action_pressed(event, action)) {
        _advance_dialogue();
        event.set_handled();
        return;
      }
    }
  }
}

void GameController::_on_touch_input_seen() {
  // The switch goes one way here: the first touch turns touch mode on, and later ones leave at
  // once instead of setting up every screen again.
  if (_touch_ui_enabled) return;
  _touch_ui_enabled = true;
  _apply_touch_mode(true);
  _show_mobile_controls_if_enabled();
}

void GameController::_apply_touch_mode(bool enabled) {
  for (Screen* s : {static_cast<Screen*>(_title), static_cast<Screen*>(_bag), static_cast<Screen*>(_journal), static_cast<Screen*>(_shop),
                    static_cast<Screen*>(_selection)})
    if (s) s->set_touch_mode(enabled);
}

std::string GameController::_platform_copy(const std::string& touch_text, const std::string& desktop_text) const {
  return _touch_ui_enabled ? touch_text : desktop_text;
}

void GameController::_answer_verb(const std::string& verb) {
  if (!_feedback) return;
  // The feedback answers the verb and names a visual in its reply; only "swing" needs the hero to
  // move.
  if (json::get_str(_feedback->answer(verb), "visual") == "swing" && _hero) _hero->play_swing();
}

void GameController::_deny_feedback() {
  if (_feedback) _feedback->deny();
}

void GameController::_cancel_active_input() {
  if (_mobile) _mobile->cancel_active_input();
  // The hero keeps the last vector it was given, so it must be zeroed or it could walk on after
  // the touch is dropped.
  if (_hero) _hero->set_touch_vector({0, 0});
}

bool GameController::_dialogue_is_open() const {
  // A sequence counts as open even while a status line has emptied the box. process() shows its
  // beat again once that line runs out, so presses must keep going to the dialogue meanwhile.
  return !_dialogue_sequence.empty() || (_hud && !_hud->dialogue_text().empty());
}

int GameController::_discard_legacy_ui_fillers() {
  if (!_game || !_game->data.is_object() || _game->data.empty()) return 0;
  Json& bag = json::ensure_arr(_game->data, "inventory");
  int removed = 0;
  Json kept = Json::array();
  // Kept stacks are moved over in their order, and the bag is replaced only after the loop. With
  // wood, a filler and an egg the bag becomes wood and egg and the answer is 1. build() uses that
  // count to decide on the migration save.
  for (Json& stack : bag) {
    if (stack.is_object() && json::get_str(stack, "id").starts_with("reserve_filler_")) {
      ++removed;
      continue;
    }
    kept.push_back(std::move(stack));
  }
  bag = std::move(kept);
  return removed;
}

// The title is left out on purpose of the list; process() and _cycle_slot() test it separately.
bool GameController::any_menu_open() const {
  for (const Screen* s : {static_cast<Screen*>(_bag), static_cast<Screen*>(_journal), static_cast<Screen*>(_shop),
                          static_cast<Screen*>(_selection)})
    if (s && s->visible()) return true;
  return false;
}

// ---- status lines, presenters, the after-change step, the HUD and the camera ----

void GameController::_set_status(const std::string& text) {
  if (!_hud) return;
  _hud->set_dialogue("", "");
  _hud->set_status(text, "");
  // process() counts this down only when neither the title nor a menu is up, so a line set under a
  // menu keeps its full time until the menu closes.
  _status_seconds = 4.0;
}

void GameController::_set_hint(const std::string& text) {
  if (!_hud) return;
  // The guard works on the record's flags and may refuse a text. The screen then stays as it was,
  // so a press that must be answered needs its own feedback, as in _cottage_bake(). Without a game
  // the guard is skipped.
  if (_game && !HintRepeatGuard::claim(json::ensure_obj(_game->data, "flags"), text)) return;
  _hud->set_dialogue("", "");
  _hud->set_status(text, "hint");
  _status_seconds = 5.0;
}

void GameController::_present_skill_xp(const std::string& skill, double amount) {
  if (_feedback) _feedback->present_skill_xp(skill, Rules::round_half_away(amount));
}

void GameController::_present_xp_events(const Json& events) {
  if (!events.is_array()) return;
  // Events of other types in the same list are passed over, so a mixed result can be handed in
  // whole.
  for (const Json& e : events)
    if (json::get_str(e, "type") == "xp_applied")
      _present_skill_xp(json::get_str(e, "skill"), json::get_num(e, "amount", 0.0));
}

void GameController::_present_levelups(const Json& levelups) {
  if (_feedback && levelups.is_array() && !levelups.empty()) _feedback->present_levelups(levelups);
}

void GameController::_present_machine_ready(const Json& events) {
  if (!events.is_array() || events.empty()) return;
  // The world is refreshed first so the finished machine is drawn as ready when the sound and line
  // announce it.
  if (_world) _world->refresh_state();
  if (_audio) _audio->play_sfx("machineReady");
  _set_status(FrameClock::machine_ready_line(events.size()));
}

bool GameController::_save(const std::string& reason) {
  // A developer start never writes a farm. It gets false like a failed save, which is why
  // process() checks dev_map before it shows a failure notice.
  if (!_game || !_options.dev_map.empty()) return false;
  const bool ok = _game->save_game(reason);
  // Failed attempts are recorded too, with their reason; refused ones above are not.
  _save_calls.push_back({reason, ok});
  return ok;
}

void GameController::_after_state_change(const std::string& reason) {
  if (_world) _world->refresh_state();
  // The position goes into the record before the save, or the file would pair the new state with
  // an older spot. The HUD comes last and reads the settled record.
  _store_position();
  _save(reason);
  _update_hud();
}

void GameController::_store_position() {
  if (!_hero || !_world || !_game) return;
  // The whole object is replaced, so map, x and y always belong to the same moment.
  _game->data["pos"] = Json{{"map", _world->world_map().map_id()}, {"x", _hero->body.position.x}, {"y", _hero->body.position.y}};
}

void GameController::_update_hud() {
  if (!_hud || !_game) return;
  _hud->set_game_data(
      HudData::from_json(HudFeed::hud_data(_game->data, *_content, _selected_slot, _world ? _world->map_id() : "")));
  _hud->set_objective_claim_regions(_touch_claim_regions());
  _hud->set_objective(Progression::objective_text(_game->data, *_content));
  // The stack in the selected slot may have changed or gone, so the held copy is renewed whenever
  // the HUD is.
  _sync_held_item();
  _feed_touch_hotbar();
  const auto session = [this](const char* key) {
    const Json& s = Rules::lookup(_game->data, {"run", key});
    // An absent, empty or odd-typed session is passed as null, so the HUD gets one single form of
    // "none running".
    return s.is_object() && !s.empty() ? s : Json();
  };
  _hud->set_fishing(session("fishing"));
  _hud->set_festival(session("festival"));
}

void GameController::_update_camera_limits() {
  if (!_camera || !_world) return;
  const auto [w, h] = _world->world_map().map_size_pixels();
  _camera->set_limits(FrameClock::camera_limit_rect({static_cast<double>(w), static_cast<double>(h)}));
  // New limits change where the camera stops, so the offset is worked out again at once and not
  // left to the next frame.
  _update_camera_follow_offset();
}

void GameController::_update_camera_follow_offset() {
  if (!_camera || !_hero || !_world) return;
  const auto [w, h] = _world->world_map().map_size_pixels();
  const Vec2 view = tree()->viewport_size();
  // Set before the view rectangle is taken below, so that the painted part matches this frame's
  // offset.
  _camera->set_offset(FrameClock::camera_follow_offset({_hero->body.position.x, _hero->body.position.y},
                                                       {static_cast<double>(w), static_cast<double>(h)}, view));
  // The world paints only what the camera shows.
  _world->set_view_rect(Rect2(_camera->screen_to_world({0, 0}, view), view));
}

// ---- the hotbar ----

void GameController::_select_slot(int index) {
  // The clamp comes first because the held item, HUD and hint below all read _selected_slot.
  _selected_slot = Hotbar::clamp_slot(index);
  _sync_held_item();
  _update_hud();
  if (!_game) return;
  // A hint would close a dialogue box whose sequence runs on.
  if (_dialogue_is_open()) return;
  _set_hint(Hotbar::selection_hint(*_content, _selected_item(), _touch_ui_enabled));
}

void GameController::_cycle_slot(int direction) {
  // The wheel under the title or a menu belongs to them.
  if ((_title && _title->visible()) || any_menu_open()) return;
  _select_slot(Hotbar::cycle_slot(_selected_slot, direction));
}

const Json& GameController::_selected_item() const {
  // An empty object stands for no stack, so callers can test empty() without asking whether a game
  // exists.
  if (!_game) return json::empty_object();
  return Hotbar::slot_stack(*_game, _selected_slot);
}

void GameController::_assign_favourite(int favourite_index, int inventory_index) {
  // A refused assignment leaves the selection, the file and the HUD untouched.
  if (!_game || !_game->assign_favourite(favourite_index, inventory_index)) return;
  // Assigning can shift what the slots show, so the selection is settled before the held item is
  // read from it.
  _selected_slot = Hotbar::selection_after_assign(*_game, favourite_index, _selected_slot);
  _sync_held_item();
  _save("menu");
  _update_hud();
}

void GameController::_sync_held_item() { _held_item = Hotbar::held_item(_selected_item()); }

void GameController::_settle_consumed_selection(const Json& consumed) {
  if (!_game) return;
  const int next = Hotbar::settle_consumed_selection(*_game, _selected_slot, consumed);
  // The selection stays only if the rules keep the same slot, it is a real one and a stack is
  // still in it. With 3 crops and one baked, the hand takes the slot's current stack.
  if (next == _selected_slot && next >= 0 && !_selected_item().empty()) {
    _sync_held_item();
    return;
  }
  _selected_slot = next;
  // The last one was used up or the slot moved: the hand is left empty until the next
  // _sync_held_item().
  _held_item = Json::object();
}

void GameController::_update_onboarding_pointers(bool blocked) {
  if (!_guide || !_game) return;
  Json stage = Json::object();
  // Pointers show only on the farm, with no menu, sleep curtain, festival or dialogue text in the
  // way. Otherwise stage stays empty and is still passed on, which clears pointers from an earlier
  // frame.
  const bool shown = !blocked && _world && _world->world_map().map_id() == "farm" && !sleep_transition() &&
                     Rules::lookup(_game->data, {"run", "festival"}).empty() && (!_hud || _hud->dialogue_text().empty());
  if (shown) stage = Progression::onboarding_stage(_game->data, Progression::marked_plot(*_content));
  _guide->set_stage(stage);
  if (_mobile)
    _mobile->set_guide_slot(stage.empty() ? -1 : Hotbar::find_hotbar_item(*_game, json::get_str(stage, "item_id")));
  if (_hud) {
    _hud->set_guide_lift(!stage.empty());
    _hud->bottom_inset = _mobile ? _mobile->_safe_insets().bottom : 0.0;
  }
}

// ---- application notifications ----

void GameController::notification(AppNotification what) {
  if (!_game) return;
  const bool pause = what == AppNotification::paused;
  const bool lost = what == AppNotification::focus_out;
  // With no farm yet there is nothing to keep: an unplayed farm is not written.
  if (_has_save) {
    // Losing focus saves as a pause does, since the game may get no later chance to write.
    if (pause || lost) {
      _store_position();
      _save("autosave");
    } else if (what == AppNotification::close_request) {
      _store_position();
      _save("quit");
    }
  }
  if (_audio) {
    if (pause || lost) _audio->handle_audio_focus("loss_transient");
    if (what == AppNotification::resumed || what == AppNotification::focus_in) _audio->handle_audio_focus("gain");
  }
  switch (what) {
    case AppNotification::paused:
      // A pause holds process() suspended until the app resumes.
      _inactive = true;
      _cancel_active_input();
      break;
    case AppNotification::resumed:
      // The first frame back may carry the whole time away in its delta. The flag makes process()
      // count that frame as zero for the clock and simulation, then clears it. A resume without a
      // pause before it needs no such frame.
      if (_inactive) _resume_pending = true;
      _inactive = false;
      break;
    case AppNotification::focus_out:
      _cancel_active_input();
      // Lost focus suspends just the next live frame. _inactive is not set, so the clock runs on
      // in a window that is visible but not focused.
      _resume_pending = true;
      break;
    case AppNotification::focus_in:
      _resume_pending = true;
      break;
    case AppNotification::close_request:
      break;
  }
}

Json GameController::_telemetry_context() const {
  if (!_game) return Json::object();
  const Json& r = _game->data;
  // Missing or non-whole numbers go out as 0, so a damaged record can still be reported on.
  return Json{{"area", json::get_str(json::get_obj(r, "pos"), "map")},
              {"day", json::whole_or(json::at(r, "day"), 0)},
              {"timeMin", json::whole_or(Rules::lookup(r, {"run", "time_min"}), 0)},
              {"season", json::get_str(r, "season")}};
}

}  // namespace loamridge
