/*
 * Decides which letters reach the mailbox, applies their gifts and unlocks, and works out the farm
 * ledger and the almanac's progress. Flags in the game record remember what was sent: deliver and
 * inject_once both test and set them, and deduplicate_singleton_notes restores them from the
 * mailbox. A ledger letter takes its values from ledger_fills, which scores the farm using wings,
 * shipping, mine depth, friendships and the share that Almanac::progress reports. The reading
 * functions work on the mailbox alone.
 */
#include "sim/mail.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/bundles.hpp"
#include "sim/npcs.hpp"
#include "sim/rules.hpp"

namespace loamridge::Mail {

namespace {

bool flag_on(const Json& record, std::string_view name) {
  return json::truthy(json::at(json::get_obj(record, "flags"), name));
}

const Json& letters(const ContentDb& content) { return json::get_arr(content.section("mail"), "letters"); }

// The letters of the after-finale story arcs, which no night delivers.
std::set<std::string> arc_letters(const ContentDb& content) {
  std::set<std::string> ids;
  const Json& arcs = json::get_arr(json::get_obj(content.section("dialogue"), "postFinaleArcs"), "arcs");
  for (const auto& arc : arcs) {
    for (const auto& beat : json::get_arr(arc, "beats")) {
      // Beats of other types, and mail beats naming no letter, hold nothing back from the nightly
      // delivery.
      if (json::get_str(beat, "type") == "mail" && json::has(beat, "letter")) ids.insert(json::as_text(beat["letter"]));
    }
  }
  return ids;
}

std::string text_of(std::int64_t value) { return std::to_string(value); }

}  // namespace

// Tests the content's letters in order against the record and delivers those that pass. Flags are
// read live, so a flag set by one letter, such as a wing unlock, can trigger or block a later one
// on the same night; reordering the content can change what arrives.
Json deliver(GameState& game) {
  const ContentDb& content = game.content;
  Json& record = game.data;
  const std::set<std::string> arcs = arc_letters(content);
  const std::string season = json::get_str(record, "season");
  const auto day = json::as_whole(json::at(record, "day"));
  // A record without a usable year counts as year 1.
  const std::int64_t year = json::whole_or(json::at(record, "year"), 1);
  Json events = Json::array();

  for (const auto& row : letters(content)) {
    if (!row.is_object()) continue;
    const std::string id = json::as_text(json::at(row, "id"));
    const Json& trigger = json::at(row, "trigger");
    if (arcs.count(id) || !trigger.is_object()) continue;
    // A flag trigger replaces the date test: season and day are then not looked at, and the letter
    // goes out on the first night the flag is found on. Year limits and the notFlag condition
    // still apply to both kinds.
    if (json::has(trigger, "flag")) {
      if (!flag_on(record, json::as_text(trigger["flag"]))) continue;
    } else if (json::as_text(json::at(trigger, "season")) != season || json::as_whole(json::at(trigger, "day")) != day) {
      continue;
    }
    // "year" asks for that exact year, while "minYear" lets that year and later ones through.
    if (json::has(trigger, "year") && json::whole_or(trigger["year"], 0) != year) continue;
    if (json::has(trigger, "minYear") && year < json::whole_or(trigger["minYear"], 0)) continue;
    const Json& not_flag = json::at(json::get_obj(row, "condition"), "notFlag");
    if (!not_flag.is_null() && flag_on(record, json::as_text(not_flag))) continue;

    // Annual letters get a flag per year, so id "fair" in year 2 uses "mail_fair_y2" and can come
    // again in year 3. Others use "mail_fair", the same flag inject_once uses, so neither path
    // repeats the other's letter.
    const std::string once = json::get_bool(row, "annual")
                                 ? printf_text("mail_%s_y%lld", id.c_str(), static_cast<long long>(year))
                                 : "mail_" + id;
    if (flag_on(record, once)) continue;
    // This also makes sure the flags object exists, which the direct writes to record["flags"]
    // further down rely on.
    json::ensure_obj(record, "flags")[once] = true;

    Json entry = {{"id", id}, {"read", false}};
    const std::string type = json::get_str(row, "type");
    if (type == "template") {
      std::vector<std::string> villagers;
      for (const auto& npc : json::get_arr(content.section("npcs"), "npcs")) {
        if (npc.is_object()) villagers.push_back(json::as_text(json::at(npc, "id")));
      }
      // Drawn from the game's generator after every test has passed, so a letter that is skipped
      // doesn't shift later random results.
      if (auto recipient = game.rng.pick(villagers)) {
        entry["recipient"] = *recipient;
        // The choice is kept as a flag too, so it can be found without the mailbox entry.
        record["flags"][id + "_recipient"] = *recipient;
      }
    } else if (type == "ledger") {
      // Worked out now and stored in the entry, so the letter keeps the figures of the night it
      // came.
      entry["fills"] = ledger_fills(game);
    }
    json::ensure_arr(record, "mail").push_back(std::move(entry));

    const Json& effects = json::get_obj(row, "effects");
    for (const auto& grant : json::get_arr(effects, "grant")) {
      const std::int64_t qty = json::whole_or(json::at(grant, "qty"), 1);
      // A gift of nothing (or less) would leave a stack no save may hold.
      if (!json::has(grant, "id") || qty < 1) continue;
      game.grant_item_or_queue({{"id", json::as_text(grant["id"])}, {"qty", qty}});
    }
    // The wing is opened by a flag named after it; an effect "east" sets "wing_unlocked_east".
    if (json::has(effects, "unlockWing")) record["flags"]["wing_unlocked_" + json::as_text(effects["unlockWing"])] = true;
    events.push_back({{"type", "mail"}, {"id", id}});
  }
  return events;
}

bool inject_once(GameState& game, std::string_view letter_id) {
  Json& record = game.data;
  const std::string id(letter_id);
  if (flag_on(record, "mail_" + id)) return false;
  // Set before the mailbox is searched, so a letter that is there without its flag gains one, and
  // later calls stop at the test above.
  json::ensure_obj(record, "flags")["mail_" + id] = true;
  Json& mail = json::ensure_arr(record, "mail");
  for (const auto& entry : mail) {
    if (json::as_text(json::at(entry, "id")) == id) return false;
  }
  mail.push_back({{"id", id}, {"read", false}});
  return true;
}

// Rebuilds the mailbox in its old order, folding repeats of a one-time note into the first entry.
// Annual notes are left out because several years' entries may rightly share an id.
int deduplicate_singleton_notes(GameState& game) {
  std::set<std::string> singletons;
  for (const auto& row : letters(game.content)) {
    if (json::get_str(row, "type") == "note" && !json::get_bool(row, "annual")) singletons.insert(json::as_text(json::at(row, "id")));
  }
  Json& record = game.data;
  const Json& mail = json::get_arr(record, "mail");
  Json kept = Json::array();
  // Holds an index, not a reference, because kept may move its elements as it grows.
  std::vector<std::pair<std::string, std::size_t>> first_of;  // id -> index in kept
  int removed = 0;
  for (const auto& entry : mail) {
    const std::string id = entry.is_object() ? json::as_text(json::at(entry, "id")) : std::string();
    // Everything that isn't a one-time note passes through unchanged, even an entry that is not an
    // object.
    if (!entry.is_object() || !singletons.count(id)) {
      kept.push_back(entry);
      continue;
    }
    // Done for the first entry as well as repeats, so a note present in the mailbox can't be
    // delivered again even when nothing is removed.
    json::ensure_obj(record, "flags")["mail_" + id] = true;
    auto found = std::find_if(first_of.begin(), first_of.end(), [&](const auto& p) { return p.first == id; });
    if (found == first_of.end()) {
      first_of.emplace_back(id, kept.size());
      kept.push_back(entry);
      continue;
    }
    // The survivor takes what the repeats know: it is read if any of them was, and gains fills or
    // a recipient if it had none. An unread entry followed by a read one becomes a single read
    // entry.
    Json& first = kept[found->second];
    if (json::get_bool(entry, "read")) first["read"] = true;
    if (!first.contains("fills") && entry.contains("fills")) first["fills"] = entry["fills"];
    if (!first.contains("recipient") && entry.contains("recipient")) first["recipient"] = entry["recipient"];
    ++removed;
  }
  if (removed > 0) record["mail"] = std::move(kept);
  return removed;
}

// One point per wing plus at most 6 from the rest: 2 for shipping, 1 for depth, 2 for friends, 1
// for the almanac. With 3 wings, 20000 shipped, floor 15, 3 friends and a share of 0.4 the score
// is 3 + 1 + 1 + 2 + 0 = 7.
std::int64_t ledger_score(std::int64_t wings, std::int64_t shipped, std::int64_t deepest, std::int64_t friends, double found_share) {
  std::int64_t score = wings;
  // The higher step is tested first and the two don't add up: 40000 earns 2 points, not 3.
  if (shipped >= 40000) {
    score += 2;
  } else if (shipped >= 15000) {
    score += 1;
  }
  if (deepest >= 15) score += 1;
  score += std::clamp<std::int64_t>(friends, 0, 2);
  if (found_share >= 0.5) score += 1;
  return score;
}

// Scores 4 to 7 get the middle verdict. As the other parts give at most 6 points, the best one
// needs at least two wings.
std::string_view ledger_verdict(std::int64_t score) {
  if (score >= 8) return VERDICT_BEST;
  if (score >= 4) return VERDICT_BUSY;
  return VERDICT_FIRST;
}

Json ledger_fills(const GameState& game) {
  const Json& record = game.data;
  const ContentDb& content = game.content;
  const Json& stats = json::get_obj(record, "stats");
  const std::int64_t shipped = json::whole_or(json::at(stats, "gold_shipped"), 0);
  const std::int64_t deepest = json::whole_or(json::at(stats, "deepest_mine_floor"), 0);
  const std::int64_t wings = Bundles::completed_wing_count(record);
  std::int64_t friends = 0;
  for (const auto& npc : json::get_arr(content.section("npcs"), "npcs")) {
    // A villager counts as a friend from 8 hearts up.
    if (npc.is_object() && Npcs::hearts(record, content, json::as_text(json::at(npc, "id"))) >= 8) ++friends;
  }
  // A share from 0 to 1, not a percentage: the score compares it with 0.5, and the text below
  // multiplies it by 100, so 0.375 is shown as "38".
  const double pct = json::get_num(Almanac::progress(record, content), "pct", 0.0);
  const std::int64_t score = ledger_score(wings, shipped, deepest, friends, pct);
  // The year shown is the one before the record's, so a ledger made in year 2 says "1".
  return {{"year", text_of(json::whole_or(json::at(record, "year"), 1) - 1)},
          {"shipped", grouped_number(shipped)},
          {"wings", text_of(wings)},
          {"deepest", text_of(deepest)},
          {"friends", text_of(friends)},
          {"almanac", text_of(Rules::round_half_away(pct * 100.0))},
          {"verdict", std::string(ledger_verdict(score))}};
}

std::string grouped_number(std::int64_t value) {
  // The magnitude as unsigned, so the most negative value has one too.
  const std::uint64_t magnitude = value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come number a multiple of three. For 1234567 that
    // is before the 2 and the 5; the test on i keeps 123456 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

bool mark_read(Json& record, std::string_view letter_id) {
  // Checked through the const lookup first, because record["mail"] would add the key to a record
  // that has none.
  if (!json::at(record, "mail").is_array()) return false;
  for (auto& entry : record["mail"]) {
    // Stops at the first match, read or not, so a second entry with the same id is not reached
    // this way.
    if (entry.is_object() && json::as_text(json::at(entry, "id")) == letter_id) {
      entry["read"] = true;
      return true;
    }
  }
  return false;
}

bool mark_read_at(Json& record, std::size_t index) {
  // The array test has to come first, as the size means an entry count only for an array. The
  // index counts raw entries, including any that are not objects.
  if (!json::at(record, "mail").is_array() || index >= record["mail"].size()) return false;
  Json& entry = record["mail"][index];
  if (!entry.is_object()) return false;
  entry["read"] = true;
  return true;
}

std::int64_t unread_count(const Json& record) {
  std::int64_t count = 0;
  for (const auto& entry : json::get_arr(record, "mail")) {
    // Anything but an exact true counts as unread, so an entry without the mark does too.
    if (json::at(entry, "read") != true) ++count;
  }
  return count;
}

}  // namespace loamridge::Mail

namespace loamridge::Almanac {

namespace {

// Accepts a plain true as one find as well as a count; text, null and numbers with no whole value
// give 0.
std::int64_t count_of(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number()) return json::as_whole(value).value_or(0);
  return 0;
}

// Ids are turned into text here, which progress relies on when it reads them back as strings. An
// empty category lets every row through.
Json ids_of(const Json& rows, std::string_view key, std::string_view category = {}) {
  Json ids = Json::array();
  for (const auto& row : rows) {
    if (!row.is_object() || !json::has(row, key)) continue;
    if (!category.empty() && json::get_str(row, "category") != category) continue;
    ids.push_back(json::as_text(row[std::string(key)]));
  }
  return ids;
}

}  // namespace

// Counts distinct finds, not quantities: twenty of one fish add 1 to found. The content decides
// the ids, so something recorded but no longer listed there is ignored. With 3 of 8 ids found, pct
// is 0.375.
Json progress(const Json& record, const ContentDb& content) {
  const Json& collections = json::get_obj(record, "collections");
  struct Section {
    const char* id;
    Json ids;
    const Json& counts;
  };
  // Minerals differ from the other sections: their ids are the items of category "mineral", and
  // their counts come from the stats instead of the collections.
  const Section sections[] = {
      {"crops", ids_of(json::get_arr(content.section("crops"), "crops"), "id"), json::get_obj(collections, "crops")},
      {"fish", ids_of(json::get_arr(content.section("fish"), "fish"), "id"), json::get_obj(collections, "fish")},
      {"forage", ids_of(json::get_arr(content.section("forage"), "items"), "id"), json::get_obj(collections, "forage")},
      {"minerals", ids_of(json::get_arr(content.section("items"), "items"), "id", "mineral"),
       json::get_obj(json::get_obj(record, "stats"), "minerals_found")},
      {"notes", ids_of(json::get_arr(content.section("mine"), "discoveries"), "almanacId"), json::get_obj(collections, "notes")},
  };
  Json out = {{"sections", Json::array()}};
  std::int64_t found = 0, total = 0;
  for (const auto& section : sections) {
    Json have = Json::object();
    for (const auto& id : section.ids) {
      const std::int64_t count = count_of(json::at(section.counts, id.get_ref<const std::string&>()));
      // Ids not yet found are stored with 0, so have covers every listed id.
      have[id.get<std::string>()] = count;
      if (count > 0) ++found;
      ++total;
    }
    out["sections"].push_back({{"id", section.id}, {"ids", section.ids}, {"have", std::move(have)}});
  }
  out["found"] = found;
  out["total"] = total;
  // Content that lists nothing gives 0.0 instead of dividing by zero.
  out["pct"] = total > 0 ? static_cast<double>(found) / static_cast<double>(total) : 0.0;
  return out;
}

}  // namespace loamridge::Almanac
