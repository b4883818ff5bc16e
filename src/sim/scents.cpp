/*
 * Runs a scent case from offer to payout on top of the JSON save record. open_case marks one case
 * active, sniff turns the player's position into a direction and strength, dig_at yields a decoy,
 * a clue or the lost object, and return_to pays out and closes the case. Lasting progress sits
 * under "scents" in the record, while the latest sniff and the dug decoys sit under "run". The
 * stage of a trail is not stored: stage_index derives it from the clue items held, and
 * trail_target, case_text and dig_at all build on it. Refusals come back as ActionResult failures
 * with a short reason code.
 */
#include "sim/scents.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/economy.hpp"
#include "sim/game_event.hpp"
#include "sim/npcs.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Scents {

namespace {

const Json& section(const ContentDb& content) { return content.section("scents"); }
const Json& globals(const ContentDb& content) { return json::get_obj(section(content), "constants"); }

double global_num(const ContentDb& content, std::string_view key, double fallback) {
  return json::get_num(globals(content), key, fallback);
}

// Linear search by id that returns the first match. An unknown id gives an empty object, which
// callers detect with empty().
const Json& case_row(const ContentDb& content, std::string_view id) {
  for (const auto& row : json::get_arr(section(content), "cases")) {
    if (row.is_object() && json::as_text(json::at(row, "id")) == id) return row;
  }
  return json::empty_object();
}

// Read-only view of the case progress. Queries use it so that asking about cases adds nothing to
// the record; writers go through progress_mut.
const Json& progress(const Json& record) { return json::get_obj(record, "scents"); }

// Creates the progress block on first write and fills in only the missing keys, so existing
// progress is kept. Callers can then assign or push_back without checking that a key exists.
Json& progress_mut(Json& record) {
  Json& scents = json::ensure_obj(record, "scents");
  if (!scents.contains("active")) scents["active"] = "";
  if (!scents.contains("carrying")) scents["carrying"] = "";
  json::ensure_arr(scents, "resolved");
  if (!scents.contains("last_resolved_day")) scents["last_resolved_day"] = 0;
  return scents;
}

bool is_resolved(const Json& record, std::string_view id) {
  for (const auto& r : json::get_arr(progress(record), "resolved")) {
    if (json::as_text(r) == id) return true;
  }
  return false;
}

std::string requester_name(const ContentDb& content, const std::string& id) {
  const Json& npc = content.npc(id);
  return json::has(npc, "name") ? json::as_text(npc["name"]) : id;
}

// Builds a {map, x, y} from a content row. Waypoints and decoys may leave out their map, in which
// case they lie on the case's own map; missing coordinates become 0.
Json spot(const Json& row, const std::string& default_map) {
  return {{"map", json::has(row, "map") ? json::as_text(row["map"]) : default_map},
          {"x", json::whole_or(json::at(row, "x"), 0)},
          {"y", json::whole_or(json::at(row, "y"), 0)}};
}

const Json& decoy_of(const Json& c) { return json::get_obj(c, "decoy"); }

// True while the case has a decoy that has not been dug up. The mark is kept per case id under
// run.scent_decoys, where dig_at sets it, so it lasts as long as that part of "run" does.
bool decoy_undug(const Json& record, const Json& c) {
  if (decoy_of(c).empty()) return false;
  const Json& dug = json::get_obj(json::get_obj(record, "run"), "scent_decoys");
  return !json::truthy(json::at(dug, json::as_text(json::at(c, "id"))));
}

// Compares the larger of the two axis offsets, so the reach is a square and diagonals cost nothing
// extra. Radius 1 covers the tile and its eight neighbours; an offset of (1, 1) is in, (2, 0) is
// out. Different maps never match.
bool within(const Json& a, const Json& b, std::int64_t radius) {
  if (json::as_text(a["map"]) != json::as_text(b["map"])) return false;
  const std::int64_t dx = std::llabs(json::whole_or(a["x"], 0) - json::whole_or(b["x"], 0));
  const std::int64_t dy = std::llabs(json::whole_or(a["y"], 0) - json::whole_or(b["y"], 0));
  return std::max(dx, dy) <= radius;
}

Json position_of(const Json& p) {
  return {{"map", json::as_text(json::at(p, "map"))}, {"x", json::whole_or(json::at(p, "x"), 0)}, {"y", json::whole_or(json::at(p, "y"), 0)}};
}

// Straight-line distance in tiles. It ignores the map, so callers compare the maps first.
double distance(const Json& a, const Json& b) {
  const double dx = static_cast<double>(json::whole_or(b["x"], 0) - json::whole_or(a["x"], 0));
  const double dy = static_cast<double>(json::whole_or(b["y"], 0) - json::whole_or(a["y"], 0));
  return std::sqrt(dx * dx + dy * dy);
}

// Counts an item over the bag and the queue of pending rewards, so a clue that found no room still
// moves the trail on. An entry without qty counts as 1, a negative qty as 0, and several stacks of
// the same item add up.
std::int64_t held(const Json& record, const std::string& id) {
  std::int64_t count = 0;
  for (const char* list : {"inventory", "pending_rewards"}) {
    for (const auto& s : json::get_arr(record, list)) {
      if (json::as_text(json::at(s, "id")) == id) count += std::max<std::int64_t>(0, json::whole_or(json::at(s, "qty"), 1));
    }
  }
  return count;
}

}  // namespace

