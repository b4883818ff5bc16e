/*
 * Exercises the HUD's state, layout and drawing against a RecordingCanvas, whose fixed character
 * widths make plate sizes, line breaks and page breaks predictable. The tests mostly go through
 * HudRig: they set state on the Hud, read rectangles and texts straight from its getters, and call
 * draw when they need to see what reaches the canvas. Timed parts move by process_frame, or by
 * advance_levelup_banner for the banner clock alone. The plates on the left form a stack, so a
 * banner, the GOAL and the mail notice push down what lies below them.
 */
#include "ui/hud.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/recording_canvas.hpp"
#include "ui/palette.hpp"

namespace loamridge {
namespace {

// Uses one canvas both for measuring and for drawing, so the rectangles a test reads agree with
// the texts it then finds drawn.
struct HudRig {
  explicit HudRig(Vec2 size = {960, 540}) : canvas(size) {
    tree.set_viewport_size_override(size);
    hud = tree.root().make_child<Hud>();
    // Sizes such as objective_rect depend on text widths and are read before the first draw, so
    // the HUD needs a canvas to measure with from the start.
    hud->set_measure_canvas(&canvas);
  }
  // Viewport and canvas have to change together, or the layout would be made for one size and
  // drawn at another. Nothing is redrawn here; a test calls draw itself.
  void resize(Vec2 size) {
    tree.set_viewport_size_override(size);
    canvas.set_size(size);
  }
  RecordingCanvas& draw() {
    // Cleared first so that a search sees one frame and not texts left from the frame before.
    canvas.clear();
    tree.draw(canvas);
    return canvas;
  }
  // Gives the first match, or null if the text was not drawn. Use the record before the next draw,
  // which clears the canvas.
  const DrawRecord* text(std::string_view t) {
    const auto found = canvas.texts(t);
    return found.empty() ? nullptr : found.front();
  }
  NodeTree tree;
  RecordingCanvas canvas;
  Hud* hud = nullptr;
};

TEST(HudTest, GameDataKeepsMissingFieldsButResetsTheMine) {
  HudRig rig;
  Hud& hud = *rig.hud;
  // Gold loses its fraction, 812.9 to 812. The energy text shows -5 as it is, over the 140 that
  // the HUD starts with, and the date below also comes from starting values.
  hud.set_game_data(HudData::from_json({{"time", "9:10 am"}, {"gold", 812.9}, {"energy", -5}, {"mine_mode", true},
                                        {"mine_floor", 3}, {"hp", 41}, {"mail_unread", 2}}));
  rig.draw();
  EXPECT_TRUE(rig.canvas.drew_text("9:10 am"));
  EXPECT_TRUE(rig.canvas.drew_text("812g"));
  EXPECT_TRUE(rig.canvas.drew_text("energy -5/140"));
  EXPECT_TRUE(rig.canvas.drew_text("MINE F3 · HP 41"));
  EXPECT_TRUE(rig.canvas.drew_text("spring 1 · mon"));
  // No bar for a negative energy.
  for (const auto* rect : rig.canvas.of(DrawOp::rect)) EXPECT_NE(rect->color, Palette::ENERGY_GREEN);

  // This second update leaves out the mail count, which stays at 2, and mine_mode, which falls
  // back to off and takes the mine line away.
  hud.set_game_data(HudData::from_json({{"gold", "lots"}, {"energy_max", 0}, {"energy", 3}}));
  rig.draw();
  EXPECT_TRUE(rig.canvas.drew_text("812g"));  // the wrong kind keeps the old value
  EXPECT_TRUE(rig.canvas.drew_text("energy 3/0"));
  EXPECT_FALSE(rig.canvas.drew_text("MINE F3 · HP 41"));
  EXPECT_TRUE(rig.canvas.drew_text("2 unread letters · journal MAIL"));
  bool full_bar = false;
  // 148 is the bar's full width: 3 / 1 is 3, held to a whole bar instead of running past the
  // plate.
  for (const auto* rect : rig.canvas.of(DrawOp::rect)) full_bar |= rect->color == Palette::ENERGY_GREEN && rect->rect.w == 148;
  EXPECT_TRUE(full_bar);  // a ceiling of 0 divides by 1
  hud.set_game_data(HudData::from_json({{"mail_unread", 1}}));
  EXPECT_EQ(hud.mail_notice_text(), "1 unread letter · journal MAIL");
  // A negative count is treated like no mail, so the notice has no area.
  hud.set_game_data(HudData::from_json({{"mail_unread", -4}}));
  EXPECT_FALSE(hud.mail_notice_rect().has_area());
}

TEST(HudTest, PlatesSitWhereTheTableSaysAtBothScales) {
  HudRig rig({1280, 720});
  Hud& hud = *rig.hud;
  EXPECT_EQ(hud.energy_rect(), Rect2(1106, 13, 156, 21));
  // The banner ends at 1098, which is 8 px short of the energy plate at 1106.
  EXPECT_EQ(hud.location_banner_rect(), Rect2(204, 12, 1098 - 204, 34));
  EXPECT_EQ(hud._dialogue_rect(), Rect2(128, 533, 978, 124));
  EXPECT_EQ(hud.top_right_cluster_rect(), Rect2(1106, 13, 157, 56));  // BOOK reaches 1 further right
  hud.set_prompt("Till the soil");
  hud.set_objective("  hoe the marked plot  ");
  EXPECT_EQ(hud.objective_text(), "hoe the marked plot");
  // GOAL 9 × 0.5 × 4 = 18 wide, the text 19 × 5.5 = 104.5: 18 + 18 + 9 + 104.5 + 10.
  EXPECT_EQ(hud.objective_rect(), Rect2(12, 63, 184, 27));
  hud.set_game_data(HudData::from_json({{"mail_unread", 3}}));
  // 94 is the GOAL's 63 + 27 plus a gap of 4. The notice text has 31 characters of 5.5 px each,
  // which with 20 of padding makes 190.5.
  EXPECT_EQ(hud.mail_notice_rect(), Rect2(12, 94, 0.5 * 11 * 31 + 20, 20));
  hud.set_game_data(HudData::from_json({{"mail_unread", 3}, {"mine_mode", true}}));
  EXPECT_EQ(hud.mine_line_baseline(), 94 + 20 + 15);

  // Large text scales by 1.18 and rounds: the mail notice's 20 becomes 23.6 and so 24, the 11 px
  // goal text 12.98 and so 13, and the 9 px GOAL label 10.62 and so 11.
  hud.configure_accessibility({{"large_text", true}});
  EXPECT_EQ(hud.objective_rect().h, 32);  // r(27 × 1.18)
  EXPECT_EQ(hud.mail_notice_rect().h, 24);
  rig.draw();
  const DrawRecord* goal = rig.text("hoe the marked plot");
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(goal->style.size, 13);
  EXPECT_EQ(goal->style.color, Palette::PAPER);
  EXPECT_EQ(rig.text("GOAL")->style.size, 11);
  EXPECT_EQ(rig.text("Till the soil")->style.size, 19);
  EXPECT_EQ(rig.text("6:00 am")->style.size, 20);
}

TEST(HudTest, GoalPlateCollapsesMovesUnderBannersAndClaims) {
  HudRig rig;
  Hud& hud = *rig.hud;
  hud.toggle_objective_collapsed();
  EXPECT_FALSE(hud.objective_collapsed());  // nothing to fold without a GOAL
  EXPECT_FALSE(hud.objective_rect().has_area());
  hud.set_objective("water the pawsnips");
  hud.toggle_objective_collapsed();
  // Folded, the plate shrinks to the GOAL label, and its body text reads as empty.
  EXPECT_EQ(hud.objective_rect(), Rect2(12, 63, 54, 21));
  EXPECT_EQ(hud.objective_body_text(), "");
  // A new goal does not unfold the plate: the fold is the player's setting and outlives the text.
  hud.set_objective("ship a pawsnip");
  EXPECT_TRUE(hud.objective_collapsed());
  rig.draw();
  EXPECT_TRUE(rig.canvas.drew_text("GOAL"));
  EXPECT_FALSE(rig.canvas.drew_text("ship a pawsnip"));
  hud.toggle_objective_collapsed();

  // A banner pushes the stack below its slot, from its first frame on.
  hud.queue_levelup_banner({"farming", 2, "FARMING LEVEL 2", "x", ""});
  EXPECT_EQ(hud.levelup_banner_phase(), "entering");
  // The slot is 49 high with a gap of 4, so the plate drops from 63 to 116. It does so at once,
  // while the banner is still sliding in.
  EXPECT_EQ(hud.objective_rect().y, 63 + 49 + 4);
  hud.set_game_data(HudData::from_json({{"mail_unread", 1}}));
  EXPECT_EQ(hud.mail_notice_rect().y, hud.objective_rect().bottom() + 4);
  // Without a GOAL the mail notice moves up into its place, still below the banner.
  hud.set_objective("");
  EXPECT_EQ(hud.mail_notice_rect().y, 63 + 49 + 4);
  hud.clear_levelup_banners();
  hud.set_objective("ship a pawsnip");

  // A touch button over the plate pushes it 4 clear below.
  hud.set_objective_claim_regions({{10, 50, 60, 40}});
  // The button covers y 50 to 90 and the plate would start at 63, so it moves to 90 + 4. With the
  // claims gone it returns to 63.
  EXPECT_EQ(hud.objective_rect().y, 94);
  hud.set_objective_claim_regions({});
  EXPECT_EQ(hud.objective_rect().y, 63);
}

TEST(HudTest, StatusLaneDodgesTheStickInCandidateOrder) {
  const Vec2 view{960, 540};
  const Rect2 plain = status_lane_rect(view, false, false, 0, {});
  EXPECT_EQ(plain, Rect2(128, 453, 658, 40));
  // The second flag lifts the lane by 44, from 453 to 409.
  EXPECT_EQ(status_lane_rect(view, false, true, 0, {}).y, 409);
  EXPECT_EQ(status_lane_rect(view, true, true, 10, {}), Rect2(128, 398, 658, 56));
  EXPECT_EQ(status_lane_rect(view, false, false, 0, {0, 0, 10, 10}), plain);  // no overlap
  struct Case {
    const char* name;
    Vec2 view;
    Rect2 stick;
    Rect2 lane;
  };
  // The stick overlaps the plain lane in each case, and in the first four only the named side has
  // room. For "left", the right side would need 804 + 658 px and above would be off the top, so
  // the lane ends 4 px before the stick at 700. For "below", the stick ends at 480 and the lane
  // starts at 484. In the last case the lane stays inside the view although it still overlaps the
  // stick.
  const Case cases[] = {
      {"above", view, {300, 440, 100, 100}, {128, 436 - 40, 658, 40}},
      {"right", {960, 540}, {100, 0, 60, 530}, {164, 453, 658, 40}},
      {"left", {960, 540}, {700, 0, 100, 530}, {696 - 658, 453, 658, 40}},
      {"below", {960, 540}, {100, 40, 760, 440}, {128, 484, 658, 40}},
      {"none fits", {300, 140}, {100, 0, 100, 140}, {128, 0, 120, 40}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(status_lane_rect(c.view, false, false, 0, c.stick), c.lane) << c.name;
  }
}

TEST(HudTest, HintsMatchingTheGoalAreDroppedAndClearedByIt) {
  HudRig rig;
  Hud& hud = *rig.hud;
  hud.set_objective("Plant pawsnips");
  // The match ignores case and outer blanks, so a hint that merely repeats the GOAL is never
  // shown.
  hud.set_status("  plant PAWSNIPS ", "hint");
  EXPECT_EQ(hud.status_text(), "");
  EXPECT_EQ(hud.status_kind(), "");
  hud.set_status("Plant pawsnips");  // a plain status shows
  EXPECT_EQ(hud.status_text(), "plant pawsnips");
  // Button words such as USE and BAG keep their capitals, while the first letter of the sentence
  // is lowered.
  hud.set_status("Press USE on the BAG", "hint");
  EXPECT_EQ(hud.status_text(), "press USE on the BAG");
  // The match works the other way round too: a new GOAL equal to the hint on show clears that
  // hint.
  hud.set_objective("press use on the bag");
  EXPECT_EQ(hud.status_text(), "");
  hud.set_status("Water them", "hint");
  hud.set_objective("press use on the bag");  // the same GOAL again does nothing
  EXPECT_EQ(hud.status_text(), "water them");

  hud.set_status("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
                 "seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three twenty-four twenty-five "
                 "twenty-six twenty-seven twenty-eight twenty-nine thirty thirty-one thirty-two thirty-three");
  EXPECT_EQ(hud.status_lines().size(), 2u);
  // An open dialogue hides the status without discarding it, so closing the box brings the same
  // lines back.
  hud.set_dialogue("Hello.");
  rig.draw();
  EXPECT_FALSE(rig.canvas.drew_text(hud.status_lines()[0]));
  hud.set_dialogue("");
  rig.draw();
  EXPECT_TRUE(rig.canvas.drew_text(hud.status_lines()[0]));
  EXPECT_EQ(rig.text(hud.status_lines()[0])->style.size, 11);
}

TEST(HudTest, FestivalPlateTextsForEveryFlow) {
  // No tree or canvas is needed, since the text is worked out from the session alone.
  Hud hud;
  struct Case {
    Json session;
    const char* text;
  };
  // Seconds round up, so 12.2 shows 13s and a running game does not read 0s early. A resolved
  // session shows its result even if started is still set. The race's next counts from 0: 2 is
  // flag 3, and a missing next is flag 1. An unknown or missing flow falls back to the plain word.
  const Case cases[] = {
      {{{"flow", "timedPickup"}, {"started", true}, {"collected", 3}, {"seconds_left", 12.2}}, "BALL DAY · 3/8 · 13s"},
      {{{"flow", "timedPickup"}, {"started", true}, {"resolved", true}}, "BALL DAY · RESULTS"},
      {{{"flow", "timedPickup"}}, "BALL DAY · START AT STAGE"},
      {{{"flow", "race"}, {"resolved", true}}, "WOOFAU · COMPLETE"},
      {{{"flow", "race"}, {"next", 2}}, "WOOFAU · NEXT FLAG 3/5"},
      {{{"flow", "race"}}, "WOOFAU · NEXT FLAG 1/5"},
      {{{"flow", "submitScore"}, {"submitted", true}, {"tokens", 7}}, "FAIR · 7 STAR TOKENS"},
      {{{"flow", "submitScore"}}, "FAIR · SUBMIT AT STAGE"},
      {{{"flow", "giftExchange"}, {"exchanged", true}}, "WINTER BONE · EXCHANGED"},
      {{{"flow", "giftExchange"}}, "WINTER BONE · GIFT AT STAGE"},
      {{{"flow", "parade"}}, "FESTIVAL"},
      {Json::object(), "FESTIVAL"},
  };
  for (const Case& c : cases) {
    hud.set_festival(c.session);
    EXPECT_EQ(hud.festival_text(), c.text) << c.session.dump();
  }
  // Null takes the plate away, whereas the empty object above still shows FESTIVAL.
  hud.set_festival(Json());
  EXPECT_EQ(hud.festival_text(), "");
}

TEST(HudTest, FishingMeterOnlyInTheMinigameAndThePromptGivesWay) {
  HudRig rig;
  Hud& hud = *rig.hud;
  hud.set_prompt("Cast");
  Json session = {{"phase", "waiting"}};
  // A session alone is not enough for the meter: in the waiting phase the prompt keeps its place.
  hud.set_fishing(session);
  rig.draw();
  EXPECT_FALSE(rig.canvas.drew_text("FISH"));
  EXPECT_TRUE(rig.canvas.drew_text("Cast"));
  session["phase"] = "minigame";
  // This flag is what brings the star drawn below.
  session["perfect"] = true;
  hud.set_fishing(session);
  session["phase"] = "done";  // the HUD keeps its own copy
  rig.draw();
  EXPECT_TRUE(rig.canvas.drew_text("FISH"));
  EXPECT_TRUE(rig.canvas.drew_text("★"));
  EXPECT_FALSE(rig.canvas.drew_text("Cast"));
  EXPECT_EQ(hud.fishing_bar_rect(), Rect2(894, 74, 24, 190));
}

TEST(HudTest, LocationBannerCountsDownInProcess) {
  HudRig rig;
  rig.hud->set_location_banner("The TOWN Square", 4.0);
  EXPECT_EQ(rig.hud->location_text(), "the town square");
  // 4 s minus 3 leaves 1. The next frame of 1.5 s overshoots, and the text is cleared instead of
  // the time going negative.
  rig.tree.process_frame(3.0);
  EXPECT_EQ(rig.hud->location_text(), "the town square");
  EXPECT_EQ(rig.hud->location_seconds_left(), 1.0);
  rig.tree.process_frame(1.5);
  EXPECT_EQ(rig.hud->location_text(), "");
  // A duration of 0 means no time limit, so 30 s later the text still stands.
  rig.hud->set_location_banner("Farm", 0);
  rig.tree.process_frame(30);
  EXPECT_EQ(rig.hud->location_text(), "farm");
}

TEST(HudTest, EnergyPlateFadesNearTheFeet) {
  HudRig rig;
  Hud& hud = *rig.hud;
  hud.set_player_feet_rect({700, 500, 10, 10});
  EXPECT_EQ(hud.top_right_factor(), 1.0);
  hud.set_player_feet_rect({890, 40, 10, 10});
  EXPECT_EQ(hud.top_right_factor(), 0.35);
  rig.draw();
  // The factor has to arrive in the alpha of what is drawn, not just in the getter.
  EXPECT_NEAR(rig.text("energy 100/140")->color.a, 0.35, 1e-6);
  // An empty rectangle stands for no feet to dodge and restores full strength.
  hud.set_player_feet_rect({});
  EXPECT_EQ(hud.top_right_factor(), 1.0);
}

// The guard keeps its counts in the flags object passed in, one per text, under hint_toast_counts.
TEST(HintRepeatGuardTest, ClaimsThreeTimesPerExactTextAndReadsBadCountsSafely) {
  Json flags = Json::object();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(HintRepeatGuard::claim(flags, "Try the hoe"));
  // A refused claim leaves the count at 3.
  EXPECT_FALSE(HintRepeatGuard::claim(flags, "Try the hoe"));
  EXPECT_EQ(flags["hint_toast_counts"]["Try the hoe"], 3);
  // Texts are told apart by case here, unlike in the match between hint and GOAL, so this one
  // starts a count of its own.
  EXPECT_TRUE(HintRepeatGuard::claim(flags, "try the hoe"));
  // An array where the table of counts belongs is replaced by a fresh table.
  Json bad = {{"hint_toast_counts", Json::array({1, 2})}};
  EXPECT_TRUE(HintRepeatGuard::claim(bad, "a"));
  EXPECT_EQ(bad["hint_toast_counts"]["a"], 1);
  // Neither the string "3" nor 2.5 is a whole-number count. Both are read as 0, so the claim
  // succeeds and b is stored as 1. Reading "3" as a number would have refused the hint.
  Json text_count = {{"hint_toast_counts", {{"a", "3"}, {"b", 2.5}}}};
  EXPECT_TRUE(HintRepeatGuard::claim(text_count, "a"));
  EXPECT_TRUE(HintRepeatGuard::claim(text_count, "b"));
  EXPECT_EQ(text_count["hint_toast_counts"]["b"], 1);
}

// ---- dialogue ----

const char* LONG_LINE =
    "Nana says the valley remembers every dog who ever farmed it. Press USE to till the soft ground, then plant "
    "the pawsnip seeds in neat rows and water them each morning before the sun climbs over the ridge. When the "
    "leaves turn gold, pull them up and carry them to the shipping bin by the farmhouse door. Supercalifragilistic"
    "expialidociouslylongwordthatfillsmorethanawholepageofthedialogueboxwithoutasingleblankinsideitanywhereatall"
    "andkeepsgoingforeverandeverandeverandeverandeverandeverandeverandeverandeverandeverandeverandeverandeverand"
    "everandeverandeverandeverandeverandeverandeverandeverandeverandeverandeverandeverandeverandeverandeverandever"
    "andeverandeverandeverandeverandeverandeverandever and then it ends.";

// The text mixes ordinary words with one that is longer than a page, so both kinds of page break
// occur.
TEST(HudDialogueTest, PagesJoinBackAndBreakAfterBlanksOrInsideALongWord) {
  HudRig rig({640, 360});
  Hud& hud = *rig.hud;
  hud.set_dialogue(LONG_LINE, "NANA");
  const auto pages = hud.dialogue_pages_text();
  ASSERT_GE(pages.size(), 3u);
  std::string joined;
  for (const auto& p : pages) joined += p;
  // Pages are exact slices of the normalised text: a blank at a break stays at the end of its
  // page, and no hyphen is added.
  EXPECT_EQ(joined, normalize_voice_text(LONG_LINE));
  bool cut_inside_word = false;
  // The last page is left out because it ends with the text and not at a break. A page that ends
  // in something other than a blank was cut inside a word.
  for (std::size_t i = 0; i + 1 < pages.size(); ++i) {
    const char last = pages[i].back();
    if (last != ' ' && last != '\n' && last != '\t') cut_inside_word = true;
  }
  EXPECT_TRUE(cut_inside_word);
  // Pinned with the recording canvas's font (every code point 6 wide at 12, 12 per line).
  // 51 code points a line, five lines a page.
  EXPECT_EQ(pages.size(), 4u);
  // A page takes up to 5 × 51 = 255 code points here, and the first one breaks after a blank.
  EXPECT_EQ(pages[0].substr(pages[0].size() - 10), "and carry ");
  EXPECT_EQ(pages[1].substr(0, 10), "them to th");
  EXPECT_EQ(hud.dialogue_affordance_text(), "1/4  ▼");
  EXPECT_EQ(hud.dialogue_speaker(), "NANA");
  // Breaking by characters must agree with the measured size, so each page is measured against the
  // text area, with 0.01 allowed for rounding.
  for (const auto& p : pages) {
    EXPECT_LE(hud.dialogue_text_size(p).x, hud.dialogue_text_area().w + 0.01);
    EXPECT_LE(hud.dialogue_text_size(p).y, hud.dialogue_text_area().h + 0.01);
  }
}

TEST(HudDialogueTest, MarkersAdvanceAndRepaginationKeepsThePageClamped) {
  HudRig rig({960, 540});
  Hud& hud = *rig.hud;
  hud.set_dialogue("A short line.");
  EXPECT_EQ(hud.dialogue_pages_total(), 1);
  EXPECT_EQ(hud.dialogue_affordance_text(), "CLOSE  ◆");
  // The third argument false says that more lines follow, so even a single page shows its count
  // and not CLOSE.
  hud.set_dialogue("A short line.", "", false);
  EXPECT_EQ(hud.dialogue_affordance_text(), "1/1  ▼");
  // On the last page, advancing returns false and stays there. The loops below rely on that to
  // end.
  EXPECT_FALSE(hud.advance_dialogue_page());

  hud.set_dialogue(LONG_LINE, "", false);
  const int total = hud.dialogue_pages_total();
  ASSERT_GE(total, 2);
  while (hud.advance_dialogue_page()) {
  }
  EXPECT_EQ(hud.dialogue_page_number(), total);
  EXPECT_EQ(hud.dialogue_affordance_text(), std::to_string(total) + "/" + std::to_string(total) + "  ▼");
  hud.set_dialogue(LONG_LINE);
  while (hud.advance_dialogue_page()) {
  }
  EXPECT_EQ(hud.dialogue_affordance_text(), "CLOSE  ◆");  // the last page of a final line

  // A wider window needs fewer pages: the page index is held within them.
  rig.resize({1600, 540});
  // The index still points at the last page of the narrow layout. Drawing paginates again and
  // holds it to the new, smaller total.
  rig.draw();
  EXPECT_LT(hud.dialogue_pages_total(), total);
  EXPECT_EQ(hud.dialogue_page_number(), hud.dialogue_pages_total());
  rig.resize({960, 540});
  hud.set_dialogue(LONG_LINE);
  ASSERT_TRUE(hud.advance_dialogue_page());
  hud.configure_accessibility({{"large_text", true}});
  // Larger text makes more pages, so page 2 still exists and is kept. No draw is needed before the
  // new count can be read.
  EXPECT_EQ(hud.dialogue_page_number(), 2);
  EXPECT_GT(hud.dialogue_pages_total(), 2);
}

TEST(HudDialogueTest, OpenAndCloseSignalOnceAndTheSpeakerKeepsItsCase) {
  HudRig rig;
  Hud& hud = *rig.hud;
  std::vector<bool> seen;
  hud.dialogue_open_changed.connect([&](bool open) { seen.push_back(open); });
  hud.set_dialogue("Hello THERE, press TALK.", "Mayor Bix");
  // Replacing the line in an open box is no change of state, and neither is closing a closed one,
  // so four calls give two signals.
  hud.set_dialogue("Another line.", "NANA");
  hud.set_dialogue("");
  hud.set_dialogue("");
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  // The line is normalised, which lowers THERE but keeps TALK, while the speaker's name is drawn
  // as given.
  hud.set_dialogue("Hello THERE, press TALK.", "Mayor Bix");
  rig.draw();
  EXPECT_TRUE(rig.canvas.drew_text("hello there, press TALK."));
  EXPECT_TRUE(rig.canvas.drew_text("Mayor Bix"));
  EXPECT_EQ(rig.text("CLOSE  ◆")->color, Palette::PAPER_DARK);
  hud.set_dialogue("Hi.");
  rig.draw();
  // Without a speaker the box shows the game's name.
  EXPECT_TRUE(rig.canvas.drew_text("LOAMRIDGE"));
  hud.set_dialogue("Hi.", "", false);
  rig.draw();
  // The marker's colour differs as well: gold while more follows, and PAPER_DARK on CLOSE.
  EXPECT_EQ(rig.text("1/1  ▼")->color, Palette::GOLD);
}

// ---- banners ----

Feel::LevelupBanner banner(std::int64_t level, std::string icon = "") {
  // The level is what tells these banners apart in the tests. An empty icon path means no picture.
  return {"farming", level, "FARMING LEVEL " + std::to_string(level), "new recipe: jam pot", std::move(icon)};
}

TEST(HudBannerTest, QueuedBannersPlayInTurnAndSpillOver) {
  HudRig rig;
  Hud& hud = *rig.hud;
  std::vector<std::int64_t> started;
  hud.levelup_banner_started.connect([&](const Feel::LevelupBanner& b) { started.push_back(b.level); });
  // A banner without content is ignored and starts nothing.
  hud.queue_levelup_banner({});
  EXPECT_EQ(hud.levelup_banner_phase(), "idle");
  hud.queue_levelup_banner(banner(2));
  hud.queue_levelup_banner(banner(3));
  // The first banner starts inside the queueing call, before time has passed. The list of levels
  // includes the running banner, while queue_depth counts those still waiting behind it.
  EXPECT_EQ(started, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(hud.queued_levelup_levels(), (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(hud.levelup_banner_state()["queue_depth"], 1);

  hud.advance_levelup_banner(70);
  EXPECT_EQ(hud.levelup_banner_phase(), "entering");
  // 70 ms is half of the slide-in, and 0.875 is 1 - 0.5³, so the movement slows towards its end.
  EXPECT_NEAR(hud.levelup_banner_slide_progress(), 0.875, 1e-9);
  const double slot_w = hud.levelup_banner_slot_rect().w;
  // The slide starts with the banner wholly off the left edge, 4 px beyond it, and ends at x = 12.
  EXPECT_NEAR(hud.levelup_banner_rect().x, (-slot_w - 4) + (12 + slot_w + 4) * 0.875, 1e-9);
  hud.advance_levelup_banner(1000);
  EXPECT_EQ(hud.levelup_banner_phase(), "holding");
  EXPECT_EQ(hud.levelup_banner_rect().x, 12);
  hud.advance_levelup_banner(1360);  // t = 2430: 90 of 180 into the slide-out
  EXPECT_EQ(hud.levelup_banner_phase(), "leaving");
  EXPECT_NEAR(hud.levelup_banner_slide_progress(), 0.75, 1e-9);
  // The clock goes to 2600 and a banner lasts 2520 ms. The remaining 80 are handed to the next
  // banner, so a long frame does not delay the queue.
  hud.advance_levelup_banner(170);  // 80 past the end run into the next banner
  EXPECT_EQ(started, (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(hud.levelup_banner_clock(), 80);
  EXPECT_EQ(hud.levelup_banner_phase(), "entering");
  // One large step can finish the last banner, and the state then drops everything but these two
  // fields.
  hud.advance_levelup_banner(5000);
  EXPECT_EQ(hud.levelup_banner_phase(), "idle");
  EXPECT_EQ(hud.levelup_banner_state(), (Json{{"active", false}, {"queue_depth", 0}}));
}

TEST(HudBannerTest, ReducedMotionHoldsFromTheStartAndTheClockRunsHidden) {
  HudRig rig;
  Hud& hud = *rig.hud;
  // Without motion the entering phase is skipped: the banner stands at its final place from the
  // first moment.
  hud.configure_accessibility({{"reduced_motion", true}});
  // Hiding the HUD stops its drawing but not its clock, so banners do not pile up behind a hidden
  // HUD.
  hud.hide();
  hud.queue_levelup_banner(banner(4));
  EXPECT_EQ(hud.levelup_banner_phase(), "holding");
  EXPECT_EQ(hud.levelup_banner_slide_progress(), 1.0);
  EXPECT_EQ(hud.levelup_banner_rect().x, 12);
  rig.tree.process_frame(1.0);
  rig.tree.process_frame(1.3);  // t = 2440
  EXPECT_EQ(hud.levelup_banner_phase(), "leaving");
  // The phase is named leaving, yet the banner keeps its place and does not slide out.
  EXPECT_EQ(hud.levelup_banner_slide_progress(), 1.0);
  rig.tree.process_frame(0.1);
  EXPECT_EQ(hud.levelup_banner_phase(), "idle");  // gone after 2380 ms
}

// The picture comes from the host's in-memory assets, so no file on disk is involved.
TEST(HudBannerTest, IconLoadsOnceAndAMissingOneIsSkipped) {
  FakeHost host;
  auto image = std::make_shared<Image>(32, 32, "icon");
  host.memory_assets.add_image("assets/art/item.tool_hoe.png", image);
  NodeTree tree(host);
  tree.set_viewport_size_override({960, 540});
  auto* hud = tree.root().make_child<Hud>();
  RecordingCanvas canvas;
  hud->queue_levelup_banner(banner(2, "assets/art/item.tool_hoe.png"));
  tree.draw(canvas);
  tree.draw(canvas);
  // The canvas is not cleared between the two draws, so one texture per frame adds up to 2.
  EXPECT_EQ(canvas.of(DrawOp::texture).size(), 2u);
  EXPECT_TRUE(canvas.drew_text("FARMING LEVEL 2"));
  EXPECT_EQ(canvas.texts("FARMING LEVEL 2")[0]->color, Palette::GOLD);
  // Without this the second banner would wait behind the first, and the missing picture would not
  // be tried.
  hud->clear_levelup_banners();
  hud->queue_levelup_banner(banner(3, "assets/art/missing.png"));
  canvas.clear();
  tree.draw(canvas);
  EXPECT_TRUE(canvas.of(DrawOp::texture).empty());
  // A picture that cannot be found costs just the picture; the banner's texts are still drawn.
  EXPECT_TRUE(canvas.drew_text("new recipe: jam pot"));
}

}  // namespace
}  // namespace loamridge
