/*
 * Lists what a vendor sells, or what the player can sell to it, and carries out the chosen deal.
 * The row list is never stored: it is rebuilt from the game record and content on each use, so
 * input, painting and hit regions follow the current record. Confirming a row dispatches on its
 * kind to one rule call, whose result sets the notice and fires one of two signals. It needs its
 * game and content pointers set and a vendor opened before it shows any rows. Selection and scroll
 * are indices into the rebuilt list, so they are clamped again after each deal.
 */
#include "ui/shop_menu.hpp"

#include <algorithm>
#include <cmath>

#include "platform/host.hpp"
#include "platform/node.hpp"
#include "platform/system.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/economy.hpp"
#include "sim/mine.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {

namespace {

// Codes missing from this table are shown as their own words, capitalized, so a new code needs an
// entry only for a better sentence.
constexpr std::pair<std::string_view, std::string_view> REFUSAL_TEXTS[] = {
    {"no_gold", "Not enough gold."},
    {"no_item", "You do not have that item."},
    {"no_geode", "Bring Anvil a geode."},
    {"no_bars", "That upgrade needs the listed metal bars."},
    {"already_upgrading", "A tool is already at the smithy."},
    {"already_owned", "You already own that upgrade."},
    {"maxed", "That tool is fully upgraded."},
    {"no_upgrade", "That project is still locked."},
    {"wrong_category", "This vendor does not buy that item."},
    {"bad_quantity", "Choose a positive quantity."},
};

// Indexed by the tool's current tier, giving the name of the one after it: tier 0 leads to copper,
// tier 2 to moonsteel.
constexpr std::string_view NEXT_TIERS[] = {"copper", "gold", "moonsteel"};

std::string item_name(const ContentDb& content, const std::string& id) {
  const Json& name = json::at(content.item(id), "name");
  return name.is_string() ? name.get<std::string>() : id;
}

// The cast makes the argument match %lld on platforms where the 64-bit integer type is long.
// Values that are not whole numbers fall back to 0.
long long whole(const Json& value) { return static_cast<long long>(json::whole_or(value, 0)); }

// Touches only the bytes a to z, so the bytes of multi-byte UTF-8 characters pass through
// unchanged.
std::string upper_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

}  // namespace

