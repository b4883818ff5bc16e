// The game's feel in one place: timings, distances and small pure helpers that the screens,
// the hero's body and the overlays drawn with the world all read. Nothing here holds state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.hpp"
#include "record/content_db.hpp"
#include "platform/json.hpp"

namespace loamridge::Feel {

// Hero movement.
inline constexpr int CORNER_SLIDE_PX = 10;  // largest sideways nudge when a straight step is blocked

// Tool animations ("swing" and "pour" share one length and one set of phases).
inline constexpr int SWING_MS = 260;
inline constexpr double SWING_WINDUP_P = 0.35;      // wind-up ends, tool frame 1 begins
inline constexpr double SWING_STRIKE_END_P = 0.6;   // strike ends, tool frame 2 begins
inline constexpr double STRIKE_P = 0.45;            // contact moment, inside the strike
inline constexpr double SWING_BACK_PX = 3.0;
inline constexpr double SWING_FORWARD_PX = 5.0;
inline constexpr double SWING_LIFT_PX = 2.0;

// Idle bob of the hero and the villagers.
inline constexpr double IDLE_BOB_AMP = 1.5;
inline constexpr int IDLE_BOB_MS = 1400;

// Scent overlay.
inline constexpr int SCENT_DIG_BURST_MS = 520;

// The night around sleep.
inline constexpr int SLEEP_FADE_MS = 280;
inline constexpr int SLEEP_HOLD_MS = 520;
inline constexpr Color SLEEP_NIGHT_COLOR{0.04f, 0.05f, 0.09f, 1.0f};

// Marker over a sleeping villager.
inline constexpr std::string_view SLEEP_ZZZ_TEXT = "z z z";
inline constexpr double SLEEP_ZZZ_RISE_PX = 4.0;
inline constexpr int SLEEP_ZZZ_CYCLE_MS = 1400;

// Sound.
inline constexpr int MUSIC_XFADE_MS = 400;
inline constexpr double AUDIO_DUCK_GAIN = 0.35;
inline constexpr double PITCH_JITTER_FREQUENT = 0.12;  // footsteps
inline constexpr double PITCH_JITTER_RARE = 0.06;      // tools, gathering, trade
inline constexpr double VOICE_JITTER = 0.05;           // pet, gift, talk
inline constexpr double WOOF_PITCH = 0.85;
inline constexpr double WOOF_GAIN = 0.5;
inline constexpr double UI_GAIN = 0.4;  // the refusal sound

// Haptics.
inline constexpr int HAPTIC_SUCCESS_MS = 15;
inline constexpr double HAPTIC_SUCCESS_AMPLITUDE = 0.24;
inline constexpr int HAPTIC_DENY_MS = 8;
inline constexpr double HAPTIC_DENY_AMPLITUDE = 0.12;
inline constexpr int HAPTIC_DENY_GAP_MS = 12;
inline constexpr int HAPTIC_MAX_MS = 30;  // longest pulse, and the least spacing of two

// Screen plates near the hero's feet.
inline constexpr double UI_DODGE_ALPHA = 0.35;
inline constexpr double UI_DODGE_MARGIN_PX = 6.0;

// Level-up banners and skill-experience floats.
inline constexpr int LEVELUP_BANNER_IN_MS = 140;
inline constexpr int LEVELUP_BANNER_HOLD_MS = 2200;
inline constexpr int LEVELUP_BANNER_OUT_MS = 180;
inline constexpr int LEVELUP_SPARKLE_MS = 620;
inline constexpr int XP_FLOAT_MS = 1500;
inline constexpr int XP_COALESCE_MS = 1000;
inline constexpr int XP_FLOAT_MAX = 2;
inline constexpr double XP_FLOAT_RISE_PX = 14.0;

struct Offset {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Offset&) const = default;
};

// The sleeping marker's bob at a time in milliseconds: up first, y growing downward.
// Negative times wrap into the same cycle.
Offset sleep_zzz_offset(double elapsed_ms);

// 0.35 while the feet rectangle overlaps the plate grown by the margin (touching edges do not
// count); 1.0 otherwise and whenever either rectangle has no size.
double proximity_dodge_alpha(const Rect2& feet, const Rect2& chrome, double margin = UI_DODGE_MARGIN_PX);

// The rectangle with its top moved below every claimed region it meets (grown by the margin),
// in at most one pass more than there are claims, then kept inside the viewport's bottom.
Rect2 clear_claim_regions(const Rect2& rect, const std::vector<Rect2>& claims, const Rect2& viewport,
                          double margin = 4.0);

// "assets/art/item.tool_hoe.png" for "farming"; empty for a skill without an icon.
std::string skill_icon_path(std::string_view skill);
std::string milestone_text(const ContentDb& content, const Json& milestone);
// What a level without a milestone brings.
std::string passive_level_text(const ContentDb& content, std::string_view skill);
// "+12 farming".
std::string xp_float_text(std::string_view skill, std::int64_t amount);

// One level-up banner.
struct LevelupBanner {
  std::string skill;
  std::int64_t level = 0;
  std::string title;        // "FARMING LEVEL 3"
  std::string unlock_text;  // milestone texts joined by " · ", else the passive text
  std::string icon_path;    // empty for a skill without an icon
  bool empty() const { return skill.empty() && title.empty() && unlock_text.empty() && icon_path.empty(); }
  Json to_json() const;
  bool operator==(const LevelupBanner&) const = default;
};

// From one level-up record {skill, level, unlocks} of the skill rules.
LevelupBanner levelup_banner(const ContentDb& content, const Json& levelup);

// What the feedback node offers the controller for skill progress.
class SkillPresenter {
 public:
  virtual ~SkillPresenter() = default;
  virtual void present_skill_xp(std::string_view skill, std::int64_t amount) = 0;
  virtual void present_levelups(const Json& raw_levelups) = 0;
};

// Hand-offs that do nothing without a target.
void present_skill_xp(SkillPresenter* target, std::string_view skill, std::int64_t amount);
void present_levelups(SkillPresenter* target, const Json& raw_levelups);

}  // namespace loamridge::Feel