// Copies the globals and lays the case's keys over them: a global digRadius of 1 with a case
// digRadius of 2 gives 2. The globals in the content stay untouched because the merge works on a
// copy.
Json case_constants(const ContentDb& content, const Json& c) {
  Json merged = globals(content).is_object() ? globals(content) : Json::object();
  for (const auto& [key, value] : json::get_obj(c, "constants").items()) merged[key] = value;
  return merged;
}

// Lists the cases that could be opened today, in content order. The result is empty while a case
// is active, which includes the time its object is being carried, since only return_to clears
// "active".
Json available_cases(const Json& record, const ContentDb& content) {
  Json out = Json::array();
  const Json& p = progress(record);
  if (!json::get_str(p, "active").empty()) return out;
  const std::int64_t today = Calendar::absolute_day(record);
  const std::int64_t last = json::whole_or(json::at(p, "last_resolved_day"), 0);
  // A last day of 0 means nothing has been resolved yet, so no wait applies. With a gap of 6, a
  // case closed on day 10 keeps the list empty through day 15, and offers resume on day 16.
  if (last > 0 && today < last + static_cast<std::int64_t>(global_num(content, "daysBetweenCases", 6))) return out;
  for (const auto& c : json::get_arr(section(content), "cases")) {
    if (!c.is_object()) continue;
    if (is_resolved(record, json::as_text(json::at(c, "id")))) continue;
    if (json::whole_or(json::at(c, "minDay"), 1) > today) continue;
    // A case tied to a wing stays hidden until that wing's flag is true in the record; a case
    // without the key skips this test.
    if (json::has(c, "wing") && !json::get_bool(json::get_obj(record, "wings"), json::as_text(c["wing"]))) continue;
    out.push_back(c);
  }
  return out;
}

Json offer_for(const Json& record, const ContentDb& content, std::string_view npc_id) {
  for (const auto& c : available_cases(record, content)) {
    if (json::as_text(json::at(c, "requester")) == npc_id) return c;
  }
  return Json::object();
}

// Checks that the id exists, that no other case is active and that this one is not resolved yet.
// The day, wing and spacing rules are applied in available_cases, not here.
ActionResult open_case(Json& record, const ContentDb& content, std::string_view case_id) {
  const Json& c = case_row(content, case_id);
  if (c.empty()) return ActionResult::fail("no_such_case");
  if (!json::get_str(progress(record), "active").empty()) return ActionResult::fail("case_active");
  if (is_resolved(record, case_id)) return ActionResult::fail("resolved");
  progress_mut(record)["active"] = std::string(case_id);
  return ActionResult::success(Json::array({GameEvent::make("scent_opened", {{"case_id", std::string(case_id)},
                                                                            {"requester", json::at(c, "requester")},
                                                                            {"title", json::get_str(c, "title", "follow the trail")},
                                                                            {"line", json::at(c, "open")}})}));
}

Json active_case(const Json& record, const ContentDb& content) {
  const std::string id = json::get_str(progress(record), "active");
  return id.empty() ? Json::object() : case_row(content, id);
}

// Works from the items held alone, so nothing has to be updated when a clue is granted. It also
// means the stage returns to 0 if the clue leaves both the bag and the pending rewards.
int stage_index(const Json& record, const Json& c) {
  for (const auto& w : json::get_arr(c, "waypoints")) {
    const std::string clue = json::get_str(w, "clueItem");
    if (!clue.empty() && held(record, clue) > 0) return 1;
  }
  return 0;
}

