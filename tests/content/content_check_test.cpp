// The content check: every rule the shipped content must keep, as one table, run over the
// files in content/ and, case by case, over small broken copies to show each rule can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "record/content_db.hpp"
#include "platform/json.hpp"
#include "record/text_format.hpp"
#include "sim/residents.hpp"
#include "sim/surface.hpp"
#include "support/content_check.hpp"

namespace loamridge {
namespace {

using testing::ContentCheck;
using testing::ContentFaults;
using testing::has_item;
using testing::has_section;
using testing::row_id;
using testing::row_label;
using testing::rows_of;

// The order is the calendar order, and day_of_year relies on it: it multiplies a season's position
// here by 28. Reordering the list would change which letter counts as arriving before the winter
// festival. check_vendors also uses the whole list as the selling seasons of a stock row that
// names none.
const std::vector<std::string> SEASONS = {"spring", "summer", "fall", "winter"};

bool is_season(const std::string& s) {
  return std::find(SEASONS.begin(), SEASONS.end(), s) != SEASONS.end();
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Anything that is not an array counts as an empty list, so a caller can pass a field straight
// from the content without first testing its type. Elements are compared as text through
// json::as_text.
bool list_has(const Json& list, const std::string& value) {
  if (!list.is_array()) return false;
  for (const auto& v : list) {
    if (json::as_text(v) == value) return true;
  }
  return false;
}

// ---- counts ------------------------------------------------------------------------------

void check_counts(const ContentDb& db, ContentFaults& f) {
  // The counts are exact, not minimums. Adding or removing a row in one of these lists therefore
  // also means changing its number here; the cases ItemsOneTooMany and CropsOneShort show that
  // both directions are reported.
  struct Count {
    const char* section;
    const char* list;
    std::size_t expected;
  };
  static const Count COUNTS[] = {{"items", "items", 105},   {"crops", "crops", 16},
                                 {"fish", "fish", 15},      {"npcs", "npcs", 6},
                                 {"festivals", "festivals", 4}, {"requests", "requests", 18},
                                 {"residents", "candidates", 6}, {"scents", "cases", 12}};
  for (const auto& c : COUNTS) {
    if (!has_section(db, c.section)) continue;  // a missing file is the loader's error
    const auto size = rows_of(db, c.section, c.list).size();
    if (size != c.expected) {
      f.add(c.section, c.list, "count",
            "expected " + std::to_string(c.expected) + ", found " + std::to_string(size));
    }
  }
}

// ---- item references ---------------------------------------------------------------------

void check_item_refs(const ContentDb& db, ContentFaults& f) {
  // The fault is filed under the row that names the item, not under the missing item, because that
  // row is where the id has to be found. A stock entry seed_moon at the vendor biscuit is reported
  // as shops, biscuit, with the exact place in ref.where.
  for (const auto& ref : testing::item_references(db)) {
    if (!has_item(db, ref.item)) {
      f.add(ref.section, ref.row, "item ref", ref.where + " names no item row: " + quoted(ref.item));
    }
  }
}

// ---- crops, seeds, fish and forage against their item rows ---------------------------------

void expect_item_of(const ContentDb& db, ContentFaults& f, const char* section, const std::string& row,
                    const std::string& id, const std::string& category, const char* what) {
  // An unknown id gives an empty row here, and the else-if keeps that from being reported a second
  // time as a wrong category. The section and row arguments belong to the row that refers to the
  // item: when seed_turnip gets the category crop, the fault stands under crops, turnip.
  const auto& item = db.item(id);
  if (item.empty()) {
    f.add(section, row, "item row", std::string(what) + " " + quoted(id) + " has no item row");
  } else if (json::get_str(item, "category") != category) {
    f.add(section, row, "item row",
          std::string(what) + " " + quoted(id) + " is not of category " + quoted(category));
  }
}

// Checks the links between produce and items in both directions. The crop, fish and forage rows
// must each find an item of the right category, and the items of category seed, crop and fish must
// in turn be claimed by a crop or fish row.
void check_produce_rows(const ContentDb& db, ContentFaults& f) {
  // Filled by the crop loop and read by the item loop after it. If the item loop ran first, the
  // set would be empty and each seed item would be reported as one no crop grows from.
  std::set<std::string> seeds;
  for (const auto& crop : rows_of(db, "crops", "crops")) {
    const auto id = row_id(crop);
    const auto seed = json::get_str(crop, "seed");
    seeds.insert(seed);
    expect_item_of(db, f, "crops", id, id, "crop", "produce");
    expect_item_of(db, f, "crops", id, seed, "seed", "seed");
    // rfind with start position 0 can only match at the very beginning, so it returns 0 for an id
    // with this prefix and npos otherwise. The same starts-with test is used for the other
    // prefixes in these checks.
    if (seed.rfind("seed_", 0) != 0) f.add("crops", id, "item row", "seed id does not start with seed_");
    if (json::get_arr(crop, "seasons").empty()) f.add("crops", id, "item row", "no seasons");
    for (const auto& s : json::get_arr(crop, "seasons")) {
      if (!is_season(json::as_text(s))) f.add("crops", id, "item row", "unknown season " + s.dump());
    }
    const auto& stages = json::get_arr(crop, "stageDays");
    if (stages.empty()) f.add("crops", id, "item row", "no stageDays");
    for (const auto& d : stages) {
      // The fallback 0 is itself below 1, so an entry that whole_or cannot read is reported
      // together with a stage of zero or negative length.
      if (json::whole_or(d, 0) < 1) f.add("crops", id, "item row", "a stage shorter than one night");
    }
    const auto& regrow = json::at(crop, "regrow");
    // Null is a valid value and means the plant gives a single harvest, which is how
    // check_seed_payback counts it. A number must be at least 1, because that check divides the
    // remaining days by it.
    if (!regrow.is_null() && json::whole_or(regrow, 0) < 1) {
      f.add("crops", id, "item row", "regrow must be null or at least 1");
    }
  }
  for (const auto& item : rows_of(db, "items", "items")) {
    const auto id = row_id(item);
    const auto category = json::get_str(item, "category");
    if (category == "seed" && !seeds.count(id)) f.add("items", id, "item row", "a seed no crop grows from");
    if (category == "seed" && id.rfind("seed_", 0) != 0) f.add("items", id, "item row", "seed id does not start with seed_");
    if (category == "crop" && db.crop(id).empty()) f.add("items", id, "item row", "a crop item without a crop row");
    if (category == "fish" && db.fish(id).empty()) f.add("items", id, "item row", "a fish item without a fish row");
  }
  for (const auto& fish : rows_of(db, "fish", "fish")) {
    expect_item_of(db, f, "fish", row_id(fish), row_id(fish), "fish", "fish");
  }
  for (const auto& row : rows_of(db, "forage", "items")) {
    const auto id = row_id(row);
    expect_item_of(db, f, "forage", id, id, "forage", "forage");
    if (!is_season(json::get_str(row, "season"))) f.add("forage", id, "item row", "season is not one season id");
    const auto& item = db.item(id);
    // The test for an empty item avoids a second fault when expect_item_of has just reported the
    // missing row. The price is written in both files, so changing it in one alone is caught here:
    // morel with sell set to 1 no longer matches its item row.
    if (!item.empty() && json::whole_or(json::at(row, "sell"), 0) != json::whole_or(json::at(item, "sellPrice"), 0)) {
      f.add("forage", id, "item row", "sell differs from the item row's sellPrice");
    }
  }
}

// ---- safe and unique ids -------------------------------------------------------------------

void check_ids(const ContentDb& db, ContentFaults& f) {
  struct List {
    const char* section;
    const char* list;
  };
  static const List LISTS[] = {{"items", "items"},       {"crops", "crops"},         {"fish", "fish"},
                               {"forage", "items"},      {"npcs", "npcs"},           {"npcs", "scheduleActors"},
                               {"requests", "requests"}, {"scents", "cases"},        {"residents", "candidates"},
                               {"festivals", "festivals"}, {"mail", "letters"},      {"renovations", "renovations"},
                               {"shops", "vendors"},     {"bundles", "wings"}};
  // Tests one id for its form and for being new to the given set. The two tests are independent,
  // so one id can earn both faults. The caller chooses how far uniqueness reaches by the set it
  // passes: one list, all wings together, or one speaker's lines.
  auto check_one = [&](const char* section, const std::string& label, const std::string& id,
                       std::set<std::string>& seen) {
    if (!testing::is_safe_id(id)) f.add(section, label, "safe id", quoted(id) + " is not 1-64 of a-z, 0-9, _");
    if (!seen.insert(id).second) f.add(section, label, "safe id", quoted(id) + " appears twice");
  };
  for (const auto& l : LISTS) {
    // A new set for each list means an id has to be unique only within its own list. It has to be
    // so, because crops, fish and forage deliberately share their ids with rows of the items list.
    std::set<std::string> seen;
    std::size_t i = 0;
    for (const auto& row : rows_of(db, l.section, l.list)) {
      check_one(l.section, row_label(row, l.list, i++), row_id(row), seen);
    }
  }
  // Bundle ids are unique across all wings.
  std::set<std::string> bundles;
  for (const auto& wing : rows_of(db, "bundles", "wings")) {
    std::size_t i = 0;
    for (const auto& b : json::get_arr(wing, "bundles")) check_one("bundles", row_label(b, "bundles", i++), row_id(b), bundles);
  }
  // Schedule actors must never look like adopted dogs.
  for (const auto& actor : rows_of(db, "npcs", "scheduleActors")) {
    if (row_id(actor).rfind("resident_", 0) == 0) f.add("npcs", row_id(actor), "safe id", "actor ids must not start resident_");
  }
  // Dialogue line ids are kept in saves.
  const auto& npcs = json::get_obj(db.section("dialogue"), "npcs");
  for (auto it = npcs.begin(); it != npcs.end(); ++it) {
    if (!testing::is_safe_id(it.key())) f.add("dialogue", it.key(), "safe id", "speaker key is not a safe id");
    // Line ids need to be unique only within one speaker, so the set starts again for each of
    // them. The label joins speaker and line with a dot, since the line id alone could belong to
    // several speakers.
    std::set<std::string> seen;
    for (const auto& line : json::get_arr(it.value(), "lines")) {
      check_one("dialogue", it.key() + "." + row_id(line), row_id(line), seen);
    }
  }
}

// ---- fish in both waters in every season ------------------------------------------------------

void check_fish_coverage(const ContentDb& db, ContentFaults& f) {
  // Without this guard a missing fish section would produce eight faults, one for each pairing of
  // two waters with four seasons, although the cause is a single missing file.
  if (!has_section(db, "fish")) return;
  static const std::set<std::string> BEHAVIORS = {"smooth", "dart", "mixed", "sinker", "floater"};
  for (const auto& fish : rows_of(db, "fish", "fish")) {
    const auto water = json::get_str(fish, "water");
    if (water != "creek" && water != "pier") f.add("fish", row_id(fish), "fish coverage", "water is neither creek nor pier");
    if (!BEHAVIORS.count(json::get_str(fish, "behavior"))) f.add("fish", row_id(fish), "fish coverage", "unknown behavior");
  }
  for (const char* water : {"creek", "pier"}) {
    for (const auto& season : SEASONS) {
      bool found = false;
      for (const auto& fish : rows_of(db, "fish", "fish")) {
        // A fish marked rainOnly does not count, since the player must be able to catch something
        // on a dry day too. One match is enough for a pairing. A gap is labelled by water and
        // season, such as pier/winter, because no single row is to blame.
        found = found || (json::get_str(fish, "water") == water && list_has(json::get_arr(fish, "seasons"), season) &&
                          !json::get_bool(fish, "rainOnly"));
      }
      if (!found) f.add("fish", std::string(water) + "/" + season, "fish coverage", "no fish bites here without rain");
    }
  }
}

// ---- festivals against the game's fixed texts ------------------------------------------------

void check_festivals(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "festivals")) return;
  // The festival ids and the flow each must have. The loop below runs over this table and not over
  // the content, which is how a festival absent from the file is noticed at all; the rest of its
  // tests are then skipped.
  static const std::map<std::string, std::string> FLOWS = {
      {"ballday", "timedPickup"}, {"woofau", "race"}, {"fair", "submitScore"}, {"winterbone", "giftExchange"}};
  for (const auto& [id, flow] : FLOWS) {
    const auto& row = db.festival(id);
    if (row.empty()) {
      f.add("festivals", id, "festival numbers", "festival missing");
      continue;
    }
    if (json::get_str(row, "flow") != flow) f.add("festivals", id, "festival numbers", "flow must be " + flow);
    if (!is_season(json::get_str(row, "season"))) f.add("festivals", id, "festival numbers", "no season");
    const auto day = json::get_int(row, "day", 0);
    if (day < 1 || day > 28) f.add("festivals", id, "festival numbers", "day outside 1-28");
  }
  // The fallback -1 equals none of the expected values, so a parameter that is absent or
  // unreadable is reported just like one with a wrong number.
  auto expect_param = [&](const char* id, const char* key, std::int64_t value) {
    const auto& params = json::get_obj(db.festival(id), "params");
    if (json::whole_or(json::at(params, key), -1) != value) {
      f.add("festivals", id, "festival numbers", std::string("params.") + key + " must be " + std::to_string(value));
    }
  };
  // These numbers are fixed here as well as in the content, so changing one in the festivals file
  // needs the same change in this list. The case BallDayLongerThanTheText sets seconds to 60 and
  // is reported against the 45.
  expect_param("ballday", "seconds", 45);
  expect_param("ballday", "balls", 12);
  expect_param("ballday", "winThreshold", 8);
  expect_param("fair", "submitCount", 6);
  const auto& flags = json::get_arr(json::get_obj(db.festival("woofau"), "params"), "flags");
  if (flags.size() != 5) f.add("festivals", "woofau", "festival numbers", "params.flags must list 5 anchors");
  if (json::get_arr(json::get_obj(db.festival("woofau"), "params"), "tiers").empty()) {
    f.add("festivals", "woofau", "festival numbers", "params.tiers is empty");
  }
  if (json::get_arr(json::get_obj(db.festival("winterbone"), "params"), "receivedGiftPool").empty()) {
    f.add("festivals", "winterbone", "festival numbers", "params.receivedGiftPool is empty");
  }
  const auto& shell = json::get_obj(db.section("festivals"), "shell");
  if (json::get_str(shell, "map") != "plaza") f.add("festivals", "shell", "festival numbers", "map must be plaza");
  if (json::get_obj(shell, "hours").empty()) f.add("festivals", "shell", "festival numbers", "hours missing");
  // clock_minutes yields an optional number of minutes, so 15:00 is 900. An empty optional
  // compares unequal to any number, which means a missing or unreadable time fails this test
  // without a separate branch.
  if (testing::clock_minutes(json::at(shell, "townLockedUntil")) != 15 * 60) {
    f.add("festivals", "shell", "festival numbers", "townLockedUntil must be 15:00");
  }
  if (testing::clock_minutes(json::at(shell, "returnTime")) != 22 * 60) {
    f.add("festivals", "shell", "festival numbers", "returnTime must be 22:00");
  }
  // Leaving sets the clock to the return time whatever it was, so the festival must close by then.
  const auto closes = testing::clock_minutes(json::at(json::get_obj(shell, "hours"), "to"));
  const auto returns = testing::clock_minutes(json::at(shell, "returnTime"));
  // Compared only when both times could be read, since dereferencing an empty optional is
  // undefined. Closing at exactly the return time is allowed: 22:00 is 1320 against 1320 and
  // passes, while 22:30 is 1350 and is reported.
  if (closes && returns && *closes > *returns) f.add("festivals", "shell", "festival numbers", "hours end after returnTime");
}

// ---- scent clues -------------------------------------------------------------------------------

// A sold clue would send its case back to stage 0 and let a second one be dug.
void check_scent_clues(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "scents")) return;
  for (const auto& c : rows_of(db, "scents", "cases")) {
    for (const auto& w : json::get_arr(c, "waypoints")) {
      const std::string clue = json::get_str(w, "clueItem");
      // A waypoint may go without a clue item, so an empty name is no fault. A name without an
      // item row does not slip through: the empty row has no category, so the test below reports
      // it.
      if (clue.empty()) continue;
      const Json& item = db.item(clue);
      if (json::get_str(item, "category") != "clue" || !json::get_bool(item, "notSellable")) {
        f.add("scents", row_id(c), "scent clues", quoted(clue) + " must be a notSellable item of category clue");
      }
    }
  }
}

