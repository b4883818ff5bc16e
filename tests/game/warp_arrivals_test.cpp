// Doors through the real controller: a heart event waiting on the far side of a door or on
// the map a saved farm continues on, the exterior door's threshold of upward movement, the
// locked door's line coming back while the hero pushes on, and a banner for a nameless map.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "sim/rules.hpp"
#include "support/edited_content.hpp"
#include "support/game_fixture.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// Expected strings go through the same normaliser as the text on screen, so a comparison tests
// which line is shown and not how it is spelled after normalising.
std::string voiced(const std::string& text) { return normalize_voice_text(text); }
// Pixel position for a hero standing on a tile: centred across it and 82% of the way down, so {29,
// 8} gives (29.5, 8.82) times TILE_SIZE, still inside row 8.
PixelPos tile_foot(TilePos t) { return {(t.x + 0.5) * TILE_SIZE, (t.y + 0.82) * TILE_SIZE}; }

// A null content falls back to the shipped content. Only the pointer is stored here, so edited
// content has to outlive the driver built from these options.
PlayDriverOptions options(std::shared_ptr<MemoryStorage> storage = nullptr, const ContentDb* content = nullptr) {
  PlayDriverOptions o;
  o.content = content ? content : &shipped_content();
  o.storage = std::move(storage);
  return o;
}

// Holds the key until the map changes or the frames run out.
void walk_until_map_changes(PlayDriver& d, Key key, int frames = 40) {
  // Taken before the key goes down, so the loop compares against the map the walk began on.
  const std::string from = d.controller().world()->map_id();
  d.key_down(key);
  // Running out of frames is not reported here, which is why callers assert the map id straight
  // after the walk.
  for (int i = 0; i < frames && d.controller().world()->map_id() == from; ++i) d.frame();
  d.key_up(key);
  // One more frame runs with the key up, so the release is processed before the caller looks at
  // the result.
  d.frame();
}

const char* const NANA_HEART_OPENING = "Nana is at the shelter desk, squinting at a needle held at arm's length.";

// Keeps the order and any repeats of the record, so comparing with a one-element list also fails
// if an event was recorded twice.
std::vector<std::string> seen(PlayDriver& d) {
  std::vector<std::string> ids;
  for (const Json& id : json::get_arr(d.record(), "heart_events_seen")) ids.push_back(id.get<std::string>());
  return ids;
}

TEST(WarpArrival, ADueHeartEventStartsBehindTheDoorAndPlaysOnce) {
  struct Row {
    int hearts;
    const char* event;  // "" for none
  };
  // At 250 points a heart the rows give 250 and 500 points; the event is expected only at 500.
  for (const Row row : {Row{1, ""}, Row{2, "nana_heart_2"}}) {
    PlayDriver d(options());
    d.press(Key::enter);
    d.finish_dialogue();
    GameController& c = d.controller();
    d.record()["hearts"]["nana"] = row.hearts * 250;
    ASSERT_TRUE(c.world()->load_map("town"));
    c.hero()->set_spawn(tile_foot({29, 8}));
    walk_until_map_changes(d, Key::up);
    ASSERT_EQ(c.world()->map_id(), "shelter") << row.hearts;
    EXPECT_EQ(c.pending_heart_event(), row.event) << row.hearts;
    EXPECT_EQ(c.save_calls().back().reason, "autosave") << row.hearts;
    EXPECT_EQ(normalize_voice_text(c.hud()->location_text()), voiced("Dog Shelter")) << row.hearts;
    // The one-heart row ends here, once it has shown that arriving opens no dialogue.
    if (!*row.event) {
      EXPECT_FALSE(c._dialogue_is_open()) << row.hearts;
      continue;
    }
    EXPECT_EQ(c.dialogue_beats(), 5u);
    EXPECT_EQ(c.hud()->dialogue_text(), voiced(NANA_HEART_OPENING));
    EXPECT_TRUE(c.hero()->body.dialogue_locked);
    d.finish_dialogue();
    EXPECT_EQ(seen(d), std::vector<std::string>{"nana_heart_2"});
    EXPECT_EQ(c.pending_heart_event(), "");

    // Out and in again: seen, it does not come back.
    c.hero()->set_spawn(tile_foot({7, 11}));
    walk_until_map_changes(d, Key::down);
    ASSERT_EQ(c.world()->map_id(), "town");
    // Lets the door's rest run out. The walk lasts at most 40 frames, about 0.67 s at 60 a second,
    // so it could end before a 0.8 s rest does.
    d.wait(0.8);
    c.hero()->set_spawn(tile_foot({29, 8}));
    walk_until_map_changes(d, Key::up);
    ASSERT_EQ(c.world()->map_id(), "shelter");
    EXPECT_FALSE(c._dialogue_is_open());
    EXPECT_EQ(c.pending_heart_event(), "");
  }
}

