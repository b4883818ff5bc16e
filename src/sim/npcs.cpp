/*
 * Keeps the villagers' friendship and works out where they are. Gifts, talks and petting pass
 * through add_hearts, which holds points between zero and a cap, and they mark the person in
 * gifted_today or talked_today. Those marks block a repeat and also tell nightly_decay whom to
 * spare, so the decay has to run before they are cleared. schedule_slot picks a place from the
 * clock, weekday, season and flags, and door_tile_toward picks the door that leads toward a map.
 */
#include "sim/npcs.hpp"

#include <cmath>
#include <deque>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/action_result.hpp"
#include "sim/economy.hpp"
#include "sim/rules.hpp"
#include "record/map_data.hpp"

namespace loamridge::Npcs {

namespace {

// The lists are tried in this order and the first hit decides, so an id in both loved and hated
// counts as loved.
constexpr const char* GIFT_LISTS[] = {"loved", "hated", "liked", "disliked"};

const Json& rules_of(const ContentDb& content) { return json::get_obj(content.section("npcs"), "rules"); }

std::int64_t points_per_heart(const ContentDb& content) { return json::get_int(rules_of(content), "pointsPerHeart", 250); }

// The fallbacks give 250 * 10 = 2500 points. A product too large for 64 bits becomes the largest
// value, where a wrapped one could turn negative.
std::int64_t points_cap(const ContentDb& content) {
  std::int64_t cap = 0;
  if (__builtin_mul_overflow(points_per_heart(content), json::get_int(rules_of(content), "heartCap", 10), &cap)) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return cap;
}

bool flag_set(const Json& record, const Json& flag) {
  return json::truthy(json::at(json::get_obj(record, "flags"), json::as_text(flag)));
}

bool list_has_text(const Json& list, std::string_view text) {
  if (!list.is_array()) return false;
  for (const auto& entry : list) {
    if (entry.is_string() && entry.get_ref<const std::string&>() == text) return true;
  }
  return false;
}

bool is_villager(const ContentDb& content, std::string_view id) { return !content.npc(id).empty(); }

const Json& schedule_actor(const ContentDb& content, std::string_view id) {
  for (const auto& row : json::get_arr(content.section("npcs"), "scheduleActors")) {
    if (row.is_object() && json::as_text(json::at(row, "id")) == id) return row;
  }
  return json::null_value();
}

Json& mark_map(Json& record, std::string_view key) { return json::ensure_obj(record, key); }

// An anchor is text such as farm:door, an object holding such text under anchor, or an object with
// a plain map. The part before the colon is the map; with no colon the whole text is kept.
std::string anchor_map(const Json& anchor) {
  if (anchor.is_string()) {
    const auto& text = anchor.get_ref<const std::string&>();
    return text.substr(0, text.find(':'));
  }
  const Json& named = json::at(anchor, "anchor");
  if (named.is_string()) {
    const auto& text = named.get_ref<const std::string&>();
    return text.substr(0, text.find(':'));
  }
  return json::as_text(json::at(anchor, "map"));
}

bool slot_passes(const Json& slot, const Json& record, std::int64_t time, const std::string& weekday) {
  if (!slot.is_object()) return false;
  if (json::has(slot, "requiresFlag") && !flag_set(record, slot["requiresFlag"])) return false;
  if (json::has(slot, "season") && json::as_text(slot["season"]) != json::get_str(record, "season")) return false;
  const Json& days = json::at(slot, "days");
  // A slot without days is rejected: it must say all or list the weekday.
  if (!(days == "all" || list_has_text(days, weekday))) return false;
  const std::int64_t from = Economy::time_bound(json::at(slot, "from")).value_or(0);
  const auto to = Economy::time_bound(json::at(slot, "to"));
  // The start is included and the end is not, so two slots that meet at 720 do not overlap. A
  // start without a bound counts as 0, but an end without one rejects the slot.
  return to && from <= time && time < *to;
}

std::pair<int, int> warp_tile(const Json& warp) {
  return {static_cast<int>(json::get_int(warp, "x", -1)), static_cast<int>(json::get_int(warp, "y", -1))};
}

}  // namespace

std::int64_t heart_points(const Json& record, std::string_view id) {
  return json::get_int(json::get_obj(record, "hearts"), id, 0);
}

// Rounds down on both sides of zero: at 250 points a heart, 499 gives 1 and -1 gives -1, where
// plain division would give 0. A rate of zero or less returns 0, which avoids dividing by zero.
std::int64_t hearts(const Json& record, const ContentDb& content, std::string_view id) {
  const std::int64_t per = points_per_heart(content);
  if (per <= 0) return 0;
  const std::int64_t points = heart_points(record, id);
  return points >= 0 ? points / per : -((-points + per - 1) / per);
}

// Adds points, which may be negative, and returns the stored total. With a cap of 2500, 2490 plus
// 25 is stored as 2500, and 30 minus 40 as 0.
std::int64_t add_hearts(Json& record, const ContentDb& content, std::string_view id, std::int64_t points) {
  std::int64_t total = 0;
  if (__builtin_add_overflow(heart_points(record, id), points, &total)) {
    total = points > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
  }
  // The inner max keeps the upper bound from dropping below 0, since clamp is undefined when its
  // bounds are crossed.
  total = std::clamp<std::int64_t>(total, 0, std::max<std::int64_t>(0, points_cap(content)));
  json::ensure_obj(record, "hearts")[std::string(id)] = total;
  return total;
}

// Goes from special to general: the two rules for single items, then the lists by id, then by
// category, then the item's own giftDefault. An unknown villager gives neutral at once.
std::string gift_reaction(const ContentDb& content, std::string_view npc_id, const Json& item) {
  const Json& npc = content.npc(npc_id);
  if (npc.empty()) return "neutral";
  const Json& rules = rules_of(content);
  const std::string id = json::get_str(item, "id");
  const Json& gifts = json::get_obj(npc, "gifts");
  if (json::get_bool(rules, "goldenBoneLovedByAll", false) && id == "goldenbone") return "loved";
  // Here hated is read before loved, the reverse of GIFT_LISTS. The branch returns in each case,
  // so category entries and giftDefault have no say over jam while the rule is on.
  if (json::get_bool(rules, "jamLikedByAllUnlessHated", false) && id == "jam") {
    if (list_has_text(json::at(gifts, "hated"), "jam")) return "hated";
    if (list_has_text(json::at(gifts, "loved"), "jam")) return "loved";
    return "liked";
  }
  for (const char* list : GIFT_LISTS) {
    if (list_has_text(json::at(gifts, list), id)) return list;
  }
  const Json category = Economy::category_of(content, id);
  const std::string quality = json::get_str(item, "quality", "normal");
  if (category.is_string()) {
    const auto& cat = category.get_ref<const std::string&>();
    for (const char* list : GIFT_LISTS) {
      for (const auto& token : json::get_arr(gifts, list)) {
        if (!token.is_string()) continue;
        const auto& text = token.get_ref<const std::string&>();
        // An entry such as cat:fish@gold matches the category fish in gold quality only. Without
        // an @, at is npos, so the whole body is the category and any quality fits.
        if (text.rfind("cat:", 0) != 0) continue;
        const std::string body = text.substr(4);
        const auto at = body.find('@');
        if (body.substr(0, at) != cat) continue;
        if (at != std::string::npos && body.substr(at + 1) != quality) continue;
        return list;
      }
    }
  }
  const Json& row = content.item(id);
  const Json& fallback = json::at(row, "giftDefault");
  return fallback.is_string() ? fallback.get<std::string>() : "neutral";
}

ActionResult gift(GameState& game, std::string_view npc_id, const Json& item) {
  const ContentDb& content = game.content;
  Json& record = game.data;
  if (!is_villager(content, npc_id)) return ActionResult::fail("no_npc");
  const std::string npc(npc_id);
  if (json::truthy(json::at(json::get_obj(record, "gifted_today"), npc))) return ActionResult::fail("already_gifted_today");
  const Json& birthday = json::get_obj(content.npc(npc_id), "birthday");
  const bool is_birthday = !birthday.empty() && json::get_str(birthday, "season") == json::get_str(record, "season") &&
                           json::get_int(birthday, "day", -1) == json::get_int(record, "day", 0);
  const Json& rules = rules_of(content);
  const std::int64_t given = json::get_int(json::get_obj(record, "gifts_this_week"), npc, 0);
  // A birthday gift skips the weekly cap and is not added to the week's count further down. The
  // daily limit above still holds.
  if (!is_birthday && given >= json::get_int(rules, "giftsPerNpcPerWeek", 2)) return ActionResult::fail("weekly_cap");
  const std::string item_id = json::get_str(item, "id");
  const Json& src_crop = json::has(item, "src_crop") ? item["src_crop"] : json::at(item, "srcCrop");
  // Taking the item is the last check because it changes the record; a refusal leaves points,
  // marks and counts as they were.
  if (!game.remove_item(item_id, 1, Economy::item_filter(json::at(item, "quality")), Economy::item_filter(src_crop))) return ActionResult::fail("no_item");

  const std::string reaction = gift_reaction(content, npc_id, item);
  double points = json::get_num(json::get_obj(rules, "giftPoints"), reaction, 0.0);
  std::int64_t awarded = 0;
  // Quality scales only welcome gifts, so a finer version of a disliked item costs no more. At a
  // multiplier of 1.25, 45 points become 56.25 and round to 56.
  if (points > 0) {
    const std::string quality = json::get_str(item, "quality", "normal");
    points = static_cast<double>(Rules::round_half_away(points * json::get_num(json::get_obj(rules, "giftQualityMult"), quality, 1.0)));
  }
  awarded = Rules::round_half_away(points);
  // The birthday factor applies to losses too: at the fallback of 8, 56 becomes 448 and -20
  // becomes -160.
  if (is_birthday) awarded = Rules::round_half_away(static_cast<double>(awarded) * json::get_num(rules, "birthdayGiftMult", 8.0));
  add_hearts(record, content, npc_id, awarded);
  mark_map(record, "gifted_today")[npc] = true;
  if (!is_birthday) mark_map(record, "gifts_this_week")[npc] = given + 1;

  Json& tastes = json::ensure_obj(json::ensure_obj(record, "discovered_tastes"), npc);
  // This has to be read before the next line writes the entry, or no taste would count as new.
  const bool discovered = !json::has(tastes, item_id);
  tastes[item_id] = reaction;
  // points is the amount awarded before add_hearts clamps it, so near the cap it can be more than
  // the real gain.
  return ActionResult::success(Json::array({{{"type", "gift"},
                                        {"npc", npc},
                                        {"item", item_id},
                                        {"reaction", reaction},
                                        {"points", awarded},
                                        {"birthday", is_birthday},
                                        {"discovered", discovered}}}));
}

ActionResult talk(Json& record, const ContentDb& content, std::string_view npc_id) {
  if (!is_villager(content, npc_id)) return ActionResult::fail("no_npc");
  const std::string npc(npc_id);
  if (json::truthy(json::at(json::get_obj(record, "talked_today"), npc))) return ActionResult::fail("already_talked");
  mark_map(record, "talked_today")[npc] = true;
  Json& stats = json::ensure_obj(record, "stats");
  json::ensure_obj(stats, "last_talk")[npc] = json::get_int(stats, "days_played", 0);
  const std::int64_t points = json::get_int(rules_of(content), "talkPointsPerDay", 25);
  add_hearts(record, content, npc_id, points);
  return ActionResult::success(Json::array({{{"type", "talk"}, {"npc", npc}, {"points", points}}}));
}

// Petting shares the talked_today and hearts maps with talk, so an actor and a villager must not
// have the same id. nightly_decay walks the npcs list alone, so an actor listed only in
// scheduleActors loses nothing overnight.
ActionResult pet_scheduled_actor(Json& record, const ContentDb& content, std::string_view actor_id) {
  const Json& row = schedule_actor(content, actor_id);
  const Json& pet = json::get_obj(row, "pet");
  const std::string line = json::get_str(pet, "line");
  if (json::get_str(row, "kind") != "pup" || line.empty()) return ActionResult::fail("no_pup");
  const std::string id(actor_id);
  if (json::truthy(json::at(json::get_obj(record, "talked_today"), id))) {
    const std::string again = json::get_str(pet, "again");
    return ActionResult::fail("already_petted").set("line", again.empty() ? line : again);
  }
  mark_map(record, "talked_today")[id] = true;
  const std::int64_t points = json::get_int(rules_of(content), "talkPointsPerDay", 25);
  add_hearts(record, content, actor_id, points);
  return ActionResult::success(Json::array({{{"type", "pet_pup"}, {"npc", id}, {"points", points}}}))
      .set("line", line);
}

Json nightly_decay(Json& record, const ContentDb& content) {
  Json events = Json::array();
  const Json& rules = rules_of(content);
  const std::int64_t per = points_per_heart(content);
  const std::int64_t best_floor = json::get_int(rules, "bestFriendFloorHearts", 8) * per;
  const std::int64_t low_floor = json::get_int(rules, "decayOnlyAboveHearts", 2) * per;
  const std::int64_t decay = json::get_int(rules, "decayPerDayIfIgnored", 1);
  // A negative setting stops here as well; further down it would add points.
  if (decay <= 0) return events;
  for (const auto& row : json::get_arr(content.section("npcs"), "npcs")) {
    if (!row.is_object()) continue;
    const std::string id = json::as_text(json::at(row, "id"));
    if (json::truthy(json::at(json::get_obj(record, "talked_today"), id)) ||
        json::truthy(json::at(json::get_obj(record, "gifted_today"), id))) {
      continue;
    }
    const std::int64_t points = heart_points(record, id);
    // There are two resting levels. With the fallbacks, whoever has 2000 points or more stops at
    // 2000 and the rest stop at 500, so someone at 1999 goes on sinking to 500.
    const std::int64_t floor = points >= best_floor ? best_floor : low_floor;
    if (points <= floor) continue;
    // The loss stops at the floor: at 502 points with a decay of 5, only 2 are taken.
    const std::int64_t lost = std::min(decay, points - floor);
    json::ensure_obj(record, "hearts")[id] = points - lost;
    events.push_back({{"type", "heart_decay"}, {"npc", id}, {"points", lost}});
  }
  return events;
}

// Reads the given actor row if it is filled in, else the villager's, else the schedule actor's.
// The result is an empty object if there is no row, its flag is not set, or no slot passes and
// there is no home.
Json schedule_slot(const ContentDb& content, std::string_view npc_id, const Json& record, const Json& actor) {
  const Json* row = &actor;
  if (!actor.is_object() || actor.empty()) {
    row = &content.npc(npc_id);
    if (row->empty()) row = &schedule_actor(content, npc_id);
  }
  if (!row->is_object() || row->empty()) return Json::object();
  if (json::has(*row, "requiresFlag") && !flag_set(record, (*row)["requiresFlag"])) return Json::object();

  const std::int64_t time = json::get_int(json::get_obj(record, "run"), "time_min", 360);
  const std::string weekday = Calendar::day_of_week(json::get_int(record, "day", 1));

  Json slots = Json::array();
  // Override slots go in front because the first passing slot wins; the regular schedule covers
  // the times they leave open. The search ends at the first row with this id, even if its flag is
  // not set.
  for (const auto& override_row : json::get_arr(content.section("npcs"), "scheduleOverrides")) {
    if (!override_row.is_object() || json::as_text(json::at(override_row, "id")) != npc_id) continue;
    if (!json::has(override_row, "requiresFlag") || flag_set(record, override_row["requiresFlag"])) {
      for (const auto& slot : json::get_arr(override_row, "schedule")) slots.push_back(slot);
    }
    break;
  }
  for (const auto& slot : json::get_arr(*row, "schedule")) slots.push_back(slot);

  for (const auto& slot : slots) {
    if (!slot_passes(slot, record, time, weekday)) continue;
    const Json& at = json::at(slot, "at");
    const Json& path = json::at(slot, "path");
    return {{"map", json::has(slot, "map") ? json::as_text(slot["map"]) : anchor_map(at)},
            {"at", at},
            {"path", path.is_array() ? path : Json::array()},
            {"patrol", json::truthy(json::at(slot, "patrol"))}};
  }
  const Json& home = json::at(*row, "homeAnchor");
  if (home.is_null()) return Json::object();
  // The home key appears only in this fallback, so a caller can tell it from a scheduled slot.
  return {{"map", anchor_map(home)}, {"at", home}, {"path", Json::array()}, {"home", true}};
}

namespace {

struct Door {
  std::string to;
  std::pair<int, int> tile;
};

// Direct doors are tried first, then each door is searched outward, one layer of maps at a time.
// The first door in list order that reaches the target wins, even if a later one has a shorter
// way.
std::pair<int, int> door_search(const std::string& here, const std::vector<Door>& doors, std::string_view target,
                                const ContentDb& content) {
  for (const auto& door : doors) {
    if (door.to == target) return door.tile;
  }
  for (const auto& door : doors) {
    // Having here in seen stops the search from walking back through the starting map, where a
    // door could seem to lead wherever its neighbours do.
    std::set<std::string> seen = {here, door.to};
    std::deque<std::string> queue = {door.to};
    // The limit counts maps seen, the start included, and begins afresh for each door. It is
    // tested once per map taken from the queue, so that map's warps are still finished.
    while (!queue.empty() && static_cast<int>(seen.size()) < DOOR_SEARCH_MAP_LIMIT) {
      const std::string current = queue.front();
      queue.pop_front();
      if (current == target) return door.tile;
      for (const auto& next : json::get_arr(content.map_by_id(current), "warps")) {
        const std::string to = json::as_text(json::at(next, "to"));
        if (!seen.insert(to).second) continue;
        if (to == target) return door.tile;
        queue.push_back(to);
      }
    }
  }
  // A single door leaves nothing to choose, so it is used even when the search found no way. With
  // several doors, or none, -1, -1 means no answer.
  if (doors.size() == 1) return doors[0].tile;
  return {-1, -1};
}

}  // namespace

std::pair<int, int> door_tile_toward(const MapData& map, std::string_view target_map_id, const ContentDb& content) {
  std::vector<Door> doors;
  for (const auto& warp : map.warps) doors.push_back({warp.to, {warp.x, warp.y}});
  return door_search(map.id, doors, target_map_id, content);
}

// Does for raw JSON what the overload above does for loaded maps. The order of warps is kept,
// because it settles which of several suitable doors is taken.
std::pair<int, int> door_tile_toward(const Json& map, std::string_view target_map_id, const ContentDb& content) {
  std::vector<Door> doors;
  for (const auto& warp : json::get_arr(map, "warps")) doors.push_back({json::as_text(json::at(warp, "to")), warp_tile(warp)});
  return door_search(json::as_text(json::at(map, "id")), doors, target_map_id, content);
}

}  // namespace loamridge::Npcs
