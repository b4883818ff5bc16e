// The heads-up display over the world: clock, gold, energy, the location banner, the GOAL,
// mail and mine stack, festival plate, fishing meter, prompt, the status lane, the dialogue
// box and the level-up banners. It takes no pointer input and looks nothing up itself.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/json.hpp"
#include "platform/signal.hpp"
#include "ui/feel.hpp"
#include "ui/screen.hpp"

namespace loamridge {

// What the controller hands the HUD on every update; a field left out keeps the value shown,
// except `mine_mode` and `mine_floor`, which fall back to false and 0.
struct HudData {
  std::optional<std::string> time;
  std::optional<std::string> date;
  std::optional<std::int64_t> gold;
  std::optional<std::int64_t> energy;
  std::optional<std::int64_t> energy_max;
  std::optional<std::int64_t> seeds;
  std::optional<std::int64_t> selected;
  std::optional<bool> mine_mode;
  std::optional<std::int64_t> mine_floor;
  std::optional<std::int64_t> hp;
  std::optional<std::int64_t> mail_unread;

  // Numbers cut toward zero; a value of the wrong kind counts as left out.
  static HudData from_json(const Json& record);
};

// Each exact hint text at most three showings per saved game.
namespace HintRepeatGuard {
inline constexpr int LIFETIME_CAP = 3;
inline constexpr std::string_view SAVE_KEY = "hint_toast_counts";
// Whether the hint may show once more; counts it when so. A counts map of the wrong kind counts
// as empty, a count that is not a whole number as 0.
bool claim(Json& flags, std::string_view text);
}  // namespace HintRepeatGuard

// Where the status lane sits for a HUD of `view` size, before and after dodging the stick.
// A `height` above the lane's own grows it upward from the same bottom edge.
Rect2 status_lane_rect(Vec2 view, bool hint, bool guide_lift, double bottom_inset, const Rect2& stick,
                       double height = 0.0);

class Hud : public Screen {
 public:
  static constexpr std::string_view NAME = "HUD";
  // A plain status drawn whole however many lines it wraps to, such as the morning summary.
  static constexpr std::string_view SUMMARY_KIND = "summary";
  Hud();

  // ---- the controller's feed ----
  void set_game_data(const HudData& data);
  void set_status(std::string_view text, std::string_view kind = "");
  void set_objective(std::string_view text);
  void toggle_objective_collapsed();
  void set_objective_claim_regions(const std::vector<Rect2>& regions);
  void set_location_banner(std::string_view text, double seconds = 4.0);
  void set_guide_lift(bool on);
  void set_touch_stick_region(const Rect2& rect);
  void set_prompt(std::string_view text);
  // A copy of the session record is kept; null (or any non-object) clears it.
  void set_fishing(const Json& session);
  void set_festival(const Json& session);
  void set_player_feet_rect(const Rect2& feet);
  void configure_accessibility(const Json& settings) override;
  void set_mail_unread(std::int64_t count);

  // Written by the controller every frame: the bottom safe-area inset in HUD units.
  double bottom_inset = 0.0;
  // The lane's text after the voice rule, and the open dialogue's text.
  const std::string& status_text() const { return _status_text; }
  const std::string& status_kind() const { return _status_kind; }
  const std::string& dialogue_text() const { return _dialogue_text; }

  // ---- queries ----
  Rect2 clock_rect() const { return {12, 10, 184, 49}; }
  Rect2 energy_rect() const;
  Rect2 location_banner_rect() const;
  Rect2 objective_rect() const;
  Rect2 mail_notice_rect() const;
  std::string mail_notice_text() const;
  std::string objective_body_text() const { return _objective_collapsed ? std::string() : _objective; }
  const std::string& objective_text() const { return _objective; }
  bool objective_collapsed() const { return _objective_collapsed; }
  Rect2 top_right_cluster_rect() const;
  double top_right_dodge_alpha_for(const Rect2& feet) const;
  double top_right_factor() const { return _top_right_factor; }
  // Baseline of the mine line; meaningful while mine mode is on.
  double mine_line_baseline() const;
  Rect2 festival_rect() const;
  std::string festival_text() const;
  bool fishing_meter_shown() const;
  Rect2 fishing_bar_rect() const;
  Rect2 prompt_rect() const;
  bool prompt_shown() const;
  Rect2 status_lane() const;
  bool status_shown() const { return !_status_text.empty() && _dialogue_text.empty(); }
  // The lane's drawn lines: two at most, every line of a summary.
  std::vector<std::string> status_lines() const;
  const std::string& location_text() const { return _location_text; }
  double location_seconds_left() const { return _location_left; }
  const std::string& prompt_text() const { return _prompt; }
  bool reduced_motion() const { return _reduced_motion; }
  std::int64_t gold() const { return _gold; }
  std::int64_t energy() const { return _energy; }