// An unknown vendor gives no rows. BUY rows come in a fixed order: stock, upgrades, then tools and
// services for one vendor. A row's position here is what the menu's selection refers to.
std::vector<ShopRow> shop_rows(const GameState& game, const ContentDb& content, std::string_view vendor_id, int mode) {
  std::vector<ShopRow> rows;
  const Json& vendor = content.vendor(vendor_id);
  if (!vendor.is_object()) return rows;
  // Only 1 means selling; any other value falls through to the BUY rows.
  if (mode == 1) {
    const Json& buys = json::get_arr(vendor, "buysCategories");
    // One row is made for each stack, not each item id, so two stacks of the same item appear
    // twice.
    for (const Json& stack : json::get_arr(game.data, "inventory")) {
      if (!stack.is_object()) continue;
      const std::string id = json::as_text(json::at(stack, "id"));
      const Json category = Economy::category_of(content, id);
      if (std::find(buys.begin(), buys.end(), category) == buys.end()) continue;
      // The copy keeps the stack's other keys but has qty 1, so both the price and the later sale
      // are for a single unit. The label still shows the full count: a stack of 12 reads "×12 ·
      // sell one for ...".
      Json one = stack;
      one["qty"] = 1;
      const long long price = static_cast<long long>(Economy::sell_price(game.data, content, one));
      rows.push_back({"sell", id, one,
                      printf_text("%s ×%lld · sell one for %lldg", item_name(content, id).c_str(),
                                  whole(json::at(stack, "qty")), price)});
    }
    return rows;
  }
  for (const Json& entry : Economy::vendor_stock(game.data, content, vendor_id)) {
    const std::string id = json::as_text(json::at(entry, "item"));
    const long long qty = whole(json::at(entry, "qty"));
    // The batch size appears only above 1: qty 5 adds " · ×5", while 1 or a missing qty adds
    // nothing.
    const std::string batch = qty > 1 ? printf_text(" · ×%lld", qty) : std::string();
    rows.push_back({"stock", id, Json(),
                    printf_text("%s · %lldg%s", item_name(content, id).c_str(), whole(json::at(entry, "price")),
                                batch.c_str())});
  }
  const Json& owned = json::get_obj(game.data, "upgrades");
  for (const Json& upgrade : json::get_arr(vendor, "upgrades")) {
    const std::string id = json::as_text(json::at(upgrade, "id"));
    // Owned upgrades stay in the list with OWNED in place of a price, so buying one does not shift
    // the rows below it.
    const bool has = json::at(owned, id) == Json(true);
    const std::string price = has ? "OWNED" : printf_text("%lldg", whole(json::at(upgrade, "price")));
    rows.push_back({"upgrade", id, Json(),
                    printf_text("%s · %s", json::as_text(json::at(upgrade, "name")).c_str(), price.c_str())});
  }
  if (vendor_id == "anvil") {
    const Json& tiers = json::get_obj(game.data, "tool_tiers");
    for (const Json& tool : json::get_arr(json::get_obj(vendor, "toolUpgrades"), "tools")) {
      const std::string id = json::as_text(tool);
      const std::int64_t tier = json::whole_or(json::at(tiers, id), 0);
      // The range check guards the array index. A tool with no recorded tier counts as 0 and
      // offers copper; tier 3 shows max, and its row remains listed.
      const std::string_view next = tier >= 0 && tier < 3 ? NEXT_TIERS[tier] : std::string_view("max");
      rows.push_back({"tool", id, Json(),
                      printf_text("%s upgrade · %s", capitalize_words(id).c_str(), capitalize_words(next).c_str())});
    }
    for (const Json& service : json::get_arr(vendor, "services")) {
      rows.push_back({"service", json::as_text(json::at(service, "id")), Json(),
                      printf_text("%s · %lldg", json::as_text(json::at(service, "name")).c_str(),
                                  whole(json::at(service, "price")))});
    }
  }
  return rows;
}

// The full-bag message comes from the game object rather than the table, so it is handled before
// the lookup.
std::string shop_refusal_text(const GameState& game, std::string_view code) {
  if (code == "inventory_full") return game.bag_full_message();
  for (const auto& [c, text] : REFUSAL_TEXTS) {
    if (c == code) return std::string(text);
  }
  return capitalize_words(code);
}

ShopMenu::ShopMenu() : Screen(std::string(NAME)) { hide(); }

// Both pointers are borrowed and must outlive their use here. While either is null, the list is
// empty and nothing is painted or bought.
void ShopMenu::configure(GameState* game, const ContentDb* content) {
  _game = game;
  _content = content;
}

// Returns a fresh list by value, so a caller's copy is a snapshot that does not change when a deal
// alters the record.
std::vector<ShopRow> ShopMenu::rows() const {
  if (!_game || !_content || _vendor.empty()) return {};
  return shop_rows(*_game, *_content, _vendor, mode);
}

// The vendor id is not checked here; an unknown one simply opens with no rows. Mode, cursor,
// notice and events are all reset so that nothing carries over from the last visit.
void ShopMenu::open(std::string_view vendor_id) {
  _vendor = std::string(vendor_id);
  mode = 0;
  _selected = 0;
  _scroll = 0;
  _notice.clear();
  last_transaction_events = Json::array();
  show();
}