TEST(WarpArrival, ContinuingASavedFarmPlaysTheHeartEventOfItsMapUnlessTheDayOneBeatIsOwed) {
  struct Row {
    const char* name;
    const char* map;
    bool owed;  // day one of the first spring with the follow-up still to come
    bool already_seen;
    const char* event;
    const char* completion;
  };
  const Row rows[] = {
      {"on the heart event's map", "shelter", false, false, "nana_heart_2", ""},
      {"on another map", "town", false, false, "", ""},
      {"seen before", "shelter", false, true, "", ""},
      {"the day-one follow-up owed", "shelter", true, false, "", "day1_followup"},
  };
  for (const Row& row : rows) {
    // The storage is shared: the block below writes a save into it through a separate GameState,
    // and the driver then starts from that same storage.
    auto storage = std::make_shared<MemoryStorage>();
    {
      GameState g(shipped_content(), storage);
      g.new_game("Pippo", 11);
      Json& flags = g.data["flags"];
      flags["day1_intro"] = true;
      // The follow-up counts as owed when a crop has been watered but day1_beat is not set; the
      // other rows set day1_beat, so it cannot take the heart event's place.
      if (row.owed) flags["first_watered_crop"] = true;
      else flags["day1_beat"] = true;
      if (row.already_seen) g.data["heart_events_seen"] = Json::array({"nana_heart_2"});
      // Two hearts in every row, so only the map, the seen list and the owed follow-up decide the
      // outcome.
      g.data["hearts"]["nana"] = 500;
      // The std::string makes this compare the characters; two const char pointers would compare
      // addresses.
      const PixelPos at = tile_foot(std::string(row.map) == "town" ? TilePos{28, 24} : TilePos{7, 10});
      g.data["pos"] = {{"map", row.map}, {"x", at.x}, {"y", at.y}};
      ASSERT_TRUE(g.save_game("autosave")) << row.name;
    }
    PlayDriver d(options(storage));
    GameController& c = d.controller();
    d.press(Key::enter);  // CONTINUE
    ASSERT_FALSE(c.title()->visible()) << row.name;
    ASSERT_EQ(c.world()->map_id(), row.map) << row.name;
    EXPECT_EQ(c.pending_heart_event(), row.event) << row.name;
    EXPECT_EQ(c.dialogue_completion(), row.completion) << row.name;
    if (*row.event) {
      EXPECT_EQ(c.hud()->dialogue_text(), voiced(NANA_HEART_OPENING)) << row.name;
      d.finish_dialogue();
      EXPECT_EQ(seen(d), std::vector<std::string>{"nana_heart_2"}) << row.name;
      EXPECT_EQ(c.save_calls().back().reason, "autosave") << row.name;
      // Reads the stored file back, because the record in memory would hold the event even if
      // nothing had been saved after it.
      const Json saved = Json::parse(*d.saved_file());
      EXPECT_EQ(saved["heart_events_seen"], Json::array({"nana_heart_2"})) << row.name;
    } else if (!*row.completion) {
      EXPECT_FALSE(c._dialogue_is_open()) << row.name;
    }
  }
}

