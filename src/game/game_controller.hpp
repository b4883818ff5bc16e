// The running game's root node `main`: builds every part at start-up under fixed names,
// connects their signals to named handlers, routes first-chance input, and runs the frame.
// The work of each concern lives in its own file (use_chain.cpp, frame_loop.cpp,
// title_flow.cpp, hotbar.cpp) and in the pure helpers beside them.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/fishing_lines.hpp"
#include "game/sleep_flow.hpp"
#include "game/targeting.hpp"
#include "game/tile_prompt.hpp"
#include "platform/camera.hpp"
#include "platform/node.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "ui/audio_manager.hpp"
#include "ui/bag_menu.hpp"
#include "ui/feedback.hpp"
#include "ui/hud.hpp"
#include "ui/journal/journal.hpp"
#include "ui/mobile_controls.hpp"
#include "ui/selection_menu.hpp"
#include "ui/shop_menu.hpp"
#include "ui/title_screen.hpp"
#include "world/hero.hpp"
#include "world/overlays.hpp"
#include "world/world.hpp"

namespace loamridge {

class Storage;

struct ControllerOptions {
  // A loaded content database to share (tests load it once); else it is loaded from data_root.
  const ContentDb* content = nullptr;
  std::filesystem::path data_root;
  // Where saves go; null for the host's user directory.
  std::shared_ptr<Storage> storage;
  // A developer start on this map: no title, and nothing is ever saved.
  std::string dev_map;
};

class VillagerSprite;

class GameController : public Node {
 public:
  explicit GameController(ControllerOptions options = {});
  ~GameController() override;

  // Null after a content failure.
  GameState* game() { return _game.get(); }
  const ContentDb* content() const { return _content; }
  bool content_failed() const { return _content_failed; }
  HeroNode* hero() { return _hero; }
  World* world() { return _world; }
  Hud* hud() { return _hud; }
  AudioManager* audio() { return _audio; }
  Feedback* feedback() { return _feedback; }
  TitleScreen* title() { return _title; }
  BagMenu* bag() { return _bag; }
  ShopMenu* shop() { return _shop; }
  Camera2D* camera() { return _camera; }
  CanvasTint* daylight() { return _daylight; }

  int selected_slot() const { return _selected_slot; }
  const Json& held_item() const { return _held_item; }
  bool touch_ui_enabled() const { return _touch_ui_enabled; }
  bool has_save() const { return _has_save; }
  double clock_accumulator() const { return _clock_accumulator; }
  double status_seconds() const { return _status_seconds; }
  bool tool_action_in_progress() const { return _tool_action_in_progress; }
  bool inactive() const { return _inactive; }
  bool resume_pending() const { return _resume_pending; }

  // Every save the controller asked for, in order, with whether the game state wrote it.
  struct SaveCall {
    std::string reason;
    bool ok;
  };
  const std::vector<SaveCall>& save_calls() const { return _save_calls; }

  // A developer start's season, time ("H:MM") and weather, written into the live record only.
  void apply_dev_start(const Json& dev);

  // Shared operations of the controller's concerns.
  std::string _platform_copy(const std::string& touch_text, const std::string& desktop_text) const;
  void _answer_verb(const std::string& verb);
  void _deny_feedback();
  void _cancel_active_input();
  bool _dialogue_is_open() const;
  void _show_mobile_controls_if_enabled();
  int _discard_legacy_ui_fillers();
  void _on_touch_input_seen();
  void _apply_touch_mode(bool enabled);

  // Status lines, presenters, the after-change step, the HUD feed and the camera.
  void _set_status(const std::string& text);
  void _set_hint(const std::string& text);
  void _present_skill_xp(const std::string& skill, double amount);
  void _present_xp_events(const Json& events);
  void _present_levelups(const Json& levelups);
  void _present_machine_ready(const Json& events);
  void _after_state_change(const std::string& reason = "autosave");
  void _store_position();
  void _update_hud();
  void _update_camera_limits();
  void _update_camera_follow_offset();
  bool _save(const std::string& reason);

  // The frame loop and the clock.
  std::string advance_world_clock_tick();
  void _update_daylight();
  void _record_agent_economy_events(const Json& events, const std::string& source);
  Json agent_economy_events() const { return _agent_economy_events; }
  void reset_agent_economy_events();