Rect2 ShopMenu::panel_rect() const {
  const Vec2 v = view_size();
  return {14, 12, std::max(0.0, v.x - 28), std::max(0.0, v.y - 24)};
}
Rect2 ShopMenu::close_rect() const { return {view_size().x - 62, 18, 42, 32}; }
// The tabs span 28 to 148 and 154 to 274. They end at y 57 + 31 = 88, exactly where the first row
// starts.
Rect2 ShopMenu::mode_rect(int index) const { return {index == 0 ? 28.0 : 154.0, 57, 120, 31}; }
Rect2 ShopMenu::page_rect(int direction) const { return {view_size().x - (direction < 0 ? 142 : 88), 57, 48, 31}; }
// The index counts from the first visible row. Rows are 23 high on a step of 25, leaving a gap of
// 2.
Rect2 ShopMenu::row_rect(int visible_index) const {
  return {27, 88 + visible_index * 25.0, std::max(0.0, view_size().x - 54), 23};
}
// The 151 covers the 88 above the rows and 63 below them for the notice and footer. A view 451
// high gives 300 / 25 = 12 rows.
int ShopMenu::shown_rows() const { return std::max(1, static_cast<int>(std::floor((view_size().y - 151) / 25))); }

// The region names are a contract with the pointer handler, which matches them as text. Row names
// hold the index in the whole list: with scroll 9, the third visible row is "row:11".
std::vector<PointerRegion> ShopMenu::pointer_regions() const {
  std::vector<PointerRegion> regions = {{"close", close_rect()},
                                        {"mode:0", mode_rect(0)},
                                        {"mode:1", mode_rect(1)},
                                        {"page:-1", page_rect(-1)},
                                        {"page:1", page_rect(1)}};
  const int count = static_cast<int>(rows().size());
  const int shown = std::min(shown_rows(), count - _scroll);
  for (int i = 0; i < shown; ++i) regions.push_back({printf_text("row:%d", _scroll + i), row_rect(i)});
  return regions;
}

// The fixed-position tabs can reach past the edge of a narrow view, so points outside the view are
// ruled out first.
std::string ShopMenu::pointer_element_at(Vec2 point) const {
  if (!Rect2({0, 0}, view_size()).contains(point)) return {};
  return resolve_pointer_regions(point, pointer_regions());
}

// The rows are claimed as one rectangle from the first visible row to the last; with no rows it
// stays a default rectangle.
std::vector<PointerRegion> ShopMenu::pixel_evidence_claims() const {
  const int shown = std::min(shown_rows(), static_cast<int>(rows().size()) - _scroll);
  Rect2 span;
  if (shown > 0) span = row_rect(0).merged(row_rect(shown - 1));
  return {{"shop_panel", panel_rect()}, {"shop_rows", span}};
}

std::string ShopMenu::footer() const {
  return touch_mode() ? "tap buy/sell · tap an item · tap × to close"
                      : "←/→ buy or sell · ↑/↓ choose · Enter confirm · Esc close";
}

// The selection is clamped before scroll follows it, so callers may pass in an out-of-range
// selection. The count must come from the current list. With 12 shown and selection 14, scroll
// moves from 0 to 3.
void ShopMenu::keep_in_view(int count) {
  const int shown = shown_rows();
  _selected = std::clamp(_selected, 0, std::max(0, count - 1));
  if (_selected < _scroll) _scroll = _selected;
  if (_selected >= _scroll + shown) _scroll = _selected - shown + 1;
  _scroll = std::clamp(_scroll, 0, std::max(0, count - shown));
}

void ShopMenu::sync() { keep_in_view(static_cast<int>(rows().size())); }

// Choosing the tab already in use also resets the cursor and clears the notice.
void ShopMenu::set_mode(int value) {
  mode = std::clamp(value, 0, 1);
  _selected = 0;
  _scroll = 0;
  _notice.clear();
}

void ShopMenu::move(int by) {
  // This may leave the range for a moment, such as 0 - 1 = -1; the next call brings it back to 0.
  _selected += by;
  keep_in_view(static_cast<int>(rows().size()));
}

void ShopMenu::page(int direction) {
  const int count = static_cast<int>(rows().size());
  const int shown = shown_rows();
  // Pages overlap by one row: with 12 shown of 30, scroll goes 0, 11, 18, where the clamp ends it.
  // The selection then jumps to the top visible row.
  _scroll = std::clamp(_scroll + direction * std::max(1, shown - 1), 0, std::max(0, count - shown));
  _selected = std::clamp(_scroll, 0, std::max(0, count - 1));
}

