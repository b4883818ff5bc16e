// The content check for the villagers and the text-heavy sections (npcs, dialogue,
// heartevents, mail, festivals, requests, scents): rules the readers rely on but cannot
// report themselves, run over content/ and, case by case, over broken copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "record/content_db.hpp"
#include "platform/json.hpp"
#include "support/content_check.hpp"

namespace loamridge {
namespace {

using testing::ContentCheck;
using testing::ContentFaults;
using testing::has_section;
using testing::row_id;
using testing::row_label;
using testing::rows_of;

// A list and not a set, because the dialogue and request checks step through it to test each
// season in turn.
const std::vector<std::string> SEASONS = {"spring", "summer", "fall", "winter"};
const std::set<std::string> WEEKDAYS = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
const std::set<std::string> QUALITIES = {"normal", "silver", "gold"};
// The ids check_villagers demands a row for. Elsewhere a villager is whoever has a row in the
// content, as is_villager asks, so this list is the only guard against a renamed one.
const std::vector<std::string> VILLAGERS = {"nana", "salty", "biscuit", "anvil", "maple", "bruno"};
// Matched against the start of a line's id, so any ending may follow; for each prefix at least one
// line with text is required.
const std::vector<std::string> SYSTEM_PREFIXES = {"system_sleep", "system_morning", "system_collapse_clock",
                                                  "system_collapse_energy", "system_collapse_faint"};

// The map index is fixed; the aliases are the written names villagers and events may use.
const std::set<std::string> MAP_IDS = {
    "farm",     "town",      "forest",   "plaza",     "mine",       "mine_t1",   "mine_t2",   "mine_t3",
    "mine_t4",  "mine_t5",   "mine_t6",  "mine_t7",   "mine_t8",    "mine_t9",   "mine_t10",  "mine_t11",
    "mine_t12", "farmhouse", "store",    "smithy",    "carpenter",  "shelter",   "coop",      "greenhouse",
    "house1",   "house2",    "house3",   "nana_home", "anvil_home", "salty_home"};
// Applied before a name is compared with MAP_IDS. map_check_test.cpp keeps the same table, so a
// new alias belongs in both.
const std::map<std::string, std::string> MAP_ALIASES = {
    {"shop", "store"}, {"shelter_hall", "shelter"}, {"festival_plaza", "plaza"}};

// A talk never repeats within this many talks when a villager always has more eligible lines.
constexpr std::size_t LINES_FOR_TWO_WEEKS = 15;

bool is_season(const std::string& s) { return std::find(SEASONS.begin(), SEASONS.end(), s) != SEASONS.end(); }
// Asks the database given to it, so in the broken copies a renamed villager stops counting at
// once. An empty id is no villager and is not looked up.
bool is_villager(const ContentDb& db, const std::string& id) { return !id.empty() && !db.npc(id).empty(); }
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A name without an alias comes back unchanged, including one that is no map at all; the caller
// finds that out by asking MAP_IDS.
std::string resolved_map(const std::string& written) {
  const auto it = MAP_ALIASES.find(written);
  return it == MAP_ALIASES.end() ? written : it->second;
}

// The braces placeholders a text uses, e.g. {gold}.
std::set<std::string> placeholders(const std::string& text) {
  // Only letters and underscores may stand between the braces. "{gold}" gives gold, while
  // "{item2}" or "{ gold }" is not seen as a placeholder and so is never questioned by the checks.
  static const std::regex PLACEHOLDER(R"(\{([A-Za-z_]+)\})");
  std::set<std::string> out;
  // Group 1 is the name without its braces. The set keeps each name once, however often the text
  // uses it.
  for (std::sregex_iterator it(text.begin(), text.end(), PLACEHOLDER), end; it != end; ++it) out.insert((*it)[1]);
  return out;
}

// An AnchorRef: {map, x, y} or {anchor: "map:name"}; the fault says what is wrong, or "".
std::string anchor_ref_problem(const Json& ref) {
  if (!ref.is_object()) return "is not an anchor reference";
  // A map field decides the form: when it is there, the anchor is not looked at.
  if (json::has(ref, "map")) {
    if (!MAP_IDS.count(resolved_map(json::get_str(ref, "map")))) return "names unknown map " + quoted(json::get_str(ref, "map"));
    if (!json::has(ref, "x") || !json::has(ref, "y")) return "a tile reference needs x and y";
    return "";
  }
  const auto text = json::get_str(ref, "anchor");
  const auto colon = text.find(':');
  // Both sides of the colon are needed. In "plaza:" the colon is at 5 and the size is 6, so
  // nothing follows it and the text is refused. Whether the map really has an anchor of that name
  // is not tested here; the place rule in map_check_test.cpp does that.
  if (colon == std::string::npos || colon + 1 >= text.size()) return "anchor " + quoted(text) + " is not map:name";
  const auto map = text.substr(0, colon);
  if (!MAP_IDS.count(resolved_map(map))) return "anchor " + quoted(text) + " names unknown map " + quoted(map);
  return "";
}

// Meant for references that anchor_ref_problem has accepted. The alias is resolved, so
// "festival_plaza:bench" and "plaza:bench" give the same map and can be compared.
std::string ref_map(const Json& ref) {
  if (json::has(ref, "map")) return resolved_map(json::get_str(ref, "map"));
  const auto text = json::get_str(ref, "anchor");
  return resolved_map(text.substr(0, text.find(':')));
}

// A beat list the controller can play: records with a text and a speaker that is a villager or narration.
void check_beats(const ContentDb& db, ContentFaults& f, const char* section, const std::string& row,
                 const char* rule, const Json& beats, const std::string& what) {
  // Missing beats and an empty list are reported the same way, and the return keeps the loop below
  // to real lists.
  if (!beats.is_array() || beats.empty()) {
    f.add(section, row, rule, what + " has no beats");
    return;
  }
  for (std::size_t i = 0; i < beats.size(); ++i) {
    const auto& beat = beats[i];
    // Names the beat by its position, as in "beats[0]" or "closing.win[2]".
    const auto where = what + "[" + std::to_string(i) + "]";
    if (json::get_str(beat, "text").empty()) f.add(section, row, rule, where + " has no text");
    const auto speaker = json::get_str(beat, "speaker");
    // An empty speaker is narration and passes; any other must have a villager's row.
    if (!speaker.empty() && !is_villager(db, speaker)) f.add(section, row, rule, where + " speaker " + quoted(speaker) + " is no villager");
  }
}

// ---- villagers -----------------------------------------------------------------------------

bool is_festival_day(const ContentDb& db, const std::string& season, std::int64_t day) {
  // Both season and day must match. With no festival rows at hand the answer is false.
  for (const auto& fest : rows_of(db, "festivals", "festivals")) {
    if (json::get_str(fest, "season") == season && json::get_int(fest, "day") == day) return true;
  }
  return false;
}

void check_villagers(const ContentDb& db, ContentFaults& f) {
  // An absent section is not this check's concern: it returns without faults, and
  // OurSectionsLoadWithoutErrors is what fails then. The other checks open with the same guard.
  if (!has_section(db, "npcs")) return;
  // Goes from the fixed ids to the rows; the loop further down goes through the rows themselves,
  // so an extra villager is checked as well.
  for (const auto& id : VILLAGERS) {
    if (db.npc(id).empty()) f.add("npcs", id, "villagers", "the game names this villager; no row");
  }
  const auto categories = testing::item_categories(db);
  // Holds season and day joined, such as "spring13". Seasons end in a letter, so two different
  // dates cannot give the same text.
  std::set<std::string> birthdays;
  for (const auto& n : rows_of(db, "npcs", "npcs")) {
    const auto id = row_id(n);
    if (json::get_str(n, "name").empty()) f.add("npcs", id, "villagers", "no display name");
    const auto& bday = json::get_obj(n, "birthday");
    const auto season = json::get_str(bday, "season");
    const auto day = json::get_int(bday, "day", 0);
    // Only a well-formed date goes on to the festival and sharing tests in the else branch; a bad
    // one yields this fault alone.
    if (!is_season(season) || day < 1 || day > 28) {
      f.add("npcs", id, "villagers", "birthday is not a season and a day 1-28");
    } else {
      if (is_festival_day(db, season, day)) f.add("npcs", id, "villagers", "birthday falls on a festival");
      // insert gives false when the date is already there, so the fault falls on the later of the
      // two rows.
      if (!birthdays.insert(season + std::to_string(day)).second) f.add("npcs", id, "villagers", "birthday shared with another villager");
    }
    for (const char* list : {"loved", "liked", "disliked", "hated"}) {
      // A token is an item id or "cat:" with a category and perhaps a quality. "cat:bar@gold"
      // leaves the body "bar@gold", from which come the category bar and the quality gold.
      for (const auto& token : json::get_arr(json::get_obj(n, "gifts"), list)) {
        const auto text = json::as_text(token);
        if (text.rfind("cat:", 0) != 0) continue;  // item ids are the item-ref rule's
        const auto body = text.substr(4);
        const auto at = body.find('@');
        // Without an '@' the position is npos and substr returns the whole body, so one line
        // serves both forms.
        const auto category = body.substr(0, at);
        if (!categories.count(category)) f.add("npcs", id, "villagers", "gift token " + quoted(text) + " names no item category");
        // An '@' with nothing after it gives an empty quality, which is not in the set and is
        // reported too.
        if (at != std::string::npos && !QUALITIES.count(body.substr(at + 1))) {
          f.add("npcs", id, "villagers", "gift token " + quoted(text) + " names no quality");
        }
      }
    }
    const auto event_map = json::get_str(n, "heartEventMap");
    // The map is optional here; only a name that is given must resolve to a known map.
    if (!event_map.empty() && !MAP_IDS.count(resolved_map(event_map))) {
      f.add("npcs", id, "villagers", "heartEventMap " + quoted(event_map) + " is no map");
    }
  }
  const auto& rules = json::get_obj(db.section("npcs"), "rules");
  // Five reactions are needed here but only four gift lists above: neutral has points without a
  // list of its own.
  for (const char* reaction : {"loved", "liked", "neutral", "disliked", "hated"}) {
    if (!json::has(json::get_obj(rules, "giftPoints"), reaction)) {
      f.add("npcs", "rules", "villagers", std::string("giftPoints.") + reaction + " missing; that gift would count 0");
    }
  }
  const auto& thresholds = json::get_arr(rules, "heartEventHearts");
  // Ten is used when the rules give no cap.
  const auto cap = json::get_int(rules, "heartCap", 10);
  if (thresholds.empty()) f.add("npcs", "rules", "villagers", "heartEventHearts is empty; no heart event would play");
  // Starting from 0 makes the first threshold at least 1. For 5, 2 the first passes and the second
  // is reported, since 2 is not above 5.
  std::int64_t last = 0;
  for (const auto& t : thresholds) {
    // An entry that is no whole number becomes 0 and so fails the comparison below.
    const auto hearts = json::whole_or(t, 0);
    if (hearts <= last || hearts > cap) f.add("npcs", "rules", "villagers", "heartEventHearts must rise within 1..heartCap");
    // Moves on even after a fault, so each threshold is compared with its direct neighbour.
    last = hearts;
  }
}

// ---- schedules and anchor references -------------------------------------------------------

void check_slots(ContentFaults& f, const char* section, const std::string& row, const Json& schedule) {
  // Shared by villagers, actors and override rows; the row id passed in is the one the faults are
  // filed under.
  std::size_t i = 0;
  for (const auto& slot : schedule) {
    const auto where = "schedule[" + std::to_string(i++) + "]";
    const auto& days = json::at(slot, "days");
    // Text must be exactly "all"; anything else must be a list. Absent days are neither, so they
    // are caught here as well.
    if (days.is_string() ? days.get<std::string>() != "all" : !days.is_array()) {
      f.add(section, row, "schedules", where + " days must be \"all\" or a weekday list");
    } else if (days.is_array()) {
      for (const auto& d : days) {
        // The names are the three-letter ones, so "monday" is refused while "mon" passes. The
        // fault shows the raw JSON value, which also makes a number or null visible.
        if (!WEEKDAYS.count(json::as_text(d))) f.add(section, row, "schedules", where + " unknown weekday " + d.dump());
      }
    }
    if (json::has(slot, "season") && !is_season(json::get_str(slot, "season"))) {
      f.add(section, row, "schedules", where + " unknown season");
    }
    if (!json::has(slot, "at")) f.add(section, row, "schedules", where + " has no place");
    // Worked out even when "at" is absent, but the next line only reports it when it is there. So
    // a slot without a place gets one fault and not two.
    const auto problem = anchor_ref_problem(json::at(slot, "at"));
    if (json::has(slot, "at") && !problem.empty()) f.add(section, row, "schedules", where + ".at " + problem);
    for (const auto& p : json::get_arr(slot, "path")) {
      const auto path_problem = anchor_ref_problem(p);
      // The comparison of maps in the else branch runs only when both the point and the slot's own
      // place are well formed, since ref_map needs valid references to say anything useful.
      if (!path_problem.empty()) f.add(section, row, "schedules", where + ".path " + path_problem);
      else if (json::has(slot, "at") && problem.empty() && ref_map(p) != ref_map(json::at(slot, "at"))) {
        f.add(section, row, "schedules", where + ".path leaves the slot's map");
      }
    }
  }
}

void check_schedules(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "npcs")) return;
  // The override list is left out of this loop because its rows are not asked for a homeAnchor;
  // their slots are checked further down.
  for (const char* list : {"npcs", "scheduleActors"}) {
    for (const auto& n : rows_of(db, "npcs", list)) {
      const auto id = row_id(n);
      check_slots(f, "npcs", id, json::get_arr(n, "schedule"));
      // A missing home and a malformed one are told apart, and only one of the two can be reported
      // for a row.
      if (!json::has(n, "homeAnchor")) {
        f.add("npcs", id, "schedules", "no homeAnchor; off every map when no slot applies");
      } else if (const auto problem = anchor_ref_problem(json::at(n, "homeAnchor")); !problem.empty()) {
        f.add("npcs", id, "schedules", "homeAnchor " + problem);
      }
    }
  }
  std::set<std::string> overridden;
  for (const auto& o : rows_of(db, "npcs", "scheduleOverrides")) {
    const auto id = row_id(o);
    bool actor = false;
    // An override may also belong to a schedule actor, which is_villager would not recognise, so
    // the actor list is searched for the same id.
    for (const auto& a : rows_of(db, "npcs", "scheduleActors")) actor = actor || row_id(a) == id;
    if (!is_villager(db, id) && !actor) f.add("npcs", id, "schedules", "override for no villager or actor");
    // Uniqueness is by id, and the fault falls on the second row that uses it.
    if (!overridden.insert(id).second) f.add("npcs", id, "schedules", "a second override row is never read");
    check_slots(f, "npcs", id, json::get_arr(o, "schedule"));
  }
  for (const auto& a : rows_of(db, "npcs", "scheduleActors")) {
    const auto id = row_id(a);
    // Other kinds of actor need neither a pet line nor one of the pup props.
    if (json::get_str(a, "kind") != "pup") continue;
    if (json::get_str(json::get_obj(a, "pet"), "line").empty()) f.add("npcs", id, "schedules", "a pup without a pet line cannot be petted");
    static const std::set<std::string> PUP_ART = {"pup1", "pup2", "pup3", "pup4"};
    if (!PUP_ART.count(json::get_str(a, "prop"))) f.add("npcs", id, "schedules", "prop must be pup1..pup4, the only pup art");
  }
  // An object keyed by villager id, with an anchor reference for each. A malformed reference is
  // reported as such, and only a good one is asked whether it lies on the plaza.
  const auto& anchors = json::get_obj(json::get_obj(db.section("festivals"), "shell"), "npcAnchors");
  for (auto it = anchors.begin(); it != anchors.end(); ++it) {
    if (!is_villager(db, it.key())) f.add("festivals", "shell", "schedules", "npcAnchors." + it.key() + " is no villager");
    const auto problem = anchor_ref_problem(it.value());
    if (!problem.empty()) f.add("festivals", "shell", "schedules", "npcAnchors." + it.key() + " " + problem);
    else if (ref_map(it.value()) != "plaza") f.add("festivals", "shell", "schedules", "npcAnchors." + it.key() + " is off the plaza");
  }
}