// Leads to the first waypoint until a clue is held, then to the case's own spot. A case without
// waypoints leads straight to its own spot.
Json trail_target(const Json& record, const Json& c) {
  const std::string map = json::get_str(c, "map");
  const Json& waypoints = json::get_arr(c, "waypoints");
  if (!waypoints.empty() && stage_index(record, c) == 0) return spot(waypoints[0], map);
  return spot(c, map);
}

std::string case_text(const Json& record, const Json& c) {
  const std::string title = json::get_str(c, "title", "follow the trail");
  const Json& waypoints = json::get_arr(c, "waypoints");
  if (!waypoints.empty() && stage_index(record, c) == 1) return json::get_str(waypoints[0], "caseText", title);
  return title;
}

// The base time can be overridden by the case, but the rain multiplier is read from the globals
// only. With the fallback of 5.0 seconds and a multiplier of 0.5, rain gives 2500 ms. MIN_WISP_MS
// is the floor, so a tiny or negative setting still yields a visible span.
std::int64_t wisp_duration_ms(const Json& record, const ContentDb& content, const Json& c) {
  double ms = json::get_num(case_constants(content, c), "sniffSeconds", 5.0) * 1000.0;
  if (json::get_str(record, "weather") == "rain") ms *= global_num(content, "rainWispMultiplier", 1.0);
  return std::max(MIN_WISP_MS, Rules::round_half_away(ms));
}

// Experience depends on how costly the case's sniffs are: an energy cost of 2 looks up the key "2"
// in bySniffEnergy. Without a number there, the entry's base applies, and 25 if that is missing
// too.
std::int64_t resolve_xp(const ContentDb& content, const Json& c) {
  const Json& entry = json::get_obj(json::get_obj(content.section("skills"), "verbXp"), "scentResolve");
  const std::int64_t energy = json::whole_or(json::at(case_constants(content, c), "sniffEnergy"), 2);
  const Json& by = json::at(json::get_obj(entry, "bySniffEnergy"), std::to_string(energy));
  if (by.is_number()) return json::whole_or(by, 0);
  return json::whole_or(json::at(entry, "base"), 25);
}

// Spends energy, picks the true trail or the decoy, and reports where the scent leads from the
// given position. The outcome is also stored in run.sniff with an expiry on the caller's clock.
ActionResult sniff(Json& record, const ContentDb& content, const Json& position, std::int64_t now_ms) {
  const Json c = active_case(record, content);
  if (c.empty()) return ActionResult::fail("no_case");
  if (!json::get_str(progress(record), "carrying").empty()) {
    return std::move(ActionResult::fail("carrying").set("requester", json::at(c, "requester")));
  }
  const Json constants = case_constants(content, c);
  const std::int64_t cost = json::whole_or(json::at(constants, "sniffEnergy"), 2);
  const std::int64_t energy = json::whole_or(json::at(record, "energy"), 0);
  // The comparison is <= so that a sniff can never use the last point of energy. At a cost of 2, a
  // player with 2 is refused and one with 3 ends at 1. Refusals above and here leave the record
  // unchanged.
  if (energy <= cost) return ActionResult::fail("exhausted");
  record["energy"] = energy - cost;

  const Json here = position_of(position);
  Json target = trail_target(record, c);
  std::string kind = "true";
  if (decoy_undug(record, c)) {
    const Json decoy = spot(decoy_of(c), json::get_str(c, "map"));
    if (decoy["map"] == here["map"]) {
      const double to_decoy = distance(here, decoy);
      // A target on another map counts as infinitely far, so a decoy on this map wins whenever its
      // influence radius is met.
      const double to_target = target["map"] == here["map"] ? distance(here, target) : std::numeric_limits<double>::infinity();
      // The decoy must be both in range and strictly nearer. With a radius of 10, a decoy 6 tiles
      // away beats a target at 9, while equal distances follow the true trail.
      if (to_decoy <= json::get_num(decoy_of(c), "influenceRadius", 10.0) && to_decoy < to_target) {
        target = decoy;
        kind = "decoy";
      }
    }
  }
  double intensity = 0.0, dx = 0.0, dy = 0.0;
  Json hint = nullptr;
  if (target["map"] == here["map"]) {
    const double d = distance(here, target);
    const double reach = json::get_num(constants, "maxScentTiles", 40.0);
    // Strength falls off linearly: at a reach of 40, a target 10 tiles away gives 0.75 and one at
    // 40 or beyond gives 0. Standing on the spot is handled first, so it gives 1 even when the
    // reach is 0.
    intensity = d == 0.0 ? 1.0 : std::clamp(reach > 0.0 ? 1.0 - d / reach : 0.0, 0.0, 1.0);
    // Dividing by the distance makes (dx, dy) a unit vector. At distance 0 there is no direction,
    // and the guard keeps both at 0 instead of dividing by zero.
    if (d > 0.0) {
      dx = static_cast<double>(json::whole_or(target["x"], 0) - json::whole_or(here["x"], 0)) / d;
      dy = static_cast<double>(json::whole_or(target["y"], 0) - json::whole_or(here["y"], 0)) / d;
    }
  } else {
    // On another map there is no direction to show, so the strength stays 0 and the hint names the
    // map to go to. The energy is spent all the same.
    hint = target["map"];
  }
  const std::string case_id = json::as_text(c["id"]);
  // Each sniff replaces the previous one as a whole. The stored map is the target's, which differs
  // from the player's map when the trail leads elsewhere.
  json::ensure_obj(record, "run")["sniff"] = {{"case_id", case_id},
                                              {"until_ms", now_ms + wisp_duration_ms(record, content, c)},
                                              {"dx", dx},
                                              {"dy", dy},
                                              {"intensity", intensity},
                                              {"map", target["map"]},
                                              {"trail_kind", kind}};
  ActionResult result = ActionResult::success(
      Json::array({GameEvent::make("sniffed", {{"intensity", intensity}, {"trail_kind", kind}, {"hint", hint}})}));
  result.set("intensity", intensity).set("dx", dx).set("dy", dy).set("trail_kind", kind).set("hint", hint);
  return result;
}

