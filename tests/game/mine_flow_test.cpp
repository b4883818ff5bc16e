// The mine, the quarry and the farm machines through the real controller on the shipped
// content: floors in and out, the pickaxe, hazard frames, the elevator, TALK on a floor, the
// quarry at start-up, after a restore and once a day, and the jam pot and furnace.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/mine_flow.hpp"
#include "game/play_driver.hpp"
#include "record/calendar.hpp"
#include "record/save.hpp"
#include "sim/machines.hpp"
#include "sim/mine.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// Plays the mine, the quarry and the farm machines on a saved game and checks what comes out: the
// record, the status line, the sounds and the save calls. Most tests build a Play, which writes a
// save into memory storage and starts a PlayDriver over it; they then call controller methods
// directly or press keys. The rules that need no controller are checked as MineFlow functions on
// plain JSON. The record is live state shared by test and controller, so tests write ladders,
// hazards, health or chests into it between calls to force a branch. Expected lines go through the
// same voice normalisation as the text they are compared with.
std::string voiced(const std::string& text) { return normalize_voice_text(text); }
// Half way across the tile and 0.82 of the way down, so the point stays inside tile t. For tile
// (2, 3) that is 2.5 tiles across and 3.82 tiles down, in pixels.
PixelPos tile_foot(TilePos t) { return {(t.x + 0.5) * TILE_SIZE, (t.y + 0.82) * TILE_SIZE}; }
constexpr int FRIDAY = 5;  // Anvil keeps Friday mornings at the mine hub's entry

// A played farm saved with a change, continued from the title past the day-one story.
struct Play {
  // Held by pointer because the driver can be built only after the constructor body has written
  // the save it opens.
  std::unique_ptr<PlayDriver> driver;
  // Two games share one storage: a short-lived GameState writes the save, then the driver opens
  // it. The change runs before the write, so its edits are part of what the title continues from.
  // The content is kept as a pointer, so a caller's own ContentDb has to outlive the Play.
  explicit Play(const std::function<void(Json&)>& change = nullptr, const ContentDb* content = &shipped_content()) {
    auto storage = std::make_shared<MemoryStorage>();
    GameState g(*content, storage);
    g.new_game("Pippo", 11);
    g.data["flags"]["day1_intro"] = true;
    g.data["flags"]["day1_beat"] = true;
    if (change) change(g.data);
    // EXPECT rather than ASSERT, since a fatal GoogleTest assertion contains a return and does not
    // compile in a constructor.
    EXPECT_TRUE(g.save_game("autosave"));
    // Forgets the storage calls made by this setup, so they are not taken for calls of the played
    // game.
    storage->clear_calls();
    PlayDriverOptions o;
    o.content = content;
    o.storage = storage;
    driver = std::make_unique<PlayDriver>(o);
  }
  // Enter on the title continues the save. Some quarry tests leave this call out on purpose,
  // because the map and its quarry are already in place behind the title.
  void continue_game() {
    driver->press(Key::enter);
    EXPECT_FALSE(c().title()->visible());
  }
  PlayDriver& d() { return *driver; }
  GameController& c() { return driver->controller(); }
  Json& record() { return driver->record(); }
  // Null while the hero is on no floor, which tests use as the sign that a run has ended. It is a
  // reference into the live record, so an assignment through it changes the floor being played.
  Json& run_mine() { return record()["run"]["mine"]; }
  std::string status() { return c().hud()->status_text(); }
  std::string map() { return c().world()->map_id(); }
  std::size_t saves() { return c().save_calls().size(); }
  // Counts over all sounds the driver has logged so far, not since the last action. A test
  // therefore compares with an earlier count or expects the running total.
  std::size_t played(const std::string& sound) {
    const auto s = driver->sounds();
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), sound));
  }
  // Reads the tile from the current run at the moment of the call. Going to another floor replaces
  // the run, so a tile kept from before belongs to the old floor.
  TilePos spot(const char* key) {
    const Json& s = run_mine()[key];
    return {static_cast<int>(json::get_int(s, "x")), static_cast<int>(json::get_int(s, "y"))};
  }
  // Puts the hero down without walking. A warp under the new spot needs frames to pass, so the
  // road tests wait after calling this.
  void stand(TilePos t) { c().hero()->set_spawn(tile_foot(t)); }
  // Tops the bag up to the slot cap with single stones, each with its own quality so that no two
  // stacks are alike. A bag of three stacks gets q3, q4 and so on; a bag already at the cap is
  // left as it is.
  void fill_bag() {
    const int cap = driver->game().slot_cap();
    Json& bag = record()["inventory"];
    for (int i = static_cast<int>(bag.size()); i < cap; ++i) bag.push_back({{"id", "stone"}, {"qty", 1}, {"quality", "q" + std::to_string(i)}});
  }
  // Puts a stack in the bag and holds it from the fifth slot.
  void hold(const std::string& id, int qty) {
    Json& bag = record()["inventory"];
    // Appended as a stack of its own at the end, even if the same item is already in the bag. The
    // favourite set next relies on that, as it points at index size - 1.
    bag.push_back({{"id", id}, {"qty", qty}});
    // Slot index 4 is the fifth slot. A failure here leaves hold but not the test that called it,
    // which goes on with the old selection.
    ASSERT_TRUE(driver->game().assign_favourite(4, static_cast<int>(bag.size()) - 1));
    c()._select_slot(4);
  }
};

// A Play that wakes in the mine hub with far more energy than a day's mining uses, so long runs of
// swings are not cut short. The caller's change runs last and can override the place or the
// energy. The lambda captures by reference, which holds because the constructor calls it before
// returning.
Play on_hub(const std::function<void(Json&)>& change = nullptr, const ContentDb* content = &shipped_content()) {
  return Play(
      [&](Json& r) {
        const PixelPos entry = anchor_foot_point(12, 14);
        r["pos"] = {{"map", "mine"}, {"x", entry.x}, {"y", entry.y}};
        r["energy"] = 5000;
        if (change) change(r);
      },
      content);
}

// Flattens the list in its order, with a space after each pair, so one string comparison covers
// both the members and their order. Expected strings need that trailing space too.
std::string slots_text(const std::vector<TilePos>& slots) {
  std::string out;
  for (const TilePos t : slots) out += std::to_string(t.x) + "," + std::to_string(t.y) + " ";
  return out;
}

// ---- pure pieces ----

TEST(QuarrySlots, FixtureLeavesOutBorderSolidWarpEvenAndAnchorNeighbours) {
  // 8 x 6: solid at (2, 1), a warp at (3, 2), an anchor at (6, 1).
  const MapData map(Json{{"id", "q"},
                         {"w", 8},
                         {"h", 6},
                         {"solid", Json::array({1u << 10})},
                         {"anchors", {{"gate", {{"x", 6}, {"y", 1}}}}},
                         {"warps", Json::array({{{"x", 3}, {"y", 2}, {"to", "farm"}, {"anchor", "start"}}})}});
  // Bit 10 in a map 8 wide is 1 * 8 + 2, the tile (2, 1). Inside the border the candidates have an
  // odd x + y. Row 1 offers 2, 4 and 6 and loses the solid 2 and the anchor at 6. Row 2 offers 1,
  // 3 and 5 and loses the warp at 3, and 5 because it touches the anchor diagonally. Neighbours of
  // the warp stay: (2, 3) and (4, 3) are both listed.
  EXPECT_EQ(slots_text(MineFlow::quarry_slots(map, "q", nullptr)), "4,1 1,2 2,3 4,3 6,3 1,4 3,4 5,4 ");
  // No anchors, no warps, nothing solid: every odd tile inside the border, row by row.
  const MapData open(Json{{"id", "o"}, {"w", 4}, {"h", 4}});
  // Inside the border x and y run from 1 to 2. (1, 1) and (2, 2) have even sums, which leaves two
  // tiles.
  EXPECT_EQ(slots_text(MineFlow::quarry_slots(open, "o", nullptr)), "2,1 1,2 ");
}

