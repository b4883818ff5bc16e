// The night, the festivals, the scent cases and the objective line over the shipped content.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/storage.hpp"
#include "record/calendar.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "sim/economy.hpp"
#include "sim/farming.hpp"
#include "sim/festivals.hpp"
#include "sim/game_event.hpp"
#include "sim/mail.hpp"
#include "sim/npcs.hpp"
#include "sim/overnight.hpp"
#include "sim/progression.hpp"
#include "sim/scents.hpp"

namespace loamridge {
namespace {

// The content is loaded once and shared by the suite, while each test gets its own game with
// in-memory storage and the seed 2024, which makes its random draws repeatable. Tests may edit
// game.data freely but must leave the content as it was loaded.
class NightScenario : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // gtest calls this before it constructs the first fixture, and the constructor relies on that:
    // it dereferences content.
    content = std::make_unique<ContentDb>(LOAMRIDGE_SOURCE_DIR);
    ASSERT_TRUE(content->load_all()) << content->error_summary();
  }
  NightScenario() : game(*content, std::make_shared<MemoryStorage>()) { game.new_game("Pippo", 2024); }
  std::string line() { return Progression::objective_text(game.data, *content); }
  void clock(int minutes) { game.data["run"]["time_min"] = minutes; }

  static std::unique_ptr<ContentDb> content;
  GameState game;
};

// A static member that is not inline needs this one definition. It is null until SetUpTestSuite
// runs and is freed at program exit.
std::unique_ptr<ContentDb> NightScenario::content;

TEST_F(NightScenario, TheFirstWeekThroughTheFarmAndTheNights) {
  const auto plot = Progression::marked_plot(*content);
  EXPECT_EQ(line(), "first trail \u2014 hoe nana's marked plot.");
  ASSERT_TRUE(Farming::till(game, plot.first, plot.second).ok());
  EXPECT_EQ(line(), "first trail \u2014 plant pawsnip in nana's marked plot.");
  ASSERT_TRUE(Farming::plant(game, plot.first, plot.second, "seed_pawsnip").ok());
  EXPECT_EQ(line(), "first trail \u2014 water nana's marked pawsnip.");
  const auto watered = Farming::water(game, plot.first, plot.second);
  ASSERT_TRUE(watered.ok());
  // The test plays the caller's part here: it offers each watering event to the first-goal check
  // and sets the flag itself when one is claimed.
  for (const auto& e : watered.events()) {
    if (Progression::first_goal_event_claims(game.data, *content, "farm", e)) game.data["flags"]["first_watered_crop"] = true;
  }
  ASSERT_TRUE(game.data["flags"]["first_watered_crop"]);
  EXPECT_EQ(line(), "first trail \u2014 harvest nana's marked pawsnip.");
  Overnight::sleep(game);
  EXPECT_EQ(line(), "first trail \u2014 water crops daily.");
  // The first sleep led to day 2, and six more bring day 8. The rfind below with position 0 is a
  // starts-with test, as it can match only at the very beginning.
  for (int day = 2; day <= 7; ++day) {
    EXPECT_FALSE(line().empty());
    Overnight::sleep(game);
  }
  EXPECT_EQ(game.data["day"], 8);
  EXPECT_EQ(line().rfind("shelter trail", 0), 0u) << line();
}

TEST_F(NightScenario, BallDayFromTheLockedMorningToTheSecondEntry) {
  game.data["day"] = 13;
  clock(600);
  EXPECT_TRUE(Festivals::is_town_locked(game.data, *content));
  EXPECT_EQ(Festivals::can_enter(game.data, *content).error(), "closed");
  clock(900);
  ASSERT_TRUE(Festivals::enter(game).ok());
  ASSERT_TRUE(Festivals::ball_start(game.data).ok());
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(Festivals::ball_pickup(game.data).ok());
  const std::int64_t gold = game.data["gold"];
  Json result;
  // Ticks run at 60 frames a second until the first event. The limit of 3000 frames, 50 seconds of
  // play, turns a ball game that never ends into a failed assertion instead of a hang.
  for (int frame = 0; frame < 3000 && result.is_null(); ++frame) {
    const auto tick = Festivals::ball_tick(game, 1.0 / 60.0);
    if (!tick.events().empty()) result = tick.events()[0];
  }
  ASSERT_TRUE(result.is_object());
  EXPECT_EQ(result["won"], true);
  // The gold was read before the ticks, so the record must have grown by exactly the payout the
  // event reports.
  EXPECT_EQ(game.data["gold"], gold + result["gold"].get<std::int64_t>());
  EXPECT_GT(result["gold"].get<std::int64_t>(), 0);
  ASSERT_TRUE(Festivals::leave(game.data, *content).ok());
  EXPECT_EQ(game.data["run"]["time_min"], 1320);
  EXPECT_EQ(Festivals::can_enter(game.data, *content).error(), "already_attended");
  EXPECT_TRUE(game.validate_save(game.data));
}

