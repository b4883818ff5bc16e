/*
 * Runs the request board: stamps are posted weekly, expire by day and are paid out when the bag
 * can meet the ask. The board in the record holds ids and days, while the wording, ask and reward
 * stay in the content and are looked up by id. roll_day() is the nightly entry and calls
 * post_week() on the posting day; fulfil() takes goods according to delivery_plan(), the same plan
 * can_fulfil() tests. The public functions that touch the board go through ensure_board() first,
 * as the code after it relies on the open and done arrays.
 */
#include "sim/requests.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/economy.hpp"
#include "sim/game_event.hpp"
#include "sim/npcs.hpp"

namespace loamridge::Requests {

namespace {

const Json& section(const ContentDb& content) { return content.section("requests"); }
const Json& rules(const ContentDb& content) { return json::get_obj(section(content), "rules"); }
const Json& rows(const ContentDb& content) { return json::get_arr(section(content), "requests"); }

std::int64_t rule(const ContentDb& content, std::string_view key, std::int64_t fallback) {
  return json::whole_or(json::at(rules(content), key), fallback);
}

// Gives the shared empty object when no row has the id, so callers test empty() to spot a request
// the content does not have.
const Json& request_row(const ContentDb& content, std::string_view id) {
  for (const auto& row : rows(content)) {
    if (row.is_object() && json::as_text(json::at(row, "id")) == id) return row;
  }
  return json::empty_object();
}

std::int64_t year_of(const Json& record) { return json::whole_or(json::at(record, "year"), 1); }

bool in_season(const Json& row, const std::string& season) {
  // No seasons key means all year round, whereas an empty list matches no season.
  if (!json::has(row, "seasons")) return true;
  for (const auto& s : json::get_arr(row, "seasons")) {
    if (json::as_text(s) == season) return true;
  }
  return false;
}

Json stamp_event(std::string_view type, const Json& fields) { return GameEvent::make(type, fields); }

}  // namespace

Json& ensure_board(Json& record) {
  Json& board = json::ensure_obj(record, "board");
  if (!board.contains("week")) board["week"] = 0;
  json::ensure_arr(board, "open");
  Json& done = json::ensure_arr(board, "done");
  const std::string season = json::get_str(record, "season");
  const std::int64_t year = year_of(record);
  // Finished requests are remembered for the current season and year alone. One done in spring of
  // year 1 is kept off the board for the rest of that spring and can be drawn again once the
  // season turns.
  Json kept = Json::array();
  for (const auto& row : done) {
    if (row.is_object() && json::as_text(json::at(row, "season")) == season && json::as_whole(json::at(row, "year")) == year) {
      kept.push_back(row);
    }
  }
  if (kept.size() != done.size()) done = std::move(kept);
  return board;
}

Json post_week(GameState& game) {
  Json& record = game.data;
  const ContentDb& content = game.content;
  Json& board = ensure_board(record);
  const std::string season = json::get_str(record, "season");

  // Both open and finished ids are barred, so a request is neither on the board twice nor repeated
  // within a season.
  std::set<std::string> used;
  for (const auto& stamp : board["open"]) used.insert(json::as_text(json::at(stamp, "id")));
  for (const auto& row : board["done"]) used.insert(json::as_text(json::at(row, "id")));

  std::vector<const Json*> candidates;
  for (const auto& row : rows(content)) {
    if (row.is_object() && !used.count(json::as_text(json::at(row, "id"))) && in_season(row, season)) candidates.push_back(&row);
  }
  // Drawn on every run, even with no slot free, so the generator moves the same way each week.
  game.rng.shuffle(candidates);

  const std::int64_t slots = std::max<std::int64_t>(0, rule(content, "slots", DEFAULT_SLOTS));
  // With 3 slots and 2 open, 1 is free. If the content allows fewer slots than are open, this
  // stays at 0; a negative count would turn huge in the unsigned cast below.
  const std::int64_t free = std::max<std::int64_t>(0, slots - static_cast<std::int64_t>(board["open"].size()));
  // Counts posting runs, so it rises even when no slot is free.
  board["week"] = json::whole_or(board["week"], 0) + 1;

  const std::int64_t today = Calendar::absolute_day(record);
  // The posting day counts as the first day: posted on day 10 with a lifetime of 7, the stamp
  // expires on day 16, can still be filled that day, and is removed on day 17.
  const std::int64_t lifetime = rule(content, "lifetimeDays", DEFAULT_LIFETIME_DAYS);
  Json events = Json::array();
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(free), candidates.size());
  for (std::size_t i = 0; i < count; ++i) {
    const std::string id = json::as_text(json::at(*candidates[i], "id"));
    // A lifetime below one day would stamp an expiry before the posting, which no save holds.
    board["open"].push_back({{"id", id}, {"posted_day", today}, {"expires_day", today + std::max<std::int64_t>(lifetime, 1) - 1}});
    events.push_back(stamp_event("request_posted", {{"id", id}, {"npc", json::at(*candidates[i], "npc")}}));
  }
  return events;
}