TEST(QuarrySlots, TheShippedHubListIsPinnedAndTheDaysRocksLieOnIt) {
  Play p = on_hub();
  // Taken before the bridge is open. The next check shows that working out the list does not
  // itself create a quarry.
  const std::vector<TilePos> slots = p.c()._quarry_slots();
  EXPECT_TRUE(p.record()["run"]["quarry"].is_null());
  p.record()["flags"]["bridge"] = true;
  p.c()._enter_quarry_at_start();
  // Pins the exact list, so an edit to the hub map or to the slot rule shows up here and the
  // string has to be renewed with it.
  EXPECT_EQ(slots_text(slots),
            "5,2 7,2 11,2 13,2 15,2 17,2 19,2 21,2 4,3 6,3 10,3 12,3 14,3 16,3 22,3 24,3 1,4 3,4 7,4 9,4 13,4 15,4 "
            "17,4 21,4 23,4 2,5 8,5 10,5 12,5 22,5 24,5 3,6 7,6 9,6 11,6 13,6 17,6 19,6 21,6 23,6 2,7 8,7 10,7 12,7 "
            "18,7 20,7 22,7 24,7 1,8 3,8 5,8 7,8 9,8 11,8 13,8 15,8 17,8 19,8 21,8 23,8 4,9 6,9 8,9 10,9 12,9 14,9 "
            "16,9 18,9 20,9 22,9 24,9 1,10 3,10 5,10 7,10 9,10 11,10 13,10 15,10 17,10 19,10 21,10 23,10 4,11 6,11 "
            "8,11 10,11 12,11 16,11 18,11 20,11 22,11 24,11 1,12 3,12 5,12 7,12 9,12 11,12 17,12 19,12 21,12 23,12 "
            "2,13 4,13 6,13 8,13 10,13 16,13 18,13 20,13 22,13 5,14 7,14 9,14 15,14 17,14 19,14 21,14 23,14 10,15 "
            "11,16 13,16 ");
  const Json& rocks = p.record()["run"]["quarry"]["rocks"];
  // Fatal, so that an empty list cannot pass the loop below without checking a single rock.
  ASSERT_EQ(rocks.size(), 12u);
  for (const Json& rock : rocks) {
    const TilePos t{static_cast<int>(json::get_int(rock, "x")), static_cast<int>(json::get_int(rock, "y"))};
    EXPECT_NE(std::find(slots.begin(), slots.end(), t), slots.end()) << t.x << "," << t.y;
  }
}

// One event goes in and a line, a sound and a faint flag come out, with no game behind it. An
// empty line or sound means the event has none, as for the fire event, which only sounds. An
// unknown type such as ladder gives an entirely empty reaction, and a faint gives nothing but its
// flag.
TEST(MineLines, HazardEventsOpportunitiesAndWorkingMachines) {
  struct Case {
    Json event;
    std::string status, sound;
    bool faint;
  };
  const Case cases[] = {
      {{{"type", "hazard_telegraph"}}, "The cave warns you—move!", "blip", false},
      {{{"type", "hazard_fire"}}, "", "sting", false},
      {{{"type", "hurt"}, {"source", "rockfall"}, {"hp", 35}}, "Rockfall hit · 35 HP left.", "", false},
      {{{"type", "rock_tempered"}}, "Steam tempered the nearby iron vein—one swing will break it.", "", false},
      {{{"type", "rock_break"}}, "The rockfall shattered a gold vein.", "", false},
      {{{"type", "mine_opportunity"}, {"band", "deep"}}, "The rockfall sheared that moonstone vein—a fractured seam pays twice.",
       "", false},
      {{{"type", "faint"}}, "", "", true},
      {{{"type", "ladder"}}, "", "", false},
  };
  for (const Case& c : cases) {
    const MineFlow::HazardReaction r = MineFlow::hazard_reaction(c.event);
    EXPECT_EQ(r.status, c.status) << c.event.dump();
    EXPECT_EQ(r.sound, c.sound) << c.event.dump();
    EXPECT_EQ(r.faint, c.faint) << c.event.dump();
  }
  EXPECT_EQ(mine_opportunity_status("gold"), "The rockfall shattered that gold vein—danger can do the digging.");
  EXPECT_EQ(mine_opportunity_status("iron"), "Steam-tempered iron breaks in one pick swing and guarantees ore.");
  // Copper has no wording of its own here; it shares the line for iron.
  EXPECT_EQ(mine_opportunity_status("copper"), mine_opportunity_status("iron"));

  // Both the number and the unit come from the machine's own record, so a pot reports days and a
  // furnace ticks without the function knowing which is which.
  EXPECT_EQ(MineFlow::machine_working_line({{"type", "jam_pot"}, {"item_id", "pawsnip"}, {"ticks_left", 2}, {"unit", "days"}}),
            "Jam Pot is still working · 2 days left.");
  EXPECT_EQ(MineFlow::machine_working_line({{"type", "furnace"}, {"item_id", "ore_cu"}, {"ticks_left", 30}, {"unit", "ticks"}}),
            "Furnace is still working · 30 ticks left.");
}

TEST(MineLines, ElevatorRows) {
  const auto labels = [](const Json& rows) {
    std::string out;
    for (const Json& r : rows) out += json::get_str(r, "label") + ";";
    return out;
  };
  // From the hub there is no current floor, so each unlocked floor gets a row and no way back is
  // offered.
  EXPECT_EQ(labels(MineFlow::elevator_rows({1, 5, 10}, false, std::nullopt)), "Floor 1;Floor 5;Floor 10;");
  // From floor 5 the entrance row comes first and the floor the hero is on drops out. Three floors
  // thus give three rows again, with Floor 10 at index 2.
  const Json on_five = MineFlow::elevator_rows({1, 5, 10}, true, 5);
  EXPECT_EQ(labels(on_five), "Mine Entrance;Floor 1;Floor 10;");
  EXPECT_EQ(on_five[0]["action"], "entrance");
  EXPECT_EQ(on_five[2]["floor"], 10);
  // With floor 1 as both the only unlocked floor and the current one, the entrance row is all that
  // remains.
  EXPECT_EQ(labels(MineFlow::elevator_rows({1}, true, 1)), "Mine Entrance;");
}

