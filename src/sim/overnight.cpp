/*
 * Turns one night into a fixed chain of steps over game.data and returns the morning's summary.
 * sleep() reads bedtime and exhaustion first, then runs penalties, shipping, farm, date, weather,
 * villagers and statistics in turn, and gathers what each step reports into one events array
 * through append(). Steps depend on earlier ones: those after the date change see the new day, and
 * the flags at the end see tonight's totals. The random steps share game.rng, so moving one
 * changes what the later ones draw.
 */
#include "sim/overnight.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "record/calendar.hpp"
#include "record/clock.hpp"
#include "record/game_state.hpp"
#include "sim/animals.hpp"
#include "sim/economy.hpp"
#include "sim/farming.hpp"
#include "sim/forage.hpp"
#include "sim/game_event.hpp"
#include "sim/machines.hpp"
#include "sim/mail.hpp"
#include "sim/mine.hpp"
#include "sim/npcs.hpp"
#include "sim/requests.hpp"
#include "sim/residents.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Overnight {

namespace {

// An array is spliced in one level deep and an object becomes a single event. Other values, such
// as null, add nothing, so a step may report "nothing happened" that way.
void append(Json& events, const Json& more) {
  if (more.is_array()) {
    for (const auto& e : more) events.push_back(e);
  } else if (more.is_object()) {
    events.push_back(more);
  }
}

bool is_protected(const Json& stack) {
  const std::string id = json::as_text(json::at(stack, "id"));
  return std::find(PROTECTED_ITEMS.begin(), PROTECTED_ITEMS.end(), id) != PROTECTED_ITEMS.end();
}

// Gold and, for a faint, two whole unprotected stacks; the note comes once per game.
Json collapse_penalty(GameState& game, std::string_view reason, std::int64_t& gold_lost, Json& items_lost) {
  Json& record = game.data;
  // A negative balance counts as 0, so the loss cannot turn into a gain.
  const std::int64_t gold = std::max<std::int64_t>(0, json::whole_or(json::at(record, "gold"), 0));
  // The tenth is rounded down, then capped: 255 gold loses 25, and from 2000 gold upward the loss
  // stays at 200.
  gold_lost = std::min(GOLD_LOSS_CAP, static_cast<std::int64_t>(std::floor(static_cast<double>(gold) * GOLD_LOSS_FRACTION)));
  record["gold"] = gold - gold_lost;
  if (reason == "faint") {
    Json& bag = json::ensure_arr(record, "inventory");
    // Positions are collected rather than ids, because two stacks can share an id.
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < bag.size(); ++i) {
      if (!is_protected(bag[i])) candidates.push_back(i);
    }
    game.rng.shuffle(candidates);
    // Cutting the shuffled list picks the stacks at random. With fewer than two unprotected
    // stacks, just those are lost.
    candidates.resize(std::min(FAINT_STACKS_LOST, candidates.size()));
    // The stacks are copied out before the erasing below, while the positions still match the bag.
    for (const std::size_t i : candidates) items_lost.push_back(bag[i]);
    // Highest position first, since an erase shifts what follows it. For positions 1 and 4,
    // erasing 1 first would leave 4 pointing at the stack that had been at 5.
    std::sort(candidates.rbegin(), candidates.rend());
    for (const std::size_t i : candidates) bag.erase(i);
  }
  Mail::inject_once(game, collapse_note(reason));
  return GameEvent::make("collapse_penalty", {{"reason", std::string(reason)}, {"gold_lost", gold_lost}, {"items_lost", items_lost}});
}

