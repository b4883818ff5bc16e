// The sequence player through the real controller: pages and beats, the follow-up status,
// replacement under a pending heart event, the heart events of a map with its aliases, a
// status line in the middle, and the day-one story's flags across saves and imports.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/dialogue_flow.hpp"
#include "game/play_driver.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// Runs the dialogue player, the heart events and the day-one story through a PlayDriver, on the
// shipped content unless a test brings its own. Tests usually begin with Played, write hearts,
// flags or the day straight into the record, call the controller's underscore methods, and then
// read the HUD, the controller's getters or the record again. The record has to be prepared before
// the call that reads it, since writing to it starts nothing. The restart tests give one
// MemoryStorage to two drivers in turn, so that the second continues what the first one saved.
PlayDriverOptions shared_options(std::shared_ptr<MemoryStorage> storage = nullptr, const ContentDb* content = nullptr) {
  PlayDriverOptions o;
  o.content = content ? content : &shipped_content();
  o.storage = std::move(storage);
  return o;
}

// The HUD holds normalized text, so expected lines are written as authored and passed through the
// same function before comparing.
std::string voiced(const std::string& text) { return normalize_voice_text(text); }

Json beat(const std::string& speaker, const std::string& text) { return {{"speaker", speaker}, {"text", text}}; }

// A new farm with its intro read, standing on the farm.
struct Played {
  // Owns the whole running game. The content pointer handed to it is not owned, so a custom
  // ContentDb has to be declared before the Played that uses it.
  PlayDriver d;
  explicit Played(const ContentDb* content = nullptr, std::shared_ptr<MemoryStorage> storage = nullptr)
      : d(shared_options(std::move(storage), content)) {
    // Enter starts the new farm, and reading its dialogue to the end sets the day1_intro flag.
    // Tests that need an unread intro must erase that flag or use a bare PlayDriver.
    d.press(Key::enter);
    d.finish_dialogue();
  }
  GameController& c() { return d.controller(); }
  Hud& hud() { return *d.controller().hud(); }
  // The record counts 250 points to a heart, so 2 hearts are stored as 500 and 5 as 1250. Nothing
  // plays until _check_heart_event is called.
  void hearts(const std::string& npc, int whole) { d.record()["hearts"][npc] = whole * 250; }
  // Keeps the order of the record, so comparing the whole list also checks which event was
  // finished first.
  std::vector<std::string> seen() {
    std::vector<std::string> ids;
    for (const Json& id : json::get_arr(d.record(), "heart_events_seen")) ids.push_back(id.get<std::string>());
    return ids;
  }
};

// The shipped content with some villagers' heart-event maps moved, loaded from a scratch copy.
class MovedHeartMaps {
 public:
  using Moves = std::vector<std::pair<std::string, std::string>>;
  // Works on a temporary copy of the content folder, so the shipped npcs.json stays as it is. The
  // edited file has to be written before the ContentDb loads it.
  explicit MovedHeartMaps(const Moves& moves) {
    std::filesystem::copy(std::filesystem::path(LOAMRIDGE_SOURCE_DIR) / "content", _dir.path() / "content",
                          std::filesystem::copy_options::recursive);
    const auto file = _dir.path() / "content/npcs.json";
    std::ifstream in(file);
    Json npcs = Json::parse(in);
    // Villagers not named in the moves keep their map, and a move whose id matches no villager
    // changes nothing.
    for (Json& row : npcs["npcs"])
      for (const auto& [id, map] : moves)
        if (row["id"] == id) row["heartEventMap"] = map;
    _dir.write("content/npcs.json", npcs.dump(2));
    _db = std::make_unique<ContentDb>(_dir.path());
    // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(_db->load_all());
  }
  const ContentDb* db() const { return _db.get(); }

 private:
  // Declared before the database, so it is destroyed after it and the folder outlasts the
  // ContentDb that was loaded from it.
  testing::TempDir _dir;
  std::unique_ptr<ContentDb> _db;
};

