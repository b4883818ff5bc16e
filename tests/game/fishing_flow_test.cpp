// Fishing, the coop, the shelter's board and the cottage workshops played through the real
// controller on the shipped content: the cast and its refusals, the bite that waits, the line
// held by key or touch, every way a line ends, and the questions that wait for a second TALK.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/fishing_lines.hpp"
#include "game/play_driver.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "support/play_walk.hpp"
#include "support/saved_play.hpp"
#include "ui/mobile_controls.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// Expected lines go through the normaliser before they are compared with the HUD's status, so a
// test can spell a line in ordinary capitals.
std::string voiced(std::string_view text) { return normalize_voice_text(std::string(text)); }

// A new farm, played from the title.
struct Farm {
  // The driver has to stay declared ahead of c, because members are initialised in declaration
  // order and c is a reference taken from it.
  PlayDriver d{[] {
    PlayDriverOptions o;
    o.content = &shipped_content();
    return o;
  }()};
  GameController& c = d.controller();
  // Reads the intro to its end, so that the keys a test presses next reach the farm and not the
  // dialogue.
  Farm() {
    d.press(Key::enter);
    d.finish_dialogue();  // the day-one intro
  }
  Json& record() { return d.record(); }
  std::string status() { return c.hud()->status_text(); }
  // A running total of save calls. Tests take it before a step and compare afterwards, so whatever
  // the setup saved does not count.
  std::size_t saves() { return c.save_calls().size(); }
  // Counts the "error" sounds in what the driver has recorded; like saves(), it is only meaningful
  // as a difference.
  long denies() {
    const auto s = d.sounds();
    return std::count(s.begin(), s.end(), "error");
  }
  void give(const std::string& id, int qty = 1) { d.game().grant_item_or_queue({{"id", id}, {"qty", qty}}); }
  // A reference into the live record, so tests can both read the line's state and overwrite it. It
  // is null when no line is out.
  Json& session() { return record()["run"]["fishing"]; }
  // A line out on the creek with the fish on the hook.
  void hook() {
    // Without a rod the cast is refused and there would be no session to change.
    give("bamboo_rod");
    c._fish_at("creek");
    // Writing the phase by hand skips the wait for a bite. Using the tool then takes the
    // controller's own path from bite to minigame, which leaves a fish_id in the session.
    session()["phase"] = "bite";
    c._use_selected_tool();
    ASSERT_EQ(json::get_str(session(), "phase"), "minigame");
  }
  // Holds the selected favourite slot on the first bag stack of this id.
  void hold(const std::string& id) {
    // Slot 4 counts from zero, so it is the fifth favourite, the one Key::num_5 selects. A failed
    // assertion in this helper leaves only the helper; the calling test runs on.
    const Json& bag = record()["inventory"];
    for (std::size_t i = 0; i < bag.size(); ++i) {
      if (json::get_str(bag[i], "id") == id) {
        ASSERT_TRUE(d.game().assign_favourite(4, static_cast<int>(i)));
        c._select_slot(4);
        return;
      }
    }
    FAIL() << id << " is not in the bag";
  }
};

// Runs one cast per row on a fresh farm and checks the line, the saves, the energy and the
// session. A refusal with a code still runs the step that autosaves, while a missing rod stops
// before it.
TEST(FishingCast, EachRefusalNamesItsCodeAndTheStepRunsAlike) {
  struct Case {
    const char* name;
    std::function<void(Farm&)> setup;
    const char* water;
    std::string line;
  };
  // The "already fishing" row casts once in its setup, so the cast under test is the second one.
  // The last row casts at the pier, which is the water the session must then name.
  const std::vector<Case> cases = {
      {"no rod", [](Farm&) {}, "creek", "You need a fishing rod."},
      {"already fishing", [](Farm& f) { f.give("bamboo_rod"); f.c._fish_at("creek"); }, "creek",
       "The water is quiet: already_fishing."},
      {"exhausted", [](Farm& f) { f.give("bamboo_rod"); f.record()["energy"] = 0; }, "creek",
       "The water is quiet: exhausted."},
      {"no fish in that water", [](Farm& f) { f.give("bamboo_rod"); }, "lake", "The water is quiet: no_fish."},
      {"cast", [](Farm& f) { f.give("bamboo_rod"); }, "pier", "Line cast. Wait for the bite…"},
  };
  for (const Case& k : cases) {
    Farm f;
    k.setup(f);
    const std::size_t saves = f.saves();
    // A copy, not a reference: the cast lowers the energy in the record, and a reference would
    // show the new value on both sides of the comparison.
    const Json energy = f.record()["energy"];
    f.c._fish_at(k.water);
    EXPECT_EQ(f.status(), voiced(k.line)) << k.name;
    if (k.line == "You need a fishing rod.") {
      EXPECT_EQ(f.saves(), saves) << k.name;
    } else {
      EXPECT_EQ(f.saves(), saves + 1) << k.name;
      EXPECT_EQ(f.c.save_calls().back().reason, "autosave") << k.name;
    }
    if (k.line.starts_with("Line cast")) {
      EXPECT_EQ(json::get_str(f.session(), "water"), "pier");
      EXPECT_LT(f.record()["energy"], energy);
    } else if (std::string(k.name) != "already fishing") {
      // "already fishing" is left out because the line from its setup is still in the water after
      // the refusal.
      EXPECT_TRUE(f.session().is_null()) << k.name;
    }
  }
}