// Flags are raised here and not lowered, so spending the gold later does not take mem_tools_idle
// back. It has to run after the date and the statistics have moved on, as it tests year and
// gold_shipped.
void progress_flags(GameState& game) {
  Json& record = game.data;
  Json& flags = json::ensure_obj(record, "flags");
  for (const auto& [wing, done] : json::get_obj(record, "wings").items()) {
    if (done == true) flags["wing_" + wing] = true;
  }
  const Json& stats = json::get_obj(record, "stats");
  if (json::whole_or(json::at(stats, "gold_shipped"), 0) >= 10000) flags["mem_shipped_big"] = true;
  if (json::whole_or(json::at(record, "year"), 1) >= 2) flags["mem_year2"] = true;
  const Json& tiers = json::get_obj(record, "tool_tiers");
  if (json::whole_or(json::at(record, "gold"), 0) >= 10000 && json::get_int(tiers, "hoe", 0) == 0 &&
      json::get_int(tiers, "can", 0) == 0 && json::get_int(tiers, "axe", 0) == 0) {
    flags["mem_tools_idle"] = true;
  }
  const Json almanac = Almanac::progress(record, game.content);
  bool all = true;
  for (const auto& section : almanac["sections"]) {
    // A section that lists no ids does not count as complete, and so it also holds back
    // almanac_all_done.
    bool complete = !section["ids"].empty();
    for (const auto& [id, count] : section["have"].items()) complete = complete && count.get<std::int64_t>() > 0;
    if (complete) flags["almanac_" + section["id"].get<std::string>() + "_done"] = true;
    all = all && complete;
  }
  if (all) flags["almanac_all_done"] = true;
}

}  // namespace

std::string_view collapse_note(std::string_view reason) {
  for (const auto& [name, note] : COLLAPSE_NOTES) {
    if (name == reason) return note;
  }
  // Unknown reasons land on the first row, so the 2am note has to stay first in the table.
  return COLLAPSE_NOTES[0].second;
}

// For f from 0 up to 1 the result runs from -1 to 1: 0 gives -1, 0.75 gives 0.5, and a draw just
// below 1 rounds up to 1.
double luck_from_draw(double f) {
  // Draws are multiples of 2^-32, so a draw can land exactly on a half hundredth (0.5625 gives
  // 12.5): such ties round away from zero, as every rounding in the game does.
  return static_cast<double>(Rules::round_half_away(100.0 * (2.0 * f - 1.0))) / 100.0;
}