TEST(DialogueSequence, ALongBeatTurnsItsPagesBeforeTheNextBeat) {
  Played p;
  std::string longer;
  // Thirty repeats make about 1400 characters, which must overflow a single page for the test to
  // mean anything.
  for (int i = 0; i < 30; ++i) longer += "The creek keeps every secret it was ever told. ";
  p.c()._start_dialogue_sequence(Json::array({beat("nana", longer), beat("salty", "Hm.")}));
  // The page count comes from the HUD instead of being fixed here, so a change of box size or font
  // does not break the test as long as two pages remain.
  const int pages = p.hud().dialogue_pages_total();
  ASSERT_GE(pages, 2);
  EXPECT_EQ(p.hud().dialogue_affordance_text(), "1/" + std::to_string(pages) + "  \u25bc");
  // With 3 pages this loop advances twice: the label goes from 1/3 to 3/3 while the beat index
  // stays 0.
  for (int i = 1; i < pages; ++i) {
    EXPECT_TRUE(p.c()._advance_dialogue());
    EXPECT_EQ(p.c().dialogue_index(), 0u);
  }
  // The last page of an earlier beat still counts pages; the last beat offers to close.
  EXPECT_EQ(p.hud().dialogue_affordance_text(), std::to_string(pages) + "/" + std::to_string(pages) + "  \u25bc");
  // Only with the pages used up does an advance move to the next beat. The advance that closes the
  // box still returns true, as it did something; the one after it finds nothing open and returns
  // false.
  EXPECT_TRUE(p.c()._advance_dialogue());
  EXPECT_EQ(p.c().dialogue_index(), 1u);
  EXPECT_EQ(p.hud().dialogue_speaker(), "SALTY");
  EXPECT_EQ(p.hud().dialogue_affordance_text(), "CLOSE  \u25c6");
  EXPECT_TRUE(p.c()._advance_dialogue());
  EXPECT_FALSE(p.c()._dialogue_is_open());
  EXPECT_FALSE(p.c()._advance_dialogue());
}

TEST(DialogueSequence, OneBeatWithAFollowUpStatus) {
  Played p;
  // The empty second argument means no completion, and the third is the status line held back
  // until the sequence ends.
  p.c()._start_dialogue_sequence(Json::array({beat("nana", "My thimble!")}), "", "Case closed · 50g.");
  EXPECT_EQ(p.hud().status_text(), "");  // starting clears the lane
  EXPECT_TRUE(p.c().hero()->body.dialogue_locked);
  // Goes through the key instead of calling _advance_dialogue, so the input path is covered too.
  // One short beat needs one press to close.
  p.d.press(Key::x);
  EXPECT_FALSE(p.c()._dialogue_is_open());
  EXPECT_EQ(p.hud().status_text(), voiced("Case closed · 50g."));
  // The line has about four seconds to run. The tolerance leaves room for frame time spent during
  // the key press.
  EXPECT_NEAR(p.c().status_seconds(), 4.0, 0.05);
  EXPECT_FALSE(p.c().hero()->body.dialogue_locked);
}

TEST(DialogueSequence, SpeakerLabels) {
  const ContentDb& content = shipped_content();
  EXPECT_EQ(DialogueFlow::speaker_label(content, "nana"), "NANA");
  // Underscores become spaces and the label is in capitals; an empty speaker gives an empty label.
  EXPECT_EQ(DialogueFlow::speaker_label(content, "old_tom_cat"), "OLD TOM CAT");
  EXPECT_EQ(DialogueFlow::speaker_label(content, ""), "");
  Played p;
  p.c()._start_dialogue_sequence(Json::array({beat("", "The valley is quiet.")}));
  // A frame has to be drawn before last_frame can be searched. A beat without a speaker shows
  // LOAMRIDGE where the name would be.
  p.d.frame();
  EXPECT_TRUE(p.d.last_frame().drew_text("LOAMRIDGE"));
}

