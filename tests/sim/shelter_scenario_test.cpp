// The shelter played through its rules over the shipped content: the garden letter, the
// wings and the finale, the board, a villager's week of talk, renovations and a dog.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <set>
#include <string>

#include "platform/storage.hpp"
#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/bundles.hpp"
#include "sim/dialogue.hpp"
#include "sim/economy.hpp"
#include "sim/farming.hpp"
#include "sim/game_event.hpp"
#include "sim/mail.hpp"
#include "sim/npcs.hpp"
#include "sim/requests.hpp"
#include "sim/residents.hpp"

namespace loamridge {
namespace {

// Plays one long game over the shipped content and checks the rules at each stage, then separately
// sweeps the shipped farm map for places where a dog may stand. The content is loaded once for the
// suite, while each test gets its own storage and game. The helpers stock the bag for a bundle,
// donate from it until the bundle is complete, and repeat that for a whole wing, gathering the
// events as they go. Between stages the record is saved and loaded back, so a state that does not
// survive a save is reported at the stage that made it.
class ShelterScenario : public ::testing::Test {
 protected:
  // Loading is done here, before any fixture is constructed, because the constructor already
  // dereferences content.
  static void SetUpTestSuite() {
    content = std::make_unique<ContentDb>(LOAMRIDGE_SOURCE_DIR);
    ASSERT_TRUE(content->load_all()) << content->error_summary();
  }
  // Storage is declared before game and so is ready when game is built from it. The fixed seed
  // keeps the rolls the same from run to run.
  ShelterScenario() : storage(std::make_shared<MemoryStorage>()), game(*content, storage) { game.new_game("Pippo", 77); }

  // Saved and loaded back, the record and generator come back the same.
  void round_trip(const char* when) {
    ASSERT_TRUE(game.validate_save(game.data)) << when;
    ASSERT_TRUE(game.save_game("sleep")) << when;
    // A second game over the same storage must take its state from what was just saved, not from
    // the live record.
    GameState loaded(*content, storage);
    const Json back = loaded.load_game();
    // Sorted dumps make the order of keys irrelevant. The generator is compared on its own, since
    // a record could match while later rolls went another way.
    EXPECT_EQ(json::dump_sorted(back), json::dump_sorted(game.data)) << when;
    EXPECT_EQ(loaded.rng, game.rng) << when;
  }

  // Items that meet every need of a bundle, put in an otherwise empty bag.
  void stock_for(const Json& bundle) {
    game.data["inventory"] = Json::array();
    std::set<std::string> used;
    for (const auto& need : bundle["needs"]) {
      if (need.contains("gold")) {
        // Gold is added to the purse, not set, so money left from earlier stages stays.
        game.data["gold"] = json::get_int(game.data, "gold") + need["gold"].get<std::int64_t>();
      } else if (need.contains("id")) {
        Json item = {{"id", need["id"]}, {"qty", need["qty"]}};
        // Jam carries the crop it was made from, and the offer built in fill_as_the_journal passes
        // that field on.
        if (need["id"] == "jam") item["src_crop"] = "pawsnip";
        ASSERT_TRUE(game.add_item(item)) << item;
        used.insert(need["id"].get<std::string>());
      } else {
        // A distinct need takes several ids with one of each; a plain category need takes one id
        // with the full quantity. For example, distinct 3 gives three stacks of 1, while qty 5
        // gives one stack of 5.
        const std::int64_t wanted = need.contains("distinct") ? need["distinct"].get<std::int64_t>() : 1;
        const std::int64_t each = need.contains("distinct") ? 1 : need["qty"].get<std::int64_t>();
        std::int64_t found = 0;
        for (const auto& row : content->section("items")["items"]) {
          if (found == wanted) break;
          const std::string id = row["id"];
          // Ids stocked for an earlier need are skipped, so this need gets a stack of its own and
          // does not lean on one that another donation may use up.
          if (Economy::category_of(*content, id) != need["cat"] || used.count(id)) continue;
          Json item = {{"id", id}, {"qty", each}};
          // The stack has exactly the lowest quality allowed, which tests the edge of the rule.
          if (need.contains("minQuality")) item["quality"] = need["minQuality"];
          ASSERT_TRUE(game.add_item(item)) << item;
          used.insert(id);
          ++found;
        }
        // Too few matching items in the catalogue stops the helper here, where the need can be
        // printed, and not later as an unexplained refusal.
        ASSERT_EQ(found, wanted) << need;
      }
    }
  }