// The held item wins if it is of the right kind and the bag really has it, for ore at least five.
// Otherwise a crop is the first one in the bag. Ore follows a fixed order instead: with five
// ore_au listed before five ore_fe and only two ore_cu held, the answer is ore_fe. An empty string
// means nothing fits.
TEST(MachineInputs, HeldFirstThenTheBagInItsOrder) {
  testing::FarmRig rig;
  GameState& g = rig.game;
  struct Case {
    const char* name;
    Json bag;
    Json held;
    std::string crop, ore;
  };
  const Case cases[] = {
      {"held crop", Json::array({{{"id", "carrot"}, {"qty", 1}}, {{"id", "pawsnip"}, {"qty", 1}}}), {{"id", "pawsnip"}},
       "pawsnip", ""},
      {"held crop no longer in the bag", Json::array({{{"id", "carrot"}, {"qty", 1}}}), {{"id", "pawsnip"}}, "carrot", ""},
      {"held seed is no crop", Json::array({{{"id", "seed_pawsnip"}, {"qty", 5}}, {{"id", "pawsnip"}, {"qty", 1}}}),
       {{"id", "seed_pawsnip"}}, "pawsnip", ""},
      {"nothing fits", Json::array({{{"id", "stone"}, {"qty", 9}}, {{"id", "ore_cu"}, {"qty", 4}}}), Json::object(), "", ""},
      {"held ore with five", Json::array({{{"id", "ore_cu"}, {"qty", 5}}, {{"id", "ore_fe"}, {"qty", 6}}}), {{"id", "ore_fe"}},
       "", "ore_fe"},
      {"held ore short, table order", Json::array({{{"id", "ore_au"}, {"qty", 5}}, {{"id", "ore_fe"}, {"qty", 5}}, {{"id", "ore_cu"}, {"qty", 2}}}),
       {{"id", "ore_cu"}}, "", "ore_fe"},
  };
  for (const Case& c : cases) {
    g.data["inventory"] = c.bag;
    EXPECT_EQ(MineFlow::held_crop_or_first(g, c.held), c.crop) << c.name;
    EXPECT_EQ(MineFlow::held_ore_or_first(g, c.held), c.ore) << c.name;
  }
  // Five ore alone do not load a furnace. The same held ore is refused and then accepted once a
  // coal is in the bag, though the coal is not held. A jam pot refuses ore in either case.
  g.data["inventory"] = Json::array({{{"id", "ore_cu"}, {"qty", 5}}});
  EXPECT_FALSE(MineFlow::held_item_loads(g, "furnace", {{"id", "ore_cu"}}));  // no coal
  g.data["inventory"].push_back({{"id", "coal"}, {"qty", 1}});
  EXPECT_TRUE(MineFlow::held_item_loads(g, "furnace", {{"id", "ore_cu"}}));
  EXPECT_FALSE(MineFlow::held_item_loads(g, "jam_pot", {{"id", "ore_cu"}}));
}

// ---- floors ----

TEST(MineFloors, GoingDownSelectsThePickaxeSlotElseTheFirst) {
  for (const bool pinned : {true, false}) {
    Play p = on_hub([&](Json& r) {
      // Emptying the fourth favourite leaves the pickaxe on no slot, which forces the fall back to
      // slot 0.
      if (!pinned) r["favourites"][3] = nullptr;
    });
    p.continue_game();
    // Slot 1 is neither expected result, so both 3 and 0 prove that going down changed the
    // selection.
    p.c()._select_slot(1);
    const std::size_t saves = p.saves();
    p.c()._enter_mine_floor(1);
    EXPECT_EQ(p.c().selected_slot(), pinned ? 3 : 0);
    EXPECT_EQ(p.map(), json::get_str(p.run_mine(), "template"));
    EXPECT_TRUE(is_mine_floor(p.map()));
    EXPECT_EQ(p.c().hero()->body.position, p.c().world()->anchor_position("entry"));
    EXPECT_EQ(p.status(), voiced("Mine floor 1 · break rocks until the ladder appears."));
    EXPECT_EQ(p.played("door"), 1u);
    // One save for the whole descent. The record's position already names the floor's map, so a
    // reload would not put the hero back on the hub.
    ASSERT_EQ(p.saves(), saves + 1);
    EXPECT_EQ(p.c().save_calls().back().reason, "autosave");
    EXPECT_EQ(p.record()["pos"]["map"], p.map());
  }
  // Beyond floor 15 without the deep mine the rule's code shows, and nothing moves.
  Play p = on_hub();
  p.continue_game();
  p.c()._enter_mine_floor(16);
  EXPECT_EQ(p.status(), voiced("The mine route is closed: bad_floor."));
  EXPECT_EQ(p.map(), "mine");
  EXPECT_TRUE(p.run_mine().is_null());
}

TEST(MineFloors, ThePickaxeCracksBreaksAndFindsTheLadder) {
  Play p = on_hub();
  p.continue_game();
  p.c()._enter_mine_floor(1);
  p.run_mine()["ladder_pity_at"] = 1;  // the first broken rock shows the ladder
  // With the chance at zero the pity count alone decides, so no random roll can change which rock
  // hides the ladder.
  p.run_mine()["ladder_chance"] = 0.0;
  // A copy, because the swings below change the run's list and the next floor replaces it.
  const Json rock = p.run_mine()["rocks"][0];
  const TilePos at{static_cast<int>(json::get_int(rock, "x")), static_cast<int>(json::get_int(rock, "y"))};

  // The hoe on a floor: the hint and the refusal, nothing hit.
  p.c()._select_slot(0);
  p.c()._mine_use(at);
  EXPECT_EQ(p.status(), voiced("select the pickaxe, then press c/space to mine."));
  EXPECT_EQ(p.played("error"), 1u);

  p.c()._select_slot(3);
  // A pickaxe away for its upgrade is refused even at a real rock. The entry is cleared again
  // afterwards, or the later swings would be refused as well.
  p.record()["tool_pending"] = {{"tool", "pick"}, {"days_left", 2}};
  const std::size_t saves = p.saves();
  p.c()._mine_use(at);
  EXPECT_EQ(p.status(), voiced("The Pickaxe is being upgraded."));
  p.record()["tool_pending"] = nullptr;
  p.c()._mine_use({at.x, at.y + 100});
  EXPECT_EQ(p.status(), voiced("There is no rock there."));
  // A running total: the hoe, the pickaxe being upgraded and the tile without a rock make three
  // refusals.
  EXPECT_EQ(p.played("error"), 3u);
  // A refused swing saves nothing, while the two swings below that hit save once each.
  EXPECT_EQ(p.saves(), saves);

  // A basic pickaxe takes two swings; the second breaks the rock and the ladder lies under it.
  p.c()._mine_use(at);
  EXPECT_EQ(p.status(), voiced("The rock cracks."));
  p.c()._mine_use(at);
  EXPECT_EQ(p.status(), voiced("Rock broken · ladder found!"));
  EXPECT_EQ(p.saves(), saves + 2);
  EXPECT_EQ(p.spot("ladder_at"), at);

  // TALK at the ladder goes down a floor.
  p.c()._mine_interact(at);
  EXPECT_EQ(json::get_int(p.run_mine(), "floor"), 2);
  EXPECT_EQ(p.status(), voiced("Mine floor 2"));
  EXPECT_EQ(p.map(), json::get_str(p.run_mine(), "template"));
  EXPECT_EQ(p.c().hero()->body.position, p.c().world()->anchor_position("entry"));
}

TEST(MineFloors, USEAtARockGoesThroughTheChain) {
  Play p = on_hub();
  p.continue_game();
  p.c()._enter_mine_floor(1);
  // A rock with an open tile on its left.
  for (const Json& rock : p.run_mine()["rocks"]) {
    const TilePos at{static_cast<int>(json::get_int(rock, "x")), static_cast<int>(json::get_int(rock, "y"))};
    // The hero has to stand on the left tile, so a rock with something solid there is no use to
    // this test.
    if (p.c().world()->is_solid_tile({at.x - 1, at.y})) continue;
    p.stand({at.x - 1, at.y});
    p.c().hero()->_set_facing({1, 0});
    // Checked before the key press, so a wrong aim shows as such and not as a fault in the swing.
    ASSERT_EQ(p.c().hero()->target_tile(), at);
    p.d().press(Key::c);
    EXPECT_EQ(p.status(), voiced("The rock cracks."));
    EXPECT_EQ(json::get_int(Mine::rock_at(p.record(), at.x, at.y), "hits_taken"), 1);
    // One rock is enough. Leaving here also matters because the loop walks the live rock list,
    // which the swing has just changed.
    return;
  }
  FAIL() << "no rock with an open left side";
}

