// TALK pressed with the X key where the answer depends on the map: the cottages' stove and
// workbench, the forest pier and the carpenter's door; and a scent find carried home to the
// villager who asked for it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "sim/economy.hpp"
#include "sim/rules.hpp"
#include "sim/scents.hpp"
#include "support/game_fixture.hpp"
#include "ui/text.hpp"
#include "world/overlays.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// The HUD's text is compared with the normalised form, so an expected sentence can be written here
// in its plain wording. Comparing the raw string would fail wherever normalisation changes it.
std::string voiced(const std::string& text) { return normalize_voice_text(text); }
// The point is centred across the tile and 82% of the way down it, clear of the lower border. Tile
// {2, 5} gives 2.5 tiles across and 5.82 tiles down, so the foot is well inside row 5.
PixelPos tile_foot(TilePos t) { return {(t.x + 0.5) * TILE_SIZE, (t.y + 0.82) * TILE_SIZE}; }

// A new farm past its intro with the villagers' layer emptied.
struct Rig {
  // The driver must stay declared before the controller reference: members are initialised in
  // declaration order, and `c` is taken from `d`.
  PlayDriver d;
  GameController& c;
  explicit Rig(const ContentDb* content = nullptr) : d(options(content)), c(d.controller()) {
    d.press(Key::enter);
    d.finish_dialogue();
    // With the layer empty, no leftover villager can answer TALK in place of the map. The loop
    // takes child 0 each time because the remaining children move down after a removal.
    Node* layer = c.get_node("Villagers");
    while (layer->child_count() > 0) layer->remove_child(layer->child(0));
    // A status left over from the intro could otherwise satisfy or spoil a later check.
    c.hud()->set_status("", "");
  }
  // This is static because it runs in the constructor's initialiser list, before `d` exists. The
  // options take the content by pointer, so content passed in has to outlive the rig; null selects
  // the shipped content.
  static PlayDriverOptions options(const ContentDb* content) {
    PlayDriverOptions o;
    o.content = content ? content : &shipped_content();
    return o;
  }
  // Stands on a tile of a map and turns with a tap of the arrow key.
  void at(const std::string& map, TilePos tile, Key facing) {
    if (c.world()->map_id() != map) {
      // A failed ASSERT returns from this helper only, not from the test that called it, so the
      // test goes on to its own checks.
      ASSERT_TRUE(c.world()->load_map(map)) << map;
    }
    c.hero()->set_spawn(tile_foot(tile));
    // The key is held for one frame and released for another, so the turn is finished before the
    // test presses anything else.
    d.key_down(facing);
    d.frame();
    d.key_up(facing);
    d.frame();
    // The hero goes back to the exact spot in case the frames with the arrow key moved it off the
    // tile's foot point.
    c.hero()->set_spawn(tile_foot(tile));
    c.hud()->set_status("", "");
  }
  void give(const std::string& id, int qty) { ASSERT_TRUE(d.game().add_item({{"id", id}, {"qty", qty}})); }
  // Holds the stack from the fifth slot.
  void hold(const std::string& id, int qty) {
    // The stack is looked up by id after it is added, since its place in the bag depends on what
    // was there. If several stacks share the id, the last one wins, because the loop does not stop
    // at a match. Slot index 4 is the fifth slot.
    give(id, qty);
    const Json& bag = d.record()["inventory"];
    for (std::size_t i = 0; i < bag.size(); ++i)
      if (json::get_str(bag[i], "id") == id) c._assign_favourite(4, static_cast<int>(i));
    c._select_slot(4);
    c.hud()->set_status("", "");
  }
  std::int64_t count(const std::string& id) { return d.game().count_item(id); }
  std::string status() { return c.hud()->status_text(); }
  // The result is a running count, so callers take it before and after a press and compare the
  // two.
  long sounds(const char* name) {
    const auto s = d.sounds();
    return static_cast<long>(std::count(s.begin(), s.end(), name));
  }
};

// Moves the clock to a day and hour when the vendor trades.
bool open_for(Rig& rig, const char* vendor) {
  // Each day is tried at 10:00 and 13:00, stored as 600 and 780 minutes. The clock stays at the
  // first time that works; if none does, it is left on day 28 at 780 and the caller's ASSERT
  // fails.
  for (std::int64_t day = 1; day <= 28; ++day) {
    for (const int hour : {10, 13}) {
      rig.d.record()["day"] = day;
      rig.d.record()["run"]["time_min"] = hour * 60;
      if (Economy::vendor_open(rig.d.record(), shipped_content(), vendor)) return true;
    }
  }
  return false;
}