// ---- letters the game depends on -------------------------------------------------------------

int day_of_year(const std::string& season, std::int64_t day) {
  // Turns a season and day into one number that can be compared across seasons. Winter 25 becomes
  // 3 * 28 + 25 = 109 and spring 1 becomes 1. A season not in the list is counted as spring.
  const auto it = std::find(SEASONS.begin(), SEASONS.end(), season);
  return static_cast<int>((it == SEASONS.end() ? 0 : it - SEASONS.begin()) * 28 + day);
}

void check_letters(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "mail")) return;
  const auto& letters = rows_of(db, "mail", "letters");
  // Finds a letter by id and returns a reference to the row itself, or to the shared empty object
  // when there is none, so callers test with empty(). The references stay valid because the
  // content is const throughout the check. The first row with the id wins.
  auto letter = [&](const std::string& id) -> const Json& {
    for (const auto& l : letters) {
      if (row_id(l) == id) return l;
    }
    return json::empty_object();
  };
  // These three notes are looked up by fixed id, so they must exist under exactly these names and
  // have the type note. The type is tested only when the letter was found.
  for (const char* id : {"note_collapse_2am", "note_collapse_energy", "note_faint_mine"}) {
    const auto& l = letter(id);
    if (l.empty()) f.add("mail", id, "letters", "letter missing");
    else if (json::get_str(l, "type") != "note") f.add("mail", id, "letters", "type must be note");
  }
  // The festival may name its own assignment letter; without that entry the id is
  // winterbone_assignment. The tests below follow whichever id results, so renaming the letter
  // means changing the festival parameter too. The fixture from valid_festivals has no such entry
  // and uses the default.
  const std::string assignment =
      json::get_str(json::get_obj(json::get_obj(db.festival("winterbone"), "params"), "assignmentMail"), "id",
                    "winterbone_assignment");
  const auto& a = letter(assignment);
  if (a.empty()) {
    f.add("mail", assignment, "letters", "the gift exchange's assignment letter is missing");
  } else {
    if (json::get_str(a, "type") != "template") f.add("mail", assignment, "letters", "type must be template");
    if (!json::get_bool(a, "annual")) f.add("mail", assignment, "letters", "must be annual");
    const auto& trigger = json::get_obj(a, "trigger");
    const auto& fest = db.festival("winterbone");
    // Only a trigger that names a season can be placed in the year, so others are not compared.
    // With the festival on winter 25 (day 109), a letter on winter 18 (day 102) is in time. One on
    // winter 26 (day 110) is reported, and so is one on the festival day itself, because of the
    // >=.
    if (!fest.empty() && json::has(trigger, "season") &&
        day_of_year(json::get_str(trigger, "season"), json::get_int(trigger, "day", 1)) >=
            day_of_year(json::get_str(fest, "season"), json::get_int(fest, "day", 1))) {
      f.add("mail", assignment, "letters", "arrives on or after the festival day");
    }
  }
  bool garden = false;
  std::set<std::string> wings;
  for (const auto& w : rows_of(db, "bundles", "wings")) wings.insert(row_id(w));
  for (const auto& l : letters) {
    // Most letters unlock nothing and are passed over here. The others must name a wing that
    // exists, but that is tested only when the bundles section is loaded; otherwise the empty set
    // of wings would make each of these letters look wrong.
    const auto wing = json::get_str(json::get_obj(l, "effects"), "unlockWing");
    if (wing.empty()) continue;
    garden = garden || wing == "garden";
    if (has_section(db, "bundles") && !wings.count(wing)) f.add("mail", row_id(l), "letters", "unlocks unknown wing " + quoted(wing));
  }
  if (!garden) f.add("mail", "letters", "letters", "no letter unlocks the garden wing");
  // A letter waiting on a flag that nothing raises never arrives.
  const auto raised = testing::raised_flags(db);
  for (const auto& l : letters) {
    const auto flag = json::get_str(json::get_obj(l, "trigger"), "flag");
    if (!flag.empty() && !raised.count(flag)) f.add("mail", row_id(l), "letters", "trigger flag " + quoted(flag) + " is raised by nothing");
  }
  // Letters named by the story arcs after the finale.
  std::size_t arc_index = 0;
  // The arcs have no id to report, so the label uses the arc's position, such as
  // postFinaleArcs.arcs[0]. The counter therefore moves once per arc, after its beats, and also
  // for arcs that have no mail beat.
  for (const auto& arc : json::get_arr(json::get_obj(db.section("dialogue"), "postFinaleArcs"), "arcs")) {
    for (const auto& beat : json::get_arr(arc, "beats")) {
      const auto id = json::get_str(beat, "letter");
      if (json::get_str(beat, "type") == "mail" && letter(id).empty()) {
        f.add("dialogue", "postFinaleArcs.arcs[" + std::to_string(arc_index) + "]", "letters", "names no letter " + quoted(id));
      }
    }
    ++arc_index;
  }
}

// ---- ids the code names ------------------------------------------------------------------------

