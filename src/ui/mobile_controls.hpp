// The touch layer: a floating stick, the USE, TALK, nose, BAG and BOOK buttons and the hotbar,
// the rectangles the HUD keeps clear of, the fades near the hero's feet, and the two haptic
// pulses feedback asks for. It calls no game logic; it only signals.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/json.hpp"
#include "platform/node.hpp"
#include "platform/signal.hpp"
#include "ui/feedback.hpp"
#include "ui/item_icons.hpp"
#include "ui/screen.hpp"

namespace loamridge {

// Margins in layer units to keep clear of at the view's edges; all zero when the safe area is
// unknown.
struct Insets {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Insets&) const = default;
};

// Movement, tool_held and the alphas are plain state to be read at will; one-off actions come out
// as signals. A touch index or POINTER owns the stick or the USE hold, so different fingers can
// steer and use the tool at once.
class MobileControls : public Node, public HapticTarget {
 public:
  static constexpr std::string_view NAME = "MobileControls";
  static constexpr int HOTBAR_SLOTS = 5;
  static constexpr int HOTBAR_TOOL_SLOTS = 4;
  static constexpr double HOTBAR_GAP = 2;
  static constexpr double HOTBAR_GROUP_GAP = 4;
  static constexpr double STICK_RADIUS = 40;
  static constexpr double STICK_KNOB_TRAVEL = 28;
  static constexpr double STICK_KNOB_RADIUS = 18;
  static constexpr double STICK_DEADZONE = 0.15;
  // How far the stick reaches from its anchor: knob travel 28 plus knob radius 18. Change the
  // three together, since in_movement_region() uses this value and active_stick_region() the sum.
  static constexpr double STICK_FOOTPRINT_RADIUS = 46;
  static constexpr double SNIFF_RADIUS = 24;
  static constexpr double DRAG_TAKEOVER_PX = 8;

  MobileControls();

  // Direction and strength, length 0 to 1; zero without a stick and inside the dead zone.
  Vec2 movement;
  bool tool_held = false;
  int selected_slot = 0;
  Json hotbar = Json::array();
  // Not clamped by its setter; a negative value hides the arrow and stops its clock, and values
  // past the last slot draw nothing.
  int guide_slot = -1;
  double hotbar_alpha = 1.0;
  double right_cluster_alpha = 1.0;
  double top_right_alpha = 1.0;
  bool movement_claims_blocked = false;

  Signal<> tool_pressed;
  Signal<> interact_pressed;
  Signal<> sniff_pressed;
  Signal<> bag_pressed;
  Signal<> menu_pressed;
  Signal<int> slot_pressed;
  Signal<> touch_input_seen;
  // Carries the stick's square on start and on each move, then an empty rectangle when it ends.
  Signal<const Rect2&> stick_region_changed;

  void cancel_active_input();
  void set_movement_claims_blocked(bool blocked);
  void pulse_success() override;
  void pulse_deny() override;
  void set_hotbar(const Json& items, int selected, const ContentDb* content = nullptr);
  void set_selected_slot(int index);
  void set_guide_slot(int index);
  void set_player_feet_rect(const Rect2& feet);
  std::vector<Rect2> fixed_claim_regions() const;
  Insets _safe_insets() const;

  // Answers bag, menu, tool, talk, sniff, slot:0 to slot:4, movement, or an empty string; press()
  // branches on these exact names.
  std::string pointer_element_at(Vec2 point) const;
  Rect2 active_stick_region() const;
  Rect2 drawn_slot_rect(int index) const;
  Rect2 slot_rect(int index) const;  // unraised
  Rect2 right_cluster_rect() const;
  Rect2 top_right_cluster_rect() const;
  Rect2 bag_rect() const;
  Rect2 book_rect() const;
  Vec2 use_center() const;
  Vec2 talk_center() const;
  Vec2 nose_center() const;
  bool in_movement_region(Vec2 point) const;
  double dodge_alpha_for(const Rect2& feet, double margin = 6.0) const;
  Json cluster_dodge_alphas_for(const Rect2& feet) const;
  static std::string stack_badge_text(const Json& item);
  Rect2 stack_badge_rect(const Rect2& slot, const std::string& text) const;
  Json pixel_evidence_claims() const;
  double guide_clock() const { return _guide_clock; }
  std::optional<Vec2> stick_anchor() const { return _stick ? std::optional<Vec2>(_anchor) : std::nullopt; }

  // The layer's size: the tree's viewport unless set.
  Vec2 view_size() const;
  void set_view_size(Vec2 size) { _view_override = size; }

 protected:
  void input(InputEvent& event) override;
  void process(double dt) override;
  void draw(Canvas& canvas) override;

 private:
  // An input's owner: a touch index, or the pointer (-1).
  static constexpr int POINTER = -1;
  // A touch resting on a slot: its release selects the slot, and a long enough drag from origin
  // may make it the stick.
  struct Pending {
    int touch;
    int slot;
    Vec2 origin;
  };
  bool press(int owner, Vec2 point, bool pointer);
  void start_stick(int owner, Vec2 anchor);
  void end_stick();
  void update_stick(Vec2 point);
  bool tick(int duration_ms, double strength, bool rate_limited);
  TexturePtr art_for(const std::string& id);
  double slot_side() const;

  std::optional<int> _stick;
  Vec2 _anchor;
  std::optional<int> _use_owner;
  std::optional<Pending> _pending;
  double _guide_clock = 0.0;
  // Starts one full limit in the past so the first rate-limited tick passes even at clock 0.
  std::int64_t _last_tick_ms = -Feel::HAPTIC_MAX_MS;
  std::uint64_t _generation = 0;
  ItemIcons _icons;
  Vec2 _view_override;
};

}  // namespace loamridge