TEST(FishingBite, TheBiteIsToldOnceAndWaitsForUseWithoutALimit) {
  Farm f;
  f.give("bamboo_rod");
  f.c._fish_at("creek");
  // Gives the bite at most 420 frames. If it never comes, the loop still ends and the assertion
  // below reports the phase it stuck in.
  for (int i = 0; i < 60 * 7 && json::get_str(f.session(), "phase") == "wait"; ++i) f.d.frame();
  ASSERT_EQ(json::get_str(f.session(), "phase"), "bite");
  EXPECT_EQ(f.status(), voiced("BITE! Tap USE now."));
  // Replaces the bite's line, so a second announcement during the long wait would show up in the
  // status.
  f.c._set_status("elsewhere");
  f.d.wait(60);
  EXPECT_EQ(json::get_str(f.session(), "phase"), "bite");
  EXPECT_NE(f.status(), voiced("BITE! Tap USE now."));
  // Taken after the wait, so the comparison covers the hooking press alone: it must neither save
  // nor sound a refusal.
  const std::size_t saves = f.saves();
  const long denies = f.denies();
  f.d.press(Key::c);
  EXPECT_EQ(json::get_str(f.session(), "phase"), "minigame");
  EXPECT_EQ(f.status(), voiced("keep the fish inside the catch zone—hold c/space to raise it."));
  EXPECT_EQ(f.saves(), saves);
  EXPECT_EQ(f.denies(), denies);
}

TEST(FishingBite, UseWhileWaitingReelsInAndABiteThatCannotBeHookedLetsTheLineGo) {
  Farm f;
  f.give("bamboo_rod");
  f.c._fish_at("creek");
  // In the wait phase the same tool use that would hook a bite takes the line in and clears the
  // session.
  f.c._use_selected_tool();
  EXPECT_TRUE(f.session().is_null());
  EXPECT_EQ(f.status(), voiced("Reeled in early."));

  // The water has no fish for this bite: the line must not stay out for good.
  f.c._fish_at("creek");
  f.session()["phase"] = "bite";
  // The lake has no fish, as the cast table shows, so moving the session there after a valid cast
  // gives a bite that finds nothing to hook.
  f.session()["water"] = "lake";
  f.c._use_selected_tool();
  EXPECT_EQ(f.status(), voiced("the bite slipped away."));
  EXPECT_TRUE(f.session().is_null());
  // A session left behind would answer this cast with already_fishing, so the ordinary cast line
  // proves that the water is free again.
  f.c._fish_at("creek");
  EXPECT_EQ(f.status(), voiced("Line cast. Wait for the bite…"));
}

TEST(FishingMinigame, TheKeyAndTheTouchButtonHoldTheLineAlike) {
  enum class Hold { key, touch, none };
  // Each call plays its own new farm from the same zone position for the same 20 frames, so the
  // way of holding is the only difference between the results.
  auto zone_after = [](Hold how) {
    Farm f;
    f.hook();
    f.session()["fish_timer"] = 1e9;  // the fish keeps still; only the zone moves
    // Starts above the bottom, which leaves the zone room to sink when nothing holds it.
    f.session()["zone_pos"] = 0.3;
    MobileControls* touch = f.c.mobile_controls();
    // Without touch controls every call returns -1, and the check that the key raised the zone
    // above 0.3 then fails.
    if (!touch) return -1.0;
    if (how == Hold::key) f.d.key_down(Key::c);
    if (how == Hold::touch) touch->tool_held = true;
    for (int i = 0; i < 20; ++i) f.d.frame();
    return json::get_num(f.session(), "zone_pos", -1);
  };
  const double key = zone_after(Hold::key), touch = zone_after(Hold::touch), none = zone_after(Hold::none);
  EXPECT_GT(key, 0.3);
  EXPECT_DOUBLE_EQ(key, touch);
  EXPECT_LT(none, 0.3);
}

