/*
 * Runs the journal window: it builds rows from the current tab, places them on screen, and turns
 * keys and taps into selection, scrolling, tab changes and actions. Rows are not kept as truth;
 * most methods ask the tab for them afresh, and sync() stores one copy for drawing and pulls
 * selection and scroll back into its range. An action goes out through a JournalContext, and the
 * tab writes its answers there for activate() to carry out. Painting and hit testing share the
 * same rectangle methods, so a change to one moves both. configure() has to supply the record and
 * content before rows, actions or painting do anything.
 */
#include "ui/journal/journal.hpp"

#include <algorithm>
#include <cmath>

#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/node.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/mail.hpp"
#include "ui/journal/almanac_tab.hpp"
#include "ui/journal/calendar_tab.hpp"
#include "ui/journal/craft_tab.hpp"
#include "ui/journal/depth_cards.hpp"
#include "ui/journal/friends_tab.hpp"
#include "ui/journal/mail_tab.hpp"
#include "ui/journal/pack_tab.hpp"
#include "ui/journal/scents_tab.hpp"
#include "ui/journal/skills_tab.hpp"
#include "ui/journal/settings_tab.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {

namespace {

// Handed to size_factor_width by text_width, ellipsize and wrap_text alike, so measuring, cutting
// and wrapping agree on the width of a string.
constexpr double NO_FONT_FACTOR = 0.55;

}  // namespace

// Each of the twelve slots has to be filled, because the other methods dereference _tabs[_tab]
// without a null test. The page starts hidden until open().
Journal::Journal() : Screen(std::string(NAME)) {
  _tabs[TAB_PACK] = std::make_unique<PackTab>();
  _tabs[TAB_SKILLS] = std::make_unique<SkillsTab>();
  _tabs[TAB_FRIENDS] = std::make_unique<FriendsTab>();
  _tabs[TAB_SCENTS] = std::make_unique<ScentsTab>();
  _tabs[TAB_BUNDLES] = std::make_unique<BundlesTab>();
  _tabs[TAB_REQUESTS] = std::make_unique<RequestsTab>();
  _tabs[TAB_RESIDENTS] = std::make_unique<ResidentsTab>();
  _tabs[TAB_MAIL] = std::make_unique<MailTab>();
  _tabs[TAB_ALMANAC] = std::make_unique<AlmanacTab>();
  _tabs[TAB_CALENDAR] = std::make_unique<CalendarTab>();
  _tabs[TAB_CRAFT] = std::make_unique<CraftTab>();
  auto settings = std::make_unique<SettingsTab>();
  // The plain pointer is taken before the move empties `settings`. _tabs keeps ownership;
  // _settings only saves a cast when the import prompt is queried or cancelled.
  _settings = settings.get();
  _tabs[TAB_SETTINGS] = std::move(settings);
  hide();
}

Journal::~Journal() = default;

// Both pointers are borrowed and must outlive their use here. While either is null, rows() is
// empty and activate() and paint() return at once.
void Journal::configure(GameState* game, const ContentDb* content) {
  _game = game;
  _content = content;
}

bool Journal::confirming_import() const { return _settings->confirming_import(); }

// Built anew for each call, so the answer fields start empty and no notice or item leaks from one
// action into the next. The const_cast lets const callers such as rows() fill the non-const
// journal pointer.
JournalContext Journal::context() const {
  JournalContext ctx;
  ctx.game = _game;
  ctx.content = _content;
  ctx.host = tree() ? &tree()->host() : nullptr;
  ctx.touch_mode = touch_mode();
  ctx.journal = const_cast<Journal*>(this);
  return ctx;
}

std::vector<JournalRow> Journal::rows() const {
  if (!_game || !_content) return {};
  return _tabs[static_cast<std::size_t>(_tab)]->rows(context());
}

std::vector<DepthCardRow> Journal::depth_card_state(int page_tab) const {
  // The range test relies on BUNDLES, REQUESTS and RESIDENTS keeping adjacent numbers, 4 to 6. It
  // also guards the unchecked cast below: those three slots must hold DepthCardTab types.
  if (page_tab < TAB_BUNDLES || page_tab > TAB_RESIDENTS) return {};
  return static_cast<const DepthCardTab&>(*_tabs[static_cast<std::size_t>(page_tab)]).cards(context());
}

