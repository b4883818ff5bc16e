/*
 * Runs a festival from the entry check to the walk home, with its activities, stalls and rewards.
 * enter builds a session object under run.festival in the game record, the activity functions look
 * it up and change it there, and leave sets it to null. The session's flow string decides which
 * activity functions accept it, while stalls and prizes need only a session. Progress and tokens
 * live in the session and end with it; attendance flags and purchase counts sit outside it, keyed
 * by year. Hours, prices, thresholds and rewards come from content.
 */
#include "sim/festivals.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/economy.hpp"
#include "sim/game_event.hpp"
#include "sim/npcs.hpp"
#include "sim/rules.hpp"

namespace loamridge::Festivals {

namespace {

const Json& shell(const ContentDb& content) { return json::get_obj(content.section("festivals"), "shell"); }

// The fallback is text in the same form as the content value, since both go through time_to_min.
// It applies when the key is missing or is not a string.
std::int64_t shell_time(const ContentDb& content, std::string_view key, std::string_view fallback) {
  const Json& value = json::at(shell(content), key);
  return Rules::time_to_min(value.is_string() ? std::string_view(value.get_ref<const std::string&>()) : fallback);
}

std::int64_t clock_of(const Json& record) { return json::whole_or(json::at(json::get_obj(record, "run"), "time_min"), 360); }

// Carries the year, so attendance in one year does not block the next: id winterbone in year 2
// gives festival_winterbone_y2. A missing year counts as 1.
std::string attended_flag(const Json& record, const Json& festival) {
  return printf_text("festival_%s_y%lld", json::as_text(json::at(festival, "id")).c_str(),
                     static_cast<long long>(json::whole_or(json::at(record, "year"), 1)));
}

bool attended(const Json& record, const Json& festival) {
  return json::truthy(json::at(json::get_obj(record, "flags"), attended_flag(record, festival)));
}

// Returns a pointer into the record, so it must not be used once run.festival has been replaced. A
// lookup may create run and a null festival entry; session_of reads without adding either.
Json* session(Json& record) {
  Json& run = json::ensure_obj(record, "run");
  Json& s = run["festival"];
  return s.is_object() ? &s : nullptr;
}

const Json* session_of(const Json& record) {
  const Json& s = json::at(json::get_obj(record, "run"), "festival");
  return s.is_object() ? &s : nullptr;
}

// Null stands both for no session and for a session of another flow, which is why callers answer
// wrong_flow in both cases.
Json* session_with_flow(Json& record, std::string_view flow) {
  Json* s = session(record);
  return s != nullptr && json::get_str(*s, "flow") == flow ? s : nullptr;
}

const Json& row_of(const ContentDb& content, const Json& s) { return content.festival(json::get_str(s, "id")); }
const Json& params_of(const ContentDb& content, const Json& s) { return json::get_obj(row_of(content, s), "params"); }

// Walks the content's npc list, not the record, so the points go to everyone listed there.
void give_hearts_all(GameState& game, std::int64_t points) {
  if (points == 0) return;
  for (const auto& npc : json::get_arr(game.content.section("npcs"), "npcs")) {
    if (npc.is_object()) Npcs::add_hearts(game.data, game.content, json::as_text(json::at(npc, "id")), points);
  }
}

// Items may carry the crop under either spelling; src_crop wins when both are present.
std::string source_crop(const Json& item) {
  if (json::has(item, "src_crop")) return json::as_text(item["src_crop"]);
  return json::as_text(json::at(item, "srcCrop"));
}

}  // namespace

Json today(const Json& record, const ContentDb& content) {
  return Calendar::festival_on(content, json::get_str(record, "season"), json::whole_or(json::at(record, "day"), 1));
}

// Success carries the festival row, which enter uses to build the session. The inside check comes
// before the attended one because enter sets both, so a player still inside gets already_inside.
ActionResult can_enter(const Json& record, const ContentDb& content) {
  const Json festival = today(record, content);
  if (festival.empty()) return ActionResult::fail("no_festival");
  if (session_of(record) != nullptr) return ActionResult::fail("already_inside");
  if (attended(record, festival)) return ActionResult::fail("already_attended");
  const Json& hours = json::get_obj(shell(content), "hours");
  const std::int64_t now = clock_of(record);
  const std::int64_t from = Rules::time_to_min(json::get_str(hours, "from"));
  const std::int64_t to = Rules::time_to_min(json::get_str(hours, "to"));
  // Both ends are inclusive: a clock exactly on the closing time still gets in.
  if (now < from || now > to) return ActionResult::fail("closed");
  ActionResult ok = ActionResult::success();
  ok.set("ok", true).set("festival", festival);
  return ok;
}

// Entering lifts the lock at once, because enter sets the attended flag. Otherwise it ends when
// the clock reaches the unlock time, that minute included.
bool is_town_locked(const Json& record, const ContentDb& content) {
  const Json festival = today(record, content);
  if (festival.empty() || attended(record, festival)) return false;
  return clock_of(record) < shell_time(content, "townLockedUntil", DEFAULT_TOWN_LOCKED_UNTIL);
}

// Each flow gets just the fields its own functions read and write later, and an unknown flow gets
// only id and flow.
ActionResult enter(GameState& game) {
  ActionResult gate = can_enter(game.data, game.content);
  if (!gate.ok()) return gate;
  // row and params point into gate, so gate has to stay alive and unchanged until the function
  // returns.
  const Json& row = gate["festival"];
  const Json& params = json::get_obj(row, "params");
  const std::string flow = json::get_str(row, "flow");
  Json s = {{"id", json::at(row, "id")}, {"flow", flow}};
  if (flow == "timedPickup") {
    s["seconds_left"] = json::get_num(params, "seconds", DEFAULT_SECONDS);
    s["balls_left"] = json::whole_or(json::at(params, "balls"), DEFAULT_BALLS);
    s["collected"] = 0;
    // Drawn once on entry and kept in the session. It uses game.rng, as the gift pick in
    // winterbone_give does, so adding or moving a draw here can change what later draws give.
    s["rival_score"] = game.rng.range_int(json::whole_or(json::at(params, "rivalScoreMin"), 0),
                                          json::whole_or(json::at(params, "rivalScoreMax"), 0));
    s["started"] = false;
    s["resolved"] = false;
  } else if (flow == "race") {
    s["next"] = 0;
    s["started"] = false;
    s["elapsed_min"] = 0.0;
    s["resolved"] = false;
  } else if (flow == "submitScore") {
    s["submitted"] = false;
    s["tokens"] = 0;
  } else if (flow == "giftExchange") {
    s["exchanged"] = false;
  }
  json::ensure_obj(game.data, "run")["festival"] = std::move(s);
  // Attendance is recorded on entry, not on completion, so leaving early still uses up this year's
  // visit.
  json::ensure_obj(game.data, "flags")[attended_flag(game.data, row)] = true;
  return ActionResult::success(Json::array({GameEvent::make("festival_enter", {{"id", json::at(row, "id")}, {"map", json::at(shell(game.content), "map")}})}));
}

// Unspent tokens and unfinished activities are dropped with the session; nothing is paid out here.
ActionResult leave(Json& record, const ContentDb& content) {
  Json* s = session(record);
  if (s == nullptr) return ActionResult::fail("not_inside");
  // Copied, not referenced: s points into the object that the next assignment overwrites, and the
  // event still needs the id.
  const Json id = json::at(*s, "id");
  record["run"]["festival"] = nullptr;
  // Whatever the clock said: leaving a festival ends the day at the return time.
  record["run"]["time_min"] = shell_time(content, "returnTime", DEFAULT_RETURN_TIME);
  return ActionResult::success(Json::array({GameEvent::make("festival_leave", {{"id", id}, {"return_map", "farm"}})}));
}

// Entering only prepares the countdown. Until this call ball_pickup refuses and ball_tick leaves
// the seconds alone.
ActionResult ball_start(Json& record) {
  Json* s = session_with_flow(record, "timedPickup");
  if (s == nullptr) return ActionResult::fail("wrong_flow");
  if (json::get_bool(*s, "started")) return ActionResult::fail("already_started");
  (*s)["started"] = true;
  return ActionResult::success(Json::array({GameEvent::make("ball_day_start", {{"seconds", json::at(*s, "seconds_left")}, {"balls", json::at(*s, "balls_left")}})}));
}

// Only moves the counters. Taking the last ball does not settle the game: the next ball_tick sees
// zero balls left and pays the reward.
ActionResult ball_pickup(Json& record) {
  Json* s = session_with_flow(record, "timedPickup");
  if (s == nullptr) return ActionResult::fail("wrong_flow");
  // The time is checked here as well as in ball_tick, so a session with no seconds left refuses
  // pickups even while it is unresolved.
  if (!json::get_bool(*s, "started") || json::get_bool(*s, "resolved") || json::get_num(*s, "seconds_left", 0.0) <= 0.0) {
    return ActionResult::fail("not_running");
  }
  const std::int64_t left = json::whole_or(json::at(*s, "balls_left"), 0);
  if (left <= 0) return ActionResult::fail("no_balls");
  (*s)["balls_left"] = left - 1;
  (*s)["collected"] = json::whole_or(json::at(*s, "collected"), 0) + 1;
  return ActionResult::success(Json::array({GameEvent::make("ball_day_pickup", {{"collected", (*s)["collected"]}, {"balls_left", (*s)["balls_left"]}})}));
}

// Can be called whether or not a game is running: with nothing to advance it returns success
// without events. The result event comes once, on the tick that ends the game.
ActionResult ball_tick(GameState& game, double seconds) {
  Json* s = session_with_flow(game.data, "timedPickup");
  if (s == nullptr || !json::get_bool(*s, "started") || json::get_bool(*s, "resolved")) return ActionResult::success();
  // A non-finite step counts as zero, which keeps NaN out of the saved countdown, and the
  // countdown stops at 0.
  const double left = std::max(0.0, json::get_num(*s, "seconds_left", 0.0) - (std::isfinite(seconds) ? seconds : 0.0));
  (*s)["seconds_left"] = left;
  const std::int64_t balls = json::whole_or(json::at(*s, "balls_left"), 0);
  // Either limit ends the game: 12.5 seconds left with 0 balls resolves now, and so does 0 seconds
  // with balls remaining. The resolved mark then makes later ticks return early, so the reward is
  // paid once.
  if (left > 0.0 && balls > 0) return ActionResult::success();
  (*s)["resolved"] = true;
  const std::int64_t collected = json::whole_or(json::at(*s, "collected"), 0);
  const Json& params = params_of(game.content, *s);
  // The threshold itself wins: with a threshold of 10, collecting 10 takes winReward and 9 takes
  // loseReward.
  const bool won = collected >= json::whole_or(json::at(params, "winThreshold"), DEFAULT_WIN_THRESHOLD);
  const Json& reward = json::get_obj(params, won ? "winReward" : "loseReward");
  const std::int64_t gold = json::whole_or(json::at(reward, "gold"), 0);
  Economy::credit_gold(game, gold);
  if (json::has(reward, "trophy")) game.grant_item_or_queue({{"id", json::as_text(reward["trophy"])}, {"qty", 1}});
  return ActionResult::success(Json::array({GameEvent::make("ball_day_result", {{"won", won}, {"collected", collected}, {"gold", gold}})}));
}

// Turns elapsed milliseconds into race minutes at 3500 ms per 10 minutes, so a step of 7000 adds
// 20.0. Time before the first tagged flag is not counted.
void race_step(Json& record, double ms) {
  Json* s = session_with_flow(record, "race");
  if (s == nullptr) return;
  // A session without the started field counts as started once a flag has been tagged, that is
  // when next is above 0.
  if (!s->contains("started")) (*s)["started"] = json::whole_or(json::at(*s, "next"), 0) > 0;
  if (!json::get_bool(*s, "started") || json::get_bool(*s, "resolved")) return;
  // Negative and non-finite steps become zero, so the race clock cannot run backwards or turn into
  // NaN.
  const double step = std::isfinite(ms) ? std::max(0.0, ms) : 0.0;
  (*s)["elapsed_min"] = json::get_num(*s, "elapsed_min", 0.0) + step * 10.0 / 3500.0;
}

// Flags must be tagged in content order. next is the zero-based index of the flag due, and tagging
// the last one settles the race and pays its tier.
ActionResult race_tag(GameState& game, std::string_view anchor) {
  Json* s = session_with_flow(game.data, "race");
  if (s == nullptr) return ActionResult::fail("wrong_flow");
  if (json::get_bool(*s, "resolved")) return ActionResult::fail("already_ran");
  const Json& params = params_of(game.content, *s);
  const Json& flags = json::get_arr(params, "flags");
  const auto total = static_cast<std::int64_t>(flags.size());
  // Clamping keeps a stored index from reaching outside the current flag list. An index at the
  // end, or an empty list, is then answered as already_ran.
  const std::int64_t next = std::clamp<std::int64_t>(json::whole_or(json::at(*s, "next"), 0), 0, total);
  if (next >= total) return ActionResult::fail("already_ran");
  if (json::as_text(flags[static_cast<std::size_t>(next)]) != anchor) {
    // Tells a real flag tagged out of turn from an anchor that is no flag at all; neither changes
    // the session.
    const bool is_flag = std::any_of(flags.begin(), flags.end(), [&](const Json& f) { return json::as_text(f) == anchor; });
    if (!is_flag) return ActionResult::fail("not_a_flag");
    // wanted is counted from one: when the flag at index 2 is due, it reports 3.
    return std::move(ActionResult::fail("wrong_flag").set("wanted", next + 1));
  }
  // The first flag starts the clock, so the walk to it costs no time.
  if (next == 0) (*s)["started"] = true;
  (*s)["next"] = next + 1;
  if (next + 1 < total) {
    ActionResult progress = ActionResult::success();
    progress.set("progress", next + 1).set("total", total);
    return progress;
  }
  // Part minutes round up and the least is 1: 20.1 becomes 21, and a race with a single flag
  // finishes at 1 because no time has been counted.
  const std::int64_t minutes = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(json::get_num(*s, "elapsed_min", 0.0))));
  const Json& tiers = json::get_arr(params, "tiers");
  Json tier = Json::object();
  // The first tier whose lte is at least the minutes wins, so tiers must run from fastest to
  // slowest. With limits 30, 45 and 60, a 31-minute run takes the second. A tier without lte reads
  // as 0 and cannot match here, as minutes is at least 1.
  for (const auto& row : tiers) {
    if (json::whole_or(json::at(row, "lte"), 0) >= minutes) {
      tier = row;
      break;
    }
  }
  // No tier reached: the last one. A race without tiers pays nothing rather than read past the list.
  if (tier.empty() && !tiers.empty()) tier = tiers.back();
  (*s)["resolved"] = true;
  give_hearts_all(game, json::whole_or(json::at(tier, "heartsAll"), 0));
  Economy::credit_gold(game, json::whole_or(json::at(tier, "gold"), 0));
  ActionResult done = ActionResult::success(Json::array({GameEvent::make("race_done", {{"minutes", minutes}, {"result", json::at(tier, "result")}})}));
  done.set("minutes", minutes).set("tier", tier);
  return done;
}

