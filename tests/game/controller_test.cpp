// The controller played through the real modules on the headless driver: the node tree,
// start-up over save fixtures, the title flow, the notifications, the hotbar and the USE
// chain, and the first morning's scenario from the title to a watered plot.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "platform/log.hpp"
#include "record/save.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "support/play_walk.hpp"
#include "support/temp_dir.hpp"
#include "ui/text.hpp"
#include "world/tile_queries.hpp"

namespace loamridge {
namespace {

using testing::face;
using testing::shipped_content;
using testing::walk_to;

// Without a storage the driver starts with no saved farm, which is what the new-farm tests rely
// on. A test that restarts the game passes one in and keeps its own pointer.
PlayDriverOptions shared_options(std::shared_ptr<MemoryStorage> storage = nullptr) {
  PlayDriverOptions o;
  o.content = &shipped_content();
  o.storage = std::move(storage);
  return o;
}

// These helpers dereference without a check, so they suit drivers whose content loaded; a
// controller that failed to load content has no children.
Hud& hud_of(PlayDriver& d) { return *d.controller().hud(); }
// A line as the HUD shows it, in the game's voice.
std::string voiced(const std::string& text) { return normalize_voice_text(text); }
TitleScreen& title_of(PlayDriver& d) { return *d.controller().title(); }

TEST(ControllerTree, NamesOrderAndLayers) {
  PlayDriver d(shared_options());
  GameController& c = d.controller();
  std::vector<std::string> names;
  for (Node* n : c.children()) names.push_back(n->name());
  // The whole list is compared, so a node that is renamed, added or moved among its siblings fails
  // here.
  EXPECT_EQ(names, (std::vector<std::string>{"Audio", "ValleyWorld", "Villagers", "Pippo", "Daylight", "Atmosphere",
                                             "Interface", "Feedback"}));
  EXPECT_NE(d.node("Pippo/ValleyCamera"), nullptr);
  // The weather sits on layer 5 and the interface on layer 10, so the two numbers keep them apart.
  // The casts give null if a node has another type.
  EXPECT_EQ(dynamic_cast<CanvasLayer*>(d.node("Atmosphere"))->layer(), 5);
  ASSERT_NE(d.node("Atmosphere/WeatherOverlay"), nullptr);
  ASSERT_NE(d.node("ValleyWorld/GuideOverlay"), nullptr);
  ASSERT_NE(d.node("ValleyWorld/ScentOverlay"), nullptr);
  // The guide's index is ten above the scent overlay's, which fixes their order within the valley.
  EXPECT_EQ(d.node("ValleyWorld/GuideOverlay")->z_index(), 3000);
  EXPECT_EQ(d.node("ValleyWorld/ScentOverlay")->z_index(), 2990);
  EXPECT_EQ(dynamic_cast<CanvasLayer*>(d.node("Interface"))->layer(), 10);
  std::vector<std::string> ui;
  for (Node* n : d.node("Interface")->children()) ui.push_back(n->name());
  EXPECT_EQ(ui, (std::vector<std::string>{"HUD", "MobileControls", "BagMenu", "Journal", "ShopMenu", "SelectionMenu", "TitleScreen"}));
  // The title is up, the hero locked, the HUD hidden.
  EXPECT_TRUE(title_of(d).visible());
  EXPECT_TRUE(c.hero()->body.input_locked);
  EXPECT_FALSE(hud_of(d).visible());
}

TEST(ControllerTree, TheTintReachesTheWorldCanvasAndNeverTheHud) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  // 1300 minutes is 21:40, late enough for a tint. It is written into the record, and the next
  // frame has to pick it up.
  d.record()["run"]["time_min"] = 1300;
  d.frame();
  const Color tint = d.controller().daylight()->color;
  // Without this check a day with no tint would make the white text below meaningless.
  EXPECT_NE(tint, Color::white());
  bool hud_text = false;
  for (const DrawRecord* r : d.last_frame().of(DrawOp::text)) {
    // The clock text is found by its "am" or "pm". The flag makes sure that something matched,
    // since a loop that met no such text would pass without checking a colour.
    if (r->text.find("am") != std::string::npos || r->text.find("pm") != std::string::npos) {
      hud_text = true;
      EXPECT_EQ(r->modulate, Color::white()) << r->text;
    }
  }
  EXPECT_TRUE(hud_text);
}

TEST(ControllerStartUp, NoSaveOpensTheTitleWithoutContinueAndWritesNothing) {
  PlayDriver d(shared_options());
  EXPECT_FALSE(title_of(d).save_exists());
  EXPECT_FALSE(d.saved_file().has_value());
  EXPECT_EQ(d.save_writes(), 0);
  // Pauses, focus changes and a close with no farm write nothing.
  for (auto n : {AppNotification::paused, AppNotification::focus_out, AppNotification::close_request}) d.notify(n);
  EXPECT_EQ(d.save_writes(), 0);
}

// The title covers the window: the valley under it draws nothing, not even its ground chunks,
// and the first frame in play makes the chunks and draws the valley whole.
TEST(ControllerStartUp, TheValleyDrawsNothingUnderTheTitle) {
  PlayDriver d(shared_options());
  World* world = d.controller().world();
  // The helper reads the last frame drawn, so a frame has to run before it is asked. A ground
  // chunk shows up as a texture record with the text "render-target".
  const auto drew_chunk = [&] {
    for (const auto* r : d.last_frame().of(DrawOp::texture))
      if (r->text == "render-target") return true;
    return false;
  };
  // Taken as a baseline because start-up may already have painted cells; what counts is that
  // frames under the title add none.
  const auto painted = world->cell_paint_count();
  // Three frames, so that work put off past the first one would be noticed too.
  for (int i = 0; i < 3; ++i) {
    d.frame();
    EXPECT_TRUE(d.last_frame().of(DrawOp::begin_target).empty()) << i;
    EXPECT_FALSE(drew_chunk()) << i;
    EXPECT_FALSE(d.controller().hero()->is_visible_in_tree()) << i;
  }
  EXPECT_EQ(world->cell_paint_count(), painted);
  d.press(Key::enter);  // NEW FARM
  ASSERT_FALSE(title_of(d).visible());
  d.frame();
  EXPECT_TRUE(drew_chunk());
  EXPECT_TRUE(d.controller().hero()->is_visible_in_tree());
  const auto made = world->cell_paint_count();
  EXPECT_GT(made, painted);  // into the chunks, once
  // A second frame in play must reuse the chunks: the paint count stays at the value just read
  // while the chunks are still drawn.
  d.frame();
  EXPECT_EQ(world->cell_paint_count(), made);
  EXPECT_TRUE(drew_chunk());
}

// The props and their lights are built once the valley shows, not under the title, where a new
// farm would only build them again.
TEST(ControllerStartUp, TheValleysSpritesWaitForPlay) {
  // There are two ways off the title here, a new farm and the options, and the held sprites must
  // be released on both.
  for (const Key choice : {Key::enter, Key::down}) {
    SCOPED_TRACE(choice == Key::enter ? "new farm" : "options, then back");
    PlayDriver d(shared_options());
    World* world = d.controller().world();
    // Adds up how often pictures under the prop path were asked for. It stands in for counting
    // built props, which ask for their pictures as they are made.
    const auto prop_asks = [&] {
      int n = 0;
      for (const auto& [path, asks] : d.host().memory_assets.asks())
        if (path.starts_with("assets/art/prop.")) n += asks;
      return n;
    };
    d.frame();
    EXPECT_TRUE(world->sprites_held());
    EXPECT_EQ(prop_asks(), 0);
    if (choice == Key::enter) {
      d.press(Key::enter);  // NEW FARM: the map loads again, its sprites once
    } else {
      d.press(Key::down);
      d.press(Key::enter);  // OPTIONS: the journal opens over the valley
      d.frame();
    }
    ASSERT_FALSE(title_of(d).visible());
    EXPECT_FALSE(world->sprites_held());
    const int asked = prop_asks();
    EXPECT_GT(asked, 0);  // the farm's props looked up their pictures
    d.frame();
    // An unchanged sum after another frame shows that the props were not built a second time.
    EXPECT_EQ(prop_asks(), asked);  // once
  }
}

// A save made by a played farm, with a change applied to its record.
std::shared_ptr<MemoryStorage> save_fixture(const std::function<void(Json&)>& change) {
  auto storage = std::make_shared<MemoryStorage>();
  // The state writes into the storage that is returned, so the driver later loads a file made by
  // the real save code and not one typed by hand.
  GameState g(shipped_content(), storage);
  g.new_game("Pippo", 11);
  change(g.data);
  EXPECT_TRUE(g.save_game("autosave"));
  // The fixture's own save is dropped from the call log, so write counts taken later belong to the
  // driver.
  storage->clear_calls();
  return storage;
}

// Each row damages or ages a good save, starts a driver on it and checks three things: how many
// writes start-up made, which map came up and whether the title offers the farm.
TEST(ControllerStartUp, SaveFixtures) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    int writes;
    std::string map;
    std::function<void(PlayDriver&)> check;
  };
  // The writes column separates two kinds of repair. Contents that are mended (a filler stack, a
  // doubled note, an older format) are saved once at start-up. A bad position is put right in
  // memory and the file stays as it was.
  const Case cases[] = {
      {"clean", [](Json&) {}, 0, "farm", nullptr},
      {"a filler stack", [](Json& r) { r["inventory"].push_back({{"id", "reserve_filler_3"}, {"qty", 1}}); }, 1, "farm",
       [](PlayDriver& d) {
         for (const Json& s : d.record()["inventory"]) EXPECT_NE(json::get_str(s, "id"), "reserve_filler_3");
       }},
      {"a duplicated note",
       [](Json& r) {
         // The flag and both letters are set together, so the record looks as if the note had been
         // delivered twice, once unread and once read.
         r["flags"]["mail_note_collapse_2am"] = true;
         r["mail"].push_back({{"id", "note_collapse_2am"}, {"read", false}});
         r["mail"].push_back({{"id", "note_collapse_2am"}, {"read", true}});
       },
       1, "farm",
       [](PlayDriver& d) {
         int notes = 0;
         for (const Json& m : d.record()["mail"]) {
           if (json::get_str(m, "id") != "note_collapse_2am") continue;
           ++notes;
           EXPECT_TRUE(json::get_bool(m, "read")) << "the copy read is kept read";
         }
         EXPECT_EQ(notes, 1);
       }},
      {"an older format",
       [](Json& r) {
         // One version back, with the scents removed, so the row shows both that the number is
         // raised and that the missing object is filled in on disk.
         r["v"] = SAVE_VERSION - 1;
         r.erase("scents");
       },
       1, "farm",
       [](PlayDriver& d) {
         const Json saved = Json::parse(*d.saved_file());
         EXPECT_EQ(saved["v"], SAVE_VERSION);
         EXPECT_TRUE(saved["scents"].is_object());
       }},
      {"an unknown map", [](Json& r) { r["pos"]["map"] = "moon"; }, 0, "farm", nullptr},
      {"a mine floor without its day", [](Json& r) { r["pos"] = {{"map", "mine_t3"}, {"x", 100.0}, {"y", 100.0}}; }, 0,
       "mine", [](PlayDriver& d) { EXPECT_EQ(d.record()["pos"]["map"], "mine"); }},
      {"the plaza without a festival", [](Json& r) { r["pos"] = {{"map", "plaza"}, {"x", 100.0}, {"y", 100.0}}; }, 0,
       "town", [](PlayDriver& d) {
         // With no festival the plaza map is swapped for the town, and the hero is placed at the
         // town's own anchor of that name, not at the saved 100, 100.
         const PixelPos p = d.controller().world()->world_map().anchor_position("plaza");
         EXPECT_EQ(d.record()["pos"]["x"], p.x);
       }},
      {"a blocked spot", [](Json& r) { r["pos"] = {{"map", "farm"}, {"x", 4.0}, {"y", 4.0}}; }, 0, "farm",
       [](PlayDriver& d) {
         const PixelPos start = d.controller().world()->world_map().start_position();
         EXPECT_EQ(d.controller().hero()->body.position, start);
       }},
  };
  for (const auto& c : cases) {
    auto storage = save_fixture(c.change);
    const std::string before = *storage->peek(std::string(SAVE_MAIN_FILE));
    PlayDriver d(shared_options(storage));
    EXPECT_EQ(d.save_writes(), c.writes) << c.name;
    if (c.writes == 0) {
      // Compared as text, so even a rewrite with equal contents but another layout would be
      // caught.
      EXPECT_EQ(*d.saved_file(), before) << c.name;
    } else {
      // Asserted and not just expected, because the lines below index the first entry.
      ASSERT_EQ(d.controller().save_calls().size(), 1u) << c.name;
      EXPECT_EQ(d.controller().save_calls()[0].reason, "migration") << c.name;
      EXPECT_TRUE(d.controller().save_calls()[0].ok) << c.name;
      EXPECT_EQ(json::get_str(Json::parse(*d.saved_file()), "save_reason"), "migration") << c.name;
    }
    EXPECT_EQ(d.controller().world()->world_map().map_id(), c.map) << c.name;
    EXPECT_TRUE(title_of(d).save_exists()) << c.name;
    // Rows without a check pass nullptr, which makes an empty function; calling that would throw.
    if (c.check) c.check(d);
  }
}