TEST(TalkPlaces, TheCottageConfirmsAskThenActWithTheKey) {
  // One Press holds what a single X key press must produce; a row lists its presses in order, and
  // the second depends on the state left by the first.
  struct Press {
    std::string status;
    const char* save;  // the press's save reason, "" for none
    bool denied;
  };
  struct Row {
    const char* name;
    const char* map;
    TilePos hero;
    std::function<void(Rig&)> setup;
    std::vector<Press> presses;
    // This runs once after the last press and looks at the bag or the pending confirms, which the
    // status text alone would not prove.
    std::function<bool(Rig&)> after;
  };
  const std::string question = "Bake one Turnip into a Biscuit Snack? TALK again to confirm.";
  // The first press asks and saves nothing, the second acts and saves. Holding two turnips shows
  // that one bake takes exactly one. Four wood is one short of the cost, and the same line on both
  // presses shows that the first did not arm a confirmation.
  const std::vector<Row> rows = {
      {"the house2 stove bakes the held crop on the second press", "house2", {2, 5},
       [](Rig& r) { r.hold("turnip", 2); },
       {{question, "", false}, {"Biscuit bakes a field snack.", "autosave", false}},
       [](Rig& r) { return r.count("turnip") == 1 && r.count("biscuitsnack") == 1; }},
      {"the house2 stove with nothing to bake", "house2", {2, 5}, [](Rig&) {},
       {{"Select a crop in the Pack, then TALK at Biscuit's stove.", "", true}},
       [](Rig& r) { return r.count("biscuitsnack") == 0 && r.c.pending_confirms().bake.empty(); }},
      {"the house3 workbench makes fences on the second press", "house3", {3, 5}, [](Rig& r) { r.give("wood", 5); },
       {{"Use five wood to make five fence pieces? TALK again to confirm.", "", false},
        {"Maple turns five wood into five fence pieces.", "autosave", false}},
       [](Rig& r) { return r.count("fence") == 5 && r.count("wood") == 0; }},
      {"the house3 workbench short of wood only tells the cost", "house3", {3, 5}, [](Rig& r) { r.give("wood", 4); },
       {{"Maple can make five fence pieces from five wood.", "", false},
        {"Maple can make five fence pieces from five wood.", "", false}},
       [](Rig& r) { return r.count("fence") == 0 && r.count("wood") == 4; }},
  };
  for (const Row& row : rows) {
    // A new rig for each row keeps a bag or a half-given confirmation from reaching the next one.
    Rig rig;
    rig.at(row.map, row.hero, Key::up);
    row.setup(rig);
    for (std::size_t i = 0; i < row.presses.size(); ++i) {
      const Press& p = row.presses[i];
      // Both totals are taken just before the press, so the checks below see only what this press
      // added.
      const std::size_t saves = rig.c.save_calls().size();
      const long denies = rig.sounds("error");
      rig.d.press(Key::x);
      EXPECT_EQ(rig.status(), voiced(p.status)) << row.name << " press " << i + 1;
      // The last reason is read only when the list has grown; otherwise an older save would be
      // taken for this press's. An empty string stands for no save.
      const bool saved = rig.c.save_calls().size() > saves;
      EXPECT_EQ(saved ? rig.c.save_calls().back().reason : std::string(), p.save) << row.name << " press " << i + 1;
      EXPECT_EQ(rig.sounds("error") > denies, p.denied) << row.name << " press " << i + 1;
    }
    EXPECT_TRUE(row.after(rig)) << row.name;
  }
}

TEST(TalkPlaces, ThePierOpensSaltysShop) {
  Rig rig;
  rig.at("forest", {33, 25}, Key::down);
  // This settles that the hero's target is on the pier anchor, so a later failure points to the
  // shop and not to the map or the hero's position.
  ASSERT_EQ(rig.c.world()->nearby_anchor(rig.c._resolve_interaction_target(), 1), "pier");
  // The vendor keeps hours, so the clock has to be moved before the key is pressed.
  ASSERT_TRUE(open_for(rig, "salty"));
  rig.d.press(Key::x);
  ASSERT_TRUE(rig.c.shop()->visible());
  EXPECT_EQ(rig.c.shop()->vendor_id(), "salty");
  EXPECT_TRUE(rig.c.hero()->body.input_locked);
}

// The workshop's door anchor stands inside the doorway, the start anchor a tile further in.
TEST(TalkPlaces, TheCarpentersDoorPointsToTheCounter) {
  Rig rig;
  rig.at("carpenter", {6, 7}, Key::down);
  // Facing down from row 7, the target must be row 8, the doorway tile; otherwise the press would
  // test some other tile.
  ASSERT_EQ(rig.c._resolve_interaction_target(), (TilePos{6, 8}));
  const std::size_t saves = rig.c.save_calls().size();
  const long denies = rig.sounds("error");
  rig.d.press(Key::x);
  EXPECT_EQ(rig.status(), voiced("Maple's project counter is inside."));
  // The door only gives a hint: the press neither saves nor plays the error sound, and no shop
  // opens.
  EXPECT_EQ(rig.c.save_calls().size(), saves);
  EXPECT_EQ(rig.sounds("error"), denies);
  EXPECT_FALSE(rig.c.shop()->visible());
}

// ---- a find carried home ----

struct ReturnRow {
  const char* name;
  bool full_bag;
  // This is the status expected after the dialogue closes; its wording depends on whether the
  // snacks fitted in the bag.
  std::string reward_line;
};