// Two items match only when id, quality and source crop all agree, for example jam|gold|berry. A
// missing quality gives an empty part, so it does not match a stack explicitly marked normal.
std::string exact_key(const Json& item) {
  const Json& quality = json::at(item, "quality");
  return json::as_text(json::at(item, "id")) + "|" + (quality.is_null() ? std::string() : json::as_text(quality)) + "|" + source_crop(item);
}

// Each entry of items stands for one unit, whatever qty it carries. The work runs in order:
// validate, check holdings, remove, score. A refusal therefore leaves both bag and session as they
// were.
ActionResult submit_items(GameState& game, const Json& items) {
  Json* s = session_with_flow(game.data, "submitScore");
  if (s == nullptr) return ActionResult::fail("wrong_flow");
  if (json::get_bool(*s, "submitted")) return ActionResult::fail("already_submitted");
  const Json& params = params_of(game.content, *s);
  if (!items.is_array() || items.empty() ||
      static_cast<std::int64_t>(items.size()) > json::whole_or(json::at(params, "submitCount"), DEFAULT_SUBMIT_COUNT)) {
    return ActionResult::fail("bad_count");
  }
  // Equal entries are merged so that they are checked against the bag together: two of A and one
  // of B become (A, 2) and (B, 1). Checked one by one, a single held A would satisfy both
  // requests.
  std::vector<std::pair<std::string, std::int64_t>> groups;
  for (const auto& item : items) {
    const std::string key = exact_key(item);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
    if (it == groups.end()) {
      groups.emplace_back(key, 1);
    } else {
      ++it->second;
    }
  }
  Json& bag = json::ensure_arr(game.data, "inventory");
  // Every group is checked before anything is taken, so a shortage in a later group cannot leave
  // an earlier one already removed.
  for (const auto& [key, count] : groups) {
    std::int64_t held = 0;
    for (const auto& stack : bag) {
      if (exact_key(stack) == key) held += json::whole_or(json::at(stack, "qty"), 0);
    }
    if (held < count) return ActionResult::fail("no_item");
  }
  for (const auto& [key, count] : groups) {
    std::int64_t need = count;
    // Going from the end means an erase does not shift the stacks still to be visited. Needing 3
    // with a last matching stack of 2, it erases that stack and takes 1 from an earlier one.
    for (std::size_t i = bag.size(); i-- > 0 && need > 0;) {
      if (exact_key(bag[i]) != key) continue;
      const std::int64_t qty = json::whole_or(json::at(bag[i], "qty"), 0);
      const std::int64_t take = std::min(qty, need);
      need -= take;
      if (qty - take <= 0) {
        bag.erase(i);
      } else {
        bag[i]["qty"] = qty - take;
      }
    }
  }
  std::int64_t score = 0;
  for (const auto& item : items) {
    const Json& quality = json::at(item, "quality");
    // Rounds down per item, not on the total: a price of 35 at 1.25 gives 43, so two of them score
    // 86 and not 87. A missing quality is priced as normal, though exact_key keeps the two apart.
    score += static_cast<std::int64_t>(std::floor(static_cast<double>(Economy::base_price(game.content, item)) *
                                                  Economy::quality_mult(game.content, quality.is_null() ? Json("normal") : quality)));
  }
  (*s)["submitted"] = true;
  ActionResult result = ActionResult::success();
  Json event = {{"id", json::at(*s, "id")}};
  // The presence of categoryBonus, even at 0, selects scoring that also awards tokens. Without it
  // only the score is reported and the session's tokens keep the 0 set by enter.
  if (json::has(params, "categoryBonus")) {
    const std::int64_t bonus = json::whole_or(params["categoryBonus"], 0);
    for (const auto& category : json::get_arr(params, "categories")) {
      // A category counts once however many items belong to it, so three of one category earn one
      // bonus and three different listed ones earn three.
      const bool present = std::any_of(items.begin(), items.end(), [&](const Json& item) {
        return Economy::category_of(game.content, json::as_text(json::at(item, "id"))) == category;
      });
      if (present) score += bonus;
    }
    // The first matching tier ends the search, so the most demanding tier must come first. gt
    // excludes its limit and gte includes it: a score of 100 misses gt 100 but meets gte 100. No
    // match leaves 0 tokens.
    std::int64_t tokens = 0;
    for (const auto& tier : json::get_arr(params, "tokenTiers")) {
      const bool gt = json::has(tier, "gt") && static_cast<double>(score) > json::get_num(tier, "gt", 0.0);
      const bool gte = json::has(tier, "gte") && static_cast<double>(score) >= json::get_num(tier, "gte", 0.0);
      if (gt || gte) {
        tokens = json::whole_or(json::at(tier, "tokens"), 0);
        break;
      }
    }
    (*s)["tokens"] = tokens;
    event["score"] = score;
    event["tokens"] = tokens;
    result.set("score", score).set("tokens", tokens);
  } else {
    event["score"] = score;
    result.set("score", score);
  }
  result.add_event(GameEvent::make("festival_score", event));
  return result;
}