  // The journal's walk: at a gold need, the smaller of the lack and the purse; at any other,
  // each bag stack in turn with its whole quantity, until one is taken.
  Json fill_as_the_journal(const std::string& bundle_id) {
    Json events = Json::array();
    // Each pass makes at most one successful donation and then starts again from the first need.
    // The limit of 64 ends the loop even if donations were accepted without completing the bundle.
    for (int pass = 0; pass < 64 && !Bundles::bundle_complete(game.data, *content, bundle_id); ++pass) {
      const Json found = Bundles::find_bundle(*content, bundle_id);
      const Json& bundle = found["bundle"];
      bool gave = false;
      for (std::size_t i = 0; i < bundle["needs"].size() && !gave; ++i) {
        const Json& need = bundle["needs"][i];
        const Json progress = Bundles::need_progress(game.data, bundle_id, i);
        if (Bundles::need_complete(need, progress)) continue;
        if (need.contains("gold")) {
          // With 500 asked, 200 already given and 120 in the purse, the lack is 300 and the offer
          // is 120.
          const std::int64_t lack = need["gold"].get<std::int64_t>() - json::whole_or(progress, 0);
          const auto r = Bundles::donate(game, bundle_id, {{"gold", std::min(lack, game.data["gold"].get<std::int64_t>())}});
          if (r.ok()) events.insert(events.end(), r.events().begin(), r.events().end());
          // A refused gold offer leaves gave false and ends the walk, so the needs after it are
          // not tried.
          gave = r.ok();
          break;
        }
        // This is a copy because donate may change the inventory, which must not happen to the
        // array being looped over.
        const Json bag = game.data["inventory"];
        for (const auto& stack : bag) {
          // The offer does not say which need it is for; donate decides that from the bundle and
          // the stack.
          const Json offer = {{"id", stack["id"]}, {"qty", stack["qty"]}, {"quality", json::at(stack, "quality")},
                              {"src_crop", json::at(stack, "src_crop")}};
          const auto r = Bundles::donate(game, bundle_id, offer);
          if (!r.ok()) continue;
          events.insert(events.end(), r.events().begin(), r.events().end());
          gave = true;
          break;
        }
      }
      if (!gave) break;
    }
    return events;
  }

  // Appends to the caller's events, so counts can span several wings. Each bundle is stocked just
  // before it is filled, because stocking empties the bag. An id that matches no wing does nothing
  // and raises no failure here.
  void restore_wing(const std::string& wing_id, Json& events) {
    for (const auto& wing : content->section("bundles")["wings"]) {
      if (wing["id"] != wing_id) continue;
      for (const auto& bundle : wing["bundles"]) {
        stock_for(bundle);
        const Json got = fill_as_the_journal(bundle["id"]);
        events.insert(events.end(), got.begin(), got.end());
        ASSERT_TRUE(Bundles::bundle_complete(game.data, *content, bundle["id"].get<std::string>())) << bundle["id"];
      }
    }
  }