Json sleep(GameState& game, std::string_view collapse) {
  Json& record = game.data;
  const ContentDb& content = game.content;
  if (!record.is_object()) record = Json::object();
  Json events = Json::array();

  // 1. Bedtime and exhaustion, read before anything changes.
  const std::int64_t bedtime = std::min<std::int64_t>(Clock::DAY_END_MIN, json::whole_or(json::at(json::get_obj(record, "run"), "time_min"), Clock::DAY_END_MIN));
  // Kept in a local because step 19 overwrites energy. A record without energy reads as 0 and
  // counts as exhausted.
  const bool exhausted = json::get_num(record, "energy", 0.0) <= 0.0;

  // 2. Collapse penalties.
  std::int64_t gold_lost = 0;
  Json items_lost = Json::array();
  // Runs before shipping is settled, so the loss is worked out from the purse as it stood at
  // bedtime.
  if (!collapse.empty()) events.push_back(collapse_penalty(game, collapse, gold_lost, items_lost));

  // 3-5. Shipping, machines, the smith.
  const Json payout = Economy::settle_shipping(game);
  append(events, Machines::tick_overnight(record, bedtime));
  append(events, Economy::return_tool_upgrade(record));

  // 6-9. The garden pup, growth, the crow, drying.
  append(events, Pups::help_at_night(record));
  append(events, Farming::grow_night(game));
  // Held in its own variable because step 23 counts a visit when this is an object.
  const Json crow = Farming::crow_roll(game);
  append(events, crow);
  // Has to come before the rain and sprinkler passes of step 12, or it would dry what they water.
  Farming::clear_watered(record);

  // 10. The date.
  const Json changed = Calendar::advance_day(record);
  if (json::get_bool(changed, "season_changed")) {
    const std::string season = json::get_str(record, "season");
    events.push_back(GameEvent::make("season_changed", {{"season", season}}));
    append(events, Farming::season_rollover(game, season));
  }

  // 11. Weather and the day's luck.
  const std::string weather = json::get_str(record, "next_weather", "sunny");
  // Today's weather is the forecast made the night before; the roll below is for the day after.
  record["weather"] = weather;
  const Json tomorrow = Calendar::date_after(json::get_str(record, "season", "spring"), json::whole_or(json::at(record, "day"), 1),
                                             json::whole_or(json::at(record, "year"), 1));
  // Uses tomorrow's season, so on the last day of a season the forecast is already rolled for the
  // next one.
  const std::string forecast = Calendar::roll_weather(game.rng, json::get_str(tomorrow, "season", "spring"));
  record["next_weather"] = forecast;
  const double luck = luck_from_draw(game.rng.next_float());
  // Stored for the steps that follow, and written again after init_run() in step 21.
  json::ensure_obj(record, "run")["day_luck"] = luck;
  events.push_back(GameEvent::make("weather", {{"weather", weather}, {"forecast", forecast}}));

  // 12. The morning passes on the farm.
  append(events, Farming::rain_morning_pass(record));
  append(events, Farming::sprinkler_morning_pass(record));
  append(events, Farming::respawn_forage(game));

  // 13-16. Letters, friendship, the dogs, the board.
  append(events, Mail::deliver(game));
  append(events, Npcs::nightly_decay(record, content));
  append(events, Residents::overnight_residents(record, content));
  const std::string weekday = Calendar::day_of_week(json::whole_or(json::at(record, "day"), 1));
  append(events, Requests::roll_day(game, weekday));

  // 17. Daily villager marks; the gift week turns on Monday.
  record["gifted_today"] = Json::object();
  record["talked_today"] = Json::object();
  // The date has already advanced, so this clears on the night that leads into Monday.
  if (weekday == "mon") record["gifts_this_week"] = Json::object();

  // 18. The mine's night.
  Mine::settle_night(record);

  // 19-20. Energy and health.
  const std::int64_t energy_max = json::whole_or(json::at(record, "energy_max"), ENERGY_MAX);
  // A collapse outranks exhaustion: dropping at zero energy gives the half, not the three
  // quarters. With a maximum of 270 the three cases give 135, 202 (202.5 rounded down) and 270.
  if (!collapse.empty()) {
    record["energy"] = static_cast<std::int64_t>(std::floor(static_cast<double>(energy_max) * COLLAPSE_ENERGY_FRACTION));
  } else if (exhausted) {
    record["energy"] = static_cast<std::int64_t>(std::floor(static_cast<double>(energy_max) * EXHAUSTED_ENERGY_FRACTION));
  } else {
    record["energy"] = energy_max;
  }
  record["hp"] = HP_BASE + json::whole_or(Skills::milestone_latest(record, content, "mining", "maxHpBonus"), 0);

  // 21. A fresh day, holding the luck rolled tonight.
  game.init_run();
  // init_run() sets up the new day's run record, so the luck is put in afterwards, from the local
  // copy.
  record["run"]["day_luck"] = luck;

  // 22. The dawn pups, after the fresh run record and the morning energy.
  append(events, Pups::help_at_dawn(game));

  // 23. Statistics.
  Json& stats = json::ensure_obj(record, "stats");
  stats["days_played"] = json::whole_or(json::at(stats, "days_played"), 0) + 1;
  // Adds the payout held since step 3. This must precede progress_flags(), which compares the
  // running total with 10000.
  stats["gold_shipped"] = json::whole_or(json::at(stats, "gold_shipped"), 0) + json::get_int(payout, "total", 0);
  if (crow.is_object()) stats["crow_visits"] = json::whole_or(json::at(stats, "crow_visits"), 0) + 1;

  // 24. Hens.
  const std::int64_t laid = Animals::overnight_hens(game);
  if (laid > 0) events.push_back(GameEvent::make("hens_laid", {{"laid", laid}}));

  // 25. Progress flags.
  progress_flags(game);

  // The date fields are the new day's. Without a collapse gold_lost is 0 and items_lost is empty.
  return {{"season", record["season"]},
          {"day", record["day"]},
          {"year", record["year"]},
          {"weather", weather},
          {"forecast", forecast},
          {"payout", payout},
          {"gold_lost", gold_lost},
          {"items_lost", items_lost},
          {"events", events}};
}

}  // namespace loamridge::Overnight