// ---- dialogue ------------------------------------------------------------------------------

bool line_fits(const Json& when, const std::string& season, bool rain, int tier) {
  // Tells whether a line could be said on a plain day of the given season, weather and heart tier.
  // All conditions present must hold, and a line without any fits everywhere. Lines that hang on a
  // flag are never counted, because no plain day promises the flag.
  if (json::has(when, "flag")) return false;
  if (json::has(when, "season") && json::get_str(when, "season") != season) return false;
  // The presence of the key is tested separately, since rain set to false is a condition as well
  // and must not be read as "no condition".
  if (json::has(when, "rain") && json::get_bool(when, "rain") != rain) return false;
  if (json::has(when, "heartTier") && json::get_int(when, "heartTier", -1) != tier) return false;
  return true;
}

void check_dialogue(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "dialogue")) return;
  // Festival ids, used below to judge flags that start with "eve_" or "fest_".
  std::set<std::string> festivals;
  for (const auto& fest : rows_of(db, "festivals", "festivals")) festivals.insert(row_id(fest));
  const auto raised = testing::raised_flags(db);
  const auto& npcs = json::get_obj(db.section("dialogue"), "npcs");
  // The two loops look from both ends: here a villager without lines is found, below a speaker who
  // is no villager.
  for (const auto& n : rows_of(db, "npcs", "npcs")) {
    if (!npcs.contains(row_id(n))) f.add("dialogue", row_id(n), "dialogue", "villager has no lines");
  }
  for (auto it = npcs.begin(); it != npcs.end(); ++it) {
    const auto& speaker = it.key();
    // The system lines have no speaker among the villagers and follow other rules, which come
    // after this loop.
    if (speaker == "system") continue;
    if (!is_villager(db, speaker)) f.add("dialogue", speaker, "dialogue", "lines for no villager");
    const auto& lines = json::get_arr(it.value(), "lines");
    bool birthday = false;
    for (const auto& line : lines) {
      // Speaker and line id joined, as in "nana.nana_hello"; the broken cases expect their faults
      // under this label.
      const auto label = speaker + "." + row_id(line);
      if (json::get_str(line, "text").empty()) f.add("dialogue", label, "dialogue", "no text");
      const auto& when = json::get_obj(line, "when");
      if (json::has(when, "season") && !is_season(json::get_str(when, "season"))) f.add("dialogue", label, "dialogue", "unknown season");
      if (json::has(when, "rain") && !json::at(when, "rain").is_boolean()) f.add("dialogue", label, "dialogue", "rain must be true or false");
      if (json::has(when, "heartTier")) {
        // The fallback of -1 lies outside 0 to 2, so a tier that cannot be read as a number is
        // reported by the same test.
        const auto tier = json::get_int(when, "heartTier", -1);
        if (tier < 0 || tier > 2) f.add("dialogue", label, "dialogue", "heartTier must be 0, 1 or 2");
      }
      if (json::has(when, "flag")) {
        const auto flag = json::get_str(when, "flag");
        if (flag.empty()) f.add("dialogue", label, "dialogue", "empty flag");
        for (const char* prefix : {"eve_", "fest_"}) {
          // The rest after the prefix must be a festival id: "eve_regatta" leaves "regatta", which
          // has to be among the festival rows.
          if (flag.rfind(prefix, 0) == 0 && !festivals.count(flag.substr(std::string(prefix).size()))) {
            f.add("dialogue", label, "dialogue", "flag " + quoted(flag) + " names no festival");
          }
        }
        static const std::set<std::string> MEMORY = {"mem_missed_you", "mem_shipped_big", "mem_deep_miner", "mem_crow_struck",
                                                     "mem_wing_recent", "mem_year2", "mem_tools_idle", "birthday_gift"};
        // Festival flags are judged by the prefix loop above, and an empty flag has its own fault,
        // so both are kept out of the general test. That way a wrong flag is reported once.
        const bool festival_flag = flag.rfind("eve_", 0) == 0 || flag.rfind("fest_", 0) == 0;
        if (!flag.empty() && !festival_flag && !MEMORY.count(flag) && !raised.count(flag)) {
          f.add("dialogue", label, "dialogue", "flag " + quoted(flag) + " is raised by nothing");
        }
        // Remembers whether any line of this speaker waits for the birthday gift; it is read once
        // all lines are through.
        birthday = birthday || flag == "birthday_gift";
      }
    }
    if (!birthday) f.add("dialogue", speaker, "dialogue", "no birthday_gift line for the birthday talk");
    // Every plain day must offer enough lines that two weeks of talks never repeat one.
    for (const auto& season : SEASONS) {
      // Four seasons, two kinds of weather and three heart tiers make 24 kinds of day for each
      // speaker. Each is counted on its own, so a speaker short of lines only on rainy winter days
      // is still found, and the fault says which day it is.
      for (bool rain : {false, true}) {
        for (int tier = 0; tier <= 2; ++tier) {
          const auto count = static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const Json& l) {
            return line_fits(json::get_obj(l, "when"), season, rain, tier);
          }));
          // Fifteen fitting lines pass, fourteen do not.
          if (count < LINES_FOR_TWO_WEEKS) {
            f.add("dialogue", speaker, "dialogue",
                  "only " + std::to_string(count) + " lines on a " + (rain ? "rainy " : "dry ") + season +
                      " day at heart tier " + std::to_string(tier) + "; talk repeats inside two weeks");
          }
        }
      }
    }
  }
  const auto& system = json::get_arr(json::get_obj(npcs, "system"), "lines");
  for (const auto& prefix : SYSTEM_PREFIXES) {
    // One matching line with text is enough. A matching id whose text is empty does not count.
    const bool found = std::any_of(system.begin(), system.end(), [&](const Json& l) {
      return row_id(l).rfind(prefix, 0) == 0 && !json::get_str(l, "text").empty();
    });
    if (!found) f.add("dialogue", prefix, "dialogue", "no system line with this prefix");
  }
  const auto& day1 = json::get_arr(json::get_obj(db.section("dialogue"), "day1"), "lines");
  // The length is checked apart from the beats: check_beats only refuses an empty list, so a story
  // of three good beats would pass there.
  if (day1.size() != 4) f.add("dialogue", "day1", "dialogue", "the day-one story has two intro and two follow-up beats");
  check_beats(db, f, "dialogue", "day1", "dialogue", day1, "lines");
  const auto& special = json::get_obj(db.section("dialogue"), "special");
  const auto& scent = json::get_obj(special, "scent");
  for (const char* key : {"rewardDelivered", "rewardQueued"}) {
    if (json::get_str(scent, key).empty()) f.add("dialogue", "special.scent", "dialogue", std::string(key) + " missing");
  }
  // The two names may stand anywhere in the text and other placeholders are not objected to. A
  // missing tutorial yields no names and fails too.
  const auto tutorial = placeholders(json::get_str(scent, "tutorial"));
  if (!tutorial.count("title") || !tutorial.count("input")) {
    f.add("dialogue", "special.scent", "dialogue", "tutorial must name {title} and {input}");
  }
  for (const char* key : {"delivered", "queued"}) {
    if (json::get_str(json::get_obj(special, "saltyRod"), key).empty()) {
      f.add("dialogue", "special.saltyRod", "dialogue", std::string(key) + " missing");
    }
  }
}