  // ---- dialogue ----
  Signal<bool> dialogue_open_changed;
  void set_dialogue(std::string_view text, std::string_view speaker = "", bool final_beat = true);
  bool advance_dialogue_page();
  Rect2 _dialogue_rect() const;
  Rect2 dialogue_text_area() const;
  int dialogue_page_number() const { return _pages.empty() ? 0 : _page + 1; }
  int dialogue_pages_total() const { return static_cast<int>(_pages.size()); }
  std::vector<std::string> dialogue_pages_text() const { return _pages; }
  std::string dialogue_current_page_text() const { return _pages.empty() ? std::string() : _pages[_page]; }
  std::string dialogue_affordance_text() const;
  Vec2 dialogue_text_size(std::string_view text) const;
  const std::string& dialogue_speaker() const { return _speaker; }

  // ---- level-up banners ----
  Signal<const Feel::LevelupBanner&> levelup_banner_started;
  void queue_levelup_banner(const Feel::LevelupBanner& banner);
  void advance_levelup_banner(double milliseconds);
  void clear_levelup_banners();
  bool levelup_banner_active() const { return _banner.has_value(); }
  std::string levelup_banner_phase() const;
  double levelup_banner_slide_progress() const;
  Rect2 levelup_banner_slot_rect() const;
  Rect2 levelup_banner_rect() const;
  std::vector<std::int64_t> queued_levelup_levels() const;
  Json levelup_banner_state() const;
  double levelup_banner_clock() const { return _banner_ms; }

  void sync() override;

 protected:
  void input(InputEvent& /*event*/) override {}  // touches and clicks pass through
  void process(double dt) override;
  void paint(Canvas& canvas) override;

 private:
  static constexpr double BANNER_LIFE_MS = Feel::LEVELUP_BANNER_IN_MS + Feel::LEVELUP_BANNER_HOLD_MS +
                                           Feel::LEVELUP_BANNER_OUT_MS;
  double w() const { return view_size().x; }
  double h() const { return view_size().y; }
  double text_width(std::string_view text, double base) const;
  double stack_top_after_banner() const;
  Rect2 goal_plate_unclaimed() const;
  void repaginate(bool keep_page);
  bool dialogue_fits(std::string_view text) const;
  void start_banner(const Feel::LevelupBanner& banner);
  void load_banner_icon();

  void paint_clock(Canvas& canvas) const;
  void paint_energy(Canvas& canvas) const;
  void paint_location(Canvas& canvas) const;
  void paint_banner(Canvas& canvas) const;
  void paint_goal(Canvas& canvas) const;
  void paint_mail(Canvas& canvas) const;
  void paint_mine_line(Canvas& canvas) const;
  void paint_festival(Canvas& canvas) const;
  void paint_fishing(Canvas& canvas) const;
  void paint_prompt(Canvas& canvas) const;
  void paint_dialogue(Canvas& canvas) const;
  void paint_status(Canvas& canvas) const;

  // Shown values.
  std::string _time = "6:00 am";
  std::string _date = "spring 1 · mon";
  std::int64_t _gold = 500;
  std::int64_t _energy = 100;
  std::int64_t _energy_max = 140;
  std::int64_t _seeds = 15;
  std::int64_t _selected = 0;
  bool _mine_mode = false;
  std::int64_t _mine_floor = 0;
  std::int64_t _hp = 50;
  std::int64_t _mail_unread = 0;

  std::string _status_text;
  std::string _status_kind;
  std::string _location_text;
  double _location_left = 0.0;
  bool _guide_lift = false;
  std::string _prompt;
  std::string _objective;
  bool _objective_collapsed = false;
  std::vector<Rect2> _claims;
  Rect2 _stick;
  double _top_right_factor = 1.0;
  bool _reduced_motion = false;
  Json _fishing;
  Json _festival;

  std::string _dialogue_text;
  std::string _speaker;
  bool _final_beat = true;
  std::vector<std::string> _pages;
  int _page = 0;
  Vec2 _paginated_view;
  bool _paginated_font = false;

  std::optional<Feel::LevelupBanner> _banner;
  std::deque<Feel::LevelupBanner> _waiting;
  double _banner_ms = 0.0;
  std::map<std::string, TexturePtr, std::less<>> _icons;  // misses kept as null
};

}  // namespace loamridge