TEST(MineFloors, OneFrameOfHazardsLeavesTheLastLine) {
  Play p = on_hub();
  p.continue_game();
  p.c()._enter_mine_floor(7);
  // Both hazards are placed on the tile under the hero's feet, so neither depends on where the
  // floor's own hazards lie.
  const TilePos here = foot_tile(p.c().hero()->body.position);
  p.record()["hp"] = 50;
  // A vent about to fire under the hero, then a rockfall the hero steps under.
  p.run_mine()["hazards"] = Json::array(
      {{{"x", here.x}, {"y", here.y}, {"idx", 0}, {"type", "vent"}, {"phase", "telegraph"}, {"time_ms", 1.0}},
       {{"x", here.x}, {"y", here.y}, {"idx", 0}, {"type", "rockfall"}, {"phase", "idle"}, {"time_ms", 0.0}}});
  const std::size_t saves = p.saves();
  // The vent's last millisecond runs out within this frame, so it fires and takes 10, from 50 to
  // 40. The idle rockfall only begins its warning because the hero is under it. Its event comes
  // after the vent's, so the warning replaces the hurt line on screen.
  p.d().frame();
  EXPECT_EQ(p.record()["hp"], 40);
  EXPECT_EQ(p.status(), voiced("The cave warns you—move!"));
  const auto sounds = p.d().sounds();
  const auto sting = std::find(sounds.begin(), sounds.end(), "sting");
  ASSERT_NE(sting, sounds.end());
  // The search starts at the sting, so this checks that the warning's sound came after it, not
  // merely that it was played.
  EXPECT_NE(std::find(sting, sounds.end(), "blip"), sounds.end());
  EXPECT_EQ(p.saves(), saves);  // the next autosave or action keeps it
}

// Feeds event lists straight to the handler, so the order is fixed without timing any hazard. Each
// event with a line replaces the one before it; an event without one leaves the line alone. In the
// first case the warning is shown, the fire adds no text and the hurt line stays.
TEST(MineFloors, EachFramesEventsInOrderAndAFaintEndsThem) {
  struct Case {
    const char* name;
    Json events;
    std::string status;
    bool night;
  };
  const Case cases[] = {
      {"warning, fire, hurt", Json::array({{{"type", "hazard_telegraph"}}, {{"type", "hazard_fire"}},
                                           {{"type", "hurt"}, {"source", "vent"}, {"hp", 40}, {"amount", 10}}}),
       "Vent hit · 40 HP left.", false},
      {"a gold vein then its opportunity", Json::array({{{"type", "rock_break"}}, {{"type", "mine_opportunity"}, {"band", "gold"}}}),
       "The rockfall shattered that gold vein—danger can do the digging.", false},
      {"unknown events change nothing", Json::array({{{"type", "rock_tempered"}}, {{"type", "ladder"}}}),
       "Steam tempered the nearby iron vein—one swing will break it.", false},
      {"a faint drops the rest", Json::array({{{"type", "hurt"}, {"source", "rockfall"}, {"hp", 0}}, {{"type", "faint"}},
                                              {{"type", "hazard_telegraph"}}}),
       "Rockfall hit · 0 HP left.", true},
  };
  for (const Case& c : cases) {
    // A fresh game for each case, since the faint starts a night that would carry over into the
    // next one.
    Play p = on_hub();
    p.continue_game();
    p.c()._enter_mine_floor(7);
    p.c()._handle_mine_hazard_events(c.events);
    EXPECT_EQ(p.status(), voiced(c.status)) << c.name;
    EXPECT_EQ(p.c().sleep_transition(), c.night) << c.name;
    // The warning stands after the faint in its list. Its blip would be heard if the handler went
    // on past the faint, so silence proves that it stopped.
    if (c.night) {
      EXPECT_EQ(p.played("blip"), 0u) << c.name;
    }
  }
}

TEST(MineFloors, FaintingOnAFloorRunsExactlyOneNight) {
  Play p = on_hub();
  p.continue_game();
  p.c()._enter_mine_floor(7);
  const TilePos here = foot_tile(p.c().hero()->body.position);
  const std::int64_t day = json::get_int(p.record(), "day");
  // Just what one vent hit takes. The first hazard brings the hero to zero while a second is due
  // in the same frame, which is where a second night could start.
  p.record()["hp"] = 10;
  p.run_mine()["hazards"] = Json::array(
      {{{"x", here.x}, {"y", here.y}, {"idx", 0}, {"type", "vent"}, {"phase", "telegraph"}, {"time_ms", 1.0}},
       {{"x", here.x}, {"y", here.y}, {"idx", 0}, {"type", "rockfall"}, {"phase", "telegraph"}, {"time_ms", 1.0}}});
  p.d().frame();
  EXPECT_TRUE(p.c().sleep_transition());
  // Long enough for the night to run to its end; the day, the saves and the map below are checked
  // only after it.
  p.d().wait(3.0);
  EXPECT_FALSE(p.c().sleep_transition());
  EXPECT_EQ(json::get_int(p.record(), "day"), day + 1);
  std::size_t nights = 0;
  // A night writes a save with the reason sleep. The comparison adds 1 or 0, so the sum is the
  // number of nights.
  for (const auto& s : p.c().save_calls()) nights += s.reason == "sleep";
  EXPECT_EQ(nights, 1u);
  EXPECT_TRUE(p.run_mine().is_null());
  EXPECT_FALSE(is_mine_floor(p.map()));
}

// ---- the elevator and the way up ----

TEST(MineElevator, RidesRefusalsAndTheWayUp) {
  Play p = on_hub([](Json& r) {
    r["flags"]["bridge"] = true;
    // A marker for the last check of this test: a newly opened quarry would hold twelve rocks, so
    // an empty one that stays empty shows that the way up did not open it again.
    r["run"]["quarry"] = {{"rocks", Json::array()}, {"hazards", Json::array()}};
  });
  p.continue_game();
  p.c()._travel_by_elevator(5);
  EXPECT_EQ(p.status(), voiced("That elevator floor is still locked."));
  EXPECT_EQ(p.map(), "mine");

  // Unlocks floor 5 directly in the record, the way a descent on foot would have done by reaching
  // it.
  p.record()["mine"]["deepest_elevator"] = 5;
  p.c()._select_slot(1);
  const std::size_t doors = p.played("door");
  p.c()._travel_by_elevator(5);
  EXPECT_EQ(p.status(), voiced("Elevator · floor 5"));
  EXPECT_EQ(json::get_int(p.run_mine(), "floor"), 5);
  EXPECT_EQ(p.map(), json::get_str(p.run_mine(), "template"));
  EXPECT_EQ(p.c().selected_slot(), 1);  // the ride leaves the hotbar alone
  EXPECT_EQ(p.played("door"), doors);
  EXPECT_EQ(p.c().save_calls().back().reason, "autosave");
  // Riding to the current floor gets the same refusal as a locked floor, and the run stays as it
  // is.
  p.c()._travel_by_elevator(5);  // already there
  EXPECT_EQ(p.status(), voiced("That elevator floor is still locked."));
  EXPECT_EQ(json::get_int(p.run_mine(), "floor"), 5);

  // The way up: TALK at the floor's exit.
  p.c()._mine_interact(p.spot("exit"));
  EXPECT_EQ(p.map(), "mine");
  EXPECT_TRUE(p.run_mine().is_null());
  EXPECT_EQ(p.status(), voiced("Back at the mine entrance."));
  EXPECT_EQ(p.c().hero()->body.position, p.c().world()->anchor_position("entry"));
  // Coming up from a floor leaves the day's quarry as it was.
  EXPECT_TRUE(p.record()["run"]["quarry"]["rocks"].empty());
}