// ---- heart events ------------------------------------------------------------------------------

void check_heart_events(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "heartevents")) return;
  const auto& events = json::get_obj(db.section("heartevents"), "events");
  // Taken from the villagers' section, so a new threshold there immediately asks for a new event
  // per villager.
  const auto& thresholds = json::get_arr(json::get_obj(db.section("npcs"), "rules"), "heartEventHearts");
  for (const auto& n : rows_of(db, "npcs", "npcs")) {
    // A villager without an event map is not expected to have events.
    if (json::get_str(n, "heartEventMap").empty()) continue;
    for (const auto& t : thresholds) {
      // A due id without a row ends the search, so a gap blocks every later event of the map.
      const auto id = row_id(n) + "_heart_" + std::to_string(json::whole_or(t, 0));
      // The id is built from villager and threshold: for maple and 5 it is maple_heart_5.
      if (!events.contains(id)) f.add("heartevents", id, "heart events", "no event for this villager and threshold");
    }
  }
  for (auto it = events.begin(); it != events.end(); ++it) {
    const auto& e = it.value();
    const auto npc = json::get_str(e, "npc");
    // Builds the id again from the event's own fields and compares it with the key. An event filed
    // as salty_heart_2 whose hearts say 3 gives salty_heart_3 and is reported.
    const auto expected = npc + "_heart_" + std::to_string(json::get_int(e, "hearts", 0));
    if (!is_villager(db, npc)) f.add("heartevents", it.key(), "heart events", "npc " + quoted(npc) + " is no villager");
    if (expected != it.key()) f.add("heartevents", it.key(), "heart events", "filed under the wrong id; would be marked seen as " + expected);
    check_beats(db, f, "heartevents", it.key(), "heart events", json::at(e, "beats"), "beats");
  }
}

