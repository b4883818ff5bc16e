/*
 * Pure helpers that turn numbers and JSON records into offsets, opacities, rectangles and text for
 * the player. levelup_banner is the longest path: it takes one level-up record, runs its unlocks
 * through milestone_text and falls back to passive_level_text when they give no text. The text
 * helpers share percent and whole, which turn unusable numbers into 0, so a bad number in the
 * content still gives a readable line. The last two functions pass calls on to a presenter if
 * there is one.
 */
#include "ui/feel.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

#include "record/text_format.hpp"
#include "world/art_names.hpp"

namespace loamridge::Feel {

Offset sleep_zzz_offset(double elapsed_ms) {
  const double cycle = static_cast<double>(SLEEP_ZZZ_CYCLE_MS);
  // fmod keeps the sign of its input, so a negative rest is moved up by one cycle: -350 ms becomes
  // 1050. At 350 ms the phase is 0.25 and y is -4, the highest point.
  double rest = std::fmod(elapsed_ms, cycle);
  if (rest < 0.0) rest += cycle;
  const double phase = rest / cycle;
  return {0.0, -SLEEP_ZZZ_RISE_PX * std::sin(2.0 * std::numbers::pi * phase)};
}

}  // namespace loamridge::Feel

namespace loamridge::Feel {

namespace {

constexpr double REAL_TOLERANCE = 1e-5;

std::string spaces_for_underscores(std::string text) {
  for (char& c : text) {
    if (c == '_') c = ' ';
  }
  return text;
}

// Halves away from zero, in plain doubles: a product just below a half rounds down.
std::int64_t percent(double value) {
  // The 9e15 bound lies below 2^53, so the cast stays in the range where a double holds each whole
  // number exactly; NaN, infinity and anything larger become 0.
  const double r = std::round(value * 100.0);
  return std::isfinite(r) && std::abs(r) < 9e15 ? static_cast<std::int64_t>(r) : 0;
}
std::int64_t whole(double value) {
  // Cuts towards zero rather than rounding: 2.9 gives 2.
  const double t = std::trunc(value);
  return std::isfinite(t) && std::abs(t) < 9e15 ? static_cast<std::int64_t>(t) : 0;
}

// A value written as text; reals in their shortest form that reads back the same.
std::string value_text(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_float()) {
    std::array<char, 32> buffer{};
    const double v = value.get<double>();
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    if (ec == std::errc()) return std::string(buffer.data(), end);
  }
  return value.dump();
}

// A format takes one long long, or nothing for Number::none. Literal percent signs are doubled
// because printf_text reads the format; the none rows bypass it and are returned as plain text.
struct MilestoneFormat {
  std::string_view type;
  const char* format;
  // How the row's value becomes the shown number: percent turns 0.1 into 10, one_minus turns a
  // multiplier of 0.75 into 25 less, and minus_one turns 1.25 into 25 more.
  enum class Number { none, percent, whole, one_minus, minus_one } number;
};

constexpr MilestoneFormat MILESTONE_FORMATS[] = {
    {"cropSellBonus", "+%lld%% crop prices", MilestoneFormat::Number::percent},
    {"cropSellBonusTotal", "+%lld%% crop prices total", MilestoneFormat::Number::percent},
    {"canCharges", "can holds %lld charges", MilestoneFormat::Number::whole},
    {"coalDropBonus", "+%lld%% coal drop chance", MilestoneFormat::Number::percent},
    {"geodeDropBonus", "+%lld%% geode drop chance", MilestoneFormat::Number::percent},
    {"maxHpBonus", "+%lld max HP", MilestoneFormat::Number::whole},
    {"doubleOreChance", "+%lld%% double-ore chance", MilestoneFormat::Number::percent},
    {"hazardDamageMult", "%lld%% less hazard damage", MilestoneFormat::Number::one_minus},
    {"smeltTimeMult", "smelting takes %lld%% less time", MilestoneFormat::Number::one_minus},
    {"goldOrePerRockBonus", "+%lld gold ore per gold rock", MilestoneFormat::Number::whole},
    {"forageSellBonus", "+%lld%% forage prices", MilestoneFormat::Number::percent},
    {"treeWoodBonus", "+%lld wood per tree", MilestoneFormat::Number::whole},
    {"forageSilverMinChance", "at least %lld%% silver-quality forage", MilestoneFormat::Number::percent},
    {"respawnRollMult", "+%lld%% forage respawn chance", MilestoneFormat::Number::minus_one},
    {"dailySpawnBonus", "+%lld forage spawn each day", MilestoneFormat::Number::whole},
    {"rareForageBonus", "+%lld%% rare forage chance", MilestoneFormat::Number::percent},
    {"allForageMinSilver", "all forage is silver quality or better", MilestoneFormat::Number::none},
    {"hardFishUnlock", "hard fish bite at full weight", MilestoneFormat::Number::none},
    {"fishSellBonus", "+%lld%% fish prices", MilestoneFormat::Number::percent},
    {"castEnergy", "casts cost %lld energy", MilestoneFormat::Number::whole},
    {"rareFishWeightMult", "+%lld%% rare-fish bite weight", MilestoneFormat::Number::minus_one},
    {"catchesMinSilver", "all catches are silver quality or better", MilestoneFormat::Number::none},
};

// Walks down from the skills section one key at a time. A path that does not end in a number gives
// 0, so the level text can still be written.
double passive(const ContentDb& content, std::initializer_list<std::string_view> path) {
  const Json* at = &content.section("skills");
  for (const auto key : path) at = &json::at(*at, key);
  return json::as_number(*at).value_or(0.0);
}

}  // namespace