TEST(MineElevator, TheListOnTheHubAndBesideAFloorsEntry) {
  // Deepest stop 10 gives the stops 1, 5 and 10.
  Play p = on_hub([](Json& r) { r["mine"] = {{"deepest_elevator", 10}}; });
  p.continue_game();
  const auto labels = [&] {
    std::string out;
    for (const Json& r : p.c().selection_menu()->rows()) out += json::get_str(r, "label") + ";";
    return out;
  };
  p.c()._mine_elevator();
  ASSERT_TRUE(p.c().selection_menu()->visible());
  EXPECT_EQ(p.c().selection_menu()->title(), voiced("Mine Elevator"));
  EXPECT_EQ(labels(), voiced("Floor 1;Floor 5;Floor 10;"));
  // The menu opens on its first row, so a single Down reaches Floor 5.
  p.d().press(Key::down);
  p.d().press(Key::enter);  // Floor 5
  ASSERT_EQ(json::get_int(p.run_mine(), "floor"), 5);
  EXPECT_FALSE(p.c().selection_menu()->visible());

  // On floor 5 TALK beside the entry opens it without the floor the hero is on.
  const TilePos entry = p.spot("entry");
  p.c()._mine_interact({entry.x + 1, entry.y});
  ASSERT_TRUE(p.c().selection_menu()->visible());
  EXPECT_EQ(labels(), voiced("Mine Entrance;Floor 1;Floor 10;"));
  // The entrance row is now the first, so Enter alone takes it.
  p.d().press(Key::enter);  // Mine Entrance
  EXPECT_EQ(p.map(), "mine");
  EXPECT_EQ(p.status(), voiced("Back at the mine entrance."));
  // Two tiles off the entry it stays shut.
  p.c()._travel_by_elevator(5);
  p.c()._mine_interact({entry.x + 2, entry.y + 2});
  EXPECT_FALSE(p.c().selection_menu()->visible());
}

// ---- TALK on a floor ----

TEST(MineTalk, SharedTilesTheChestAndTheDeep) {
  Play p = on_hub();
  p.continue_game();
  p.c()._enter_mine_floor(1);
  // A ladder on the exit's tile: the ladder comes first.
  p.run_mine()["ladder_at"] = p.run_mine()["exit"];
  p.c()._mine_interact(p.spot("exit"));
  EXPECT_EQ(json::get_int(p.run_mine(), "floor"), 2);

  // Floor 15's chest stands on the way up. Unopened, it answers first; a full bag sends the
  // hero up with its line rather than keep him below.
  p.c()._enter_mine_floor(15);
  const TilePos chest = p.spot("chest");
  ASSERT_EQ(chest, p.spot("exit"));
  // Kept aside because fill_bag works on the live bag; it is put back before the chest is tried
  // again.
  Json bag = p.record()["inventory"];
  p.fill_bag();
  p.c()._mine_interact(chest);
  EXPECT_EQ(p.map(), "mine");
  EXPECT_EQ(p.status(), voiced("The bone and geodes wait. " + p.d().game().bag_full_message()));
  p.record()["inventory"] = bag;
  // The full bag left the chest unopened, so on this second visit it still answers first.
  p.c()._enter_mine_floor(15);
  p.c()._mine_interact(chest);
  EXPECT_EQ(p.status(), voiced("The Golden Bone—and a trapdoor into the Deep."));
  EXPECT_TRUE(p.d().game().has_item("goldenbone"));
  // The second TALK on the same tile goes down and not up, because opening the chest has just put
  // a trapdoor there.
  p.c()._mine_interact(chest);  // the trapdoor on the chest's tile
  EXPECT_EQ(json::get_int(p.run_mine(), "floor"), 16);
  p.c()._enter_mine_floor(15);
  p.c()._mine_interact(chest);  // opened: the tile leads up again
  EXPECT_EQ(p.status(), voiced("Back at the mine entrance."));
  p.c()._enter_mine_floor(15);
  // Moved off the way up; on the shared tile the hero would leave before the empty chest could say
  // its line.
  p.run_mine()["chest"] = {{"x", 4}, {"y", 4}};
  p.c()._mine_interact({4, 4});
  EXPECT_EQ(p.status(), voiced("The chest is empty."));

  // Floor 20's spring on the way up: at full health the tile leads up with the spring's line.
  p.c()._enter_mine_floor(20);
  const TilePos spring = p.spot("exit");
  ASSERT_EQ(p.spot("event"), spring);
  p.record()["hp"] = 50;
  p.c()._mine_interact(spring);
  EXPECT_EQ(p.map(), "mine");
  EXPECT_EQ(p.status(), voiced("The spring is clear. Come back when you are hurt."));
  p.c()._enter_mine_floor(20);
  // The spring gives 20, which brings 30 back to 50. It is then used up, so the next TALK on the
  // tile takes the way up.
  p.record()["hp"] = 30;
  p.c()._mine_interact(spring);
  EXPECT_EQ(p.status(), voiced("The Deep spring restored 20 HP."));
  EXPECT_EQ(p.record()["hp"], 50);
  p.c()._mine_interact(spring);
  EXPECT_EQ(p.status(), voiced("Back at the mine entrance."));

  // A spring and a cache off the way up, written into the floor's record.
  p.c()._enter_mine_floor(20);
  const TilePos at{5, 5};
  struct Step {
    Json event;
    std::int64_t hp;
    bool full_bag;
    std::string line;
  };
  // Every row writes its event as unclaimed, yet the first and last rows find nothing left. The
  // claim is remembered outside the floor's event, so writing a new event does not refill a spring
  // or a cache.
  const Step steps[] = {
      {{{"type", "spring"}, {"x", 5}, {"y", 5}, {"claimed", false}}, 20, false, "The spring is quiet."},  // claimed today
      {{{"type", "cache"}, {"x", 5}, {"y", 5}, {"claimed", false}}, 50, true,
       "The cache rewards wait. " + p.d().game().bag_full_message()},
      {{{"type", "cache"}, {"x", 5}, {"y", 5}, {"claimed", false}}, 50, false, "The Deep cache held geodes and moonstone."},
      {{{"type", "cache"}, {"x", 5}, {"y", 5}, {"claimed", false}}, 50, false, "The cache is empty."},
  };
  bag = p.record()["inventory"];
  for (const Step& s : steps) {
    p.run_mine()["event"] = s.event;
    p.record()["hp"] = s.hp;
    // Takes the filler stones of a full-bag step out again before the next one.
    p.record()["inventory"] = bag;
    if (s.full_bag) p.fill_bag();
    const std::size_t saves = p.saves();
    p.c()._mine_interact(at);
    EXPECT_EQ(p.status(), voiced(s.line)) << s.line;
    // Even the answers that give nothing save once, unlike TALK at a bare tile.
    EXPECT_EQ(p.saves(), saves + 1) << s.line;
    // Carries a step's rewards into the next one. After a full-bag step the old copy stays, so the
    // stones are not carried along.
    if (!s.full_bag) bag = p.record()["inventory"];
  }

  // A tile with nothing on it: no line and no refusal.
  p.c()._set_status("before");
  const std::size_t errors = p.played("error");
  p.c()._mine_interact({at.x + 1, at.y});
  EXPECT_EQ(p.status(), voiced("before"));
  EXPECT_EQ(p.played("error"), errors);
}

// Where floor 1's strata landmark stands, or -1, -1.
TilePos strata_landmark(Play& p) {
  TilePos landmark{-1, -1};
  for (const MapDecor& row : p.c().world()->map_data().decor)
    if (row.prop == "strata_landmark") landmark = {row.x, row.y};
  return landmark;
}