TEST(DialogueSequence, AReplacementKeepsThePendingHeartEventAndDropsItsOwnCompletion) {
  Played p;
  ASSERT_TRUE(p.c().world()->load_map("shelter"));
  // Two hearts reach the first threshold of nana, whose events are filed under the shelter loaded
  // above.
  p.hearts("nana", 2);
  p.c()._check_heart_event();
  EXPECT_EQ(p.c().pending_heart_event(), "nana_heart_2");
  ASSERT_GT(p.c().dialogue_beats(), 0u);

  // Starts a sequence with its own completion while the heart event is still pending. The event
  // stays pending and day1_followup is dropped, so finishing these beats marks the event as seen.
  p.c()._start_dialogue_sequence(Json::array({beat("nana", "Oh, and one more thing.")}), "day1_followup");
  EXPECT_EQ(p.c().pending_heart_event(), "nana_heart_2");
  // Counted after the replacement, so the one extra save below belongs to finishing the sequence.
  const std::size_t saves = p.c().save_calls().size();
  p.d.finish_dialogue();
  EXPECT_EQ(p.seen(), std::vector<std::string>{"nana_heart_2"});
  EXPECT_EQ(p.c().pending_heart_event(), "");
  // day1_beat is what finishing a day1_followup sequence sets, so its absence shows that the
  // completion was dropped.
  EXPECT_FALSE(json::has(p.d.record()["flags"], "day1_beat"));
  ASSERT_EQ(p.c().save_calls().size(), saves + 1);
  EXPECT_EQ(p.c().save_calls().back().reason, "autosave");
  // Seen once, it never plays again.
  p.c()._check_heart_event();
  EXPECT_EQ(p.c().dialogue_beats(), 0u);
}

TEST(HeartEvents, TwoThresholdsAtOncePlayInTableOrder) {
  Played p;
  ASSERT_TRUE(p.c().world()->load_map("shelter"));
  // Five hearts, 1250 points, satisfy both thresholds. A check starts one event, and the second
  // has to wait until the first is finished and a new check is made.
  p.hearts("nana", 5);
  p.c()._check_heart_event();
  EXPECT_EQ(p.c().pending_heart_event(), "nana_heart_2");
  p.d.finish_dialogue();
  p.c()._check_heart_event();
  EXPECT_EQ(p.c().pending_heart_event(), "nana_heart_5");
  p.d.finish_dialogue();
  EXPECT_EQ(p.seen(), (std::vector<std::string>{"nana_heart_2", "nana_heart_5"}));
  p.c()._check_heart_event();
  EXPECT_EQ(p.c().pending_heart_event(), "");
}

TEST(HeartEvents, TwoVillagersDueOnOneMapPlayInVillagerOrder) {
  // Puts salty's events on nana's map, so that both villagers are due in the same place.
  const MovedHeartMaps moved(MovedHeartMaps::Moves{{"salty", "shelter"}});
  Played p(moved.db());
  ASSERT_TRUE(p.c().world()->load_map("shelter"));
  // Salty's hearts are set first on purpose: nana still plays first, so the order of these writes
  // does not decide.
  p.hearts("salty", 2);
  p.hearts("nana", 2);
  p.c()._check_heart_event();
  EXPECT_EQ(p.c().pending_heart_event(), "nana_heart_2");
  p.d.finish_dialogue();
  p.c()._check_heart_event();
  EXPECT_EQ(p.c().pending_heart_event(), "salty_heart_2");
}

TEST(HeartEvents, AnEventFiledUnderAnAliasPlaysOnTheMapItNames) {
  // The map's own id comes first and its alias second. A map without an alias, such as the farm,
  // yields just itself.
  EXPECT_EQ(DialogueFlow::heart_event_map_names("store"), (std::vector<std::string>{"store", "shop"}));
  EXPECT_EQ(DialogueFlow::heart_event_map_names("plaza"), (std::vector<std::string>{"plaza", "festival_plaza"}));
  EXPECT_EQ(DialogueFlow::heart_event_map_names("farm"), std::vector<std::string>{"farm"});

  // The map id is asked before its alias: anvil filed under "store" wins over biscuit's "shop".
  const MovedHeartMaps moved(MovedHeartMaps::Moves{{"biscuit", "shop"}, {"anvil", "store"}});
  Played p(moved.db());
  ASSERT_TRUE(p.c().world()->load_map("store"));
  p.hearts("biscuit", 2);
  p.hearts("anvil", 2);
  // Both are due on the store map, and the names are tried in the order store, shop. Anvil
  // therefore plays first and biscuit at the next check, once anvil's event has been seen.
  p.c()._check_heart_event();
  EXPECT_EQ(p.c().pending_heart_event(), "anvil_heart_2");
  p.d.finish_dialogue();
  p.c()._check_heart_event();
  EXPECT_EQ(p.c().pending_heart_event(), "biscuit_heart_2");
}