// ---- festivals' own texts, stalls and prizes --------------------------------------------------

// What each closing can be filled with: the result's text and number fields, its events'
// and the tier's gold. True/false fields such as `won` and `boosted` are never filled.
const std::map<std::string, std::set<std::string>> CLOSING_FILLS = {
    {"ballday", {"collected", "gold"}},
    {"woofau", {"minutes", "result", "gold"}},
    {"fair", {"id", "score", "tokens"}},
    {"winterbone", {"npc", "item", "reaction", "points", "gold", "qty", "reward"}}};

void check_festival_texts(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "festivals")) return;
  // Season and day joined, like the birthdays; the second festival on a date is the one reported.
  std::set<std::string> days;
  const auto categories = testing::item_categories(db);
  for (const auto& fest : rows_of(db, "festivals", "festivals")) {
    const auto id = row_id(fest);
    if (json::get_str(fest, "name").empty()) f.add("festivals", id, "festival texts", "no name");
    if (!days.insert(json::get_str(fest, "season") + std::to_string(json::get_int(fest, "day"))).second) {
      f.add("festivals", id, "festival texts", "shares its day with another festival");
    }
    check_beats(db, f, "festivals", id, "festival texts", json::at(fest, "opening"), "opening");
    // Openings are shown as written: nothing fills them.
    for (const auto& beat : json::get_arr(fest, "opening")) {
      for (const auto& key : placeholders(json::get_str(beat, "text"))) {
        f.add("festivals", id, "festival texts", "opening fill {" + key + "} is never supplied");
      }
    }
    const auto& params = json::get_obj(fest, "params");
    // Lists the closings that are checked for this festival. Most need only the default; ballday
    // is asked for win and run, and woofau for the result of each of its race tiers.
    std::vector<std::string> outcomes = {"default"};
    if (id == "ballday") outcomes = {"win", "run"};
    if (id == "woofau") {
      // Drops the default, so that only the results named by the tiers are asked for.
      outcomes.clear();
      std::int64_t last = -1;
      for (const auto& tier : json::get_arr(params, "tiers")) {
        // A tier without a result counts as "participant", so a closing for that name, or a
        // default, has to exist.
        outcomes.push_back(json::get_str(tier, "result", "participant"));
        const auto lte = json::get_int(tier, "lte", -1);
        // The limits must rise strictly. Starting from -1 allows 0 as the first one, while a tier
        // without lte also reads as -1 and is reported.
        if (lte <= last) f.add("festivals", id, "festival texts", "race tiers must rise in lte");
        last = lte;
      }
    }
    const auto& closing = json::at(fest, "closing");
    // A festival without an entry in the table gets an empty set, so any placeholder in its
    // closing is a fault.
    const auto fills = CLOSING_FILLS.count(id) ? CLOSING_FILLS.at(id) : std::set<std::string>{};
    for (const auto& outcome : outcomes) {
      const Json* beats = &closing;
      // A closing is either one list used for all outcomes or an object with a list per outcome.
      // In an object, an outcome without its own list falls back to the default.
      if (closing.is_object()) beats = json::has(closing, outcome) ? &json::at(closing, outcome) : &json::at(closing, "default");
      check_beats(db, f, "festivals", id, "festival texts", *beats, "closing." + outcome);
      // check_beats has already reported a closing that is no list; there is nothing to search for
      // placeholders in it.
      if (!beats->is_array()) continue;
      for (const auto& beat : *beats) {
        for (const auto& key : placeholders(json::get_str(beat, "text"))) {
          // won is not among ballday's fills, so a closing with "{won}" is reported although the
          // name looks familiar.
          if (!fills.count(key)) f.add("festivals", id, "festival texts", "closing." + outcome + " fill {" + key + "} is never supplied");
        }
      }
    }
    for (const auto& s : json::get_arr(fest, "stall")) {
      // An absent price reads as 0 and is refused like a price of 0.
      if (json::get_int(s, "price", 0) < 1) f.add("festivals", id, "festival texts", "a stall entry without a price");
    }
    if (json::has(params, "categoryBonus") && json::get_arr(params, "tokenTiers").empty()) {
      f.add("festivals", id, "festival texts", "categoryBonus without tokenTiers awards no tokens");
    }
    for (const auto& tier : json::get_arr(params, "tokenTiers")) {
      // One of the two bounds is enough.
      if (!json::has(tier, "gt") && !json::has(tier, "gte")) f.add("festivals", id, "festival texts", "a token tier without gt or gte");
    }
    for (const auto& c : json::get_arr(params, "categories")) {
      if (!categories.count(json::as_text(c))) f.add("festivals", id, "festival texts", "bonus category " + c.dump() + " is no item category");
    }
    for (const auto& p : json::get_arr(params, "prizeStall")) {
      if (json::get_int(p, "tokens", 0) < 1) f.add("festivals", id, "festival texts", "a prize that costs no tokens");
      // A prize may be an item, gold or both; a row with only its token cost is refused.
      if (!json::has(p, "item") && !json::has(p, "gold")) f.add("festivals", id, "festival texts", "a prize of nothing");
    }
  }
  const auto& hours = json::get_obj(json::get_obj(db.section("festivals"), "shell"), "hours");
  const auto from = testing::clock_minutes(json::at(hours, "from"));
  const auto to = testing::clock_minutes(json::at(hours, "to"));
  // Both times are tested for being readable before they are compared. Equal times pass; 21:00 to
  // 15:00 does not.
  if (!from || !to || *from > *to) f.add("festivals", "shell", "festival texts", "hours must be from <= to, both times");
}

// ---- letters ------------------------------------------------------------------------------------

const std::set<std::string> LEDGER_FILLS = {"year", "shipped", "wings", "deepest", "friends", "almanac", "verdict"};