TEST_F(NightScenario, TheFairAndTheGiftExchangeAfterItsLetter) {
  game.data["season"] = "fall";
  game.data["day"] = 16;
  clock(900);
  ASSERT_TRUE(Festivals::enter(game).ok());
  // The bag is replaced whole so the entries are known. A submission names its stack by id and
  // quality, and the turnip has no quality in either place.
  game.data["inventory"] = Json::array({{{"id", "pawsnip"}, {"qty", 3}, {"quality", "gold"}}, {{"id", "turnip"}, {"qty", 2}}});
  const auto judged = Festivals::submit_items(game, Json::array({{{"id", "pawsnip"}, {"quality", "gold"}}, {{"id", "turnip"}}}));
  ASSERT_TRUE(judged.ok()) << judged.error();
  EXPECT_GT(judged["tokens"].get<std::int64_t>(), 0);
  ASSERT_TRUE(Festivals::fair_redeem(game, 0).ok());
  ASSERT_TRUE(Festivals::leave(game.data, *content).ok());

  // Into winter; the assignment letter arrives by the night, then the exchange.
  game.data["season"] = "winter";
  // Day 17 is slept through, not jumped over, because the night does the assigning. The later jump
  // to 25 is written by hand, and the exchange must still name the recipient read on day 18.
  game.data["day"] = 17;
  Overnight::sleep(game);
  ASSERT_EQ(game.data["day"], 18);
  const std::string recipient = Festivals::winterbone_recipient(game.data, *content);
  ASSERT_FALSE(recipient.empty());
  game.data["day"] = 25;
  clock(900);
  ASSERT_TRUE(Festivals::enter(game).ok());
  game.data["inventory"].push_back({{"id", "turnip"}, {"qty", 1}});
  const auto exchanged = Festivals::winterbone_give(game, {{"id", "turnip"}});
  ASSERT_TRUE(exchanged.ok()) << exchanged.error();
  EXPECT_EQ(exchanged.events()[0]["npc"], recipient);
  EXPECT_EQ(exchanged.events().size(), 2u);
  EXPECT_TRUE(game.validate_save(game.data));
}