TEST(ControllerStartUp, UnreadableSavesAreToldOnTheTitle) {
  auto storage = std::make_shared<MemoryStorage>();
  storage->put(std::string(SAVE_MAIN_FILE), "{ not json");
  PlayDriver d(shared_options(storage));
  EXPECT_EQ(title_of(d).notice(),
            "Your saved farm could not be read.\nA copy is kept in the save folder; a new farm starts beside it.");
  // The file is there but cannot be read, so the title must not offer to continue it.
  EXPECT_FALSE(title_of(d).save_exists());
}

TEST(ControllerStartUp, ContentFailureBuildsNothing) {
  testing::TempDir empty;
  std::vector<std::string> lines;
  Log::set_quiet(true);
  // The hook is added before the driver is built, because the failure is logged while it starts.
  // Lines below error level are left out, so the count below speaks of errors alone.
  const int hook = Log::add_hook([&](const LogRecord& r) {
    if (r.level == LogLevel::error) lines.push_back(r.code);
  });
  // No content object is given, just an empty folder as the data root, so loading has nothing to
  // find.
  PlayDriverOptions o;
  o.data_root = empty.path();
  PlayDriver d(o);
  // The hook refers to the local vector, so it must be gone before that goes out of scope.
  Log::remove_hook(hook);
  Log::set_quiet(false);
  // One line, naming what failed.
  ASSERT_EQ(lines.size(), 1u);
  const std::string prefix = "Loamridge Veldt content failed: ";
  EXPECT_TRUE(lines[0].starts_with(prefix)) << lines[0];
  // The line has to be longer than the fixed prefix, which means some reason follows it.
  EXPECT_GT(lines[0].size(), prefix.size()) << lines[0];
  EXPECT_TRUE(d.controller().content_failed());
  EXPECT_EQ(d.controller().child_count(), 0u);
  EXPECT_EQ(d.controller().game(), nullptr);
  // The controller has no game at this point. A close request and several frames must still pass
  // without trouble, and the last frame must hold no draw records.
  d.notify(AppNotification::close_request);
  d.wait(0.2);
  EXPECT_TRUE(d.last_frame().records.empty());
}

