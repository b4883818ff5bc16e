/*
 * Lays out, hit-tests and paints the on-screen controls, and turns touches and the left mouse
 * button into signals and held state. Positions are worked out from view_size() and the safe
 * insets on every call, so hit tests, reported regions and drawing agree without a cached layout.
 * A press goes through pointer_element_at() to press(), which emits at once or records an owner;
 * touch drags and releases are then matched against that owner. The fades come from the last
 * set_player_feet_rect() call and are read by draw().
 */
#include "ui/mobile_controls.hpp"

#include <algorithm>
#include <cmath>

#include "platform/host.hpp"
#include "platform/system.hpp"
#include "ui/bag_menu.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"
#include "world/overlays.hpp"

namespace loamridge {

namespace {

constexpr Color TOOL_SLOT_FILL = Color::from_rgba8(0xd9, 0xcf, 0xb3);
constexpr Color FIFTH_SLOT_FILL = Color::from_rgba8(0xea, 0xd9, 0xb7);
constexpr Color SHADOW = Color(0.05f, 0.03f, 0.02f, 0.45f);

Rect2 square_on(Vec2 center, double side) { return {center.x - side / 2, center.y - side / 2, side, side}; }

Color faded(const Color& c, double alpha) { return c.with_alpha(static_cast<float>(c.a * alpha)); }

}  // namespace

MobileControls::MobileControls() : Node(std::string(NAME)) {}

Vec2 MobileControls::view_size() const {
  // An override counts only when both sides are positive; a zero or half-set one falls through to
  // the viewport, and a layer outside a tree gets 960 by 540.
  if (_view_override.x > 0 && _view_override.y > 0) return _view_override;
  return tree() ? tree()->viewport_size() : Vec2{960, 540};
}

Insets MobileControls::_safe_insets() const {
  if (!tree()) return {};
  const Host& host = tree()->host();
  const Vec2 window = host.window_pixel_size();
  const Vec2 layer = view_size();
  if (window.x <= 0 || window.y <= 0 || layer.x <= 0 || layer.y <= 0) return {};
  const Rect2 safe = host.safe_area();
  if (safe.w <= 0 || safe.h <= 0) return {};
  // The safe area is in window pixels while the controls use layer units, so each margin is
  // scaled. With a 1920-pixel window, a 960-unit layer and a safe area starting at x = 100, the
  // factor is 0.5 and the left inset 50.
  const double sx = layer.x / window.x;
  const double sy = layer.y / window.y;
  return {std::max(0.0, safe.x * sx), std::max(0.0, safe.y * sy), std::max(0.0, (window.x - safe.right()) * sx),
          std::max(0.0, (window.y - safe.bottom()) * sy)};
}

// ---- geometry ----

Rect2 MobileControls::bag_rect() const {
  const Vec2 v = view_size();
  const Insets in = _safe_insets();
  return {v.x - 47 - in.right - 43, v.y - 180 - in.bottom - 22, 86, 44};
}

Rect2 MobileControls::book_rect() const {
  const Insets in = _safe_insets();
  return {view_size().x - 68 - in.right, 44 + in.top, 51, 25};
}

Vec2 MobileControls::use_center() const {
  const Vec2 v = view_size();
  const Insets in = _safe_insets();
  return {v.x - 72 - in.right, v.y - 116 - in.bottom};
}

Vec2 MobileControls::talk_center() const {
  const Vec2 v = view_size();
  const Insets in = _safe_insets();
  return {v.x - 132 - in.right, v.y - 66 - in.bottom};
}

Vec2 MobileControls::nose_center() const {
  const Insets in = _safe_insets();
  return {84 + in.left, 137 + in.top};
}

double MobileControls::slot_side() const {
  const Insets in = _safe_insets();
  const double available = view_size().x - in.left - in.right - 8;
  // 12 is the space between five slots: four gaps of 2 plus the group gap of 4. A 200-wide view
  // without insets has 192 available, so slots shrink to 36; on a very narrow one the result is 0
  // and not negative.
  return std::max(0.0, std::min(44.0, std::floor((available - 12) / 5)));
}

Rect2 MobileControls::slot_rect(int index) const {
  const Vec2 v = view_size();
  const Insets in = _safe_insets();
  const double available = v.x - in.left - in.right - 8;
  const double s = slot_side();
  const double bar = 5 * s + 12;
  // Centres the bar in the space left by the insets. At 960 by 540 without insets the side is 44
  // and the bar 232, so slot 0 starts at 364 and slot 4 at 364 + 4 * 46 + 4 = 552, ending at 596.
  const double x0 = in.left + 4 + (available - bar) / 2;
  const double x = x0 + index * (s + HOTBAR_GAP) + (index == 4 ? HOTBAR_GROUP_GAP : 0);
  return {x, v.y - in.bottom - 4 - s, s, s};
}

Rect2 MobileControls::drawn_slot_rect(int index) const {
  Rect2 r = slot_rect(index);
  // Hit tests, claims and drawing share this raised rectangle, so the tap area moves with the
  // picture. The fade uses slot_rect() instead, which keeps it independent of the selection.
  if (index == selected_slot) r.y -= 3;
  return r;
}

Rect2 MobileControls::right_cluster_rect() const {
  return square_on(use_center(), 64).merged(square_on(talk_center(), 50)).merged(bag_rect());
}

Rect2 MobileControls::top_right_cluster_rect() const {
  return book_rect().merged({view_size().x - 174, 13, 156, 21});
}

bool MobileControls::in_movement_region(Vec2 p) const {
  if (movement_claims_blocked) return false;
  const Vec2 v = view_size();
  const Insets in = _safe_insets();
  // A stick started on the top edge must keep its 46-unit footprint 4 units clear of the sniff
  // circle, which gives 137 + 24 + 4 + 46 = 211 without insets. In a 540-high view the half-height
  // of 270 wins; in a 400-high one 211 does.
  const double top = std::max(v.y / 2, nose_center().y + SNIFF_RADIUS + 4 + STICK_FOOTPRINT_RADIUS);
  return p.x >= in.left && p.x < v.x / 2 && p.y >= top && p.y <= v.y - in.bottom;
}

std::string MobileControls::pointer_element_at(Vec2 p) const {
  if (bag_rect().contains(p)) return "bag";
  if (book_rect().contains(p)) return "menu";
  if (circle_contains(use_center(), 38, p)) return "tool";
  if (circle_contains(talk_center(), 30, p)) return "talk";
  if (circle_contains(nose_center(), SNIFF_RADIUS, p)) return "sniff";
  for (int i = 0; i < HOTBAR_SLOTS; ++i) {
    if (drawn_slot_rect(i).contains(p)) return "slot:" + std::to_string(i);
  }
  // Tested last because the movement region runs down behind the left hotbar slots; tested earlier
  // it would swallow their taps.
  if (in_movement_region(p)) return "movement";
  return {};
}

Rect2 MobileControls::active_stick_region() const {
  if (!_stick) return {};
  // The knob's outer edge at full push, 28 + 18 = 46, reaches past the base radius of 40, so the
  // square is 92 wide.
  const double side = 2 * std::max(STICK_RADIUS, STICK_KNOB_TRAVEL + STICK_KNOB_RADIUS);
  return square_on(_anchor, side);
}

std::vector<Rect2> MobileControls::fixed_claim_regions() const {
  std::vector<Rect2> out = {book_rect(), bag_rect(), square_on(nose_center(), 48), square_on(talk_center(), 50),
                            square_on(use_center(), 64)};
  for (int i = 0; i < HOTBAR_SLOTS; ++i) out.push_back(drawn_slot_rect(i));
  return out;
}

double MobileControls::dodge_alpha_for(const Rect2& feet, double margin) const {
  return Feel::proximity_dodge_alpha(feet, slot_rect(0).merged(slot_rect(4)), margin);
}

Json MobileControls::cluster_dodge_alphas_for(const Rect2& feet) const {
  return {{"hotbar", dodge_alpha_for(feet)},
          {"right", Feel::proximity_dodge_alpha(feet, right_cluster_rect())},
          {"top_right", Feel::proximity_dodge_alpha(feet, top_right_cluster_rect())}};
}

std::string MobileControls::stack_badge_text(const Json& item) {
  return std::to_string(json::whole_or(json::at(item, "qty"), 1));
}

Rect2 MobileControls::stack_badge_rect(const Rect2& slot, const std::string& text) const {
  const std::int64_t qty = json::whole_or(Json(text), 1);
  return stack_badge(slot, qty, 1.0, TextMeasure(nullptr)).rect;
}

Json MobileControls::pixel_evidence_claims() const {
  const bool shown = is_visible_in_tree();
  auto entry = [&](bool visible, const Rect2& r) {
    return Json{{"visible", shown && visible}, {"rect", {r.x, r.y, r.w, r.h}}};
  };
  const Insets in = _safe_insets();
  // Without a stick the entry still carries a rectangle, a 92-unit square at a resting place near
  // the lower left, but is marked not visible.
  const Rect2 stick = _stick ? active_stick_region() : square_on({84 + in.left, view_size().y - 104 - in.bottom}, 92);
  return {{"hotbar", entry(true, drawn_slot_rect(0).merged(drawn_slot_rect(4)))},
          {"virtual_joystick", entry(_stick.has_value(), stick)},
          {"touch_nose", entry(true, square_on(nose_center(), 48))},
          {"touch_actions", entry(true, right_cluster_rect())},
          {"touch_book", entry(true, book_rect())}};
}

// ---- state ----

void MobileControls::set_hotbar(const Json& items, int selected, const ContentDb*) {
  hotbar = Json::array();
  // Anything but an array empties the bar, and items past the fifth are dropped. The selection is
  // clamped to -1 to 4, where -1 matches no slot and so raises none.
  if (items.is_array()) {
    for (std::size_t i = 0; i < items.size() && i < HOTBAR_SLOTS; ++i) hotbar.push_back(items[i]);
  }
  selected_slot = std::clamp(selected, -1, 4);
}

void MobileControls::set_selected_slot(int index) { selected_slot = std::clamp(index, -1, 4); }

void MobileControls::set_guide_slot(int index) { guide_slot = index; }

void MobileControls::set_player_feet_rect(const Rect2& feet) {
  hotbar_alpha = dodge_alpha_for(feet);
  right_cluster_alpha = Feel::proximity_dodge_alpha(feet, right_cluster_rect());
  top_right_alpha = Feel::proximity_dodge_alpha(feet, top_right_cluster_rect());
}

void MobileControls::start_stick(int owner, Vec2 anchor) {
  _stick = owner;
  _anchor = anchor;
  movement = {};
  stick_region_changed.emit(active_stick_region());
}

void MobileControls::end_stick() {
  // Remembered before the reset so that ending an idle stick, as cancelling and blocking may do,
  // emits nothing. Listeners get an empty rectangle when a real one ends.
  const bool was = _stick.has_value();
  _stick.reset();
  _anchor = {};
  movement = {};
  if (was) stick_region_changed.emit(Rect2());
}

void MobileControls::update_stick(Vec2 point) {
  Vec2 offset = point - _anchor;
  const double length = offset.length();
  // Past the radius the anchor is dragged along behind the finger. With the finger 100 units to
  // the right, the anchor moves 60 and the offset becomes 40, a full push; pulling back 40 is then
  // enough to reach neutral, however far the finger had strayed.
  if (length > STICK_RADIUS) {
    _anchor += offset.normalized() * (length - STICK_RADIUS);
    offset = point - _anchor;
  }
  movement = (offset / STICK_RADIUS).limit_length(1.0);
  // The cut is at 0.15 * 40 = 6 units and the rest is not rescaled: 5 units give no movement, 8
  // units give 0.2.
  if (movement.length() < STICK_DEADZONE) movement = {};
  stick_region_changed.emit(active_stick_region());
}

void MobileControls::cancel_active_input() {
  tool_held = false;
  _use_owner.reset();
  _pending.reset();
  end_stick();
}

void MobileControls::set_movement_claims_blocked(bool blocked) {
  movement_claims_blocked = blocked;
  // Unblocking restores nothing; a finger still down has to press again. While blocked,
  // in_movement_region() refuses new sticks, but slots can still be tapped.
  if (!blocked) return;
  end_stick();
  _pending.reset();
}

bool MobileControls::press(int owner, Vec2 point, bool pointer) {
  const std::string hit = pointer_element_at(point);
  if (hit == "bag") bag_pressed.emit();
  else if (hit == "menu") menu_pressed.emit();
  else if (hit == "talk") interact_pressed.emit();
  else if (hit == "sniff") sniff_pressed.emit();
  else if (hit == "tool") {
    tool_held = true;
    _use_owner = owner;
    tool_pressed.emit();
  } else if (hit.rfind("slot:", 0) == 0) {
    const int slot = std::stoi(hit.substr(5));
    // A mouse click selects at once. A touch waits for its release, because it may turn into a
    // stick drag first.
    if (pointer) {
      slot_pressed.emit(slot);
    } else {
      _pending = Pending{owner, slot, point};
    }
  } else if (hit == "movement" && !_stick) {
    start_stick(owner, point);
  }
  return true;
}

void MobileControls::input(InputEvent& event) {
  if (!is_visible_in_tree()) return;
  switch (event.type) {
    case InputEventType::touch: {
      touch_input_seen.emit();
      const int index = event.touch_index;
      if (event.pressed) {
        press(index, event.position, false);
      } else if (_use_owner == index) {
        tool_held = false;
        _use_owner.reset();
      } else if (_stick == index) {
        end_stick();
      } else if (_pending && _pending->touch == index) {
        const int slot = _pending->slot;
        // Cleared before emitting, so a listener that calls back into this object finds no tap
        // still waiting; the slot was copied out first because the reset destroys it.
        _pending.reset();
        slot_pressed.emit(slot);
      }
      event.set_handled();
      break;
    }
    case InputEventType::touch_drag: {
      const int index = event.touch_index;
      if (_stick == index) {
        update_stick(event.position);
        event.set_handled();
      } else if (_pending && _pending->touch == index && !movement_claims_blocked &&
                 (event.position - _pending->origin).length() >= DRAG_TAKEOVER_PX && in_movement_region(_pending->origin)) {
        // A finger that began on a slot over the movement region becomes the stick after 8 units,
        // and the slot is not selected. Anchoring at the origin makes that distance count: 8 / 40
        // = 0.2 clears the dead zone, so movement starts at once. Presses that began in the right
        // half never convert.
        const Vec2 origin = _pending->origin;
        _pending.reset();
        _stick = index;
        _anchor = origin;
        update_stick(event.position);
        event.set_handled();
      }
      break;
    }
    case InputEventType::mouse_button: {
      if (event.button != MouseButton::left) break;
      if (event.pressed) {
        press(POINTER, event.position, true);
      } else {
        tool_held = false;
        if (_use_owner == POINTER) _use_owner.reset();
        if (_stick == POINTER) end_stick();
        movement = {};
      }
      event.set_handled();
      break;
    }
    case InputEventType::mouse_motion:
      if (_stick == POINTER) {
        update_stick(event.position);
        event.set_handled();
      }
      break;
    default:
      break;
  }
}

void MobileControls::process(double dt) {
  // The clock stands still while no slot is guided or the layer is hidden, so the arrow resumes
  // where it paused.
  if (guide_slot >= 0 && is_visible_in_tree()) _guide_clock += dt;
}

// ---- haptics ----

bool MobileControls::tick(int duration_ms, double strength, bool rate_limited) {
  if (!tree() || !tree()->host().is_mobile()) return false;
  const std::int64_t now = monotonic_ms();
  // Both pulses share this limit, so one asked for too soon after the last vibration is refused
  // and returns false. Refused calls do not restart the wait.
  if (rate_limited && now - _last_tick_ms < Feel::HAPTIC_MAX_MS) return false;
  _last_tick_ms = now;
  tree()->host().vibrate(std::clamp(duration_ms, 0, Feel::HAPTIC_MAX_MS), std::clamp(strength, 0.0, 1.0));
  return true;
}

void MobileControls::pulse_success() {
  ++_generation;
  tick(Feel::HAPTIC_SUCCESS_MS, Feel::HAPTIC_SUCCESS_AMPLITUDE, true);
}

void MobileControls::pulse_deny() {
  // The deny pulse is two beats. The second plays only if no newer pulse has changed the counter,
  // and it skips the rate limit so that the first beat cannot suppress it. If the first is
  // refused, no second is scheduled.
  const std::uint64_t generation = ++_generation;
  if (!tick(Feel::HAPTIC_DENY_MS, Feel::HAPTIC_DENY_AMPLITUDE, true)) return;
  tree()->create_timer(
      Feel::HAPTIC_DENY_GAP_MS / 1000.0,
      [this, generation] {
        if (_generation == generation) tick(Feel::HAPTIC_DENY_MS, Feel::HAPTIC_DENY_AMPLITUDE, false);
      },
      this, TimerOptions::realtime());
}

// ---- drawing ----

TexturePtr MobileControls::art_for(const std::string& id) {
  return _icons.get(tree() ? &tree()->host().assets() : nullptr, id);
}

void MobileControls::draw(Canvas& canvas) {
  const TextMeasure measure(&canvas);
  auto disc = [&](Vec2 c, double r, const Color& fill, const Color& ring, double alpha) {
    canvas.draw_circle(c + Vec2{0, 2}, r + 2, faded(SHADOW, alpha));
    canvas.draw_circle(c, r, faded(fill, alpha));
    canvas.draw_arc(c, r - 1, 0, 2 * 3.14159265358979, 40, faded(ring, alpha), 2.0);
  };
  auto label = [&](const Rect2& box, const char* text, int size, double alpha) {
    Paint::text(canvas, {box.x, Paint::centered_baseline(measure, box, size)}, text,
                {size, faded(Palette::PAPER, alpha), HAlign::center, box.w});
  };
  if (_stick) {
    canvas.draw_circle(_anchor + Vec2{0, 2}, STICK_RADIUS, SHADOW);
    canvas.draw_circle(_anchor, 38, Palette::INK.with_alpha(0.8f));
    canvas.draw_arc(_anchor, 37, 0, 2 * 3.14159265358979, 48, Palette::PAPER, 2.0);
    const Vec2 knob = _anchor + movement * STICK_KNOB_TRAVEL;
    canvas.draw_circle(knob, STICK_KNOB_RADIUS, Palette::PAPER);
    canvas.draw_arc(knob, STICK_KNOB_RADIUS - 1, 0, 2 * 3.14159265358979, 32, Palette::INK, 2.0);
  }
  disc(use_center(), 30, Palette::ACCENT, Palette::PAPER, right_cluster_alpha);
  label(square_on(use_center(), 60), "USE", 13, right_cluster_alpha);
  disc(talk_center(), 23, Palette::INK, Palette::GOLD, right_cluster_alpha);
  label(square_on(talk_center(), 46), "TALK", 11, right_cluster_alpha);
  const Vec2 nose = nose_center();
  disc(nose, 23, Palette::INK, Palette::GOLD, 1.0);
  canvas.draw_circle(nose + Vec2{-2, 2}, 7, Palette::PAPER);
  canvas.draw_circle(nose + Vec2{-4, 2}, 1.6, Palette::INK);
  canvas.draw_circle(nose + Vec2{1, 2}, 1.6, Palette::INK);
  canvas.draw_arc(nose + Vec2{4, -4}, 6, -1.3, -0.2, 8, Palette::GOLD, 1.5);
  canvas.draw_arc(nose + Vec2{4, -4}, 10, -1.3, -0.2, 10, Palette::GOLD, 1.5);

  const Rect2 bag = bag_rect();
  Paint::plate(canvas, bag, faded(Palette::INK, right_cluster_alpha), faded(Palette::GOLD, right_cluster_alpha), 2.0);
  double label_left = bag.x;
  if (TexturePtr satchel = art_for("satchel")) {
    canvas.draw_texture(*satchel, {bag.x + 4, bag.y + 8, 28, 28}, {}, Color::white().with_alpha(static_cast<float>(right_cluster_alpha)));
    label_left = bag.x + 32;
  }
  label({label_left, bag.y, bag.right() - label_left, bag.h}, "BAG", 11, right_cluster_alpha);

  for (int i = 0; i < HOTBAR_SLOTS; ++i) {
    const Rect2 r = Paint::pixel_rect(drawn_slot_rect(i));
    if (!r.has_area()) continue;
    canvas.draw_rect(r, faded(Palette::INK, hotbar_alpha));
    canvas.draw_rect(r.grown(-2), faded(i < HOTBAR_TOOL_SLOTS ? TOOL_SLOT_FILL : FIFTH_SLOT_FILL, hotbar_alpha));
    const bool selected = i == selected_slot;
    canvas.draw_rect_outline(r, faded(selected ? Palette::ACCENT : Palette::PAPER, hotbar_alpha), selected ? 3.0 : 1.0);
    // The list may hold fewer than five items; a null item gives an empty slot that still shows
    // its frame and number.
    const Json& item = i < static_cast<int>(hotbar.size()) ? hotbar[static_cast<std::size_t>(i)] : json::null_value();
    const std::string id = json::as_text(json::at(item, "id"));
    if (item.is_object() && !id.empty()) {
      if (TexturePtr art = art_for(id)) {
        canvas.draw_texture(*art, r.grown(-3), {}, Color::white().with_alpha(static_cast<float>(hotbar_alpha)));
      }
      const std::int64_t qty = json::whole_or(json::at(item, "qty"), 1);
      if (qty > 1) {
        const Badge badge = stack_badge(r, qty, 1.0, measure);
        canvas.draw_rect(badge.rect, faded(Palette::INK, hotbar_alpha));
        Paint::text(canvas, {badge.rect.x, Paint::centered_baseline(measure, badge.rect, badge.size)}, std::to_string(qty),
                    {badge.size, faded(Palette::PAPER, hotbar_alpha), HAlign::center, badge.rect.w});
      }
    }
    Paint::text(canvas, {r.x + 3, r.y + 10}, std::to_string(i + 1), {8, faded(Palette::INK, hotbar_alpha)});
  }
  const Rect2 book = book_rect();
  Paint::plate(canvas, book, faded(Palette::INK, top_right_alpha), faded(Palette::GOLD, top_right_alpha), 2.0);
  label(book, "BOOK", 10, top_right_alpha);

  if (guide_slot >= 0 && guide_slot < HOTBAR_SLOTS) {
    const Rect2 slot = drawn_slot_rect(guide_slot);
    const double t = _guide_clock;
    // Rounding keeps the arrow's offset on whole units from -2 to 2. The same sine drives the
    // alpha, which runs from 0.64 to 1.0 before the hotbar fade is applied.
    const double bob = std::round(2 * std::sin(2.8 * t));
    const double alpha = (0.82 + 0.18 * std::sin(2.8 * t)) * hotbar_alpha;
    GuideOverlay::draw_guide_arrow(canvas, {slot.center().x, slot.y - 16 + bob}, {0, 1}, alpha);
  }
}

}  // namespace loamridge
