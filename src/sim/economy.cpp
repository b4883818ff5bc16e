/*
 * Moves goods and gold between the bag, the shipping bin, the vendors and the purse. Prices come
 * from content rows, quality and skill bonuses; shipped goods wait in shipped_today until they are
 * taken back or settle_shipping pays for them. Sums that could grow too large go through checked
 * arithmetic, and a sale or shipment refused after its items left the bag puts a saved copy back.
 * Tool upgrades run through tool_pending: buy_tool_upgrade fills it, and return_tool_upgrade
 * counts it down and raises the tier.
 */
#include "sim/economy.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/action_result.hpp"
#include "sim/rules.hpp"
#include "sim/skills.hpp"

namespace loamridge::Economy {

namespace {

// Indexed by the tool's present tier: 0 leads to copper, 1 to gold, 2 to moonsteel. Tier 3 has no
// entry, so it must be refused before indexing.
constexpr const char* NEXT_TIER[] = {"copper", "gold", "moonsteel"};

Json text_or_null(const Json& value) { return value.is_string() ? value : Json(nullptr); }

// The source crop a stack names, old saves' key included.
Json src_crop_of(const Json& item) {
  // The modern key wins when a stack carries both, and a null under it counts as absent.
  const Json& modern = json::at(item, "src_crop");
  if (!modern.is_null()) return modern;
  return json::at(item, "srcCrop");
}

// Anything but an array, a missing list included, contains nothing. Callers decide what a missing
// list means: vendor_open reads absent openDays as no limit, and absent closedDays as no closing
// day.
bool list_has_text(const Json& list, std::string_view text) {
  if (!list.is_array()) return false;
  for (const auto& entry : list) {
    if (entry.is_string() && entry.get_ref<const std::string&>() == text) return true;
  }
  return false;
}

std::int64_t gold_of(const Json& record) { return json::get_int(record, "gold", 0); }

// Ties an item category to the skill that raises its price. `partial` names the milestone type
// where a later row replaces an earlier one; `total` names the type that settles the bonus at
// once, and is null where there is none.
struct BonusRule {
  const char* category;
  const char* skill;
  const char* partial;
  const char* total;
};

constexpr BonusRule BONUS_RULES[] = {
    {"crop", "farming", "cropSellBonus", "cropSellBonusTotal"},
    {"forage", "foraging", "forageSellBonus", nullptr},
    {"fish", "fishing", "fishSellBonus", nullptr},
};

// Sets the order in which remove_by_kind lists what it took: no quality, normal, silver, gold,
// then any other text. The loop over ranks there must reach the highest value returned here, or
// those kinds would drop out of its result.
int quality_rank(const Json& quality) {
  if (!quality.is_string()) return 0;
  const auto& q = quality.get_ref<const std::string&>();
  if (q == "normal") return 1;
  if (q == "silver") return 2;
  if (q == "gold") return 3;
  return 4;
}

// Stacks that differ in id, quality or source crop get different keys, while the old and the new
// crop key give the same one.
std::string kind_key(const Json& stack) {
  return json::get_str(stack, "id") + "|" + json::as_text(json::at(stack, "quality")) + "|" +
         json::as_text(src_crop_of(stack));
}

}  // namespace

// ---- queries ----

Json category_of(const ContentDb& content, std::string_view item_id) {
  // Jam is answered before the lookup, so it has a category whatever its content row says. An
  // unknown item gives null.
  if (item_id == "jam") return "jam";
  const Json& row = content.item(item_id);
  if (row.empty()) return nullptr;
  return json::at(row, "category");
}

std::int64_t base_price(const ContentDb& content, const Json& item) {
  const Json& row = content.item(json::get_str(item, "id"));
  if (row.empty()) return 0;
  // Jam is priced from its source crop: with mult 2, add 50 and a crop that sells at 35, the price
  // is floor(35 * 2 + 50) = 120. Without a crop row the crop counts as 0 and only the add part is
  // left.
  if (json::get_str(row, "dynamicPrice") == "jam") {
    const Json& formula = json::get_obj(row, "jamFormula");
    const double mult = json::get_num(formula, "mult", 0.0);
    const double add = json::get_num(formula, "add", 0.0);
    const Json crop_id = src_crop_of(item);
    const Json& crop = content.crop(crop_id.is_string() ? crop_id.get_ref<const std::string&>() : std::string());
    const double sell = !crop.empty() ? json::get_num(crop, "sell", 0.0) : 0.0;
    return json::whole_or(Json(std::floor(sell * mult + add)), 0);
  }
  return json::get_int(row, "sellPrice", 0);
}

// Only gold and silver look up a multiplier. Any other quality, or a table without the entry,
// leaves the price unchanged.
double quality_mult(const ContentDb& content, const Json& quality) {
  const std::string q = quality.is_string() ? quality.get<std::string>() : std::string();
  if (q != "gold" && q != "silver") return 1.0;
  const Json& mult = json::get_obj(json::get_obj(json::get_obj(content.section("skills"), "passives"), "quality"),
                                   "sellMult");
  return json::get_num(mult, q, 1.0);
}

// Bonuses replace each other rather than add up. With rows of 0.1 at level 3 and 0.2 at level 6,
// in that order, level 7 gives 0.2. The rows are read in content order, so the last partial row
// reached wins, but a total row that is reached returns its own value at once.
double category_sell_bonus(const Json& record, const ContentDb& content, const Json& category) {
  if (!category.is_string()) return 0.0;
  const auto& cat = category.get_ref<const std::string&>();
  for (const auto& rule : BONUS_RULES) {
    if (cat != rule.category) continue;
    const std::int64_t level = Skills::level(record, content, rule.skill);
    const Json& rows = json::get_arr(json::get_obj(content.section("skills"), "milestones"), rule.skill);
    double bonus = 0.0;
    for (const auto& row : rows) {
      if (!row.is_object()) continue;
      // A row without a level counts as level 999, which keeps it out of reach at ordinary levels.
      if (json::get_int(row, "level", 999) > level) continue;
      const std::string type = json::get_str(row, "type");
      if (rule.total != nullptr && type == rule.total) return json::get_num(row, "value", 0.0);
      if (type == rule.partial) bonus = json::get_num(row, "value", 0.0);
    }
    return bonus;
  }
  return 0.0;
}

std::int64_t sell_price(const Json& record, const ContentDb& content, const Json& item) {
  const Json& quality = json::at(item, "quality");
  const Json& row = content.item(json::get_str(item, "id"));
  const Json category = !row.empty() ? json::at(row, "category") : Json(nullptr);
  // The product is rounded down once, at the end. A base of 35, a multiplier of 1.25 and a bonus
  // of 0.1 make 48.125, so 48; rounding after the multiplier as well would give 47.
  const double price = static_cast<double>(base_price(content, item)) *
                       quality_mult(content, quality.is_null() ? Json("normal") : quality) *
                       (1.0 + category_sell_bonus(record, content, category));
  return json::whole_or(Json(std::floor(price)), 0);
}

namespace {

std::int64_t bin_total(const Json& record, const ContentDb& content, const Json& bin) {
  std::int64_t total = 0;
  for (const auto& entry : bin) {
    const auto line = checked_mul(sell_price(record, content, entry), json::get_int(entry, "qty", 1));
    const auto sum = line ? checked_add(total, *line) : std::nullopt;
    // A line or sum that does not fit sets the total to INT64_LIMIT. It stays there through later
    // entries, since adding 0 keeps it and adding more fails again, so the purse test never sees a
    // wrapped number.
    total = sum.value_or(INT64_LIMIT);
  }
  return total;
}

}  // namespace

std::int64_t shipped_total(const Json& record, const ContentDb& content) {
  return bin_total(record, content, json::get_arr(record, "shipped_today"));
}

// Days count from 1: day 7 is still week 1, and day 8 gives (8 - 1) / 7 + 1 = 2.
std::int64_t week_of_season(std::int64_t day) { return (day - 1) / 7 + 1; }

// An empty result means no bound was given, and vendor_open then skips that side of the hours.
std::optional<std::int64_t> time_bound(const Json& value) {
  if (!value.is_number() && !value.is_string()) return std::nullopt;
  return Rules::time_value_min(value, 0);
}

// Keeps a null apart from text: it becomes an empty optional, the value passed elsewhere to set no
// condition.
std::optional<std::string> item_filter(const Json& value) {
  if (value.is_null()) return std::nullopt;
  return json::as_text(value);
}

// Days are tested before hours, and a day in closedDays shuts the vendor even if openDays names
// it. The opening minute is included and the closing one is not: with bounds 540 and 1020, minute
// 540 is open and 1020 is closed.
bool vendor_open(const Json& record, const ContentDb& content, std::string_view vendor_id) {
  const Json& vendor = content.vendor(vendor_id);
  if (vendor.empty()) return false;
  const std::string weekday = Calendar::day_of_week(json::get_int(record, "day", 1));
  const Json& open_days = json::at(vendor, "openDays");
  if (open_days.is_array() && !list_has_text(open_days, weekday)) return false;
  if (list_has_text(json::at(vendor, "closedDays"), weekday)) return false;
  const std::int64_t time = json::get_int(json::get_obj(record, "run"), "time_min", 0);
  if (const auto from = time_bound(json::at(vendor, "openFrom")); from && time < *from) return false;
  if (const auto to = time_bound(json::at(vendor, "openTo")); to && time >= *to) return false;
  return true;
}

// Looks at closedDays alone, so false does not mean that vendor_open would be true: the hour or
// openDays may still shut the vendor.
bool vendor_closed_today(const ContentDb& content, const Json& record, std::string_view vendor_id) {
  const Json& vendor = content.vendor(vendor_id);
  if (vendor.empty()) return false;
  return list_has_text(json::at(vendor, "closedDays"), Calendar::day_of_week(json::get_int(record, "day", 1)));
}

// A closed vendor gives an empty list, just like an open one with nothing for the date. vendor_buy
// asks vendor_open again to tell the two apart.
Json vendor_stock(const Json& record, const ContentDb& content, std::string_view vendor_id) {
  Json rows = Json::array();
  if (!vendor_open(record, content, vendor_id)) return rows;
  const std::string season = json::get_str(record, "season");
  const std::int64_t week = week_of_season(json::get_int(record, "day", 1));
  for (const auto& row : json::get_arr(content.vendor(vendor_id), "stock")) {
    if (!row.is_object()) continue;
    const Json& seasons = json::at(row, "seasons");
    if (!seasons.is_null() && !list_has_text(seasons, season)) continue;
    // A row with no week, or a null one, is sold in any week; a row for week 2 shows on days 8 to
    // 14.
    if (json::has(row, "week") && !json::at(row, "week").is_null() && json::get_int(row, "week", 0) != week) continue;
    rows.push_back(row);
  }
  return rows;
}

bool spend_gold(Json& record, std::int64_t amount) {
  // A negative charge would be a gift of gold; only a malformed row asks for one.
  if (amount < 0) return false;
  // The purse must cover the whole amount. On a refusal the record is unchanged, and on success
  // the gold is already gone, so callers make this their last check.
  const std::int64_t gold = gold_of(record);
  if (gold < amount) return false;
  record["gold"] = gold - amount;
  return true;
}

// ---- guards ----

std::optional<std::int64_t> checked_mul(std::int64_t a, std::int64_t b) {
  // Negative factors are refused, so an empty result means either a negative input or a product
  // beyond the limit.
  if (a < 0 || b < 0) return std::nullopt;
  // Long multiplication in base 2, refusing as soon as a doubling or a sum would pass the limit.
  std::int64_t result = 0;
  // Holds `a` times the power of two of the bit being tested. For a = 6 and b = 5 (binary 101),
  // the result takes 6, skips 12 and takes 24, which makes 30.
  std::int64_t addend = a;
  std::uint64_t bits = static_cast<std::uint64_t>(b);
  while (bits != 0) {
    if (bits & 1U) {
      if (result > INT64_LIMIT - addend) return std::nullopt;
      result += addend;
    }
    bits >>= 1U;
    // Nothing is doubled after the last bit. That value would go unused, and its overflow would
    // refuse a product that fits.
    if (bits != 0) {
      if (addend > INT64_LIMIT - addend) return std::nullopt;
      addend += addend;
    }
  }
  return result;
}

std::optional<std::int64_t> checked_add(std::int64_t a, std::int64_t b) {
  if (a < 0 || b < 0) return std::nullopt;
  // Written as a subtraction because a + b could itself overflow before it was compared.
  if (a > INT64_LIMIT - b) return std::nullopt;
  return a + b;
}

// Measures the new amount together with the first stack of the same key, or alone when there is
// none. With a ceiling of 999, a stack of 995 refuses 5 more. It judges quantity only; whether a
// slot is free is learned from add_item.
bool stack_would_overflow(const GameState& game, const Json& item) {
  const std::int64_t ceiling = game.ceilings().item_quantity;
  const std::int64_t amount = json::get_int(item, "qty", 1);
  const std::string key = GameState::stack_key(item);
  for (const auto& stack : json::get_arr(game.data, "inventory")) {
    if (GameState::stack_key(stack) != key) continue;
    const std::int64_t held = json::get_int(stack, "qty", 0);
    const auto sum = checked_add(held, amount);
    return !sum || *sum > ceiling;
  }
  return amount > ceiling;
}

// Also true when the gain or the gold held is negative, since checked_add refuses both.
bool purse_would_overflow(const GameState& game, std::int64_t gain) {
  const std::int64_t ceiling = game.ceilings().gold;
  const auto sum = checked_add(gold_of(game.data), gain);
  return !sum || *sum > ceiling;
}

// Pays what fits instead of refusing, and returns what was added: with a ceiling of 1000 and 990
// in the purse, a credit of 25 adds 10.
std::int64_t credit_gold(GameState& game, std::int64_t amount) {
  if (amount <= 0) return 0;
  const std::int64_t ceiling = game.ceilings().gold;
  const std::int64_t gold = gold_of(game.data);
  // Negative gold counts as 0 when the room is measured, which also keeps the subtraction from
  // passing the ceiling.
  const std::int64_t room = gold >= ceiling ? 0 : ceiling - std::max<std::int64_t>(gold, 0);
  const std::int64_t added = std::min(amount, room);
  game.data["gold"] = gold + added;
  return added;
}

// Lets remove_item choose the stacks, then learns what it took by comparing the bag before and
// after. If 3 normal and 2 gold became 1 gold, the result lists 3 normal and 1 gold. An empty
// optional means that remove_item refused.
std::optional<Json> remove_by_kind(GameState& game, std::string_view item_id, std::int64_t qty,
                                   const Json& quality, const Json& src_crop) {
  // A full copy, because the removal changes the bag that a reference would show.
  const Json before = json::get_arr(game.data, "inventory");
  if (!game.remove_item(item_id, qty, item_filter(quality), item_filter(src_crop))) return std::nullopt;
  const Json& after = json::get_arr(game.data, "inventory");

  // What left the bag, kind by kind, in the order the kinds first stand in the bag.
  std::vector<std::string> order;
  std::map<std::string, Json> kinds;
  for (const auto& stack : before) {
    if (json::get_str(stack, "id") != item_id) continue;
    const std::string key = kind_key(stack);
    auto [it, fresh] = kinds.try_emplace(key, Json::object());
    if (fresh) {
      order.push_back(key);
      it->second["id"] = stack["id"];
      it->second["qty"] = 0;
      if (json::has(stack, "quality")) it->second["quality"] = stack["quality"];
      // Stored under the modern key even when the stack had the old one, so bin entries made from
      // this result carry src_crop.
      if (!src_crop_of(stack).is_null()) it->second["src_crop"] = src_crop_of(stack);
    }
    it->second["qty"] = json::get_int(it->second, "qty") + json::get_int(stack, "qty");
  }
  for (const auto& stack : after) {
    auto it = kinds.find(kind_key(stack));
    // Subtracts what is still in the bag; a kind that was not touched ends at 0 and is left out
    // below.
    if (it != kinds.end()) it->second["qty"] = json::get_int(it->second, "qty") - json::get_int(stack, "qty");
  }
  Json taken = Json::array();
  // Kinds are listed by rank and, within a rank, in bag order. ship_item appends them to the bin
  // in this order, so the highest rank of a shipment is the first that retrieve_last_shipped hands
  // back.
  for (int rank = 0; rank <= 4; ++rank) {
    for (const auto& key : order) {
      const Json& kind = kinds[key];
      if (quality_rank(json::at(kind, "quality")) == rank && json::get_int(kind, "qty") > 0) taken.push_back(kind);
    }
  }
  return taken;
}

// ---- actions ----

bool bin_accepts(const ContentDb& content, std::string_view item_id) {
  return !json::get_bool(content.item(item_id), "notSellable", false) && category_of(content, item_id) != "seed";
}

ActionResult ship_item(GameState& game, std::string_view item_id, std::int64_t qty, const Json& quality,
               const Json& src_crop) {
  const ContentDb& content = game.content;
  if (qty <= 0) return ActionResult::fail("bad_quantity");
  if (!bin_accepts(content, item_id)) return ActionResult::fail("notSellable");
  // Which kinds leave the bag, and so what they are worth, is known only after the removal. This
  // copy undoes it if the bin turns out too valuable.
  const Json inventory_before = json::get_arr(game.data, "inventory");
  const auto taken = remove_by_kind(game, item_id, qty, quality, src_crop);
  if (!taken) return ActionResult::fail("no_item");

  // The bin must stay payable into a purse that still saves.
  Json bin = json::get_arr(game.data, "shipped_today");
  for (const auto& kind : *taken) bin.push_back(kind);
  // Values the whole bin, earlier entries included, because settle_shipping pays it as one sum.
  // shipped_today is not yet changed here, so restoring the bag undoes everything.
  if (purse_would_overflow(game, bin_total(game.data, content, bin))) {
    game.data["inventory"] = inventory_before;
    return ActionResult::fail("bad_quantity");
  }

  // One entry per kind taken, so a gold item is never paid or handed back as a plain one.
  Json events = Json::array();
  for (const auto& kind : *taken) {
    events.push_back({{"type", "ship"},
                      {"id", kind["id"]},
                      {"qty", kind["qty"]},
                      {"quality", text_or_null(json::at(kind, "quality"))},
                      {"src_crop", text_or_null(json::at(kind, "src_crop"))}});
  }
  game.data["shipped_today"] = std::move(bin);
  return ActionResult::success(std::move(events));
}

// Hands back the newest entry whole, one per call, so repeated calls empty the bin in reverse
// order.
ActionResult retrieve_last_shipped(GameState& game) {
  const Json& bin = json::get_arr(game.data, "shipped_today");
  if (bin.empty()) return ActionResult::fail("bin_empty");
  // A copy, since it is edited here and still read for the event after the bin's own entry is
  // erased.
  Json entry = bin.back();
  // An old save's entry names its crop as "srcCrop", which the bag would drop: jam must keep its crop.
  if (!json::has(entry, "src_crop") && json::has(entry, "srcCrop")) {
    entry["src_crop"] = entry["srcCrop"];
    entry.erase("srcCrop");
  }
  if (stack_would_overflow(game, entry)) return ActionResult::fail("bad_quantity");
  if (!game.add_item(entry)) return ActionResult::fail("inventory_full");
  // Erased only once the bag has accepted the item; done earlier, a full bag would lose it.
  game.data["shipped_today"].erase(game.data["shipped_today"].size() - 1);
  return ActionResult::success(Json::array({{{"type", "retrieve"},
                                        {"id", json::at(entry, "id")},
                                        {"qty", json::get_int(entry, "qty", 1)},
                                        {"quality", text_or_null(json::at(entry, "quality"))},
                                        {"src_crop", text_or_null(src_crop_of(entry))}}}));
}

// Merges entries of the same id, quality and src_crop into one report line: 3 and then 2 of a crop
// at 10 each become a quantity of 5 and a total of 50. The returned total is the worth of the bin,
// while credit_gold adds only what the purse has room for.
Json settle_shipping(GameState& game) {
  const ContentDb& content = game.content;
  Json lines = Json::array();
  // Remembers positions in `lines` rather than references, because adding a line can move the ones
  // already there.
  std::map<std::string, std::size_t> line_of;
  std::int64_t total = 0;
  for (const auto& entry : json::get_arr(game.data, "shipped_today")) {
    const std::int64_t each = sell_price(game.data, content, entry);
    const std::string key = json::as_text(json::at(entry, "id")) + "|" + json::as_text(json::at(entry, "quality")) +
                            "|" + json::as_text(json::at(entry, "src_crop"));
    auto found = line_of.find(key);
    if (found == line_of.end()) {
      const Json& row = content.item(json::get_str(entry, "id"));
      Json line = {{"id", json::at(entry, "id")},
                   {"name", json::has(row, "name") ? row["name"] : json::at(entry, "id")},
                   {"qty", 0},
                   {"each", each},
                   {"total", 0}};
      if (json::has(entry, "quality")) line["quality"] = entry["quality"];
      if (json::has(entry, "src_crop")) line["src_crop"] = entry["src_crop"];
      found = line_of.emplace(key, lines.size()).first;
      lines.push_back(std::move(line));
    }
    Json& line = lines[found->second];
    const std::int64_t qty = json::get_int(entry, "qty", 1);
    // A product or sum that does not fit is held at INT64_LIMIT, so settling runs to the end
    // instead of failing halfway.
    const std::int64_t amount = checked_mul(each, qty).value_or(INT64_LIMIT);
    line["qty"] = checked_add(json::get_int(line, "qty"), qty).value_or(INT64_LIMIT);
    line["total"] = checked_add(json::get_int(line, "total"), amount).value_or(INT64_LIMIT);
    total = checked_add(total, amount).value_or(INT64_LIMIT);
  }
  credit_gold(game, total);
  // Emptied only after the loop, which reads the bin in place. A second call then finds nothing
  // and pays nothing.
  game.data["shipped_today"] = Json::array();
  return {{"lines", std::move(lines)}, {"total", total}};
}

// `count` is a number of lots, not of items: 3 lots of a row with qty 5 and price 20 cost 60 and
// give 15 items.
ActionResult vendor_buy(GameState& game, std::string_view vendor_id, std::string_view item_id, std::int64_t count) {
  const ContentDb& content = game.content;
  if (count <= 0) return ActionResult::fail("bad_quantity");
  const Json& vendor = content.vendor(vendor_id);
  if (vendor.empty()) return ActionResult::fail("no_vendor");

  Json row;
  for (const auto& candidate : vendor_stock(game.data, content, vendor_id)) {
    if (json::get_str(candidate, "item") == item_id) {
      row = candidate;
      break;
    }
  }
  // Sorts out why the row is missing: the vendor is closed, or lists the item for another season
  // or week, or does not list it at all. The season answer covers a wrong week too.
  if (row.is_null()) {
    if (!vendor_open(game.data, content, vendor_id)) return ActionResult::fail("closed");
    for (const auto& any : json::get_arr(vendor, "stock")) {
      if (json::get_str(any, "item") == item_id) return ActionResult::fail("out_of_season");
    }
    return ActionResult::fail("not_stocked");
  }

  const std::int64_t price = json::get_int(row, "price", 0);
  const std::int64_t lot = json::get_int(row, "qty", 1);
  // A price of 0 is allowed, but a lot of 0 or less would charge gold for no goods.
  if (price < 0 || lot <= 0) return ActionResult::fail("bad_quantity");
  const auto cost = checked_mul(price, count);
  const auto quantity = checked_mul(lot, count);
  if (!cost || !quantity) return ActionResult::fail("bad_quantity");
  if (gold_of(game.data) < *cost) return ActionResult::fail("no_gold");

  const Json item = {{"id", std::string(item_id)}, {"qty", *quantity}};
  for (const auto& stack : json::get_arr(game.data, "inventory")) {
    if (GameState::stack_key(stack) != GameState::stack_key(item)) continue;
    const std::int64_t held = json::get_int(stack, "qty", 0);
    if (held < 0 || *quantity > INT64_LIMIT - held) return ActionResult::fail("bad_quantity");
    break;
  }
  if (stack_would_overflow(game, item)) return ActionResult::fail("bad_quantity");
  if (!game.add_item(item)) return ActionResult::fail("inventory_full");
  // Paid only after the bag took the goods, so a full bag costs nothing. The purse was compared
  // with the cost above and has not changed since, so it cannot drop below zero.
  game.data["gold"] = gold_of(game.data) - *cost;
  return ActionResult::success(Json::array({{{"type", "buy"},
                                        {"vendor", std::string(vendor_id)},
                                        {"item", std::string(item_id)},
                                        {"qty", *quantity},
                                        {"cost", *cost}}}));
}

ActionResult vendor_sell(GameState& game, std::string_view vendor_id, const Json& item) {
  const ContentDb& content = game.content;
  const Json& vendor = content.vendor(vendor_id);
  if (vendor.empty()) return ActionResult::fail("no_vendor");
  if (!vendor_open(game.data, content, vendor_id)) return ActionResult::fail("closed");
  const std::int64_t qty = json::get_int(item, "qty", 1);
  if (qty <= 0) return ActionResult::fail("bad_quantity");
  const std::string id = json::get_str(item, "id");
  const Json category = category_of(content, id);
  // An item without a content row has no category, unless it is jam, and is refused here before
  // the bag is touched.
  if (!category.is_string() || !list_has_text(json::at(vendor, "buysCategories"), category.get<std::string>())) {
    return ActionResult::fail("wrong_category");
  }

  const Json inventory_before = json::get_arr(game.data, "inventory");
  const auto taken = remove_by_kind(game, id, qty, json::at(item, "quality"), src_crop_of(item));
  if (!taken) return ActionResult::fail("no_item");

  // Each kind is paid at its own price: a gold stack taken for a plain request is paid as gold.
  Json events = Json::array();
  std::int64_t gain_total = 0;
  bool overflow = false;
  for (const auto& kind : *taken) {
    const auto gain = checked_mul(sell_price(game.data, content, kind), json::get_int(kind, "qty"));
    const auto sum = gain ? checked_add(gain_total, *gain) : std::nullopt;
    // Covers both a gain that does not fit and a sum that does not; the events gathered so far are
    // dropped with the refusal.
    if (!sum) {
      overflow = true;
      break;
    }
    gain_total = *sum;
    events.push_back({{"type", "sell"},
                      {"vendor", std::string(vendor_id)},
                      {"id", kind["id"]},
                      {"qty", kind["qty"]},
                      {"gain", *gain},
                      {"quality", text_or_null(json::at(kind, "quality"))},
                      {"src_crop", text_or_null(json::at(kind, "src_crop"))}});
  }
  // All or nothing, unlike credit_gold: a sale that the purse cannot hold in full returns every
  // item.
  if (overflow || purse_would_overflow(game, gain_total)) {
    game.data["inventory"] = inventory_before;
    return ActionResult::fail("bad_quantity");
  }
  game.data["gold"] = gold_of(game.data) + gain_total;
  return ActionResult::success(std::move(events));
}

ActionResult vendor_buy_upgrade(GameState& game, std::string_view vendor_id, std::string_view upgrade_id) {
  const ContentDb& content = game.content;
  if (!vendor_open(game.data, content, vendor_id)) return ActionResult::fail("closed");
  Json row;
  for (const auto& candidate : json::get_arr(content.vendor(vendor_id), "upgrades")) {
    if (json::get_str(candidate, "id") == upgrade_id) {
      row = candidate;
      break;
    }
  }
  if (row.is_null()) return ActionResult::fail("no_upgrade");
  // An unmet flag gives the same answer as an unknown id, so callers cannot tell a locked upgrade
  // from one that does not exist.
  if (json::has(row, "requiresFlag") &&
      !json::truthy(json::at(json::get_obj(game.data, "flags"), json::as_text(row["requiresFlag"])))) {
    return ActionResult::fail("no_upgrade");
  }
  // A row without a price, or with a negative one, is malformed: nothing to sell.
  const auto price = json::as_whole(json::at(row, "price"));
  if (!price || *price < 0) return ActionResult::fail("no_upgrade");
  const std::string id(upgrade_id);
  // Only rows marked `once` refuse a second purchase; any other row charges again and sets the
  // same mark.
  if (json::get_bool(row, "once", false) && json::truthy(json::at(json::get_obj(game.data, "upgrades"), id))) {
    return ActionResult::fail("already_owned");
  }
  if (!spend_gold(game.data, *price)) return ActionResult::fail("no_gold");
  json::ensure_obj(game.data, "upgrades")[id] = true;
  return ActionResult::success(Json::array({{{"type", "upgrade"}, {"id", id}, {"cost", *price}}}));
}

ActionResult buy_tool_upgrade(GameState& game, std::string_view tool) {
  const ContentDb& content = game.content;
  // The record has room for one pending tool, so a second order would overwrite the first.
  if (!json::at(game.data, "tool_pending").is_null()) return ActionResult::fail("already_upgrading");
  const Json& upgrades = json::get_obj(content.vendor("anvil"), "toolUpgrades");
  if (!list_has_text(json::at(upgrades, "tools"), tool)) return ActionResult::fail("bad_tool");
  const std::int64_t tier = json::get_int(json::get_obj(game.data, "tool_tiers"), tool, 0);
  // Guards the index into NEXT_TIER. A negative tier gets the same answer as a finished tool.
  if (tier < 0 || tier >= 3) return ActionResult::fail("maxed");
  const Json& row = json::get_obj(json::get_obj(upgrades, "tiers"), NEXT_TIER[tier]);
  // A tier row without its price, bars or bar kind, or with a negative price, cannot be reached.
  const auto price = json::as_whole(json::at(row, "gold"));
  const auto bars = json::as_whole(json::at(row, "bars"));
  const std::string bar_id = json::get_str(row, "barId");
  if (!price || *price < 0 || !bars || *bars <= 0 || bar_id.empty()) return ActionResult::fail("maxed");
  if (gold_of(game.data) < *price) return ActionResult::fail("no_gold");
  // The last step that can refuse. Gold was only compared above and is taken after this, so a
  // player short of bars keeps it.
  if (!game.remove_item(bar_id, *bars, std::nullopt, std::nullopt)) return ActionResult::fail("no_bars");
  game.data["gold"] = gold_of(game.data) - *price;
  const std::int64_t days = json::get_int(upgrades, "daysOut", 2);
  game.data["tool_pending"] = {{"tool", std::string(tool)}, {"days_left", days}};
  return ActionResult::success(
      Json::array({{{"type", "tool_upgrade_start"}, {"tool", std::string(tool)}, {"days_left", days}}}));
}

// Each call takes one off days_left. With 2 left, the first call stores 1 and returns no events;
// the second clears the order and raises the tier.
Json return_tool_upgrade(Json& record) {
  Json events = Json::array();
  Json& pending = record["tool_pending"];
  if (!pending.is_object()) {
    // Any other kind of value is reset to null, since buy_tool_upgrade refuses every order while
    // tool_pending is not null.
    if (!pending.is_null()) pending = nullptr;
    return events;
  }
  const std::int64_t left = json::get_int(pending, "days_left", 0) - 1;
  if (left > 0) {
    pending["days_left"] = left;
    return events;
  }
  // `pending` refers into the record, so the name must be copied out before the next line sets
  // that value to null.
  const std::string tool = json::get_str(pending, "tool");
  record["tool_pending"] = nullptr;
  // A saved pending tool is not trusted: an unknown one comes back as nothing, and no tier
  // passes the smith's last.
  if (std::find(SMITH_TOOLS.begin(), SMITH_TOOLS.end(), tool) == SMITH_TOOLS.end()) return events;
  Json& tiers = json::ensure_obj(record, "tool_tiers");
  const std::int64_t tier = std::min<std::int64_t>(MAX_TOOL_TIER, json::get_int(tiers, tool, 0) + 1);
  tiers[tool] = tier;
  events.push_back({{"type", "tool_upgraded"}, {"tool", tool}, {"tier", tier}});
  return events;
}

}  // namespace loamridge::Economy