// Puts the fish where the next frame lands or loses it.
void set_up_last_frame(Json& s, bool in_zone) {
  s["fish_timer"] = 1e9;
  s["zone_pos"] = 0.0;
  s["zone_size"] = 0.3;
  s["fish_pos"] = in_zone ? 0.1 : 0.9;
  // With the target equal to the position, the fish has nowhere to swim during that frame.
  s["fish_target"] = s["fish_pos"];
  s["meter"] = in_zone ? 0.9999 : 0.0001;
}

TEST(FishingMinigame, ACatchGoesToTheBagWithItsLineFloatAndSave) {
  Farm f;
  f.hook();
  // Read before the frame, because landing the fish clears the session and its fish_id with it.
  const std::string fish = json::get_str(f.session(), "fish_id");
  set_up_last_frame(f.session(), true);
  const std::size_t saves = f.saves();
  f.d.frame();
  EXPECT_TRUE(f.session().is_null());
  EXPECT_GT(f.d.game().count_item(fish), 0);
  // Takes the last stack as the catch, which holds because a newly caught fish is appended to the
  // bag.
  const Json& caught = f.record()["inventory"].back();
  const std::string name = json::get_str(shipped_content().fish(fish), "name");
  EXPECT_EQ(f.status(), voiced("Caught " + name + " · " + json::get_str(caught, "quality", "normal") + " quality!"));
  EXPECT_EQ(f.saves(), saves + 1);
  const auto floats = f.c.feedback()->xp_float_state();
  ASSERT_FALSE(floats.empty());
  EXPECT_EQ(floats.back().skill, "fishing");
  // The float shows what this catch earned, and it can be compared with the skill's total because
  // it is the farm's first catch.
  EXPECT_EQ(floats.back().amount, json::get_int(f.record()["skills"]["fishing"], "xp"));
}

TEST(FishingMinigame, AFishThatFindsTheBagFullWaitsWithThePendingRewards) {
  Farm f;
  f.hook();
  // Different items, so that they take up separate slots beside the rod. The assertion below
  // checks that they really reach the slot cap; with a larger bag the test stops there and not at
  // a misleading catch.
  for (const char* id : {"wood", "stone", "feed", "fence", "jam", "geode", "coal", "egg", "pawsnip"}) f.give(id);
  ASSERT_GE(f.record()["inventory"].size(), static_cast<std::size_t>(f.d.game().slot_cap()));
  const std::string fish = json::get_str(f.session(), "fish_id");
  set_up_last_frame(f.session(), true);
  f.d.frame();
  EXPECT_EQ(f.d.game().count_item(fish), 0);
  ASSERT_FALSE(f.record()["pending_rewards"].empty());
  EXPECT_EQ(json::get_str(f.record()["pending_rewards"].back(), "id"), fish);
  const std::string name = json::get_str(shipped_content().fish(fish), "name");
  EXPECT_EQ(f.status(), voiced("Caught " + name + " — the backpack is full, so it waits with your pending rewards."));
}

// A lost fish changes nothing worth keeping, so unlike a catch it ends the session without a save.
TEST(FishingMinigame, AnEscapeEndsTheLineAndSavesNothing) {
  Farm f;
  f.hook();
  set_up_last_frame(f.session(), false);
  const std::size_t saves = f.saves();
  f.d.frame();
  EXPECT_TRUE(f.session().is_null());
  EXPECT_EQ(f.status(), voiced("The fish escaped."));
  EXPECT_EQ(f.saves(), saves);
}

