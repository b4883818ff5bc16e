/*
 * Lays out, paints and steers the bag screen, whose state is two numbers: the selected slot and
 * the target favourite. One BagLayout serves both painting and hit testing, so what is drawn
 * matches what can be pressed. pointer_element_at names what lies under a press and pointer_press
 * acts on that name, while keys reach the same pin and eat steps directly. Nothing here changes
 * the bag itself: pinning and eating go out as signals. configure has to come first, since without
 * a game slots read as empty and paint draws nothing.
 */
#include "ui/bag_menu.hpp"

#include <algorithm>
#include <cmath>

#include "platform/host.hpp"
#include "platform/node.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {

namespace {

// CELL is the step from one slot to the next and SLOT the box inside it, which leaves a gap of 2.
constexpr double CELL = 40;
constexpr double SLOT = 38;
constexpr Color WELL = Color::from_rgba8(0xe4, 0xd6, 0xb6);
constexpr Color TOOL_WELL = Color::from_rgba8(0xc9, 0xd6, 0xb8);
constexpr Color SILVER = Color::from_rgba8(0xb9, 0xc0, 0xc8);

bool is_tool_id(std::string_view id) { return id.rfind("tool_", 0) == 0 || id.find("rod") != std::string_view::npos; }

// Bytes outside a–z pass through unchanged, so multi-byte UTF-8 characters stay whole.
std::string upper_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

// A stack without a whole "qty" counts as one.
std::int64_t quantity(const Json& stack) { return json::whole_or(json::at(stack, "qty"), 1); }

}  // namespace

// Six columns in a panel centred in the view. A capacity of 12 gives 2 rows, a width of 6 × 40 +
// 16 = 256 and a height of 43 + 80 + 110 = 233; 14 gives 3 rows with two slots in the last. Zero
// or less leaves no slots but keeps the header and footer.
BagLayout bag_layout(Vec2 view, int capacity) {
  BagLayout l;
  l.rows = static_cast<int>(std::ceil(std::max(0, capacity) / 6.0));
  const double w = 6 * CELL + 16;
  const double h = 43 + l.rows * CELL + 110;
  l.panel = {(view.x - w) / 2, (view.y - h) / 2, w, h};
  l.close = {l.panel.right() - 8 - 34, l.panel.y + 6, 34, 30};
  // Slot 7 falls in column 1 of row 1, so it starts 48 right of the panel's left edge and 83 below
  // its top.
  for (int i = 0; i < capacity; ++i) {
    l.slots.push_back({l.panel.x + 8 + (i % 6) * CELL, l.panel.y + 43 + (i / 6) * CELL, SLOT, SLOT});
  }
  const double footer_top = l.panel.y + 43 + l.rows * CELL;
  l.footer = {l.panel.x, footer_top, w, l.panel.bottom() - footer_top};
  l.eat = {l.panel.right() - 12 - 54, footer_top + 7, 54, 34};
  // Five boxes of 44 with four gaps of 3 take 232, so in a panel 256 wide the row starts 12 in.
  // The step of 47 below is box plus gap and must change with them.
  const double boxes_left = l.panel.x + (w - (5 * 44 + 4 * 3)) / 2;
  for (int i = 0; i < 5; ++i) l.favourites.push_back({boxes_left + i * 47.0, footer_top + 58, 44, 44});
  return l;
}

// Shrinks the digits until they fit, but not below size 6, then sizes the badge to the text. In a
// box 38 wide the text may take 26, and a text 12 wide gives a badge of 19.
Badge stack_badge(const Rect2& box, std::int64_t qty, double text_scale, const TextMeasure& measure) {
  const std::string text = std::to_string(qty);
  Badge b;
  b.size = scaled_size(9, text_scale);
  const NoFontWidth estimate = per_char_width(6);
  while (measure.width(text, b.size, estimate) > box.w - 12 && b.size > 6) --b.size;
  // The inner max keeps the upper bound from dropping under 14 in a box narrower than 20, because
  // std::clamp is undefined when its bounds cross.
  const double width = std::clamp(measure.width(text, b.size, estimate) + 7, 14.0, std::max(14.0, box.w - 6));
  b.rect = {box.right() - 3 - width, box.bottom() - 2 - 13, width, 13};
  return b;
}

BagMenu::BagMenu() : Screen(std::string(NAME), 1.12) { hide(); }

void BagMenu::configure(GameState* game, const ContentDb* content) {
  _game = game;
  _content = content;
}

int BagMenu::capacity() const { return _game ? _game->slot_cap() : 12; }

void BagMenu::open(int selected_index, int active_favourite) {
  // The inner max keeps the bounds in order when the capacity is 0.
  _selected = std::clamp(selected_index, 0, std::max(0, capacity() - 1));
  _target = std::clamp(active_favourite, 0, 4);
  show();
}

