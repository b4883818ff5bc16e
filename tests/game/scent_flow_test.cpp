// Scents at play through the real controller: the dig at the paws and the miss line of a
// standing wisp on USE, the sniff's answers, and the pure lines and beats they are worded with.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/fishing_lines.hpp"
#include "game/play_driver.hpp"
#include "game/scent_lines.hpp"
#include "sim/rules.hpp"
#include "sim/scents.hpp"
#include "support/game_fixture.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// Expected sentences go through the same normalisation before they are compared with hud text, so
// the tables can keep their own casing and punctuation.
std::string voiced(std::string_view text) { return normalize_voice_text(std::string(text)); }

// Members are initialised in declaration order, so the driver has to stay above the reference
// bound to its controller. The options hold only a pointer to the shared content. The constructor
// leaves the title and the intro behind, so a test starts in play.
struct Farm {
  PlayDriver d{[] {
    PlayDriverOptions o;
    o.content = &shipped_content();
    return o;
  }()};
  GameController& c = d.controller();
  Farm() {
    d.press(Key::enter);
    d.finish_dialogue();  // the day-one intro
  }
  // This is the live record by reference: tests write to it directly and the controller reads the
  // change on its next call.
  Json& record() { return d.record(); }
  std::string status() { return c.hud()->status_text(); }
  std::size_t saves() { return c.save_calls().size(); }
  // Tests take this count before and after an action and compare the two, so sounds from the intro
  // or the setup do not matter.
  long count_sound(const char* name) {
    const auto s = d.sounds();
    return std::count(s.begin(), s.end(), name);
  }
  // A failed ASSERT returns from this helper only. The test body carries on, with the failure
  // recorded under the case id.
  void open_case(const char* id) { ASSERT_TRUE(Scents::open_case(record(), shipped_content(), id).ok()) << id; }
  // Stands the hero's paws on a tile of a map, facing down.
  void stand(const char* map, TilePos t) {
    if (c.world()->map_id() != map) {
      ASSERT_TRUE(c.world()->load_map(map));
    }
    // The paws sit at the middle of the tile across and 0.82 of the way down it. Tile (5,14) gives
    // (176, 474.24), which still divides back to (5,14).
    c.hero()->set_spawn({(t.x + 0.5) * 32, (t.y + 0.82) * 32});
    // The letter and the vector are set as a pair so they agree. Facing down also fixes the tile
    // ahead: from (5,14) it is (5,15).
    c.hero()->body.facing = "S";
    c.hero()->body.facing_vector = {0, 1};
  }
  // A wisp of the active case standing until `until_ms`.
  void wisp(const char* case_id, std::int64_t until_ms) {
    // Writes the sniff result straight into the record, so no energy is spent and no sound is
    // made. The map stays "town" even when the hero stands on the farm, and the miss line is still
    // expected there.
    record()["run"]["sniff"] = {{"case_id", case_id}, {"until_ms", until_ms}, {"dx", 1.0},       {"dy", 0.0},
                                {"intensity", 0.3},   {"map", "town"},        {"trail_kind", "true"}};
  }
};