// The use key has two jobs. While a line is showing it belongs to the dialogue, so the same press
// must not start a tool as well.
TEST(ControllerInput, DuringADialogueUseAdvancesAndNeverReachesTheHero) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  hud_of(d).set_dialogue("Nana: hello", "nana");
  const Json before = d.record();
  d.press(Key::c);
  // Longer than a stroke needs to reach its contact frame, so a tool started by mistake would have
  // changed the farm by now.
  d.wait(0.5);
  EXPECT_EQ(d.record()["farm"], before["farm"]);
  EXPECT_FALSE(d.controller().tool_action_in_progress());
}

// The first morning: the title, NEW FARM, the walk into the field, the hoe, the seeds and the
// can on the marked plot, keys 1 to 5, focus loss and close, and a restart that continues.
TEST(ControllerScenario, FirstMorningFromTheTitleToAWateredPlot) {
  // The storage lives outside the inner block. The first driver is destroyed at the end of that
  // block, and the second starts from what is left in here.
  auto storage = std::make_shared<MemoryStorage>();
  const TilePos plot{15, 12};
  PixelPos stood;
  {
    PlayDriver d(shared_options(storage));
    d.press(Key::enter);  // NEW FARM
    GameController& c = d.controller();
    ASSERT_FALSE(title_of(d).visible());
    EXPECT_EQ(d.save_writes(), 1);  // the new farm, reason "menu"
    EXPECT_EQ(c.save_calls().back().reason, "menu");
    EXPECT_FALSE(c.hero()->body.input_locked);

    // The intro holds the hero until its two beats are read.
    EXPECT_EQ(hud_of(d).dialogue_speaker(), "NANA");
    EXPECT_NE(hud_of(d).dialogue_text().find(voiced("welcome home to Pippo farm.")), std::string::npos);
    EXPECT_TRUE(c.hero()->body.dialogue_locked);
    // The return value is the number of beats read. The flag and the save checked next come with
    // the end of the intro.
    EXPECT_EQ(d.finish_dialogue(), 2);
    EXPECT_TRUE(json::get_bool(d.record()["flags"], "day1_intro"));
    EXPECT_EQ(c.save_calls().back().reason, "autosave");
    EXPECT_EQ(hud_of(d).status_text(), voiced("first goal · hoe nana's marked shelter plot, plant pawsnips, then water them."));
    // The goal line is held for about ten seconds; the margin allows for time already run off by
    // the frames since.
    EXPECT_NEAR(c.status_seconds(), 10.0, 0.1);
    EXPECT_FALSE(c.hero()->body.dialogue_locked);

    // Pippo walks to 15,11, the tile north of the plot, and then turns down so that 15,12 becomes
    // the target.
    ASSERT_TRUE(walk_to(d, {plot.x, plot.y - 1}));
    face(d, Key::down);
    ASSERT_EQ(c.hero()->target_tile(), plot);
    const std::string key = Rules::tile_key(plot.x, plot.y);

    // The hoe acts at its contact frame, not at the press.
    int writes = d.save_writes();
    d.press(Key::c);
    // Checked straight after the press, when the stroke has begun. The tile, the message and the
    // save are looked for after the wait, by which time the stroke is also over.
    EXPECT_TRUE(c.tool_action_in_progress());
    d.wait(0.3);
    EXPECT_TRUE(json::has(d.record()["farm"]["tilled"], key));
    EXPECT_EQ(hud_of(d).status_text(), voiced("Soft earth, ready for seed."));
    EXPECT_EQ(d.save_writes(), writes + 1);
    EXPECT_FALSE(c.tool_action_in_progress());

    d.press(Key::num_5);  // the seeds
    EXPECT_NE(hud_of(d).status_text().find("selected · press c/space on tilled soil"), std::string::npos);
    writes = d.save_writes();
    d.press(Key::c);
    // There is no wait here, unlike after the hoe and the can: planting takes effect within the
    // press.
    EXPECT_TRUE(d.record()["farm"]["crops"][key].is_object());
    EXPECT_EQ(d.save_writes(), writes + 1);

    d.press(Key::num_2);  // the can
    writes = d.save_writes();
    d.press(Key::c);
    d.wait(0.3);
    EXPECT_TRUE(json::get_bool(d.record()["farm"]["crops"][key], "watered"));
    // The first watering of the marked plot brings nana back with the follow-up.
    EXPECT_TRUE(json::get_bool(d.record()["flags"], "first_watered_crop"));
    EXPECT_TRUE(json::get_bool(d.record()["flags"], "day1_followup_queued"));
    EXPECT_NE(hud_of(d).dialogue_text().find(voiced("nose in the dirt")), std::string::npos);
    // The watering, the flags it sets and the queued follow-up together cost one write.
    EXPECT_EQ(d.save_writes(), writes + 1);
    EXPECT_EQ(d.finish_dialogue(), 2);
    EXPECT_TRUE(json::get_bool(d.record()["flags"], "day1_beat"));
    // The queue flag is removed once the follow-up has been read, not set to false, hence the test
    // for the key itself.
    EXPECT_FALSE(json::has(d.record()["flags"], "day1_followup_queued"));
    EXPECT_EQ(hud_of(d).status_text(), voiced("next · grow nana's pawsnip, then take the east road to the shelter."));
    std::vector<std::string> strokes;  // the walk's footsteps aside
    for (const std::string& s : d.sounds())
      if (s != "step") strokes.push_back(s);
    // The exact list shows that the three strokes sounded once each and in this order, with no
    // error sound between them.
    EXPECT_EQ(strokes, (std::vector<std::string>{"till", "plant", "water"}));

    const std::pair<Key, std::string> hints[] = {
        {Key::num_1, "Hoe selected · press c/space in front of pippo"},
        {Key::num_2, "Watering Can selected · press c/space in front of pippo"},
        {Key::num_3, "Axe selected · press c/space in front of pippo"},
        {Key::num_4, "Pickaxe selected · press c/space in front of pippo"},
        {Key::num_5, "Pawsnip Seeds selected · press c/space on tilled soil"},
    };
    // The loop index serves as both table row and slot: key 1 is slot 0 and key 5 is slot 4.
    for (int i = 0; i < 5; ++i) {
      d.press(hints[i].first);
      EXPECT_EQ(c.selected_slot(), i);
      EXPECT_EQ(hud_of(d).status_text(), voiced(hints[i].second)) << i;
    }

    face(d, Key::left);  // a step, so the record moves on
    // Read after the step, since this is the spot the restart must bring back.
    stood = c.hero()->body.position;
    writes = d.save_writes();
    d.notify(AppNotification::focus_out);
    EXPECT_EQ(c.save_calls().back().reason, "autosave");
    EXPECT_EQ(d.save_writes(), writes + 1);
    d.notify(AppNotification::focus_in);
    d.notify(AppNotification::close_request);
    // Losing focus saves as "autosave", and closing saves again under its own reason.
    EXPECT_EQ(c.save_calls().back().reason, "quit");
    EXPECT_TRUE(c.save_calls().back().ok);
  }
  PlayDriver again(shared_options(storage));
  EXPECT_TRUE(title_of(again).save_exists());
  again.press(Key::enter);  // CONTINUE
  EXPECT_EQ(hud_of(again).status_text(), voiced("Welcome back to Loamridge."));
  // The position is compared for equality, so it must come through the save file without being
  // rounded or moved to another free spot.
  EXPECT_EQ(again.controller().hero()->body.position, stood);
  EXPECT_TRUE(json::get_bool(again.record()["farm"]["crops"][Rules::tile_key(plot.x, plot.y)], "watered"));
}