bool Journal::row_selectable(int index) const {
  const auto list = rows();
  return index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<std::size_t>(index)].selectable;
}

// An out-of-range tab is clamped, so 40 opens tab 11. The old notice is cleared before the
// recovery check, which may set a new one, and sync() comes last so that it sees the tabs already
// reset.
void Journal::open(int start_tab) {
  _tab = std::clamp(start_tab, 0, TAB_COUNT - 1);
  _selection = 0;
  _scroll = 0;
  _notice.clear();
  cancel_import();
  for (auto& tab : _tabs) tab->reset();
  if (_game && _game->data.is_object() && json::get_bool(_game->data, "_recovered_previous")) {
    // Told once per run: the key never reaches the save file.
    _game->data.erase("_recovered_previous");
    _notice = std::string(RECOVERY_NOTICE);
  }
  show();
  sync();
}

// ---- geometry ----

Rect2 Journal::panel_rect() const {
  // Leaves 14 at the sides and 12 above and below: an 800 by 600 window gives a panel of 772 by
  // 576.
  const Vec2 v = view_size();
  return {14, 12, v.x - 28, v.y - 24};
}
Rect2 Journal::close_rect() const { return {view_size().x - 62, 18, 42, 30}; }
Rect2 Journal::tab_rect(int index) const {
  // The pitch includes a gap of 3. In a window 1008 wide it is 960 / 12 = 80, so tab 2 starts at x
  // = 184 and is 77 wide.
  const double pitch = (view_size().x - 48) / TAB_COUNT;
  return {24 + index * pitch, 58, pitch - 3, 29};
}
Rect2 Journal::page_rect(int direction) const { return {view_size().x - (direction < 0 ? 100 : 58), 91, 36, 24}; }
// `n` counts from the top of the visible page, not from the start of the list. Rows are 20 high on
// a pitch of 22, so n = 3 sits at y = 159.
Rect2 Journal::line_row_rect(int n) const { return {29, 93 + 22.0 * n, view_size().x - 58, 20}; }
Rect2 Journal::skill_card_rect(int n) const { return {29, 116 + 49.0 * n, std::max(250.0, view_size().x - 58), 46}; }
Rect2 Journal::friend_card_rect(int n) const {
  return {29, 101 + 34.0 * n, std::max(250.0, view_size().x - 58), 32};
}
Rect2 Journal::depth_card_rect(int n) const { return {29, 101 + 52.0 * n, std::max(250.0, view_size().x - 58), 48}; }

// The kind of the current tab picks the rectangle, for taps as well as for the evidence span. A
// single page has no rows and yields an empty rectangle; plain lines leave the switch for the
// final return.
Rect2 Journal::painted_row_rect(int n) const {
  switch (_tabs[static_cast<std::size_t>(_tab)]->kind()) {
    case JournalRowKind::skill_card: return skill_card_rect(n);
    case JournalRowKind::friend_card: return friend_card_rect(n);
    case JournalRowKind::depth_card: return depth_card_rect(n);
    case JournalRowKind::single_page: return {};
    case JournalRowKind::line: break;
  }
  return line_row_rect(n);
}

// The divisors 52 and 22 have to match the pitches in depth_card_rect and line_row_rect. A height
// of 300 leaves 160, which is 3 depth cards or 7 lines. The floor of one keeps a very short window
// scrollable.
int Journal::visible_rows() const {
  const double h = view_size().y;
  if (_tabs[static_cast<std::size_t>(_tab)]->kind() == JournalRowKind::depth_card)
    return std::max(1, std::min(5, static_cast<int>(std::floor((h - 140) / 52))));
  return std::max(1, std::min(10, static_cast<int>(std::floor((h - 140) / 22))));
}

