// The HUD's dialogue box and level-up banners.
#include <algorithm>
#include <cmath>

#include "platform/host.hpp"
#include "platform/node.hpp"
#include "record/text_format.hpp"
#include "sim/rules.hpp"
#include "ui/hud.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"

namespace loamridge {

namespace {

// Slack in canvas units, so text whose measured size exactly fills the area is not pushed to
// another page by floating-point rounding.
constexpr double FIT_TOLERANCE = 0.01;
constexpr int DIALOGUE_BASE_SIZE = 12;

bool is_page_break(char c) { return c == ' ' || c == '\t' || c == '\n'; }

double round3(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

// ---- dialogue ----

Rect2 Hud::_dialogue_rect() const { return {128, h() - 187, std::max(120.0, w() - 302), 124}; }

// Insets the box by 16 on each side, 35 above for the speaker line and 23 below for the page
// marker, so a 124-high box leaves 66 for text. Pagination and painting both use this area.
Rect2 Hud::dialogue_text_area() const {
  const Rect2 box = _dialogue_rect();
  return {box.x + 16, box.y + 35, box.w - 32, box.h - 35 - 23};
}

Vec2 Hud::dialogue_text_size(std::string_view text) const {
  const int size = font_size(DIALOGUE_BASE_SIZE);
  const WidthOf width = width_of(measure(), size, size_factor_width(0.55));
  const auto lines = wrap_text(text, dialogue_text_area().w, width);
  double widest = 0.0;
  for (const auto& line : lines) widest = std::max(widest, width(line));
  return {widest, measure().line_height(size) * static_cast<double>(lines.size())};
}

bool Hud::dialogue_fits(std::string_view text) const {
  const Vec2 size = dialogue_text_size(text);
  const Rect2 area = dialogue_text_area();
  return size.x <= area.w + FIT_TOLERANCE && size.y <= area.h + FIT_TOLERANCE;
}

// Splits the dialogue into pages that, joined in order, give back the exact text. The view size
// and font state used for measuring are recorded first, since page breaks depend on both.
void Hud::repaginate(bool keep_page) {
  _paginated_view = view_size();
  _paginated_font = measure().has_font();
  const int old_page = _page;
  _pages.clear();
  _page = 0;
  std::string_view rest = _dialogue_text;
  while (!rest.empty()) {
    if (dialogue_fits(rest)) {
      _pages.emplace_back(rest);
      break;
    }
    // Halving, not a scan: wrapping is not monotone in the prefix, and these are the pages.
    const auto offsets = code_point_offsets(rest);
    // The offsets include the end of the text, so there is one more of them than there are code
    // points, and cutting at one never splits a UTF-8 sequence.
    const std::size_t count = offsets.size() - 1;
    std::size_t lo = 1;
    std::size_t hi = count;
    // Starting at 1 means a page takes at least one code point even when nothing fits, so the
    // outer loop always ends.
    std::size_t best = 1;
    while (lo <= hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (dialogue_fits(rest.substr(0, offsets[mid]))) {
        best = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    // Backs up to just after the last space, tab or newline, which stays on this page: if "good
    // mo" is what fits of "good morning", the pages are "good " and "morning". With no break in
    // the prefix, the word is cut where the fit ended.
    std::size_t cut = offsets[best];
    for (std::size_t i = cut; i > 0; --i) {
      if (is_page_break(rest[i - 1])) {
        cut = i;
        break;
      }
    }
    _pages.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
  }
  // A new layout may have fewer pages: page index 3 becomes 1 when only two remain.
  if (keep_page && !_pages.empty()) _page = std::clamp(old_page, 0, static_cast<int>(_pages.size()) - 1);
}

// Empty text closes the box. The signal fires only when the box opens or closes, not when one text
// replaces another, and comes last so listeners see the new pages.
void Hud::set_dialogue(std::string_view text, std::string_view speaker, bool final_beat) {
  const bool was_open = !_dialogue_text.empty();
  _dialogue_text = normalize_voice_text(text);
  _speaker = std::string(speaker);
  _final_beat = final_beat;
  repaginate(false);
  const bool open = !_dialogue_text.empty();
  if (open != was_open) dialogue_open_changed.emit(open);
}

// Returns false and stays put on the last page or with no dialogue; closing the box is left to the
// caller.
bool Hud::advance_dialogue_page() {
  if (_pages.empty() || _page + 1 >= static_cast<int>(_pages.size())) return false;
  ++_page;
  return true;
}

std::string Hud::dialogue_affordance_text() const {
  if (_pages.empty()) return {};
  const bool last = _page + 1 >= static_cast<int>(_pages.size());
  // The last page of a beat that is not final keeps its counter, such as "2/2", instead of
  // offering to close.
  if (last && _final_beat) return "CLOSE  ◆";
  return printf_text("%d/%d  ▼", _page + 1, static_cast<int>(_pages.size()));
}

void Hud::paint_dialogue(Canvas& canvas) const {
  if (_dialogue_text.empty()) return;
  const Rect2 box = _dialogue_rect();
  Paint::plate(canvas, box, Palette::INK.with_alpha(0.96f), Palette::GOLD, 2.0);
  Paint::text(canvas, {box.x + 16, box.y + 23}, _speaker.empty() ? std::string("LOAMRIDGE") : _speaker,
              {font_size(13), Palette::GOLD});
  const Rect2 area = dialogue_text_area();
  const int size = font_size(DIALOGUE_BASE_SIZE);
  // Font size, width and fallback factor must match dialogue_text_size, or the drawn lines would
  // differ from those the page was measured by.
  const auto lines = wrap_text(dialogue_current_page_text(), area.w, width_of(measure(), size, size_factor_width(0.55)));
  FontMetrics m{size * 0.8, size * 0.2};
  if (measure().has_font()) m = measure().canvas()->font_metrics("", size);
  const double line_h = measure().line_height(size);
  double baseline = std::round(area.y + m.ascent);
  for (const auto& line : lines) {
    Paint::text(canvas, {area.x, baseline}, line, {size, Palette::PAPER});
    baseline += line_h;
  }
  const std::string marker = dialogue_affordance_text();
  // The colour follows the marker's wording, so renaming CLOSE in dialogue_affordance_text also
  // needs a change here.
  const bool closing = marker.rfind("CLOSE", 0) == 0;
  Paint::text(canvas, {box.x + 16, box.bottom() - 8}, marker,
              {font_size(10), closing ? Palette::PAPER_DARK : Palette::GOLD, HAlign::right, box.w - 32});
}

// ---- banners ----

void Hud::queue_levelup_banner(const Feel::LevelupBanner& banner) {
  if (banner.empty()) return;
  if (!_banner) {
    start_banner(banner);
    return;
  }
  _waiting.push_back(banner);
}

void Hud::start_banner(const Feel::LevelupBanner& banner) {
  _banner = banner;
  // Reduced motion skips the entrance by starting the clock at its end, which also shortens the
  // banner's life by that much.
  _banner_ms = _reduced_motion ? Feel::LEVELUP_BANNER_IN_MS : 0.0;
  // Listeners get a local copy, which stays valid even if a handler clears or advances the
  // banners.
  const Feel::LevelupBanner copy = banner;
  levelup_banner_started.emit(copy);
}

// Time left over when a banner ends is spent on the next: with 100 ms remaining, a 250 ms step
// ends it and puts 150 ms into its successor. Negative time counts as zero.
void Hud::advance_levelup_banner(double milliseconds) {
  double spend = std::max(0.0, milliseconds);
  while (_banner && spend > 0.0) {
    const double left = BANNER_LIFE_MS - _banner_ms;
    if (spend < left) {
      _banner_ms += spend;
      break;
    }
    spend -= left;
    _banner.reset();
    _banner_ms = 0.0;
    if (!_waiting.empty()) {
      // Copied out first, because pop_front destroys the element.
      const Feel::LevelupBanner next = _waiting.front();
      _waiting.pop_front();
      start_banner(next);
    }
  }
}

void Hud::clear_levelup_banners() {
  _banner.reset();
  _waiting.clear();
  _banner_ms = 0.0;
}

std::string Hud::levelup_banner_phase() const {
  if (!_banner) return "idle";
  if (_banner_ms < Feel::LEVELUP_BANNER_IN_MS && !_reduced_motion) return "entering";
  if (_banner_ms < Feel::LEVELUP_BANNER_IN_MS + Feel::LEVELUP_BANNER_HOLD_MS) return "holding";
  return "leaving";
}

// Gives 0 for off screen and 1 for in place. Entry is fast then slow, 0.875 at half time; exit is
// slow then fast, 0.75 at half time. Reduced motion holds 1 even while leaving.
double Hud::levelup_banner_slide_progress() const {
  if (!_banner) return 0.0;
  if (_reduced_motion) return 1.0;
  const double t = _banner_ms;
  if (t < Feel::LEVELUP_BANNER_IN_MS) {
    const double k = 1.0 - t / Feel::LEVELUP_BANNER_IN_MS;
    return 1.0 - k * k * k;
  }
  const double out_start = Feel::LEVELUP_BANNER_IN_MS + Feel::LEVELUP_BANNER_HOLD_MS;
  if (t >= out_start) {
    const double u = std::clamp((t - out_start) / Feel::LEVELUP_BANNER_OUT_MS, 0.0, 1.0);
    return 1.0 - u * u;
  }
  return 1.0;
}

Rect2 Hud::levelup_banner_slot_rect() const {
  if (!_banner) return {};
  // Width follows the view between 280 and 410: a 600-wide view gives 370.
  const double width = std::min(410.0, std::max(280.0, w() - 230));
  return {12, 63, width, static_cast<double>(Rules::round_half_away(49 * text_scale()))};
}

Rect2 Hud::levelup_banner_rect() const {
  Rect2 slot = levelup_banner_slot_rect();
  if (!_banner) return slot;
  // Hidden position, 4 units beyond the left edge: a 410-wide plate starts at -414 and at progress
  // 0.875 stands at -41.25.
  const double off = -slot.w - 4;
  slot.x = off + (12 - off) * levelup_banner_slide_progress();
  return slot;
}

std::vector<std::int64_t> Hud::queued_levelup_levels() const {
  std::vector<std::int64_t> out;
  if (_banner) out.push_back(_banner->level);
  for (const auto& b : _waiting) out.push_back(b.level);
  return out;
}

Json Hud::levelup_banner_state() const {
  if (!_banner) return {{"active", false}, {"queue_depth", 0}};
  Json state = _banner->to_json();
  state["active"] = true;
  // Counts waiting banners only, not the one showing.
  state["queue_depth"] = _waiting.size();
  state["phase"] = levelup_banner_phase();
  state["slide_progress"] = round3(levelup_banner_slide_progress());
  return state;
}

// Requires a current banner. A missing asset is stored as null so it is looked up once; without a
// tree nothing is stored, so a later call can still load it.
void Hud::load_banner_icon() {
  const std::string& path = _banner->icon_path;
  if (path.empty() || _icons.count(path) || !tree()) return;
  AssetStore& assets = tree()->host().assets();
  _icons[path] = assets.exists(path) ? assets.texture(path) : nullptr;
}

void Hud::paint_banner(Canvas& canvas) const {
  if (!_banner) return;
  const Rect2 plate = levelup_banner_rect();
  Paint::plate(canvas, plate, Palette::INK.with_alpha(0.97f), Palette::GOLD, 2.0);
  canvas.draw_line({plate.x + 45, plate.y + 6}, {plate.x + 45, plate.bottom() - 6}, Palette::GOLD.with_alpha(0.5f), 1.0);
  if (auto it = _icons.find(_banner->icon_path); it != _icons.end() && it->second) {
    canvas.draw_texture(*it->second, {plate.x + 8, plate.y + 8, 32, 32});
  }
  const double s = text_scale();
  // Text starts 53 in, past the icon and divider, and stops 9 short of the right edge.
  const double inner = plate.w - 53 - 9;
  const int title_size = font_size(14);
  const int unlock_size = font_size(11);
  const std::string title = _banner->title.empty() ? std::string("LEVEL UP") : _banner->title;
  Paint::text(canvas, {plate.x + 53, plate.y + Rules::round_half_away(20 * s)},
              ellipsize(title, inner, width_of(measure(), title_size, size_factor_width(0.55))),
              {title_size, Palette::GOLD});
  Paint::text(canvas, {plate.x + 53, plate.y + Rules::round_half_away(39 * s)},
              ellipsize(_banner->unlock_text, inner, width_of(measure(), unlock_size, size_factor_width(0.55))),
              {unlock_size, Palette::PAPER});
}

}  // namespace loamridge