TEST(FishingMinigame, TheHudDrawsTheMeterOnlyWhileTheFishIsOn) {
  Farm f;
  f.give("bamboo_rod");
  f.c._fish_at("creek");
  f.d.frame();
  EXPECT_FALSE(f.c.hud()->fishing_meter_shown());
  // A line is already out here, so the cast inside hook() is refused and leaves the session in
  // place; hook() then turns that same line into a bite and hooks it.
  f.hook();
  f.d.frame();
  EXPECT_TRUE(f.c.hud()->fishing_meter_shown());
  set_up_last_frame(f.session(), false);
  // The first frame loses the fish, and the second lets the HUD update with no session left.
  f.d.frame();
  f.d.frame();
  EXPECT_FALSE(f.c.hud()->fishing_meter_shown());
}

TEST(FishingBag, TheBagKeyPerFishingPhase) {
  // The empty string stands for no line at all. The other phases start from a hooked fish and are
  // then written over, so only the minigame may keep the bag shut.
  for (const char* phase : {"", "wait", "bite", "minigame"}) {
    Farm f;
    if (*phase) {
      f.hook();
      f.session()["phase"] = phase;
    }
    f.d.press(Key::b);
    const bool refused = std::string(phase) == "minigame";
    EXPECT_EQ(f.c.bag()->visible(), !refused) << phase;
    if (refused) {
      EXPECT_EQ(f.status(), voiced("Land the fish before opening the BAG.")) << phase;
      EXPECT_EQ(json::get_str(f.session(), "phase"), "minigame");
    }
  }
}

// ---- the coop ----

TEST(Coop, EveryAnswerToItsLineWithTheStepAfterRefusalsToo) {
  struct Case {
    const char* action;
    std::function<void(Farm&)> setup;
    std::string line;
  };
  auto coop = [](Farm& f) { f.record()["upgrades"]["coop"] = true; };
  // Builds the coop and adds n unfed hens with distinct ids, written straight into the record so
  // that no gold or confirmation is involved.
  auto hens = [coop](Farm& f, int n) {
    coop(f);
    for (int i = 0; i < n; ++i)
      f.record()["animals"]["hens"].push_back(
          {{"id", "hen_" + std::to_string(i)}, {"name", "dot"}, {"aff", 1}, {"fed_today", false}, {"petted_today", false}});
  };
  // Leaves eggs out of the list, so the gold egg in the nest finds no stack of this helper's to
  // join and needs a slot of its own.
  auto full_bag = [](Farm& f) {
    for (const char* id : {"wood", "stone", "feed", "fence", "jam", "geode", "coal", "pawsnip"}) f.give(id);
  };
  const std::string bag_full = "Make room in the backpack — or see Biscuit about a bigger one.";
  // The rows sit on both sides of each limit: two hens refuse one feed and accept two, four hens
  // fill the coop, and 799 gold is refused where 800 pays. The last row sends an action the coop
  // does not know.
  const std::vector<Case> cases = {
      {"feed", [](Farm&) {}, "An empty trough. The adoption pen could change that."},
      {"feed", [&](Farm& f) { hens(f, 2); f.give("feed", 1); }, "The hens want feed. Biscuit sells it."},
      {"feed", [&](Farm& f) { hens(f, 2); f.give("feed", 2); }, "The coop is cared for."},
      {"feed", [&](Farm& f) { hens(f, 1); f.record()["animals"]["hens"][0]["fed_today"] = true; },
       "Everyone has eaten today."},
      {"collect", [](Farm&) {}, "No eggs yet. Fed hens lay overnight."},
      {"collect", [&](Farm& f) { full_bag(f); f.record()["animals"]["eggs"] = Json::array({{{"quality", "gold"}}}); },
       bag_full},
      {"collect", [](Farm& f) { f.record()["animals"]["eggs"] = Json::array({{{"quality", "normal"}}}); },
       "The coop is cared for."},
      {"adopt", [](Farm&) {}, "That needs a coop first."},
      {"adopt", [&](Farm& f) { hens(f, 4); }, "The coop is at capacity. Four is a crowd already."},
      {"adopt", [&](Farm& f) { coop(f); f.record()["gold"] = 799; }, "Not enough gold."},
      {"adopt", [&](Farm& f) { coop(f); f.record()["gold"] = 800; }, "The coop is cared for."},
      {"pet", [](Farm&) {}, "The coop cannot do that right now."},
  };
  for (const Case& k : cases) {
    Farm f;
    k.setup(f);
    // The adoption asks first; the second TALK answers.
    if (std::string(k.action) == "adopt") f.c._animal_action("adopt");
    // Counted after the adoption's question, so exactly one save belongs to the answer. Refusals
    // save too, and none of them plays the error sound.
    const std::size_t saves = f.saves();
    const long denies = f.denies();
    f.c._animal_action(k.action);
    EXPECT_EQ(f.status(), voiced(k.line)) << k.action << " → " << k.line;
    EXPECT_EQ(f.saves(), saves + 1) << k.line;
    EXPECT_EQ(f.denies(), denies) << k.line;
  }
}

