/*
 * Pins the motion, wording and placement rules that Feel offers as plain functions, with no node
 * tree or canvas involved. The text tests feed it a small ContentDb from feel_content, whose
 * numbers differ from the shipped ones, so a result shows which content it came from. Milestone
 * and passive texts are checked on their own first and then as parts of a level-up banner, which
 * shows the unlocks when it has usable ones and the passive gains otherwise. The last two tests
 * cover fading and moving plates by rectangle arithmetic.
 */
#include "ui/feel.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "support/content_check.hpp"

namespace loamridge {
namespace {

TEST(FeelTest, SleepMarkerBobsUpFirstAndWrapsNegativeTimes) {
  struct Case {
    double ms;
    double y;
  };
  // Negative y is upwards, so -4 is the top of the bob. One cycle takes 1400 ms, and -350 lies
  // 1050 ms into it, which gives +4.
  const Case cases[] = {
      {0.0, 0.0}, {350.0, -4.0}, {700.0, 0.0}, {1050.0, 4.0}, {1400.0, 0.0},
      {1750.0, -4.0},   // the next cycle repeats
      {-1050.0, -4.0},  // a negative time falls into the same cycle: -1050 is 350 into it
      {-350.0, 4.0},
  };
  for (const Case& c : cases) {
    const Feel::Offset o = Feel::sleep_zzz_offset(c.ms);
    EXPECT_EQ(o.x, 0.0) << c.ms;
    // The tolerance is there because a half cycle need not come out as exactly 0 in floating
    // point.
    EXPECT_NEAR(o.y, c.y, 1e-9) << c.ms;
  }
}

TEST(FeelTest, ToolPhasesFallInOrderWithContactInsideTheStrike) {
  EXPECT_LT(Feel::SWING_WINDUP_P, Feel::STRIKE_P);
  EXPECT_LT(Feel::STRIKE_P, Feel::SWING_STRIKE_END_P);
  // The contact moment lands 117 ms into the 260 ms stroke.
  EXPECT_EQ(static_cast<int>(std::floor(Feel::STRIKE_P * Feel::SWING_MS)), 117);
}

ContentDb feel_content() {
  ContentDb content;
  // The values are gains per level. The energy one is negative because it changes a cost, and the
  // text turns it into "0.2 less".
  content.data["skills"] = {
      {"passives",
       {{"toolEnergyPerLevel", -0.2}, {"fishingGreenZonePerLevel", 0.03}, {"quality", {{"silverPerLevel", 0.05}}}}}};
  // The item odd has a number for its name, which makes its recipe text fall back to the id.
  content.data["items"] = {{"items", {{{"id", "jam_pot"}, {"name", "Jam Pot"}}, {{"id", "odd"}, {"name", 7}}}}};
  return content;
}

TEST(FeelTest, MilestoneTextsByType) {
  const ContentDb content = feel_content();
  struct Case {
    Json row;
    const char* text;
  };
  // Shares become rounded percentages: 0.125 is 12.5 and shows 13, while 0.145 × 100 falls just
  // below 14.5 in binary and shows 14. Multipliers show their distance from 1, so 0.75 reads as
  // 25% less and 1.2 as +20%. Plain amounts lose their fraction toward zero, as 20.9 becomes 20.
  // An unknown type is shown with blanks for its underscores, followed by its value if it has one.
  const Case cases[] = {
      {{{"type", "recipe"}, {"id", "jam_pot"}}, "new recipe: jam pot"},
      {{{"type", "recipe"}, {"id", "quality_sprinkler"}}, "new recipe: quality sprinkler"},
      {{{"type", "recipe"}, {"id", "odd"}}, "new recipe: odd"},  // a name that is not text
      {{{"type", "cropSellBonus"}, {"value", 0.125}}, "+13% crop prices"},
      {{{"type", "cropSellBonus"}, {"value", 0.285}}, "+28% crop prices"},  // 28.4999... in binary
      {{{"type", "cropSellBonusTotal"}, {"value", 0.145}}, "+14% crop prices total"},
      {{{"type", "canCharges"}, {"value", 20.9}}, "can holds 20 charges"},
      {{{"type", "coalDropBonus"}, {"value", 0.05}}, "+5% coal drop chance"},
      {{{"type", "geodeDropBonus"}, {"value", 0.04}}, "+4% geode drop chance"},
      {{{"type", "maxHpBonus"}, {"value", 15}}, "+15 max HP"},
      {{{"type", "doubleOreChance"}, {"value", 0.1}}, "+10% double-ore chance"},
      {{{"type", "hazardDamageMult"}, {"value", 0.75}}, "25% less hazard damage"},
      {{{"type", "smeltTimeMult"}, {"value", 0.5}}, "smelting takes 50% less time"},
      {{{"type", "goldOrePerRockBonus"}, {"value", 1}}, "+1 gold ore per gold rock"},
      {{{"type", "forageSellBonus"}, {"value", 0.2}}, "+20% forage prices"},
      {{{"type", "treeWoodBonus"}, {"value", -1.5}}, "+-1 wood per tree"},
      {{{"type", "forageSilverMinChance"}, {"value", 0.25}}, "at least 25% silver-quality forage"},
      {{{"type", "respawnRollMult"}, {"value", 1.2}}, "+20% forage respawn chance"},
      {{{"type", "dailySpawnBonus"}, {"value", 1}}, "+1 forage spawn each day"},
      {{{"type", "rareForageBonus"}, {"value", 1.0}}, "+100% rare forage chance"},
      {{{"type", "allForageMinSilver"}, {"value", true}}, "all forage is silver quality or better"},
      {{{"type", "hardFishUnlock"}}, "hard fish bite at full weight"},
      {{{"type", "fishSellBonus"}, {"value", 0.15}}, "+15% fish prices"},
      {{{"type", "castEnergy"}, {"value", 3}}, "casts cost 3 energy"},
      {{{"type", "rareFishWeightMult"}, {"value", 1.5}}, "+50% rare-fish bite weight"},
      {{{"type", "catchesMinSilver"}}, "all catches are silver quality or better"},
      {{{"type", "hazardDamageMult"}}, "0% less hazard damage"},  // no number shows 0
      {{{"type", "canCharges"}, {"value", "lots"}}, "can holds 0 charges"},
      {{{"type", "mystery_perk"}, {"value", 0.1}}, "mystery perk: 0.1"},
      {{{"type", "mystery_perk"}, {"value", 2.0}}, "mystery perk: 2"},
      {{{"type", "mystery_perk"}, {"value", "big"}}, "mystery perk: big"},
      {{{"type", "mystery_perk"}}, "mystery perk"},
      {{{"value", 3}}, "unlock: 3"},
      {Json::object(), "unlock"},
  };
  // The row is printed on failure because the cases share this one line.
  for (const Case& c : cases) EXPECT_EQ(Feel::milestone_text(content, c.row), c.text) << c.row.dump();
}

TEST(FeelTest, PassiveTextsOnAFixtureAndOnTheShippedContent) {
  const ContentDb content = feel_content();
  // Fishing names the catch zone where the other skills tested here name tool energy; the silver
  // part is common to them.
  EXPECT_EQ(Feel::passive_level_text(content, "fishing"), "+3% catch zone · +5% silver-quality chance");
  EXPECT_EQ(Feel::passive_level_text(content, "mining"), "tools use 0.2 less energy · +5% silver-quality chance");
  // An empty ContentDb reads as zero gains instead of failing.
  EXPECT_EQ(Feel::passive_level_text(ContentDb(), "farming"), "tools use 0.0 less energy · +0% silver-quality chance");
  // The checks below pin real tuning: a change to these passives in the shipped content has to be
  // repeated here.
  const ContentDb& shipped = testing::shipped_content();
  EXPECT_EQ(Feel::passive_level_text(shipped, "fishing"), "+2% catch zone · +4% silver-quality chance");
  EXPECT_EQ(Feel::passive_level_text(shipped, "foraging"), "tools use 0.1 less energy · +4% silver-quality chance");
}

TEST(FeelTest, BannersFromCompleteAndBrokenLevelupRecords) {
  const ContentDb content = feel_content();
  // The 5 between the unlocks is no object and drops out without leaving an empty part between the
  // separators.
  const Feel::LevelupBanner farming = Feel::levelup_banner(
      content, {{"skill", "farming"},
                {"level", 3},
                {"unlocks", {{{"type", "recipe"}, {"id", "jam_pot"}}, 5, {{"type", "canCharges"}, {"value", 20}}}}});
  EXPECT_EQ(farming.title, "FARMING LEVEL 3");
  EXPECT_EQ(farming.unlock_text, "new recipe: jam pot · can holds 20 charges");
  EXPECT_EQ(farming.icon_path, "assets/art/item.tool_hoe.png");
  EXPECT_EQ(farming.to_json()["level"], 3);

  // An empty record still gives a complete banner: the word skill, level 0, no icon and the
  // passive text.
  const Feel::LevelupBanner bare = Feel::levelup_banner(content, Json::object());
  EXPECT_EQ(bare.skill, "skill");
  EXPECT_EQ(bare.title, "SKILL LEVEL 0");
  EXPECT_EQ(bare.icon_path, "");
  EXPECT_EQ(bare.unlock_text, "tools use 0.2 less energy · +5% silver-quality chance");

  // Null means no unlocks key at all. The others are an empty array, an array without objects and
  // an object where an array belongs. None of them yields an unlock text, so the passive text
  // takes its place.
  for (const Json& unlocks : {Json(), Json::array(), Json({1, "x"}), Json({{"type", "recipe"}})}) {
    Json record = {{"skill", "fishing"}, {"level", 2}};
    if (!unlocks.is_null()) record["unlocks"] = unlocks;
    EXPECT_EQ(Feel::levelup_banner(content, record).unlock_text, "+3% catch zone · +5% silver-quality chance")
        << record.dump();
  }
  EXPECT_EQ(Feel::xp_float_text("mining", 30), "+30 mining");
}

TEST(FeelTest, PlatesFadeNearTheFeetOnlyInsideTheMargin) {
  const Rect2 plate{100, 10, 50, 20};
  EXPECT_EQ(Feel::proximity_dodge_alpha({}, plate), 1.0);
  // The plate ends at x = 150 and the margin reaches 6 px further, to 156, where a mere touch does
  // not count.
  EXPECT_EQ(Feel::proximity_dodge_alpha({155, 10, 10, 10}, plate), 0.35);  // 5 px off
  EXPECT_EQ(Feel::proximity_dodge_alpha({157, 10, 10, 10}, plate), 1.0);   // 7 px off
  EXPECT_EQ(Feel::proximity_dodge_alpha({156, 10, 10, 10}, plate), 1.0);   // touching the margin's edge
  EXPECT_EQ(Feel::proximity_dodge_alpha({155.9, 10, 10, 10}, plate), 0.35);
}

TEST(FeelTest, ClaimRegionsPushThePlateDownWithinThePassesAndTheViewport) {
  const Rect2 view{0, 0, 400, 300};
  const Rect2 goal{12, 63, 100, 27};
  EXPECT_EQ(Feel::clear_claim_regions(goal, {}, view), goal);
  // A plate hanging over the bottom is pulled up even without claims: 300 - 27 = 273.
  EXPECT_EQ(Feel::clear_claim_regions({12, 290, 100, 27}, {}, view), Rect2(12, 273, 100, 27));
  // Two claims stacked: the first pass clears the upper, the second the lower.
  const std::vector<Rect2> stacked = {{0, 50, 60, 30}, {0, 88, 60, 30}};
  // The plate at 63 meets the claim ending at 80 and moves 4 below it, to 84. There it meets the
  // claim ending at 118 and moves to 122.
  EXPECT_EQ(Feel::clear_claim_regions(goal, stacked, view), Rect2(12, 122, 100, 27));
  // A claim met only after the last allowed pass stays overlapped.
  const std::vector<Rect2> chain = {{0, 60, 60, 10}, {0, 76, 60, 10}, {0, 92, 60, 10}};
  // The claim ending at 70 sends this 10 px high plate to 74, and the one ending at 86 sends it to
  // 90. With the third claim, ending at 102, it goes on to 106.
  const Rect2 chained = Feel::clear_claim_regions({12, 63, 100, 10}, {chain[0], chain[1]}, view);
  EXPECT_EQ(chained.y, 90);
  EXPECT_EQ(Feel::clear_claim_regions({12, 63, 100, 10}, chain, view).y, 106);
  // A viewport too short puts the plate back over the claim, never above the top.
  EXPECT_EQ(Feel::clear_claim_regions(goal, stacked, {0, 0, 400, 100}), Rect2(12, 73, 100, 27));
  // 20 - 27 would be -7, so the top edge wins and the plate runs out at the bottom instead.
  EXPECT_EQ(Feel::clear_claim_regions(goal, stacked, {0, 0, 400, 20}).y, 0);
}

}  // namespace
}  // namespace loamridge
