/*
 * Works out what the player should do next and carries nana's first goal from marked plot to
 * delivered breakfast. Progress lives in the record's flags: first_watered_crop opens the later
 * stages, reserve_nana_breakfast() sets the pending flag, and deliver_nana_breakfast() swaps it
 * for the delivered one. objective_text() reads those flags and tries an active scent case, then
 * the first week's trail, then the longer goals, taking the first that has something to say. The
 * text functions change nothing in the record, so they can be called at any time.
 */
#include "sim/progression.hpp"

#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/game_event.hpp"
#include "sim/npcs.hpp"
#include "sim/residents.hpp"
#include "sim/rules.hpp"
#include "sim/scents.hpp"

namespace loamridge::Progression {

namespace {

constexpr int DAYS_PER_YEAR = 4 * Calendar::DAYS_PER_SEASON;

// Tests for truthiness rather than for true, because nana_breakfast_pending holds an object with
// the item and its quality.
bool flag_on(const Json& record, std::string_view name) {
  return json::truthy(json::at(json::get_obj(record, "flags"), name));
}

std::string key_of(std::pair<int, int> plot) { return Rules::tile_key(plot.first, plot.second); }

const Json& farm_crops(const Json& record) { return json::get_obj(json::get_obj(record, "farm"), "crops"); }

// Holds for the whole first day, whatever the hour. A missing year or day counts as 1, but the
// season must be there.
bool first_morning(const Json& record) {
  return json::whole_or(json::at(record, "year"), 1) == 1 && json::get_str(record, "season") == "spring" &&
         json::whole_or(json::at(record, "day"), 1) == 1;
}

// Counts from 1. With 28-day seasons, day 3 of the season with index 2 gives 2 * 28 + 3 = 59. An
// unknown season counts as the first and the day is clamped into the season, so callers that need
// strict input check it beforehand.
int day_of_year(std::string_view season, std::int64_t day) {
  const int index = std::max(0, Calendar::season_index(season));
  return index * Calendar::DAYS_PER_SEASON + static_cast<int>(std::clamp<std::int64_t>(day, 1, Calendar::DAYS_PER_SEASON));
}

std::string display_name(const ContentDb& content, const std::string& id) {
  const Json& npc = content.npc(id);
  if (json::has(npc, "name")) return json::as_text(npc["name"]);
  // An id the content does not name is shown as it stands, and an empty one reads as "town".
  return id.empty() ? "town" : id;
}

}  // namespace

std::pair<int, int> marked_plot(const ContentDb& content) {
  const Json& anchor = json::get_obj(json::get_obj(content.map_by_id("farm"), "anchors"), "first_task");
  const auto x = json::as_whole(json::at(anchor, "x"));
  const auto y = json::as_whole(json::at(anchor, "y"));
  // Both coordinates must be whole numbers. If either is not, the default replaces the pair, so
  // half an anchor is not mixed with half a default.
  if (!x || !y) return DEFAULT_MARKED_PLOT;
  return {static_cast<int>(*x), static_cast<int>(*y)};
}

Json marked_plot_stage(const Json& record, std::pair<int, int> plot) {
  const std::string key = key_of(plot);
  const Json target = {{"x", plot.first}, {"y", plot.second}};
  // Looked up before the tilled soil, so a plot found in both asks for water and not for another
  // seed.
  if (farm_crops(record).contains(key)) return {{"stage", "water"}, {"item_id", "tool_can"}, {"target", target}};
  if (json::get_obj(json::get_obj(record, "farm"), "tilled").contains(key)) {
    return {{"stage", "plant"}, {"item_id", "seed_pawsnip"}, {"target", target}};
  }
  return {{"stage", "till"}, {"item_id", "tool_hoe"}, {"target", target}};
}

Json onboarding_stage(const Json& record, std::pair<int, int> plot) {
  if (!first_morning(record) || flag_on(record, "first_watered_crop")) return Json::object();
  Json stage = marked_plot_stage(record, plot);
  // A crop already watered ends the guidance even if first_watered_crop is not set yet.
  if (stage["stage"] == "water" && json::get_bool(json::at(farm_crops(record), key_of(plot)), "watered")) return Json::object();
  return stage;
}

// Answers whether this event completes the first goal; setting the flag is left to the caller. The
// record must already hold the event's result, because the last test reads the crop's watered
// state from it.
bool first_goal_event_claims(const Json& record, const ContentDb& content, std::string_view map_id, const Json& event) {
  if (flag_on(record, "first_watered_crop") || map_id != "farm") return false;
  const std::string type = GameEvent::type_of(event);
  // Planting counts as well as watering, for a crop that is already watered when it goes in.
  if (type != "water" && type != "plant") return false;
  const auto plot = marked_plot(content);
  // A missing coordinate compares as different, so an event without a position claims nothing.
  if (json::as_whole(json::at(event, "x")) != plot.first || json::as_whole(json::at(event, "y")) != plot.second) return false;
  return json::get_bool(json::at(farm_crops(record), key_of(plot)), "watered");
}

// Takes one pawsnip back out of the bag, so the harvest must have been added to it before this
// call.
Json reserve_nana_breakfast(GameState& game, const Json& harvest) {
  Json& record = game.data;
  if (json::at(harvest, "pledged_plot") != true || json::get_str(harvest, "item") != "pawsnip") return Json::object();
  // Together the two breakfast flags make this happen once: a second pledged harvest finds one of
  // them set.
  if (!flag_on(record, "first_watered_crop") || flag_on(record, "nana_breakfast_pending") || flag_on(record, "nana_breakfast_delivered")) {
    return Json::object();
  }
  const Json quality = json::at(harvest, "quality");
  const std::optional<std::string> filter = quality.is_string() ? std::optional<std::string>(quality.get<std::string>()) : std::nullopt;
  // The flag is written after the removal succeeds, so a bag without that pawsnip leaves the
  // record unchanged.
  if (!game.remove_item("pawsnip", 1, filter)) return Json::object();
  json::ensure_obj(record, "flags")["nana_breakfast_pending"] = {{"item", "pawsnip"}, {"quality", quality}};
  return GameEvent::make("nana_breakfast_reserved", {{"item", "pawsnip"}, {"quality", quality}});
}

Json deliver_nana_breakfast(Json& record) {
  // A copy, not a reference: the entry is erased below and the event still needs its item and
  // quality.
  const Json pending = json::at(json::get_obj(record, "flags"), "nana_breakfast_pending");
  if (!json::truthy(pending) || flag_on(record, "nana_breakfast_delivered")) return Json::object();
  Json& flags = json::ensure_obj(record, "flags");
  flags.erase("nana_breakfast_pending");
  flags["nana_breakfast_delivered"] = true;
  return GameEvent::make("nana_breakfast_delivered", {{"item", json::at(pending, "item")}, {"quality", json::at(pending, "quality")}});
}

std::string first_goal_hint() { return "first goal \u00b7 hoe nana's marked shelter plot, plant pawsnips, then water them."; }
std::string first_goal_followup_hint() { return "next \u00b7 grow nana's pawsnip, then take the east road to the shelter."; }

// The tests follow the order of the trail, and the first unfinished step gives the line. An empty
// string means the first week is over or its trail is done, and objective_text() then moves on to
// the longer goals.
std::string week_one_objective(const Json& record, std::pair<int, int> plot) {
  if (json::whole_or(json::at(record, "year"), 1) != 1 || json::get_str(record, "season") != "spring" ||
      json::whole_or(json::at(record, "day"), 1) > 7) {
    return "";
  }
  std::int64_t restored = 0;
  for (const auto& [id, done] : json::get_obj(record, "wings").items()) restored += done == true ? 1 : 0;
  if (restored >= 4 || flag_on(record, "shelter_finale")) return "";
  if (!flag_on(record, "first_watered_crop")) {
    const std::string stage = marked_plot_stage(record, plot)["stage"];
    if (stage == "plant") return "first trail \u2014 plant pawsnip in nana's marked plot.";
    if (stage == "water") return "first trail \u2014 water nana's marked pawsnip.";
    return "first trail \u2014 hoe nana's marked plot.";
  }
  const bool pending = flag_on(record, "nana_breakfast_pending");
  if (!pending && !flag_on(record, "nana_breakfast_delivered")) {
    // Looks at each crop on the farm, not just the marked one, so a single dry crop anywhere keeps
    // this line up.
    for (const auto& [key, crop] : farm_crops(record).items()) {
      if (!json::get_bool(crop, "watered")) return "first trail \u2014 water crops daily.";
    }
    return "first trail \u2014 harvest nana's marked pawsnip.";
  }
  if (pending) return "first trail \u2014 bring nana's pawsnip to the shelter.";
  // Reaching this line means the breakfast was delivered. The nightly sleep adds to gold_shipped,
  // so goods shipped today clear the line the next morning.
  if (json::whole_or(json::at(json::get_obj(record, "stats"), "gold_shipped"), 0) == 0) return "first trail \u2014 grow and ship your next harvest.";
  if (Npcs::heart_points(record, "nana") == 0) return "first trail \u2014 meet nana at shelter.";
  return "";
}

namespace {

// The nearest festival row and its distance, without copying the row.
std::pair<const Json*, int> nearest_festival(const Json& record, const ContentDb& content) {
  const int today = day_of_year(json::get_str(record, "season"), json::whole_or(json::at(record, "day"), 1));
  // Points into the content, so the result must not outlive it. Null means no usable row was
  // found.
  const Json* best = nullptr;
  int best_distance = 0;
  for (const auto& row : json::get_arr(content.section("festivals"), "festivals")) {
    // Dropped here because day_of_year() would take an unknown season for the first one; the day
    // check below likewise keeps its clamp from moving a bad day to a valid date.
    if (!row.is_object() || Calendar::season_index(json::get_str(row, "season")) < 0) continue;
    const auto day = json::as_whole(json::at(row, "day"));
    if (!day || *day < 1 || *day > Calendar::DAYS_PER_SEASON) continue;
    int distance = day_of_year(json::get_str(row, "season"), *day) - today;
    // A date already past belongs to next year. With a 112-day year, from day 100 to day 13 is -87
    // + 112 = 25 days, while a festival today stays at 0.
    if (distance < 0) distance += DAYS_PER_YEAR;
    // The strict comparison lets the earlier row win when two festivals share a day.
    if (best == nullptr || distance < best_distance) {
      best = &row;
      best_distance = distance;
    }
  }
  return {best, best_distance};
}

}  // namespace

Json next_festival(const Json& record, const ContentDb& content) {
  const auto [row, distance] = nearest_festival(record, content);
  if (row == nullptr) return Json::object();
  Json out = *row;
  out["distance"] = distance;
  return out;
}

std::string longer_horizon_objective(const Json& record, const ContentDb& content) {
  const Json& wings = json::get_obj(record, "wings");
  // The content's order decides which wing is named: the first one not yet restored.
  for (const auto& wing : json::get_arr(content.section("bundles"), "wings")) {
    const std::string id = json::get_str(wing, "id");
    if (id.empty() || json::get_bool(wings, id)) continue;
    return printf_text("shelter trail \u2014 restore the %s.", lower_text(json::get_str(wing, "name", id)).c_str());
  }
  // All listed wings are restored at this point, but the finale has not been seen.
  if (!flag_on(record, "shelter_finale")) return "shelter trail \u2014 return to the shelter.";
  const Json renovation = Renovations::next_renovation(record, content);
  if (!renovation.empty()) {
    return printf_text("shelter trail \u2014 fund %s \u00b7 %lldg.", lower_text(json::get_str(renovation, "name", "the next renovation")).c_str(),
                       static_cast<long long>(json::whole_or(json::at(renovation, "cost"), 0)));
  }
  if (const auto [festival, distance] = nearest_festival(record, content); festival != nullptr) {
    const std::string name = lower_text(json::has(*festival, "name") ? json::as_text((*festival)["name"]) : json::as_text(json::at(*festival, "id")));
    if (distance == 0) return printf_text("town trail \u2014 join %s today.", name.c_str());
    return printf_text("town trail \u2014 prepare for %s \u00b7 %s %lld.", name.c_str(), lower_text(json::get_str(*festival, "season")).c_str(),
                       static_cast<long long>(json::whole_or(json::at(*festival, "day"), 1)));
  }
  return "farm trail \u2014 grow and ship this season's best harvest.";
}

std::string objective_text(const Json& record, const ContentDb& content) {
  // Scent cases wait until the first goal is done, so they cannot push the opening instructions
  // off the line.
  if (flag_on(record, "first_watered_crop")) {
    const Json c = Scents::active_case(record, content);
    if (!c.empty()) {
      // Carrying the object of this very case turns the line from searching to returning it.
      if (json::get_str(json::get_obj(record, "scents"), "carrying") == json::as_text(c["id"])) {
        return printf_text("scent trail \u2014 bring %s back to %s.", lower_text(json::get_str(c, "object", "the find")).c_str(),
                           lower_text(display_name(content, json::get_str(c, "requester"))).c_str());
      }
      return printf_text("scent trail \u2014 %s.", lower_text(Scents::case_text(record, c)).c_str());
    }
  }
  std::string text = week_one_objective(record, marked_plot(content));
  if (!text.empty()) return text;
  text = longer_horizon_objective(record, content);
  return text.empty() ? "farm trail \u2014 grow and ship this season's best harvest." : text;
}

}  // namespace loamridge::Progression