// Expiry comes before posting, so slots freed this morning can be filled at once. Expired ids do
// not go into done, which means the same request may be drawn again.
Json roll_day(GameState& game, std::string_view weekday) {
  Json& board = ensure_board(game.data);
  const std::int64_t today = Calendar::absolute_day(game.data);
  Json events = Json::array();
  Json& open = board["open"];
  // Walks backwards so that an erase does not shift stamps still to be checked.
  for (std::size_t i = open.size(); i-- > 0;) {
    if (json::whole_or(json::at(open[i], "expires_day"), -1) < today) {
      // Inserting at the front undoes the backward walk, so the events come out in board order.
      events.insert(events.begin(), stamp_event("request_expired", {{"id", json::at(open[i], "id")}}));
      open.erase(i);
    }
  }
  const std::string posted_on = json::has(rules(game.content), "postedOn")
                                    ? json::as_text(rules(game.content)["postedOn"])
                                    : std::string(DEFAULT_POSTED_ON);
  // Compared as text, so postedOn has to use the same short names as the calendar, such as "mon".
  if (weekday == posted_on) {
    for (auto& e : post_week(game)) events.push_back(std::move(e));
  }
  return events;
}

Json open_requests(Json& record, const ContentDb& content) {
  const Json& board = ensure_board(record);
  const std::int64_t today = Calendar::absolute_day(record);
  Json out = Json::array();
  for (const auto& stamp : board["open"]) {
    const Json& row = request_row(content, json::as_text(json::at(stamp, "id")));
    // A stamp whose request has left the content is not listed, but it stays on the board and
    // holds its slot until it expires.
    if (row.empty()) continue;
    // Starts from a copy of the content row, then lays the stamp's own days over it.
    Json entry = row;
    entry["id"] = json::at(stamp, "id");
    entry["posted_day"] = json::at(stamp, "posted_day");
    entry["expires_day"] = json::at(stamp, "expires_day");
    // Today is included: with expiry on day 16 this shows 7 on day 10 and 1 on day 16.
    entry["days_remaining"] = std::max<std::int64_t>(0, json::whole_or(json::at(stamp, "expires_day"), -1) - today + 1);
    out.push_back(std::move(entry));
  }
  return out;
}

// Each key present in the ask must match and absent keys do not restrict, so an ask with none of
// the three accepts any stack.
bool stack_meets_ask(const Json& stack, const ContentDb& content, const Json& ask) {
  if (!stack.is_object()) return false;
  const std::string id = json::as_text(json::at(stack, "id"));
  if (json::has(ask, "item") && json::as_text(ask["item"]) != id) return false;
  if (json::has(ask, "category")) {
    const Json category = Economy::category_of(content, id);
    if (!category.is_string() || category.get<std::string>() != json::as_text(ask["category"])) return false;
  }
  // A stack without a quality counts as normal.
  return !json::has(ask, "quality") || json::get_str(stack, "quality", "normal") == json::as_text(ask["quality"]);
}