TEST(DialogueSequence, NoBeatsFinishesAtOnceWithItsEffects) {
  Played p;
  ASSERT_TRUE(p.c().world()->load_map("shelter"));
  p.hearts("nana", 2);
  // Leaves nana's event pending, so the empty replacement below has something to finish.
  p.c()._check_heart_event();
  // A replacement without beats ends the sequence there and then, the heart event with it.
  p.c()._start_dialogue_sequence(Json::array(), "", "Done for now.");
  EXPECT_FALSE(p.c()._dialogue_is_open());
  EXPECT_EQ(p.seen(), std::vector<std::string>{"nana_heart_2"});
  EXPECT_EQ(p.hud().status_text(), voiced("Done for now."));
  EXPECT_FALSE(p.c().hero()->body.dialogue_locked);

  // A completion applies as well.
  p.d.record()["flags"].erase("day1_intro");
  p.c()._start_dialogue_sequence(Json::array(), "day1_intro");
  EXPECT_TRUE(json::get_bool(p.d.record()["flags"], "day1_intro"));
}

TEST(DialogueSequence, AStatusLineMidSequenceHidesTheBeatWithoutFreeingTheHero) {
  Played p;
  GameController& c = p.c();
  const Json beats = Json::array({beat("nana", "First, the soil."), beat("nana", "Then, the seeds.")});
  // Reads the record afresh at each call, so the values before and after the wait can be compared.
  const auto minutes = [&] { return json::get_int(p.d.record()["run"], "time_min"); };

  // Left alone, the beat comes back when the line's time is up.
  c._start_dialogue_sequence(beats);
  // The status line takes the place of the beat's text, but the sequence goes on: the hero stays
  // locked and the touch controls stay blocked.
  c._set_status("BITE! Tap USE now.");
  EXPECT_EQ(p.hud().dialogue_text(), "");
  EXPECT_TRUE(c.hero()->body.dialogue_locked);
  EXPECT_TRUE(c.mobile_controls()->movement_claims_blocked);
  const std::int64_t before = minutes();
  p.d.key_down(Key::right);
  // 4.2 seconds outlast the status line. Holding right all that time shows that neither the clock
  // nor the hero moves while the box is hidden.
  p.d.wait(4.2);
  p.d.key_up(Key::right);
  EXPECT_EQ(minutes(), before);
  EXPECT_EQ(c.hero()->body.velocity.x, 0.0);
  EXPECT_EQ(p.hud().dialogue_text(), voiced("First, the soil."));
  EXPECT_EQ(p.hud().status_text(), "");

  // An advance before then shows the next beat; the last one then ends it and frees the hero.
  c._set_status("A rock falls nearby.");
  // The press does not bring the hidden first beat back; it goes straight on to the second.
  p.d.press(Key::x);
  EXPECT_EQ(p.hud().dialogue_text(), voiced("Then, the seeds."));
  c._set_status("A rock falls nearby.");
  p.d.press(Key::x);
  EXPECT_FALSE(c._dialogue_is_open());
  EXPECT_FALSE(c.hero()->body.dialogue_locked);
  EXPECT_FALSE(c.mobile_controls()->movement_claims_blocked);
  // Waits out the second status line to show that its end does not bring back a beat of the
  // finished sequence.
  p.d.wait(4.2);
  EXPECT_EQ(p.hud().dialogue_text(), "");
}