// Answers whether dig_at would find something here, without changing the record. It has to use the
// same radius, trail target and decoy test as dig_at, or the prompt and the action would disagree.
bool can_dig_at(const Json& record, const ContentDb& content, const Json& position) {
  const Json c = active_case(record, content);
  if (c.empty() || !json::get_str(progress(record), "carrying").empty()) return false;
  const std::int64_t radius = json::whole_or(json::at(case_constants(content, c), "digRadius"), 1);
  const Json here = position_of(position);
  if (within(here, trail_target(record, c), radius)) return true;
  return decoy_undug(record, c) && within(here, spot(decoy_of(c), json::get_str(c, "map")), radius);
}

// Resolves one dig by position alone; no earlier sniff is required. The order is decoy, then
// waypoint clue, then the lost object, and each success ends the current sniff.
ActionResult dig_at(GameState& game, const ContentDb& content, const Json& position) {
  Json& record = game.data;
  const Json c = active_case(record, content);
  if (c.empty()) return ActionResult::fail("nothing_here");
  if (!json::get_str(progress(record), "carrying").empty()) return ActionResult::fail("already_carrying");
  const std::string case_id = json::as_text(c["id"]);
  const std::int64_t radius = json::whole_or(json::at(case_constants(content, c), "digRadius"), 1);
  const Json here = position_of(position);
  // The decoy is tested first, so where its square overlaps the true spot the first dig removes
  // the decoy and a second one reaches the real target. Digging it up changes neither the stage
  // nor what is carried.
  if (decoy_undug(record, c) && within(here, spot(decoy_of(c), json::get_str(c, "map")), radius)) {
    Json& run = json::ensure_obj(record, "run");
    run["sniff"] = nullptr;
    json::ensure_obj(run, "scent_decoys")[case_id] = true;
    return ActionResult::success(Json::array({GameEvent::make(
        "scent_decoy", {{"case_id", case_id}, {"line", json::get_str(decoy_of(c), "line", "a false trail. the real scent keeps moving.")}})}));
  }
  if (!within(here, trail_target(record, c), radius)) return ActionResult::fail("nothing_here");
  json::ensure_obj(record, "run")["sniff"] = nullptr;
  const Json& waypoints = json::get_arr(c, "waypoints");
  // The stage is read before the clue is granted; once the clue is held, the same test is false
  // and digs go on to the case's own spot.
  if (!waypoints.empty() && stage_index(record, c) == 0) {
    const Json& w = waypoints[0];
    const std::string clue = json::get_str(w, "clueItem");
    const bool delivered = clue.empty() ? true : game.grant_item_or_queue({{"id", clue}, {"qty", 1}});
    return ActionResult::success(Json::array({GameEvent::make("scent_stage", {{"case_id", case_id},
                                                                             {"clue_item", clue},
                                                                             {"queued", !delivered},
                                                                             {"line", json::get_str(w, "found", "a clue. the trail keeps moving.")},
                                                                             {"case_text", json::get_str(w, "caseText", json::get_str(c, "title", "follow the trail"))}})}));
  }
  // Only "carrying" is set here. "active" keeps its value until return_to, which blocks both new
  // offers and opening another case in the meantime.
  progress_mut(record)["carrying"] = case_id;
  const std::string requester = json::get_str(c, "requester");
  std::string line = json::has(globals(content), "returnLine") ? json::as_text(globals(content)["returnLine"]) : "bring it back to {name}.";
  const auto at = line.find("{name}");
  // 6 is the length of "{name}". Only the first placeholder is replaced, and a line without one is
  // used as it is.
  if (at != std::string::npos) line.replace(at, 6, requester_name(content, requester));
  return ActionResult::success(Json::array({GameEvent::make("scent_found", {{"case_id", case_id},
                                                                           {"object", json::at(c, "object")},
                                                                           {"requester", requester},
                                                                           {"line", json::at(c, "found")},
                                                                           {"return_line", line}})}));
}