void check_named_items(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "items")) return;
  // Ids that the program uses by name. Renaming one of these items in the content breaks the link,
  // so the old name is reported as the missing row: when biscuitsnack becomes snack, the fault is
  // filed under biscuitsnack.
  static const char* NAMED[] = {
      "tool_hoe", "tool_can", "tool_axe",  "tool_pick", "bamboo_rod", "seed_pawsnip", "pawsnip",     "scarecrow",
      "sprinkler", "quality_sprinkler", "fence", "jam_pot", "furnace", "wood",         "stone",        "coal",
      "ore_cu",   "ore_fe",   "ore_au",    "bar_cu",    "bar_fe",     "bar_au",       "geode",        "goldenbone",
      "moonstone", "jam",     "biscuitsnack", "feed",   "egg",        "note_copper",  "note_iron",    "note_gold",
      "note_deep"};
  for (const char* id : NAMED) {
    if (!has_item(db, id)) f.add("items", id, "named ids", "the game names this item; no row");
  }
  const auto& jam = db.item("jam");
  // All three fields have to agree before jam gets a calculated price. check_balance reads the
  // same jamFormula to compare a jar with its crop.
  if (!jam.empty() && (json::get_str(jam, "category") != "jam" || json::get_str(jam, "dynamicPrice") != "jam" ||
                       json::get_obj(jam, "jamFormula").empty())) {
    f.add("items", "jam", "named ids", "jam needs category jam, dynamicPrice jam and a jamFormula");
  }
  for (const auto& item : rows_of(db, "items", "items")) {
    const auto id = row_id(item);
    // An item counts as a tool if its id starts with tool_ or has the letters rod anywhere in it.
    // That is why the next line allows rod only in bamboo_rod: an item renamed hazelrod would be
    // taken for a tool by the spelling of its id alone.
    const bool tool = id.rfind("tool_", 0) == 0 || id.find("rod") != std::string::npos;
    if (id.find("rod") != std::string::npos && id != "bamboo_rod") f.add("items", id, "named ids", "only the rod may contain rod");
    if (tool && !json::get_bool(item, "notSellable")) f.add("items", id, "named ids", "a tool must be notSellable");
    if (id.rfind("reserve_filler_", 0) == 0) f.add("items", id, "named ids", "reserve_filler_ ids vanish from the bag");
    if (json::get_str(item, "name").empty()) f.add("items", id, "named ids", "no name");
    if (json::get_str(item, "category").empty()) f.add("items", id, "named ids", "no category");
  }
}

// Fields every item reader takes, with values the readers understand.
void check_item_fields(const ContentDb& db, ContentFaults& f) {
  static const std::set<std::string> REACTIONS = {"loved", "liked", "neutral", "disliked", "hated"};
  bool food = false;
  for (const auto& item : rows_of(db, "items", "items")) {
    const auto id = row_id(item);
    if (json::has(item, "giftDefault") && !REACTIONS.count(json::get_str(item, "giftDefault"))) {
      f.add("items", id, "item fields", "giftDefault is no reaction");
    }
    // Required on every item, unlike giftDefault and dynamicPrice, which are tested only when
    // present. A fraction such as 49.5 is refused and not rounded.
    if (!json::strict_whole(json::at(item, "sellPrice"))) f.add("items", id, "item fields", "sellPrice must be a whole number");
    if (json::get_num(item, "energy", 0.0) < 0) f.add("items", id, "item fields", "negative energy");
    // Remembers whether at least one item gives energy. The result is judged after the loop, and
    // only if the items section is there, so a missing file is not also reported as a game without
    // food.
    food = food || json::get_num(item, "energy", 0.0) > 0;
    if (json::has(item, "dynamicPrice") && json::get_str(item, "dynamicPrice") != "jam") {
      f.add("items", id, "item fields", "only jam has a dynamic price");
    }
  }
  if (has_section(db, "items") && !food) f.add("items", "items", "item fields", "nothing is edible");
}

// ---- skills --------------------------------------------------------------------------------------

void check_skills(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "skills")) return;
  const auto& skills = db.section("skills");
  std::int64_t last = 0;
  const auto& thresholds = json::get_arr(skills, "thresholds");
  if (thresholds.empty()) f.add("skills", "thresholds", "skills", "no thresholds: every skill stays at level 0");
  for (const auto& t : thresholds) {
    // Starting from 0, the first threshold must be at least 1 and each later one strictly greater
    // than the one before; two equal values are a fault. last follows the actual value even after
    // a fault, so the next entry is compared with its real neighbour.
    if (json::whole_or(t, 0) <= last) f.add("skills", "thresholds", "skills", "thresholds must rise");
    last = json::whole_or(t, 0);
  }
  const auto& milestones = json::get_obj(skills, "milestones");
  for (const char* recipe : {"scarecrow", "sprinkler", "quality_sprinkler", "jam_pot", "furnace"}) {
    bool found = false;
    // The search goes over the milestone lists of all skills, because it does not matter which
    // skill teaches a recipe, only that one of them does. Without such a milestone the recipe
    // could not be learned through skills.
    for (auto it = milestones.begin(); it != milestones.end(); ++it) {
      for (const auto& m : it.value()) {
        found = found || (json::get_str(m, "type") == "recipe" && json::get_str(m, "id") == recipe);
      }
    }
    if (!found) f.add("skills", recipe, "skills", "no milestone teaches this recipe");
  }
  for (const char* skill : {"farming", "mining", "foraging", "fishing"}) {
    for (const auto& m : json::get_arr(milestones, skill)) {
      const auto level = json::whole_or(json::at(m, "level"), 0);
      // The highest level equals the number of thresholds. With ten thresholds, levels 1 to 10 can
      // be reached and a milestone at 11 would never be given. A milestone without a readable
      // level falls back to 0 and is reported as well.
      if (level < 1 || level > static_cast<std::int64_t>(thresholds.size())) {
        f.add("skills", skill, "skills", "a milestone at unreachable level " + std::to_string(level));
      }
    }
  }
  const auto& passives = json::get_obj(skills, "passives");
  if (!json::has(passives, "toolEnergyPerLevel")) f.add("skills", "passives", "skills", "toolEnergyPerLevel must be written");
  const auto zone = json::at(json::get_obj(db.section("fish"), "constants"), "greenZonePerLevel");
  // The same value is written in two sections and must be equal in both. If the fish section
  // leaves it out, 0.02 stands in for it; if the skills section leaves it out, the fallback -1
  // makes the comparison fail. The test is for exact equality, so both files should write the
  // number with the same digits.
  if (has_section(db, "fish") && json::get_num(passives, "fishingGreenZonePerLevel", -1) != json::as_number(zone).value_or(0.02)) {
    f.add("skills", "passives", "skills", "fishingGreenZonePerLevel differs from the fish greenZonePerLevel");
  }
}

// ---- shelter wings and bundles ----------------------------------------------------------------

void check_wings(const ContentDb& db, ContentFaults& f) {
  // Collects the wings, their reward flags and the kitchen scene in one pass over the rows, then
  // tests what the story needs from them as a whole. The order matters, since the later tests read
  // only what this pass gathered.
  if (!has_section(db, "bundles")) return;
  const auto categories = testing::item_categories(db);
  // The pointers refer to rows inside the content, which the check never changes, so they stay
  // valid to the end of the function. Keyed by id, the map also makes its size the number of
  // different wings.
  std::map<std::string, const Json*> wings;
  std::set<std::string> reward_flags;
  bool kitchen = false;
  for (const auto& wing : rows_of(db, "bundles", "wings")) {
    wings[row_id(wing)] = &wing;
    reward_flags.insert(json::get_str(json::get_obj(wing, "reward"), "flag"));
    if (json::get_arr(wing, "bundles").empty()) f.add("bundles", row_id(wing), "wings", "a wing without bundles never restores");
    for (const auto& b : json::get_arr(wing, "bundles")) {
      kitchen = kitchen || json::get_str(json::get_obj(b, "reward"), "scene") == "kitchen";
      if (json::get_arr(b, "needs").empty()) f.add("bundles", row_id(b), "wings", "a bundle without needs");
      for (const auto& need : json::get_arr(b, "needs")) {
        const bool item = json::has(need, "id"), gold = json::has(need, "gold"), cat = json::has(need, "cat");
        // Added as numbers, the three flags must give exactly 1. A need with both an id and gold
        // gives 2, one with none of the three gives 0, and both are faults.
        if (item + gold + cat != 1) f.add("bundles", row_id(b), "wings", "a need must be an item, a category or gold");
        if (cat && !categories.count(json::get_str(need, "cat"))) {
          f.add("bundles", row_id(b), "wings", "no item has category " + quoted(json::get_str(need, "cat")));
        }
        // A category alone does not say how much to bring. qty asks for a number of items and
        // distinct for a number of different kinds; one of the two has to be there.
        if (cat && !json::has(need, "qty") && !json::has(need, "distinct")) f.add("bundles", row_id(b), "wings", "a category need without qty or distinct");
      }
    }
  }
  for (const char* id : {"garden", "creek", "quarry", "hearth"}) {
    if (!wings.count(id)) f.add("bundles", id, "wings", "wing missing");
  }
  // Together with the loop above this means exactly these four wings. A fifth wing changes the
  // size, and a wing swapped for an unknown one keeps the size at 4 but is reported by the loop as
  // missing.
  if (wings.size() != 4) f.add("bundles", "wings", "wings", "expected the four wings");
  // count has to come first. On a std::map the [] operator inserts an absent key, here with a null
  // pointer, which would then be dereferenced. The && stops before that, and the quarry test below
  // is guarded in the same way.
  if (wings.count("garden") && json::get_str(json::get_obj(*wings["garden"], "reward"), "flag") != "greenhouse") {
    f.add("bundles", "garden", "wings", "the garden wing must open the greenhouse");
  }
  for (const char* flag : {"bridge", "minecart"}) {
    if (!reward_flags.count(flag)) f.add("bundles", "wings", "wings", std::string("no wing raises ") + flag);
  }
  if (!kitchen) f.add("bundles", "wings", "wings", "no bundle plays the kitchen scene");
  bool minerals = false;
  if (wings.count("quarry")) {
    for (const auto& b : json::get_arr(*wings["quarry"], "bundles")) {
      if (row_id(b) != "minerals") continue;
      // Only the first need is examined, so the order of the needs in this bundle matters. An
      // empty list gives the empty object, which keeps [0] from reading past the end and then
      // fails the test on the next line. A need with category mineral and qty 3, but no distinct,
      // fails as well.
      const auto& first = json::get_arr(b, "needs").empty() ? json::empty_object() : json::get_arr(b, "needs")[0];
      minerals = json::get_str(first, "cat") == "mineral" && json::has(first, "distinct");
    }
  }
  if (!minerals) f.add("bundles", "minerals", "wings", "the quarry wing needs a minerals bundle opening with a distinct mineral need");
  const auto& unlock = json::get_obj(json::get_obj(db.section("bundles"), "meta"), "unlock");
  for (const auto& [id, row] : wings) {
    // The garden wing is opened by a letter, which check_letters asks for, so it needs no entry
    // here. Each other wing has to appear in one of the two unlock lists, or the player could
    // never start on it.
    if (id == "garden") continue;
    if (!list_has(json::get_arr(unlock, "afterFirstWing"), id) && !list_has(json::get_arr(unlock, "afterTwoWings"), id)) {
      f.add("bundles", id, "wings", "this wing never unlocks");
    }
  }
  if (json::get_arr(json::get_obj(json::get_obj(db.section("bundles"), "meta"), "finale"), "beats").empty()) {
    f.add("bundles", "meta", "wings", "the finale has no beats");
  }
}

// ---- mine ----------------------------------------------------------------------------------------

bool is_box(const Json& v) {
  // A box is the array [x, y, width, height]. Passing this test is what allows later code to read
  // box[0] to box[3] without checking the size again.
  if (!v.is_array() || v.size() != 4) return false;
  return std::all_of(v.begin(), v.end(), [](const Json& n) { return n.is_number(); });
}