void ShopMenu::activate() {
  if (!_game || !_content) return;
  // The row used below is a reference into this local list, so it stays valid while the rule calls
  // change the game record.
  const auto list = rows();
  // An empty section is the usual way to get here, since the selection rests at 0. It counts as a
  // denial and drops the events of the previous deal.
  if (_selected < 0 || _selected >= static_cast<int>(list.size())) {
    last_transaction_events = Json::array();
    _notice = "nothing is available in this section.";
    denied.emit();
    return;
  }
  const ShopRow& row = list[static_cast<std::size_t>(_selected)];
  // This result stands if no kind below matches, so an unknown kind ends as a refusal instead of
  // passing silently.
  ActionResult result = ActionResult::fail("no_vendor");
  // Each branch makes one rule call. The service branch passes no id, so every service row runs
  // the same action; the sell branch passes the single-unit copy, not the whole stack.
  if (row.kind == "stock") result = Economy::vendor_buy(*_game, _vendor, row.id);
  else if (row.kind == "upgrade") result = Economy::vendor_buy_upgrade(*_game, _vendor, row.id);
  else if (row.kind == "tool") result = Economy::buy_tool_upgrade(*_game, row.id);
  else if (row.kind == "service") result = Mine::crack_geode(*_game);
  else if (row.kind == "sell") result = Economy::vendor_sell(*_game, _vendor, row.item);
  if (!result.ok()) {
    last_transaction_events = Json::array();
    _notice = shop_refusal_text(*_game, result.error());
    keep_in_view(static_cast<int>(rows().size()));
    denied.emit();
    return;
  }
  last_transaction_events = result.events();
  _notice = "Transaction complete.";
  // The list is rebuilt rather than reusing the earlier count, because a deal can remove a row. If
  // 5 rows become 4 while the last is selected, the selection moves from 4 to 3.
  keep_in_view(static_cast<int>(rows().size()));
  // The signal passes a reference, and a handler that reopens the shop clears the notice, so a
  // separate copy is sent.
  const std::string message = _notice;
  transaction.emit(message);
}

// Without a tree all keys are ignored. Q and E switch between buying and selling here; they do not
// page.
void ShopMenu::key_press(const InputEvent& event) {
  if (!tree()) return;
  const InputMap& map = tree()->input_map();
  auto is = [&](std::string_view action) { return map.is_action_pressed(event, action); };
  if (is(Actions::CANCEL) || is(Actions::JOURNAL)) {
    close();
  } else if (is(Actions::MOVE_UP)) {
    move(-1);
  } else if (is(Actions::MOVE_DOWN)) {
    move(+1);
  } else if (is(Actions::CONFIRM)) {
    activate();
  } else if (event.is_key_press(Key::left) || event.is_key_press(Key::q)) {
    set_mode(0);
  } else if (event.is_key_press(Key::right) || event.is_key_press(Key::e)) {
    set_mode(1);
  }
}

bool ShopMenu::pointer_press(Vec2 point, const InputEvent&) {
  const std::string id = pointer_element_at(point);
  if (id.empty()) return false;
  if (id == "close") close();
  else if (id == "mode:0") set_mode(0);
  else if (id == "mode:1") set_mode(1);
  else if (id == "page:-1") page(-1);
  else if (id == "page:1") page(1);
  else if (id.rfind("row:", 0) == 0) {
    // The number is already an index into the whole list, so scroll must not be added: "row:11"
    // selects row 11. Activation checks the range again.
    _selected = std::stoi(id.substr(4));
    activate();
  }
  // Any named region uses up the press, even a name that matched no branch above.
  return true;
}