TEST(TalkPlaces, AScentFindCarriedHomeIsReturnedThroughAMeeting) {
  // The reward line uses the item's name in lower case, so it is built from the content. The cast
  // to unsigned char is needed because std::tolower is undefined for negative char values.
  const std::string snack = [] {
    std::string n = json::get_str(shipped_content().item("biscuitsnack"), "name");
    for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return n;
  }();
  const ReturnRow rows[] = {
      {"room in the bag", false, "Case closed · 50g and " + snack + " ×2."},
      {"a full bag", true, "Case closed · 50g; your bag is full, so " + snack + " ×2 waits in the journal."},
  };
  for (const ReturnRow& row : rows) {
    Rig rig;
    // This is a reference to the live record, so the checks after the press read the changed
    // values through it.
    Json& record = rig.d.record();
    record["day"] = 4;
    record["run"]["time_min"] = 720;
    // The case has to be open before the find is marked as carried; 720 minutes above is 12:00.
    ASSERT_TRUE(Scents::open_case(record, shipped_content(), "nanas_thimble").ok());
    record["scents"]["carrying"] = "nanas_thimble";
    if (row.full_bag) {
      // Each stone has its own id, so the stones cannot join one stack. The loop ends when
      // add_item refuses one, and the ASSERT stops the test if the bag still takes items after 64.
      for (int i = 0; rig.d.game().add_item({{"id", "stone_" + std::to_string(i)}, {"qty", 1}}); ++i) ASSERT_LT(i, 64);
    }
    rig.c._select_slot(0);  // a tool: nothing held
    rig.at("town", {20, 12}, Key::up);
    // The marker stands in for the villager on tile {20, 11}, straight ahead of the hero at {20,
    // 12}. It is placed before the move, since `marker` is empty once the layer owns the node.
    auto marker = std::make_unique<SleepFx>("nana");
    const PixelPos foot = tile_foot({20, 11});
    marker->set_position({foot.x, foot.y});
    rig.c.get_node("Villagers")->add_child(std::move(marker));
    // The flag is set before the press so that the event looked for below can be recorded.
    rig.c.set_meta("agent_economy_audit_enabled", true);
    const std::int64_t gold = json::get_int(record, "gold");
    const std::int64_t hearts = json::get_int(record["hearts"], "nana");
    const double xp = json::get_num(record["skills"]["foraging"], "xp");
    const long talks = rig.sounds("blip");

    rig.d.press(Key::x);
    EXPECT_EQ(rig.c.dialogue_beats(), 1u) << row.name;
    EXPECT_EQ(rig.c.hud()->dialogue_speaker(), "NANA") << row.name;
    EXPECT_EQ(rig.c.hud()->dialogue_text(),
              voiced("My thimble! Oh, you clever thing. It was my mother's, you know. Here, take these for the road."))
        << row.name;
    EXPECT_EQ(rig.sounds("blip"), talks + 1) << row.name;
    EXPECT_EQ(rig.c.save_calls().back().reason, "autosave") << row.name;
    // The case is closed and paid, the find handed over and the talk counted.
    const Json& scents = record["scents"];
    EXPECT_EQ(json::get_str(scents, "carrying"), "") << row.name;
    EXPECT_EQ(json::get_str(scents, "active"), "") << row.name;
    EXPECT_EQ(scents["resolved"], Json::array({"nanas_thimble"})) << row.name;
    EXPECT_EQ(json::get_int(record, "gold"), gold + 50) << row.name;
    EXPECT_EQ(rig.count("biscuitsnack"), row.full_bag ? 0 : 2) << row.name;
    // The search runs over the dumped text, so it proves the snacks are kept without fixing the
    // shape of the pending entry.
    if (row.full_bag) {
      EXPECT_NE(record["pending_rewards"].dump().find("biscuitsnack"), std::string::npos) << row.name;  // not lost
    }
    EXPECT_TRUE(json::get_bool(record["talked_today"], "nana")) << row.name;
    EXPECT_GT(json::get_int(record["hearts"], "nana"), hearts) << row.name;
    EXPECT_GT(json::get_num(record["skills"]["foraging"], "xp"), xp) << row.name;
    // Other events may be in the list as well; one with both the right source and the right type
    // is enough.
    bool audited = false;
    for (const Json& e : rig.c.agent_economy_events())
      audited |= json::get_str(e, "source") == "scent_return" && json::get_str(e, "type") == "scent_returned";
    EXPECT_TRUE(audited) << row.name;

    // Closing the line shows the reward in the status line.
    rig.d.press(Key::x);
    EXPECT_FALSE(rig.c._dialogue_is_open()) << row.name;
    EXPECT_EQ(rig.status(), voiced(row.reward_line)) << row.name;
    // Nothing is carried now, so the next TALK is a plain chat, not a second payment.
    rig.d.press(Key::x);
    EXPECT_EQ(json::get_int(record, "gold"), gold + 50) << row.name;
  }
}

}  // namespace
}  // namespace loamridge