TEST(DialogueSequence, ANewFarmClearsARunningSequence) {
  Played p;
  ASSERT_TRUE(p.c().world()->load_map("shelter"));
  p.hearts("nana", 2);
  p.c()._check_heart_event();
  p.c()._set_status("A rock falls nearby.");  // the box hidden, the sequence on
  // The status line has hidden the box at this point, so the reset has to clear a sequence that
  // shows no text, its pending event and the hero's lock included.
  p.c()._reset_dialogue_sequence();
  EXPECT_EQ(p.c().pending_heart_event(), "");
  EXPECT_FALSE(p.c()._dialogue_is_open());
  EXPECT_FALSE(p.c().hero()->body.dialogue_locked);
}

// ---- the day-one story ----

TEST(DayOne, BeatsAreFilledFromTheShippedStory) {
  const ContentDb& content = shipped_content();
  Json record = {{"name", "Pippo"}};
  const Json intro = DialogueFlow::day1_beats(record, content, 0, 2);
  ASSERT_EQ(intro.size(), 2u);
  EXPECT_EQ(intro[0]["speaker"], "nana");
  EXPECT_EQ(intro[0]["text"],
            "There you are, sweet pea! Welcome home to Pippo farm. Your grandpaw kept this soil soft for you, and I "
            "kept his seeds dry.");
  // Without a name in the record the farm is called grandpaw farm. Comparing the position with the
  // length of the greeting pins the words right behind it; a text without them would give npos.
  EXPECT_EQ(DialogueFlow::day1_beats(Json::object(), content, 0, 1)[0]["text"].get<std::string>().find("grandpaw farm"),
            std::string("There you are, sweet pea! Welcome home to ").size());
  EXPECT_EQ(DialogueFlow::day1_beats(record, content, 2, 9).size(), 2u);  // cut at the story's end
  // The story has four beats: asking from 2 gives the last two, and asking from 4 gives an empty
  // list instead of an error.
  EXPECT_EQ(DialogueFlow::day1_beats(record, content, 4, 6).size(), 0u);
}

// One state of the story. queued_expected stands for both results: the queued flag in the record
// and the follow-up now running.
struct DayOneRow {
  const char* name;
  bool intro_done;
  int day;
  bool beat_done;
  bool queued_expected;
};

// Watering the marked plot for the first time, by the state of the story.
TEST(DayOne, TheFirstWateringQueuesTheFollowUpOnlyAfterTheIntro) {
  const DayOneRow rows[] = {
      {"intro not finished", false, 1, false, false},
      {"first morning", true, 1, false, true},
      {"third morning", true, 3, false, true},
      {"follow-up already read", true, 1, true, false},
  };
  for (const DayOneRow& row : rows) {
    // A new farm for each row, because flags set by one row would decide the next.
    Played p;
    // Refers into the live record, so what the controller sets during the call can be read through
    // it afterwards.
    Json& flags = p.d.record()["flags"];
    if (!row.intro_done) flags.erase("day1_intro");
    if (row.beat_done) flags["day1_beat"] = true;
    // The day does not matter here: a first watering on day 3 still brings the follow-up. It
    // matters after a reload, as the next test shows.
    p.d.record()["day"] = row.day;
    p.c()._continue_day1_story_after_water();
    EXPECT_EQ(json::get_bool(flags, "day1_followup_queued"), row.queued_expected) << row.name;
    EXPECT_EQ(p.c().dialogue_completion(), row.queued_expected ? "day1_followup" : "") << row.name;
    // Queued once per run, however often it is asked.
    if (row.queued_expected) {
      // Reading the follow-up to its end first leaves no box open, so an open box after the second
      // call could only come from a second queueing.
      p.d.finish_dialogue();
      p.c()._continue_day1_story_after_water();
      EXPECT_FALSE(p.c()._dialogue_is_open()) << row.name;
    }
  }
}

// A follow-up counts as owed when the crop was watered and day1_beat is not set. It is then
// brought back on day 1, by a restart as well as by an import.
struct ReloadRow {
  const char* name;
  int day;
  bool watered;
  bool beat_done;
  bool import;  // a backup code instead of a restart
  bool requeued_expected;
};

