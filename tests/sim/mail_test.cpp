/*
 * Checks which letters arrive on a given date or flag, what they carry, and how the mailbox and
 * the almanac are counted. Tests set the date, flags and statistics directly in the record, then
 * let Mail::deliver append the due letters. Delivery remembers itself through "mail_" flags in the
 * same record, so the order of calls within a test matters. Letters can also grant items, set
 * flags or draw from the game's random generator, and those effects are compared too. start()
 * gives a test a fresh game halfway through.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "record/rng.hpp"
#include "sim/mail.hpp"
#include "shelter_fixture.hpp"

namespace loamridge {
namespace {

struct MailTest : testing::ShelterFixture {
  // Not a plain query: it runs a real delivery that changes mail, flags and possibly the bag, so a
  // second call on the same date gives a different answer.
  std::vector<std::string> delivered() {
    std::vector<std::string> ids;
    for (const auto& e : Mail::deliver(*game)) ids.push_back(e["id"]);
    return ids;
  }
  // Only writes the calendar fields. No day passes, so nothing but the next deliver call reacts to
  // the new date.
  void date(const char* season, int day, int year = 1) {
    record()["season"] = season;
    record()["day"] = day;
    record()["year"] = year;
  }
};

using Ids = std::vector<std::string>;

TEST_F(MailTest, AnnualLettersOncePerYearOthersOnce) {
  date("spring", 2);
  EXPECT_EQ(delivered(), (Ids{"spring_hello", "once_hello"}));
  EXPECT_EQ(delivered(), Ids{});
  date("spring", 2, 2);
  EXPECT_EQ(delivered(), (Ids{"spring_hello", "year_two"}));
  // An annual letter's flag carries the year, which is what lets it come again next spring while a
  // repeat in the same year is blocked.
  EXPECT_TRUE(record()["flags"]["mail_spring_hello_y1"]);
  EXPECT_TRUE(record()["flags"]["mail_spring_hello_y2"]);
  date("spring", 2, 3);
  EXPECT_EQ(delivered(), (Ids{"spring_hello", "later_years"}));
  date("spring", 2, 4);
  EXPECT_EQ(delivered(), (Ids{"spring_hello"}));
  // 2 + 2 + 2 + 1 letters over the four years. None of them has been read.
  EXPECT_EQ(record()["mail"].size(), 7u);
  EXPECT_EQ(Mail::unread_count(record()), 7);
  EXPECT_TRUE(game->validate_save(record()));
}

TEST_F(MailTest, FlagLetterWaitsWhileItsNotFlagIsSetAndArcLettersNeverCome) {
  flag("day1_beat");
  flag("hold_garden");
  // A held letter must not be marked as sent, or it could not arrive once the blocking flag is
  // erased.
  EXPECT_EQ(delivered(), Ids{});
  record()["flags"].erase("hold_garden");
  EXPECT_EQ(delivered(), (Ids{"garden_letter"}));
  EXPECT_TRUE(record()["flags"]["wing_unlocked_garden"]);
  EXPECT_EQ(game->count_item("radish"), 2);
  EXPECT_FALSE(record()["flags"].contains("mail_arc_letter"));
}

TEST_F(MailTest, GrantWithAFullBagWaitsAmongPendingRewards) {
  Json full = Json::array();
  // Distinct ids keep the fillers from stacking, so they occupy every slot up to the cap.
  for (int i = 0; i < game->slot_cap(); ++i) full.push_back({{"id", "filler_" + std::to_string(i)}, {"qty", 1}});
  bag(full);
  flag("day1_beat");
  // A full bag does not hold back the letter itself, only its radishes, which are queued instead
  // of lost.
  EXPECT_EQ(delivered(), (Ids{"garden_letter"}));
  EXPECT_EQ(game->count_item("radish"), 0);
  ASSERT_EQ(record()["pending_rewards"].size(), 1u);
  EXPECT_EQ(record()["pending_rewards"][0]["id"], "radish");
}

TEST_F(MailTest, TemplateRecipientOneDrawSameInEntryAndFlag) {
  date("winter", 1);
  // The draw is predicted on a copy of the generator. Comparing both generators afterwards shows
  // that delivery drew exactly once, as an extra draw would shift later random results.
  Rng expected = game->rng;
  const std::int64_t index = static_cast<std::int64_t>(expected.index_below(3));
  const char* villagers[] = {"nana", "salty", "bruno"};
  EXPECT_EQ(delivered(), (Ids{"exchange"}));
  const Json& entry = record()["mail"].back();
  EXPECT_EQ(entry["recipient"], villagers[index]);
  EXPECT_EQ(record()["flags"]["exchange_recipient"], villagers[index]);
  EXPECT_EQ(game->rng, expected);
  EXPECT_FALSE(entry.contains("fills"));

  // With no villagers to choose from, the letter still comes, but names nobody and leaves the
  // generator untouched.
  db.data["npcs"]["npcs"] = Json::array();
  start();
  date("winter", 1);
  const Rng before = game->rng;
  EXPECT_EQ(delivered(), (Ids{"exchange"}));
  EXPECT_FALSE(record()["mail"].back().contains("recipient"));
  EXPECT_FALSE(record()["flags"].contains("exchange_recipient"));
  EXPECT_EQ(game->rng, before);
}

TEST_F(MailTest, LedgerFillsOnItsLetter) {
  date("spring", 1, 2);
  record()["stats"] = {{"gold_shipped", 41234}, {"deepest_mine_floor", 15}};
  // Only wings set to true count, so this gives 2.
  record()["wings"] = {{"garden", true}, {"creek", true}, {"quarry", false}, {"hearth", false}};
  record()["collections"]["crops"] = {{"turnip", 3}, {"pawsnip", true}};
  EXPECT_EQ(delivered(), (Ids{"ledger"}));
  // The score behind the verdict is 2 for wings, 2 for shipping at least 40000, 1 for reaching
  // floor 15, and nothing for friends or for 22% of the almanac. That makes 5, inside the middle
  // range of 4 to 7. The year shown is the one just ended, 1, although the date is in year 2.
  const Json& fills = record()["mail"].back()["fills"];
  // Found: two crops of 2 + 1 fish + 1 forage + 3 minerals + 2 notes = 9: 22%.
  EXPECT_EQ(fills, Json({{"year", "1"}, {"shipped", "41,234"}, {"wings", "2"}, {"deepest", "15"}, {"friends", "0"},
                         {"almanac", "22"}, {"verdict", std::string(Mail::VERDICT_BUSY)}}));
  EXPECT_FALSE(record()["mail"].back().contains("recipient"));
}

TEST_F(MailTest, LedgerScoreAtEveryThreshold) {
  struct Case {
    std::int64_t wings, shipped, deepest, friends;
    double share;
    std::int64_t score;
  };
  // Wings give a point each, shipping one at 15000 and two at 40000, floor 15 one, friends one
  // each up to two, and half the almanac one. The fullest case is 4 + 2 + 1 + 2 + 1 = 10.
  const Case cases[] = {
      {0, 0, 0, 0, 0.0, 0},       {0, 14999, 14, 0, 0.49, 0}, {0, 15000, 0, 0, 0.0, 1}, {0, 39999, 0, 0, 0.0, 1},
      {0, 40000, 0, 0, 0.0, 2},   {0, 0, 15, 0, 0.0, 1},      {0, 0, 0, 1, 0.0, 1},     {0, 0, 0, 5, 0.0, 2},
      {0, 0, 0, 0, 0.5, 1},       {4, 40000, 15, 2, 0.5, 10}, {3, 0, 0, 0, 0.0, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mail::ledger_score(c.wings, c.shipped, c.deepest, c.friends, c.share), c.score) << c.wings << " " << c.shipped;
  }
  EXPECT_EQ(Mail::ledger_verdict(3), Mail::VERDICT_FIRST);
  EXPECT_EQ(Mail::ledger_verdict(4), Mail::VERDICT_BUSY);
  EXPECT_EQ(Mail::ledger_verdict(7), Mail::VERDICT_BUSY);
  EXPECT_EQ(Mail::ledger_verdict(8), Mail::VERDICT_BEST);
  EXPECT_EQ(Mail::VERDICT_FIRST, "the first year is for learning where the rocks are. you found most of them. the rest will wait.");
}

TEST_F(MailTest, GroupedNumbers) {
  // The smallest 64-bit value has no positive counterpart in the same type, so simply negating it
  // before grouping the digits would overflow.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1234, "-1,234"},
      {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(Mail::grouped_number(value), text) << value;
}

TEST_F(MailTest, InjectOnceAndTheTripleNote) {
  EXPECT_TRUE(Mail::inject_once(*game, "note_collapse_2am"));
  EXPECT_FALSE(Mail::inject_once(*game, "note_collapse_2am"));
  EXPECT_EQ(record()["mail"].size(), 1u);

  start();
  // The note is in the mailbox but its flag is missing. Injecting must find the existing copy, add
  // no second one and set the flag.
  record()["mail"] = Json::parse(R"([{"id": "note_collapse_2am", "read": false}])");
  EXPECT_FALSE(Mail::inject_once(*game, "note_collapse_2am"));
  EXPECT_TRUE(record()["flags"]["mail_note_collapse_2am"]);
  EXPECT_EQ(record()["mail"].size(), 1u);

  start();
  record()["mail"] = Json::parse(R"([
    {"id": "once_hello", "read": false}, {"id": "note_collapse_2am", "read": false},
    "junk", {"id": "note_collapse_2am", "read": true, "fills": {"a": "b"}}, {"id": "note_collapse_2am", "read": false}])");
  // Returns the number of copies removed. The survivor stands where the first copy stood, yet is
  // marked read and has the fills of the later copy. Entries that are not objects are kept.
  EXPECT_EQ(Mail::deduplicate_singleton_notes(*game), 2);
  EXPECT_EQ(record()["mail"], Json::parse(R"([
    {"id": "once_hello", "read": false}, {"id": "note_collapse_2am", "read": true, "fills": {"a": "b"}}, "junk"])"));
  EXPECT_TRUE(record()["flags"]["mail_note_collapse_2am"]);
  // A second pass finds nothing left to remove.
  EXPECT_EQ(Mail::deduplicate_singleton_notes(*game), 0);
  EXPECT_TRUE(Mail::mark_read(record(), "once_hello"));
  EXPECT_FALSE(Mail::mark_read(record(), "nothing"));
  EXPECT_EQ(Mail::unread_count(record()), 1);  // the junk entry counts as unread
}

TEST_F(MailTest, AlmanacProgress) {
  const Json empty = Almanac::progress(record(), db);
  ASSERT_EQ(empty["sections"].size(), 5u);
  const char* order[] = {"crops", "fish", "forage", "minerals", "notes"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(empty["sections"][i]["id"], order[i]);
  EXPECT_EQ(empty["total"], 9);
  EXPECT_EQ(empty["found"], 0);
  EXPECT_EQ(empty["sections"][3]["ids"], Json::parse(R"(["quartz", "amethyst", "jade"])"));

  // Kinds are counted, not quantities: four berries are still one find.
  record()["collections"] = Json::parse(R"({"crops": {"turnip": 1, "pawsnip": 2}, "fish": {"trout": 1},
    "forage": {"berry": 4}, "notes": {"note_copper": true, "note_iron": true}})");
  // Minerals are looked up in the statistics, not in collections like the other four sections.
  record()["stats"]["minerals_found"] = {{"quartz", 1}, {"amethyst", 1}, {"jade", 1}};
  EXPECT_EQ(Almanac::progress(record(), db)["pct"], 1.0);

  // Empty content has a total of 0, and the share must come out as 0.0 rather than a division by
  // zero.
  ContentDb nothing;
  EXPECT_EQ(Almanac::progress(record(), nothing)["pct"], 0.0);
  EXPECT_EQ(Almanac::progress(record(), nothing)["total"], 0);
}

}  // namespace
}  // namespace loamridge