void check_letter_texts(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "mail")) return;
  // Set when a letter of type ledger is found, and read after the loop, because the absence of one
  // is a fault of the whole list.
  bool ledger = false;
  for (const auto& l : rows_of(db, "mail", "letters")) {
    const auto id = row_id(l);
    const auto type = json::get_str(l, "type");
    const auto body = json::get_str(l, "body");
    if (json::get_str(l, "from").empty()) f.add("mail", id, "letter texts", "no sender");
    // A body made only of spaces, tabs and line breaks counts as none.
    if (body.find_first_not_of(" \n\t") == std::string::npos) f.add("mail", id, "letter texts", "no body; the subject reads as faded ink");
    for (const auto& key : placeholders(body)) {
      // Each placeholder belongs to one type of letter: recipient to a template, the ledger's
      // names to the ledger. The same name in another type of letter is a fault.
      const bool ok = (key == "recipient" && type == "template") || (LEDGER_FILLS.count(key) && type == "ledger");
      if (!ok) f.add("mail", id, "letter texts", "placeholder {" + key + "} is never filled in a " + quoted(type) + " letter");
    }
    const auto& trigger = json::get_obj(l, "trigger");
    // An empty trigger is allowed only for a note. With a trigger, either a flag or a date is
    // expected, and when a flag key is there the date is not examined.
    if (trigger.empty()) {
      if (type != "note") f.add("mail", id, "letter texts", "no trigger; the letter never arrives");
    } else if (json::has(trigger, "flag")) {
      if (json::get_str(trigger, "flag").empty()) f.add("mail", id, "letter texts", "empty trigger flag");
    } else {
      // A missing day becomes 0 and falls outside 1 to 28, so an incomplete date is caught by the
      // same test as day 30.
      const auto day = json::get_int(trigger, "day", 0);
      if (!is_season(json::get_str(trigger, "season")) || day < 1 || day > 28) {
        f.add("mail", id, "letter texts", "trigger needs a flag, or a season and a day 1-28");
      }
    }
    for (const auto& g : json::get_arr(json::get_obj(l, "effects"), "grant")) {
      // A grant without a quantity counts as one and passes; only an explicit 0 or less is
      // refused.
      if (json::get_int(g, "qty", 1) < 1) f.add("mail", id, "letter texts", "a grant of nothing");
    }
    if (type == "ledger") {
      ledger = true;
      // A missing minYear reads as 0 and so fails, which means the year has to be written out in
      // the row.
      if (!json::get_bool(l, "annual") || json::get_int(trigger, "minYear", 0) < 2) {
        f.add("mail", id, "letter texts", "the ledger is annual from year 2");
      }
    }
  }
  // Filed under "letters" because no single letter is to blame; the NoLedger case looks for that
  // name.
  if (!ledger) f.add("mail", "letters", "letter texts", "no yearly ledger letter");
}

// ---- requests -------------------------------------------------------------------------------------

void check_request_rows(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "requests")) return;
  const auto& rules = json::get_obj(db.section("requests"), "rules");
  // Rules left out fall back to values that pass, Monday here and seven days below, so only a
  // wrong value that was written down is reported.
  if (!WEEKDAYS.count(json::get_str(rules, "postedOn", "mon"))) f.add("requests", "rules", "request rows", "postedOn is no weekday");
  if (json::get_int(rules, "lifetimeDays", 7) < 1) f.add("requests", "rules", "request rows", "lifetimeDays below 1");
  std::map<std::string, int> per_season;
  for (const auto& r : rows_of(db, "requests", "requests")) {
    const auto id = row_id(r);
    if (!is_villager(db, json::get_str(r, "npc"))) f.add("requests", id, "request rows", "npc is no villager");
    if (json::get_int(r, "gold", 0) < 1) f.add("requests", id, "request rows", "no gold reward");
    const auto& ask = json::get_obj(r, "ask");
    if (json::has(ask, "quality") && !QUALITIES.count(json::get_str(ask, "quality"))) f.add("requests", id, "request rows", "unknown quality");
    // A request counts either different items or a quantity; when distinct is present it is the
    // number that matters. An absent quantity means one.
    if (json::get_int(ask, json::has(ask, "distinct") ? "distinct" : "qty", 1) < 1) f.add("requests", id, "request rows", "asks for nothing");
    const auto& seasons = json::get_arr(r, "seasons");
    for (const auto& s : seasons) {
      if (!is_season(json::as_text(s))) f.add("requests", id, "request rows", "unknown season " + s.dump());
    }
    for (const auto& season : SEASONS) {
      // A request without the seasons key can be posted in each season. An empty list is something
      // else: it matches none, so the request adds to no season's count.
      const bool posted = !json::has(r, "seasons") ||
                          std::any_of(seasons.begin(), seasons.end(), [&](const Json& s) { return json::as_text(s) == season; });
      if (posted) ++per_season[season];
    }
  }
  // Two slots on each of four Mondays, and a fulfilled request waits for the next season.
  const auto slots = json::get_int(rules, "slots", 2);
  for (const auto& season : SEASONS) {
    // With the default of two slots a season needs eight requests. A season no request names reads
    // as 0 here, since indexing the map creates the entry.
    if (per_season[season] < slots * 4) {
      f.add("requests", season, "request rows", "only " + std::to_string(per_season[season]) + " requests can be posted this season");
    }
  }
}

// ---- scent cases ----------------------------------------------------------------------------------

bool tile_solid(const Json& map, std::int64_t x, std::int64_t y) {
  // Reads a map's raw JSON: one bit per tile, row by row, 32 to a word. On a map 4 wide the tile
  // (1,1) has index 5, so bit 5 of word 0 decides; index 40 would be bit 8 of word 1.
  const auto w = json::get_int(map, "w", 0);
  const auto h = json::get_int(map, "h", 0);
  // Tiles off the map count as solid, so a spot outside is reported like a spot in a wall.
  if (x < 0 || y < 0 || x >= w || y >= h) return true;
  const auto index = y * w + x;
  const auto& solid = json::get_arr(map, "solid");
  const auto word = static_cast<std::size_t>(index / 32);
  // Tiles beyond the words that are given count as open, so a list of solid words may be shorter
  // than the map.
  if (word >= solid.size()) return false;
  return (static_cast<std::uint32_t>(json::whole_or(solid[word], 0)) >> (index % 32)) & 1u;
}

// A spot on a map the hero can stand on; the map's own layout is checked only when it is loaded.
void check_spot(const ContentDb& db, ContentFaults& f, const std::string& id, const std::string& what,
                const std::string& map, const Json& row) {
  // The name is compared as written, without resolving aliases, so "shop" would be refused here.
  // The return skips the layout test, which has no map to look at.
  if (!MAP_IDS.count(map)) {
    f.add("scents", id, "scent cases", what + " map " + quoted(map) + " is no map");
    return;
  }
  if (map == "plaza") f.add("scents", id, "scent cases", what + " lies on the plaza, open only on festival days");
  if (!json::has(row, "x") || !json::has(row, "y")) f.add("scents", id, "scent cases", what + " needs x and y");
  const auto& data = db.map_by_id(map);
  // Reached for missing coordinates as well: they read as -1, lie off the map and so add a second
  // fault when the layout is loaded. An empty record means the map is not loaded, and then only
  // the name and the keys have been checked.
  if (!data.empty() && tile_solid(data, json::get_int(row, "x", -1), json::get_int(row, "y", -1))) {
    f.add("scents", id, "scent cases", what + " is not a walkable tile of " + map);
  }
}