TEST(MineTalk, StrataNotes) {
  Play p = on_hub();
  p.continue_game();
  p.c()._enter_mine_floor(1);
  const TilePos landmark = strata_landmark(p);
  // Also catches a floor without a landmark, because the helper then returns -1, -1.
  ASSERT_EQ(p.c().world()->prop_at(landmark), "strata_landmark");
  p.c()._mine_interact(landmark);
  // Only the ending is checked, because the title in front of it depends on the floor's band.
  EXPECT_NE(p.status().find(voiced(" · recorded and packed.")), std::string::npos) << p.status();
  p.c()._mine_interact(landmark);
  EXPECT_EQ(p.status(), voiced("That stratum's note is already in the almanac."));
  // A band that no note belongs to, to reach the answer for a stratum without one.
  p.run_mine()["band"] = "nowhere";
  p.c()._mine_interact(landmark);
  EXPECT_EQ(p.status(), voiced("This stratum holds no note yet."));
}

// A floor whose map will not load is no floor: going down, riding or descending to it ends the
// run with a refusal and leaves the hero on the hub with its villagers, never below without a
// way up.
TEST(MineFloors, AFloorMapThatWillNotLoadLeavesTheHeroOnTheHub) {
  ASSERT_EQ(Calendar::day_of_week(FRIDAY), "fri");
  const auto friday_morning = [](Json& r) {
    // The day and hour at which Anvil stands on the hub, so his presence after the refusal shows
    // that the hub was filled again and not merely shown.
    r["day"] = FRIDAY;
    r["run"]["time_min"] = 9 * 60;
    r["mine"]["deepest_elevator"] = 5;
  };
  // The day's floor maps follow the date.
  const auto template_of = [&](int floor) {
    Play p = on_hub(friday_morning);
    EXPECT_TRUE(Mine::enter_floor(p.d().game(), floor).ok());
    return json::get_str(p.run_mine(), "template");
  };
  // Two cases go through floor 1 first. If it shared its map with the lost floor, they would fail
  // on floor 1 and never reach the step they are meant for.
  ASSERT_NE(template_of(1), template_of(2));
  ASSERT_NE(template_of(1), template_of(5));
  struct Case {
    const char* name;
    int lost_floor;  // the floor whose map is missing
    std::function<void(Play&)> go;
    std::string line;
  };
  // On foot the refusal names the rule's code, no_map here. The elevator answers with its locked
  // line whatever the cause.
  const Case cases[] = {
      {"down the hub's ladder", 1, [](Play& p) { p.c()._enter_mine_floor(1); }, "The mine route is closed: no_map."},
      {"the elevator from the hub", 5, [](Play& p) { p.c()._travel_by_elevator(5); }, "That elevator floor is still locked."},
      {"the elevator from a floor", 5,
       [](Play& p) {
         p.c()._enter_mine_floor(1);
         // Fatal inside a lambda leaves only the lambda. The checks after c.go still run, but the
         // failure is already recorded.
         ASSERT_TRUE(is_mine_floor(p.map()));
         p.c()._travel_by_elevator(5);
       },
       "That elevator floor is still locked."},
      {"a floor's ladder", 2,
       [](Play& p) {
         p.c()._enter_mine_floor(1);
         ASSERT_TRUE(is_mine_floor(p.map()));
         p.run_mine()["ladder_at"] = p.run_mine()["exit"];
         p.c()._mine_interact(p.spot("exit"));
       },
       "The mine route is closed: no_map."},
  };
  for (const Case& c : cases) {
    // A copy for each case, since the erase must not reach the content the other tests share. It
    // is declared before the Play so that it outlives the driver pointing at it.
    ContentDb content = shipped_content();
    content.maps.erase(template_of(c.lost_floor));
    Play p = on_hub(friday_morning, &content);
    p.continue_game();
    c.go(p);
    EXPECT_EQ(p.map(), "mine") << c.name;
    EXPECT_TRUE(p.run_mine().is_null()) << c.name;
    EXPECT_EQ(p.status(), voiced(c.line)) << c.name;
    EXPECT_EQ(p.c().hero()->body.position, p.c().world()->anchor_position("entry")) << c.name;
    EXPECT_NE(p.c().get_node("Villagers")->find_child("NPC_anvil"), nullptr) << c.name;
  }
}

TEST(MineTalk, AStrataNoteFindingTheBagFullWaitsWithThePendingRewards) {
  Play p = on_hub();
  p.continue_game();
  p.c()._enter_mine_floor(1);
  const TilePos landmark = strata_landmark(p);
  Json note;
  for (const Json& row : json::get_arr(shipped_content().section("mine"), "discoveries"))
    if (json::at(row, "band") == p.run_mine()["band"]) note = row;
  // The note stays null if no discovery matches the floor's band, and the test ends here instead
  // of comparing empty titles.
  ASSERT_TRUE(note.is_object());
  p.fill_bag();
  const std::size_t saves = p.saves();
  p.c()._mine_interact(landmark);
  EXPECT_EQ(p.status(), voiced(json::get_str(note, "title") + " · recorded; the note waits with pending rewards."));
  ASSERT_FALSE(p.record()["pending_rewards"].empty());
  // A new reward is added at the end, so the last entry is the one from this TALK.
  EXPECT_EQ(json::get_str(p.record()["pending_rewards"].back(), "id"), json::get_str(note, "itemId"));
  // The note counts as recorded although its item has not reached the bag; the two are separate.
  EXPECT_EQ(p.d().game().count_item(json::get_str(note, "itemId")), 0);
  EXPECT_EQ(p.saves(), saves + 1);
}

// A developer start (how a floor is looked at from the command line) plays at once on its map.
TEST(MineFloors, ADeveloperStartOnTheHubPlaysAtOnce) {
  PlayDriverOptions o;
  o.content = &shipped_content();
  // A start map skips the save and the title altogether, so there is no continue_game here and the
  // hero can move at once.
  o.dev_map = "mine";
  PlayDriver d(o);
  EXPECT_FALSE(d.controller().title()->visible());
  EXPECT_FALSE(d.controller().hero()->body.input_locked);
  d.controller()._enter_mine_floor(1);
  EXPECT_TRUE(is_mine_floor(d.controller().world()->map_id()));
  d.wait(0.1);
  EXPECT_FALSE(d.last_frame().records.empty());
}

// ---- the quarry ----

TEST(MineQuarry, StartUpOnTheHubWithTheBridge) {
  for (const bool bridge : {true, false}) {
    Play p = on_hub([&](Json& r) { r["flags"]["bridge"] = bridge; });
    // Holds without continue_game: the saved map is loaded at start-up, and the quarry is opened
    // then too if the bridge is built.
    EXPECT_EQ(p.map(), "mine");
    EXPECT_EQ(p.record()["run"]["quarry"].is_object(), bridge);
    EXPECT_EQ(p.d().save_writes(), 0);  // it reaches the file with the next save
  }
  // A saved quarry is kept.
  Play kept = on_hub([](Json& r) {
    r["flags"]["bridge"] = true;
    // One broken rock stands out against the twelve of a new quarry, so the size alone tells a
    // kept quarry from a rebuilt one.
    r["run"]["quarry"] = {{"rocks", Json::array({{{"x", 5}, {"y", 2}, {"band", "iron"}, {"hits_taken", 0}, {"broken", true}}})}};
  });
  EXPECT_EQ(kept.record()["run"]["quarry"]["rocks"].size(), 1u);
}

