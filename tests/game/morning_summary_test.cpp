// The morning summary as a table of nights, the banner each collapse picks through the real
// controller, and the bed's question: still standing hours later, gone after a restore.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "game/sleep_flow.hpp"
#include "sim/dialogue.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "support/play_walk.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// Expected HUD text goes through the same normalisation before it is compared. The tables that
// call SleepFlow directly compare its raw string instead.
std::string voiced(const std::string& text) { return normalize_voice_text(text); }

// With field left null the event carries no amount and value is ignored, which is all the quarry
// row needs.
Json pup(const char* helper, const char* field = nullptr, int value = 0) {
  Json e = {{"type", "pup_help"}, {"helper", helper}};
  if (field) e[field] = value;
  return e;
}
// gold_lost is 64-bit so that the 2500000000 of the later test reaches the event unnarrowed.
Json collapse(const char* reason, std::int64_t gold_lost) {
  return {{"type", "collapse_penalty"}, {"reason", reason}, {"gold_lost", gold_lost}};
}
// The tier goes in unclamped, so rows can pass -1 and 9 and see the wording settle on Basic and
// Moonsteel.
Json tool(const char* id, int tier) { return {{"type", "tool_upgraded"}, {"tool", id}, {"tier", tier}}; }
Json laid(int n) { return {{"type", "hens_laid"}, {"laid", n}}; }
const Json DIED = {{"type", "crop_died"}};
const Json CROW = {{"type", "crow"}};

// Each row is one night's event list, checked twice: for the system line it picks as banner and
// for the sentences it adds to the morning text.
TEST(MorningStatus, EveryLineOfTheNightAsATable) {
  struct Row {
    const char* name;
    Json events;
    const char* prefix;
    // Starts with a space whenever it is not empty, because the expected text joins it straight
    // onto the shipping line.
    std::string details;  // after the date and shipping line
  };
  // Two rules run through the rows. The first collapse alone picks the banner, yet each one with
  // gold lost gets its own sentence; an unknown reason keeps the ordinary banner but still tells
  // its cost. Pup, crow and rescue sentences follow event order, while lost crops, tools and eggs
  // are told after them: in the last row laid(1) comes first in the events and last in the text.
  const std::vector<Row> rows = {
      {"no events", Json::array(), "system_morning", ""},
      {"the creek pup", Json::array({pup("creek", "charges", 3)}), "system_morning", " Creek pup filled the can (3)."},
      {"the quarry pup", Json::array({pup("quarry")}), "system_morning", " Quarry pup found copper ore."},
      {"the hearth pup", Json::array({pup("hearth", "energy", 20)}), "system_morning", " Hearth pup restored 20 energy."},
      {"the garden pup, two crops", Json::array({pup("garden", "watered", 2)}), "system_morning",
       " Garden pup watered 2 missed crops."},
      {"a pup of another kind", Json::array({pup("moon", "energy", 9)}), "system_morning", ""},
      {"an energy collapse with gold lost", Json::array({collapse("energy", 25)}), "system_collapse_energy",
       " Late-night rescue cost 25g."},
      {"a faint with nothing lost", Json::array({collapse("faint", 0)}), "system_collapse_faint", ""},
      {"a collapse of an unknown reason", Json::array({collapse("storm", 10)}), "system_morning",
       " Late-night rescue cost 10g."},
      {"the first collapse picks the banner", Json::array({collapse("faint", 5), collapse("2am", 7)}),
       "system_collapse_faint", " Late-night rescue cost 5g. Late-night rescue cost 7g."},
      {"a tier below the first", Json::array({tool("hoe", -1)}), "system_morning", " Basic hoe is back from Anvil."},
      {"a tier past the last", Json::array({tool("pick", 9)}), "system_morning", " Moonsteel pick is back from Anvil."},
      {"a tool id with underscores", Json::array({tool("watering_can_xl", 2)}), "system_morning",
       " Gold watering can xl is back from Anvil."},
      {"two tools in their order", Json::array({tool("axe", 3), tool("can", 0)}), "system_morning",
       " Moonsteel axe is back from Anvil. Basic can is back from Anvil."},
      {"one crop lost", Json::array({DIED}), "system_morning", " The season took 1 field crop."},
      {"eggs added up", Json::array({laid(2), laid(1)}), "system_morning", " Coop report: 3 eggs in the nest."},
      {"no eggs", Json::array({laid(0)}), "system_morning", ""},
      {"lines of the night in its order, the tallies after them",
       Json::array({laid(1), tool("hoe", 1), DIED, pup("quarry"), CROW, pup("creek", "charges", 2), DIED}),
       "system_morning",
       " Quarry pup found copper ore. A crow took a crop. Creek pup filled the can (2). The season took 2 field crops. "
       "Copper hoe is back from Anvil. Coop report: 1 egg in the nest."},
  };
  for (const Row& row : rows) {
    // Date and payout are the same for every row, so a mismatch comes from the events. The season
    // is stored in lower case and must come out as "Winter".
    const Json morning = {{"season", "winter"}, {"day", 28}, {"payout", {{"total", 7}}}, {"events", row.events}};
    EXPECT_EQ(SleepFlow::banner_prefix(morning), row.prefix) << row.name;
    EXPECT_EQ(SleepFlow::morning_status(morning, "good morning."), "Good morning.\nWinter 28 · shipping +7g" + row.details)
        << row.name;
  }
}