void check_scent_cases(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "scents")) return;
  // The shelter's wings come from the bundles section; a case that names a wing must use one of
  // those ids.
  std::set<std::string> wings;
  for (const auto& w : rows_of(db, "bundles", "wings")) wings.insert(row_id(w));
  const auto& constants = json::get_obj(db.section("scents"), "constants");
  // A return line that is left out falls back to "{name}" and passes; one that is written must
  // hold the placeholder.
  if (!placeholders(json::get_str(constants, "returnLine", "{name}")).count("name")) {
    f.add("scents", "constants", "scent cases", "returnLine must name {name}");
  }
  // The constants a single case may set for itself; any other key in a case's own constants is
  // reported.
  static const std::set<std::string> PER_CASE = {"sniffSeconds", "sniffEnergy", "maxScentTiles", "digRadius"};
  for (const auto& c : rows_of(db, "scents", "cases")) {
    const auto id = row_id(c);
    if (!is_villager(db, json::get_str(c, "requester"))) f.add("scents", id, "scent cases", "requester is no villager");
    for (const char* key : {"title", "open", "found", "close", "object"}) {
      if (json::get_str(c, key).empty()) f.add("scents", id, "scent cases", std::string(key) + " text missing");
    }
    // Kept in a variable because the waypoints and the decoy fall back to it when they give no map
    // of their own.
    const auto map = json::get_str(c, "map");
    check_spot(db, f, id, "the find", map, c);
    if (json::get_int(c, "minDay", 1) < 1) f.add("scents", id, "scent cases", "minDay below 1");
    if (json::has(c, "wing") && !wings.count(json::get_str(c, "wing"))) f.add("scents", id, "scent cases", "wing is no shelter wing");
    const auto& own = json::get_obj(c, "constants");
    for (auto it = own.begin(); it != own.end(); ++it) {
      if (!PER_CASE.count(it.key())) f.add("scents", id, "scent cases", "constants." + it.key() + " is never read per case");
    }
    // The reward line names the item; without one it would read "reward".
    if (json::get_str(json::get_obj(c, "reward"), "item").empty()) f.add("scents", id, "scent cases", "reward names no item");
    std::size_t i = 0;
    for (const auto& w : json::get_arr(c, "waypoints")) {
      const auto what = "waypoints[" + std::to_string(i++) + "]";
      if (json::get_str(w, "clueItem").empty()) f.add("scents", id, "scent cases", what + " has no clue item; the trail never moves on");
      // A waypoint is held to the same rules as the find: a known map, not the plaza, and a tile
      // that is open when the layout is at hand.
      check_spot(db, f, id, what, json::get_str(w, "map", map), w);
    }
    if (json::has(c, "decoy")) {
      const auto& d = json::at(c, "decoy");
      const auto decoy_map = json::get_str(d, "map", map);
      check_spot(db, f, id, "the decoy", decoy_map, d);
      // The case's own radius comes first, then the shared one, then 1.
      const auto radius = json::get_int(own, "digRadius", json::get_int(constants, "digRadius", 1));
      // The larger of the two axis distances counts, so diagonals are as near as straight steps.
      // With a radius of 1 and the find at (10,10), a decoy at (11,11) is too close and one at
      // (12,10) is not. On different maps the distance means nothing and is skipped.
      if (decoy_map == map && std::max(std::abs(json::get_int(d, "x") - json::get_int(c, "x")),
                                       std::abs(json::get_int(d, "y") - json::get_int(c, "y"))) <= radius) {
        f.add("scents", id, "scent cases", "the decoy lies within dig reach of the find");
      }
    }
  }
}

// ---- the table ------------------------------------------------------------------------------------

const std::vector<ContentCheck>& text_checks() {
  // The names here are the same texts the checks pass to f.add. BrokenTextContent uses one string
  // both to find the check and to look for its fault, so a rename has to be made in both places
  // and in the cases.
  static const std::vector<ContentCheck> CHECKS = {
      {"villagers", check_villagers},         {"schedules", check_schedules},
      {"dialogue", check_dialogue},           {"heart events", check_heart_events},
      {"festival texts", check_festival_texts}, {"letter texts", check_letter_texts},
      {"request rows", check_request_rows},   {"scent cases", check_scent_cases},
  };
  return CHECKS;
}

const ContentCheck& text_check(const std::string& rule) { return testing::find_check(text_checks(), rule); }

// One test per entry of text_checks, so a failure names the rule in the test's name. A new check
// added to the table is run on the shipped content without further code.
class ShippedTextContent : public ::testing::TestWithParam<ContentCheck> {};

TEST_P(ShippedTextContent, KeepsRule) {
  // The shared shipped content is read here and not changed; tests that alter content take a copy.
  const auto faults = testing::run_check(testing::shipped_content(), GetParam());
  EXPECT_TRUE(faults.empty()) << faults.summary();
}

// The table comes from a function with a static inside, so it is built when first asked for and
// does not depend on the order in which globals are set up.
INSTANTIATE_TEST_SUITE_P(Rules, ShippedTextContent, ::testing::ValuesIn(text_checks()), testing::check_test_name);

TEST(ShippedTextContentFiles, OurSectionsLoadWithoutErrors) {
  for (const char* id : {"npcs", "dialogue", "heartevents", "mail", "festivals", "requests", "scents"}) {
    // This is where an absent section is noticed, because the checks themselves return quietly
    // without one.
    EXPECT_TRUE(has_section(testing::shipped_content(), id)) << id;
    for (const auto& error : testing::shipped_content().errors) {
      // Load errors are plain text, so a section's own are picked out by its file name or by its
      // count drift message. Errors about other sections do not fail this test.
      EXPECT_EQ(error.find(std::string(id) + ".json"), std::string::npos) << error;
      EXPECT_EQ(error.find(std::string(id) + " count drift"), std::string::npos) << error;
    }
  }
}

// ---- each rule can fail -------------------------------------------------------------------------------

Json& row_in(Json& list, const std::string& id) {
  // Returns a reference into the list so that a case can change the row in place.
  for (auto& row : list) {
    if (row_id(row) == id) return row;
  }
  // A renamed row stops the test with its id. Without the throw a case would have no row to break.
  throw std::runtime_error("no row " + id);
}

Json& villager(ContentDb& db, const std::string& id) { return row_in(db.data["npcs"]["npcs"], id); }
Json& festival(ContentDb& db, const std::string& id) { return row_in(db.data["festivals"]["festivals"], id); }
// Cases are picked by position, unlike the rows above. The broken cases therefore depend on the
// order in the section: 0 is nanas_thimble, 1 saltys_red_lure, 2 biscuits_cake_tin, 3
// anvils_hammer_head and 6 clovers_name_tag.
Json& scent_case(ContentDb& db, std::size_t i) { return db.data["scents"]["cases"][i]; }
Json& lines_of(ContentDb& db, const std::string& id) { return db.data["dialogue"]["npcs"][id]["lines"]; }

// A 4 x 3 map whose middle row is solid, to show a spot on a wall is caught.
Json tiny_map() {
  // With a width of 4 the middle row is bits 4 to 7, which is 0xF0. So (1,1), bit 5, is wall and
  // (3,2), bit 11, is open.
  return Json{{"id", "town"}, {"w", 4}, {"h", 3}, {"solid", Json::array({0xF0})}, {"anchors", Json::object()}};
}

// One way to break the content and the fault it must cause. The edit is made by breakit; file, row
// and rule are what the fault has to be filed under. The name becomes part of the test's name, so
// it must be unique and made of letters and digits.
struct BrokenCase {
  std::string name;
  std::string rule;
  std::function<void(ContentDb&)> breakit;
  std::string file;
  std::string row;
};

// Found by the test library through the argument's type; it prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenTextContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenTextContent, IsNamedByTheRule) {
  const auto& c = GetParam();
  // A full copy, so an edit stays within its own test and the shared content remains as loaded.
  ContentDb db = testing::shipped_content();
  db.maps = Json::object();  // the fixture maps, when a case needs one, are its own
  const auto check = text_check(c.rule);
  // Run before the edit to show that the rule holds on the untouched copy. Only then does a fault
  // found afterwards prove that the edit caused it; otherwise a slip in the shipped content could
  // make the case pass.
  ASSERT_TRUE(testing::run_check(db, check).empty()) << "the fixture itself breaks " << c.rule;
  c.breakit(db);
  // The expected fault has to be among those found, but others may stand beside it, since one edit
  // can break several things.
  const auto faults = testing::run_check(db, check);
  EXPECT_TRUE(faults.names(c.file, c.row, c.rule)) << "expected " << c.file << ": " << c.row << ": " << c.rule
                                                   << "\ngot:\n" << faults.summary();
}