// The ids made here are parsed again by pointer_press, so their prefixes and numbers must stay in
// step with it.
std::vector<PointerRegion> Journal::pointer_regions() const {
  std::vector<PointerRegion> regions = {{"close", close_rect()}};
  for (int i = 0; i < TAB_COUNT; ++i) regions.push_back({printf_text("tab:%d", i), tab_rect(i)});
  regions.push_back({"page:-1", page_rect(-1)});
  regions.push_back({"page:1", page_rect(1)});
  const JournalRowKind kind = _tabs[static_cast<std::size_t>(_tab)]->kind();
  if (kind == JournalRowKind::single_page) return regions;
  const int count = static_cast<int>(rows().size());
  // Skill and friend cards are listed from the first one, with no regard to _scroll. The remaining
  // kinds show a window on the list.
  if (kind == JournalRowKind::skill_card || kind == JournalRowKind::friend_card) {
    for (int i = 0; i < count; ++i) regions.push_back({printf_text("row:%d", i), painted_row_rect(i)});
    return regions;
  }
  const int shown = std::min(visible_rows(), count - _scroll);
  // The id carries the list index while the rectangle uses the page position: with _scroll at 4,
  // the top rectangle is "row:4". If the list has shrunk below _scroll, `shown` is negative and no
  // row is added.
  for (int i = 0; i < shown; ++i) regions.push_back({printf_text("row:%d", _scroll + i), painted_row_rect(i)});
  return regions;
}

std::string Journal::pointer_element_at(Vec2 point) const {
  // A point outside the window gives an empty id, which pointer_press reports as not handled.
  if (!Rect2({0, 0}, view_size()).contains(point)) return {};
  return resolve_pointer_regions(point, pointer_regions());
}

std::vector<PointerRegion> Journal::pixel_evidence_claims() const {
  Rect2 span;
  bool any = false;
  for (const auto& region : pointer_regions()) {
    if (!region.id.starts_with("row:")) continue;
    // The first row replaces the default rectangle instead of merging with it, so the span covers
    // real rows only. With no rows it stays at the default.
    span = any ? span.merged(region.rect) : region.rect;
    any = true;
  }
  return {{"journal_panel", panel_rect()}, {"journal_rows", span}};
}

// ---- text ----

int Journal::unread_mail() const {
  if (!_game) return 0;
  return static_cast<int>(Mail::unread_count(_game->data));
}

std::string Journal::tab_label(int index) const {
  const std::string label(_tabs[static_cast<std::size_t>(std::clamp(index, 0, TAB_COUNT - 1))]->label());
  const int unread = index == TAB_MAIL ? unread_mail() : 0;
  // With three unread letters the mail label gains " 3●". That makes it wider, which is why
  // tab_font_size measures this text and not the bare label.
  return unread > 0 ? printf_text("%s %d●", label.c_str(), unread) : label;
}

// Repeats the width used by tab_rect, the pitch less 3, with a floor for narrow windows.
double Journal::tab_cell_width() const { return std::max(16.0, (view_size().x - 48) / TAB_COUNT - 3); }
double Journal::tab_text_width() const { return std::max(8.0, tab_cell_width() - 2); }

// Finds one size for the whole strip by stepping down until the widest label fits its cell. It
// stops at TAB_FONT_MIN even if a label is still too wide.
int Journal::tab_font_size() const {
  int size = font_size(10);
  const double room = tab_text_width();
  while (size > TAB_FONT_MIN) {
    double widest = 0;
    for (int i = 0; i < TAB_COUNT; ++i) widest = std::max(widest, text_width(tab_label(i), size));
    if (widest <= room) break;
    --size;
  }
  return size;
}

double Journal::text_width(std::string_view text, int size) const {
  return measure().width(text, size, size_factor_width(NO_FONT_FACTOR));
}

double Journal::content_width() const { return std::max(120.0, view_size().x - 72); }

std::string Journal::ellipsize(std::string_view text, double max_width, int size) const {
  // The namespace is spelled out because the member of the same name would otherwise hide the free
  // function.
  return loamridge::ellipsize(text, max_width, width_of(measure(), size, size_factor_width(NO_FONT_FACTOR)));
}

std::vector<std::string> Journal::wrap_text(std::string_view text, double max_width, int size) const {
  return loamridge::wrap_text(text, max_width, width_of(measure(), size, size_factor_width(NO_FONT_FACTOR)));
}

// ---- selection and scrolling ----

int Journal::snap_selection(int index, const std::vector<JournalRow>& list) const {
  const auto selectable = [&](int i) {
    return i >= 0 && i < static_cast<int>(list.size()) && list[static_cast<std::size_t>(i)].selectable;
  };
  if (selectable(index)) return index;
  for (int i = index - 1; i >= 0; --i) {
    if (selectable(i)) return i;
  }
  return index;
}