TEST_F(NightScenario, AScentCaseFromTheOfferToTheReturn) {
  game.data["flags"]["first_watered_crop"] = true;
  game.data["day"] = 20;
  // The first case on offer that has a waypoint, so the clue comes first.
  Json chosen;
  // chosen is a copy of the case and does not change as the trail advances; progress is kept in
  // game.data, which is why trail_target takes both.
  for (const auto& c : Scents::available_cases(game.data, *content)) {
    if (!json::get_arr(c, "waypoints").empty()) {
      chosen = c;
      break;
    }
  }
  ASSERT_TRUE(chosen.is_object());
  const std::string requester = chosen["requester"];
  ASSERT_EQ(Scents::offer_for(game.data, *content, requester).is_object(), true);
  ASSERT_TRUE(Scents::open_case(game.data, *content, chosen["id"].get<std::string>()).ok());
  EXPECT_EQ(line().rfind("scent trail", 0), 0u);
  game.data["run"]["scent_decoys"][chosen["id"].get<std::string>()] = true;  // today the decoy was already dug
  const Json clue_at = Scents::trail_target(game.data, chosen);
  // The hero stands three tiles past the clue in x, so dx must be negative, pointing back, and the
  // scent must already be strong at that distance.
  Json near = clue_at;
  near["x"] = clue_at["x"].get<std::int64_t>() + 3;
  const auto sniffed = Scents::sniff(game.data, *content, near, 0);
  ASSERT_TRUE(sniffed.ok()) << sniffed.error();
  EXPECT_LT(sniffed["dx"].get<double>(), 0.0);
  EXPECT_GT(sniffed["intensity"].get<double>(), 0.9);
  ASSERT_EQ(Scents::dig_at(game, *content, clue_at).events()[0]["type"], "scent_stage");
  // The same call now gives another tile, since the first dig moved the trail on. Digging the clue
  // yields scent_stage and digging here scent_found, so the two digs cannot be swapped.
  const Json spot = Scents::trail_target(game.data, chosen);
  EXPECT_NE(spot, clue_at);
  ASSERT_EQ(Scents::dig_at(game, *content, spot).events()[0]["type"], "scent_found");
  EXPECT_EQ(line().rfind("scent trail \u2014 bring", 0), 0u) << line();
  const auto back = Scents::return_to(game, *content, requester);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(game.data["scents"]["resolved"], Json::array({chosen["id"]}));
  EXPECT_TRUE(game.validate_save(game.data));
}

// The pins document the night's draw order: a change to them is a change of the game.
TEST_F(NightScenario, AFortnightOfNightsPinned) {
  std::vector<std::uint32_t> states;
  std::vector<std::string> weather;
  for (int night = 0; night < 14; ++night) {
    if (night == 1) {
      // More than five exposed field crops, watered, so the crow may come.
      for (int x = 5; x < 12; ++x) {
        // Seven tiles, x from 5 to 11, are tried, and one that cannot be tilled is skipped. The
        // seed goes into the bag ahead of the planting that needs it.
        if (Farming::till(game, x, 14, true).ok()) {
          game.add_item({{"id", "seed_pawsnip"}, {"qty", 1}});
          Farming::plant(game, x, 14, "seed_pawsnip");
          Farming::water(game, x, 14, false, true);
        }
      }
    }
    if (night == 3) {
      game.add_item({{"id", "pawsnip"}, {"qty", 4}});
      Economy::ship_item(game, "pawsnip", 4);
    }
    const Json morning = Overnight::sleep(game, night == 5 ? "faint" : "");
    states.push_back(game.rng.get_state());
    weather.push_back(morning["weather"]);
    ASSERT_TRUE(game.validate_save(game.data)) << night;
    if (night == 5) {
      EXPECT_EQ(morning["events"][0]["type"], "collapse_penalty");
    }
  }
  EXPECT_EQ(game.data["day"], 15);
  EXPECT_EQ(game.data["stats"]["days_played"], 14);
  EXPECT_FALSE(game.data["board"]["open"].empty());  // posted on spring 8
  // Each night starts from the state the previous one left, so on a mismatch look at the first
  // entry that differs: the draws changed there, and the later entries follow from it.
  const std::vector<std::uint32_t> pinned = {3343427665u, 120308118u,  3151604074u, 1887932734u, 624261394u,
                                              3655557350u, 4159510626u, 2895839286u, 1632167946u, 368496606u,
                                              1568226749u, 2767956892u, 3967687035u, 2640074498u};
  EXPECT_EQ(states, pinned);
  const std::vector<std::string> skies = {"sunny", "sunny", "sunny", "sunny", "rain",  "sunny", "sunny",
                                          "sunny", "rain",  "rain",  "sunny", "sunny", "rain",  "sunny"};
  // The weather is checked apart from the states because a changed weather table could use the
  // same draws, leaving the states equal while the skies differ.
  EXPECT_EQ(weather, skies);
  EXPECT_EQ(game.data["gold"], 612);  // follows the shipped prices as well as the draws
  EXPECT_EQ(game.data["energy"], 140);
  // Every night draws at least the forecast and the luck.
  for (std::size_t i = 1; i < states.size(); ++i) EXPECT_NE(states[i], states[i - 1]) << i;
}

}  // namespace
}  // namespace loamridge
