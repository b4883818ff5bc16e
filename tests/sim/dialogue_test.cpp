/*
 * Covers how a villager's line is chosen and the state that the choice reads and writes. pick_line
 * keeps the lines whose conditions hold, prefers the most specific, passes over those said
 * recently and draws from the game's generator only if several remain. The chosen id goes into
 * dialogue_seen and, except for a birthday line, into dialogue_recent, so one call affects the
 * next. Memory and festival flags are computed from the record for the choice, while
 * refresh_eve_flags stores its flags in the record. System lines are picked by a hash of the date
 * instead.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

#include "record/rng.hpp"
#include "sim/dialogue.hpp"
#include "sim/npcs.hpp"
#include "shelter_fixture.hpp"

namespace loamridge {
namespace {

struct DialogueTest : testing::ShelterFixture {
  void lines(const char* text) {
    db.data["dialogue"]["npcs"]["nana"]["lines"] = Json::parse(text);
  }
  Json plain_lines(int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back({{"id", "l" + std::to_string(i)}, {"text", "line " + std::to_string(i)}});
    return out;
  }
  std::string say(bool birthday = false) { return Dialogue::pick_line(*game, "nana", birthday).value("id", ""); }
};

TEST_F(DialogueTest, SpecificityCountsKeysWhateverTheirValues) {
  // The key counts even with the value false. In the next check season adds 1 to rain's 4.
  EXPECT_EQ(Dialogue::specificity(Json::parse(R"({"when": {"rain": false}})")), 4);
  EXPECT_EQ(Dialogue::specificity(Json::parse(R"({"when": {"season": "fall", "rain": true}})")), 5);
  EXPECT_EQ(Dialogue::specificity(Json::parse(R"({"when": {"flag": "x", "heartTier": 0, "other": 1}})")), 10);
  EXPECT_EQ(Dialogue::specificity(Json::parse(R"({"id": "a"})")), 0);
}

TEST_F(DialogueTest, EligibilityAndTheMostSpecificLineWin) {
  lines(R"([
    {"id": "plain", "text": "a"},
    {"id": "dry_spring", "text": "b", "when": {"season": "spring", "rain": false}},
    {"id": "year2", "text": "c", "when": {"flag": "mem_year2"}},
    {"id": "fall", "text": "d", "when": {"season": "fall"}},
    {"id": "close", "text": "e", "when": {"heartTier": 2}}])");
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* expected;
  };
  // Year two wins in dry spring weather because a flag weighs more than season and rain together.
  // Rain in the tier 2 case takes dry_spring out of the running, so the heartTier line has only
  // the plain one to beat.
  const Case cases[] = {
      {"spring, sunny", [] {}, "dry_spring"},
      {"rain rules out rain: false", [&] { record()["weather"] = "rain"; }, "plain"},
      {"year two beats season and rain", [&] { record()["year"] = 2; }, "year2"},
      {"six hearts make tier 2", [&] { Npcs::add_hearts(record(), db, "nana", 1500); record()["weather"] = "rain"; }, "close"},
      {"fall", [&] { record()["season"] = "fall"; record()["weather"] = "rain"; }, "fall"},
  };
  for (const auto& c : cases) {
    // Each case needs a new game, since both the setup and the talk change the record.
    start();
    c.setup();
    EXPECT_EQ(say(), c.expected) << c.name;
  }
}

TEST_F(DialogueTest, ThreeLinesOnceEachThenAllThreeAgainWithEachIdOnceInRecent) {
  db.data["dialogue"]["npcs"]["nana"]["lines"] = plain_lines(3);
  start();
  // Three distinct ids from three lines mean nothing was repeated while an unsaid line was left.
  std::set<std::string> first = {say(), say(), say()};
  EXPECT_EQ(first.size(), 3u);
  const std::string fourth = say();
  EXPECT_TRUE(first.count(fourth));
  const Json& recent = record()["dialogue_recent"]["nana"];
  // The fourth line moves to the end instead of being added again; a repeated id in this list
  // would make the save invalid.
  EXPECT_EQ(recent.size(), 3u);
  EXPECT_EQ(recent.back(), fourth);
  EXPECT_EQ(std::set<Json>(recent.begin(), recent.end()).size(), 3u);
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(DialogueTest, TwentyLinesNeverRepeatInsideTheRecentWindow) {
  // With 20 lines and 14 remembered, at least 6 are free on each talk, so a repeat is never
  // forced.
  db.data["dialogue"]["npcs"]["nana"]["lines"] = plain_lines(20);
  start();
  std::deque<std::string> window;
  for (int talk = 0; talk < 200; ++talk) {
    const std::string id = say();
    for (const auto& earlier : window) ASSERT_NE(earlier, id) << "talk " << talk;
    window.push_back(id);
    // Trimmed after the check, so an id is compared with up to 14 before it.
    if (window.size() > 14) window.pop_front();
    ASSERT_LE(record()["dialogue_recent"]["nana"].size(), 14u);
  }
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(DialogueTest, BirthdayLineOnTheFirstTalkOnlySeenButNotRecent) {
  lines(R"([{"id": "hi", "text": "a"}, {"id": "bday", "text": "b", "when": {"flag": "birthday_gift"}}])");
  start();
  record()["day"] = 10;  // nana's birthday
  EXPECT_EQ(say(true), "bday");
  EXPECT_TRUE(record()["dialogue_seen"]["nana"].contains("bday"));
  EXPECT_FALSE(record()["dialogue_recent"].contains("nana"));
  // It is still day 10, but without the argument the birthday line isn't offered.
  EXPECT_EQ(say(false), "hi");
  record()["day"] = 11;
  // The argument alone isn't enough either: on day 11 the birthday line isn't eligible.
  EXPECT_EQ(say(true), "hi");
}

TEST_F(DialogueTest, MemoryFlagsAtTheirEdges) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    const char* flag;
    bool raised;
  };
  // The return type is spelled out because a plain lambda would return a copy, and the setups
  // would then change that copy and not the record.
  auto stats = [&]() -> Json& { return record()["stats"]; };
  // Limits are tried at the edge: 16 - 10 = 6 days raises mem_missed_you and 15 - 10 = 5 doesn't.
  // Without a last talk there is nothing to count from, so even 40 days raise no flag.
  const Case cases[] = {
      {"missed at 6 days", [&] { stats()["days_played"] = 16; stats()["last_talk"] = {{"nana", 10}}; }, "mem_missed_you", true},
      {"not missed at 5", [&] { stats()["days_played"] = 15; stats()["last_talk"] = {{"nana", 10}}; }, "mem_missed_you", false},
      {"never talked", [&] { stats()["days_played"] = 40; }, "mem_missed_you", false},
      {"wing 3 days ago", [&] { stats()["days_played"] = 13; stats()["last_wing_day"] = 10; }, "mem_wing_recent", true},
      {"wing 4 days ago", [&] { stats()["days_played"] = 14; stats()["last_wing_day"] = 10; }, "mem_wing_recent", false},
      {"shipped 10000", [&] { stats()["gold_shipped"] = 10000; }, "mem_shipped_big", true},
      {"shipped 9999", [&] { stats()["gold_shipped"] = 9999; }, "mem_shipped_big", false},
      {"floor 10", [&] { stats()["deepest_mine_floor"] = 10; }, "mem_deep_miner", true},
      {"a crow", [&] { stats()["crow_visits"] = 1; }, "mem_crow_struck", true},
      {"year 2", [&] { record()["year"] = 2; }, "mem_year2", true},
      {"at a festival", [&] { record()["run"]["festival"] = {{"id", "egg_day"}}; }, "fest_egg_day", true},
  };
  for (const auto& c : cases) {
    start();
    c.setup();
    const Json before = record();
    EXPECT_EQ(Dialogue::context_flags(record(), "nana").contains(c.flag), c.raised) << c.name;
    EXPECT_EQ(record(), before) << c.name << ": the record's own flags are untouched";
  }
}

TEST_F(DialogueTest, ChoosingBeforeOrAfterTheTalkGivesTheSameLine) {
  lines(R"([{"id": "hi", "text": "a"}, {"id": "hi2", "text": "a2"},
            {"id": "miss", "text": "b", "when": {"flag": "mem_missed_you"}}])");
  auto run = [&](bool talk_first) {
    start(9);
    record()["stats"] = {{"days_played", 20}, {"last_talk", {{"nana", 12}}}};
    std::string id;
    if (talk_first) {
      // The talk renews the stamp, and the 20 - 12 = 8 days that raise mem_missed_you would be
      // lost. The old stamp is therefore copied first and handed to pick_line.
      const Json before = Dialogue::last_talk_stamp(record(), "nana");
      EXPECT_TRUE(Npcs::talk(record(), db, "nana").ok());
      id = Dialogue::pick_line(*game, "nana", true, &before).value("id", "");
    } else {
      id = say(true);
      EXPECT_TRUE(Npcs::talk(record(), db, "nana").ok());
    }
    // The generator state is compared too, so both orders must also make the same draws.
    return std::make_pair(id, game->rng.get_state());
  };
  const auto chosen_first = run(false);
  EXPECT_EQ(chosen_first.first, "miss");
  EXPECT_EQ(run(true), chosen_first);
}

TEST_F(DialogueTest, FixedSeedTalksDrawOnlyAmongTies) {
  db.data["dialogue"]["npcs"]["nana"]["lines"] = plain_lines(4);
  // Not eligible in spring, so the first five talks choose among the four plain lines.
  db.data["dialogue"]["npcs"]["nana"]["lines"].push_back({{"id", "solo"}, {"text", "s"}, {"when", {{"season", "summer"}}}});
  start(5);
  std::vector<std::pair<std::string, std::uint32_t>> talks;
  for (int i = 0; i < 5; ++i) {
    const std::string id = say();
    talks.emplace_back(id, game->rng.get_state());
  }
  // A talk among several lines draws once; the fourth has one line left and draws nothing;
  // the fifth starts a new cycle over all four.
  Rng fresh(5);
  fresh.next_float();  // the new game's weather
  std::vector<std::uint32_t> expected;
  // The comma operator draws first and then reads the state that follows; the inner parentheses
  // make the two one argument.
  for (int i = 0; i < 3; ++i) expected.push_back((fresh.next_float(), fresh.get_state()));
  expected.push_back(expected.back());
  expected.push_back((fresh.next_float(), fresh.get_state()));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(talks[i].second, expected[i]) << i;
  record()["season"] = "summer";
  // In summer solo is the single most specific line, and a lone candidate costs no draw.
  const std::uint32_t before = game->rng.get_state();
  EXPECT_EQ(say(), "solo");
  EXPECT_EQ(game->rng.get_state(), before);
}

TEST_F(DialogueTest, EveFlagsOnTheEveClearedNextNight) {
  record()["day"] = 12;
  Dialogue::refresh_eve_flags(record(), db);
  // All flags are compared at once, so one left over from the day before would show.
  EXPECT_EQ(record()["flags"], Json::parse(R"({"eve_egg_day": true})"));
  record()["day"] = 13;  // egg day, and ball day tomorrow
  Dialogue::refresh_eve_flags(record(), db);
  EXPECT_EQ(record()["flags"], Json::parse(R"({"eve_ball_day": true})"));
  record()["day"] = 14;
  Dialogue::refresh_eve_flags(record(), db);
  EXPECT_TRUE(record()["flags"].empty());
  record()["season"] = "winter";
  record()["day"] = 27;
  Dialogue::refresh_eve_flags(record(), db);
  EXPECT_TRUE(record()["flags"].contains("eve_frost_fair"));
}

TEST_F(DialogueTest, SystemLineFixedForADate) {
  const std::string first = Dialogue::system_line(*game, "system_sleep");
  EXPECT_EQ(first.rfind("Sleep", 0), 0u);
  EXPECT_EQ(Dialogue::system_line(*game, "system_sleep"), first);
  const std::string expected[] = {"Sleep one", "Sleep two", "Sleep three"};
  for (int day = 1; day <= 28; ++day) {
    record()["day"] = day;
    // Season, day and key go into the hash, which picks one of the three lines, so repeated calls
    // on one date agree.
    const auto index = hash_string("1|spring|" + std::to_string(day) + "|system_sleep") % 3;
    EXPECT_EQ(Dialogue::system_line(*game, "system_sleep"), expected[index]) << day;
  }
  EXPECT_EQ(Dialogue::system_line(*game, "system_morning"), "Morning");
  EXPECT_EQ(Dialogue::system_line(*game, "system_nothing"), "");
}

TEST_F(DialogueTest, HeartEventsInThresholdOrder) {
  EXPECT_TRUE(Dialogue::heart_event_due(record(), db, "shelter").empty());
  // 1500 points are six hearts, enough for the thresholds 2, 4 and 6 at once; the lowest unseen
  // one is due first.
  Npcs::add_hearts(record(), db, "nana", 1500);
  EXPECT_TRUE(Dialogue::heart_event_due(record(), db, "town").empty());
  EXPECT_EQ(Dialogue::heart_event_due(record(), db, "shelter")["hearts"], 2);
  Dialogue::mark_heart_event_seen(record(), "nana_heart_2");
  // Marking the same event again must not store its id twice.
  Dialogue::mark_heart_event_seen(record(), "nana_heart_2");
  EXPECT_EQ(record()["heart_events_seen"].size(), 1u);
  EXPECT_EQ(Dialogue::heart_event_due(record(), db, "shelter")["hearts"], 4);
  Dialogue::mark_heart_event_seen(record(), "nana_heart_4");
  EXPECT_EQ(Dialogue::heart_event_due(record(), db, "shelter")["hearts"], 6);
  Dialogue::mark_heart_event_seen(record(), "nana_heart_6");
  EXPECT_TRUE(Dialogue::heart_event_due(record(), db, "shelter").empty());
}

TEST_F(DialogueTest, NoLinesGiveAnEmptyResultAndWriteNothing) {
  const Json before = record();
  // An unknown villager and one with no line to offer must both leave the record as it was,
  // without empty entries in the seen or recent lists.
  EXPECT_TRUE(Dialogue::pick_line(*game, "stranger", true).empty());
  EXPECT_TRUE(Dialogue::pick_line(*game, "nana", true).empty());
  EXPECT_EQ(record(), before);
}

}  // namespace
}  // namespace loamridge