// Scrolls no further than needed: with ten rows shown from 0, selecting row 12 moves _scroll to 3.
// The last clamp stops the page from running past the end of the list.
void Journal::ensure_visible(int count) {
  const int shown = visible_rows();
  if (_selection < _scroll) _scroll = _selection;
  if (_selection >= _scroll + shown) _scroll = _selection - shown + 1;
  _scroll = std::clamp(_scroll, 0, std::max(0, count - shown));
}

void Journal::sync() {
  _synced_rows = rows();
  const auto& list = _synced_rows;
  const int count = static_cast<int>(list.size());
  // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs its low
  // bound not to exceed the high one.
  _selection = snap_selection(std::clamp(_selection, 0, std::max(0, count - 1)), list);
  // Scroll is only clamped here and does not follow the selection. Calling ensure_visible instead
  // would drag a long letter back to its header at the next draw.
  _scroll = std::clamp(_scroll, 0, std::max(0, count - visible_rows()));
}

void Journal::move_selection(int direction) {
  cancel_import();
  const auto list = rows();
  const int count = static_cast<int>(list.size());
  if (direction > 0) {
    // Down pages through an open letter before it moves on.
    int last_body = -1;
    for (int i = 0; i < count; ++i) {
      if (list[static_cast<std::size_t>(i)].body) last_body = i;
    }
    // With 15 rows, ten shown and a body ending at row 14, the first press down scrolls to 5. The
    // body's end is then on the page, so the next press moves the selection.
    if (last_body >= 0 && last_body >= _scroll + visible_rows()) {
      scroll_page(+1);
      return;
    }
  }
  // Steps over rows that cannot be selected. If the walk leaves the list, the selection stays
  // where it was.
  int target = _selection + direction;
  while (target >= 0 && target < count && !list[static_cast<std::size_t>(target)].selectable) target += direction;
  if (target >= 0 && target < count) _selection = target;
  _selection = snap_selection(std::clamp(_selection, 0, std::max(0, count - 1)), list);
  ensure_visible(count);
}

void Journal::scroll_page(int direction) {
  const int count = static_cast<int>(rows().size());
  const int shown = visible_rows();
  // Moves one row less than a full page, so a row of the old page stays in view: ten shown means a
  // step of 9. The max keeps the step from becoming zero when one row fits.
  _scroll = std::clamp(_scroll + direction * std::max(1, shown - 1), 0, std::max(0, count - shown));
  // In the mail tab the selection stays on its letter while the body scrolls; elsewhere it jumps
  // to the top row of the new page.
  if (_tab != TAB_MAIL) _selection = std::clamp(_scroll, 0, std::max(0, count - 1));
}

// Resetting the tabs closes an open letter, so selection and scroll restart at 0 to match. The
// notice is left standing.
void Journal::set_tab(int index) {
  cancel_import();
  _tab = std::clamp(index, 0, TAB_COUNT - 1);
  for (auto& tab : _tabs) tab->reset();
  _selection = 0;
  _scroll = 0;
}

void Journal::cancel_import() { _settings->cancel_import(); }

void Journal::activate(int row) {
  if (!_game || !_content) return;
  JournalContext ctx = context();
  _tabs[static_cast<std::size_t>(_tab)]->activate(ctx, row);
  if (ctx.notice) _notice = *ctx.notice;
  // The text scale is applied before sync() rebuilds the rows, so rows that measure text use the
  // new size. Signals follow sync(), so listeners that query the journal find settled selection
  // and scroll.
  if (ctx.apply_settings) configure_accessibility(json::get_obj(_game->data, "settings"));
  sync();
  if (ctx.events) state_changed.emit(*ctx.events);
  if (ctx.item) {
    const Json copy = *ctx.item;
    item_activated.emit(copy);
    close();
  }
}

// A miss is stored as a null texture, so the asset store is not asked again on later frames. Map
// entries do not move on insertion, so the returned reference survives further loads.
const TexturePtr& Journal::icon_texture(const std::string& path) const {
  auto it = _icons.find(path);
  if (it == _icons.end()) {
    TexturePtr texture;
    if (tree() && !path.empty()) {
      AssetStore& assets = tree()->host().assets();
      if (assets.exists(path)) texture = assets.texture(path);
    }
    it = _icons.emplace(path, texture).first;
  }
  return it->second;
}

