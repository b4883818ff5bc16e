/*
 * Chooses what villagers say from the content rows and the saved record. For a talk, pick_line
 * builds a context of season, rain, heart tier and flags, keeps the lines whose conditions hold,
 * steers away from those seen or recent, and picks among the most specific that remain. Its memory
 * lives in the record under dialogue_seen and dialogue_recent. System lines are picked by a hash
 * of the date instead of the random generator, while heart events and eve flags are worked out
 * from record and content.
 */
#include "sim/dialogue.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/rng.hpp"
#include "record/text_format.hpp"
#include "sim/npcs.hpp"

namespace loamridge::Dialogue {

namespace {

bool flag_in(const Json& flags, const Json& name) { return json::truthy(json::at(flags, json::as_text(name))); }

const Json& lines_of(const ContentDb& content, std::string_view npc_id) {
  return json::get_arr(json::at(json::get_obj(content.section("dialogue"), "npcs"), npc_id), "lines");
}

// Accepts 1 to 64 characters, each a lowercase ASCII letter, a digit or an underscore.
bool is_safe_id(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}

std::string line_id(const Json& line) { return json::as_text(json::at(line, "id")); }

struct Context {
  std::string season;
  bool rain = false;
  int tier = 0;
  Json flags;
};

// Each condition present must hold and an absent one sets no limit, so a line with an empty `when`
// fits every context.
bool eligible(const Json& line, const Context& context) {
  const Json& when = json::get_obj(line, "when");
  if (json::has(when, "season") && json::as_text(when["season"]) != context.season) return false;
  // Compared as JSON values, so only a boolean can match: false asks for a day without rain, and a
  // number matches neither kind of day.
  if (json::has(when, "rain") && when["rain"] != Json(context.rain)) return false;
  if (json::has(when, "heartTier")) {
    const Json& tier = when["heartTier"];
    // Both the whole and the plain reading must equal the tier, so 1.5 cannot pass for tier 1. The
    // fallback of -1 matches nothing, as tiers run from 0 to 2.
    if (!tier.is_number() || json::as_whole(tier).value_or(-1) != context.tier ||
        json::as_number(tier).value_or(-1) != context.tier) {
      return false;
    }
  }
  if (json::has(when, "flag") && !flag_in(context.flags, when["flag"])) return false;
  return true;
}

bool is_birthday_line(const Json& line) { return json::at(json::get_obj(line, "when"), "flag") == "birthday_gift"; }

}  // namespace

// Looks only at which keys are present, not at their values. The weights are powers of two, so a
// flag alone (8) outranks rain, heartTier and season together (4 + 2 + 1 = 7), and a flag with a
// season scores 9.
int specificity(const Json& line) {
  const Json& when = json::get_obj(line, "when");
  int sum = 0;
  for (const auto& w : WEIGHT) {
    if (json::has(when, w.key)) sum += w.weight;
  }
  return sum;
}

int heart_tier(const Json& record, const ContentDb& content, std::string_view npc_id) {
  const std::int64_t hearts = Npcs::hearts(record, content, npc_id);
  if (hearts >= 6) return 2;
  if (hearts >= 2) return 1;
  return 0;
}

Json last_talk_stamp(const Json& record, std::string_view npc_id) {
  return json::at(json::get_obj(json::get_obj(record, "stats"), "last_talk"), npc_id);
}

// Only raises flags: one already stored in the record under the same name stays up even when its
// condition fails here.
Json context_flags(const Json& record, std::string_view npc_id, const Json* previous_last_talk) {
  Json flags = json::get_obj(record, "flags");
  if (!flags.is_object()) flags = Json::object();
  const Json& stats = json::get_obj(record, "stats");
  const std::int64_t days_played = json::whole_or(json::at(stats, "days_played"), 0);

  const Json stamp = previous_last_talk != nullptr ? *previous_last_talk : last_talk_stamp(record, npc_id);
  // With a stamp of 10 the flag is raised from days_played 16 on, as 16 - 10 = 6.
  if (const auto day = json::as_whole(stamp); day && days_played - *day >= 6) flags["mem_missed_you"] = true;
  if (json::whole_or(json::at(stats, "gold_shipped"), 0) >= 10000) flags["mem_shipped_big"] = true;
  if (json::whole_or(json::at(stats, "deepest_mine_floor"), 0) >= 10) flags["mem_deep_miner"] = true;
  if (json::whole_or(json::at(stats, "crow_visits"), 0) >= 1) flags["mem_crow_struck"] = true;
  if (const auto wing_day = json::as_whole(json::at(stats, "last_wing_day")); wing_day && days_played - *wing_day <= 3) {
    flags["mem_wing_recent"] = true;
  }
  if (json::whole_or(json::at(record, "year"), 1) >= 2) flags["mem_year2"] = true;
  const std::string festival = json::get_str(json::get_obj(json::get_obj(record, "run"), "festival"), "id");
  if (!festival.empty()) flags["fest_" + festival] = true;
  return flags;
}

// Narrows the lines in stages: eligible, unseen, not recent, most specific. A stage that would
// leave nothing falls back to a wider list, so a villager with one eligible line or more has an
// answer. The random generator is drawn on only when several lines are left, which keeps its
// sequence unchanged by a forced choice.
Json pick_line(GameState& game, std::string_view npc_id, bool birthday_talk, const Json* previous_last_talk) {
  const ContentDb& content = game.content;
  Json& record = game.data;
  const Json& lines = lines_of(content, npc_id);
  if (lines.empty()) return Json::object();

  const Json& birthday = json::get_obj(content.npc(npc_id), "birthday");
  // The season key must be present first. Two empty optionals compare equal, so the day test alone
  // could match a villager without a birthday to a record without a day.
  const bool is_birthday = birthday_talk && json::has(birthday, "season") &&
                           json::as_text(birthday["season"]) == json::get_str(record, "season") &&
                           json::as_whole(json::at(birthday, "day")) == json::as_whole(json::at(record, "day"));

  Context context;
  context.season = json::get_str(record, "season");
  context.rain = json::get_str(record, "weather") == "rain";
  context.tier = heart_tier(record, content, npc_id);
  context.flags = context_flags(record, npc_id, previous_last_talk);
  if (is_birthday) context.flags["birthday_gift"] = true;

  std::vector<const Json*> eligible_lines;
  for (const auto& line : lines) {
    if (line.is_object() && eligible(line, context)) eligible_lines.push_back(&line);
  }
  if (eligible_lines.empty()) return Json::object();

  const std::string npc(npc_id);
  // Reached only with an eligible line in hand, so a talk that yields nothing adds no entry to the
  // record.
  Json& seen = json::ensure_obj(json::ensure_obj(record, "dialogue_seen"), npc);

  // Comes before the seen and recent filters, so a birthday line heard in an earlier year can be
  // chosen again. If no eligible line asks for the birthday flag, the usual choice goes on below.
  if (is_birthday) {
    std::vector<const Json*> birthday_lines;
    for (const Json* line : eligible_lines) {
      if (is_birthday_line(*line)) birthday_lines.push_back(line);
    }
    if (!birthday_lines.empty()) {
      const Json* chosen = birthday_lines.size() == 1 ? birthday_lines.front() : *game.rng.pick(birthday_lines);
      seen[line_id(*chosen)] = true;
      return *chosen;
    }
  }

  // Clears the marks of the lines that fit now; lines for another season, tier or flag keep
  // theirs.
  auto forget_eligible = [&] {
    for (const Json* line : eligible_lines) seen.erase(line_id(*line));
  };

  std::vector<const Json*> unseen;
  for (const Json* line : eligible_lines) {
    if (!seen.contains(line_id(*line))) unseen.push_back(line);
  }
  // Every fitting line has been heard, so a new round starts with all of them.
  if (unseen.empty()) {
    forget_eligible();
    unseen = eligible_lines;
  }

  // The stored list as the validator would have it: texts only, each once, the newest 14.
  std::vector<std::string> recent;
  for (const auto& entry : json::get_arr(json::get_obj(record, "dialogue_recent"), npc)) {
    if (!entry.is_string()) continue;
    const auto& id = entry.get_ref<const std::string&>();
    if (std::find(recent.begin(), recent.end(), id) == recent.end()) recent.push_back(id);
  }
  // The oldest stand at the front: of 16 entries the first 2 go.
  if (recent.size() > DIALOGUE_HISTORY_LIMIT) recent.erase(recent.begin(), recent.end() - DIALOGUE_HISTORY_LIMIT);
  auto is_recent = [&](const Json* line) { return std::find(recent.begin(), recent.end(), line_id(*line)) != recent.end(); };

  std::vector<const Json*> available;
  for (const Json* line : unseen) {
    if (!is_recent(line)) available.push_back(line);
  }
  // The unseen lines are all recent. An eligible line that was seen longer ago is preferred to
  // repeating one of them, and taking it starts a new round.
  if (available.empty()) {
    for (const Json* line : eligible_lines) {
      if (!is_recent(line)) available.push_back(line);
    }
    if (!available.empty()) forget_eligible();
  }
  // Every eligible line is recent, as happens when a villager has only a few; a repeat is then
  // allowed.
  if (available.empty()) available = unseen;

  int best = -1;
  for (const Json* line : available) best = std::max(best, specificity(*line));
  std::vector<const Json*> top;
  for (const Json* line : available) {
    if (specificity(*line) == best) top.push_back(line);
  }
  const Json* chosen = top.size() == 1 ? top.front() : *game.rng.pick(top);

  const std::string id = line_id(*chosen);
  seen[id] = true;
  // Taking the id out before appending it moves a repeated line to the newest place instead of
  // listing it twice.
  recent.erase(std::remove(recent.begin(), recent.end(), id), recent.end());
  // A line id the save could not hold stays out of the list rather than spoil the save.
  if (is_safe_id(id)) recent.push_back(id);
  if (recent.size() > DIALOGUE_HISTORY_LIMIT) recent.erase(recent.begin(), recent.end() - DIALOGUE_HISTORY_LIMIT);
  Json list = Json::array();
  for (const auto& entry : recent) list.push_back(entry);
  json::ensure_obj(record, "dialogue_recent")[npc] = std::move(list);
  return *chosen;
}

// Clearing comes first, so yesterday's eve flag is gone on the festival day itself. These flags
// are stored in the record and reach pick_line through the copy made by context_flags.
void refresh_eve_flags(Json& record, const ContentDb& content) {
  Json& flags = json::ensure_obj(record, "flags");
  for (const auto& row : json::get_arr(content.section("festivals"), "festivals")) {
    if (row.is_object()) flags.erase("eve_" + json::as_text(json::at(row, "id")));
  }
  const Json tomorrow = Calendar::date_after(json::get_str(record, "season", "spring"),
                                             json::whole_or(json::at(record, "day"), 1),
                                             json::whole_or(json::at(record, "year"), 1));
  const Json& festival = Calendar::festival_on(content, json::get_str(tomorrow, "season"), json::get_int(tomorrow, "day"));
  if (!festival.empty()) flags["eve_" + json::as_text(json::at(festival, "id"))] = true;
}

std::string system_line(const GameState& game, std::string_view prefix) {
  std::vector<const Json*> matching;
  for (const auto& line : lines_of(game.content, "system")) {
    // A search bound to position 0 can match only at the start, so this is a prefix test.
    if (line_id(line).rfind(prefix, 0) == 0) matching.push_back(&line);
  }
  if (matching.empty()) return "";
  const std::string prefix_text(prefix);
  // The key joins year, season, day and prefix, such as 1|spring|5|bed for the prefix "bed". Its
  // hash chooses the line, so asking again on the same day gives the same text and leaves game.rng
  // alone.
  const std::string key = printf_text("%lld|%s|%lld|%s", static_cast<long long>(json::whole_or(json::at(game.data, "year"), 1)),
                                      json::get_str(game.data, "season").c_str(),
                                      static_cast<long long>(json::whole_or(json::at(game.data, "day"), 1)), prefix_text.c_str());
  return json::get_str(*matching[hash_string(key) % matching.size()], "text");
}

// Walks villagers in content order and thresholds in list order, and stops at the first one that
// is reached and not yet seen. Nothing is marked here: until mark_heart_event_seen is called with
// the id, the same event stays due.
Json heart_event_due(const Json& record, const ContentDb& content, std::string_view map_id) {
  const Json& thresholds = json::get_arr(json::get_obj(content.section("npcs"), "rules"), "heartEventHearts");
  const Json& seen = json::get_arr(record, "heart_events_seen");
  const Json& events = json::get_obj(content.section("heartevents"), "events");
  for (const auto& row : json::get_arr(content.section("npcs"), "npcs")) {
    if (!row.is_object() || json::as_text(json::at(row, "heartEventMap")) != map_id) continue;
    const std::string npc = json::as_text(json::at(row, "id"));
    const std::int64_t hearts = Npcs::hearts(record, content, npc);
    for (const auto& threshold : thresholds) {
      const std::int64_t need = json::whole_or(threshold, 0);
      if (hearts < need) continue;
      // The id joins villager and threshold: baker with a need of 4 gives baker_heart_4. The seen
      // list and the event table both use this form.
      const std::string id = printf_text("%s_heart_%lld", npc.c_str(), static_cast<long long>(need));
      if (std::find(seen.begin(), seen.end(), Json(id)) != seen.end()) continue;
      const Json& event = json::at(events, id);
      return event.is_object() ? event : Json::object();
    }
  }
  return Json::object();
}

void mark_heart_event_seen(Json& record, std::string_view event_id) {
  Json& seen = json::ensure_arr(record, "heart_events_seen");
  const Json id(event_id);
  if (std::find(seen.begin(), seen.end(), id) == seen.end()) seen.push_back(id);
}

}  // namespace loamridge::Dialogue
