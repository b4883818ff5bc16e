// RESIDENTS: the supper card, the farm's dogs (walk, then rename) and the dogs to adopt.
#include <algorithm>
#include <charconv>

#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "record/text_format.hpp"
#include "sim/residents.hpp"
#include "ui/journal/depth_cards.hpp"
#include "ui/text.hpp"

namespace loamridge {

namespace {

// Looks a candidate up by id, first match first. An unknown id gives the shared empty object, so
// callers test empty() rather than a pointer.
const Json& candidate_row(const ContentDb& content, std::string_view id) {
  for (const Json& row : json::get_arr(content.section("residents"), "candidates")) {
    if (json::as_text(json::at(row, "id")) == id) return row;
  }
  return json::empty_object();
}

// The name the rule's first event carries; the rules always send one on success.
std::string event_name(const ActionResult& result, const std::string& fallback) {
  // The fallback serves both an empty event list and a first event without a name.
  const Json& events = result.events();
  return events.empty() ? fallback : json::get_str(events[0], "name", fallback);
}

std::string pup_icon(const ContentDb& content, std::string_view candidate_id) {
  return printf_text("assets/art/prop.pup.%d.png", resident_prop_index(content, candidate_id));
}

}  // namespace

// Turns the content's one-based "pupN" into a zero-based picture number: "pup3" gives 2. An
// unknown candidate, another prefix or a malformed number gives 0, so there is always a number to
// build the icon path from.
int resident_prop_index(const ContentDb& content, std::string_view candidate_id) {
  const Json& row = candidate_row(content, candidate_id);
  if (row.empty()) return 0;
  const std::string prop = json::get_str(row, "prop", "pup1");
  if (!prop.starts_with("pup")) return 0;
  int number = 0;
  const char* begin = prop.data() + 3;
  const char* end = prop.data() + prop.size();
  const auto [ptr, ec] = std::from_chars(begin, end, number);
  // The whole tail must be digits that fit an int: "pup2b" stops before the end and "pup" has no
  // digits, so both fall back to 0.
  if (ec != std::errc() || ptr != end || begin == end) return 0;
  // "pup0" would give -1, which is held at 0.
  return std::max(0, number - 1);
}

// Steps through the name pool in a circle, so repeated renames offer each name in turn: from the
// last name it goes back to the first. A current name outside the pool starts at the first entry,
// and an empty pool gives "Dog".
std::string next_resident_name(const ContentDb& content, std::string_view current) {
  const Json& pool = json::get_arr(json::get_obj(content.section("residents"), "meta"), "namePool");
  if (pool.empty()) return "Dog";
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (json::as_text(pool[i]) == current) return json::as_text(pool[(i + 1) % pool.size()]);
  }
  return json::as_text(pool[0]);
}