TEST(ControllerScenario, HarvestEatAndTheAxeFromAFixtureSave) {
  const TilePos plot{15, 12};
  auto storage = save_fixture([&](Json& r) {
    r["farm"]["tilled"][Rules::tile_key(plot.x, plot.y)] = true;
    r["farm"]["crops"][Rules::tile_key(plot.x, plot.y)] = {
        {"id", "pawsnip"}, {"stage", 4}, {"days_in_stage", 0}, {"watered", false}, {"regrowing", false}};
    r["inventory"].push_back({{"id", "pawsnip"}, {"qty", 1}, {"quality", "normal"}});
    // Taken from the last stack, so it has to come after the push above. This pins the pawsnip to
    // the slot of key 5.
    r["favourites"][4] = GameState::favourite_ref(r["inventory"].back());
    r["energy"] = 60;
    // With the plot at 15,12 this gives x = 15.5 * 32 = 496 and y = 11.82 * 32 = 378.24, a point
    // in the tile just north of it.
    r["pos"] = {{"map", "farm"}, {"x", (plot.x + 0.5) * 32}, {"y", (plot.y - 1 + 0.82) * 32}};
  });
  PlayDriver d(shared_options(storage));
  d.press(Key::enter);
  GameController& c = d.controller();
  face(d, Key::down);
  ASSERT_EQ(c.hero()->target_tile(), plot);
  d.press(Key::num_5);
  EXPECT_EQ(json::get_str(c.held_item(), "id"), "pawsnip");
  // A ripe crop is harvested whatever is held.
  int writes = d.save_writes();
  // The harvest happens within the press, so no wait is needed. Food is held at this moment, and
  // yet it is the crop that is dealt with.
  d.press(Key::c);
  EXPECT_FALSE(d.record()["farm"]["crops"].contains(Rules::tile_key(plot.x, plot.y)));
  EXPECT_NE(hud_of(d).status_text().find("harvested"), std::string::npos) << hud_of(d).status_text();
  EXPECT_TRUE(json::get_bool(d.record()["flags"], "first_harvest"));
  EXPECT_EQ(d.save_writes(), writes + 1);
  const std::int64_t xp = json::get_int(d.record()["skills"]["farming"], "xp");
  EXPECT_GT(xp, 0);
  // The experience shows as one farming float of what was gained.
  const auto floats = c.feedback()->xp_float_state();
  ASSERT_EQ(floats.size(), 1u);
  EXPECT_EQ(floats[0].skill, "farming");
  // The float's amount can equal the total because the fixture starts from a new farm, where this
  // harvest is the first farming gain.
  EXPECT_EQ(floats[0].amount, xp);

  // Eating the pinned stack: one of two goes, the selection stays; the last moves it to the hoe.
  face(d, Key::up);  // off the plot
  const auto energy = json::get_num(d.record(), "energy");
  d.press(Key::c);
  EXPECT_EQ(hud_of(d).status_text(), voiced("Ate Pawsnip."));
  EXPECT_GT(json::get_num(d.record(), "energy"), energy);
  // One pawsnip was pinned and one harvested. If they share a stack, the first meal leaves one and
  // slot 4 stays selected, so a second is eaten. If they do not, the first meal already empties
  // the pinned stack and moves the selection.
  if (c.selected_slot() == 4) {
    d.press(Key::c);
    EXPECT_EQ(hud_of(d).status_text(), voiced("Ate Pawsnip."));
  }
  EXPECT_EQ(c.selected_slot(), 0);
  EXPECT_TRUE(c.held_item().empty());

  // The axe on a stump.
  ASSERT_TRUE(walk_to(d, {5, 15}));
  face(d, Key::down);
  ASSERT_EQ(c.hero()->target_tile(), (TilePos{5, 16}));
  d.press(Key::num_3);
  d.press(Key::c);
  // One hit is left after the first blow, so this stump takes two, and the second press must clear
  // it.
  EXPECT_EQ(hud_of(d).status_text(), voiced("Axe · 1 hits left."));
  d.press(Key::c);
  EXPECT_NE(hud_of(d).status_text().find("cleared"), std::string::npos) << hud_of(d).status_text();
}