// Spends the tokens that submit_items left in the session. The flow is not checked: any festival
// whose params hold a prizeStall array will do.
ActionResult fair_redeem(GameState& game, std::int64_t prize_index) {
  Json* s = session(game.data);
  if (s == nullptr) return ActionResult::fail("not_inside");
  const Json& params = params_of(game.content, *s);
  if (!json::has(params, "prizeStall") || !params["prizeStall"].is_array()) return ActionResult::fail("no_stall");
  const Json& prizes = params["prizeStall"];
  if (prize_index < 0 || prize_index >= static_cast<std::int64_t>(prizes.size())) return ActionResult::fail("no_prize");
  const Json& prize = prizes[static_cast<std::size_t>(prize_index)];
  // A missing or negative price becomes 0, so a prize cannot add tokens.
  const std::int64_t cost = std::max<std::int64_t>(0, json::whole_or(json::at(prize, "tokens"), 0));
  const std::int64_t tokens = json::whole_or(json::at(*s, "tokens"), 0);
  if (tokens < cost) return ActionResult::fail("no_tokens");
  Json event = {{"tokens", cost}, {"left", tokens - cost}};
  if (json::has(prize, "item")) {
    const Json item = {{"id", json::as_text(prize["item"])}, {"qty", std::max<std::int64_t>(1, json::whole_or(json::at(prize, "qty"), 1))}};
    // The item goes in before the tokens come off, so a full inventory costs nothing.
    if (Economy::stack_would_overflow(game, item) || !game.add_item(item)) return ActionResult::fail("inventory_full");
    event["item"] = item["id"];
    event["qty"] = item["qty"];
  }
  // A prize may hold both an item and gold, and then gives both. The event reports what
  // credit_gold returns, not the amount listed.
  if (json::has(prize, "gold")) event["gold"] = Economy::credit_gold(game, json::whole_or(prize["gold"], 0));
  (*s)["tokens"] = tokens - cost;
  return ActionResult::success(Json::array({GameEvent::make("fair_prize", event)}));
}