// Gives null for a negative slot, one past the end of the inventory, or when no game is set. The
// inventory may be shorter than the capacity, so callers test is_object() before using the stack.
const Json& BagMenu::stack_at(int slot) const {
  if (!_game || slot < 0) return json::null_value();
  const Json& bag = json::get_arr(_game->data, "inventory");
  if (slot >= static_cast<int>(bag.size())) return json::null_value();
  return bag[static_cast<std::size_t>(slot)];
}

// Edible means the item's record has an energy above zero; a missing energy counts as zero.
bool BagMenu::is_edible(const Json& stack) const {
  if (!_content || !stack.is_object()) return false;
  const Json& item = _content->item(json::as_text(json::at(stack, "id")));
  return json::as_number(json::at(item, "energy")).value_or(0.0) > 0.0;
}

bool BagMenu::selected_edible() const { return is_edible(stack_at(_selected)); }

std::string BagMenu::stack_badge_text(int slot) const { return std::to_string(quantity(stack_at(slot))); }

Rect2 BagMenu::stack_badge_rect(const Rect2& slot_rect, std::int64_t qty) const {
  return stack_badge(slot_rect, qty, text_scale(), measure()).rect;
}

// The first hit wins. A point off the view gives an empty name, not "dismiss", and so does bare
// panel between the elements.
std::string BagMenu::pointer_element_at(Vec2 point) const {
  const Vec2 view = view_size();
  if (!Rect2({0, 0}, view).contains(point)) return {};
  const BagLayout l = layout();
  if (l.close.contains(point)) return "close";
  // The button is there only for an edible selection, matching when paint draws it; otherwise a
  // press in that spot falls through to the panel.
  if (selected_edible() && l.eat.contains(point)) return "use";
  for (std::size_t i = 0; i < l.favourites.size(); ++i) {
    if (l.favourites[i].contains(point)) return printf_text("favourite:%zu", i);
  }
  for (std::size_t i = 0; i < l.slots.size(); ++i) {
    if (l.slots[i].contains(point)) return printf_text("slot:%zu", i);
  }
  if (!l.panel.contains(point)) return "dismiss";
  return {};
}

std::vector<PointerRegion> BagMenu::pixel_evidence_claims() const {
  const BagLayout l = layout();
  Rect2 slots;
  if (!l.slots.empty()) slots = l.slots.front().merged(l.slots.back());
  return {{"bag_panel", l.panel}, {"bag_slots", slots}};
}

// The target moves even when the selected slot is empty, but the request goes out only for a real
// stack.
void BagMenu::pin(int favourite) {
  _target = std::clamp(favourite, 0, 4);
  if (stack_at(_selected).is_object()) favourite_requested.emit(_target, _selected);
}

void BagMenu::eat() {
  const int slot = _selected;
  // Sent before the screen closes, with the slot number rather than the stack.
  item_used.emit(slot);
  close();
}

void BagMenu::key_press(const InputEvent& event) {
  if (!tree()) return;
  const InputMap& map = tree()->input_map();
  auto is = [&](std::string_view action) { return map.is_action_pressed(event, action); };
  // Favourite keys are tried first, so they win over another action bound to the same key.
  for (std::size_t i = 0; i < InputActions::SLOTS.size(); ++i) {
    if (is(InputActions::SLOTS[i])) {
      pin(static_cast<int>(i));
      return;
    }
  }
  if (event.is_key_press(Key::e)) {
    if (selected_edible()) eat();
    return;  // swallowed either way, whatever else the key is bound to
  }
  if (is(Actions::CANCEL) || is(Actions::BAG)) {
    close();
    return;
  }
  int move = 0;
  if (is(Actions::MOVE_LEFT)) move = -1;
  else if (is(Actions::MOVE_RIGHT)) move = 1;
  else if (is(Actions::MOVE_UP)) move = -6;
  else if (is(Actions::MOVE_DOWN)) move = 6;
  if (move != 0) {
    // The move is held to the slot range, not to its column: in a bag of 12, down from 7 asks for
    // 13 and lands on 11, and up from 3 lands on 0. Right from 5 goes on to 6, the start of the
    // next row.
    _selected = std::clamp(_selected + move, 0, std::max(0, capacity() - 1));
    return;
  }
  if (is(Actions::CONFIRM)) pin(_target);
}