void check_mine(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "mine")) return;
  const auto& mine = db.section("mine");
  const auto& templates = json::get_obj(mine, "templates");
  // The templates are looked up by name from mine_t1 to mine_t12, so a gap in the numbering is
  // found. After a missing row, or a missing region below, the rest of that template's tests are
  // skipped because they have nothing to work on.
  for (int i = 1; i <= 12; ++i) {
    const std::string id = "mine_t" + std::to_string(i);
    const auto& t = json::get_obj(templates, id);
    if (t.empty()) {
      f.add("mine", id, "mine", "template row missing");
      continue;
    }
    const auto& landmark = json::get_obj(t, "macroLandmark");
    if (!is_box(json::at(landmark, "bbox")) || json::get_str(landmark, "assetKey").empty()) {
      f.add("mine", id, "mine", "macroLandmark needs a bbox of four numbers and an assetKey");
    }
    const auto& region = json::at(json::get_obj(t, "modifierScene"), "region");
    if (!is_box(region)) {
      f.add("mine", id, "mine", "modifierScene needs a region");
      continue;
    }
    // Against the template map, when it is loaded: the scene hides the props under it.
    const auto& map = db.map_by_id(id);
    // The table tests above need only the mine section. Those from here on compare it with the
    // template's map and are skipped when that map is not loaded.
    if (map.empty()) continue;
    // The right and lower edges are not part of the box. A box of [2, 2, 4, 3] covers x from 2 to
    // 5 and y from 2 to 4, so x = 6 is already outside.
    auto inside = [](const Json& box, std::int64_t x, std::int64_t y) {
      const auto bx = json::whole_or(box[0], 0), by = json::whole_or(box[1], 0);
      return x >= bx && y >= by && x < bx + json::whole_or(box[2], 0) && y < by + json::whole_or(box[3], 0);
    };
    for (const auto* box : {&json::at(landmark, "bbox"), &region}) {
      // A malformed landmark box was reported earlier without leaving the loop, so it can still
      // get here. It has to be skipped before its elements are read by index.
      if (!is_box(*box)) continue;
      const auto w = json::get_int(map, "w", 0), h = json::get_int(map, "h", 0);
      // A box lies on the map when its first and last tile do. The last tile is x + w - 1: on a
      // map 22 wide, a box at x 18 with width 4 ends at 21 and fits, while width 5 ends at 22 and
      // is reported.
      if (!inside(Json::array({0, 0, w, h}), json::whole_or((*box)[0], 0), json::whole_or((*box)[1], 0)) ||
          !inside(Json::array({0, 0, w, h}), json::whole_or((*box)[0], 0) + json::whole_or((*box)[2], 0) - 1,
                  json::whole_or((*box)[1], 0) + json::whole_or((*box)[3], 0) - 1)) {
        f.add("mine", id, "mine", "a box reaches outside the template map");
      }
    }
    const auto& anchors = json::get_obj(map, "anchors");
    for (const char* name : {"entry", "exit", "up"}) {
      const auto& a = json::get_obj(anchors, name);
      // A map need not have all three anchors, so an absent one is passed over. The player arrives
      // and leaves at these tiles, and the scene must not lie over them.
      if (!a.empty() && inside(region, json::get_int(a, "x", -1), json::get_int(a, "y", -1))) {
        f.add("mine", id, "mine", std::string("the modifier scene covers the ") + name + " anchor");
      }
    }
    for (const auto& d : json::get_arr(map, "decor")) {
      // Other props may be covered by the scene; only this landmark has to stay visible. A prop
      // without coordinates gets -1, -1, which lies outside any region that passed the map test
      // above.
      if (json::get_str(d, "prop") == "strata_landmark" && inside(region, json::get_int(d, "x", -1), json::get_int(d, "y", -1))) {
        f.add("mine", id, "mine", "the modifier scene hides the strata landmark");
      }
    }
  }
  std::set<std::string> modifiers;
  for (const auto& m : json::get_arr(mine, "modifiers")) {
    modifiers.insert(row_id(m));
    const auto& rule = json::get_obj(m, "rule");
    if (!json::has(m, "id") || !json::has(m, "bedKey") || !json::has(rule, "id") || !json::has(rule, "value")) {
      f.add("mine", row_id(m), "mine", "a modifier needs id, bedKey, rule.id and rule.value");
    }
  }
  for (const char* id : {"quiet_pocket", "flooded", "collapse"}) {
    if (!modifiers.count(id)) f.add("mine", id, "mine", "modifier missing");
  }
  static const std::map<std::string, std::string> NOTES = {
      {"copper", "note_copper"}, {"iron", "note_iron"}, {"gold", "note_gold"}, {"deep", "note_deep"}};
  std::set<std::string> bands;
  for (const auto& d : json::get_arr(mine, "discoveries")) {
    const auto band = json::get_str(d, "band");
    // The order of the two conditions matters. An unknown band stops at the first and never enters
    // the set, so the size tested after the loop counts known bands only. It also means NOTES.at
    // below always finds its key and cannot throw.
    if (!NOTES.count(band) || !bands.insert(band).second) {
      f.add("mine", band, "mine", "discoveries need one row per band");
      continue;
    }
    if (json::get_str(d, "almanacId") != NOTES.at(band)) f.add("mine", band, "mine", "almanacId must be " + NOTES.at(band));
    if (json::get_str(d, "flag").empty()) f.add("mine", band, "mine", "a discovery needs a flag");
  }
  if (bands.size() != 4) f.add("mine", "discoveries", "mine", "expected four discoveries");
  for (const auto& d : json::get_arr(mine, "discoveries")) {
    if (json::get_str(d, "band") == "copper" && json::get_str(d, "flag") != "mine_note_copper") {
      f.add("mine", "copper", "mine", "the copper flag must be mine_note_copper");
    }
  }
}

// ---- vendors -------------------------------------------------------------------------------------

void check_vendors(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "shops")) return;
  for (const char* id : {"biscuit", "anvil", "maple", "salty", "market"}) {
    if (db.vendor(id).empty()) f.add("shops", id, "vendors", "vendor missing");
  }
  const auto& market = db.vendor("market");
  if (!market.empty()) {
    // The arrays are compared as a whole, so the list must hold sun and nothing else. A market
    // open on Saturday, or on Sunday and one more day, is reported.
    if (json::get_arr(market, "openDays") != Json::array({"sun"})) f.add("shops", "market", "vendors", "the market opens on Sundays only");
    if (testing::clock_minutes(json::at(market, "openFrom")) != 12 * 60 ||
        testing::clock_minutes(json::at(market, "openTo")) != 15 * 60) {
      f.add("shops", "market", "vendors", "the market keeps 12:00-15:00");
    }
    for (const auto& s : json::get_arr(market, "stock")) {
      // The fallback 0 lies outside 1 to 4, so a stock row without a week is reported like one
      // with a wrong week.
      const auto week = json::whole_or(json::at(s, "week"), 0);
      if (week < 1 || week > 4) f.add("shops", "market", "vendors", "stock " + quoted(json::get_str(s, "item")) + " needs a week 1-4");
    }
  }
  const auto& anvil = db.vendor("anvil");
  bool geode_service = false;
  // The price is set against the fixed 25 that cracking a geode costs, so what the shop shows
  // agrees with what is charged. Any service at that price satisfies the test. The fallback -1
  // keeps a service without a price from matching.
  for (const auto& s : json::get_arr(anvil, "services")) geode_service = geode_service || json::get_int(s, "price", -1) == 25;
  if (!anvil.empty() && !geode_service) f.add("shops", "anvil", "vendors", "cracking a geode costs 25: a service must show 25");
  const auto& tools = json::get_obj(anvil, "toolUpgrades");
  // Arrays are equal only with the same elements in the same order, so moving a tool within the
  // list is a fault too. The tests on this vendor first ask whether it exists, because the loop at
  // the top has already reported it if not.
  if (!anvil.empty() && json::get_arr(tools, "tools") != Json::array({"hoe", "can", "axe", "pick"})) {
    f.add("shops", "anvil", "vendors", "toolUpgrades.tools must be hoe, can, axe, pick");
  }
  for (const char* tier : {"copper", "gold", "moonsteel"}) {
    const auto& row = json::get_obj(json::get_obj(tools, "tiers"), tier);
    if (!anvil.empty() && (!json::has(row, "gold") || !json::has(row, "barId") || !json::has(row, "bars"))) {
      f.add("shops", "anvil", "vendors", std::string("tier ") + tier + " needs gold, barId and bars");
    }
  }
  std::set<std::string> upgrades;
  for (const auto& v : rows_of(db, "shops", "vendors")) {
    // A seed on sale in a season its crop cannot grow in is a trap for the player.
    for (const auto& s : json::get_arr(v, "stock")) {
      const auto& crop = db.crop_by_seed(json::get_str(s, "item"));
      // Stock that is no crop's seed has no growing season, so only seeds go further.
      if (crop.empty()) continue;
      // A stock row without seasons is on sale all year, so it is judged against all four. Taking
      // the seasons field away from a spring seed therefore makes it a fault for the rest of the
      // year. The chosen list is a temporary whose life the reference extends through the loop.
      const auto& sold = json::has(s, "seasons") ? json::get_arr(s, "seasons") : Json(SEASONS);
      for (const auto& season : sold) {
        if (!list_has(json::get_arr(crop, "seasons"), json::as_text(season))) {
          f.add("shops", row_id(v), "vendors", "stock " + quoted(json::get_str(s, "item")) + " sold in " + json::as_text(season) +
                                                  " when its crop cannot grow");
        }
      }
    }
    for (const auto& u : json::get_arr(v, "upgrades")) {
      upgrades.insert(row_id(u));
      if (!json::has(u, "price")) f.add("shops", row_id(v), "vendors", "upgrade " + quoted(row_id(u)) + " has no price");
    }
    for (const auto& s : json::get_arr(v, "stock")) {
      const auto price = json::whole_or(json::at(s, "price"), 0);
      const auto qty = json::whole_or(json::at(s, "qty"), 1);
      const auto item = json::get_str(s, "item");
      if (qty < 1) f.add("shops", row_id(v), "vendors", "stock " + quoted(item) + " sells lots of less than one");
      // Buying to resell must never pay, even at the best crop bonus.
      const double unit = qty > 0 ? static_cast<double>(price) / static_cast<double>(qty) : 0.0;
      // The factor 1.25 stands for the best crop bonus. An item that sells for 40 can bring 50, so
      // a lot of 5 for 200 costs 40 apiece and is reported, while the same lot for 250 costs
      // exactly 50 and passes.
      const double resale = static_cast<double>(json::get_int(db.item(item), "sellPrice", 0)) * 1.25;
      if (unit < resale) f.add("shops", row_id(v), "vendors", "stock " + quoted(item) + " sells back for more than it costs");
    }
  }
  for (const char* id : {"backpack", "bed", "greenhouse_expansion", "coop"}) {
    if (!upgrades.count(id)) f.add("shops", id, "vendors", "upgrade missing");
  }
  bool feed = false;
  for (const auto& s : json::get_arr(db.vendor("biscuit"), "stock")) feed = feed || json::get_str(s, "item") == "feed";
  if (!db.vendor("biscuit").empty() && !feed) f.add("shops", "biscuit", "vendors", "Biscuit must sell feed");
  if (!db.vendor("salty").empty() && json::get_str(json::get_obj(db.vendor("salty"), "firstVisitGift"), "item") != "bamboo_rod") {
    f.add("shops", "salty", "vendors", "Salty's first-visit gift must be the rod");
  }
}