void Journal::draw_progress_card_chrome(Canvas& canvas, const Rect2& card, bool selected, const std::string& icon,
                                        double progress, const Rect2& bar, bool gold_outline) const {
  const Rect2 r = Paint::pixel_rect(card);
  canvas.draw_rect(r, selected ? Palette::GOLD.with_alpha(0.28f) : Palette::PAPER_DARK.with_alpha(0.22f));
  canvas.draw_rect_outline(r, selected && gold_outline ? Palette::GOLD : Palette::PAPER_DARK, 1.0);
  if (const TexturePtr& texture = icon_texture(icon)) canvas.draw_texture(*texture, {r.x + 6, r.y + 7, 30, 30});
  const Rect2 track = Paint::pixel_rect(bar);
  canvas.draw_rect(track, Palette::TRACK);
  // The fill runs inside a border of 1 on each side: a track 102 wide at progress 0.25 gets 25.
  // Progress outside 0 to 1 is clamped.
  const double fill = (track.w - 2) * std::clamp(progress, 0.0, 1.0);
  if (fill > 0) canvas.draw_rect({track.x + 1, track.y + 1, fill, track.h - 2}, Palette::GOLD);
}

// ---- input ----

void Journal::key_press(const InputEvent& event) {
  if (!tree()) return;
  const InputMap& map = tree()->input_map();
  auto is = [&](std::string_view action) { return map.is_action_pressed(event, action); };
  // While a restore waits for confirmation, cancel only withdraws it; a second press closes the
  // journal.
  if (is(Actions::CANCEL)) {
    if (confirming_import()) {
      cancel_import();
      _notice = "Restore cancelled.";
    } else {
      close();
    }
  } else if (is(Actions::JOURNAL)) {
    close();
  } else if (is(Actions::MOVE_UP)) {
    move_selection(-1);
  } else if (is(Actions::MOVE_DOWN)) {
    move_selection(+1);
  } else if (is(Actions::CONFIRM)) {
    activate(_selection);
  } else if (event.is_key_press(Key::left) || event.is_key_press(Key::q)) {
    // Adds TAB_COUNT - 1 because the remainder of a negative number is negative in C++. From tab 0
    // this gives 11 % 12 = 11, where -1 would be clamped back to 0.
    set_tab((_tab + TAB_COUNT - 1) % TAB_COUNT);
  } else if (event.is_key_press(Key::right) || event.is_key_press(Key::e)) {
    set_tab((_tab + 1) % TAB_COUNT);
  }
}

bool Journal::pointer_press(Vec2 point, const InputEvent&) {
  const std::string id = pointer_element_at(point);
  if (id.empty()) return false;
  if (id == "close") {
    close();
  } else if (id.starts_with("tab:")) {
    set_tab(std::stoi(id.substr(4)));
  } else if (id == "page:-1" || id == "page:1") {
    scroll_page(id == "page:1" ? 1 : -1);
  } else if (id.starts_with("row:")) {
    const int row = std::stoi(id.substr(4));
    const auto list = rows();
    // A tap on a body line snaps to its letter's header. As `snapped` then differs from `row`, the
    // letter is selected but not activated, and so stays open.
    const int snapped = snap_selection(row, list);
    // A tap on another row drops a pending restore and only selects, so it cannot also toggle.
    const bool moved = snapped != _selection;
    if (moved && confirming_import()) {
      cancel_import();
      _selection = snapped;
      sync();
      return true;
    }
    _selection = snapped;
    sync();
    if (snapped == row) activate(row);
  }
  return true;
}

// ---- drawing ----

void Journal::paint_lines(Canvas& canvas, const std::vector<JournalRow>& list) {
  const int size = font_size(13);
  const int shown = std::min(visible_rows(), static_cast<int>(list.size()) - _scroll);
  const double max_width = view_size().x - 72;
  for (int i = 0; i < shown; ++i) {
    // `i` places the line on the page and `index` finds it in the list; the selection is a list
    // index.
    const int index = _scroll + i;
    const JournalRow& row = list[static_cast<std::size_t>(index)];
    const Rect2 r = line_row_rect(i);
    if (index == _selection && row.selectable) canvas.draw_rect(Paint::pixel_rect(r), Palette::GOLD.with_alpha(0.28f));
    // The voice rule runs before the cut, since it may change the text whose width is measured.
    const std::string text = ellipsize(normalize_voice_text(row.text), max_width, size);
    Paint::text(canvas, {r.x + 6, Paint::centered_baseline(measure(), r, size)}, text,
                {size, row.body ? Palette::INK.with_alpha(0.88f) : Palette::INK});
  }
}

