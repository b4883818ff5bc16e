/*
 * Turns stored experience into levels and levels into active perks and unlocks. Only the
 * experience is kept in the record, under skills.<skill>.xp; the level is computed from the
 * content's threshold list whenever it is needed, so the two cannot drift apart. The milestone
 * queries compare each content row's level with that computed level, and add_xp compares the level
 * before and after a gain to report what was reached.
 */
#include "sim/skills.hpp"

#include <limits>

#include "sim/rules.hpp"

namespace loamridge::Skills {

namespace {

const Json& thresholds(const ContentDb& content) { return json::get_arr(content.section("skills"), "thresholds"); }

const Json& rows_of(const ContentDb& content, std::string_view skill) {
  return json::get_arr(json::get_obj(content.section("skills"), "milestones"), skill);
}

// The caller chooses what a missing level means: -1 keeps the row out of lookups for real levels,
// and 999 keeps it from counting as reached at any level below that.
std::int64_t row_level(const Json& row, std::int64_t absent) { return json::whole_or(json::at(row, "level"), absent); }

// The string check comes first because get_ref throws when the value has another type.
bool type_is(const Json& row, std::string_view type) {
  const Json& t = json::at(row, "type");
  return t.is_string() && t.get_ref<const std::string&>() == type;
}

}  // namespace

// Counts the thresholds met from the front, so entry 0 is the price of level 1 and the list must
// ascend. With thresholds 100 and 250, 99 gives level 0, 100 gives 1 and 250 gives 2. The highest
// level equals the list's length.
std::int64_t level_from_xp(const ContentDb& content, std::int64_t xp) {
  const Json& list = thresholds(content);
  std::int64_t level = 0;
  // An entry that is no number can never be reached, so counting stops there.
  while (level < static_cast<std::int64_t>(list.size()) &&
         xp >= json::whole_or(list[static_cast<std::size_t>(level)], std::numeric_limits<std::int64_t>::max())) {
    ++level;
  }
  return level;
}

std::int64_t xp(const Json& record, std::string_view skill) {
  return json::whole_or(json::at(json::get_obj(json::get_obj(record, "skills"), skill), "xp"), 0);
}

std::int64_t level(const Json& record, const ContentDb& content, std::string_view skill) {
  return level_from_xp(content, xp(record, skill));
}

// The current level doubles as the index of the next threshold. With thresholds 100 and 250 and
// 120 experience, the level is 1, needed is 250 and remaining is 130.
Json xp_to_next(const Json& record, const ContentDb& content, std::string_view skill) {
  const Json& list = thresholds(content);
  const std::int64_t current = level(record, content, skill);
  if (current >= static_cast<std::int64_t>(list.size())) return Json::object();
  const std::int64_t needed = json::whole_or(list[static_cast<std::size_t>(current)], 0);
  return {{"next_level", current + 1}, {"needed", needed}, {"remaining", needed - xp(record, skill)}};
}

Json milestones_at(const ContentDb& content, std::string_view skill, std::int64_t level) {
  Json out = Json::array();
  for (const auto& row : rows_of(content, skill)) {
    if (row.is_object() && row_level(row, -1) == level) out.push_back(row);
  }
  return out;
}

// Finds the lowest level above after_level whatever the order of the rows. The strict comparison
// keeps the earlier row when two share a level.
Json next_milestone(const ContentDb& content, std::string_view skill, std::int64_t after_level) {
  const Json* best = nullptr;
  for (const auto& row : rows_of(content, skill)) {
    if (!row.is_object()) continue;
    const std::int64_t l = row_level(row, -1);
    if (l > after_level && (!best || l < row_level(*best, -1))) best = &row;
  }
  return best ? *best : Json::object();
}

Json active_milestones(const Json& record, const ContentDb& content, std::string_view skill) {
  Json out = Json::array();
  const std::int64_t current = level(record, content, skill);
  for (const auto& row : rows_of(content, skill)) {
    if (row.is_object() && row_level(row, 999) <= current) out.push_back(row);
  }
  return out;
}

// Adds up the values of all reached rows of one type, so perks of the same type stack. A value
// that is no number adds 0.
double milestone_sum(const Json& record, const ContentDb& content, std::string_view skill, std::string_view type) {
  double sum = 0.0;
  const std::int64_t current = level(record, content, skill);
  for (const auto& row : rows_of(content, skill)) {
    if (row.is_object() && row_level(row, 999) <= current && type_is(row, type)) {
      sum += json::as_number(json::at(row, "value")).value_or(0.0);
    }
  }
  return sum;
}

// Each match replaces the one before, so content order decides and not the highest level. Rows of
// one type should therefore be listed by ascending level.
Json milestone_latest(const Json& record, const ContentDb& content, std::string_view skill, std::string_view type) {
  const Json* latest = nullptr;
  const std::int64_t current = level(record, content, skill);
  for (const auto& row : rows_of(content, skill)) {
    if (row.is_object() && row_level(row, 999) <= current && type_is(row, type)) latest = &row;
  }
  return latest ? json::at(*latest, "value") : Json();
}

// Searches every skill, each against its own level. An id matches either a "recipe" row with that
// id or a row whose type is the id itself, so recipes and named perks share this one query.
bool unlock_active(const Json& record, const ContentDb& content, std::string_view id) {
  const Json& milestones = json::get_obj(content.section("skills"), "milestones");
  for (auto it = milestones.begin(); it != milestones.end(); ++it) {
    if (!it.value().is_array()) continue;
    const std::int64_t current = level(record, content, it.key());
    for (const auto& row : it.value()) {
      if (!row.is_object()) continue;
      const bool matches = (type_is(row, "recipe") && json::at(row, "id").is_string() &&
                            json::at(row, "id").get_ref<const std::string&>() == id) ||
                           type_is(row, id);
      if (matches && row_level(row, 999) <= current) return true;
    }
  }
  return false;
}

// The old level has to be read before the experience is written, since levels are derived from it.
// With thresholds 100 and 250, going from 90 to 260 returns records for levels 1 and 2; a gain
// that crosses no threshold returns an empty array.
Json add_xp(Json& record, const ContentDb& content, std::string_view skill, double amount) {
  const std::int64_t before = level(record, content, skill);
  const std::int64_t gain = std::max<std::int64_t>(0, Rules::round_half_away(amount));
  Json& entry = json::ensure_obj(json::ensure_obj(record, "skills"), skill);
  entry["xp"] = xp(record, skill) + gain;
  const std::int64_t after = level(record, content, skill);
  Json records = Json::array();
  for (std::int64_t l = before + 1; l <= after; ++l) {
    records.push_back({{"skill", std::string(skill)}, {"level", l}, {"unlocks", milestones_at(content, skill, l)}});
  }
  return records;
}

}  // namespace loamridge::Skills