  // Title flow and the screens.
  void _continue_from_title();
  void _start_new_farm();
  void _open_title_options();
  void _quit_from_title();
  void _show_reset_hint();
  void _toggle_journal();
  void _open_journal_at(int tab);  // locks the hero and hides the touch controls (journal_hand_offs.cpp)
  void _toggle_bag();
  void _apply_settings();
  void _bag_closed();
  void _bag_item_used(int index);
  void _open_shop(const std::string& vendor_id);
  void _shop_closed();
  void _shop_transaction(const std::string& message);
  void _journal_closed();
  void _journal_item_activated(const Json& item);
  void _journal_state_changed(const Json& events);
  Journal* journal() const { return _journal; }
  Json _telemetry_context() const;

  // The hotbar.
  void _select_slot(int index);
  void _cycle_slot(int direction);
  const Json& _selected_item() const;
  void _assign_favourite(int favourite_index, int inventory_index);
  void _sync_held_item();
  void _settle_consumed_selection(const Json& consumed);
  void _update_onboarding_pointers(bool blocked);

  // The USE chain.
  void _use_selected_tool();
  // Eats the stack (a copy of a bag entry) and tells the player; refused food is denied.
  void _eat_stack(const Json& stack);
  void _start_contact_tool_action(const std::string& animation, std::function<void()> action);
  void _on_tool_animation_contact(const std::string& kind);
  void _on_tool_animation_finished(const std::string& kind);
  void _finish_tool_result(ActionResult result);
  void _place_selected_farm_item(const std::string& item_id, bool machine);
  void _sniff();
  std::string _tile_action_prompt(const std::string& item_id, TilePos tile) const;
  TilePrompt::Context _prompt_context() const;

  // TALK, interaction targeting and the action prompt (talk_chain.cpp, action_prompt.cpp).
  void _interact();
  void _update_prompt();
  TilePos _resolve_interaction_target() const;
  bool _tile_has_interaction(TilePos tile) const;
  // The villager id of the first villager node on the tile, or "".
  std::string _npc_at_tile(TilePos tile) const;
  // Without a tile, the interaction target's villager.
  std::string _focused_npc(std::optional<TilePos> tile = std::nullopt) const;
  // The nearest villager in the cone ahead, or "".
  std::string _nearby_npc() const;
  bool _selected_item_targets_tile(const std::string& item_id) const;
  // The nodes behind those ids, for the meetings.
  Node* _npc_node_at_tile(TilePos tile) const;
  Node* _nearby_npc_node() const;
  Targeting::Scene _targeting_scene() const;

  // Dialogue sequences, heart events, meetings and the day-one story (dialogue_flow.cpp,
  // meetings.cpp).
  // True when a dialogue was open and has been advanced.
  bool _advance_dialogue();
  // Replaces any running sequence; beats are {speaker, text} objects. No beats: it finishes at once.
  void _start_dialogue_sequence(const Json& beats, const std::string& completion = {},
                                const std::string& followup_status = {});
  // The node is a "NPC_<id>" sprite or a sleeper's marker, both carrying the villager id.
  void _interact_npc(Node* npc);
  // One meeting by villager, resident dog or actor id.
  void _meet_villager(const std::string& id);
  static std::string _gift_reaction_line(const std::string& reaction);
  void _start_day1_intro();
  void _requeue_owed_day1_followup();
  void _check_heart_event();
  void _continue_day1_story_after_water();
  Json _day1_beats(int first, int end) const;
  // Empties the sequence, its completion and pending heart event, and closes the box.
  void _reset_dialogue_sequence();
  // When a status line's time runs out over a running sequence, its beat shows again.
  void _reshow_dialogue_beat();
  std::size_t dialogue_index() const { return _dialogue_index; }
  const std::string& dialogue_completion() const { return _dialogue_completion; }
  const std::string& pending_heart_event() const { return _pending_heart_event; }
  std::size_t dialogue_beats() const { return _dialogue_sequence.size(); }

  // Selection contexts and travel (selection_flow.cpp).
  // `context` is one of SelectionFlow's context names; it says what the rows mean.
  void _open_selection_menu(const std::string& context, const std::string& title, const Json& rows);
  void _selection_chosen(const SelectionRow& row);
  void _selection_closed();
  void _ship_first_item();
  void _open_minecart();
  void _travel_by_minecart(const std::string& map_id);
  // One item of the stack into the bin, with its status line; the caller finishes the action.
  ActionResult _ship_one_item(const Json& item);
  SelectionMenu* selection_menu() const { return _selection; }
  // Empty while no list is open.
  const std::string& selection_context() const { return _selection_context; }