  static std::unique_ptr<ContentDb> content;
  std::shared_ptr<MemoryStorage> storage;
  GameState game;
};

std::unique_ptr<ContentDb> ShelterScenario::content;

// Stages build on the record the previous one left, so their order matters and a stage cannot be
// moved or run alone.
TEST_F(ShelterScenario, FromTheGardenLetterToTheFinaleAndADog) {
  // The first day's beat brings the garden letter on the next morning.
  game.data["flags"]["day1_beat"] = true;
  // This moves the calendar on without running a night; the farm steps are called by hand further
  // down.
  Calendar::advance_day(game.data);
  const Json mail = Mail::deliver(game);
  ASSERT_FALSE(mail.empty());
  EXPECT_EQ(mail[0]["id"], "shelter_garden_wing");
  EXPECT_TRUE(Bundles::wing_unlocked(game.data, *content, "garden"));
  round_trip("after the letter");

  // The garden wing from the bag, as the journal offers it.
  game.data["stats"]["days_played"] = 1;
  Json events = Json::array();
  restore_wing("garden", events);
  EXPECT_TRUE(game.data["wings"]["garden"]);
  EXPECT_TRUE(game.data["farm"]["greenhouse"]["unlocked"]);
  EXPECT_EQ(GameEvent::of_type(events, "wing_complete").size(), 1u);
  round_trip("garden restored");

  // That night the garden pup waters three dry crops before they grow.
  game.data["inventory"] = Json::array({{{"id", "tool_hoe"}, {"qty", 1}}, {{"id", "seed_pawsnip"}, {"qty", 5}}});
  int planted = 0;
  for (int x = 15; x < 19; ++x) {
    if (Farming::till(game, x, 12, true).ok() && Farming::plant(game, x, 12, "seed_pawsnip").ok()) ++planted;
  }
  // Four crops are planted and three get watered, so the number checked below is the pup's limit
  // and not merely the number of plots.
  ASSERT_EQ(planted, 4);
  const Json help = Pups::help_at_night(game.data);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0]["watered"], 3);
  // The rest of the night's farm steps, in the night's order.
  Farming::grow_night(game);
  Farming::crow_roll(game);
  Farming::clear_watered(game.data);
  round_trip("the pup's night");

  // The board's first requests come on spring 8; one is fulfilled.
  for (int day = 3; day <= 8; ++day) {
    // The day is written directly, so days 3 to 7 must post nothing and day 8 must fill two slots.
    game.data["day"] = day;
    const Json rolled = Requests::roll_day(game, Calendar::day_of_week(day));
    if (day < 8) {
      EXPECT_TRUE(rolled.empty()) << day;
    } else {
      EXPECT_EQ(GameEvent::of_type(rolled, "request_posted").size(), 2u);
    }
  }
  const Json open = Requests::open_requests(game.data, *content);
  ASSERT_EQ(open.size(), 2u);
  const Json& ask = open[0]["ask"];
  game.data["inventory"] = Json::array();
  // Which request comes first depends on the roll, so the goods are built from whatever it asks: a
  // named item, or catalogue items of a category.
  if (ask.contains("item")) {
    Json item = {{"id", ask["item"]}, {"qty", json::get_int(ask, "qty", 1)}};
    if (ask.contains("quality")) item["quality"] = ask["quality"];
    ASSERT_TRUE(game.add_item(item));
  } else {
    // For distinct 3 this adds three ids, one of each; without distinct, one id in the full
    // quantity. If the catalogue runs short the loop just ends, and the can_fulfil check below
    // fails.
    std::int64_t n = ask.contains("distinct") ? ask["distinct"].get<std::int64_t>() : 1;
    for (const auto& row : content->section("items")["items"]) {
      if (n == 0) break;
      if (Economy::category_of(*content, row["id"].get<std::string>()) != ask["category"]) continue;
      ASSERT_TRUE(game.add_item({{"id", row["id"]}, {"qty", ask.contains("distinct") ? 1 : json::get_int(ask, "qty", 1)}}));
      --n;
    }
  }
  ASSERT_TRUE(Requests::can_fulfil(game.data, *content, open[0]["id"].get<std::string>()));
  const auto delivered = Requests::fulfil(game, open[0]["id"].get<std::string>());
  ASSERT_TRUE(delivered.ok()) << delivered.error();
  EXPECT_EQ(Requests::open_requests(game.data, *content).size(), 1u);
  round_trip("a request fulfilled");

  // Nana, talked to every day for a week, never repeats a line inside the recent window.
  std::deque<std::string> said;
  for (int day = 8; day <= 21; ++day) {
    game.data["day"] = day;
    // Cleared by hand because the day is set without a night passing.
    game.data["talked_today"] = Json::object();
    game.data["stats"]["days_played"] = day;
    // The stamp is copied before talk records the new conversation, so pick_line can still be
    // given the earlier one.
    const Json before = Dialogue::last_talk_stamp(game.data, "nana");
    ASSERT_TRUE(Npcs::talk(game.data, *content, "nana").ok());
    const std::string id = Dialogue::pick_line(game, "nana", true, &before).value("id", "");
    ASSERT_FALSE(id.empty());
    for (const auto& earlier : said) EXPECT_NE(earlier, id) << day;
    said.push_back(id);
    // The new id is compared before it is added, and the oldest is dropped after, so the window
    // holds at most the history limit of past lines.
    if (said.size() > Dialogue::DIALOGUE_HISTORY_LIMIT) said.pop_front();
  }
  round_trip("a fortnight of talk");