bool BagMenu::pointer_press(Vec2 point, const InputEvent&) {
  const std::string element = pointer_element_at(point);
  // An empty name leaves the press unhandled, and the caller learns that from the false.
  if (element.empty()) return false;
  if (element == "close" || element == "dismiss") {
    close();
  } else if (element == "use") {
    eat();
  } else if (element.rfind("favourite:", 0) == 0) {
    // 10 is the length of "favourite:" and 5 below that of "slot:". The rest is digits, because
    // pointer_element_at built the name, so std::stoi can read it.
    pin(std::stoi(element.substr(10)));
  } else if (element.rfind("slot:", 0) == 0) {
    _selected = std::stoi(element.substr(5));
  }
  return true;
}

// Returns one line for an empty slot and two for a stack, so a caller must check the count before
// reading the second. A missing name falls back to the id and a missing category to "item".
std::vector<std::string> BagMenu::footer_lines() const {
  const Json& stack = stack_at(_selected);
  if (!stack.is_object()) return {"empty slot"};
  const std::string id = json::as_text(json::at(stack, "id"));
  const Json& item = _content ? _content->item(id) : json::null_value();
  const Json& name = json::at(item, "name");
  const std::string shown = name.is_string() ? name.get<std::string>() : id;
  const Json& category = json::at(item, "category");
  const std::string kind = is_tool_id(id) ? "tool" : category.is_string() ? category.get<std::string>() : "item";
  const char* hint = touch_mode() ? "tap a favourite below to pin/unpin" : "keys 1–5 pin/unpin below";
  return {normalize_voice_text(printf_text("%s ×%lld", shown.c_str(), static_cast<long long>(quantity(stack)))),
          normalize_voice_text(printf_text("%s · %s", kind.c_str(), hint))};
}

TexturePtr BagMenu::art_for(const std::string& id) {
  return _icons.get(tree() ? &tree()->host().assets() : nullptr, id);
}

void BagMenu::paint_stack(Canvas& canvas, const Rect2& box, const Json& stack) {
  const std::string id = json::as_text(json::at(stack, "id"));
  if (TexturePtr art = art_for(id)) {
    canvas.draw_texture(*art, {box.x + 3, box.y + 3, box.w - 6, box.h - 6});
  } else {
    // Without art the id's first three characters stand in, so "berry" shows as "BER". Cutting at
    // a code point offset keeps a multi-byte character from being split.
    const auto offsets = code_point_offsets(id);
    const std::string letters = upper_ascii(id.substr(0, offsets[std::min<std::size_t>(3, offsets.size() - 1)]));
    Paint::text(canvas, {box.x, Paint::centered_baseline(measure(), box, font_size(9))}, letters,
                {font_size(9), Palette::INK, HAlign::center, box.w});
  }
  const Json& quality = json::at(stack, "quality");
  // No dot for a missing or "normal" quality; "gold" is gold and any other text is silver.
  if (quality.is_string() && quality.get<std::string>() != "normal") {
    canvas.draw_circle({box.x + 7, box.y + 7}, 4, quality.get<std::string>() == "gold" ? Palette::GOLD : SILVER);
  }
  const std::int64_t qty = quantity(stack);
  if (qty > 1) {
    const Badge badge = stack_badge(box, qty, text_scale(), measure());
    canvas.draw_rect(badge.rect, Palette::INK.with_alpha(0.9f));
    Paint::text(canvas, {badge.rect.x, Paint::centered_baseline(measure(), badge.rect, badge.size)}, std::to_string(qty),
                {badge.size, Palette::PAPER, HAlign::center, badge.rect.w});
  }
}