// A save taken between the watering and the end of the follow-up, continued or imported.
TEST(DayOne, AnOwedFollowUpIsRequeuedOnTheFirstDayOnly) {
  const ReloadRow rows[] = {
      {"restart on day 1", 1, true, false, false, true},
      {"restart on day 3", 3, true, false, false, false},
      {"restart before any watering", 1, false, false, false, false},
      {"restart after the follow-up", 1, true, true, false, false},
      {"import on day 1", 1, true, false, true, true},
      {"import on day 3", 3, true, false, true, false},
  };
  for (const ReloadRow& row : rows) {
    auto storage = std::make_shared<MemoryStorage>();
    std::string code;
    {
      Played p(nullptr, storage);
      Json& flags = p.d.record()["flags"];
      if (row.watered) flags["first_watered_crop"] = true;
      // Sets up a save made while the follow-up was still running: queued, but not yet read.
      if (row.watered && !row.beat_done) flags["day1_followup_queued"] = true;
      if (row.beat_done) flags["day1_beat"] = true;
      p.d.record()["day"] = row.day;
      ASSERT_TRUE(p.d.game().save_game("autosave")) << row.name;
      code = p.d.game().export_base64();
    }
    if (!row.import) {
      PlayDriver again(shared_options(storage));
      // A queued flag that was saved is not in the record before CONTINUE is pressed. The checks
      // after the key press therefore see a flag that was set anew.
      EXPECT_FALSE(json::has(again.record()["flags"], "day1_followup_queued") && !row.beat_done) << row.name;
      again.press(Key::enter);  // CONTINUE
      EXPECT_EQ(again.controller().dialogue_completion(), row.requeued_expected ? "day1_followup" : "") << row.name;
      EXPECT_EQ(json::get_bool(again.record()["flags"], "day1_followup_queued"), row.requeued_expected) << row.name;
      continue;
    }
    // The backup code goes into a different farm that shares no storage with the first, so the
    // code alone carries the state.
    Played other;
    ASSERT_FALSE(json::has(other.d.game().import_base64(code), "error")) << row.name;
    ASSERT_TRUE(other.d.game().save_game("menu"));
    // The test reports the import itself. Handling this event is what requeues the follow-up, and
    // the save above comes first because the event says the import was persisted.
    other.c()._journal_state_changed(Json::array({{{"type", "save_imported"}, {"persisted", true}}}));
    EXPECT_EQ(other.c().dialogue_completion(), row.requeued_expected ? "day1_followup" : "") << row.name;
    if (row.requeued_expected) {
      other.d.finish_dialogue();
      // Read to its end, the requeued sequence still applies its completion.
      EXPECT_TRUE(json::get_bool(other.d.record()["flags"], "day1_beat")) << row.name;
    }
  }
}

TEST(DayOne, ANewFarmsIntroIsTheFirstTwoBeatsAndAnUnfinishedOneIsNotReplayed) {
  auto storage = std::make_shared<MemoryStorage>();
  {
    // A bare PlayDriver, since Played would read the intro to its end and set the flag this test
    // needs unset.
    PlayDriver d(shared_options(storage));
    d.press(Key::enter);  // NEW FARM
    EXPECT_EQ(d.controller().dialogue_completion(), "day1_intro");
    EXPECT_EQ(d.controller().dialogue_beats(), 2u);
    EXPECT_EQ(d.controller().hud()->dialogue_speaker(), "NANA");
    d.notify(AppNotification::close_request);  // quit halfway
  }
  PlayDriver again(shared_options(storage));
  again.press(Key::enter);  // CONTINUE
  // An intro broken off by quitting is not taken up again: CONTINUE shows just the welcome line.
  EXPECT_EQ(again.controller().dialogue_beats(), 0u);
  EXPECT_EQ(again.controller().hud()->status_text(), voiced("Welcome back to Loamridge."));
  // Without the intro's flag the watering never brings the follow-up.
  again.controller()._continue_day1_story_after_water();
  EXPECT_FALSE(again.controller()._dialogue_is_open());
}

}  // namespace
}  // namespace loamridge