// Every case starts from the shipped content, so the ids, positions and dates used below have to
// exist there. Changing a villager, a letter or a festival's date in the content can mean changing
// a case here.
const std::vector<BrokenCase>& broken_cases() {
  static const std::vector<BrokenCase> CASES = {
      // villagers
      {"VillagerMissing", "villagers", [](ContentDb& db) { villager(db, "bruno")["id"] = "brutus"; }, "npcs.json", "bruno"},
      {"BirthdayOnAFestival", "villagers",
       [](ContentDb& db) { villager(db, "maple")["birthday"] = {{"season", "summer"}, {"day", 20}}; }, "npcs.json", "maple"},
      {"BirthdayDay29", "villagers", [](ContentDb& db) { villager(db, "nana")["birthday"]["day"] = 29; }, "npcs.json", "nana"},
      {"GiftTokenOfNoCategory", "villagers",
       [](ContentDb& db) { villager(db, "salty")["gifts"]["liked"].push_back("cat:seashell"); }, "npcs.json", "salty"},
      {"GiftTokenOfNoQuality", "villagers",
       [](ContentDb& db) { villager(db, "anvil")["gifts"]["loved"].push_back("cat:bar@shiny"); }, "npcs.json", "anvil"},
      {"HeartEventsOnNoMap", "villagers", [](ContentDb& db) { villager(db, "biscuit")["heartEventMap"] = "bakery"; },
       "npcs.json", "biscuit"},
      {"HatedGiftsCountNothing", "villagers", [](ContentDb& db) { db.data["npcs"]["rules"]["giftPoints"].erase("hated"); },
       "npcs.json", "rules"},
      {"ThresholdsOutOfOrder", "villagers",
       [](ContentDb& db) { db.data["npcs"]["rules"]["heartEventHearts"] = Json::array({5, 2}); }, "npcs.json", "rules"},
      // schedules
      {"SlotOnNoMap", "schedules",
       [](ContentDb& db) { villager(db, "salty")["schedule"][0]["at"] = {{"anchor", "boat:deck"}}; }, "npcs.json", "salty"},
      {"SlotOnNoWeekday", "schedules",
       [](ContentDb& db) { villager(db, "anvil")["schedule"][0]["days"] = Json::array({"monday"}); }, "npcs.json", "anvil"},
      {"SlotWithoutDays", "schedules", [](ContentDb& db) { villager(db, "maple")["schedule"][0].erase("days"); },
       "npcs.json", "maple"},
      {"PatrolLeavesTheMap", "schedules",
       [](ContentDb& db) {
         // The reference is well formed and the map is known, so neither of those faults can
         // arise; what is left is that the point lies on another map than the slot.
         villager(db, "bruno")["schedule"][0]["path"] = Json::array({Json{{"anchor", "forest:pier"}}});
       },
       "npcs.json", "bruno"},
      {"HomeAnchorMissing", "schedules", [](ContentDb& db) { villager(db, "nana").erase("homeAnchor"); }, "npcs.json", "nana"},
      {"PupWithoutPetLine", "schedules", [](ContentDb& db) { db.data["npcs"]["scheduleActors"][0]["pet"]["line"] = ""; },
       "npcs.json", "clover"},
      {"PupWithoutArt", "schedules", [](ContentDb& db) { db.data["npcs"]["scheduleActors"][1]["prop"] = "pup5"; },
       "npcs.json", "mochi"},
      {"SecondOverrideForOneVillager", "schedules",
       [](ContentDb& db) { db.data["npcs"]["scheduleOverrides"].push_back(db.data["npcs"]["scheduleOverrides"][0]); },
       "npcs.json", "nana"},
      {"FestivalSpotOffThePlaza", "schedules",
       [](ContentDb& db) { db.data["festivals"]["shell"]["npcAnchors"]["salty"] = {{"anchor", "forest:pier"}}; },
       "festivals.json", "shell"},
      // dialogue
      {"VillagerWithoutLines", "dialogue", [](ContentDb& db) { db.data["dialogue"]["npcs"].erase("anvil"); },
       "dialogue.json", "anvil"},
      {"TooFewLinesForTwoWeeks", "dialogue",
       [](ContentDb& db) {
         // Keep 5 of the unconditioned lines: with the season and tier lines that is well under 15 a day.
         auto& lines = lines_of(db, "maple");
         Json kept = Json::array();
         int plain = 0;
         for (const auto& l : lines) {
           // Lines with conditions are kept without being counted, because the counter is only
           // reached when there is no "when". Of the others the first five stay.
           if (l.contains("when") || ++plain <= 5) kept.push_back(l);
         }
         lines = kept;
       },
       "dialogue.json", "maple"},
      {"HeartTierThree", "dialogue", [](ContentDb& db) { lines_of(db, "nana")[0]["when"] = {{"heartTier", 3}}; },
       "dialogue.json", "nana.nana_hello"},
      {"EveOfNoFestival", "dialogue",
       [](ContentDb& db) { lines_of(db, "salty")[0]["when"] = {{"flag", "eve_regatta"}}; }, "dialogue.json", "salty.salty_hello"},
      {"LineOnAFlagNothingRaises", "dialogue",
       [](ContentDb& db) { lines_of(db, "bruno")[0]["when"] = {{"flag", "mem_misssed_you"}}; }, "dialogue.json", "bruno.bruno_hello"},
      {"NoBirthdayLine", "dialogue",
       [](ContentDb& db) {
         auto& lines = lines_of(db, "bruno");
         for (std::size_t i = 0; i < lines.size(); ++i) {
           // Erasing shifts the later lines down, so the loop ends at once. One line is removed,
           // which is enough only while this villager has a single birthday line.
           if (json::get_str(json::get_obj(lines[i], "when"), "flag") == "birthday_gift") { lines.erase(i); break; }
         }
       },
       "dialogue.json", "bruno"},
      {"NoMorningLine", "dialogue",
       [](ContentDb& db) {
         auto& lines = db.data["dialogue"]["npcs"]["system"]["lines"];
         Json kept = Json::array();
         // Takes out all lines with the prefix, not just the first, because any one left with text
         // would satisfy the rule.
         for (const auto& l : lines) if (row_id(l).rfind("system_morning", 0) != 0) kept.push_back(l);
         lines = kept;
       },
       "dialogue.json", "system_morning"},
      {"DayOneShort", "dialogue", [](ContentDb& db) { db.data["dialogue"]["day1"]["lines"].erase(3); }, "dialogue.json", "day1"},
      {"DayOneSpeakerUnknown", "dialogue",
       [](ContentDb& db) { db.data["dialogue"]["day1"]["lines"][0]["speaker"] = "grandma"; }, "dialogue.json", "day1"},
      {"TutorialWithoutInput", "dialogue",
       [](ContentDb& db) { db.data["dialogue"]["special"]["scent"]["tutorial"] = "Sniff for {title}."; },
       "dialogue.json", "special.scent"},
      // heart events
      {"HeartEventMissing", "heart events", [](ContentDb& db) { db.data["heartevents"]["events"].erase("maple_heart_5"); },
       "heartevents.json", "maple_heart_5"},
      {"HeartEventMisfiled", "heart events",
       [](ContentDb& db) { db.data["heartevents"]["events"]["salty_heart_2"]["hearts"] = 3; }, "heartevents.json", "salty_heart_2"},
      {"HeartEventWithoutBeats", "heart events",
       [](ContentDb& db) { db.data["heartevents"]["events"]["bruno_heart_8"]["beats"] = Json::array(); },
       "heartevents.json", "bruno_heart_8"},
      // festival texts
      {"BallDayWithoutRunClosing", "festival texts", [](ContentDb& db) { festival(db, "ballday")["closing"].erase("run"); },
       "festivals.json", "ballday"},
      {"RaceTierWithoutClosing", "festival texts",
       [](ContentDb& db) { festival(db, "woofau")["params"]["tiers"][0]["result"] = "gold_medal"; }, "festivals.json", "woofau"},
      {"ClosingFillNeverSupplied", "festival texts",
       [](ContentDb& db) { festival(db, "fair")["closing"]["default"][0]["text"] = "You placed {rank}."; },
       "festivals.json", "fair"},
      {"ClosingFillOfATrueFalseField", "festival texts",
       [](ContentDb& db) { festival(db, "ballday")["closing"]["win"][0]["text"] = "Won: {won}."; }, "festivals.json", "ballday"},
      {"OpeningWithAFill", "festival texts",
       [](ContentDb& db) { festival(db, "woofau")["opening"][0]["text"] = "Beat {minutes} minutes!"; }, "festivals.json", "woofau"},
      {"FestivalWithoutOpening", "festival texts", [](ContentDb& db) { festival(db, "winterbone")["opening"] = Json::array(); },
       "festivals.json", "winterbone"},
      {"TwoFestivalsOneDay", "festival texts",
       [](ContentDb& db) { festival(db, "fair")["season"] = "spring"; festival(db, "fair")["day"] = 13; }, "festivals.json", "fair"},
      {"PrizeOfNothing", "festival texts",
       [](ContentDb& db) { festival(db, "fair")["params"]["prizeStall"].push_back({{"tokens", 2}}); }, "festivals.json", "fair"},
      {"HoursBackwards", "festival texts",
       [](ContentDb& db) { db.data["festivals"]["shell"]["hours"] = {{"from", "21:00"}, {"to", "15:00"}}; },
       "festivals.json", "shell"},
      // letter texts
      {"LetterWithoutTrigger", "letter texts",
       [](ContentDb& db) { row_in(db.data["mail"]["letters"], "maple_coop").erase("trigger"); }, "mail.json", "maple_coop"},
      {"RecipientOutsideATemplate", "letter texts",
       [](ContentDb& db) { row_in(db.data["mail"]["letters"], "board_notice")["body"] = "Dear {recipient}, hello."; },
       "mail.json", "board_notice"},
      {"TriggerOnDay30", "letter texts",
       [](ContentDb& db) { row_in(db.data["mail"]["letters"], "summer_seeds")["trigger"]["day"] = 30; }, "mail.json", "summer_seeds"},
      {"NoLedger", "letter texts",
       [](ContentDb& db) { row_in(db.data["mail"]["letters"], "grandpaws_ledger")["type"] = "plain"; }, "mail.json", "letters"},
      // request rows
      {"RequestFromNobody", "request rows",
       [](ContentDb& db) { row_in(db.data["requests"]["requests"], "anvil_coal_run")["npc"] = "grandpaw"; }, "requests.json",
       "anvil_coal_run"},
      {"RequestOfShinyQuality", "request rows",
       [](ContentDb& db) { row_in(db.data["requests"]["requests"], "maple_melon_bench")["ask"]["quality"] = "shiny"; },
       "requests.json", "maple_melon_bench"},
      {"WinterBoardRunsDry", "request rows",
       [](ContentDb& db) {
         for (auto& r : db.data["requests"]["requests"]) {
           // Rows without seasons count for all four, so giving them three takes them out of
           // winter only. Rows that already list their seasons stay as they are, and winter must
           // then fall short of its eight.
           if (!r.contains("seasons")) r["seasons"] = Json::array({"spring", "summer", "fall"});
         }
       },
       "requests.json", "winter"},
      // scent cases
      {"CaseFromNobody", "scent cases", [](ContentDb& db) { scent_case(db, 0)["requester"] = "ghost"; }, "scents.json", "nanas_thimble"},
      {"CaseWithoutCloseLine", "scent cases", [](ContentDb& db) { scent_case(db, 1).erase("close"); }, "scents.json", "saltys_red_lure"},
      {"CaseOnThePlaza", "scent cases", [](ContentDb& db) { scent_case(db, 0)["map"] = "plaza"; }, "scents.json", "nanas_thimble"},
      {"CaseInAWall", "scent cases",
       [](ContentDb& db) {
         // Works as long as this case's map is town, since the layout is looked up by that name.
         // The tile (1,1) lies in the solid middle row.
         db.maps["town"] = tiny_map();
         auto& c = scent_case(db, 0);
         c["x"] = 1;
         c["y"] = 1;
       },
       "scents.json", "nanas_thimble"},
      {"CaseOffTheMap", "scent cases",
       [](ContentDb& db) {
         db.maps["town"] = tiny_map();
         auto& c = scent_case(db, 0);
         // The column is past the map's width of 4, and tile_solid treats such a tile as wall.
         c["x"] = 9;
         c["y"] = 0;
       },
       "scents.json", "nanas_thimble"},
      {"CaseAfterUnknownWing", "scent cases", [](ContentDb& db) { scent_case(db, 6)["wing"] = "attic"; }, "scents.json",
       "clovers_name_tag"},
      {"CaseRewardWithoutItem", "scent cases", [](ContentDb& db) { scent_case(db, 3)["reward"].erase("item"); }, "scents.json",
       "anvils_hammer_head"},
      {"WaypointWithoutClue", "scent cases", [](ContentDb& db) { scent_case(db, 2)["waypoints"][0].erase("clueItem"); },
       "scents.json", "biscuits_cake_tin"},
      {"DecoyOnTheFind", "scent cases",
       [](ContentDb& db) {
         auto& c = scent_case(db, 1);
         // With the same tile the distance is 0, which is within any radius from 0 up. The test
         // for nearness needs both on one map, so this decoy must share the find's map.
         c["decoy"]["x"] = c["x"];
         c["decoy"]["y"] = c["y"];
       },
       "scents.json", "saltys_red_lure"},
      {"CaseConstantNeverRead", "scent cases",
       [](ContentDb& db) { scent_case(db, 3)["constants"]["heartsPerCase"] = 200; }, "scents.json", "anvils_hammer_head"},
      {"ReturnLineWithoutName", "scent cases",
       [](ContentDb& db) { db.data["scents"]["constants"]["returnLine"] = "bring it back."; }, "scents.json", "constants"},
  };
  return CASES;
}

// The other side of the wall cases: an open tile of a loaded map is a fine spot.
TEST(ScentSpots, OpenTileOfALoadedMapPasses) {
  ContentDb db = testing::shipped_content();
  // Replaces all maps, so town is the only one whose layout the check can look up.
  db.maps = Json::object({{"town", tiny_map()}});
  Json& cases = db.data["scents"]["cases"];
  for (auto& c : cases) {
    // Decoys and waypoints have tiles of their own, chosen for the real maps. They are removed so
    // that only the moved find is measured against the small map.
    c.erase("decoy");
    c.erase("waypoints");
    c["map"] = "town";
    c["x"] = 3;
    // Row 2, column 3 is bit 11 of the solid word, which 0xF0 leaves clear, and it is also the
    // map's last tile, so the bounds test is tried at its edge.
    c["y"] = 2;
  }
  const auto faults = testing::run_check(db, text_check("scent cases"));
  EXPECT_TRUE(faults.empty()) << faults.summary();
}

// Each case's own name is used for its test, so a failing one can be picked out and run alone.
INSTANTIATE_TEST_SUITE_P(Rules, BrokenTextContent, ::testing::ValuesIn(broken_cases()),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace loamridge