TEST(MineQuarry, ARestoreOnTheHubOpensIt) {
  Play p;
  p.continue_game();
  Json& r = p.record();
  const PixelPos entry = anchor_foot_point(12, 14);
  r["pos"] = {{"map", "mine"}, {"x", entry.x}, {"y", entry.y}};
  r["flags"]["bridge"] = true;
  r["run"]["quarry"] = nullptr;
  // The record was edited in place, so this event is what tells the controller that another save
  // has taken its place. It then has to load the hub and open the quarry, as it would at start-up.
  p.c()._journal_state_changed(Json::array({{{"type", "save_imported"}, {"persisted", true}}}));
  EXPECT_EQ(p.map(), "mine");
  EXPECT_EQ(r["run"]["quarry"]["rocks"].size(), 12u);
}

TEST(MineQuarry, ArrivingByTheRoadOpensItOnceADay) {
  Play p([](Json& r) {
    r["flags"]["bridge"] = true;
    const PixelPos gate = anchor_foot_point(22, 1);
    r["pos"] = {{"map", "town"}, {"x", gate.x}, {"y", gate.y}};
  });
  p.continue_game();
  ASSERT_EQ(p.map(), "town");
  // The top edge of the town's road. The hero starts one tile below it, so the warp fires only
  // when the test moves him.
  p.stand({22, 0});
  p.d().wait(0.2);
  ASSERT_EQ(p.map(), "mine");
  Json& quarry = p.record()["run"]["quarry"];
  ASSERT_EQ(quarry["rocks"].size(), 12u);
  // Leaves a mark that a quarry built again would lose. The copy taken next is needed because
  // quarry itself is a reference into the live record.
  quarry["rocks"][0]["broken"] = true;
  const Json today = quarry;
  p.d().wait(1.0);
  // The hub's way back to town. The second arrival below happens on the same day and must find the
  // marked quarry.
  p.stand({12, 17});
  p.d().wait(0.2);
  ASSERT_EQ(p.map(), "town");
  p.d().wait(1.0);
  p.stand({22, 0});
  p.d().wait(0.2);
  ASSERT_EQ(p.map(), "mine");
  EXPECT_EQ(p.record()["run"]["quarry"], today);
}

// ---- the scenario ----

TEST(MineScenario, DownToFloorFiveAndBackByTheElevator) {
  Play p = on_hub();
  p.continue_game();
  std::vector<std::string> templates;
  p.c()._enter_mine_floor(1);
  while (true) {
    const std::int64_t floor = json::get_int(p.run_mine(), "floor");
    // Noted before the floor 5 check, so the list holds five maps for four descents.
    templates.push_back(p.map());
    EXPECT_EQ(p.c().selected_slot(), 3);
    if (floor == 5) break;
    // Every rock in turn until the ladder shows.
    for (std::size_t i = 0; p.run_mine()["ladder_at"].is_null() && i < p.run_mine()["rocks"].size(); ++i) {
      const Json rock = p.run_mine()["rocks"][i];
      const TilePos at{static_cast<int>(json::get_int(rock, "x")), static_cast<int>(json::get_int(rock, "y"))};
      // Stops as soon as the rock is gone; rock_at returns an empty object then. The limit of four
      // keeps a rock that does not break from holding the test forever.
      for (int swing = 0; swing < 4 && !Mine::rock_at(p.record(), at.x, at.y).empty(); ++swing) p.c()._mine_use(at);
    }
    // Fatal on purpose: without a ladder there is no way down, and the outer loop would have no
    // valid tile to go on with.
    ASSERT_FALSE(p.run_mine()["ladder_at"].is_null()) << "floor " << floor;
    p.c()._mine_interact(p.spot("ladder_at"));
    ASSERT_EQ(json::get_int(p.run_mine(), "floor"), floor + 1);
  }
  // The day's floor templates for this hero and date.
  EXPECT_EQ(templates, (std::vector<std::string>{"mine_t2", "mine_t11", "mine_t9", "mine_t4", "mine_t10"}));
  EXPECT_TRUE(json::truthy(p.run_mine()["elevator"]));
  // Reaching floor 5 on foot is what unlocked it; no test data set the deepest stop here.
  EXPECT_EQ(Mine::elevator_floors(p.record()), (std::vector<std::int64_t>{1, 5}));
  // The elevator's "Mine Entrance" row leads back up.
  p.c()._exit_mine_to_hub();
  EXPECT_EQ(p.map(), "mine");
  const Json rows = MineFlow::elevator_rows(Mine::elevator_floors(p.record()), false, std::nullopt);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1]["label"], "Floor 5");
  p.c()._travel_by_elevator(5);
  EXPECT_EQ(json::get_int(p.run_mine(), "floor"), 5);
}

// The same trip from the keys: TALK below the hub's ladder, the pickaxe at a rock, TALK on the
// floor's way up.
TEST(MineScenario, FromTheKeysDownTheLadderAndBackUp) {
  Play p = on_hub();
  p.continue_game();
  p.stand({19, 5});
  // Facing up from (19, 5) makes (19, 4) the target tile, where TALK finds the ladder.
  p.c().hero()->_set_facing({0, -1});
  p.d().press(Key::x);
  ASSERT_TRUE(is_mine_floor(p.map()));
  EXPECT_EQ(p.status(), voiced("Mine floor 1 · break rocks until the ladder appears."));
  EXPECT_EQ(p.c().selected_slot(), 3);
  // The hero now stands on the exit tile itself and not beside it.
  p.stand(p.spot("exit"));
  p.d().press(Key::x);
  EXPECT_EQ(p.map(), "mine");
  EXPECT_EQ(p.status(), voiced("Back at the mine entrance."));
}

// ---- the hub's villagers ----

// Anvil keeps Friday mornings at the hub's entry. He leaves the picture as the hero goes below
// and stands there again the moment the hero is back, not at the clock's next step.
TEST(MineVillagers, TheHubsVillagersGoWithTheHeroAndAreThereOnHisReturn) {
  ASSERT_EQ(Calendar::day_of_week(FRIDAY), "fri");
  Play p = on_hub([](Json& r) {
    r["day"] = FRIDAY;
    r["run"]["time_min"] = 9 * 60;
    r["mine"]["deepest_elevator"] = 5;
  });
  p.continue_game();
  // The layer outlives the map changes, so this pointer stays good for both trips; only the
  // villagers in it come and go.
  Node* layer = p.c().get_node("Villagers");
  ASSERT_NE(layer, nullptr);
  // Looked up anew on every call, because going below removes the node and an old pointer would
  // dangle.
  const auto anvil = [&] { return layer->find_child("NPC_anvil"); };
  ASSERT_NE(anvil(), nullptr);
  // Compared at the end. If the clock had stepped during the trips, the step could have brought
  // Anvil back and the checks would prove nothing.
  const std::int64_t clock = json::get_int(p.record()["run"], "time_min");
  struct Trip {
    const char* name;
    std::function<void()> down, up;
  };
  const Trip trips[] = {
      {"the hub's ladder from the keys and the way up",
       [&] {
         p.stand({19, 5});
         p.c().hero()->_set_facing({0, -1});
         p.d().press(Key::x);
       },
       [&] { p.c()._mine_interact(p.spot("exit")); }},
      {"the elevator down and its entrance row up", [&] { p.c()._travel_by_elevator(5); }, [&] { p.c()._exit_mine_to_hub(); }},
  };
  for (const Trip& t : trips) {
    t.down();
    ASSERT_TRUE(is_mine_floor(p.map())) << t.name;
    EXPECT_EQ(layer->child_count(), 0u) << t.name;
    // With nobody in the layer, TALK below must not reach a villager who was near on the hub.
    EXPECT_EQ(p.c()._nearby_npc(), "") << t.name;
    t.up();
    ASSERT_EQ(p.map(), "mine") << t.name;
    EXPECT_NE(anvil(), nullptr) << t.name;
  }
  EXPECT_EQ(json::get_int(p.record()["run"], "time_min"), clock) << "a clock step came between";
}