// Each crop must repay its seed within its seasons when planted on the first day.
void check_seed_payback(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "shops") || !has_section(db, "crops")) return;
  std::map<std::string, std::int64_t> seed_price;
  // Only this vendor's prices count, since the loop below expects every seed to be sold there. A
  // seed sold by another vendor alone is reported as not for sale. If a seed is listed twice, the
  // later row's price is used.
  for (const auto& s : json::get_arr(db.vendor("biscuit"), "stock")) {
    seed_price[json::get_str(s, "item")] = json::whole_or(json::at(s, "price"), 0);
  }
  for (const auto& crop : rows_of(db, "crops", "crops")) {
    const auto seed = json::get_str(crop, "seed");
    if (!seed_price.count(seed)) {
      f.add("crops", row_id(crop), "economy", "the store sells no " + seed);
      continue;
    }
    // The days to the first harvest are the sum of the stages. The time available is 28 days for
    // each of the crop's seasons, taken as one run without a break from the day of planting.
    std::int64_t grow = 0;
    for (const auto& d : json::get_arr(crop, "stageDays")) grow += json::whole_or(d, 0);
    const std::int64_t days = 28 * static_cast<std::int64_t>(json::get_arr(crop, "seasons").size());
    std::int64_t harvests = grow <= days ? 1 : 0;
    const auto regrow = json::whole_or(json::at(crop, "regrow"), 0);
    // Integer division leaves out a regrowth that is cut short by the season's end. With 28 days,
    // 8 to grow and 3 to regrow, there is 1 harvest and then 20 / 3 = 6 more, 7 in all. The guard
    // on regrow also prevents dividing by zero for a crop that grows only once.
    if (harvests && regrow > 0) harvests += (days - grow) / regrow;
    const auto base = json::get_int(json::get_obj(crop, "yield"), "base", 1);
    const auto value = harvests * base * json::get_int(db.item(row_id(crop)), "sellPrice", 0);
    // Earning back exactly the price of the seed is not enough. The value uses the plain sellPrice
    // without a bonus and the base yield, which is 1 when the crop does not state one.
    if (value <= seed_price[seed]) {
      f.add("crops", row_id(crop), "economy",
            "earns " + std::to_string(value) + " in its seasons against a seed of " + std::to_string(seed_price[seed]));
    }
  }
}

// Balance that a later edit could undo without noticing: jam between its crop and twice it, a
// crop to sow in winter, every bundle within reach of one season's sources, and the first tool
// upgrade's bars for sale to a farmer who never mines.
void check_balance(const ContentDb& db, ContentFaults& f) {
  // Hides the list of the same name at the top of the file for the length of this function. It is
  // used here as the set of all seasons and for its size, so its order does not matter.
  static const std::array<std::string, 4> SEASONS = {"spring", "summer", "fall", "winter"};
  if (has_section(db, "crops") && has_section(db, "items")) {
    const Json& formula = json::get_obj(db.item("jam"), "jamFormula");
    const double mult = json::get_num(formula, "mult");
    const double add = json::get_num(formula, "add");
    bool winter = false;
    for (const auto& crop : rows_of(db, "crops", "crops")) {
      const auto sell = json::get_int(db.item(row_id(crop)), "sellPrice", 0);
      // A jar's price is worked out from the crop's price and rounded down, then must lie between
      // that price and twice it. With mult 2 and add 50, a crop worth 40 gives 130, above the
      // limit of 80. With add 0 it gives exactly 80 and passes.
      const auto jam = static_cast<std::int64_t>(std::floor(static_cast<double>(sell) * mult + add));
      if (jam < sell || jam > 2 * sell) {
        f.add("items", "jam", "balance",
              "a jar of " + row_id(crop) + " jam is worth " + std::to_string(jam) + " against the crop's " + std::to_string(sell));
      }
      for (const auto& season : json::get_arr(crop, "seasons")) winter = winter || json::as_text(season) == "winter";
    }
    if (!winter) f.add("crops", "crops", "balance", "no crop can be sown in winter");
  }
  // All four sections are needed. If one were missing, its sources would be absent from the tables
  // below and a bundle could seem out of reach for that reason alone.
  if (has_section(db, "bundles") && has_section(db, "crops") && has_section(db, "forage") && has_section(db, "fish")) {
    // where each named source can be had, and how many of a category each season offers
    std::map<std::string, std::set<std::string>> seasons_of;
    std::map<std::string, std::map<std::string, int>> per_season;  // category -> season -> sources
    for (const auto& crop : rows_of(db, "crops", "crops")) {
      for (const auto& s : json::get_arr(crop, "seasons")) {
        // Two views of the same rows are kept. seasons_of answers when a certain item can be had;
        // per_season counts how many different sources of a category a season has, one for each
        // row.
        seasons_of[row_id(crop)].insert(json::as_text(s));
        ++per_season["crop"][json::as_text(s)];
      }
    }
    for (const auto& fish : rows_of(db, "fish", "fish")) {
      for (const auto& s : json::get_arr(fish, "seasons")) {
        seasons_of[row_id(fish)].insert(json::as_text(s));
        ++per_season["fish"][json::as_text(s)];
      }
    }
    for (const auto& item : rows_of(db, "forage", "items")) {
      // A forage row names a single season as text, where crops and fish have a list, so it adds
      // just one entry to each table.
      seasons_of[row_id(item)].insert(json::get_str(item, "season"));
      ++per_season["forage"][json::get_str(item, "season")];
    }
    for (const auto& wing : rows_of(db, "bundles", "wings")) {
      for (const auto& bundle : json::get_arr(wing, "bundles")) {
        // Begins with all seasons and is narrowed by each need that names a seasonal item. What
        // remains are the seasons in which all the named items can be gathered. Needs of spring or
        // summer and of summer or fall leave only summer.
        std::set<std::string> common(SEASONS.begin(), SEASONS.end());
        bool seasonal = false;
        for (const auto& need : json::get_arr(bundle, "needs")) {
          const auto it = seasons_of.find(json::get_str(need, "id"));
          // Needs for gold or for a category have no id, and some items come from none of the
          // three sources. None of these depends on a season here, so they do not narrow the set.
          if (it == seasons_of.end()) continue;
          seasonal = true;
          std::set<std::string> both;
          // set_intersection needs both inputs sorted, which a std::set always is. The result goes
          // into a separate set because the output must not overlap the inputs; only then is it
          // copied over common.
          std::set_intersection(common.begin(), common.end(), it->second.begin(), it->second.end(),
                                std::inserter(both, both.begin()));
          common = both;
        }
        // A bundle without any seasonal item can be filled over the whole year, so neither the
        // shared season nor the number of kinds is tested for it.
        if (!seasonal) continue;
        if (common.empty()) {
          f.add("bundles", row_id(bundle), "balance", "its named needs share no season");
          continue;
        }
        for (const auto& need : json::get_arr(bundle, "needs")) {
          const auto distinct = json::get_int(need, "distinct", 0);
          const auto category = json::get_str(need, "cat");
          // Only needs that ask for different kinds of crop, fish or forage can be compared. A
          // category such as mineral has no entry in the table and is left alone, since it does
          // not follow the seasons.
          if (distinct <= 0 || !per_season.count(category)) continue;
          int most = 0;
          // Takes the best of the shared seasons, because the player may choose any of them. If
          // fall has 3 sources and winter 2, most is 3 and a wish for 4 kinds is reported. A
          // season without an entry is inserted by [] with the count 0, which is the right answer.
          for (const auto& season : common) most = std::max(most, per_season[category][season]);
          if (distinct > most) {
            f.add("bundles", row_id(bundle), "balance",
                  "wants " + std::to_string(distinct) + " kinds of " + category + " in a season that has " + std::to_string(most));
          }
        }
      }
    }
  }
  if (has_section(db, "shops")) {
    const Json& tiers = json::get_obj(json::get_obj(db.vendor("anvil"), "toolUpgrades"), "tiers");
    if (tiers.is_object() && !tiers.empty()) {
      // begin() gives the first tier in the object's own order, and its bar is the one the first
      // upgrade needs. In key order copper comes before gold and moonsteel, so a new tier whose
      // name sorts earlier would change which bar is tested.
      const auto bar = json::get_str(tiers.begin().value(), "barId");
      bool year_round = false;
      for (const auto& vendor : rows_of(db, "shops", "vendors")) {
        if (json::get_str(vendor, "id") == "market") continue;  // Sundays only
        for (const auto& row : json::get_arr(vendor, "stock")) {
          if (json::get_str(row, "item") != bar) continue;
          const Json& seasons = json::at(row, "seasons");
          // A stock row without a list of seasons is sold all year; one with a list must have four
          // entries. One such row at any vendor other than the market is enough.
          year_round = year_round || !seasons.is_array() || seasons.size() == SEASONS.size();
        }
      }
      if (!year_round) f.add("shops", "anvil", "balance", "no vendor sells " + bar + " all year, so the first tool upgrade needs the mine");
    }
  }
}

// ---- shelter dogs ----------------------------------------------------------------------------

bool valid_dog_name(const std::string& name) {
  // The length is counted in bytes and the characters are compared with plain ASCII ranges, so
  // digits and accented letters are refused. Sir Wigglesworth Jr III is 23 long and fails on the
  // limit of 20.
  if (name.empty() || name.size() > 20) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '\'' || c == '-';
  });
}

// Schedule slots: readable times, and `to` after `from` (after midnight is past 24:00).
void check_slot_times(ContentFaults& f, const char* section, const std::string& row, const Json& schedule) {
  std::size_t i = 0;
  for (const auto& slot : schedule) {
    const std::string label = row + ".schedule[" + std::to_string(i++) + "]";
    // A slot without from starts at midnight, 0, and one without to has no end. A time that is
    // present but unreadable is a different thing, so the next test asks again whether to was
    // written before it reports an empty value.
    const auto from = json::has(slot, "from") ? testing::clock_minutes(json::at(slot, "from")) : std::optional<long>(0);
    const auto to = json::has(slot, "to") ? testing::clock_minutes(json::at(slot, "to")) : std::nullopt;
    if (!from || (json::has(slot, "to") && !to)) {
      f.add(section, label, "times", "unreadable from or to");
    } else if (to && *to <= *from) {
      f.add(section, label, "times", "to is not after from; write times after midnight past 24:00");
    }
  }
}

// The spot search moves a dog off a tile that is solid or under a prop; an authored point
// there walks the dog somewhere its author never chose. The rule's own test, so the two agree.
bool resident_tile_safe(const Json& map, std::int64_t x, std::int64_t y) { return Residents::resident_tile_is_safe(map, x, y); }

