/*
 * Takes donations towards the shelter's bundles and pays out what their completion earns. The
 * content section describes wings, bundles and needs, while the record holds only what was given,
 * so a bundle's completeness is worked out afresh from that progress on each question. A donation
 * finds its bundle, checks that the wing is open, serves one need and then, if that finished the
 * bundle, gives its rewards and tries to restore the wing. A restored wing is marked in the
 * record; those marks are counted to unlock further wings and to start the finale.
 */
#include "sim/bundles.hpp"

#include <cmath>
#include <string>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/economy.hpp"
#include "sim/game_event.hpp"
#include "sim/npcs.hpp"

namespace loamridge::Bundles {

namespace {

// Both pointers are set or both are null. They point into the content, so they own nothing and
// must not outlive it.
struct Found {
  const Json* wing = nullptr;
  const Json* bundle = nullptr;
};

const Json& wing_rows(const ContentDb& content) { return json::get_arr(content.section("bundles"), "wings"); }

// Searches in content order and stops at the first match, so of two bundles sharing an id only the
// earlier can be reached.
Found locate(const ContentDb& content, std::string_view bundle_id) {
  for (const auto& wing : wing_rows(content)) {
    for (const auto& bundle : json::get_arr(wing, "bundles")) {
      if (bundle.is_object() && json::as_text(json::at(bundle, "id")) == bundle_id) return {&wing, &bundle};
    }
  }
  return {};
}

bool flag_on(const Json& record, std::string_view name) {
  return json::truthy(json::at(json::get_obj(record, "flags"), name));
}

bool list_has(const Json& list, std::string_view id) {
  if (!list.is_array()) return false;
  for (const auto& entry : list) {
    if (json::as_text(entry) == id) return true;
  }
  return false;
}

enum class NeedKind { gold, distinct, category, item, none };

// The order of the tests matters. A distinct need is also matched by its "cat", so testing "cat"
// first would turn it into a plain count and let one item be given repeatedly.
NeedKind kind_of(const Json& need) {
  if (json::has(need, "gold")) return NeedKind::gold;
  if (json::has(need, "distinct")) return NeedKind::distinct;
  if (json::has(need, "cat")) return NeedKind::category;
  if (json::has(need, "id")) return NeedKind::item;
  return NeedKind::none;
}

// Progress that is absent counts as 0.
std::int64_t count_of(const Json& progress) { return json::whole_or(progress, 0); }

// Progress is filed by the need's position, "n0" for the first. Reordering a bundle's needs in the
// content would therefore attach saved progress to different needs.
std::string need_key(std::size_t index) { return printf_text("n%zu", index); }

// Tells whether an item offer fits a need; gold needs accept nothing here, as donate handles them
// on its own path. A need that names an item id ignores quality.
bool accepts(const ContentDb& content, const Json& need, const Json& progress, const Json& offer) {
  if (!json::has(offer, "id")) return false;
  const std::string id = json::as_text(offer["id"]);
  const Json quality = json::at(offer, "quality");
  switch (kind_of(need)) {
    case NeedKind::item:
      return json::as_text(need["id"]) == id;
    case NeedKind::distinct:
      // An id already given is refused, so each entry in the progress stands for a different item.
      // The category and quality tests then apply as for a category need.
      if (progress.is_object() && progress.contains(id)) return false;
      [[fallthrough]];
    case NeedKind::category: {
      const Json category = Economy::category_of(content, id);
      // Without a minQuality the minimum ranks 0 and any quality passes. With "silver", rank 1, a
      // gold offer passes and a normal one does not.
      return category.is_string() && category.get<std::string>() == json::as_text(need["cat"]) &&
             quality_at_least(quality, json::at(need, "minQuality"));
    }
    default:
      return false;
  }
}

// When both spellings are present, src_crop wins.
const Json& source_crop(const Json& offer) {
  return json::has(offer, "src_crop") ? offer["src_crop"] : json::at(offer, "srcCrop");
}

// Restores the wing when all its bundles are complete; true when it did.
bool restore_wing(GameState& game, const Json& wing) {
  Json& record = game.data;
  const ContentDb& content = game.content;
  const std::string id = json::as_text(json::at(wing, "id"));
  // The mark set just below makes a second call return here, so the wing's reward is given once.
  if (json::get_bool(json::get_obj(record, "wings"), id) || !wing_complete_check(record, content, id)) return false;
  json::ensure_obj(record, "wings")[id] = true;
  Json& flags = json::ensure_obj(record, "flags");
  flags["wing_" + id] = true;
  Json& stats = json::ensure_obj(record, "stats");
  stats["last_wing_day"] = json::whole_or(json::at(stats, "days_played"), 0);
  const Json& reward = json::get_obj(wing, "reward");
  if (json::has(reward, "flag")) {
    const std::string flag = json::as_text(reward["flag"]);
    flags[flag] = true;
    // The greenhouse is recorded in two places, as a flag and as "unlocked" under the farm, and
    // both have to be written.
    if (flag == "greenhouse") json::ensure_obj(json::ensure_obj(record, "farm"), "greenhouse")["unlocked"] = true;
  }
  if (const std::int64_t all = json::whole_or(json::at(reward, "heartsAll"), 0); all > 0) {
    for (const auto& npc : json::get_arr(content.section("npcs"), "npcs")) {
      if (npc.is_object()) Npcs::add_hearts(record, content, json::as_text(json::at(npc, "id")), all);
    }
  }
  // The patron's hearts come on top of those for everyone: with heartsAll 1 and patronHearts 2, a
  // patron on the list gets one call with 1 and another with 2.
  if (const std::int64_t patron = json::whole_or(json::at(reward, "patronHearts"), 0); patron > 0 && json::has(reward, "patron")) {
    Npcs::add_hearts(record, content, json::as_text(reward["patron"]), patron);
  }
  return true;
}

void finale(GameState& game, ActionResult& result) {
  Json& flags = json::ensure_obj(game.data, "flags");
  // The flag set below keeps the scene and the trophy from being given twice.
  if (json::truthy(json::at(flags, "shelter_finale"))) return;
  const Json& meta = json::get_obj(json::get_obj(game.content.section("bundles"), "meta"), "finale");
  flags["shelter_finale"] = true;
  const bool pups = json::at(meta, "pups") == true;
  if (pups) flags["shelter_pups"] = true;
  result.add_event(GameEvent::make("finale", {{"scene", json::has(meta, "scene") ? meta["scene"] : Json()}, {"pups", pups}}));
  if (json::has(meta, "trophy")) {
    const std::string trophy = json::as_text(meta["trophy"]);
    // The reward event is added whatever the outcome, with the returned value as "delivered".
    const bool delivered = game.grant_item_or_queue({{"id", trophy}, {"qty", 1}});
    result.add_event(GameEvent::make("reward", {{"item", trophy}, {"qty", 1}, {"delivered", delivered}}));
  }
}

}  // namespace

int quality_rank(const Json& quality) {
  if (quality.is_string()) {
    for (const auto& [name, rank] : QUALITY_RANK) {
      if (quality.get_ref<const std::string&>() == name) return rank;
    }
  }
  return 0;
}

bool quality_at_least(const Json& quality, const Json& minimum) { return quality_rank(quality) >= quality_rank(minimum); }

Json find_bundle(const ContentDb& content, std::string_view bundle_id) {
  const Found found = locate(content, bundle_id);
  if (found.bundle == nullptr) return Json::object();
  return {{"wing", *found.wing}, {"bundle", *found.bundle}};
}

// Only a literal true counts, so a wing stored as 1 or "true" is not counted.
std::int64_t completed_wing_count(const Json& record) {
  std::int64_t count = 0;
  for (const auto& [id, done] : json::get_obj(record, "wings").items()) {
    if (done == true) ++count;
  }
  return count;
}

// The garden opens by its flag alone. Other wings open by the number of restored wings, one for
// the first list and two for the second; a wing in neither list stays locked.
bool wing_unlocked(const Json& record, const ContentDb& content, std::string_view wing_id) {
  if (wing_id == "garden") return flag_on(record, "wing_unlocked_garden");
  const Json& unlock = json::get_obj(json::get_obj(content.section("bundles"), "meta"), "unlock");
  const std::int64_t restored = completed_wing_count(record);
  return (list_has(json::at(unlock, "afterFirstWing"), wing_id) && restored >= 1) ||
         (list_has(json::at(unlock, "afterTwoWings"), wing_id) && restored >= 2);
}

Json need_progress(const Json& record, std::string_view bundle_id, std::size_t index) {
  const Json& donated = json::get_obj(json::get_obj(json::get_obj(record, "bundles"), bundle_id), "donated");
  return json::at(donated, need_key(index));
}

// For distinct needs the number of different ids counts: two ids given against a distinct of 3 is
// not enough. In the default case a need without "qty" asks for 0 and is complete from the start.
bool need_complete(const Json& need, const Json& progress) {
  switch (kind_of(need)) {
    case NeedKind::gold:
      return count_of(progress) >= json::whole_or(need["gold"], 0);
    case NeedKind::distinct:
      return progress.is_object() && static_cast<std::int64_t>(progress.size()) >= json::whole_or(need["distinct"], 0);
    default:
      return count_of(progress) >= json::whole_or(json::at(need, "qty"), 0);
  }
}

// An unknown bundle is not complete, but one with no needs is. The index must advance with every
// need, because it selects the same progress key that donate writes.
bool bundle_complete(const Json& record, const ContentDb& content, std::string_view bundle_id) {
  const Found found = locate(content, bundle_id);
  if (found.bundle == nullptr) return false;
  std::size_t i = 0;
  for (const auto& need : json::get_arr(*found.bundle, "needs")) {
    if (!need_complete(need, need_progress(record, bundle_id, i++))) return false;
  }
  return true;
}

// Judges from the donated progress and not from the wing's stored mark, which restore_wing sets
// only after this answers true. A wing without bundles counts as complete, an unknown wing does
// not.
bool wing_complete_check(const Json& record, const ContentDb& content, std::string_view wing_id) {
  for (const auto& wing : wing_rows(content)) {
    if (json::as_text(json::at(wing, "id")) != wing_id) continue;
    for (const auto& bundle : json::get_arr(wing, "bundles")) {
      if (!bundle_complete(record, content, json::as_text(json::at(bundle, "id")))) return false;
    }
    return true;
  }
  return false;
}

// Serves at most one need per call, the first unfinished one that fits, and takes no more than it
// lacks. Gold or items are taken before progress is written, so a failed payment leaves the
// progress as it was. The events keep the order of what happened: donation, bundle completion, its
// rewards and scene, then the wing and the finale.
ActionResult donate(GameState& game, std::string_view bundle_id, const Json& offer) {
  const ContentDb& content = game.content;
  Json& record = game.data;
  const Found found = locate(content, bundle_id);
  if (found.bundle == nullptr) return ActionResult::fail("no_bundle");
  const std::string wing_id = json::as_text(json::at(*found.wing, "id"));
  if (!wing_unlocked(record, content, wing_id)) return ActionResult::fail("wing_locked");
  // This check also protects the rewards below, which are paid whenever the bundle is complete
  // after a donation.
  if (bundle_complete(record, content, bundle_id)) return ActionResult::fail("already_complete");

  const std::string bundle(bundle_id);
  const Json& needs = json::get_arr(*found.bundle, "needs");
  // An event list still empty after the loops means that no need took the offer.
  ActionResult result = ActionResult::success();
  // The progress entry is made only once something is given, so a refusal leaves no trace.
  auto donated = [&]() -> Json& {
    return json::ensure_obj(json::ensure_obj(json::ensure_obj(record, "bundles"), bundle), "donated");
  };

  // The "gold" key alone picks this branch, even if the offer names an item too.
  if (json::has(offer, "gold")) {
    for (std::size_t i = 0; i < needs.size(); ++i) {
      const Json& need = needs[i];
      const Json progress = need_progress(record, bundle_id, i);
      if (kind_of(need) != NeedKind::gold || need_complete(need, progress)) continue;
      const auto offered = json::as_number(offer["gold"]);
      const std::int64_t lacking = json::whole_or(need["gold"], 0) - count_of(progress);
      const double floored = offered && std::isfinite(*offered) ? std::floor(*offered) : 0.0;
      // The comparison is made in double before the cast, so a huge offer is cut to what is
      // lacking and not converted out of range. With 500 asked and 450 given, an offer of 80.9
      // pays 50, while 20.7 pays 20 and leaves 30 remaining. An infinite or non-numeric offer
      // becomes 0 and is refused.
      const std::int64_t amount =
          floored <= 0.0 ? 0 : (floored >= static_cast<double>(lacking) ? lacking : static_cast<std::int64_t>(floored));
      if (amount <= 0) return ActionResult::fail("wrong_offer");
      if (!Economy::spend_gold(record, amount)) return ActionResult::fail("no_gold");
      donated()[need_key(i)] = count_of(progress) + amount;
      result.add_event(GameEvent::make("donate", {{"bundle", bundle}, {"gold", amount}, {"remaining", lacking - amount}}));
      break;
    }
    if (result.events().empty()) return ActionResult::fail("wrong_offer");
  } else {
    const std::string id = json::as_text(json::at(offer, "id"));
    // The need is judged by the offer's own quality, so quality and crop are passed on to
    // remove_item as well.
    const auto quality = Economy::item_filter(json::at(offer, "quality"));
    const auto crop = Economy::item_filter(source_crop(offer));
    for (std::size_t i = 0; i < needs.size(); ++i) {
      const Json& need = needs[i];
      const Json progress = need_progress(record, bundle_id, i);
      if (need_complete(need, progress) || !accepts(content, need, progress, offer)) continue;
      if (kind_of(need) == NeedKind::distinct) {
        // A distinct need takes a single item whatever quantity was offered.
        if (!game.remove_item(id, 1, quality, crop)) return ActionResult::fail("no_item");
        Json& given = donated()[need_key(i)];
        // The entry is null before the first gift and must become an object to hold ids as keys.
        if (!given.is_object()) given = Json::object();
        given[id] = true;
        result.add_event(GameEvent::make("donate", {{"bundle", bundle}, {"item", id}, {"qty", 1}}));
      } else {
        const std::int64_t lacking = json::whole_or(json::at(need, "qty"), 0) - count_of(progress);
        // A missing quantity means 1, and the surplus stays with the player: with 10 asked and 8
        // given, an offer of 5 takes 2. An offered 0 or less is refused on the next line.
        const std::int64_t qty = std::min(json::whole_or(json::at(offer, "qty"), 1), lacking);
        if (qty <= 0) return ActionResult::fail("wrong_offer");
        if (!game.remove_item(id, qty, quality, crop)) return ActionResult::fail("no_item");
        donated()[need_key(i)] = count_of(progress) + qty;
        result.add_event(GameEvent::make("donate", {{"bundle", bundle}, {"item", id}, {"qty", qty}}));
      }
      break;
    }
    if (result.events().empty()) return ActionResult::fail("wrong_offer");
  }

  // An unfinished bundle ends here with the donation event alone.
  if (!bundle_complete(record, content, bundle_id)) return result;
  result.add_event(GameEvent::make("bundle_complete", {{"bundle", bundle}, {"wing", wing_id}}));
  const Json& reward = json::get_obj(*found.bundle, "reward");
  for (const auto& item : json::get_arr(reward, "items")) {
    const std::int64_t qty = json::whole_or(json::at(item, "qty"), 1);
    // A reward row without an id or with a quantity below 1 is skipped, and the others are still
    // given.
    if (!json::has(item, "id") || qty < 1) continue;
    const std::string item_id = json::as_text(item["id"]);
    const bool delivered = game.grant_item_or_queue({{"id", item_id}, {"qty", qty}});
    result.add_event(GameEvent::make("reward", {{"bundle", bundle}, {"item", item_id}, {"qty", qty}, {"delivered", delivered}}));
  }
  if (const std::int64_t gold = json::whole_or(json::at(reward, "gold"), 0); gold > 0) {
    // The event carries the amount credit_gold returns, not the amount the content promises.
    result.add_event(GameEvent::make("reward", {{"bundle", bundle}, {"gold", Economy::credit_gold(game, gold)}}));
  }
  if (json::has(reward, "scene")) result.add_event(GameEvent::make("scene", {{"id", reward["scene"]}, {"bundle", bundle}}));
  // The wing must be marked before the count below, which reads those marks. With four wings in
  // the content, the finale starts on the donation that restores the fourth.
  if (restore_wing(game, *found.wing)) {
    result.add_event(GameEvent::make("wing_complete", {{"wing", wing_id}, {"reward", json::get_obj(*found.wing, "reward")}}));
    if (completed_wing_count(record) == static_cast<std::int64_t>(wing_rows(content).size())) finale(game, result);
  }
  return result;
}

// Builds the view by reading only. A bundle's "complete" is computed from its progress, whereas a
// wing's comes from the mark restore_wing left, so a wing shows as complete only once it has been
// restored.
Json board_state(const Json& record, const ContentDb& content) {
  Json wings = Json::array();
  for (const auto& wing : wing_rows(content)) {
    const std::string id = json::as_text(json::at(wing, "id"));
    Json bundles = Json::array();
    for (const auto& bundle : json::get_arr(wing, "bundles")) {
      const std::string bundle_id = json::as_text(json::at(bundle, "id"));
      Json needs = Json::array();
      std::size_t i = 0;
      for (const auto& need : json::get_arr(bundle, "needs")) {
        const Json progress = need_progress(record, bundle_id, i++);
        needs.push_back({{"need", need}, {"progress", progress}, {"complete", need_complete(need, progress)}});
      }
      bundles.push_back({{"id", bundle_id},
                         {"name", json::at(bundle, "name")},
                         {"complete", bundle_complete(record, content, bundle_id)},
                         {"needs", std::move(needs)}});
    }
    wings.push_back({{"id", id},
                     {"name", json::at(wing, "name")},
                     {"unlocked", wing_unlocked(record, content, id)},
                     {"complete", json::get_bool(json::get_obj(record, "wings"), id)},
                     {"reward", json::get_obj(wing, "reward")},
                     {"pup", json::at(wing, "pup")},
                     {"bundles", std::move(bundles)}});
  }
  return wings;
}

}  // namespace loamridge::Bundles