// ---- machines ----

TEST(Machines, TalkAtAMachineByItsStateAndWhatIsHeld) {
  const TilePos at{30, 20};
  const std::string key = Rules::tile_key(at.x, at.y);
  // The state lies in two fields. Without an item the machine is idle; with an item and time left
  // it is working; with an item and zero left it is ready. The variants below are built from these
  // by changing just those fields.
  const Json idle_pot = {{"type", "jam_pot"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", "days"}};
  const Json idle_furnace = {{"type", "furnace"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", "ticks"}};
  struct Case {
    const char* name;
    Json machine;
    std::function<void(Play&)> setup;
    std::string line;
    Json after;  // the machine afterwards; null when it went to the bag
    bool saved;
  };
  Json loaded_pot = idle_pot;
  loaded_pot["item_id"] = "pawsnip";
  loaded_pot["ticks_left"] = 2;
  Json ready_furnace = idle_furnace;
  ready_furnace["item_id"] = "ore_cu";
  Json busy_furnace = ready_furnace;
  busy_furnace["ticks_left"] = 30;
  Json ready_pot = loaded_pot;
  ready_pot["ticks_left"] = 0;
  Json lit = ready_furnace;
  lit["ticks_left"] = Machines::FURNACE_TICKS;
  // An empty line stands for the bag-full message, which is asked from the game at the check. For
  // an idle machine what is held decides: a pot with a crop merely in the bag is picked up, not
  // loaded, and so is a furnace without coal.
  const Case cases[] = {
      {"ready, full bag", ready_pot, [](Play& p) { p.fill_bag(); }, "", ready_pot, false},
      {"ready", ready_furnace, nullptr, "Collected Copper Bar.", idle_furnace, true},
      {"busy jam pot", loaded_pot, nullptr, "Jam Pot is still working · 2 days left.", loaded_pot, false},
      {"busy furnace", busy_furnace, nullptr, "Furnace is still working · 30 ticks left.", busy_furnace, false},
      {"idle pot, a crop held", idle_pot, [](Play& p) { p.hold("pawsnip", 3); }, "Jam pot loaded with Pawsnip.", loaded_pot,
       true},
      {"idle pot, the hoe held, a crop in the bag", idle_pot,
       [](Play& p) {
         p.record()["inventory"].push_back({{"id", "pawsnip"}, {"qty", 3}});
         p.c()._select_slot(0);
       },
       "Picked up Jam Pot.", nullptr, true},
      {"idle furnace, five ore held and a coal", idle_furnace,
       [](Play& p) {
         p.record()["inventory"].push_back({{"id", "coal"}, {"qty", 1}});
         p.hold("ore_cu", 5);
       },
       "Furnace lit with five ore and coal.", lit, true},
      {"idle furnace, ore held but no coal", idle_furnace, [](Play& p) { p.hold("ore_cu", 5); }, "Picked up Furnace.",
       nullptr, true},
      {"idle, nothing fits, full bag", idle_furnace, [](Play& p) { p.fill_bag(); }, "", idle_furnace, false},
  };
  for (const Case& c : cases) {
    Play p;
    p.continue_game();
    p.record()["machines"][key] = c.machine;
    if (c.setup) c.setup(p);
    const std::size_t saves = p.saves();
    // True even when the bag is full or the machine is busy, since the machine has answered the
    // TALK. False comes only for a tile without a machine, as checked at the end.
    EXPECT_TRUE(p.c()._interact_machine(at)) << c.name;
    const std::string line = c.line.empty() ? p.d().game().bag_full_message() : c.line;
    EXPECT_EQ(p.status(), voiced(line)) << c.name;
    // A machine that went to the bag loses its entry, and the lookup then compares equal to null.
    EXPECT_EQ(json::at(p.record()["machines"], key), c.after) << c.name;
    EXPECT_EQ(p.saves(), saves + (c.saved ? 1 : 0)) << c.name;
  }
  Play p;
  p.continue_game();
  EXPECT_FALSE(p.c()._interact_machine(at));
}

TEST(MachineScenario, TalkFromTheKeysLoadsThenReports) {
  Play p;
  p.continue_game();
  p.c().hero()->_set_facing({1, 0});
  // The pot is placed on the tile the hero faces, so the key press reaches it by the normal aim.
  const TilePos at = p.c().hero()->target_tile();
  p.record()["machines"][Rules::tile_key(at.x, at.y)] = {{"type", "jam_pot"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", "days"}};
  p.hold("pawsnip", 2);
  p.d().press(Key::x);
  EXPECT_EQ(p.status(), voiced("Jam pot loaded with Pawsnip."));
  p.d().press(Key::x);
  EXPECT_EQ(p.status(), voiced("Jam Pot is still working · 2 days left."));
}

TEST(MachineScenario, JamOverTwoNightsAndABarAfterItsTicks) {
  const TilePos pot{30, 20}, furnace{32, 20};
  Play p([&](Json& r) {
    r["machines"][Rules::tile_key(pot.x, pot.y)] = {{"type", "jam_pot"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", "days"}};
    r["machines"][Rules::tile_key(furnace.x, furnace.y)] = {
        {"type", "furnace"}, {"item_id", nullptr}, {"ticks_left", 0}, {"unit", "ticks"}};
    // In the bag from the start, because the furnace needs a coal besides the five ore held later.
    r["inventory"].push_back({{"id", "coal"}, {"qty", 1}});
  });
  p.continue_game();
  // The last pawsnip goes in; the selection falls back to a tool.
  p.hold("pawsnip", 1);
  ASSERT_TRUE(p.c()._interact_machine(pot));
  EXPECT_EQ(p.status(), voiced("Jam pot loaded with Pawsnip."));
  // Loading used up the single pawsnip, so the fifth slot has nothing left to hold.
  EXPECT_EQ(p.c().selected_slot(), 0);
  // The pot needs two days and each night takes one off, so it is ready after the second.
  for (int night = 0; night < 2; ++night) {
    p.c()._sleep("");
    p.d().wait(1.5);
    ASSERT_FALSE(p.c().sleep_transition());
  }
  ASSERT_TRUE(p.c()._interact_machine(pot));
  EXPECT_EQ(p.status(), voiced("Collected Jam."));
  // The last argument asks for jam that remembers the crop it was made from, not just any jam.
  EXPECT_TRUE(p.d().game().has_item("jam", 1, std::nullopt, "pawsnip"));

  p.hold("ore_cu", 5);
  ASSERT_TRUE(p.c()._interact_machine(furnace));
  EXPECT_EQ(p.status(), voiced("Furnace lit with five ore and coal."));
  // A furnace tick takes 1.75 seconds of play. This stops one second short of the full time, and
  // the next wait of 1.2 ends 0.2 seconds past it, so the ready sound has to fall between the two.
  p.d().wait(Machines::FURNACE_TICKS * 1.75 - 1.0);
  EXPECT_EQ(p.played("machineReady"), 0u);
  p.d().wait(1.2);
  EXPECT_EQ(p.played("machineReady"), 1u);
  EXPECT_EQ(p.status(), voiced("Machine ready—collect the finished goods."));
  ASSERT_TRUE(p.c()._interact_machine(furnace));
  EXPECT_EQ(p.status(), voiced("Collected Copper Bar."));
  EXPECT_TRUE(p.d().game().has_item("bar_cu"));
}

}  // namespace
}  // namespace loamridge