// A purse past what an int holds is told whole, shipping and a rescue alike.
TEST(MorningStatus, GoldPastAnIntIsToldWhole) {
  // Both amounts lie above 2147483647, so reading either one through a 32-bit int on the way to
  // the text would change its digits.
  const Json morning = {{"season", "fall"},
                        {"day", 3},
                        {"payout", {{"total", 3000000000LL}}},
                        {"events", Json::array({collapse("energy", 2500000000LL)})}};
  EXPECT_EQ(SleepFlow::morning_status(morning, "good morning."),
            "Good morning.\nFall 3 · shipping +3000000000g Late-night rescue cost 2500000000g.");
}

// The controller hands the night's collapse to the rules and banners the morning by it.
TEST(MorningStatus, EachCollapseBannersTheMorningWithItsOwnSystemLine) {
  // An empty collapse is an ordinary night. The reason is not simply the suffix of the line's key:
  // "2am" maps to system_collapse_clock, while energy and faint keep their names.
  struct Row {
    const char* collapse;
    const char* prefix;
  };
  for (const Row row : {Row{"", "system_morning"}, Row{"2am", "system_collapse_clock"},
                        Row{"energy", "system_collapse_energy"}, Row{"faint", "system_collapse_faint"}}) {
    // A new driver for each row keeps every night the one from Spring 1 to Spring 2, with nothing
    // carried over from the previous collapse. The options are filled in a lambda because the
    // content pointer has to be set before the driver is constructed.
    PlayDriver d([] {
      PlayDriverOptions o;
      o.content = &shipped_content();
      return o;
    }());
    d.press(Key::enter);
    d.finish_dialogue();
    d.record()["gold"] = 0;  // nothing to lose: the banner and the date alone
    // Runs the night directly, without the bed or its transition, so the HUD can be read straight
    // afterwards.
    d.controller()._perform_overnight(row.collapse);
    // Looked up after the night has run, so the line is taken from the record as it stands on the
    // new morning.
    const std::string banner = Dialogue::system_line(d.game(), row.prefix);
    ASSERT_FALSE(banner.empty()) << row.prefix;
    EXPECT_EQ(d.controller().hud()->status_text(), voiced(SleepFlow::sentence_case(banner) + "\nSpring 2 · shipping +0g"))
        << row.prefix;
  }
}

// ---- the bed's question ----