void BagMenu::paint(Canvas& canvas) {
  if (!_game || !_content) return;
  const Vec2 view = view_size();
  // Hit testing uses the raw layout, while the boxes painted from it are first passed through
  // pixel_rect.
  const BagLayout l = layout();
  const Rect2 panel = Paint::pixel_rect(l.panel);
  Paint::veil_around(canvas, view, panel, Palette::INK.with_alpha(0.78f));
  Paint::plate(canvas, panel, Palette::PAPER, Palette::PAPER_DARK, 3.0);

  double title_x = panel.x + 10;
  if (TexturePtr satchel = art_for("satchel")) {
    canvas.draw_texture(*satchel, {panel.x + 8, panel.y + 8, 28, 28});
    title_x = panel.x + 42;
  }
  Paint::text(canvas, {title_x, panel.y + 28}, "BAG", {font_size(19), Palette::INK});
  const Json& bag = json::get_arr(_game->data, "inventory");
  Paint::text(canvas, {title_x + 48 * text_scale(), panel.y + 28},
              printf_text("%zu / %d slots", bag.size(), capacity()), {font_size(11), Palette::INK.with_alpha(0.75f)});
  const Rect2 close_box = Paint::pixel_rect(l.close);
  Paint::plate(canvas, close_box, Palette::ACCENT);
  Paint::text(canvas, {close_box.x, Paint::centered_baseline(measure(), close_box, font_size(21))}, "×",
              {font_size(21), Palette::PAPER, HAlign::center, close_box.w});

  for (std::size_t i = 0; i < l.slots.size(); ++i) {
    const Rect2 box = Paint::pixel_rect(l.slots[i]);
    const Json& stack = stack_at(static_cast<int>(i));
    const bool tool = stack.is_object() && is_tool_id(json::as_text(json::at(stack, "id")));
    canvas.draw_rect(box, tool ? TOOL_WELL : WELL);
    if (stack.is_object()) {
      paint_stack(canvas, box, stack);
    } else {
      canvas.draw_circle(box.center(), 1.5, Palette::PAPER_DARK);
    }
    const bool selected = static_cast<int>(i) == _selected;
    canvas.draw_rect_outline(box, selected ? Palette::ACCENT : Palette::PAPER_DARK, selected ? 3.0 : 1.0);
  }

  // The lines stop short of EAT only while it shows. A second line too long to fit beside it
  // goes on under the button at the footer's full width, so nothing is cut.
  const auto lines = footer_lines();
  const bool edible = selected_edible();
  const double text_left = panel.x + 10;
  const double full = l.footer.w - 20;
  // In a panel 256 wide the text gets 172 beside the button: it starts at 10 and ends by 182, and
  // EAT begins at 190. Without the button it gets 236.
  const double beside = edible ? l.footer.w - 84 : full;
  Paint::text(canvas, {text_left, l.footer.y + 20},
              ellipsize(lines[0], beside, width_of(measure(), font_size(13), size_factor_width(0.55))),
              {font_size(13), Palette::INK});
  if (lines.size() > 1) {
    const int size = font_size(9);
    const WidthOf width = width_of(measure(), size, size_factor_width(0.55));
    const Paint::Label style{size, Palette::INK.with_alpha(0.75f)};
    std::vector<std::string> wrapped{lines[1]};
    // Wrapped at the narrow width; the first piece stays beside the button and the others are
    // joined again into a single line below.
    if (width(lines[1]) > beside) wrapped = wrap_text(lines[1], beside, width);
    Paint::text(canvas, {text_left, l.footer.y + 36}, wrapped.front(), style);
    if (wrapped.size() > 1) {
      std::string rest;
      for (std::size_t i = 1; i < wrapped.size(); ++i) rest += (i > 1 ? " " : "") + wrapped[i];
      // Without a font there are no metrics to ask for, so the ascent is taken as 0.8 of the size.
      const FontMetrics m = measure().has_font() ? canvas.font_metrics("", size) : FontMetrics{size * 0.8, size * 0.2};
      // Adding the ascent puts the top of the text 2 below the button, and rounding up keeps the
      // baseline on a whole pixel.
      const double baseline = std::ceil(Paint::pixel_rect(l.eat).bottom() + 2 + m.ascent);
      Paint::text(canvas, {text_left, baseline}, ellipsize(rest, full, width), style);
    }
  }
  if (edible) {
    const Rect2 eat = Paint::pixel_rect(l.eat);
    Paint::plate(canvas, eat, Palette::ACCENT);
    Paint::text(canvas, {eat.x, Paint::centered_baseline(measure(), eat, font_size(12))}, "EAT",
                {font_size(12), Palette::PAPER, HAlign::center, eat.w});
  }

  const Json& selected_stack = stack_at(_selected);
  const Json& refs = json::get_arr(_game->data, "favourites");
  for (std::size_t i = 0; i < l.favourites.size(); ++i) {
    const Rect2 box = Paint::pixel_rect(l.favourites[i]);
    // pinned is the item to draw, while ref is the stored favourite entry that the selected stack
    // is compared with. The entry list may hold fewer than five, hence the size test.
    const Json& pinned = _game->favourite_item(static_cast<int>(i));
    const Json& ref = i < refs.size() ? refs[i] : json::null_value();
    const bool matches = selected_stack.is_object() && GameState::favourite_matches(ref, selected_stack);
    const bool tool = pinned.is_object() && json::as_text(json::at(pinned, "id")).rfind("tool_", 0) == 0;
    // The fill tells whether the selected stack is pinned here, and the outline below marks the
    // target that CONFIRM would use; a box can show both.
    canvas.draw_rect(box, matches ? Palette::ACCENT : tool ? TOOL_WELL : WELL);
    if (pinned.is_object() && !pinned.empty()) paint_stack(canvas, box, pinned);
    const bool target = static_cast<int>(i) == _target;
    canvas.draw_rect_outline(box, target ? Palette::GOLD : Palette::PAPER_DARK, target ? 3.0 : 1.0);
    Paint::text(canvas, {box.x + 3, box.y + 10}, std::to_string(i + 1), {font_size(8), Palette::INK});
  }
}

}  // namespace loamridge