// Chooses what to take without touching the bag, in bag order. nullopt means the ask cannot be met
// in full, since partial deliveries are not planned.
std::optional<Json> delivery_plan(const Json& record, const ContentDb& content, const Json& ask) {
  std::vector<const Json*> eligible;
  for (const auto& stack : json::get_arr(record, "inventory")) {
    if (stack_meets_ask(stack, content, ask)) eligible.push_back(&stack);
  }
  Json plan = Json::array();
  // This form wants a number of different items, one of each, and takes precedence over qty.
  if (json::has(ask, "distinct")) {
    const std::int64_t wanted = json::whole_or(ask["distinct"], 0);
    std::set<std::string> taken;
    for (const Json* stack : eligible) {
      if (static_cast<std::int64_t>(taken.size()) >= wanted) break;
      const std::string id = json::as_text((*stack)["id"]);
      // Another stack of an item already taken adds nothing to the variety.
      if (!taken.insert(id).second) continue;
      plan.push_back({{"id", id}, {"qty", 1}, {"quality", json::at(*stack, "quality")}});
    }
    if (static_cast<std::int64_t>(taken.size()) < wanted) return std::nullopt;
    return plan;
  }
  // Fills the amount across stacks: for 5 wanted from stacks of 3 and 4, the plan takes 3 and then
  // 2.
  std::int64_t needed = json::whole_or(json::at(ask, "qty"), 1);
  for (const Json* stack : eligible) {
    if (needed <= 0) break;
    const std::int64_t take = std::min(needed, json::whole_or(json::at(*stack, "qty"), 0));
    if (take <= 0) continue;
    plan.push_back({{"id", json::as_text((*stack)["id"])}, {"qty", take}, {"quality", json::at(*stack, "quality")}});
    needed -= take;
  }
  if (needed > 0) return std::nullopt;
  return plan;
}

// Takes a mutable record because ensure_board() may add missing fields or drop old finished rows.
bool can_fulfil(Json& record, const ContentDb& content, std::string_view request_id) {
  const Json& board = ensure_board(record);
  const bool open = std::any_of(board["open"].begin(), board["open"].end(),
                                [&](const Json& stamp) { return json::as_text(json::at(stamp, "id")) == request_id; });
  const Json& row = request_row(content, request_id);
  return open && !row.empty() && delivery_plan(record, content, json::get_obj(row, "ask")).has_value();
}

ActionResult fulfil(GameState& game, std::string_view request_id) {
  Json& record = game.data;
  const ContentDb& content = game.content;
  Json& board = ensure_board(record);
  Json& open = board["open"];
  // The size stands for "not found", as no valid position can equal it.
  std::size_t at = open.size();
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (json::as_text(json::at(open[i], "id")) == request_id) {
      at = i;
      break;
    }
  }
  const Json& row = request_row(content, request_id);
  if (at == open.size() || row.empty()) return ActionResult::fail("not_open");
  const auto plan = delivery_plan(record, content, json::get_obj(row, "ask"));
  if (!plan) return ActionResult::fail("missing_items");

  // Every removal is tried on the bag first, so a refusal leaves it exactly as it was.
  const Json bag_before = json::get_arr(record, "inventory");
  for (const auto& take : *plan) {
    // The quality goes along as a filter so that the removal matches the stacks the plan chose.
    if (!game.remove_item(take["id"].get<std::string>(), take["qty"].get<std::int64_t>(), Economy::item_filter(take["quality"]))) {
      // Earlier removals in this loop may have gone through, so the whole bag is put back rather
      // than just this entry.
      record["inventory"] = bag_before;
      return ActionResult::fail("missing_items");
    }
  }

  const std::string npc = json::as_text(json::at(row, "npc"));
  // The event reports the amount credit_gold() returns, not the figure in the row.
  const std::int64_t gold = Economy::credit_gold(game, json::whole_or(json::at(row, "gold"), 0));
  const std::int64_t points = rule(content, "heartPoints", DEFAULT_HEART_POINTS);
  Npcs::add_hearts(record, content, npc, points);
  // Read before the erase, after which this position no longer refers to the stamp.
  const Json posted_day = json::at(open[at], "posted_day");
  open.erase(at);
  // Season and year are stored because ensure_board() uses them to decide how long the row is
  // kept.
  board["done"].push_back({{"id", std::string(request_id)}, {"season", json::get_str(record, "season")}, {"year", year_of(record)}});
  return ActionResult::success(Json::array(
      {GameEvent::make("request_fulfilled", {{"id", std::string(request_id)}, {"npc", npc}, {"gold", gold}, {"points", points}, {"posted_day", posted_day}})}));
}

}  // namespace loamridge::Requests