// Lists the cards in a fixed order: supper, the dogs, then the candidates for adoption. Each card
// carries its action and the id that ResidentsTab::act needs, so act never has to work out what a
// position in the list means.
std::vector<DepthCardRow> resident_rows(const JournalContext& ctx) {
  std::vector<DepthCardRow> out;
  if (!ctx.game || !ctx.content) return out;
  Json& record = ctx.game->data;
  const ContentDb& content = *ctx.content;
  const std::string control = ctx.touch_mode ? "TAP" : "ENTER";
  // A copy of the list, so the cards are built from one snapshot of the dogs.
  const Json dogs = Residents::ensure_residents(record)["dogs"];
  const std::int64_t cap = Residents::resident_cap(record, content);
  const auto count = static_cast<long long>(dogs.size());
  // Only the three display texts are normalized. The icon path and the key must stay as they are,
  // because one names a file and the other is matched against ids.
  const auto voiced = [](DepthCardRow card) {
    card.title = normalize_voice_text(card.title);
    card.status = normalize_voice_text(card.status);
    card.progress_text = normalize_voice_text(card.progress_text);
    return card;
  };
  // The supper card needs at least one dog, which also keeps the division by count away from zero.
  // With 2 of 3 dogs fed it says "1 HUNGRY" and fills two thirds of the bar.
  if (count > 0) {
    const long long fed = std::count_if(dogs.begin(), dogs.end(), [](const Json& d) { return json::get_bool(d, "fed_today"); });
    out.push_back(voiced({printf_text("RESIDENT SUPPER · %lld/%lld SLOTS", count, static_cast<long long>(cap)),
                          fed == count ? std::string("EVERY BOWL FULL") : printf_text("%lld HUNGRY · ONE FEED EACH", count - fed),
                          printf_text("%lld / %lld FED · %s TO FEED", fed, count, control.c_str()),
                          static_cast<double>(fed) / static_cast<double>(count), "assets/art/item.feed.png",
                          DepthCardRow::Action::resident_feed, ""}));
  }
  // Each dog has one card whose action changes during the day: it offers the walk until
  // walked_today is set, then the rename. The bar is scaled so that 20 affection fills it; 5 gives
  // a quarter.
  for (const Json& dog : dogs) {
    const bool walked = json::get_bool(dog, "walked_today");
    const std::int64_t affection = json::whole_or(json::at(dog, "affection"), 0);
    out.push_back(voiced({upper_text(json::as_text(json::at(dog, "name"))),
                          printf_text("%s · %s", json::get_bool(dog, "fed_today") ? "FED" : "HUNGRY",
                                      walked ? "WALK DONE" : "TOWN WALK READY"),
                          printf_text("%lld AFFECTION · %s TO %s", static_cast<long long>(affection), control.c_str(),
                                      walked ? "RENAME" : "WALK"),
                          static_cast<double>(affection) / 20.0,
                          pup_icon(content, json::as_text(json::at(dog, "source_id"))),
                          walked ? DepthCardRow::Action::resident_name : DepthCardRow::Action::resident_walk,
                          json::as_text(json::at(dog, "id"))}));
  }
  // The same count and cap stand on each adoption card. The divisor is at least 1, so a cap of
  // zero does not divide by zero.
  for (const Json& row : Residents::available_residents(record, content)) {
    const std::string id = json::as_text(json::at(row, "id"));
    out.push_back(voiced({"ADOPT · " + upper_text(json::as_text(json::at(row, "defaultName"))),
                          printf_text("%lld / %lld FARM SLOTS FILLED", count, static_cast<long long>(cap)),
                          control + " TO WELCOME HOME",
                          static_cast<double>(count) / static_cast<double>(std::max<std::int64_t>(1, cap)),
                          pup_icon(content, id), DepthCardRow::Action::resident_adopt, id}));
  }
  // Reached only with no dogs and nobody to adopt; the card has no action, so act returns false
  // for it.
  if (out.empty()) {
    out.push_back(voiced({"NO FARM RESIDENTS YET", "RESTORE THE SHELTER, THEN BUILD KENNELS",
                          printf_text("0 / %lld SLOTS", static_cast<long long>(cap)), 0.0,
                          "assets/art/prop.dog_bed.png", DepthCardRow::Action::none, ""}));
  }
  return out;
}

// Runs the rule behind the card and reports it in ctx.notice. Most cases only fill in the result
// and two messages, and the shared end picks one; the rename writes its own notice and returns
// early. The game and content must be set, as resident_rows makes no cards without them.
bool ResidentsTab::act(JournalContext& ctx, const DepthCardRow& card) {
  GameState& game = *ctx.game;
  const ContentDb& content = *ctx.content;
  ActionResult result = ActionResult::success();
  std::string done, refused;
  switch (card.action) {
    case DepthCardRow::Action::resident_feed:
      result = Residents::feed_residents(game);
      done = "Every resident has eaten.";
      // Telling a player with every bowl full to bring feed would send them off for nothing.
      refused = result.error() == "none_hungry" ? "Every resident has already eaten today."
                                                : "Bring one bag of feed for every hungry resident.";
      break;
    case DepthCardRow::Action::resident_walk:
      result = Residents::walk_resident(game.data, content, card.key);
      done = "Town round complete; +2 affection.";
      refused = "The play yard unlocks one town round per resident each day.";
      break;
    case DepthCardRow::Action::resident_name: {
      // Stays empty if the dog is no longer in the record; next_resident_name then normally offers
      // the first name of the pool, and the rule decides whether the id is valid.
      std::string current;
      for (const Json& dog : json::get_arr(json::get_obj(game.data, "residents"), "dogs")) {
        if (json::as_text(json::at(dog, "id")) == card.key) current = json::as_text(json::at(dog, "name"));
      }
      const std::string name = next_resident_name(content, current);
      result = Residents::name_resident(game.data, content, card.key, name);
      // The name in the rule's event is shown before the one asked for, so the notice follows what
      // the rule reports.
      ctx.notice = result.ok() ? printf_text("Now answering to %s.", event_name(result, name).c_str())
                               : std::string("That resident could not be named.");
      return true;  // a new name changes nothing the world shows, so it sends no events
    }
    case DepthCardRow::Action::resident_adopt:
      result = Residents::adopt_resident(game.data, content, card.key);
      done = result.ok() ? printf_text("%s moved onto the farm.", event_name(result, card.key).c_str()) : "";
      refused = "The current renovation has no open resident slot.";
      break;
    default:
      return false;
  }
  // A refusal counts as handled: it sets the notice and leaves ctx.events as it was.
  if (!result.ok()) {
    ctx.notice = refused;
    return true;
  }
  ctx.notice = done;
  ctx.events = result.events();
  return true;
}

}  // namespace loamridge