  // The other wings, to the finale.
  for (const char* wing : {"creek", "quarry", "hearth"}) {
    // Checked just before each wing is restored, which shows that the wings finished so far were
    // enough to open the next.
    ASSERT_TRUE(Bundles::wing_unlocked(game.data, *content, wing)) << wing;
    restore_wing(wing, events);
  }
  EXPECT_EQ(Bundles::completed_wing_count(game.data), 4);
  EXPECT_TRUE(game.data["flags"]["shelter_finale"]);
  // The events have been gathered since the garden wing, so this means one finale across all four
  // wings.
  EXPECT_EQ(GameEvent::of_type(events, "finale").size(), 1u);
  round_trip("the finale");

  // Renovations in order, then a dog adopted, named, fed and walked.
  // enough for every renovation at the shipped prices
  std::int64_t renovations = 0;
  for (const auto& row : content->section("renovations")["renovations"]) renovations += json::whole_or(row["cost"], 0);
  // The purse holds exactly the total price. After the last purchase the refusal must therefore be
  // none_available and not a complaint about money.
  game.data["gold"] = renovations;
  game.data["inventory"] = Json::array({{{"id", "feed"}, {"qty", 3}}});
  std::vector<std::string> bought;
  while (true) {
    const auto r = Renovations::buy(game);
    if (!r.ok()) {
      EXPECT_EQ(r.error(), "none_available");
      break;
    }
    bought.push_back(r.events()[0]["id"]);
  }
  EXPECT_EQ(bought, (std::vector<std::string>{"kennels", "yard", "medical", "annex"}));
  const auto adopted = Residents::adopt_resident(game.data, *content, "clover");
  ASSERT_TRUE(adopted.ok()) << adopted.error();
  ASSERT_TRUE(Residents::name_resident(game.data, *content, "resident_1", "  Sir Wag-a-lot ").ok());
  ASSERT_TRUE(Residents::feed_residents(game).ok());
  ASSERT_TRUE(Residents::walk_resident(game.data, *content, "resident_1").ok());
  const Json dog = game.data["residents"]["dogs"][0];
  // The spaces around the given name are trimmed before it is stored.
  EXPECT_EQ(dog["name"], "Sir Wag-a-lot");
  EXPECT_EQ(dog["affection"], 2);
  EXPECT_EQ(Residents::resident_actors(game.data, *content).size(), 1u);
  round_trip("a dog at home");
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// Sweeps each tile of the farm and holds the search to two promises: a tile that passes the test
// comes back unchanged, and one that fails it is swapped for one that passes.
TEST(ShelterFarmTiles, TheSpotSearchAgreesWithTheTileTestOverTheShippedFarm) {
  ContentDb content{LOAMRIDGE_SOURCE_DIR};
  ASSERT_TRUE(content.load_all());
  const Json& farm = content.map_by_id("farm");
  const std::int64_t w = farm["w"], h = farm["h"];
  int moved = 0;
  for (std::int64_t y = 0; y < h; ++y) {
    for (std::int64_t x = 0; x < w; ++x) {
      const Json point = {{"map", "farm"}, {"x", x}, {"y", y}};
      // The last argument differs between neighbouring tiles, for example 3 * 7 + 2 = 23 at (3,
      // 2), so the search is not tried with a single value.
      const Json resolved = Residents::resolve_schedule_point(content, "farm", point, x * 7 + y);
      if (Residents::resident_tile_is_safe(farm, x, y)) {
        ASSERT_EQ(resolved, point);
      } else {
        ++moved;
        ASSERT_TRUE(Residents::resident_tile_is_safe(farm, resolved["x"], resolved["y"])) << x << "," << y;
      }
    }
  }
  // Without a tile that had to be moved, the second half of the check would pass without having
  // run.
  EXPECT_GT(moved, 0);
}

}  // namespace
}  // namespace loamridge