void check_residents(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "residents")) return;
  static const std::set<std::string> PROPS = {"pup1", "pup2", "pup3", "pup4"};
  for (const auto& c : rows_of(db, "residents", "candidates")) {
    if (!valid_dog_name(json::get_str(c, "defaultName"))) f.add("residents", row_id(c), "residents", "defaultName must be 1-20 letters, spaces, ' or -");
    if (json::has(c, "prop") && !PROPS.count(json::get_str(c, "prop"))) f.add("residents", row_id(c), "residents", "prop must be pup1-pup4");
  }
  // An adopted dog hides the shelter pup of the same id; without one it would stand in two places.
  if (!rows_of(db, "npcs", "scheduleActors").empty()) {
    std::set<std::string> pups;
    for (const auto& a : rows_of(db, "npcs", "scheduleActors")) {
      if (json::get_bool(a, "ambient")) pups.insert(row_id(a));
    }
    for (const auto& c : rows_of(db, "residents", "candidates")) {
      if (!pups.count(row_id(c))) f.add("residents", row_id(c), "residents", "no ambient shelter pup has this id");
    }
  }
  for (const auto& name : json::get_arr(json::get_obj(db.section("residents"), "meta"), "namePool")) {
    if (!valid_dog_name(json::as_text(name))) f.add("residents", "meta", "residents", "namePool holds " + name.dump());
  }
  const auto& caps = json::get_arr(json::get_obj(db.section("residents"), "rules"), "caps");
  if (caps.empty()) f.add("residents", "rules", "residents", "no caps: no dog can ever be adopted");
  for (const auto& cap : caps) {
    // The fallback 0 makes a cap without slots fail. The upper limit of 6 equals the number of
    // candidates that check_counts expects, so a change to one should be weighed against the
    // other.
    const auto slots = json::whole_or(json::at(cap, "slots"), 0);
    if (json::get_str(cap, "flag").empty() || slots < 1 || slots > 6) f.add("residents", "rules", "residents", "a cap needs a flag and 1-6 slots");
  }
  std::size_t t = 0;
  const auto& templates = json::get_arr(db.section("residents"), "farmSchedules");
  if (templates.empty()) f.add("residents", "farmSchedules", "residents", "no schedules: adopted dogs never show");
  for (const auto& schedule : templates) {
    const std::string label = "farmSchedules[" + std::to_string(t++) + "]";
    for (const auto& slot : schedule) {
      // A slot may have one standing point, a path of several, or both, and all of them get the
      // same tests. Pointers into the content avoid copying the rows. A slot without at
      // contributes a null entry, which the loop has to pass over.
      std::vector<const Json*> points = {&json::at(slot, "at")};
      for (const auto& p : json::get_arr(slot, "path")) points.push_back(&p);
      for (const auto* p : points) {
        if (!p->is_null() && json::get_str(*p, "map").empty()) f.add("residents", label, "residents", "a point without map lands on farm:start");
        const auto& map = db.map_by_id(json::get_str(*p, "map"));
        // A point can be tested against tiles only if its map is loaded. Coordinates that are left
        // out become -1, -1.
        if (p->is_null() || map.empty()) continue;
        const auto x = json::get_int(*p, "x", -1), y = json::get_int(*p, "y", -1);
        if (!resident_tile_safe(map, x, y)) {
          f.add("residents", label, "residents",
                printf_text("point %lld,%lld is solid or under a prop", static_cast<long long>(x), static_cast<long long>(y)));
        }
      }
    }
  }
}

// Renovations are bought one after another after the finale; the journal shows name and desc,
// walks need the yard, and a residents cap opens only through a flag a renovation sets.
void check_renovations(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "renovations")) return;
  std::set<std::string> flags;
  for (const auto& r : rows_of(db, "renovations", "renovations")) {
    if (row_id(r).empty() || json::get_str(r, "name").empty() || json::get_str(r, "desc").empty()) {
      f.add("renovations", row_id(r), "renovations", "a renovation needs id, name and desc");
    }
    if (json::whole_or(json::at(r, "cost"), 0) < 1) f.add("renovations", row_id(r), "renovations", "cost must be a whole number above 0");
    const auto flag = json::get_str(r, "flag");
    // The || matters: an empty flag is reported without being put into the set, and a repeated one
    // is noticed because insert returns false. The set then holds each flag that some renovation
    // sets, which both tests below rely on.
    if (flag.empty() || !flags.insert(flag).second) f.add("renovations", row_id(r), "renovations", "flag missing or shared");
  }
  if (!flags.count("renov_yard")) f.add("renovations", "renovations", "renovations", "no renovation sets renov_yard: dogs can never be walked");
  // The yard test above needs only the renovations, so it comes before this return. The caps below
  // are stored with the residents and can be compared only when that section is loaded.
  if (!has_section(db, "residents")) return;
  for (const auto& cap : json::get_arr(json::get_obj(db.section("residents"), "rules"), "caps")) {
    const auto flag = json::get_str(cap, "flag");
    if (!flags.count(flag)) f.add("residents", "rules", "renovations", "cap flag " + quoted(flag) + " is set by no renovation");
  }
}

void check_times(const ContentDb& db, ContentFaults& f) {
  std::size_t t = 0;
  // Applies the same time test to the farm schedules and to the three lists of actors. The label
  // counts templates here and check_slot_times adds the slot, which gives names such as
  // farmSchedules[1].schedule[3].
  for (const auto& schedule : json::get_arr(db.section("residents"), "farmSchedules")) {
    check_slot_times(f, "residents", "farmSchedules[" + std::to_string(t++) + "]", schedule);
  }
  for (const char* list : {"npcs", "scheduleActors", "scheduleOverrides"}) {
    for (const auto& n : rows_of(db, "npcs", list)) check_slot_times(f, "npcs", row_id(n), json::get_arr(n, "schedule"));
  }
}

// ---- requests rules and asks ----------------------------------------------------------------

void check_requests(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "requests")) return;
  const auto& rules = json::get_obj(db.section("requests"), "rules");
  // The fallback -1 is not 2, so leaving the number out is a fault as well as writing another one.
  // It has to stand in the file.
  if (json::whole_or(json::at(rules, "slots"), -1) != 2) f.add("requests", "rules", "requests", "slots must be written as 2");
  const auto categories = testing::item_categories(db);
  for (const auto& r : rows_of(db, "requests", "requests")) {
    const auto& ask = json::get_obj(r, "ask");
    if (!json::has(r, "gold")) f.add("requests", row_id(r), "requests", "a request needs gold");
    // An ask that names an item is accepted here without looking the id up. Only an ask without
    // one has to give a category, and that category must belong to at least one item.
    if (!json::has(ask, "item") && !categories.count(json::get_str(ask, "category"))) {
      f.add("requests", row_id(r), "requests", "the ask names neither an item nor a known category");
    }
  }
}

// ---- verbs ---------------------------------------------------------------------------------------

void check_verbs(const ContentDb& db, ContentFaults& f) {
  if (!has_section(db, "verbs")) return;
  // The list comes from here and the rows from the file, so a verb that was left out is found and
  // becomes the row name of its own fault. Additional verbs in the file are not reported.
  for (const char* verb : {"harvest", "chop", "mine", "forage", "ship", "sell", "buy", "eat", "pet", "gift", "talk", "dig-scent"}) {
    bool found = false;
    for (const auto& row : rows_of(db, "verbs", "verbs")) found = found || row_id(row) == verb;
    if (!found) f.add("verbs", verb, "verbs", "a verb missing from the file gives no feedback");
  }
}

// ---- amounts the save validator scans --------------------------------------------------------

void scan_amounts(const Json& value, const std::string& key, const std::string& path, const char* section, ContentFaults& f) {
  // Walks through a whole section and judges each number by the key it stands under. The path
  // grows on the way down so that the fault can point at the exact place. Values that are not
  // numbers are passed over even under one of these keys.
  static const std::set<std::string> COUNTS = {"qty", "bars", "distinct"};
  static const std::set<std::string> MONEY = {"gold", "price", "sell", "sellPrice", "buyPrice", "add"};
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) scan_amounts(it.value(), it.key(), path + "." + it.key(), section, f);
  } else if (value.is_array()) {
    // Elements of an array keep the key of the array, so numbers in a list under gold are judged
    // as money. Only the path gains the index.
    for (std::size_t i = 0; i < value.size(); ++i) scan_amounts(value[i], key, path + "[" + std::to_string(i) + "]", section, f);
  } else if (value.is_number() && (COUNTS.count(key) || MONEY.count(key))) {
    const double n = value.get<double>();
    const double cap = COUNTS.count(key) ? 999.0 : 100000.0;
    // Counts may go up to 999 and money up to 100000, both limits included. The path starts with a
    // dot, which substr(1) removes: a price of -5 for the item at index 64 is reported as
    // items[64].sellPrice. It cannot be empty here, since a matching key has already added to it.
    if (n < 0 || n > cap || !std::isfinite(n)) f.add(section, path.substr(1), "amounts", "value " + value.dump() + " is negative or too large");
  }
}

void check_amounts(const ContentDb& db, ContentFaults& f) {
  for (const auto id : ContentDb::CONTENT_FILES) {
    // Key and path start empty, because the section itself has no parent. The temporary string
    // lives until the whole call has returned, so the pointer passed down is valid through the
    // recursion.
    if (has_section(db, id)) scan_amounts(db.section(id), "", "", std::string(id).c_str(), f);
  }
}

// ---- categories named by tastes and the fair ---------------------------------------------------

void check_categories(const ContentDb& db, ContentFaults& f) {
  const auto categories = testing::item_categories(db);
  static const std::set<std::string> QUALITIES = {"normal", "silver", "gold"};
  for (const auto& n : rows_of(db, "npcs", "npcs")) {
    const auto& gifts = json::get_obj(n, "gifts");
    for (const char* list : {"loved", "liked", "disliked", "hated"}) {
      for (const auto& token : json::get_arr(gifts, list)) {
        const auto text = json::as_text(token);
        // Tokens without this prefix are item ids, and check_item_refs looks after those.
        if (text.rfind("cat:", 0) != 0) continue;
        const auto at = text.find('@');
        // The category lies between the prefix of four characters and an optional @. In
        // cat:wood@gold the @ is at position 8, so the category is the 4 characters from position
        // 4, wood, and the quality is gold. Without an @ the rest of the token is the category.
        const auto category = text.substr(4, at == std::string::npos ? std::string::npos : at - 4);
        if (!categories.count(category)) f.add("npcs", row_id(n), "categories", text + " names no item category");
        if (at != std::string::npos && !QUALITIES.count(text.substr(at + 1))) {
          f.add("npcs", row_id(n), "categories", text + " names no quality");
        }
      }
    }
  }
  for (const auto& c : json::get_arr(json::get_obj(db.festival("fair"), "params"), "categories")) {
    if (!categories.count(json::as_text(c))) f.add("festivals", "fair", "categories", c.dump() + " names no item category");
  }
}

// ---- the table -----------------------------------------------------------------------------------

const std::vector<ContentCheck>& content_checks() {
  // The name in each entry must be the same text that its function passes to add, because the
  // broken cases look for a fault by that name. A new check needs an entry here to be run and at
  // least one broken case, or CoverEveryRule fails. The table is built on the first call, so it is
  // ready when the test suites are set up.
  static const std::vector<ContentCheck> CHECKS = {
      {"count", check_counts},          {"item ref", check_item_refs},     {"item row", check_produce_rows},
      {"safe id", check_ids},           {"fish coverage", check_fish_coverage},
      {"festival numbers", check_festivals}, {"letters", check_letters}, {"named ids", check_named_items},
      {"skills", check_skills},         {"wings", check_wings},           {"mine", check_mine},
      {"vendors", check_vendors},       {"economy", check_seed_payback},  {"balance", check_balance},
      {"residents", check_residents},
      {"renovations", check_renovations},
      {"times", check_times},           {"requests", check_requests},     {"verbs", check_verbs},           {"amounts", check_amounts},
      {"categories", check_categories}, {"item fields", check_item_fields}, {"scent clues", check_scent_clues},
  };
  return CHECKS;
}

const ContentCheck& check_named(const std::string& rule) { return testing::find_check(content_checks(), rule); }