TEST(ControllerHotbar, HintsCountStartUpsSelectionAndStopAtThree) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  // In lower case because the counts are kept under the line as the player sees it, not as it is
  // first written.
  const std::string hoe_hint = "hoe selected · press c/space in front of pippo";
  // Start-up counted one and the new farm's slot 0 another.
  EXPECT_EQ(d.record()["flags"]["hint_toast_counts"][hoe_hint], 1);
  // Going to the can and back shows the hoe's hint again. The count goes from 1 to 2 here and to 3
  // on the next round trip; a third return leaves it at 3.
  d.press(Key::num_2);
  d.press(Key::num_1);
  EXPECT_EQ(hud_of(d).status_text(), voiced(hoe_hint));
  d.press(Key::num_2);
  d.press(Key::num_1);
  EXPECT_EQ(d.record()["flags"]["hint_toast_counts"][hoe_hint], 3);
  d.press(Key::num_2);
  const std::string can_line = hud_of(d).status_text();
  d.press(Key::num_1);  // a fourth showing is refused: the lane keeps the can's line
  EXPECT_EQ(d.record()["flags"]["hint_toast_counts"][hoe_hint], 3);
  EXPECT_EQ(hud_of(d).status_text(), can_line);
  // Refusing the hint must not refuse the choice: the hoe is selected even though its line was not
  // shown.
  EXPECT_EQ(d.controller().selected_slot(), 0);
}