// The question has no time limit: once armed, it survives other coop actions and a night. The
// adoption then takes 800 of the 900 gold and leaves 100.
TEST(Coop, AnAdoptionArmedOneDayIsCarriedOutByOneTalkOnALaterDay) {
  Farm f;
  f.record()["upgrades"]["coop"] = true;
  f.record()["gold"] = 900;
  const std::size_t saves = f.saves();
  f.c._animal_action("adopt");
  EXPECT_EQ(f.status(), voiced("Adopt a hen for 800g? TALK again to confirm."));
  EXPECT_EQ(f.saves(), saves);
  EXPECT_TRUE(f.c.pending_confirms().adopt);
  // Feeding, collecting and a night leave it armed.
  f.c._animal_action("feed");
  f.c._animal_action("collect");
  f.c._perform_overnight("");
  EXPECT_TRUE(f.c.pending_confirms().adopt);
  f.c._animal_action("adopt");
  EXPECT_EQ(f.record()["animals"]["hens"].size(), 1u);
  EXPECT_EQ(f.record()["gold"], 100);
  EXPECT_FALSE(f.c.pending_confirms().adopt);
}

// The question is asked without looking at the gold; only the confirming TALK finds 10 too little.
// That TALK also uses up the question, so the third one asks again.
TEST(Coop, TheConfirmingTalkDisarmsWhateverTheAnswer) {
  Farm f;
  f.record()["upgrades"]["coop"] = true;
  f.record()["gold"] = 10;
  f.c._animal_action("adopt");
  f.c._animal_action("adopt");
  EXPECT_EQ(f.status(), voiced("Not enough gold."));
  f.c._animal_action("adopt");
  EXPECT_EQ(f.status(), voiced("Adopt a hen for 800g? TALK again to confirm."));
  EXPECT_TRUE(f.record()["animals"]["hens"].empty());
}

TEST(Coop, ANewFarmOrAnImportForgetsEveryArmedQuestion) {
  // The import is played by handing the controller the journal's event, with no file involved.
  const std::vector<std::pair<const char*, std::function<void(GameController&)>>> cases = {
      {"new farm", [](GameController& c) { c._start_new_farm(); }},
      {"import", [](GameController& c) {
         c._journal_state_changed(Json::array({{{"type", "save_imported"}, {"persisted", true}}}));
       }},
  };
  for (const auto& [name, forget] : cases) {
    Farm f;
    f.record()["upgrades"]["coop"] = true;
    // Each question has a condition for arming: fences need five wood, and baking needs a crop in
    // hand. The coop upgrade lets the adoption go through.
    f.give("wood", 5);
    f.give("turnip");
    f.hold("turnip");
    f.c._animal_action("adopt");
    f.c._cottage_bake();
    f.c._cottage_fences();
    // Makes sure all three are armed first; otherwise the checks after the reset would pass
    // without proving anything.
    ASSERT_TRUE(f.c.pending_confirms().adopt && f.c.pending_confirms().fences && !f.c.pending_confirms().bake.empty());
    forget(f.c);
    EXPECT_FALSE(f.c.pending_confirms().adopt) << name;
    EXPECT_FALSE(f.c.pending_confirms().fences) << name;
    EXPECT_TRUE(f.c.pending_confirms().bake.empty()) << name;
  }
}

// ---- the shelter's board ----

TEST(BundleBoard, OpensTheJournalAtBundlesAndClosingGivesControlBack) {
  Farm f;
  f.c._bundle_summary();
  ASSERT_TRUE(f.c.journal()->visible());
  EXPECT_EQ(f.c.journal()->tab(), Journal::TAB_BUNDLES);
  // The hero stays locked while the journal is open, so movement depends on close() releasing the
  // lock.
  EXPECT_TRUE(f.c.hero()->body.input_locked);
  f.c.journal()->close();
  EXPECT_FALSE(f.c.hero()->body.input_locked);
}

// ---- the cottages ----