// Checks everything first, then adds the item, and takes the gold last, so each refusal leaves the
// purse and the yearly count untouched.
ActionResult stall_buy(GameState& game, std::string_view item_id, std::int64_t count) {
  Json* s = session(game.data);
  if (s == nullptr) return ActionResult::fail("not_inside");
  if (count <= 0) return ActionResult::fail("bad_count");
  const Json* entry = nullptr;
  for (const auto& row : json::get_arr(row_of(game.content, *s), "stall")) {
    if (json::as_text(json::at(row, "item")) == item_id) {
      entry = &row;
      break;
    }
  }
  if (entry == nullptr) return ActionResult::fail("not_stocked");
  // The counter's name holds festival, item and year, so a new year starts from zero and the same
  // item at another festival is counted apart.
  const std::string stat = printf_text("stall_%s_%s_y%lld", json::get_str(*s, "id").c_str(), std::string(item_id).c_str(),
                                       static_cast<long long>(json::whole_or(json::at(game.data, "year"), 1)));
  const bool capped = json::has(*entry, "maxPerYear");
  const std::int64_t bought = json::whole_or(json::at(json::get_obj(game.data, "stats"), stat), 0);
  if (capped) {
    // With a cap of 5 and 3 already bought, 2 more pass and 3 are refused. A sum that overflows
    // has no value and is refused as over the cap too.
    const auto total = Economy::checked_add(bought, count);
    if (!total || *total > json::whole_or((*entry)["maxPerYear"], 0)) return ActionResult::fail("yearly_cap");
  }
  // A count past what a purse or a stack may hold is refused before it is priced.
  const auto cost = Economy::checked_mul(std::max<std::int64_t>(0, json::whole_or(json::at(*entry, "price"), 0)), count);
  const Json item = {{"id", std::string(item_id)}, {"qty", count}};
  // An empty cost means the multiplication overflowed. It has to be ruled out before the gold
  // check below reads the value.
  if (!cost || Economy::stack_would_overflow(game, item)) return ActionResult::fail("bad_count");
  if (json::whole_or(json::at(game.data, "gold"), 0) < *cost) return ActionResult::fail("no_gold");
  if (!game.add_item(item)) return ActionResult::fail("inventory_full");
  Economy::spend_gold(game.data, *cost);
  // Only items with a cap are counted, and only after the purchase has gone through.
  if (capped) json::ensure_obj(game.data, "stats")[stat] = bought + count;
  return ActionResult::success(Json::array({GameEvent::make("stall_buy", {{"item", std::string(item_id)}, {"qty", count}, {"cost", *cost}})}));
}