void ShopMenu::paint(Canvas& canvas) {
  if (!_game || !_content || _vendor.empty()) return;
  const Vec2 v = view_size();
  const Rect2 panel = Paint::pixel_rect(panel_rect());
  Paint::veil_around(canvas, v, panel, Palette::INK.with_alpha(0.91f));
  Paint::plate(canvas, panel, Palette::PAPER, Palette::PAPER_DARK, 3.0);
  const Json& name = json::at(_content->vendor(_vendor), "name");
  Paint::text(canvas, {28, 42}, name.is_string() ? upper_ascii(name.get<std::string>()) : "VALLEY SHOP",
              {font_size(21), Palette::INK});
  // Right-aligned in a box from 0 to v.x - 70, so the gold ends 8 short of the close button at v.x
  // - 62.
  Paint::text(canvas, {0, 42}, printf_text("%lldg", static_cast<long long>(json::whole_or(json::at(_game->data, "gold"), 0))),
              {font_size(17), Palette::INK, HAlign::right, v.x - 70});
  const Rect2 close_box = close_rect();
  Paint::plate(canvas, close_box, Palette::ACCENT);
  Paint::text(canvas, {close_box.x, Paint::centered_baseline(measure(), close_box, font_size(21))}, "×",
              {font_size(21), Palette::PAPER, HAlign::center, close_box.w});
  for (int m = 0; m < 2; ++m) {
    const Rect2 tab = mode_rect(m);
    const bool current = m == mode;
    Paint::plate(canvas, tab, current ? Palette::ACCENT : Palette::PAPER_DARK);
    Paint::text(canvas, {tab.x, Paint::centered_baseline(measure(), tab, font_size(13))}, m == 0 ? "BUY" : "SELL",
                {font_size(13), current ? Palette::PAPER : Palette::INK, HAlign::center, tab.w});
  }
  for (int d : {-1, 1}) {
    const Rect2 r = page_rect(d);
    Paint::plate(canvas, r, Palette::PAPER_DARK);
    Paint::text(canvas, {r.x, Paint::centered_baseline(measure(), r, font_size(14))}, d < 0 ? "▲" : "▼",
                {font_size(14), Palette::INK, HAlign::center, r.w});
  }
  // One list serves the whole pass, so the row count and the labels agree.
  const auto list = rows();
  // Only the exact value "1" hides the row texts; the row plates are still painted. Without a tree
  // the labels are shown.
  const bool labels = !(tree() && tree()->host().environment(ROW_PAINT_SWITCH) == std::optional<std::string>("1"));
  const int size = font_size(14);
  const int shown = std::min(shown_rows(), static_cast<int>(list.size()) - _scroll);
  for (int i = 0; i < shown; ++i) {
    const int index = _scroll + i;
    const Rect2 r = row_rect(i);
    const bool selected = index == _selected;
    Paint::plate(canvas, r, selected ? Palette::GOLD.with_alpha(0.45f) : Palette::PAPER_DARK.with_alpha(0.22f),
                 selected ? Palette::ACCENT : Color::transparent(), 2.0);
    if (!labels) continue;
    // The voice rule is applied only when painting, so the labels in the row list keep their
    // original case.
    const std::string text = ellipsize(normalize_voice_text(list[static_cast<std::size_t>(index)].label), r.w - 20,
                                       width_of(measure(), size, size_factor_width(0.55)));
    Paint::text(canvas, {r.x + 10, Paint::centered_baseline(measure(), r, size)}, text, {size, Palette::INK});
  }
  if (list.empty()) Paint::text(canvas, {38, 108}, "nothing available.", {size, Palette::INK.with_alpha(0.6f)});
  if (!_notice.empty()) {
    // The stored notice keeps its capitals for callers that read it; only the painted text goes
    // through the voice rule.
    Paint::text(canvas, {28, v.y - 42}, normalize_voice_text(_notice), {font_size(13), Palette::ACCENT});
  }
  Paint::text(canvas, {28, v.y - 22}, footer(), {font_size(11), Palette::INK.with_alpha(0.75f)});
}

}  // namespace loamridge