TEST(ControllerHotbar, WheelMovesTheSlotOnlyInPlay) {
  PlayDriver d(shared_options());
  d.wheel(+1);
  EXPECT_EQ(d.controller().selected_slot(), 0);  // under the title
  d.press(Key::enter);
  // The slots wrap around: one step back from 0 lands on 4, and one step on from 4 returns to 0.
  d.wheel(-1);
  EXPECT_EQ(d.controller().selected_slot(), 4);
  d.wheel(+1);
  EXPECT_EQ(d.controller().selected_slot(), 0);
}

TEST(ControllerUse, BareHandAndOffTheFarm) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  // The pinned entry is cleared so that key 5 selects a slot with nothing in it, and use has
  // neither a tool nor an item to work with.
  d.record()["favourites"][4] = nullptr;
  d.press(Key::num_5);
  d.press(Key::c);
  EXPECT_EQ(hud_of(d).status_text(), voiced("Select a tool, seed, food, or placeable from the hotbar or BAG."));
  EXPECT_EQ(d.controller().save_calls().size(), 2u);  // only the new farm's and the intro's
}

TEST(ControllerUse, TheWatchdogFreesAStrokeThatNeverFinishes) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  GameController& c = d.controller();
  // The contact callback does nothing, since the test cares about the action being released and
  // not about its effect.
  c._start_contact_tool_action("swing", [] {});
  ASSERT_TRUE(c.tool_action_in_progress());
  // The body drops its animation without a word.
  c.hero()->body = HeroBody();
  // The fresh body has lost the callback that the old one carried, so it is put back before frames
  // run and movement can ask for it.
  c.hero()->body.can_occupy = [&](PixelPos p) { return c.world()->world_map().can_occupy(p); };
  // Nothing will report the end of the stroke any more, so after this wait the action can be over
  // only if the controller gave up on it by itself.
  d.wait(0.45);
  EXPECT_FALSE(c.tool_action_in_progress());
}

TEST(ControllerUse, ReducedMotionActsWithinThePress) {
  PlayDriver d(shared_options());
  d.press(Key::enter);
  d.finish_dialogue();  // the day-one intro
  GameController& c = d.controller();
  c.hero()->body.reduced_motion = true;
  ASSERT_TRUE(walk_to(d, {15, 11}));
  face(d, Key::down);
  // The key goes down and no frame or wait follows, so the tile must have been tilled while the
  // key event itself was handled.
  d.key_down(Key::c);
  EXPECT_TRUE(json::has(d.record()["farm"]["tilled"], "15,12"));
  EXPECT_FALSE(c.tool_action_in_progress());
}


}  // namespace
}  // namespace loamridge