double proximity_dodge_alpha(const Rect2& feet, const Rect2& chrome, double margin) {
  if (!feet.has_area() || !chrome.has_area()) return 1.0;
  return chrome.grown(margin).intersects(feet) ? UI_DODGE_ALPHA : 1.0;
}

Rect2 clear_claim_regions(const Rect2& rect, const std::vector<Rect2>& claims, const Rect2& viewport, double margin) {
  Rect2 out = rect;
  // Moving below one claim can bring the rectangle onto the next, so the claims are tested again
  // until it stops moving. With y 63, height 27 and a claim from 60 to 100 at margin 4, the top
  // moves to 104; a second pass changes nothing and ends the loop.
  for (std::size_t pass = 0; pass <= claims.size(); ++pass) {
    double top = out.y;
    for (const Rect2& claim : claims) {
      if (claim.grown(margin).intersects(out)) top = std::max(top, claim.bottom() + margin);
    }
    if (std::abs(top - out.y) <= REAL_TOLERANCE) break;
    out.y = top;
  }
  // The viewport wins over the claims: a rectangle pushed past the bottom is lifted back even if
  // it then covers a claim, and one taller than the viewport starts at its top.
  if (out.bottom() > viewport.bottom()) out.y = std::max(viewport.y, viewport.bottom() - out.h);
  return out;
}

std::string skill_icon_path(std::string_view skill) { return ArtNames::skill_icon_path(skill); }

std::string milestone_text(const ContentDb& content, const Json& milestone) {
  const Json& type_value = json::at(milestone, "type");
  const std::string type = json::as_text(type_value);
  if (type_value.is_string() && type == "recipe") {
    const std::string id = json::as_text(json::at(milestone, "id"));
    // An item without a text name is shown by its id, with underscores as spaces.
    const Json& name = json::at(content.item(id), "name");
    const std::string shown = name.is_string() ? name.get<std::string>() : spaces_for_underscores(id);
    return "new recipe: " + lower_text(shown);
  }
  if (type_value.is_string()) {
    for (const auto& f : MILESTONE_FORMATS) {
      if (f.type != type) continue;
      const std::optional<double> number = json::as_number(json::at(milestone, "value"));
      const double v = number.value_or(0.0);
      long long n = 0;
      // Formats without a number return before the value check, so such a row needs no value.
      if (f.number == MilestoneFormat::Number::none) return f.format;
      if (!number) return printf_text(f.format, 0LL);  // a row without a number shows 0
      switch (f.number) {
        case MilestoneFormat::Number::none: return f.format;
        case MilestoneFormat::Number::percent: n = percent(v); break;
        case MilestoneFormat::Number::whole: n = whole(v); break;
        case MilestoneFormat::Number::one_minus: n = percent(1.0 - v); break;
        case MilestoneFormat::Number::minus_one: n = percent(v - 1.0); break;
      }
      return printf_text(f.format, n);
    }
  }
  // A type outside the table still produces text: its underscores become spaces and the value
  // follows if there is one. A missing type reads "unlock".
  std::string text = type_value.is_null() ? std::string("unlock") : spaces_for_underscores(type);
  if (json::has(milestone, "value")) text += ": " + value_text(json::at(milestone, "value"));
  return text;
}

std::string passive_level_text(const ContentDb& content, std::string_view skill) {
  const long long silver = percent(passive(content, {"passives", "quality", "silverPerLevel"}));
  if (skill == "fishing") {
    const long long zone = percent(passive(content, {"passives", "fishingGreenZonePerLevel"}));
    return printf_text("+%lld%% catch zone · +%lld%% silver-quality chance", zone, silver);
  }
  const double energy = std::abs(passive(content, {"passives", "toolEnergyPerLevel"}));
  return printf_text("tools use %.1f less energy · +%lld%% silver-quality chance", energy, silver);
}

std::string xp_float_text(std::string_view skill, std::int64_t amount) {
  // A string_view need not end in a null character, so its length is passed along through %.*s.
  return printf_text("+%lld %.*s", static_cast<long long>(amount), static_cast<int>(skill.size()), skill.data());
}

Json LevelupBanner::to_json() const {
  return {{"skill", skill}, {"level", level}, {"title", title}, {"unlock_text", unlock_text}, {"icon_path", icon_path}};
}

LevelupBanner levelup_banner(const ContentDb& content, const Json& levelup) {
  LevelupBanner banner;
  const Json& skill = json::at(levelup, "skill");
  banner.skill = skill.is_null() ? std::string("skill") : json::as_text(skill);
  banner.level = json::whole_or(json::at(levelup, "level"), 0);
  std::string upper = banner.skill;
  for (char& c : upper) {
    // Changes ASCII letters alone, so the bytes of multi-byte UTF-8 characters pass through
    // intact.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  banner.title = printf_text("%s LEVEL %lld", upper.c_str(), static_cast<long long>(banner.level));
  std::string joined;
  for (const Json& unlock : json::get_arr(levelup, "unlocks")) {
    // Entries that are not objects are skipped; if none is left, the banner shows the passive text
    // instead.
    if (!unlock.is_object()) continue;
    if (!joined.empty()) joined += " · ";
    joined += milestone_text(content, unlock);
  }
  banner.unlock_text = joined.empty() ? passive_level_text(content, banner.skill) : joined;
  banner.icon_path = skill_icon_path(banner.skill);
  return banner;
}

void present_skill_xp(SkillPresenter* target, std::string_view skill, std::int64_t amount) {
  if (target) target->present_skill_xp(skill, amount);
}

void present_levelups(SkillPresenter* target, const Json& raw_levelups) {
  if (target) target->present_levelups(raw_levelups);
}

}  // namespace loamridge::Feel