struct Bedroom {
  PlayDriver d{[] {
    PlayDriverOptions o;
    o.content = &shipped_content();
    return o;
  }()};
  // Must stay below d: members are initialised in declaration order, and this reference is taken
  // from the driver.
  GameController& c = d.controller();
  Bedroom() {
    d.press(Key::enter);
    d.finish_dialogue();
  }
  // In through the farmhouse door from the farm, and up to the bed.
  void to_bed() { testing::walk_to_farmhouse_bed(d); }
  // Read anew from the record at each call, so a test has to copy the day before sleeping to
  // compare it later.
  std::int64_t day() { return json::get_int(d.record(), "day"); }
  std::string status() { return c.hud()->status_text(); }
};

// The pending question has no time limit and survives a change of map: one press asks, two hours
// pass outside, and a single press back at the bed starts the sleep.
TEST(BedQuestion, AskedOnceItStillSleepsAtOnceHoursLaterAfterAWalk) {
  Bedroom b;
  b.to_bed();
  b.d.press(Key::x);
  ASSERT_TRUE(b.c.sleep_pending());
  ASSERT_NE(b.status().find("press x again to confirm."), std::string::npos);
  const std::int64_t day = b.day();
  const std::int64_t asked_at = json::get_int(b.d.record()["run"], "time_min");

  testing::leave_farmhouse(b.d);
  // Six ticks of 1.75 s make an hour at ten minutes a tick, so twelve ticks are 21 s; the extra
  // 0.1 s absorbs frame rounding.
  b.d.wait(2 * 6 * 1.75 + 0.1);  // two hours of the clock on the farm
  // At least 120 minutes, not exactly, since the walk out of the house can add ticks of its own.
  EXPECT_GE(json::get_int(b.d.record()["run"], "time_min"), asked_at + 120);
  EXPECT_TRUE(b.c.sleep_pending());
  b.to_bed();

  b.d.press(Key::x);  // one press: the question was asked long ago
  // The confirming press clears the question and starts the transition at once, but the day is
  // checked only after the wait below, when the transition has ended.
  EXPECT_TRUE(b.c.sleep_transition());
  EXPECT_FALSE(b.c.sleep_pending());
  b.d.wait(1.2);
  EXPECT_FALSE(b.c.sleep_transition());
  EXPECT_EQ(b.day(), day + 1);
  EXPECT_EQ(b.c.save_calls().back().reason, "sleep");
}

// A question asked before a restore must not count as an answer afterwards, or one press in the
// restored game would end the day.
TEST(BedQuestion, ARestoredBackupAsksAgain) {
  Bedroom b;
  b.to_bed();
  // Has to come before the export, because the restored game is expected to reopen in the
  // farmhouse, beside the bed.
  b.c._store_position();
  const std::string code = b.d.game().export_base64();  // taken standing at the bed
  b.d.press(Key::x);
  ASSERT_TRUE(b.c.sleep_pending());

  ASSERT_FALSE(json::has(b.d.game().import_base64(code), "error"));
  ASSERT_TRUE(b.d.game().save_game("menu"));
  // The import went straight to the game object, so this event is how the controller learns that
  // its record was replaced.
  b.c._journal_state_changed(Json::array({{{"type", "save_imported"}, {"persisted", true}}}));
  EXPECT_FALSE(b.c.sleep_pending());
  ASSERT_EQ(b.c.world()->map_id(), "farmhouse");
  b.d.wait(0.8);
  // The press below acts on what the hero faces, so the turn to the bed is made explicit after the
  // restore.
  testing::face(b.d, Key::up);
  const std::int64_t day = b.day();
  b.d.press(Key::x);
  EXPECT_FALSE(b.c.sleep_transition());
  EXPECT_TRUE(b.c.sleep_pending());
  EXPECT_NE(b.status().find("press x again to confirm."), std::string::npos) << b.status();
  // As long as the wait that carried the other test into the next day, so an unchanged day shows
  // that no night was under way.
  b.d.wait(1.2);
  EXPECT_EQ(b.day(), day);
  b.d.press(Key::x);
  EXPECT_TRUE(b.c.sleep_transition());
}

}  // namespace
}  // namespace loamridge