// Runs once for each entry of the table, so a failure names its rule and the other rules are still
// tested.
class ShippedContent : public ::testing::TestWithParam<ContentCheck> {};

TEST_P(ShippedContent, KeepsRule) {
  const auto faults = testing::run_check(testing::shipped_content(), GetParam());
  EXPECT_TRUE(faults.empty()) << faults.summary();
}

// Rule names such as item ref have a space, which GoogleTest does not accept in a test name, so
// check_test_name supplies the name for each test.
INSTANTIATE_TEST_SUITE_P(Rules, ShippedContent, ::testing::ValuesIn(content_checks()), testing::check_test_name);

// The shipped content loads whole: nineteen sections, thirty maps, the count contract met.
TEST(ShippedContentFiles, LoadWithoutErrors) {
  // Loads its own copy from the source directory, so the loader's errors are seen here directly.
  // EXPECT is used and not ASSERT, so after a failed load the loop still lists each section that
  // did not arrive.
  ContentDb db(LOAMRIDGE_SOURCE_DIR);
  EXPECT_TRUE(db.load_all()) << db.error_summary();
  for (const auto id : ContentDb::CONTENT_FILES) EXPECT_TRUE(has_section(db, id)) << id;
}

// ---- each rule can fail ------------------------------------------------------------------------

Json& row_in(Json& list, const std::string& id) {
  // Returns a reference into the list, so a case can change the row in place. An unknown id
  // throws, and the test then fails visibly; a case that quietly changed nothing would be much
  // harder to understand.
  for (auto& row : list) {
    if (row_id(row) == id) return row;
  }
  throw std::runtime_error("no row " + id);
}

Json& items(ContentDb& db) { return db.data["items"]["items"]; }

// A small festivals section that keeps every rule of check_festivals and can be broken in one
// place at a time. The cases reach the rows by position (0 ballday, 1 woofau, 2 fair), so the
// order must not change. The shell closes at 22:00, exactly the return time, which is the latest
// the rule allows.
Json valid_festivals() {
  auto fest = [](const char* id, const char* flow, const char* season, int day, Json params) {
    return Json{{"id", id}, {"name", id}, {"season", season}, {"day", day}, {"flow", flow}, {"params", params}};
  };
  return Json{
      {"festivals",
       Json::array({fest("ballday", "timedPickup", "spring", 13, {{"seconds", 45}, {"balls", 12}, {"winThreshold", 8}}),
                    fest("woofau", "race", "summer", 20,
                         {{"flags", Json::array({"f1", "f2", "f3", "f4", "f5"})}, {"tiers", Json::array({Json{{"lte", 60}}})}}),
                    fest("fair", "submitScore", "fall", 16, {{"submitCount", 6}}),
                    fest("winterbone", "giftExchange", "winter", 25,
                         {{"receivedGiftPool", Json::array({Json{{"item", "egg"}, {"qty", 1}}})}})})},
      {"shell", {{"hours", {{"from", "9:00"}, {"to", "22:00"}}}, {"map", "plaza"}, {"townLockedUntil", "15:00"}, {"returnTime", "22:00"}}}};
}

Json valid_mail() {
  auto letter = [](const char* id, const char* type) { return Json{{"id", id}, {"type", type}, {"body", "Hello."}}; };
  Json letters = Json::array({letter("note_collapse_2am", "note"), letter("note_collapse_energy", "note"),
                              letter("note_faint_mine", "note"), letter("winterbone_assignment", "template"),
                              letter("garden_key", "note")});
  // Positions matter here as well: 0 is the first collapse note, 3 the assignment and 4 the garden
  // letter, and the cases erase or change them by these numbers. The assignment arrives on winter
  // 18, seven days before the festival in valid_festivals.
  letters[3]["annual"] = true;
  letters[3]["trigger"] = {{"season", "winter"}, {"day", 18}};
  letters[4]["effects"] = {{"unlockWing", "garden"}};
  return Json{{"letters", letters}};
}

// One way to break the content. The edit in breakit must lead to a fault that matches rule, file
// and row together, where file is the section name with .json added. The name becomes the name of
// the test.
struct BrokenCase {
  std::string name;
  std::string rule;
  std::function<void(ContentDb&)> breakit;
  std::string file;
  std::string row;
};

// GoogleTest finds this function by the argument's type and uses it to print the parameter.
// Without it the output would show the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, IsNamedByTheRule) {
  const auto& c = GetParam();
  // A copy of its own for each case, so an edit cannot reach the next one. Festivals and mail are
  // then replaced by the small fixtures, so the cases that address them by position do not depend
  // on how the shipped files are ordered.
  ContentDb db = testing::shipped_content();
  db.data["festivals"] = valid_festivals();
  db.data["mail"] = valid_mail();
  const auto& check = check_named(c.rule);
  // Has to run before the edit. Only if the rule finds nothing beforehand can a fault found
  // afterwards be put down to the case. If the content already breaks the rule, the test stops
  // here with its own message.
  ASSERT_TRUE(testing::run_check(db, check).empty()) << "the fixture itself breaks " << c.rule;
  c.breakit(db);
  const auto faults = testing::run_check(db, check);
  // Asks only that the expected fault is among those found. An edit may cause others too, for
  // instance when a changed id is missing in several places.
  EXPECT_TRUE(faults.names(c.file, c.row, c.rule)) << "expected " << c.file << ": " << c.row << ": " << c.rule
                                                   << "\ngot:\n" << faults.summary();
}