TEST(CottageBake, AsksPerCropAndBakesTheCropLastAskedFor) {
  Farm f;
  f.give("turnip", 2);
  f.give("radish", 1);
  f.hold("turnip");
  f.c._cottage_bake();
  EXPECT_EQ(f.status(), voiced("Bake one Turnip into a Biscuit Snack? TALK again to confirm."));
  // The pending bake is the id of the crop asked about, and an empty string means no question is
  // open.
  EXPECT_EQ(f.c.pending_confirms().bake, "turnip");
  // Changing the crop in hand makes the next TALK a new question and not a yes to the turnip, so
  // nothing is baked or saved yet.
  f.hold("radish");
  std::size_t saves = f.saves();
  f.c._cottage_bake();
  EXPECT_EQ(f.status(), voiced("Bake one Radish into a Biscuit Snack? TALK again to confirm."));
  EXPECT_EQ(f.saves(), saves);
  f.c._perform_overnight("");  // days passing leave it armed
  // Read again after the night, so that a save made overnight is not counted as the baking's.
  saves = f.saves();
  f.c._cottage_bake();
  EXPECT_EQ(f.status(), voiced("Biscuit bakes a field snack."));
  EXPECT_EQ(f.d.game().count_item("radish"), 0);
  EXPECT_EQ(f.d.game().count_item("turnip"), 2);
  EXPECT_EQ(f.d.game().count_item("biscuitsnack"), 1);
  EXPECT_EQ(f.saves(), saves + 1);
  EXPECT_TRUE(f.c.pending_confirms().bake.empty());
  // The last radish is gone, so the selection settles off its slot.
  EXPECT_NE(json::get_str(f.c.held_item(), "id"), "radish");
}

TEST(CottageBake, WithNoCropTheHintStopsAtItsCapButThePressIsStillAnswered) {
  Farm f;
  f.give("turnip");
  f.hold("turnip");
  // Arms a question first, so the first press without a crop also shows that it is dropped.
  f.c._cottage_bake();
  ASSERT_EQ(f.c.pending_confirms().bake, "turnip");
  f.c._select_slot(0);  // the hoe: no crop held
  const std::string hint = voiced(FishingLines::BAKE_HINT);
  // The hint may be shown three times. The fourth press leaves the status empty but still plays
  // the error sound, so the player is not met with silence.
  for (int press = 1; press <= 4; ++press) {
    // Clears the last hint, which would otherwise look like a fresh one on the fourth press.
    f.c._set_status("");
    const long denies = f.denies();
    const std::size_t saves = f.saves();
    f.c._cottage_bake();
    EXPECT_EQ(f.status(), press <= 3 ? hint : "") << press;
    EXPECT_EQ(f.denies(), denies + 1) << press;
    EXPECT_EQ(f.saves(), saves) << press;
    EXPECT_TRUE(f.c.pending_confirms().bake.empty());
  }
  // The count is kept in the record under the hint's own text and stays at 3 after four presses.
  EXPECT_EQ(f.record()["flags"]["hint_toast_counts"][std::string(FishingLines::BAKE_HINT)], 3);
}

TEST(CottageFences, FourWoodTellsTheCostFiveAskThenMake) {
  struct Case {
    int wood;
    std::vector<std::string> lines;
    int fences;
  };
  // With four wood no question is ever armed, so both presses tell the cost and the wood stays.
  // With five, the first press asks and the second trades all five for five fences.
  const std::vector<Case> cases = {
      {4, {"Maple can make five fence pieces from five wood.", "Maple can make five fence pieces from five wood."}, 0},
      {5, {"Use five wood to make five fence pieces? TALK again to confirm.", "Maple turns five wood into five fence pieces."}, 5},
  };
  for (const Case& k : cases) {
    Farm f;
    f.give("wood", k.wood);
    for (const std::string& line : k.lines) {
      f.c._cottage_fences();
      EXPECT_EQ(f.status(), voiced(line)) << k.wood;
    }
    EXPECT_EQ(f.d.game().count_item("fence"), k.fences) << k.wood;
    EXPECT_EQ(f.d.game().count_item("wood"), k.fences ? 0 : k.wood) << k.wood;
  }
}

TEST(CottageFences, WoodRunningShortDisarms) {
  Farm f;
  f.give("wood", 5);
  f.c._cottage_fences();
  ASSERT_TRUE(f.c.pending_confirms().fences);
  // Five less one is four, below the cost, so the next TALK drops the question. Once the wood is
  // back at five, TALK has to ask again and may not build on the old yes.
  f.d.game().remove_item("wood", 1, std::nullopt, std::nullopt);
  f.c._cottage_fences();
  EXPECT_FALSE(f.c.pending_confirms().fences);
  f.give("wood", 1);
  f.c._cottage_fences();
  EXPECT_EQ(f.status(), voiced("Use five wood to make five fence pieces? TALK again to confirm."));
  EXPECT_EQ(f.d.game().count_item("fence"), 0);
}

