/*
 * Keeps the latest game values and paints the in-game display from them. Setters store state,
 * process runs the timers, and sync refreshes what depends on the view or font. The geometry
 * functions work out rectangles on demand, and painting and other geometry share them, so plates
 * and their text agree on position. The left side is a stack in which each part starts below the
 * one above: level-up banner, goal, mail, mine line. Status and goal check each other, so a hint
 * that repeats the goal is not shown twice.
 */
#include "ui/hud.hpp"

#include <algorithm>
#include <cmath>

#include "platform/node.hpp"
#include "record/text_format.hpp"
#include "sim/rules.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {

namespace {

// A missing field, one that is not a number, or an infinite one gives nullopt, which means no
// value was sent. Fractions are cut towards zero: 7.9 becomes 7.
std::optional<std::int64_t> whole_field(const Json& record, std::string_view key) {
  const auto number = json::as_number(json::at(record, key));
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return static_cast<std::int64_t>(std::trunc(*number));
}

std::optional<std::string> text_field(const Json& record, std::string_view key) {
  const Json& value = json::at(record, key);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

bool same_ignoring_case(std::string_view a, std::string_view b) { return lower_text(a) == lower_text(b); }

int r(double v) { return static_cast<int>(Rules::round_half_away(v)); }

// A lane candidate must lie wholly inside the HUD, edges included.
bool inside(const Rect2& rect, Vec2 view) {
  return rect.x >= 0 && rect.y >= 0 && rect.right() <= view.x && rect.bottom() <= view.y;
}

}  // namespace

HudData HudData::from_json(const Json& record) {
  HudData d;
  d.time = text_field(record, "time");
  d.date = text_field(record, "date");
  d.gold = whole_field(record, "gold");
  d.energy = whole_field(record, "energy");
  d.energy_max = whole_field(record, "energy_max");
  d.seeds = whole_field(record, "seeds");
  d.selected = whole_field(record, "selected");
  if (json::at(record, "mine_mode").is_boolean()) d.mine_mode = json::at(record, "mine_mode").get<bool>();
  d.mine_floor = whole_field(record, "mine_floor");
  d.hp = whole_field(record, "hp");
  d.mail_unread = whole_field(record, "mail_unread");
  return d;
}

// Counts how often a hint text has been claimed and refuses once the count reaches LIFETIME_CAP.
// The counts live inside flags, so they last as long as the caller keeps that object. The exact
// text is the key: a reworded hint starts again from zero.
bool HintRepeatGuard::claim(Json& flags, std::string_view text) {
  if (!flags.is_object()) flags = Json::object();
  Json& counts = flags[std::string(SAVE_KEY)];
  if (!counts.is_object()) counts = Json::object();
  const std::string key(text);
  const std::int64_t count = json::strict_whole(json::at(counts, key)).value_or(0);
  if (count >= LIFETIME_CAP) return false;
  // A negative stored count restarts from zero: -5 is written back as 1.
  counts[key] = std::max<std::int64_t>(0, count) + 1;
  return true;
}

Rect2 status_lane_rect(Vec2 view, bool hint, bool guide_lift, double bottom_inset, const Rect2& stick,
                       double height) {
  // In a 640 by 360 view with no inset the lane is 338 wide. A hint sits at y 228 and other text
  // at 273, or at 229 with the guide lift on; hints ignore the lift.
  const double width = std::max(120.0, view.x - 302.0);
  Rect2 lane = hint ? Rect2(128, view.y - 132 - bottom_inset, width, 56)
                    : Rect2(128, view.y - 87 - bottom_inset - (guide_lift ? 44 : 0), width, 40);
  // A taller request grows upwards and keeps the bottom edge in place, as long as the view has
  // room above. A height of 0 keeps the standard size.
  if (height > lane.h) {
    lane.y = std::max(0.0, lane.bottom() - height);
    lane.h = std::min(height, view.y);
  }
  if (!stick.has_area()) return lane;
  const Rect2 reserved = stick.grown(4);
  if (!lane.intersects(reserved)) return lane;
  // Tried in order: above the stick, right of it, left of it, below it. The first that fits the
  // view and misses the stick wins, so the order is the preference.
  const Rect2 candidates[] = {
      {lane.x, reserved.y - lane.h, lane.w, lane.h},
      {reserved.right(), lane.y, lane.w, lane.h},
      {reserved.x - lane.w, lane.y, lane.w, lane.h},
      {lane.x, reserved.bottom(), lane.w, lane.h},
  };
  for (const Rect2& c : candidates) {
    if (inside(c, view) && !c.intersects(reserved)) return c;
  }
  // When nothing fits, the lane goes above the stick with its top kept on screen, even if it then
  // overlaps the stick.
  Rect2 above = candidates[0];
  above.y = std::max(0.0, above.y);
  return above;
}

Hud::Hud() : Screen(std::string(NAME)) {}

// ---- feed ----

void Hud::set_game_data(const HudData& d) {
  // Absent fields keep their last value, so a partial record can update one number alone.
  if (d.time) _time = *d.time;
  if (d.date) _date = *d.date;
  if (d.gold) _gold = *d.gold;
  if (d.energy) _energy = *d.energy;
  if (d.energy_max) _energy_max = *d.energy_max;
  if (d.seeds) _seeds = *d.seeds;
  if (d.selected) _selected = *d.selected;
  // Mine mode and floor are the exception: a record without them switches mine mode off, and the
  // mine line goes away.
  _mine_mode = d.mine_mode.value_or(false);
  _mine_floor = d.mine_floor.value_or(0);
  if (d.hp) _hp = *d.hp;
  if (d.mail_unread) _mail_unread = std::max<std::int64_t>(0, *d.mail_unread);
}

void Hud::set_status(std::string_view text, std::string_view kind) {
  std::string voiced = normalize_voice_text(text);
  std::string k(kind);
  // A hint that repeats the goal is dropped, ignoring case and outer blanks. It still replaces the
  // previous status, which leaves the lane empty.
  if (k == "hint" && !_objective.empty() && same_ignoring_case(trim_blanks(voiced), _objective)) {
    voiced.clear();
    k.clear();
  }
  _status_text = std::move(voiced);
  _status_kind = std::move(k);
}

void Hud::set_objective(std::string_view text) {
  const std::string goal(trim_blanks(text));
  if (goal == _objective) return;
  _objective = goal;
  // Mirrors the check in set_status for a goal that arrives after the matching hint; both are
  // needed because either may come first.
  if (!goal.empty() && _status_kind == "hint" && same_ignoring_case(trim_blanks(_status_text), goal)) {
    _status_text.clear();
    _status_kind.clear();
  }
}

void Hud::toggle_objective_collapsed() {
  // The collapsed flag outlives a change of goal, since set_objective leaves it alone.
  if (_objective.empty()) return;
  _objective_collapsed = !_objective_collapsed;
}

void Hud::set_objective_claim_regions(const std::vector<Rect2>& regions) {
  if (regions != _claims) _claims = regions;
}

void Hud::set_location_banner(std::string_view text, double seconds) {
  _location_text = normalize_voice_text(text);
  _location_left = std::max(0.0, seconds);
}

void Hud::set_guide_lift(bool on) { _guide_lift = on; }
void Hud::set_touch_stick_region(const Rect2& rect) { _stick = rect; }
void Hud::set_prompt(std::string_view text) { _prompt = std::string(text); }

// Anything but an object is stored as null, which hides the fishing meter; set_festival does the
// same for its plate.
void Hud::set_fishing(const Json& session) { _fishing = session.is_object() ? session : Json(); }
void Hud::set_festival(const Json& session) { _festival = session.is_object() ? session : Json(); }

// The opacity is worked out when the feet are reported, not at paint time, so a change of view
// size counts from the next report.
void Hud::set_player_feet_rect(const Rect2& feet) { _top_right_factor = top_right_dodge_alpha_for(feet); }

void Hud::configure_accessibility(const Json& settings) {
  Screen::configure_accessibility(settings);
  _reduced_motion = json::get_bool(settings, "reduced_motion");
  repaginate(true);
}

void Hud::set_mail_unread(std::int64_t count) { _mail_unread = std::max<std::int64_t>(0, count); }

void Hud::process(double dt) {
  if (_location_left > 0.0) {
    // dt is in seconds here, while the level-up banner below is advanced in milliseconds. The text
    // is cleared in the step that brings the timer to zero, because paint_location tests the text
    // and not the timer.
    _location_left = std::max(0.0, _location_left - dt);
    if (_location_left <= 0.0) _location_text.clear();
  }
  if (_banner) advance_levelup_banner(dt * 1000.0);
}

void Hud::sync() {
  const bool font = measure().has_font();
  // Page breaks depend on the view size and on whether a font is at hand, so a change in either
  // while a dialogue is open splits the text again.
  if (!_dialogue_text.empty() && (view_size() != _paginated_view || font != _paginated_font)) repaginate(true);
  if (_banner) load_banner_icon();
}

// ---- geometry ----

double Hud::text_width(std::string_view text, double base) const {
  return measure().width(text, font_size(base), size_factor_width(0.55));
}

Rect2 Hud::energy_rect() const { return {w() - 174, 13, 156, 21}; }

Rect2 Hud::location_banner_rect() const {
  // Takes what is free between the clock and the energy plate, with 8 px on each side. On a narrow
  // view the width falls to 0 and paint_location draws nothing.
  const double left = clock_rect().right() + 8;
  const double right = energy_rect().x - 8;
  return {left, 12, std::max(0.0, right - left), 34};
}

double Hud::stack_top_after_banner() const {
  // Goal and mail both start from this height, so they slide down while a banner is up and return
  // to 63 afterwards.
  return _banner ? levelup_banner_slot_rect().bottom() + 4 : 63.0;
}

Rect2 Hud::goal_plate_unclaimed() const {
  const double s = text_scale();
  const double top = stack_top_after_banner();
  if (_objective_collapsed) return {12, top, static_cast<double>(r(54 * s)), static_cast<double>(r(21 * s))};
  const double label = measure().width("GOAL", font_size(9), fixed_width(28));
  const double body = measure().width(_objective, font_size(11), per_char_width(6));
  // The text asks for the width it needs, at least 184, but the view's limit is applied last and
  // wins: at 640 wide the limit is 428, at 340 it is 128.
  const double width = std::min(std::max(96.0, w() - 212), std::max(184.0, 18 + label + 9 + body + 10));
  return {12, top, width, static_cast<double>(r(27 * s))};
}

Rect2 Hud::objective_rect() const {
  if (_objective.empty()) return {};
  // Mail notice and mine line are placed from this rectangle, so when a claim pushes the goal down
  // they follow it.
  return Feel::clear_claim_regions(goal_plate_unclaimed(), _claims, Rect2({0, 0}, view_size()), 4.0);
}

std::string Hud::mail_notice_text() const {
  return printf_text("%lld unread letter%s · journal MAIL", static_cast<long long>(_mail_unread),
                     _mail_unread == 1 ? "" : "s");
}

Rect2 Hud::mail_notice_rect() const {
  if (_mail_unread <= 0) return {};
  const double top = !_objective.empty() ? objective_rect().bottom() + 4 : stack_top_after_banner();
  const double text = measure().width(mail_notice_text(), font_size(11), fixed_width(180));
  const double width = std::min(text + 20, std::max(120.0, w() - 200));
  return {12, top, width, static_cast<double>(r(20 * text_scale()))};
}

double Hud::mine_line_baseline() const {
  // Finds the lowest plate shown. The tests run from the bottom of the stack upwards, so the first
  // hit is the lowest; in the other order the line could land on a plate.
  double bottom = clock_rect().bottom();
  if (_mail_unread > 0) bottom = mail_notice_rect().bottom();
  else if (!_objective.empty()) bottom = objective_rect().bottom();
  else if (_banner) bottom = levelup_banner_slot_rect().bottom();
  return bottom + 15;
}

// The energy plate and the strip below it count as one block, so feet near either part fade the
// energy display. At 640 wide the block spans x 466 to 623 and y 13 to 69.
Rect2 Hud::top_right_cluster_rect() const { return energy_rect().merged({w() - 68, 44, 51, 25}); }

double Hud::top_right_dodge_alpha_for(const Rect2& feet) const {
  return Feel::proximity_dodge_alpha(feet, top_right_cluster_rect());
}

std::string Hud::festival_text() const {
  if (!_festival.is_object()) return {};
  const std::string flow = json::get_str(_festival, "flow");
  auto flag = [&](std::string_view key) { return json::truthy(json::at(_festival, key)); };
  auto number = [&](std::string_view key) { return json::as_number(json::at(_festival, key)).value_or(0.0); };
  auto whole = [&](std::string_view key) { return static_cast<long long>(std::trunc(number(key))); };
  if (flow == "timedPickup") {
    if (flag("resolved")) return "BALL DAY · RESULTS";
    if (flag("started")) {
      // Seconds round up, so 0.2 left still reads 1s and 0s appears when the time is out.
      return printf_text("BALL DAY · %lld/8 · %llds", whole("collected"),
                         static_cast<long long>(std::ceil(number("seconds_left"))));
    }
    return "BALL DAY · START AT STAGE";
  }
  if (flow == "race") {
    if (flag("resolved")) return "WOOFAU · COMPLETE";
    // next counts from zero: a value of 0 shows flag 1.
    return printf_text("WOOFAU · NEXT FLAG %lld/5", whole("next") + 1);
  }
  if (flow == "submitScore") {
    return flag("submitted") ? printf_text("FAIR · %lld STAR TOKENS", whole("tokens")) : "FAIR · SUBMIT AT STAGE";
  }
  if (flow == "giftExchange") return flag("exchanged") ? "WINTER BONE · EXCHANGED" : "WINTER BONE · GIFT AT STAGE";
  return "FESTIVAL";
}

Rect2 Hud::festival_rect() const {
  if (!_festival.is_object()) return {};
  const double width = std::min(320.0, 26 + text_width(festival_text(), 12));
  return {std::round((w() - width) / 2), 12, width, 25};
}

bool Hud::fishing_meter_shown() const {
  return _fishing.is_object() && json::get_str(_fishing, "phase") == "minigame";
}

Rect2 Hud::fishing_bar_rect() const { return {w() - 66, 74, 24, 190}; }

// A dialogue or the fishing minigame hides the prompt without erasing it, so it can return when
// they end.
bool Hud::prompt_shown() const { return !_prompt.empty() && _dialogue_text.empty() && !fishing_meter_shown(); }

Rect2 Hud::prompt_rect() const {
  const double width = std::min(std::max(120.0, w() - 302), 34 + text_width(_prompt, 16));
  return {std::round((w() - width) / 2), h() - 116, width, 30};
}

Rect2 Hud::status_lane() const {
  const bool hint = _status_kind == "hint";
  double height = 0.0;
  // A summary gets a lane tall enough for its lines plus 14 px of padding: three lines of 14 px
  // need 56, more than the standard 40. Other kinds pass 0 and keep the standard height.
  if (_status_kind == SUMMARY_KIND) {
    // The lane's width does not hang on its height, so the lines can be counted first.
    const int size = font_size(11);
    const Rect2 base = status_lane_rect(view_size(), false, _guide_lift, bottom_inset, {});
    const auto lines = wrap_text(_status_text, base.w - 20, width_of(measure(), size, size_factor_width(0.55)));
    height = measure().line_height(size) * static_cast<double>(lines.size()) + 14;
  }
  return status_lane_rect(view_size(), hint, _guide_lift, bottom_inset, _stick, height);
}

std::vector<std::string> Hud::status_lines() const {
  // The font size and the 20 px taken off the width must match paint_status, or the lines would be
  // broken for another width than they are drawn in.
  const int size = font_size(_status_kind == "hint" ? 16 : 11);
  auto lines = wrap_text(_status_text, status_lane().w - 20, width_of(measure(), size, size_factor_width(0.55)));
  // Further lines are cut without an ellipsis because the lane has a fixed height. Summaries are
  // exempt, as their lane grows with the text.
  if (lines.size() > 2 && _status_kind != SUMMARY_KIND) lines.resize(2);
  return lines;
}

// ---- drawing ----

void Hud::paint(Canvas& canvas) {
  // Later calls paint over earlier ones, so where plates overlap the dialogue covers the prompt
  // and the status lies on top.
  paint_clock(canvas);
  paint_energy(canvas);
  paint_location(canvas);
  paint_banner(canvas);
  paint_goal(canvas);
  paint_mail(canvas);
  paint_mine_line(canvas);
  paint_festival(canvas);
  paint_fishing(canvas);
  paint_prompt(canvas);
  paint_dialogue(canvas);
  paint_status(canvas);
}

void Hud::paint_clock(Canvas& canvas) const {
  const Rect2 plate = clock_rect();
  Paint::plate(canvas, plate, Palette::INK.with_alpha(0.9f), Palette::GOLD.with_alpha(0.55f));
  Paint::text(canvas, {plate.x + 10, plate.y + 18}, _date, {font_size(13), Palette::PAPER_DARK});
  Paint::text(canvas, {plate.x + 10, plate.y + 41}, _time, {font_size(17), Palette::PAPER});
  // Gold shares the time's baseline and is aligned right, 10 px in from the edge, so a longer
  // amount grows towards the time.
  Paint::text(canvas, {plate.x + 10, plate.y + 41}, printf_text("%lldg", static_cast<long long>(_gold)),
              {font_size(16), Palette::GOLD, HAlign::right, plate.w - 20});
}

void Hud::paint_energy(Canvas& canvas) const {
  const Rect2 plate = energy_rect();
  // The dodge factor multiplies the opacity of plate, bar, text and outline alike, so the whole
  // block fades together.
  const auto f = static_cast<float>(_top_right_factor);
  Paint::plate(canvas, plate, Palette::INK.with_alpha(0.93f * f));
  // A maximum of 0 would divide by zero, so at least 1 is used. The clamp holds the bar inside the
  // plate when energy exceeds its maximum; the text still shows the stored numbers.
  const double ratio = std::clamp(static_cast<double>(_energy) / std::max<std::int64_t>(1, _energy_max), 0.0, 1.0);
  if (ratio > 0) canvas.draw_rect({plate.x + 4, plate.y + 4, (plate.w - 8) * ratio, 13}, Palette::ENERGY_GREEN.with_alpha(f));
  Paint::text(canvas, {plate.x + 4, plate.y + 15},
              printf_text("energy %lld/%lld", static_cast<long long>(_energy), static_cast<long long>(_energy_max)),
              {font_size(11), Palette::PAPER.with_alpha(f), HAlign::right, plate.w - 8, 4, Palette::INK.with_alpha(f)});
}

void Hud::paint_location(Canvas& canvas) const {
  if (_location_text.empty()) return;
  const Rect2 plate = location_banner_rect();
  if (!plate.has_area()) return;
  Paint::plate(canvas, plate, Palette::INK.with_alpha(0.88f), Palette::GOLD.with_alpha(0.7f));
  const int size = font_size(14);
  Paint::text(canvas, {plate.x, Paint::centered_baseline(measure(), plate, size)},
              ellipsize(_location_text, plate.w - 16, width_of(measure(), size, size_factor_width(0.55))),
              {size, Palette::PAPER, HAlign::center, plate.w});
}

void Hud::paint_goal(Canvas& canvas) const {
  if (_objective.empty()) return;
  const Rect2 plate = objective_rect();
  Paint::plate(canvas, plate, Palette::INK.with_alpha(0.88f), Palette::GOLD.with_alpha(0.6f));
  // Measured up from the bottom edge and scaled like the plate, so label and goal share one line
  // at any text size.
  const double baseline = plate.bottom() - r(7 * text_scale());
  Paint::text(canvas, {plate.x + 9, baseline}, "GOAL", {font_size(9), Palette::GOLD});
  if (_objective_collapsed) return;
  const double label = measure().width("GOAL", font_size(9), fixed_width(28));
  const double left = 18 + label;
  const int size = font_size(11);
  const std::string shown = ellipsize(_objective, plate.w - left - 9, width_of(measure(), size, per_char_width(6)));
  Paint::text(canvas, {plate.x + left, baseline}, shown, {size, Palette::PAPER});
}

void Hud::paint_mail(Canvas& canvas) const {
  if (_mail_unread <= 0) return;
  const Rect2 plate = mail_notice_rect();
  Paint::plate(canvas, plate, Palette::INK.with_alpha(0.88f));
  const int size = font_size(11);
  Paint::text(canvas, {plate.x + 10, Paint::centered_baseline(measure(), plate, size)},
              ellipsize(mail_notice_text(), plate.w - 20, width_of(measure(), size, fixed_width(180))),
              {size, Palette::GOLD});
}

void Hud::paint_mine_line(Canvas& canvas) const {
  if (!_mine_mode) return;
  Paint::text(canvas, {22, mine_line_baseline()},
              printf_text("MINE F%lld · HP %lld", static_cast<long long>(_mine_floor), static_cast<long long>(_hp)),
              {font_size(12), Palette::PAPER, HAlign::left, -1, 2, Palette::INK});
}

void Hud::paint_festival(Canvas& canvas) const {
  if (!_festival.is_object()) return;
  const Rect2 plate = festival_rect();
  Paint::plate(canvas, plate, Palette::INK.with_alpha(0.9f), Palette::GOLD);
  const int size = font_size(12);
  Paint::text(canvas, {plate.x, Paint::centered_baseline(measure(), plate, size)}, festival_text(),
              {size, Palette::GOLD, HAlign::center, plate.w});
}

void Hud::paint_fishing(Canvas& canvas) const {
  if (!fishing_meter_shown()) return;
  const Rect2 bar = fishing_bar_rect();
  // The plate reaches 23 px past the bar on the right to hold the catch meter, which takes 6 to 14
  // px, and leaves room for the label above and the star below.
  Paint::plate(canvas, {bar.x - 9, bar.y - 23, bar.w + 9 + 23, bar.h + 23 + 26}, Palette::INK.with_alpha(0.9f),
               Palette::GOLD.with_alpha(0.6f));
  canvas.draw_rect(bar, Palette::WATER_DARK);
  auto num = [&](std::string_view key, double fallback) {
    return json::as_number(json::at(_fishing, key)).value_or(fallback);
  };
  const double zone_pos = num("zone_pos", 0.0);
  const double zone_size = num("zone_size", 0.4);
  const double y_of = bar.bottom();
  // Positions are fractions measured from the bottom of the bar, while y grows downwards. With the
  // bottom at 264 and height 190, a zone at 0.2 of size 0.4 has its top at 264 - 0.6 * 190 = 150
  // and is 76 high.
  const double zone_top = y_of - (zone_pos + zone_size) * bar.h;
  canvas.draw_rect({bar.x + 3, zone_top, bar.w - 6, zone_size * bar.h}, Palette::CATCH_GREEN.with_alpha(0.85f));
  const double fish_y = y_of - num("fish_pos", 0.5) * bar.h;
  canvas.draw_line({bar.x - 3, fish_y}, {bar.right() + 3, fish_y}, Palette::GOLD, 4);
  const double meter = std::clamp(num("meter", 0.0), 0.0, 1.0);
  // A value on a limit takes the lower colour: exactly 0.6 is gold and exactly 0.3 is red.
  const Color meter_color = meter > 0.6 ? Palette::CATCH_GREEN : meter > 0.3 ? Palette::GOLD : Palette::ALERT_RED;
  if (meter > 0) canvas.draw_rect({bar.right() + 6, y_of - meter * bar.h, 8, meter * bar.h}, meter_color);
  Paint::text(canvas, {bar.x - 9, bar.y - 8}, "FISH", {font_size(10), Palette::PAPER, HAlign::center, bar.w + 18});
  if (json::truthy(json::at(_fishing, "perfect"))) {
    Paint::text(canvas, {bar.x - 9, bar.bottom() + 20}, "★", {font_size(16), Palette::GOLD, HAlign::center, bar.w + 18});
  }
}

void Hud::paint_prompt(Canvas& canvas) const {
  if (!prompt_shown()) return;
  const Rect2 plate = prompt_rect();
  Paint::plate(canvas, plate, Palette::INK.with_alpha(0.9f), Palette::GOLD.with_alpha(0.8f));
  const int size = font_size(16);
  Paint::text(canvas, {plate.x, Paint::centered_baseline(measure(), plate, size)},
              ellipsize(_prompt, plate.w - 16, width_of(measure(), size, size_factor_width(0.55))),
              {size, Palette::PAPER, HAlign::center, plate.w});
}

void Hud::paint_status(Canvas& canvas) const {
  if (!status_shown()) return;
  const Rect2 lane = status_lane();
  const bool hint = _status_kind == "hint";
  Paint::plate(canvas, lane, Palette::INK.with_alpha(0.86f), hint ? Palette::GOLD.with_alpha(0.7f) : Color::transparent());
  const int size = font_size(hint ? 16 : 11);
  const auto lines = status_lines();
  const double line_h = measure().line_height(size);
  const double block = line_h * static_cast<double>(lines.size());
  // Without a font the ascent is taken as 80 % of the size, so the baseline can still be placed;
  // the canvas is asked for real metrics when there is one.
  FontMetrics m{size * 0.8, size * 0.2};
  if (measure().has_font()) m = measure().canvas()->font_metrics("", size);
  // Centres the block of lines, then adds the ascent because text is placed by its baseline. Two
  // lines of 14 px in a 40 px lane leave 6 px above.
  double baseline = std::round(lane.y + (lane.h - block) / 2 + m.ascent);
  for (const auto& line : lines) {
    Paint::text(canvas, {lane.x + 10, baseline}, line, {size, hint ? Palette::GOLD : Palette::PAPER, HAlign::center, lane.w - 20});
    baseline += line_h;
  }
}

}  // namespace loamridge