// Reads the name from a flag called after the assignment letter with _recipient added. Unlike the
// attendance flags it must hold text; anything else yields an empty string, which winterbone_give
// reports as no_assignment.
std::string winterbone_recipient(const Json& record, const ContentDb& content) {
  const Json& mail = json::get_obj(json::get_obj(content.festival("winterbone"), "params"), "assignmentMail");
  const std::string letter = json::has(mail, "id") ? json::as_text(mail["id"]) : std::string(DEFAULT_ASSIGNMENT_MAIL);
  const Json& value = json::at(json::get_obj(record, "flags"), letter + "_recipient");
  return value.is_string() ? value.get<std::string>() : "";
}

// Takes one item, turns the recipient's reaction into heart points, then draws a gift in return.
// The assignment is checked before the item is removed, so a player without one loses nothing.
ActionResult winterbone_give(GameState& game, const Json& item) {
  Json* s = session_with_flow(game.data, "giftExchange");
  if (s == nullptr) return ActionResult::fail("wrong_flow");
  if (json::get_bool(*s, "exchanged")) return ActionResult::fail("already_exchanged");
  const std::string npc = winterbone_recipient(game.data, game.content);
  if (npc.empty()) return ActionResult::fail("no_assignment");
  const std::string id = json::as_text(json::at(item, "id"));
  if (!game.remove_item(id, 1, Economy::item_filter(json::at(item, "quality")), Economy::item_filter(json::at(item, "src_crop")))) {
    return ActionResult::fail("no_item");
  }
  const Json& rules = json::get_obj(game.content.section("npcs"), "rules");
  const std::string reaction = Npcs::gift_reaction(game.content, npc, item);
  std::int64_t points = json::whole_or(json::at(json::get_obj(rules, "giftPoints"), reaction), 0);
  // Quality scales only positive points, so a finer gift does not make a disliked one hurt more.
  if (points > 0) {
    const std::string quality = json::get_str(item, "quality", "normal");
    points = Rules::round_half_away(static_cast<double>(points) * json::get_num(json::get_obj(rules, "giftQualityMult"), quality, 1.0));
  }
  const bool boosted = reaction == "loved" || reaction == "liked";
  if (boosted) {
    const Json& params = json::get_obj(game.content.festival("winterbone"), "params");
    // Applied after the quality result has been rounded, and the order matters: 45 points at 1.25
    // give 56, and a multiplier of 5 makes that 280, where rounding last would give 281.
    points *= json::whole_or(json::at(params, "heartMultOnLovedOrLiked"), DEFAULT_HEART_MULT);
  }
  Npcs::add_hearts(game.data, game.content, npc, points);
  // Stored under the recipient and the item id, so giving the same item again overwrites the
  // entry.
  json::ensure_obj(json::ensure_obj(game.data, "discovered_tastes"), npc)[id] = reaction;
  (*s)["exchanged"] = true;
  ActionResult result = ActionResult::success(Json::array(
      {GameEvent::make("winterbone_gift", {{"npc", npc}, {"item", id}, {"reaction", reaction}, {"points", points}, {"boosted", boosted}})}));
  // An empty pool gives nothing back; the exchange itself still counts.
  const Json gift = game.rng.pick(json::get_arr(json::get_obj(game.content.festival("winterbone"), "params"), "receivedGiftPool"));
  if (gift.is_object()) {
    // Gold is looked at first and excludes the item: an entry holding both pays only the gold,
    // unlike a prize in fair_redeem.
    if (json::has(gift, "gold")) {
      result.add_event(GameEvent::make("winterbone_received", {{"gold", Economy::credit_gold(game, json::whole_or(gift["gold"], 0))}}));
    } else if (json::has(gift, "item")) {
      // A missing, zero or negative quantity still gives one item.
      const std::int64_t qty = std::max<std::int64_t>(1, json::whole_or(json::at(gift, "qty"), 1));
      game.grant_item_or_queue({{"id", json::as_text(gift["item"])}, {"qty", qty}});
      result.add_event(GameEvent::make("winterbone_received", {{"item", json::as_text(gift["item"])}, {"qty", qty}}));
    }
  }
  return result;
}

}  // namespace loamridge::Festivals