  // Festivals at play (festival_flow.cpp).
  void _update_festival(double dt);
  void _open_festival_enter(const Json& festival);
  void _open_festival_leave();
  void _enter_festival();
  void _leave_festival();
  // True when the TALK was taken by a ball on the tile.
  bool _festival_pick_ball(TilePos tile);
  void _festival_interact(const std::string& anchor);
  // The festival lists' rows, routed here by the selection contexts. The list closes after
  // the submit, prize, stall and gift handlers return; a fair mark reopens the list itself.
  void _start_ball_day();
  // Marks or unmarks the stack at that bag position by its stack key.
  void _toggle_fair_mark(int slot_index);
  void _submit_fair_selection();
  void _redeem_fair_prize(int prize_index);
  void _buy_festival_stall_item(const std::string& item_id);
  void _give_winterbone_gift(const Json& item);
  void _open_fair_submit();
  void _open_fair_prizes();
  void _open_festival_stall();
  void _open_winterbone_picker();
  Json _festival_closing_beats(const std::string& festival_id, const Json& result) const;
  std::string _festival_error(const std::string& code) const;
  // The stack keys marked for the fair's display, in marking order.
  const std::vector<std::string>& fair_marks() const { return _fair_marks; }

  // Fishing, hens, cottage confirms and scents at play (fishing_flow.cpp, scent_flow.cpp).
  void _update_fishing(double dt);
  // "creek" or "pier".
  void _fish_at(const std::string& water);
  // "feed", "collect" or "adopt".
  void _animal_action(const std::string& action);
  void _bundle_summary();
  void _cottage_bake();
  void _cottage_fences();
  // USE while a line is out; true when the press was the line's (it always is then).
  bool _use_fishing_press();
  // USE at a diggable paw tile; false when nothing was dug there.
  bool _use_scent_dig();
  // USE where a standing wisp points but the held thing has nothing to do; true when told so.
  bool _use_scent_miss(const std::string& item_id, TilePos target);
  // The paw tile as {map, x, y}.
  Json _player_scent_position() const;
  // A negative `now_ms` reads the platform's monotonic clock.
  bool _recent_scent_wisp_active(std::int64_t now_ms = -1) const;
  const PendingConfirms& pending_confirms() const { return _confirms; }
  // A new farm or an imported one answers no question the old one armed, the bed's included.
  void _clear_pending_confirms() {
    _confirms = {};
    _pending_sleep = false;
  }

  // The mine, the quarry and farm machines (mine_flow.cpp, machine_flow.cpp).
  void _update_mine_hazards(double dt);
  // One frame's hazard events in order; a faint ends the day and drops the rest.
  void _handle_mine_hazard_events(const Json& events);
  void _mine_use(TilePos tile);
  // Opens the day's quarry when the hub is loaded, the bridge is open and none stands yet.
  void _enter_quarry_at_start();
  std::vector<TilePos> _quarry_slots() const;
  void _enter_mine_floor(int floor);
  void _mine_elevator();
  void _travel_by_elevator(int floor);
  void _exit_mine_to_hub();
  void _mine_interact(TilePos tile);
  std::string _mine_chest_line(const ActionResult& r) const;
  std::string _mine_event_line(const ActionResult& r, const Json& event) const;
  // The line, then the after-change step, whatever the rule answered.
  void _finish_mine_talk(const std::string& line);
  // True when a machine stands on the tile (the TALK was handled).
  bool _interact_machine(TilePos tile);
  std::string _held_crop_or_first() const;
  std::string _held_ore_or_first() const;

  // Touch controls and haptics (touch_flow.cpp).
  MobileControls* mobile_controls() const { return _mobile; }
  void _build_mobile_controls();
  void _hide_mobile_controls();
  void _on_dialogue_open_changed(bool is_open);
  // The hero's feet on screen to the touch layer and the HUD, while the layer shows.
  void update_ui_proximity();
  // The touch layer's hotbar and claimed regions to the HUD feed.
  void _feed_touch_hotbar();
  std::vector<Rect2> _touch_claim_regions() const;

  // Warps and sleep.
  void _try_warp();
  void _confirm_sleep();
  std::string _sleep_prompt() const;
  // "" for the bed, else "2am", "energy" or "faint"; dropped while a night is under way.
  void _sleep(const std::string& collapse);
  Json _perform_overnight(const std::string& collapse);
  bool sleep_pending() const { return _pending_sleep; }
  bool sleep_transition() const { return _sleep_flow.running(); }
  double warp_cooldown() const { return _warp_cooldown; }

  // Villagers on the maps.
  void _spawn_npcs();
  void _update_npcs_for_time();
  Json _scheduled_npcs();
  Json _npc_slot_resolved(const Json& entry);