// ---- TALK from the keys ----

// Walks to an open tile beside the target, turns to face it and presses TALK.
void talk_at(PlayDriver& d, TilePos target) {
  struct Side {
    TilePos offset;
    Key key;
  };
  // Tile y grows downwards, so offset {0, 1} stands below the target and faces up. The sides are
  // tried in this order.
  const Side sides[] = {{{0, 1}, Key::up}, {{0, -1}, Key::down}, {{1, 0}, Key::left}, {{-1, 0}, Key::right}};
  for (const Side& side : sides) {
    const TilePos stand{target.x + side.offset.x, target.y + side.offset.y};
    // A solid tile is skipped before any walking is tried; an open tile that cannot be reached
    // moves on to the next side.
    if (d.controller().world()->is_solid_tile(stand) || !testing::walk_to(d, stand)) continue;
    testing::face(d, side.key);
    // TALK acts on the tile the hero faces, so a wrong facing is caught here and not as a puzzling
    // answer later.
    ASSERT_EQ(d.controller().hero()->target_tile(), target);
    d.press(Key::x);
    return;
  }
  FAIL() << "no open side at " << target.x << "," << target.y;
}

// The coop's trough, nest and pen, Biscuit's stove, Maple's bench, the shelter's board and the
// farm's pond, each reached with the TALK key from beside it, each answering with its own
// handler. In the evening, when no villager stands at any of them.
TEST(TalkRouting, EachPlaceAnswersTheTalkKeyWithItsOwnHandler) {
  struct Case {
    const char* name;
    const char* map;
    TilePos from, target;
    std::string line;  // empty: the journal opens at the bundles
    std::function<void(Json&)> change;
  };
  // The favourite refers to the stack at the back of the bag, so the turnips must be added before
  // it is made.
  const auto hold_turnip = [](Json& r) {
    r["inventory"].push_back({{"id", "turnip"}, {"qty", 2}});
    r["favourites"][4] = GameState::favourite_ref(r["inventory"].back());
  };
  // The rod is only put in the bag, not pinned to a slot: TALK at the water casts without the rod
  // in hand.
  const auto rod = [](Json& r) { r["inventory"].push_back({{"id", "bamboo_rod"}, {"qty", 1}}); };
  const Case cases[] = {
      {"the coop's trough", "coop", {6, 7}, {10, 5}, "An empty trough. The adoption pen could change that.", nullptr},
      {"the coop's nest", "coop", {6, 7}, {1, 4}, "No eggs yet. Fed hens lay overnight.", nullptr},
      {"the coop's pen", "coop", {6, 7}, {6, 6}, std::string(FishingLines::ADOPT_QUESTION), nullptr},
      {"Biscuit's stove", "house2", {6, 7}, {2, 3}, "Bake one Turnip into a Biscuit Snack? TALK again to confirm.", hold_turnip},
      {"Maple's bench", "house3", {6, 7}, {3, 4}, "Maple can make five fence pieces from five wood.", nullptr},
      {"the shelter's board", "shelter", {7, 11}, {13, 4}, "", nullptr},
      {"the place before the shelter's board", "shelter", {7, 11}, {13, 5}, "", nullptr},
      {"the farm's pond", "farm", {11, 9}, {10, 22}, "Line cast. Wait for the bite…", rod},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto driver = testing::continue_saved_farm([&](Json& r) {
      // Minutes since midnight: 20 * 60 is 1200, eight in the evening.
      r["run"]["time_min"] = 20 * 60;
      const PixelPos foot = testing::tile_stand_point(k.from);
      r["pos"] = {{"map", k.map}, {"x", foot.x}, {"y", foot.y}};
      if (k.change) k.change(r);
    });
    ASSERT_NE(driver, nullptr);
    PlayDriver& d = *driver;
    GameController& c = d.controller();
    // The target tiles only make sense on the row's own map, so a save that loads elsewhere stops
    // here.
    ASSERT_EQ(c.world()->map_id(), k.map);
    d.press(Key::num_5);  // the turnip where one is pinned there
    // Whatever the status says afterwards must come from the TALK below.
    c._set_status("");
    talk_at(d, k.target);
    if (k.line.empty()) {
      ASSERT_TRUE(c.journal()->visible());
      EXPECT_EQ(c.journal()->tab(), Journal::TAB_BUNDLES);
    } else {
      EXPECT_EQ(c.hud()->status_text(), voiced(k.line));
      EXPECT_FALSE(c.journal()->visible());
    }
  }
}