// Gives the case whose object is being carried, but only to the villager who asked for it. Anyone
// else gets an empty object, which return_to turns into a refusal.
Json carrying_for(const Json& record, const ContentDb& content, std::string_view npc_id) {
  const std::string carrying = json::get_str(progress(record), "carrying");
  if (carrying.empty()) return Json::object();
  const Json& c = case_row(content, carrying);
  return json::as_text(json::at(c, "requester")) == npc_id ? c : Json::object();
}

// Closes the case: takes back the clues, pays items, gold, hearts and experience, and records the
// day. Everything after the first check goes through, since a reward item without room is queued
// rather than refused.
ActionResult return_to(GameState& game, const ContentDb& content, std::string_view npc_id) {
  Json& record = game.data;
  const Json c = carrying_for(record, content, npc_id);
  if (c.empty()) return ActionResult::fail("nothing_to_return");
  for (const auto& w : json::get_arr(c, "waypoints")) {
    const std::string clue = json::get_str(w, "clueItem");
    // The bag is tried first, and the pending rewards only when nothing could be removed from it.
    // A leftover clue would still count in held and put any case that names the same clue at stage
    // 1.
    if (clue.empty() || game.remove_item(clue, 1)) continue;
    Json& pending = json::ensure_arr(record, "pending_rewards");
    // Searches from the back and takes one unit from the last matching entry: a qty of 3 becomes
    // 2, a qty of 1 or less removes the entry. The break right after the erase means no shifted
    // index is used.
    for (std::size_t i = pending.size(); i-- > 0;) {
      if (json::as_text(json::at(pending[i], "id")) != clue) continue;
      const std::int64_t qty = json::whole_or(json::at(pending[i], "qty"), 1);
      if (qty <= 1) {
        pending.erase(i);
      } else {
        pending[i]["qty"] = qty - 1;
      }
      break;
    }
  }
  const Json& reward = json::get_obj(c, "reward");
  bool queued = false;
  if (json::has(reward, "item")) {
    const std::int64_t qty = json::whole_or(json::at(reward, "qty"), 1);
    if (qty >= 1) queued = !game.grant_item_or_queue({{"id", json::as_text(reward["item"])}, {"qty", qty}});
  }
  Economy::credit_gold(game, json::whole_or(json::at(reward, "gold"), 0));
  const std::string requester = json::get_str(c, "requester");
  Npcs::add_hearts(record, content, requester, static_cast<std::int64_t>(global_num(content, "heartsPerCase", 60)));

  const std::string case_id = json::as_text(c["id"]);
  Json& p = progress_mut(record);
  p["carrying"] = "";
  p["active"] = "";
  // The check keeps an id from being listed twice. The day stored below starts the waiting time
  // that available_cases enforces.
  if (!is_resolved(record, case_id)) p["resolved"].push_back(case_id);
  p["last_resolved_day"] = Calendar::absolute_day(record);

  const std::int64_t xp = resolve_xp(content, c);
  Json levelups = Skills::add_xp(record, content, "foraging", static_cast<double>(xp));
  ActionResult result = ActionResult::success(Json::array(
      {GameEvent::make("scent_returned", {{"case_id", case_id},
                                          {"object", json::at(c, "object")},
                                          {"requester", requester},
                                          {"reward", reward.is_object() ? reward : Json::object()},
                                          {"queued", queued},
                                          {"line", json::at(c, "close")}}),
       GameEvent::make("xp_applied", {{"skill", "foraging"}, {"amount", xp}, {"verb", "scentResolve"}})}));
  result.set("levelups", std::move(levelups));
  return result;
}

}  // namespace loamridge::Scents