  static constexpr double TOOL_LOCK_WATCHDOG = 0.4;
  static constexpr int GUIDE_OVERLAY_Z = 3000;
  static constexpr int SCENT_OVERLAY_Z = 2990;

 protected:
  void ready() override;
  void process(double delta) override;
  void notification(AppNotification what) override;

 private:
  void build();
  void build_journal();
  void connect_hero();
  void first_chance_input(InputEvent& event);
  void place_hero_after_load(bool checks);
  void load_map_with_fallbacks();
  void reload_after_restore(bool persisted);
  bool any_menu_open() const;
  std::string dig_miss_hint() const;

  ControllerOptions _options;
  std::unique_ptr<ContentDb> _owned_content;
  const ContentDb* _content = nullptr;
  bool _content_failed = false;
  std::unique_ptr<GameState> _game;

  AudioManager* _audio = nullptr;
  World* _world = nullptr;
  Node* _villagers = nullptr;
  GuideOverlay* _guide = nullptr;
  ScentOverlay* _scent = nullptr;
  WeatherOverlay* _weather = nullptr;
  HeroNode* _hero = nullptr;
  Camera2D* _camera = nullptr;
  CanvasTint* _daylight = nullptr;
  CanvasLayer* _atmosphere = nullptr;
  CanvasLayer* _interface = nullptr;
  Hud* _hud = nullptr;
  Feedback* _feedback = nullptr;
  TitleScreen* _title = nullptr;
  BagMenu* _bag = nullptr;
  Journal* _journal = nullptr;
  ShopMenu* _shop = nullptr;
  SelectionMenu* _selection = nullptr;
  Connection _input_hook;

  int _selected_slot = 0;
  Json _held_item = Json::object();
  bool _touch_ui_enabled = false;
  bool _has_save = false;
  bool _recovered_at_boot = false;
  bool _starting_new_farm = false;
  bool _return_to_title_after_journal = false;
  double _clock_accumulator = 0.0;
  double _position_save_accumulator = 0.0;
  double _save_block_notice_cooldown = 0.0;
  double _save_fail_notice_cooldown = 0.0;
  bool _inactive = false;
  bool _resume_pending = false;
  Json _agent_economy_events = Json::array();
  std::int64_t _agent_economy_event_seq = 0;
  double _status_seconds = 0.0;
  double _warp_cooldown = 0.0;
  std::set<std::string, std::less<>> _unloadable_warp_maps;
  std::vector<Json> _dialogue_sequence;
  bool _pending_sleep = false;
  std::map<std::string, std::string> _npc_prev_map;
  void _npc_walk_to(VillagerSprite& sprite, TilePos goal);
  void _npc_start_patrol(VillagerSprite& sprite, const Json& place);
  VillagerSprite* _make_npc_sprite(const Json& entry, TilePos at);
  void _add_sleep_marker(const std::string& id, TilePos at);
  void _discard_villager_node(Node* node);
  SleepFlow::Transition _sleep_flow;
  std::string _sleep_collapse;
  // Watched through its lifetime: whoever takes the curtain out must not stall the night.
  SleepCurtain* _sleep_curtain = nullptr;
  std::weak_ptr<void> _sleep_curtain_life;
  SleepCurtain* _live_sleep_curtain() const;
  // One frame of the curtain's timeline; the night runs inside it, the hero is freed at its end.
  void _step_sleep(double delta, bool suspended);
  std::function<void()> _pending_tool_action;
  bool _tool_action_in_progress = false;
  double _tool_lock_seconds = 0.0;
  std::vector<SaveCall> _save_calls;

  // State of sequences and meetings.
  std::size_t _dialogue_index = 0;
  std::string _dialogue_completion;
  std::string _dialogue_followup_status;
  std::string _pending_heart_event;
  void _show_dialogue_beat();
  void _finish_dialogue_sequence();
  void _sync_dialogue_lock();
  // A hint that stands 10 s, when the lifetime cap lets it show at all.
  void _set_long_hint(const std::string& text);

  // State of selection contexts.
  std::string _selection_context;

  // State of festivals at play.
  std::vector<std::string> _fair_marks;

  // State of fishing, hens and scents.
  PendingConfirms _confirms;
  // Whether the touch USE button holds the line.
  bool touch_tool_held() const;

  // State of touch controls.
  MobileControls* _mobile = nullptr;
  // A developer start's fixed tint in place of the hour's daylight.
  std::optional<Color> _dev_tint;
};

}  // namespace loamridge