// ---- a catch from the keys ----

TEST(FishingScenario, CastBiteHookAndTheLineHeldUntilTheCatch) {
  // A saved farm with the rod pinned to the fifth slot, standing on the forest pier.
  auto storage = std::make_shared<MemoryStorage>();
  {
    // The game state lives only in this block; what passes to the driver is the save it leaves in
    // the shared storage.
    GameState g(shipped_content(), storage);
    g.new_game("Pippo", 5);
    g.data["inventory"].push_back({{"id", "bamboo_rod"}, {"qty", 1}});
    g.data["favourites"][4] = GameState::favourite_ref(g.data["inventory"].back());
    g.data["flags"]["day1_intro"] = true;
    // Pixels from tiles of 32: x is 1072, the middle of column 33, and y is 794.24, low in row 24.
    g.data["pos"] = {{"map", "forest"}, {"x", 33.5 * 32}, {"y", 24.82 * 32}};
    ASSERT_TRUE(g.save_game("autosave"));
  }
  PlayDriverOptions o;
  o.content = &shipped_content();
  o.storage = storage;
  PlayDriver d(o);
  GameController& c = d.controller();
  // The storage already holds a save, so Enter on the title continues it where an empty storage
  // would start a new farm.
  d.press(Key::enter);  // continue
  ASSERT_EQ(c.world()->map_id(), "forest");
  d.press(Key::num_5);
  d.key_down(Key::right);  // face the water beside the pier
  d.frame();
  d.key_up(Key::right);
  d.frame();
  d.press(Key::c);
  Json& run = d.record()["run"];
  ASSERT_EQ(json::get_str(run["fishing"], "water"), "pier");
  for (int i = 0; i < 60 * 7 && json::get_str(run["fishing"], "phase") == "wait"; ++i) d.frame();
  ASSERT_EQ(json::get_str(run["fishing"], "phase"), "bite");
  d.press(Key::c);
  ASSERT_EQ(json::get_str(run["fishing"], "phase"), "minigame");
  const std::string fish = json::get_str(run["fishing"], "fish_id");

  // A player who raises the zone while the fish is above its middle.
  bool held = false;
  // At most 3600 frames. The loop ends as soon as the session stops being an object, whether the
  // fish was landed or lost; the checks below tell which.
  for (int i = 0; i < 60 * 60 && run["fishing"].is_object(); ++i) {
    const Json& s = run["fishing"];
    // With the zone at 0.2 and a size of 0.3 the middle is 0.35, so a fish at 0.4 calls for the
    // key and one at 0.3 lets it go.
    const bool want = json::get_num(s, "fish_pos") > json::get_num(s, "zone_pos") + json::get_num(s, "zone_size") / 2;
    // Sends a key event only when the wish changes, so the key stays down across frames as it
    // would under a finger.
    if (want != held) {
      want ? d.key_down(Key::c) : d.key_up(Key::c);
      held = want;
    }
    d.frame();
  }
  if (held) d.key_up(Key::c);
  ASSERT_TRUE(run["fishing"].is_null());
  EXPECT_EQ(d.game().count_item(fish), 1);
  // Only the start is compared, because the quality that follows the name is not fixed here.
  EXPECT_TRUE(c.hud()->status_text().starts_with(voiced("Caught " + json::get_str(shipped_content().fish(fish), "name"))))
      << c.hud()->status_text();
  EXPECT_GT(json::get_int(d.record()["skills"]["fishing"], "xp"), 0);
  // What the file holds is the catch.
  const Json saved = Json::parse(*d.saved_file());
  EXPECT_TRUE(saved["run"]["fishing"].is_null());
  bool in_file = false;
  // Looks for the id in any stack, so the bag's order in the file does not matter.
  for (const Json& stack : saved["inventory"]) in_file = in_file || json::get_str(stack, "id") == fish;
  EXPECT_TRUE(in_file);
}

}  // namespace
}  // namespace loamridge