TEST(ScentDig, UseDigsAtThePawsForEachKindOfFind) {
  struct Case {
    const char* case_id;
    const char* map;
    TilePos paws;
    // Looks for the mark this kind of find leaves in the record: an item in the bag, a decoy flag,
    // or the case id being carried.
    std::function<bool(const Json&)> dug;
    std::string line;    // the narration's first beat
    std::string status;  // the line set just before it
  };
  // One row for each outcome of a dig: a stage that hands over an item and moves the trail, a
  // decoy that leaves the case open, and the find itself.
  const std::vector<Case> cases = {
      {"biscuits_cake_tin", "farm", {5, 14},
       [](const Json& r) {
         for (const Json& s : r["inventory"])
           if (json::get_str(s, "id") == "muddy_ribbon") return true;
         return false;
       },
       "A muddy blue ribbon from the cake tin. The pup ran this way, then back toward town.",
       "new trail · Follow the ribbon's trail back into town."},
      {"saltys_red_lure", "forest", {18, 17},
       [](const Json& r) { return json::truthy(Rules::lookup(r, {"run", "scent_decoys", "saltys_red_lure"})); },
       "Just an old sardine tin, rusted through. The real scent keeps moving.",
       "false trail — the real scent is still out there."},
      {"saltys_red_lure", "forest", {16, 14},
       [](const Json& r) { return json::get_str(r["scents"], "carrying") == "saltys_red_lure"; },
       "A red wooden lure, chewed a little, smelling of creek water and pipe smoke.", "bring it back to Salty."},
  };
  for (const Case& k : cases) {
    Farm f;
    f.open_case(k.case_id);
    f.stand(k.map, k.paws);
    // Counted after the case is opened and the hero is placed, so the one extra save below can
    // only come from the press.
    const std::size_t saves = f.saves();
    f.d.press(Key::c);
    EXPECT_TRUE(k.dug(f.record())) << k.case_id << " at " << k.paws.x << "," << k.paws.y;
    EXPECT_EQ(f.saves(), saves + 1) << k.case_id;
    EXPECT_EQ(f.c.save_calls().back().reason, "autosave");
    // The find is told as narration (or, before a sequence runs, on the status line just ahead of it).
    const Hud& hud = *f.c.hud();
    EXPECT_TRUE(hud.dialogue_text() == voiced(k.line) || f.status() == voiced(k.status))
        << k.case_id << ": " << hud.dialogue_text() << " / " << f.status();
    // Nothing of the farm tools ran: the hoe tilled nothing.
    EXPECT_TRUE(f.record()["farm"]["tilled"].empty()) << k.case_id;
  }
}