const std::vector<BrokenCase>& broken_cases() {
  static const std::vector<BrokenCase> CASES = {
      {"GiftTokenOfUnknownCategory", "categories",
       [](ContentDb& db) { db.data["npcs"]["npcs"] = Json::array({Json{{"id", "maple"}, {"gifts", {{"liked", {"cat:wood@gold"}}}}}}); },
       "npcs.json", "maple"},
      {"FairCategoryUnknown", "categories",
       [](ContentDb& db) { db.data["festivals"]["festivals"][2]["params"]["categories"] = {"crop", "pies"}; }, "festivals.json", "fair"},
      {"GiftDefaultUnknown", "item fields", [](ContentDb& db) { row_in(items(db), "amethyst")["giftDefault"] = "adored"; },
       "items.json", "amethyst"},
      {"PriceWithFraction", "item fields", [](ContentDb& db) { row_in(items(db), "egg")["sellPrice"] = 49.5; }, "items.json", "egg"},
      {"ItemsOneTooMany", "count", [](ContentDb& db) { items(db).push_back({{"id", "spare"}}); }, "items.json", "items"},
      {"CropsOneShort", "count", [](ContentDb& db) { db.data["crops"]["crops"].erase(0); }, "crops.json", "crops"},
      {"StockOfUnknownItem", "item ref",
       [](ContentDb& db) { row_in(db.data["shops"]["vendors"], "biscuit")["stock"][0]["item"] = "seed_moon"; },
       "shops.json", "biscuit"},
      {"BundleRewardOfUnknownItem", "item ref",
       [](ContentDb& db) { db.data["bundles"]["wings"][0]["bundles"][0]["reward"]["items"][0]["id"] = "ghost"; },
       "bundles.json", "spring_basket"},
      {"FestivalStallOfUnknownItem", "item ref",
       [](ContentDb& db) { db.data["festivals"]["festivals"][0]["stall"] = Json::array({Json{{"item", "kite"}, {"price", 5}}}); },
       "festivals.json", "ballday"},
      {"GiftOfUnknownItem", "item ref",
       [](ContentDb& db) { db.data["npcs"] = {{"npcs", Json::array({Json{{"id", "nana"}, {"gifts", {{"loved", {"cat:crop", "tea"}}}}}})}}; },
       "npcs.json", "nana"},
      {"ClueOfUnknownItem", "item ref",
       [](ContentDb& db) { db.data["scents"] = {{"cases", Json::array({Json{{"id", "c1"}, {"waypoints", {{{"clueItem", "sock"}}}}}})}}; },
       "scents.json", "c1"},
      {"FeedOfUnknownItem", "item ref", [](ContentDb& db) { db.data["residents"]["rules"]["feedItem"] = "kibble"; },
       "residents.json", "rules"},
      {"CropSeedNotASeed", "item row", [](ContentDb& db) { row_in(items(db), "seed_turnip")["category"] = "crop"; },
       "crops.json", "turnip"},
      {"FishWithoutItemRow", "item row", [](ContentDb& db) { row_in(items(db), "pike")["id"] = "pike2"; }, "fish.json", "pike"},
      {"ForageSellDrifts", "item row", [](ContentDb& db) { row_in(db.data["forage"]["items"], "morel")["sell"] = 1; },
       "forage.json", "morel"},
      {"ItemIdWithCapital", "safe id", [](ContentDb& db) { row_in(items(db), "holly")["id"] = "Holly"; }, "items.json", "Holly"},
      {"DuplicateCandidate", "safe id", [](ContentDb& db) { db.data["residents"]["candidates"][1]["id"] = "clover"; },
       "residents.json", "clover"},
      {"NoWinterPierFish", "fish coverage",
       [](ContentDb& db) {
         // Takes winter out of the seasons of each pier fish and leaves the rows themselves in
         // place, so only the coverage of that one pairing is lost. The list is rebuilt and not
         // erased from, which avoids changing an array while walking through it.
         for (auto& fish : db.data["fish"]["fish"]) {
           if (json::get_str(fish, "water") != "pier") continue;
           Json seasons = Json::array();
           for (const auto& s : fish["seasons"]) if (s != "winter") seasons.push_back(s);
           fish["seasons"] = seasons;
         }
       },
       "fish.json", "pier/winter"},
      {"OnlyRainCreekFishInSpring", "fish coverage",
       [](ContentDb& db) {
         // The spring fish remain in the creek but now bite only in rain, which shows that the
         // rule looks at rainOnly and not just at water and season.
         for (auto& fish : db.data["fish"]["fish"]) {
           if (json::get_str(fish, "water") == "creek" && list_has(fish["seasons"], "spring")) fish["rainOnly"] = true;
         }
       },
       "fish.json", "creek/spring"},
      {"BallDayLongerThanTheText", "festival numbers",
       [](ContentDb& db) { db.data["festivals"]["festivals"][0]["params"]["seconds"] = 60; }, "festivals.json", "ballday"},
      {"RaceWithFourFlags", "festival numbers",
       [](ContentDb& db) { db.data["festivals"]["festivals"][1]["params"]["flags"].erase(4); }, "festivals.json", "woofau"},
      {"FestivalOpenPastTheReturn", "festival numbers",
       [](ContentDb& db) { db.data["festivals"]["shell"]["hours"]["to"] = "22:30"; }, "festivals.json", "shell"},
      {"SellableClue", "scent clues", [](ContentDb& db) { row_in(items(db), "muddy_ribbon").erase("notSellable"); },
       "scents.json", "biscuits_cake_tin"},
      {"TownLockedTooLate", "festival numbers",
       [](ContentDb& db) { db.data["festivals"]["shell"]["townLockedUntil"] = "16:00"; }, "festivals.json", "shell"},
      {"NoGardenLetter", "letters", [](ContentDb& db) { db.data["mail"]["letters"].erase(4); }, "mail.json", "letters"},
      {"AssignmentAfterFestival", "letters",
       [](ContentDb& db) { db.data["mail"]["letters"][3]["trigger"]["day"] = 26; }, "mail.json", "winterbone_assignment"},
      {"TriggerFlagNothingRaises", "letters",
       [](ContentDb& db) {
         // Appended to the fixture's letters, so those the rule depends on are still there and the
         // new trigger flag is the only thing wrong.
         db.data["mail"]["letters"].push_back({{"id", "garden_thanks"}, {"type", "plain"}, {"trigger", {{"flag", "wing_gardn"}}}});
       },
       "mail.json", "garden_thanks"},
      {"CollapseNoteMissing", "letters", [](ContentDb& db) { db.data["mail"]["letters"].erase(0); }, "mail.json", "note_collapse_2am"},
      {"ArcNamesNoLetter", "letters",
       [](ContentDb& db) {
         // Replaces the whole dialogue section with one arc that has one mail beat. It is the
         // first arc, so the expected label has the index 0.
         db.data["dialogue"] = {{"postFinaleArcs", {{"arcs", {{{"beats", {{{"type", "mail"}, {"letter", "arc_gone"}}}}}}}}}};
       },
       "dialogue.json", "postFinaleArcs.arcs[0]"},
      {"SecondRod", "named ids", [](ContentDb& db) { row_in(items(db), "hazelnut")["id"] = "hazelrod"; }, "items.json", "hazelrod"},
      {"NamedItemMissing", "named ids", [](ContentDb& db) { row_in(items(db), "biscuitsnack")["id"] = "snack"; },
       "items.json", "biscuitsnack"},
      {"RecipeNeverTaught", "skills",
       [](ContentDb& db) {
         auto& farming = db.data["skills"]["milestones"]["farming"];
         // Finds the milestone by its id, so the case keeps working when milestones are moved
         // within the list. The loop must end right after the erase, because the later elements
         // have shifted and the loop would skip one.
         for (std::size_t i = 0; i < farming.size(); ++i) {
           if (json::get_str(farming[i], "id") == "jam_pot") { farming.erase(i); break; }
         }
       },
       "skills.json", "jam_pot"},
      {"EnergyPerLevelLeftOut", "skills", [](ContentDb& db) { db.data["skills"]["passives"].erase("toolEnergyPerLevel"); },
       "skills.json", "passives"},
      {"GardenWithoutGreenhouse", "wings", [](ContentDb& db) { db.data["bundles"]["wings"][0]["reward"]["flag"] = "garden_done"; },
       "bundles.json", "garden"},
      {"NoMinecartWing", "wings", [](ContentDb& db) { db.data["bundles"]["wings"][2]["reward"].erase("flag"); },
       "bundles.json", "wings"},
      {"MineralsNotDistinct", "wings",
       [](ContentDb& db) { db.data["bundles"]["wings"][2]["bundles"][0]["needs"][0] = {{"cat", "mineral"}, {"qty", 3}}; },
       "bundles.json", "minerals"},
      {"NeedOfUnknownCategory", "wings",
       [](ContentDb& db) { db.data["bundles"]["wings"][3]["bundles"][0]["needs"][2]["cat"] = "flowers"; }, "bundles.json", "pantry"},
      {"TemplateRowMissing", "mine", [](ContentDb& db) { db.data["mine"]["templates"].erase("mine_t7"); }, "mine.json", "mine_t7"},
      {"SceneHidesStrataLandmark", "mine",
       [](ContentDb& db) {
         // Puts a map of 22 by 16 tiles under the template's name, with the landmark at 8, 2 to be
         // tested against the region that the shipped mine section gives this template. A map has
         // to be present, since check_mine skips these tests without one.
         db.maps["mine_t4"] = {{"id", "mine_t4"}, {"w", 22}, {"h", 16}, {"anchors", {{"entry", {{"x", 2}, {"y", 2}}}}},
                               {"decor", Json::array({Json{{"prop", "strata_landmark"}, {"x", 8}, {"y", 2}}})}};
       },
       "mine.json", "mine_t4"},
      {"ModifierWithoutBedKey", "mine", [](ContentDb& db) { db.data["mine"]["modifiers"][1].erase("bedKey"); }, "mine.json", "flooded"},
      {"WrongNoteId", "mine", [](ContentDb& db) { db.data["mine"]["discoveries"][2]["almanacId"] = "note_golden"; }, "mine.json", "gold"},
      {"MarketOnSaturday", "vendors", [](ContentDb& db) { row_in(db.data["shops"]["vendors"], "market")["openDays"] = {"sat"}; },
       "shops.json", "market"},
      {"GeodeServicePricedWrong", "vendors",
       [](ContentDb& db) { row_in(db.data["shops"]["vendors"], "anvil")["services"][0]["price"] = 30; }, "shops.json", "anvil"},
      {"SeedSoldOutOfSeason", "vendors",
       [](ContentDb& db) { row_in(db.data["shops"]["vendors"], "biscuit")["stock"][0].erase("seasons"); }, "shops.json", "biscuit"},
      {"StockResoldAtProfit", "vendors",
       [](ContentDb& db) { row_in(db.data["shops"]["vendors"], "maple")["stock"][0]["price"] = 1; }, "shops.json", "maple"},
      {"SeedNeverRepaid", "economy", [](ContentDb& db) { row_in(items(db), "melon")["sellPrice"] = 60; }, "crops.json", "melon"},
      {"DogNameTooLong", "residents",
       [](ContentDb& db) { db.data["residents"]["candidates"][0]["defaultName"] = "Sir Wigglesworth Jr III"; },
       "residents.json", "clover"},
      {"CandidateWithoutShelterPup", "residents",
       [](ContentDb& db) {
         // First gives every candidate a matching ambient pup, which keeps the rule, then takes
         // the mark from one. The actors are added in the order of the candidates, so index 3
         // belongs to the fourth candidate, expected to be juniper.
         db.data["npcs"]["scheduleActors"] = Json::array();
         for (const auto& c : db.data["residents"]["candidates"]) {
           db.data["npcs"]["scheduleActors"].push_back({{"id", c["id"]}, {"kind", "pup"}, {"ambient", true}});
         }
         db.data["npcs"]["scheduleActors"][3]["ambient"] = false;
       },
       "residents.json", "juniper"},
      {"SchedulePointWithoutMap", "residents",
       [](ContentDb& db) { db.data["residents"]["farmSchedules"][0][1]["at"].erase("map"); }, "residents.json", "farmSchedules[0]"},
      {"SchedulePointUnderAProp", "residents",
       [](ContentDb& db) {
         const auto& decor = json::get_arr(db.map_by_id("farm"), "decor");
         // ASSERT leaves only this lambda, not the test around it, and can be used here because
         // the lambda returns nothing. It keeps decor[0] from being read on a map without props.
         ASSERT_FALSE(decor.empty());
         auto& at = db.data["residents"]["farmSchedules"][2][1]["at"];
         // The tile is taken from the map's first prop and not written as numbers, so the case
         // still lands under a prop after the farm has been rearranged. Only x and y change; the
         // point keeps its own map.
         at["x"] = decor[0]["x"];
         at["y"] = decor[0]["y"];
       },
       "residents.json", "farmSchedules[2]"},
      {"NoYardRenovation", "renovations",
       [](ContentDb& db) { row_in(db.data["renovations"]["renovations"], "yard")["flag"] = "renov_garden"; },
       "renovations.json", "renovations"},
      {"RenovationWithoutCost", "renovations",
       [](ContentDb& db) { row_in(db.data["renovations"]["renovations"], "medical").erase("cost"); }, "renovations.json", "medical"},
      {"CapFlagNoRenovationSets", "renovations",
       [](ContentDb& db) { db.data["residents"]["rules"]["caps"][1]["flag"] = "renov_palace"; }, "residents.json", "rules"},
      {"SlotEndingBeforeItStarts", "times",
       [](ContentDb& db) { db.data["residents"]["farmSchedules"][1][3]["to"] = "1:00"; }, "residents.json",
       "farmSchedules[1].schedule[3]"},
      {"RequestSlotsLeftOut", "requests",
       [](ContentDb& db) { db.data["requests"] = {{"rules", {{"postedOn", "mon"}}}, {"requests", Json::array()}}; },
       "requests.json", "rules"},
      {"VerbMissing", "verbs", [](ContentDb& db) { db.data["verbs"]["verbs"].erase(11); }, "verbs.json", "dig-scent"},
      {"JamWithAFlatAddition", "balance",
       [](ContentDb& db) { row_in(items(db), "jam")["jamFormula"] = {{"mult", 2.0}, {"add", 50.0}}; }, "items.json", "jam"},
      {"NoWinterCrop", "balance",
       [](ContentDb& db) {
         // Every crop stays, but winter is removed from its seasons. The fault is filed under the
         // list as a whole, because the rule asks for one winter crop and does not care which.
         for (auto& crop : db.data["crops"]["crops"]) {
           Json kept = Json::array();
           for (const auto& s : crop["seasons"]) if (s != "winter") kept.push_back(s);
           crop["seasons"] = kept;
         }
       },
       "crops.json", "crops"},
      {"FallBundleWantsFourForage", "balance",
       [](ContentDb& db) { db.data["bundles"]["wings"][3]["bundles"][1]["needs"][2]["distinct"] = 4; }, "bundles.json",
       "harvest_supper"},
      {"CopperBarsOnlyAtTheWinterMarket", "balance",
       [](ContentDb& db) {
         // Takes the copper bars out of the anvil's stock only. Bars on the market's shelves do
         // not help, as check_balance leaves that vendor out.
         for (auto& vendor : db.data["shops"]["vendors"]) {
           if (vendor["id"] != "anvil") continue;
           Json kept = Json::array();
           for (const auto& row : vendor["stock"]) if (row["item"] != "bar_cu") kept.push_back(row);
           vendor["stock"] = kept;
         }
       },
       "shops.json", "anvil"},
      {"NegativePrice", "amounts", [](ContentDb& db) { row_in(items(db), "quartz")["sellPrice"] = -5; }, "items.json",
       "items[64].sellPrice"},
  };
  return CASES;
}

// The case names are used as test names without change, so each must be unique and made of
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Rules, BrokenContent, ::testing::ValuesIn(broken_cases()),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// A rule that no broken fixture trips could be silently dead.
TEST(BrokenContentCases, CoverEveryRule) {
  for (const auto& check : content_checks()) {
    // Compares the rule names as text. It shows that a case exists for the rule; that the case
    // really trips it is shown by IsNamedByTheRule.
    const bool covered = std::any_of(broken_cases().begin(), broken_cases().end(),
                                     [&](const BrokenCase& c) { return c.rule == check.rule; });
    EXPECT_TRUE(covered) << check.rule;
  }
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// The committed files are what the generator writes; a hand edit that drifts from the
// tables is caught here.
TEST(ShippedContentFiles, MatchTheirGenerator) {
  // A machine without python3 skips the test and does not fail it, since the generator cannot run
  // there. The output is discarded because only the exit status matters.
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 not available";
  // The path is put in single quotes so that the shell takes a source directory with spaces as one
  // argument. The test reads only the exit status, where 0 means success.
  const std::string command =
      std::string("python3 '") + LOAMRIDGE_SOURCE_DIR + "/tools/content/gen_content.py' --check";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run tools/content/gen_content.py and commit its output";
}

}  // namespace
}  // namespace loamridge