void Journal::paint(Canvas& canvas) {
  if (!_game || !_content) return;
  const Vec2 v = view_size();
  // The backdrop only frames the opaque panel: blending the whole window would cost a software
  // renderer a full-screen pass for pixels the panel then covers.
  const Rect2 panel = Paint::pixel_rect(panel_rect());
  const Color backdrop = Palette::INK.with_alpha(0.9f);
  // The top and bottom strips span the window, while the side strips cover only the panel's
  // height. Overlapping corners would be blended twice and come out darker.
  canvas.draw_rect({0, 0, v.x, panel.y}, backdrop);
  canvas.draw_rect({0, panel.bottom(), v.x, v.y - panel.bottom()}, backdrop);
  canvas.draw_rect({0, panel.y, panel.x, panel.h}, backdrop);
  canvas.draw_rect({panel.right(), panel.y, v.x - panel.right(), panel.h}, backdrop);
  Paint::plate(canvas, panel, Palette::PAPER, Palette::PAPER_DARK, 3.0);
  Paint::text(canvas, {30, 44}, TITLE, {font_size(21), Palette::INK});
  const Rect2 close_box = close_rect();
  Paint::text(canvas, {close_box.x, Paint::centered_baseline(measure(), close_box, font_size(24))}, "×",
              {font_size(24), Palette::ACCENT, HAlign::center, close_box.w});

  // Worked out once before the loop, as it measures all twelve labels for each size it tries.
  const int tab_size = tab_font_size();
  for (int i = 0; i < TAB_COUNT; ++i) {
    const Rect2 r = Paint::pixel_rect(tab_rect(i));
    const bool current = i == _tab;
    canvas.draw_rect(r, current ? Palette::ACCENT : Palette::PAPER_DARK);
    Paint::text(canvas, {r.x, Paint::centered_baseline(measure(), r, tab_size)}, tab_label(i),
                {tab_size, current ? Palette::PAPER : Palette::INK, HAlign::center, r.w});
  }

  // The draw has just run sync(), which built this frame's rows and clamped selection and
  // scrolling over them; the lines are drawn from that same list.
  const JournalTab& page = *_tabs[static_cast<std::size_t>(_tab)];
  if (page.kind() == JournalRowKind::line) {
    paint_lines(canvas, _synced_rows);
    page.draw_over_lines(canvas, context());
  } else {
    page.draw_page(canvas, context());
  }

  for (int d : {-1, 1}) {
    const Rect2 r = Paint::pixel_rect(page_rect(d));
    canvas.draw_rect(r, Palette::PAPER_DARK);
    Paint::text(canvas, {r.x, Paint::centered_baseline(measure(), r, font_size(12))}, d < 0 ? "▲" : "▼",
                {font_size(12), Palette::INK, HAlign::center, r.w});
  }
  if (!_notice.empty()) {
    const int size = font_size(11);
    // On a short window the last row reaches the notice's line; paper behind it keeps it legible.
    const Rect2 panel_box = Paint::pixel_rect(panel_rect());
    // The patch reaches from one font size above the text baseline to 5 below it, and is inset by
    // 3 to spare the panel's edge.
    canvas.draw_rect(Paint::pixel_rect({panel_box.x + 3, v.y - 45 - size, panel_box.w - 6, size + 5.0}), Palette::PAPER);
    Paint::text(canvas, {30, v.y - 45}, ellipsize(normalize_voice_text(_notice), v.x - 60, size),
                {size, Palette::ACCENT});
  }
  Paint::text(canvas, {30, v.y - 27},
              touch_mode() ? "tap tabs/cards · tap × to close" : "←/→ tabs · ↑/↓ select · Enter open · Esc close",
              {font_size(11), Palette::INK.with_alpha(0.72f)});
}

}  // namespace loamridge