// The press has two possible answers, a dig under the paws at (5,14) and a stage 4 crop on the
// faced tile (5,15). The dig has to take it alone.
TEST(ScentDig, ADiggablePawTileWinsOverARipeCrop) {
  Farm f;
  f.open_case("biscuits_cake_tin");
  f.stand("farm", {5, 14});
  f.record()["farm"]["crops"]["5,15"] = {{"id", "pawsnip"}, {"stage", 4}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
  // A copy, not a reference, so that a harvest or any change to the crop would show in the
  // comparison after the press.
  const Json crop = f.record()["farm"]["crops"]["5,15"];
  f.d.press(Key::c);
  EXPECT_EQ(f.record()["farm"]["crops"]["5,15"], crop);
  EXPECT_GT(f.d.game().count_item("muddy_ribbon"), 0);
}

// The wisp only replaces the line for a press that finds nothing to do. A bare hand gets the miss
// line while it stands and the usual hint once it has gone, and a hoe with soil to work keeps its
// own answer.
TEST(ScentMiss, AStandingWispAnswersAPressWithNothingElseToDo) {
  struct Case {
    const char* name;
    // Added to the driver's clock to give until_ms: 3000 leaves the wisp standing, and -1 puts its
    // end one millisecond in the past.
    std::int64_t until_offset;  // from now
    int slot;                   // 4 is emptied: the bare hand
    std::string line;
    bool denied;
  };
  const std::vector<Case> cases = {
      {"wisp standing, bare hand", 3000, 4, std::string(ScentLines::SCENT_MISS_STATUS), true},
      {"wisp gone, bare hand", -1, 4, "Select a tool, seed, food, or placeable from the hotbar or BAG.", true},
      {"wisp standing, hoe on soil", 3000, 0, "Soft earth, ready for seed.", false},
  };
  for (const Case& k : cases) {
    Farm f;
    f.open_case("nanas_thimble");
    f.record()["favourites"][4] = nullptr;
    f.stand("farm", {15, 11});
    f.c._select_slot(k.slot);
    f.c.hero()->body.reduced_motion = true;  // the hoe acts within the press
    f.wisp("nanas_thimble", f.d.now_ms() + k.until_offset);
    const long denies = f.count_sound("error");
    // Cleared because earlier steps may have set a line, and a leftover one must not be taken for
    // the answer to this press.
    f.c._set_status("");
    f.c._use_selected_tool();
    EXPECT_EQ(f.status(), voiced(k.line)) << k.name;
    EXPECT_EQ(f.count_sound("error"), denies + (k.denied ? 1 : 0)) << k.name;
  }
}

// The time is passed in, so the driver's clock plays no part. The end is inclusive: with until_ms
// at 10500 the wisp stands at 10500 and is gone at 10501.
TEST(ScentMiss, TheWispStandsOnlyForTheActiveCaseUntilItsTime) {
  Farm f;
  f.open_case("nanas_thimble");
  const std::int64_t now = 10000;
  f.wisp("nanas_thimble", now + 500);
  EXPECT_TRUE(f.c._recent_scent_wisp_active(now));
  EXPECT_TRUE(f.c._recent_scent_wisp_active(now + 500));
  EXPECT_FALSE(f.c._recent_scent_wisp_active(now + 501));
  f.wisp("saltys_red_lure", now + 500);
  EXPECT_FALSE(f.c._recent_scent_wisp_active(now));
  // The matching wisp is put back first, so that carrying the find is the only thing left that can
  // turn the answer to false.
  f.wisp("nanas_thimble", now + 500);
  f.record()["scents"]["carrying"] = "nanas_thimble";
  EXPECT_FALSE(f.c._recent_scent_wisp_active(now));
}

// An answer about the trail costs 2 energy and makes the step sound. Refusals cost nothing and
// sound the error, and carrying the find costs nothing and is silent. The tired row holds exactly
// 2 energy and is still refused, so having the price of a sniff is not enough.
TEST(Sniff, EachAnswerOfTheNose) {
  struct Case {
    const char* name;
    std::function<void(Farm&)> setup;
    std::string line;
    bool denied;
    bool stepped;  // the sniff's soft step sound
    int energy_spent;
  };
  const std::vector<Case> cases = {
      {"no case", [](Farm&) {}, "nothing to follow yet — someone in town may have lost something. ask around.", true,
       false, 0},
      {"no case in the rain", [](Farm& f) { f.record()["weather"] = "rain"; },
       "rain's washed the loose smells flat. nothing to follow yet — ask around when the clouds let up.", true, false, 0},
      {"too tired", [](Farm& f) { f.open_case("nanas_thimble"); f.record()["energy"] = 2; },
       "too tired to sniff. eat something.", true, false, 0},
      {"carrying", [](Farm& f) { f.open_case("nanas_thimble"); f.record()["scents"]["carrying"] = "nanas_thimble"; },
       "you've got it. bring it back to Nana.", false, false, 0},
      {"another map", [](Farm& f) { f.open_case("nanas_thimble"); },
       "cold here — the scent leads back to the loamridge town.", false, true, 2},
      {"far off on this map", [](Farm& f) { f.open_case("biscuits_cake_tin"); f.stand("farm", {40, 14}); },
       "barely a trace. far off.", false, true, 2},
      {"close", [](Farm& f) { f.open_case("biscuits_cake_tin"); f.stand("farm", {12, 14}); }, "strong. very close.",
       false, true, 2},
      {"on the spot", [](Farm& f) { f.open_case("biscuits_cake_tin"); f.stand("farm", {5, 14}); },
       "right under your paws. press c/space to dig.", false, true, 2},
  };
  for (const Case& k : cases) {
    Farm f;
    f.stand("farm", {15, 11});
    // Runs after the default placement, so a row that stands the hero elsewhere wins. The counts
    // and the energy are read after it, because a row may change them.
    k.setup(f);
    const long denies = f.count_sound("error"), steps = f.count_sound("step");
    const std::int64_t energy = json::get_int(f.record(), "energy");
    const std::size_t saves = f.saves();
    f.c._sniff();
    EXPECT_EQ(f.status(), voiced(k.line)) << k.name;
    EXPECT_EQ(f.count_sound("error"), denies + (k.denied ? 1 : 0)) << k.name;
    EXPECT_EQ(f.count_sound("step"), steps + (k.stepped ? 1 : 0)) << k.name;
    EXPECT_EQ(json::get_int(f.record(), "energy"), energy - k.energy_spent) << k.name;
    EXPECT_EQ(f.saves(), saves) << k.name;
  }
}

// The dig spot is at (5,14) and the hero at (12,14) faces down, so a turn to "W" can only come
// from the trail.
TEST(Sniff, TheHeroTurnsTowardTheTrailAndTheKeyWorksOnlyInPlay) {
  Farm f;
  f.open_case("biscuits_cake_tin");
  f.stand("farm", {12, 14});
  f.d.press(Key::q);
  EXPECT_EQ(f.c.hero()->body.facing, "W");
  EXPECT_TRUE(f.record()["run"]["sniff"].is_object());

  // Emptied so that a second sniff would be visible as a new object here.
  f.record()["run"]["sniff"] = nullptr;
  f.d.press(Key::b);  // the bag open: the nose rests
  ASSERT_TRUE(f.c.bag()->visible());
  // Called directly, past the key handling, so the check for an open bag has to be in the sniff
  // itself.
  f.c._sniff();
  EXPECT_TRUE(f.record()["run"]["sniff"].is_null());
}

// ---- the pure lines ----

TEST(ScentLines, ProximityByDigAndIntensityAtTheEdges) {
  // A dig spot outranks intensity, even 0.0, and touch only changes the wording of the key. The
  // bounds differ: 0.5 itself is strong, while 0.2 itself is still barely a trace and 0.21 is
  // faint.
  struct Case {
    bool dig;
    double intensity;
    bool touch;
    const char* line;
  };
  for (const Case& k : std::vector<Case>{
           {true, 0.0, true, "right under your paws. tap USE to dig."},
           {true, 0.0, false, "right under your paws. press c/space to dig."},
           {false, 0.5, false, "strong. very close."},
           {false, 0.49, false, "faint, but there. keep going."},
           {false, 0.21, false, "faint, but there. keep going."},
           {false, 0.2, false, "barely a trace. far off."},
       })
    EXPECT_EQ(ScentLines::scent_proximity_line(k.dig, k.intensity, k.touch), k.line) << k.intensity;
}

TEST(ScentLines, BeatsReadMissingFieldsAsEmptyAndFillTheTutorialOnce) {
  // A found case gives two beats even when the second text is missing, which then reads as empty.
  EXPECT_EQ(ScentLines::scent_found_beats(Json{{"line", "a"}}),
            Json::parse(R"([{"speaker":"","text":"a"},{"speaker":"","text":""}])"));
  EXPECT_EQ(ScentLines::scent_return_beats(Json{{"requester", "nana"}, {"line", "thanks"}}),
            Json::parse(R"([{"speaker":"nana","text":"thanks"}])"));
  // The title carries its own {input} to show that filled text is not filled again: the template's
  // {input} becomes the key prompt, while the one brought in by the title stays as it is. Both
  // {title} marks are replaced.
  const Json offer = {{"requester", "salty"}, {"open", "lost it"}, {"title", "Find The {input} Lure"}};
  EXPECT_EQ(ScentLines::scent_open_beats(offer, "Q", false, "x").size(), 1u);
  const Json beats = ScentLines::scent_open_beats(offer, "Press Q", true, "{title}: {input}, then {title}");
  ASSERT_EQ(beats.size(), 2u);
  EXPECT_EQ(beats[1], Json::parse(R"({"speaker":"salty","text":"find the {input} lure: press q, then find the {input} lure"})"));
}

// A stage without case_text falls back to a general hint. With one, the function adds the full
// stop itself, whereas a find's return_line is used exactly as given.
TEST(ScentLines, DigStatusByTheFirstEvent) {
  EXPECT_EQ(ScentLines::dig_status_line({{"type", "scent_decoy"}}), "false trail — the real scent is still out there.");
  EXPECT_EQ(ScentLines::dig_status_line({{"type", "scent_stage"}}), "new trail · keep following it.");
  EXPECT_EQ(ScentLines::dig_status_line({{"type", "scent_stage"}, {"case_text", "into town"}}), "new trail · into town.");
  EXPECT_EQ(ScentLines::dig_status_line({{"type", "scent_found"}, {"return_line", "bring it back."}}), "bring it back.");
}

// An empty code means success. Only inventory_full uses the message passed in, and bad_quantity
// gets the general refusal.
TEST(FishingLines, TheCoopTableAndTheFixedTexts) {
  EXPECT_EQ(FishingLines::coop_line("", "full"), "The coop is cared for.");
  EXPECT_EQ(FishingLines::coop_line("inventory_full", "full"), "full");
  EXPECT_EQ(FishingLines::coop_line("bad_quantity", "full"), "The coop cannot do that right now.");
  EXPECT_EQ(FishingLines::quiet_water_line("no_fish"), "The water is quiet: no_fish.");
  EXPECT_EQ(FishingLines::catch_line("Chub", "silver", false), "Caught Chub · silver quality!");
  EXPECT_EQ(FishingLines::hooked_line(true), "keep the fish inside the catch zone—hold USE to raise it.");
}

}  // namespace
}  // namespace loamridge