TEST(WarpRules, AnExteriorDoorNeedsTheHeroMovingUpByMoreThanAHundredthOfAPixel) {
  struct Row {
    const char* name;
    TilePos tile;
    Vec2 velocity;
    const char* map_after;
  };
  // Up is negative y. The pair -0.011 and -0.01 pins the limit as strict: exactly 0.01 does not
  // open the door. The last row shows that an exit without a door ignores velocity.
  const Row rows[] = {
      {"up by 0.011", {11, 8}, {0, -0.011}, "farmhouse"},
      {"up by exactly 0.01", {11, 8}, {0, -0.01}, "farm"},
      {"standing still", {11, 8}, {0, 0}, "farm"},
      {"sideways", {11, 8}, {90, 0}, "farm"},
      {"down", {11, 8}, {0, 90}, "farm"},
      {"an exit without a door, standing still", {39, 16}, {0, 0}, "town"},
  };
  for (const Row& row : rows) {
    PlayDriver d(options());
    d.press(Key::enter);
    d.finish_dialogue();
    GameController& c = d.controller();
    // Emptied first, so the empty status checked below proves that a refused warp writes no
    // message.
    c.hud()->set_status("", "");
    c.hero()->set_spawn(tile_foot(row.tile));
    c.hero()->body.velocity = row.velocity;
    // Called directly, with no frame in between, so neither input nor movement can change the
    // velocity under test.
    c._try_warp();
    EXPECT_EQ(c.world()->map_id(), row.map_after) << row.name;
    if (std::string(row.map_after) == "farm") {
      // Turned away without a rest: the door fires the moment he walks up into it.
      EXPECT_EQ(c.warp_cooldown(), 0.0) << row.name;
      EXPECT_EQ(c.hud()->status_text(), "") << row.name;
      c.hero()->body.velocity = {0, -0.011};
      c._try_warp();
      EXPECT_EQ(c.world()->map_id(), "farmhouse") << row.name;
    }
  }
}

TEST(WarpRules, ALockedDoorSaysSoAgainEveryRestWhileTheHeroPushesOnIt) {
  PlayDriver d(options());
  d.press(Key::enter);
  d.finish_dialogue();
  GameController& c = d.controller();
  // The frames on which the line was shown afresh: its timer jumps back to full.
  std::vector<int> shown;
  // Starting from zero makes the first showing count as a rise too.
  double last = 0.0;
  d.key_down(Key::up);
  for (int frame = 0; frame < 60 * 4; ++frame) {
    // Put back every frame, so movement cannot carry him off the door tile during the four
    // seconds.
    c.hero()->set_spawn(tile_foot({33, 8}));  // held on the door, pushing up
    if (frame == 0) c.hud()->set_status("", "");
    d.frame();
    // The timer runs down between showings, so a rise means the line was set again; the small
    // margin absorbs rounding.
    if (c.status_seconds() > last + 1e-9) shown.push_back(frame);
    last = c.status_seconds();
  }
  d.key_up(Key::up);
  EXPECT_EQ(c.world()->map_id(), "farm");
  EXPECT_EQ(c.hud()->status_text(), voiced("the greenhouse is still sealed. restore the garden wing first."));
  // 240 frames with a showing every 48 or 49 hold five, for example at 0, 48, 96, 144 and 192.
  // Being an ASSERT, it also stops the test before front() could be called on an empty list.
  ASSERT_GE(shown.size(), 5u);
  EXPECT_LE(shown.front(), 1);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    const int gap = shown[i] - shown[i - 1];
    EXPECT_GE(gap, 48) << i;  // 0.8 s at 60 frames a second, give or take the frame it lands in
    EXPECT_LE(gap, 49) << i;
  }
}

TEST(WarpBanner, AMapWithoutANameIsAnnouncedByItsIdInWords) {
  // Declared before the driver, so it is destroyed after it and the content pointer stays valid
  // throughout.
  const testing::EditedContent content("maps/nana_home.json", [](Json& map) { map.erase("name"); });
  PlayDriver d(options(nullptr, content.db()));
  d.press(Key::enter);
  d.finish_dialogue();
  GameController& c = d.controller();
  ASSERT_TRUE(c.world()->load_map("town"));
  c.hero()->set_spawn(tile_foot({45, 25}));
  walk_until_map_changes(d, Key::up);
  ASSERT_EQ(c.world()->map_id(), "nana_home");
  // With no name to use, the banner is built from the id: nana_home becomes two words, the
  // underscore turned into a space.
  EXPECT_EQ(normalize_voice_text(c.hud()->location_text()), voiced("Nana Home"));
  // Checked just after arrival, so nearly all of the banner's time must still be left; a banner
  // set earlier would have run lower.
  EXPECT_GT(c.hud()->location_seconds_left(), 3.9);
  // Out again, the town's own name.
  d.wait(0.8);
  c.hero()->set_spawn(tile_foot({6, 7}));
  walk_until_map_changes(d, Key::down);
  ASSERT_EQ(c.world()->map_id(), "town");
  EXPECT_EQ(normalize_voice_text(c.hud()->location_text()), voiced("Loamridge Town"));
}

}  // namespace
}  // namespace loamridge
