// Villagers on the maps: where a schedule's reference lands, how a sprite walks and
// animates, and that the layer shows exactly those whose place is on the current map.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "game/play_driver.hpp"
#include "game/villagers.hpp"
#include "platform/recording_canvas.hpp"
#include "sim/rules.hpp"
#include "ui/feel.hpp"
#include "world/overlays.hpp"
#include "support/content_fixture.hpp"
#include "support/game_fixture.hpp"

namespace loamridge {
namespace {

using testing::shipped_content;

// Tests villagers at three depths: the helpers that turn a schedule entry into a map and tile,
// single sprites in a bare node tree, and the villager layer in the running game. In the game, the
// clock in the record decides a villager's place; _spawn_npcs fills the layer for the loaded map,
// and _update_npcs_for_time moves those already there. Tests therefore set the clock, load the map
// and then spawn, in that order. Extra maps and villagers come from content copies that are built
// once and shared, so tests change the record and not the content.
TEST(VillagerPlaces, ReferencesResolveThroughTheAliases) {
  struct Case {
    const char* name;
    Json at;
    std::string map;
    int x, y;
  };
  const Case cases[] = {
      {"shop counter", Json{{"anchor", "shop:counter"}}, "store", 6, 4},
      {"shelter hall desk", Json{{"anchor", "shelter_hall:desk"}}, "shelter", 13, 5},
      {"festival bench", Json{{"anchor", "festival_plaza:bench"}}, "plaza", 10, 8},
      {"town shop door", Json{{"anchor", "town:shop_door"}}, "town", 6, 8},
      {"unknown anchor takes the first", Json{{"anchor", "store:nowhere"}}, "store", 7, 8},
      {"unknown map", Json{{"anchor", "atlantis:pier"}}, "atlantis", 1, 1},
      {"no anchor at all", Json::object(), "farm", 11, 9},
      {"a tile reference", Json{{"map", "forest"}, {"x", 4}, {"y", 7}}, "forest", 4, 7},
  };
  for (const Case& c : cases) {
    // The part before the colon names a map or an alias of one: shop:counter gives the store at 6,
    // 4. A map that is not known keeps its name and gets tile 1, 1, so the result always has a map
    // and a tile.
    const Json place = Villagers::resolve_position(shipped_content(), c.at);
    EXPECT_EQ(json::get_str(place, "map"), c.map) << c.name;
    EXPECT_EQ(json::get_int(place, "x"), c.x) << c.name;
    EXPECT_EQ(json::get_int(place, "y"), c.y) << c.name;
  }
}

// The shipped content plus a small open yard and a villager, rover, whose slots the tests set.
Json rover_slot(const char* from, const char* to, Json slot) {
  // The slot is taken by value, so the caller's JSON stays as it was. The hours may run past
  // midnight: an end of 26:00 is two in the morning.
  slot["days"] = "all";
  slot["from"] = from;
  slot["to"] = to;
  return slot;
}

const ContentDb& yard_content() {
  // Built at the first call and never freed, so the reference stays good for drivers that keep a
  // pointer to the content.
  static const ContentDb* db = [] {
    auto* d = new ContentDb(shipped_content());
    Json yard = testing::fixture_map("yard", 16, 12);
    yard["anchors"] = Json{{"start", {{"x", 1}, {"y", 1}}}, {"gate", {{"x", 14}, {"y", 10}}}};
    // With no warps the yard has no doors, so nobody can walk in or out of it; the later tests of
    // coming and going rely on this.
    yard["warps"] = Json::array();
    d->maps["yard"] = yard;
    // A circuit all morning; from noon another circuit whose points name no map.
    Json schedule = Json::array(
        {rover_slot("6:00", "12:00",
                    Json{{"map", "yard"},
                         {"at", {{"map", "yard"}, {"x", 2}, {"y", 2}}},
                         {"path", Json::array({Json{{"map", "yard"}, {"x", 8}, {"y", 2}},
                                               Json{{"map", "yard"}, {"x", 8}, {"y", 6}}})},
                         {"patrol", true}}),
         rover_slot("12:00", "26:00",
                    Json{{"map", "yard"},
                         {"at", {{"x", 2}, {"y", 9}}},
                         {"path", Json::array({Json{{"x", 12}, {"y", 9}}})},
                         {"patrol", true}})});
    d->data["npcs"]["npcs"].push_back(Json{{"id", "rover"}, {"name", "Rover"}, {"schedule", schedule}});
    // Names no map, which lets a later case show that a festival tile without one is taken to lie
    // on the plaza.
    d->data["festivals"]["shell"]["npcAnchors"]["rover"] = Json{{"x", 5}, {"y", 6}};
    return d;
  }();
  return *db;
}

// A running game on the given content, past the title and the opening dialogue. The content must
// outlive it, because the options hold just its address.
struct Yard {
  explicit Yard(const ContentDb& content = yard_content()) : d(options(content)) {
    d.press(Key::enter);  // NEW FARM
    d.finish_dialogue();
  }
  // Static because it runs in the constructor's initialiser list, before the driver exists.
  static PlayDriverOptions options(const ContentDb& content) {
    PlayDriverOptions o;
    o.content = &content;
    return o;
  }
  GameController& c() { return d.controller(); }
  VillagerSprite* rover() {
    auto* sprite = dynamic_cast<VillagerSprite*>(c().get_node("Villagers")->find_child("NPC_rover"));
    // A sprite waiting to be deleted can still be found by name, so it is treated as gone. Callers
    // get null for both cases.
    return sprite && !sprite->is_queued_for_deletion() ? sprite : nullptr;
  }
  // Gives -1 if the record has no whole number there, which no real time equals.
  std::int64_t clock() { return json::whole_or(Rules::lookup(d.record(), {"run", "time_min"}), -1); }
  PlayDriver d;
};

// The shipped roster plus a villager not yet moved in and two schedule actors that are not
// ambient, all of them in town all day if they were ever placed.
const ContentDb& roster_content() {
  static const ContentDb* db = [] {
    auto* d = new ContentDb(shipped_content());
    const Json in_town = Json::array({rover_slot("0:00", "26:00", Json{{"at", {{"anchor", "town:plaza"}}}})});
    // The flag named here is not set by the tests, so lockie appears in the roster on an ordinary
    // day but gets no sprite.
    d->data["npcs"]["npcs"].push_back(
        Json{{"id", "lockie"}, {"name", "Lockie"}, {"requiresFlag", "lockie_moved_in"}, {"schedule", in_town}});
    // This actor leaves the ambient field out and the next one sets it to false; a missing field
    // counts as false, so neither is placed.
    d->data["npcs"]["scheduleActors"].push_back(Json{{"id", "ghost"}, {"name", "Ghost"}, {"schedule", in_town}});
    d->data["npcs"]["scheduleActors"].push_back(
        Json{{"id", "shade"}, {"name", "Shade"}, {"ambient", false}, {"schedule", in_town}});
    return d;
  }();
  return *db;
}

// Two dogs come home from the shelter, in the record's order rather than the shelter's.
void adopt_mochi_then_clover(Json& record) {
  // Each source_id names the ambient dog that the resident replaces. The shelter lists clover
  // first, so this order shows which of the two lists the roster follows.
  record["residents"]["dogs"] =
      Json::array({Json{{"id", "resident_1"}, {"source_id", "mochi"}, {"name", "Biscotti"}, {"affection", 0}},
                   Json{{"id", "resident_2"}, {"source_id", "clover"}, {"name", "Dumpling"}, {"affection", 0}}});
}

std::vector<std::string> ids_of(const Json& roster) {
  std::vector<std::string> ids;
  for (const Json& entry : roster) ids.push_back(json::get_str(entry, "id"));
  return ids;
}

VillagerSprite* sprite_of(GameController& c, const std::string& id) {
  auto* sprite = dynamic_cast<VillagerSprite*>(c.get_node("Villagers")->find_child("NPC_" + id));
  return sprite && !sprite->is_queued_for_deletion() ? sprite : nullptr;
}

TEST(VillagerRoster, VillagersThenResidentDogsThenAmbientActors) {
  using Ids = std::vector<std::string>;
  Yard y(roster_content());
  GameController& c = y.c();
  y.d.record()["flags"]["wing_garden"] = true;  // rusty is out in town too
  y.d.record()["run"]["time_min"] = 10 * 60;
  const Ids villagers = {"nana", "salty", "biscuit", "anvil", "maple", "bruno", "lockie"};
  Ids expected = villagers;
  for (const char* id : {"clover", "mochi", "rusty", "juniper", "pickle", "toast"}) expected.push_back(id);
  // The roster is about who exists, not who is on screen: lockie is in it without the flag, and
  // the filter is applied when sprites are made.
  EXPECT_EQ(ids_of(c._scheduled_npcs()), expected);
  ASSERT_TRUE(c.world()->load_map("town"));
  // Works on the map that is loaded, so the load has to come first.
  c._spawn_npcs();
  for (const char* id : {"clover", "mochi", "rusty"}) EXPECT_NE(sprite_of(c, id), nullptr) << id;
  for (const char* id : {"ghost", "shade", "lockie"}) EXPECT_EQ(sprite_of(c, id), nullptr) << id;

  // Adopted, each dog stands in for its ambient self, after the villagers and before the rest.
  adopt_mochi_then_clover(y.d.record());
  const Json roster = c._scheduled_npcs();
  // Starts again from the seven villagers: the two residents take the places of clover and mochi,
  // and the other four ambient actors keep their order behind them.
  expected = villagers;
  for (const char* id : {"resident_1", "resident_2", "rusty", "juniper", "pickle", "toast"}) expected.push_back(id);
  EXPECT_EQ(ids_of(roster), expected);
  // The seven villagers fill indexes 0 to 6, so index 7 is the first resident, who was mochi. The
  // prop is set on the entry and must fit that dog.
  const Json& biscotti = roster[villagers.size()];
  EXPECT_EQ(json::get_str(biscotti, "resident_id"), "resident_1");
  EXPECT_EQ(json::get_str(biscotti, "source_id"), "mochi");
  EXPECT_EQ(json::get_str(biscotti, "prop"), "pup2");
  EXPECT_FALSE(json::truthy(json::at(biscotti, "ambient")));
  // Spawning again must also clear the ambient sprites made before the adoption, or each dog would
  // be seen twice.
  c._spawn_npcs();
  EXPECT_EQ(sprite_of(c, "mochi"), nullptr);
  EXPECT_EQ(sprite_of(c, "clover"), nullptr);
  EXPECT_NE(sprite_of(c, "rusty"), nullptr);

  // The dogs keep the farm's hours, as sprites that carry who they are.
  ASSERT_TRUE(c.world()->load_map("farm"));
  c._spawn_npcs();
  const std::pair<const char*, const char*> dogs[] = {{"resident_1", "Biscotti"}, {"resident_2", "Dumpling"}};
  for (std::size_t i = 0; i < 2; ++i) {
    const auto [id, name] = dogs[i];
    // Resident i stands at index 7 + i, the order in which the record lists the dogs.
    const Json place = c._npc_slot_resolved(roster[villagers.size() + i]);
    ASSERT_EQ(json::get_str(place, "map"), "farm") << id;
    VillagerSprite* dog = sprite_of(c, id);
    ASSERT_NE(dog, nullptr) << id;
    EXPECT_EQ(dog->get_meta("villager_id"), id);
    EXPECT_EQ(dog->get_meta("resident_id"), id);
    EXPECT_EQ(dog->get_meta("resident_name"), name);
  }
  EXPECT_EQ(sprite_of(c, "clover"), nullptr);
}

TEST(VillagerRoster, AFestivalDayPutsEveryoneOnThePlazaAndTheAmbientActorsNowhere) {
  Yard y(roster_content());
  GameController& c = y.c();
  adopt_mochi_then_clover(y.d.record());
  y.d.record()["flags"]["wing_garden"] = true;
  y.d.record()["run"]["festival"] = Json{{"id", "ballday"}, {"flow", "timedPickup"}};
  const TilePos stage{14, 6};
  // Those with a festival anchor get their own tile, while lockie and the two residents have none
  // and share the stage. Here lockie is placed without the flag, unlike on an ordinary day.
  const std::map<std::string, TilePos> at = {{"nana", {10, 8}},   {"salty", {12, 8}},     {"biscuit", {16, 8}},
                                             {"anvil", {18, 8}},  {"maple", {9, 12}},     {"bruno", {19, 12}},
                                             {"lockie", stage},   {"resident_1", stage},  {"resident_2", stage}};
  // Mid-morning the pups would be in town, and at night the villagers in their beds.
  for (int time : {10 * 60, 23 * 60 + 30}) {
    y.d.record()["run"]["time_min"] = time;
    for (const Json& entry : c._scheduled_npcs()) {
      const std::string id = json::get_str(entry, "id");
      const Json place = c._npc_slot_resolved(entry);
      const auto it = at.find(id);
      // Whoever is not in the table is an ambient actor, and the festival gives them an empty
      // place, so no map can show them.
      if (it == at.end()) {
        EXPECT_TRUE(place.empty()) << id << " at " << time;
        continue;
      }
      EXPECT_EQ(json::get_str(place, "map"), "plaza") << id << " at " << time;
      EXPECT_EQ(json::get_int(place, "x"), it->second.x) << id << " at " << time;
      EXPECT_EQ(json::get_int(place, "y"), it->second.y) << id << " at " << time;
      // At 23:30 the usual schedule would have villagers asleep; the festival overrides that too.
      EXPECT_FALSE(json::truthy(json::at(place, "sleeping"))) << id << " at " << time;
    }
    ASSERT_TRUE(c.world()->load_map("plaza"));
    c._spawn_npcs();
    // The exact count of nine rules out sleep markers and strangers, which the lookups by name
    // below would miss.
    EXPECT_EQ(c.get_node("Villagers")->child_count(), at.size()) << time;
    for (const auto& [id, tile] : at) {
      VillagerSprite* sprite = sprite_of(c, id);
      ASSERT_NE(sprite, nullptr) << id << " at " << time;
      EXPECT_EQ(sprite->position(), Villagers::foot_point(tile.x, tile.y)) << id;
    }
    ASSERT_TRUE(c.world()->load_map("town"));
    c._spawn_npcs();
    EXPECT_EQ(c.get_node("Villagers")->child_count(), 0u) << time;
  }
}

TEST(VillagerPlaces, TileReferencesWithoutAMapLieOnTheirSlotsMap) {
  Yard y;
  struct Case {
    const char* name;
    Json slot;
    bool festival;
    std::string map;
    int x, y;
  };
  const Case cases[] = {
      {"no map, the slot's map", Json{{"map", "yard"}, {"at", {{"x", 3}, {"y", 4}}}}, false, "yard", 3, 4},
      {"no map, only x", Json{{"map", "forest"}, {"at", {{"x", 3}}}}, false, "forest", 3, 1},
      {"no map and a slot without one: the farm, not its start", Json{{"at", {{"x", 3}, {"y", 4}}}}, false, "farm", 3, 4},
      {"a map of its own wins", Json{{"map", "town"}, {"at", {{"map", "forest"}, {"x", 4}, {"y", 7}}}}, false, "forest", 4, 7},
      {"an anchor ignores the slot's map", Json{{"map", "town"}, {"at", {{"anchor", "shop:counter"}}}}, false, "store", 6, 4},
      {"neither tile nor anchor: the farm's start", Json{{"map", "town"}, {"at", Json::object()}}, false, "farm", 11, 9},
      {"a festival's tile lies on the plaza", Json::object(), true, "plaza", 5, 6},
  };
  for (const Case& c : cases) {
    // The cases share one game, so the festival is written each time, as null when there is none;
    // otherwise a festival case would leak into the rows after it.
    y.d.record()["run"]["festival"] = c.festival ? Json{{"id", "ballday"}, {"flow", "timedPickup"}} : Json();
    // The slot covers the whole day, so the result does not depend on the clock. The festival case
    // has an empty slot and takes its tile from rover's festival anchor.
    const Json entry = {{"id", "rover"}, {"schedule", Json::array({rover_slot("0:00", "26:00", c.slot)})}};
    const Json place = y.c()._npc_slot_resolved(entry);
    EXPECT_EQ(json::get_str(place, "map"), c.map) << c.name;
    EXPECT_EQ(json::get_int(place, "x"), c.x) << c.name;
    EXPECT_EQ(json::get_int(place, "y"), c.y) << c.name;
  }
}

TEST(VillagerPlaces, LegsFaceTheirLargerChange) {
  struct Case {
    Vec2 to;
    const char* facing;
  };
  // The sideways facing wins only when its change is strictly larger: -10 against 3 gives W, but 5
  // against 5 gives S. Y grows downwards, so a positive change is south, and no change at all
  // falls to N.
  const Case cases[] = {{{10, 0}, "E"}, {{-10, 3}, "W"}, {{2, 10}, "S"}, {{0, -10}, "N"},
                        {{5, 5}, "S"},  {{5, -5}, "N"},  {{0, 0}, "N"}};
  for (const Case& c : cases) EXPECT_EQ(Villagers::leg_facing({0, 0}, c.to), c.facing) << c.to.x << "," << c.to.y;
}

std::shared_ptr<Image> blank(int w, int h) {
  auto img = std::make_shared<Image>();
  img->width = w;
  img->height = h;
  // Four bytes for each pixel, set to 255, which makes a fully opaque white image.
  img->rgba.assign(static_cast<std::size_t>(w * h * 4), 255);
  return img;
}

TEST(VillagerSprite, WalksAtThreeTilesASecondAndAnimatesItsFrames) {
  MemoryAssetStore assets;
  for (int f = 0; f < 3; ++f) {
    assets.add_image("assets/art/char.nana.E." + std::to_string(f) + ".png", blank(32, 48));
    assets.add_image("assets/art/char.nana.S." + std::to_string(f) + ".png", blank(32, 48));
  }
  NodeTree tree;
  auto* sprite = tree.root().add_child(std::make_unique<VillagerSprite>("nana", "", assets));
  EXPECT_EQ(sprite->name(), "NPC_nana");
  EXPECT_EQ(sprite->get_meta("villager_id"), "nana");
  sprite->put_at(Villagers::foot_point(5, 5));
  // Three tiles at three tiles a second take one second, so the check after half a second finds
  // the sprite in mid-walk.
  sprite->walk({Villagers::foot_point(8, 5)});
  EXPECT_EQ(sprite->facing, "E");
  std::vector<int> frames;
  for (int i = 0; i < 30; ++i) {  // half a second
    tree.process_frame(1.0 / 60.0);
    // Records a frame number only when it changes, so the list shows the order of the frames and
    // not how long each was held.
    if (frames.empty() || frames.back() != sprite->frame) frames.push_back(sprite->frame);
  }
  // Half a second at three tiles a second is 1.5 tiles, or 48 pixels with tiles of 32.
  EXPECT_NEAR(sprite->position().x, Villagers::foot_point(5, 5).x + 48.0, 2.0);
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0, 1}));
  // 30 and 40 steps make about 1.17 seconds, just past the one-second walk. By then the sprite
  // must stand exactly on its target and have turned south.
  for (int i = 0; i < 40; ++i) tree.process_frame(1.0 / 60.0);
  EXPECT_FALSE(sprite->walking);
  EXPECT_EQ(sprite->facing, "S");
  EXPECT_EQ(sprite->position(), Villagers::foot_point(8, 5));
}

std::shared_ptr<Image> art(const std::string& path) {
  auto img = blank(32, 48);
  // The path becomes the image's name, so a recorded draw tells which file was shown.
  img->name = path;
  return img;
}

// The image a lone sprite draws this frame, by name, with where it lands.
std::optional<DrawRecord> drawn(NodeTree& tree) {
  RecordingCanvas canvas;
  tree.draw(canvas);
  // Takes the first texture drawn, which is enough with one sprite in the tree. An empty result
  // means that no image was drawn.
  for (const DrawRecord& r : canvas.records)
    if (r.op == DrawOp::texture) return r;
  return std::nullopt;
}

TEST(VillagerSprite, FramesCountedToEightWrappedAndFallingBackToTheSouthFirst) {
  MemoryAssetStore assets;
  auto add = [&](const char* id, const char* facing, int frame) {
    const std::string path = "assets/art/char." + std::string(id) + "." + facing + "." + std::to_string(frame) + ".png";
    assets.add_image(path, art(path));
  };
  for (int f = 0; f < 10; ++f) add("tess", "E", f);
  for (int f : {0, 1, 2, 4}) add("tess", "N", f);  // the gap ends the count
  add("tess", "S", 0);
  // Ten frames are stored but the count stops at 8. North has frames 0, 1, 2 and 4, and counting
  // ends at the missing 3, so its fourth image is never used.
  EXPECT_EQ(Villagers::available_frames(assets, "tess", "E"), 8);
  EXPECT_EQ(Villagers::available_frames(assets, "tess", "N"), 3);
  EXPECT_EQ(Villagers::available_frames(assets, "tess", "S"), 1);
  EXPECT_EQ(Villagers::available_frames(assets, "tess", "W"), 0);
  EXPECT_EQ(Villagers::available_frames(assets, "nobody", "S"), 0);

  NodeTree tree;
  auto* tess = tree.root().add_child(std::make_unique<VillagerSprite>("tess", "", assets));
  struct Case {
    TilePos to;
    const char* facing;
    std::vector<std::string> shown;  // each frame the walk shows, in turn
  };
  // The walks follow on from each other: each starts where the one before ended, so a changed
  // target also changes the next row's direction.
  const Case cases[] = {
      {{12, 5}, "E", {"E.0", "E.1", "E.2", "E.3", "E.4", "E.5", "E.6", "E.7", "E.0", "E.1"}},
      {{12, 1}, "N", {"N.0", "N.1", "N.2", "N.0"}},
      {{9, 1}, "W", {"S.0"}},  // no frames of its own: the south's first, standing still
  };
  tess->put_at(Villagers::foot_point(2, 5));
  for (const Case& c : cases) {
    tess->walk({Villagers::foot_point(c.to.x, c.to.y)});
    EXPECT_EQ(tess->facing, c.facing);
    std::vector<std::string> shown;
    while (tess->walking) {
      const auto r = drawn(tree);
      ASSERT_TRUE(r.has_value()) << c.facing;
      // Keeps the three characters after the common start, so assets/art/char.tess.E.0.png becomes
      // E.0.
      const std::string name = r->text.substr(std::string("assets/art/char.tess.").size(), 3);
      if (shown.empty() || shown.back() != name) shown.push_back(name);
      tree.process_frame(0.01);
    }
    // A walk may run through more frames than the table lists, so the tail is cut. The smaller of
    // the two sizes is used, so a list that is too short is not padded and still fails.
    shown.resize(std::min(shown.size(), c.shown.size()));
    EXPECT_EQ(shown, c.shown) << c.facing;
  }

  // A pup's prop stands for every facing and frame; a villager with no art draws nothing.
  for (const int f : {0, 1}) add("pupster", "S", f);
  // The pup also has walking images of its own, which must lose to the prop. The prop's number is
  // one more than the file's: pup3 draws prop.pup.2.png.
  assets.add_image("assets/art/prop.pup.2.png", art("assets/art/prop.pup.2.png"));
  NodeTree pup_tree;
  auto* pup = pup_tree.root().add_child(std::make_unique<VillagerSprite>("pupster", "pup3", assets));
  pup->walk({Villagers::foot_point(3, 0)});
  for (int i = 0; i < 30; ++i) {
    pup_tree.process_frame(0.05);
    const auto r = drawn(pup_tree);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->text, "assets/art/prop.pup.2.png");
  }
  NodeTree bare_tree;
  bare_tree.root().add_child(std::make_unique<VillagerSprite>("nobody", "", assets));
  EXPECT_FALSE(drawn(bare_tree).has_value());
}

TEST(VillagerSprite, TheIdleCycleBobsAndTakesFrameOneForItsSecondHalf) {
  MemoryAssetStore assets;
  for (const char* path : {"assets/art/char.duo.S.0.png", "assets/art/char.duo.S.1.png", "assets/art/char.solo.S.0.png"})
    assets.add_image(path, art(path));
  NodeTree tree;
  auto* duo = tree.root().add_child(std::make_unique<VillagerSprite>("duo", "", assets));
  auto* solo = tree.root().add_child(std::make_unique<VillagerSprite>("solo", "", assets));
  const Vec2 foot = Villagers::foot_point(4, 4);
  duo->put_at(foot);
  solo->put_at(Villagers::foot_point(9, 4));
  std::set<int> bobs;
  for (int step = 1; step <= 2 * 140; ++step) {  // two cycles of 1400 ms in 10 ms steps
    tree.process_frame(0.01);
    // The time within the current cycle: both sprites start at 0 and move on 10 ms a step, so step
    // 141 is at 10 again.
    const int t = (step * 10) % Feel::IDLE_BOB_MS;
    // The wave reaches 1.5 pixels and is rounded to whole ones: at 350 ms the sine is 1 and 1.5
    // rounds to 2, at 1050 ms it gives -2.
    const int bob = static_cast<int>(std::round(1.5 * std::sin(2.0 * std::numbers::pi * t / 1400.0)));
    ASSERT_EQ(duo->bob, bob) << t;
    ASSERT_EQ(duo->frame, t >= 700 ? 1 : 0) << t;
    ASSERT_EQ(solo->bob, bob) << t;
    // With a single image there is no frame 1 to switch to, so this sprite bobs but keeps frame 0
    // for the whole cycle.
    ASSERT_EQ(solo->frame, 0) << t;
    bobs.insert(bob);
    if (t == 350) {  // the image rides the bob, its bottom a quarter tile below the feet
      RecordingCanvas canvas;
      tree.draw(canvas);
      const auto r = std::find_if(canvas.records.begin(), canvas.records.end(),
                                  [](const DrawRecord& d) { return d.text.find("char.duo.") != std::string::npos; });
      ASSERT_NE(r, canvas.records.end());
      // The image is centred on the feet, 16 pixels to each side. At 350 ms the bob is 2, so the
      // top lies at 48 - 8 - 2 = 38 pixels above them.
      EXPECT_EQ(r->screen_rect(), (Rect2{foot.x - 16, foot.y - 48 + 8 + bob, 32, 48}));
    }
  }
  // Proves that the loop went through the whole range in both directions and did not just compare
  // zeros.
  EXPECT_EQ(bobs, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(VillagerLayer, ShowsExactlyThoseWhosePlaceIsOnThisMap) {
  PlayDriverOptions options;
  options.content = &shipped_content();
  PlayDriver d(options);
  d.press(Key::enter);  // NEW FARM
  GameController& c = d.controller();
  for (const char* map : {"town", "farm", "shelter", "store"}) {
    for (int time : {6 * 60, 10 * 60, 14 * 60 + 30, 19 * 60, 23 * 60 + 30}) {
      d.record()["run"]["time_min"] = time;
      ASSERT_TRUE(c.world()->load_map(map));
      // Called with no frame since the last pass, so the layer must be emptied of the old sprites
      // at once.
      c._spawn_npcs();
      for (const Json& entry : c._scheduled_npcs()) {
        const std::string id = json::get_str(entry, "id");
        const Json place = c._npc_slot_resolved(entry);
        const bool here = json::get_str(place, "map") == map;
        const bool asleep = json::truthy(json::at(place, "sleeping"));
        Node* layer = c.get_node("Villagers");
        ASSERT_NE(layer, nullptr);
        // The comparison works both ways: a missing sprite fails, and so does one that should not
        // be here. The plain lookup would also find a sprite left over from the pass before.
        EXPECT_EQ(layer->find_child("NPC_" + id) != nullptr, here && !asleep) << id << " on " << map << " at " << time;
        EXPECT_EQ(layer->find_child("SleepFX_" + id) != nullptr, here && asleep) << id << " on " << map << " at " << time;
      }
    }
  }
}

TEST(VillagerLayer, APatrolRunsOnAcrossClockBatchesAndRestartsWhenTheSlotChanges) {
  Yard y;
  y.d.record()["run"]["time_min"] = 6 * 60;
  ASSERT_TRUE(y.c().world()->load_map("yard"));
  y.c()._spawn_npcs();
  VillagerSprite* rover = y.rover();
  ASSERT_NE(rover, nullptr);
  ASSERT_TRUE(rover->patrolling);
  const Vec2 start = Villagers::foot_point(2, 2), corner = Villagers::foot_point(8, 6);
  // A frame moves the sprite 3 × 32 / 60 = 1.6 pixels, and a reach of 1 pixel on either side is 2
  // pixels wide, so a point on the circuit can't be stepped over.
  auto near = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y) < 1.0; };

  // Two laps of the 20-tile circuit take about 13 s, some seven clock batches.
  int laps = 0;
  bool past_corner = false;
  double travelled = 0;
  Vec2 was = rover->position();
  for (int i = 0; i < 60 * 14; ++i) {
    y.d.frame();
    // A clock batch must leave the sprite alone; a replacement made for the same slot would begin
    // the circuit again from its start.
    ASSERT_EQ(y.rover(), rover);
    ASSERT_TRUE(rover->patrolling) << "frame " << i << " at " << y.clock();
    ASSERT_FALSE(rover->walking) << "frame " << i;
    travelled += std::hypot(rover->position().x - was.x, rover->position().y - was.y);
    was = rover->position();
    if (near(was, corner)) past_corner = true;
    // A return to the start counts only after the far corner was passed, so the several frames
    // spent near the start don't count as laps of their own.
    if (past_corner && near(was, start)) {
      ++laps;
      past_corner = false;
    }
  }
  EXPECT_GE(y.clock(), 6 * 60 + 70);
  EXPECT_EQ(laps, 2);
  // 14 seconds at three tiles a second are 42 tiles: two laps of 20 and 2 tiles more, which is why
  // the lap count is exactly 2.
  EXPECT_NEAR(travelled, 14 * NPC_WALK_TILES_PER_SEC * TILE_SIZE, 4.0);  // never held up or sent back

  // Noon: the morning circuit stops where rover stands, who walks to the new place and only
  // there takes up the new circuit, along the row that names no map.
  y.d.record()["run"]["time_min"] = 11 * 60 + 50;
  // The clock moves on in steps of ten minutes, so the first change after 11:50 lands on 12:00,
  // right where the slot changes.
  const std::int64_t before = y.clock();
  while (y.clock() == before) y.d.frame();
  ASSERT_EQ(y.clock(), 12 * 60);
  ASSERT_EQ(y.rover(), rover);  // still on the yard
  EXPECT_FALSE(rover->patrolling);
  EXPECT_TRUE(rover->walking);
  const Vec2 noon = Villagers::foot_point(2, 9), far_end = Villagers::foot_point(12, 9);
  bool arrived = false, patrolled_from_there = false, reached_far_end = false;
  for (int i = 0; i < 60 * 12 && !reached_far_end; ++i) {
    y.d.frame();
    ASSERT_EQ(y.rover(), rover);
    // The three flags must come true in this order: standing at the new place, patrolling after
    // that, then the far end. A new circuit taken up before the arrival would leave the second one
    // unset.
    if (!rover->walking && !rover->patrolling && near(rover->position(), noon)) arrived = true;
    if (rover->patrolling && arrived) patrolled_from_there = true;
    if (patrolled_from_there && near(rover->position(), far_end)) reached_far_end = true;
  }
  EXPECT_TRUE(arrived);
  EXPECT_TRUE(patrolled_from_there);
  EXPECT_TRUE(reached_far_end);
}

// The yard again, beside a pen of the same size cut in two by a wall down column 8, with a
// door to town on its west side and one to the forest on its east. Dash keeps hourly places
// across them.
const ContentDb& pen_content() {
  static const ContentDb* db = [] {
    auto* d = new ContentDb(yard_content());
    Json pen = testing::fixture_map("pen", 16, 12);
    Json solid = Json::array();
    std::vector<std::uint32_t> words(16 * 12 / 32, 0u);
    // The map's solid tiles are one bit each, 32 to a word, so a word holds two rows of 16. Tile 8
    // of row 0 is bit 8 of word 0, row 1 gives bit 24 of the same word, and row 2 is bit 8 of word
    // 1.
    for (int y = 0; y < 12; ++y) words[static_cast<std::size_t>((y * 16 + 8) / 32)] |= 1u << ((y * 16 + 8) % 32);
    for (const std::uint32_t w : words) solid.push_back(w);
    pen["solid"] = solid;
    pen["anchors"] = Json{{"start", {{"x", 2}, {"y", 5}}}};
    // Both doors lie in row 5, on opposite sides of the wall. From either one, half the pen can't
    // be reached, which gives cases with a door but no way to the place.
    pen["warps"] = Json::array({Json{{"x", 0}, {"y", 5}, {"to", "town"}, {"anchor", "start"}},
                                Json{{"x", 15}, {"y", 5}, {"to", "forest"}, {"anchor", "start"}}});
    d->maps["pen"] = pen;
    auto hour = [](int h, Json slot) {
      return rover_slot((std::to_string(h) + ":00").c_str(), (std::to_string(h + 1) + ":00").c_str(), std::move(slot));
    };
    auto tile = [](const char* map, int x, int y) { return Json{{"map", map}, {"at", {{"map", map}, {"x", x}, {"y", y}}}}; };
    const Json town = Json{{"at", {{"anchor", "town:plaza"}}}};
    // One place an hour, so a test picks a situation by setting the clock to the half hour: 7:30
    // and 8:30 are two tiles of the yard, 11:30 and 12:30 the two sides of the pen. At nine the
    // third part of the anchor puts dash to sleep at the yard's gate.
    const Json schedule = Json::array({hour(6, town), hour(7, tile("yard", 3, 3)), hour(8, tile("yard", 12, 8)),
                                       hour(9, Json{{"at", {{"anchor", "yard:gate:sleep"}}}}), hour(10, town),
                                       hour(11, tile("pen", 3, 3)), hour(12, tile("pen", 12, 3)), hour(13, town),
                                       hour(14, tile("pen", 12, 8))});
    d->data["npcs"]["npcs"].push_back(Json{{"id", "dash"}, {"name", "Dash"}, {"schedule", schedule}});
    return d;
  }();
  return *db;
}

// Changes the record and nothing else: sprites stay as they are until the layer is updated,
// spawned again, or reached by a clock batch.
void set_clock(Yard& y, int minutes) { y.d.record()["run"]["time_min"] = minutes; }

TEST(VillagerLayer, ComingAndGoingOnAMapWithoutDoors) {
  Yard y(pen_content());
  GameController& c = y.c();
  set_clock(y, 6 * 60 + 30);
  ASSERT_TRUE(c.world()->load_map("yard"));
  c._spawn_npcs();
  EXPECT_EQ(sprite_of(c, "dash"), nullptr);  // in town

  // From town with no door this way: straight onto the place.
  set_clock(y, 7 * 60 + 30);
  c._update_npcs_for_time();
  VillagerSprite* dash = sprite_of(c, "dash");
  ASSERT_NE(dash, nullptr);
  EXPECT_FALSE(dash->walking);
  EXPECT_EQ(dash->position(), Villagers::foot_point(3, 3));

  // A place further along the same map: walked to at three tiles a second, each leg facing
  // its way, the draw order with the feet, facing south at the end.
  set_clock(y, 8 * 60 + 30);
  c._update_npcs_for_time();
  ASSERT_EQ(sprite_of(c, "dash"), dash);
  ASSERT_TRUE(dash->walking);
  int frames = 0;
  for (Vec2 was = dash->position(); dash->walking && frames < 600; ++frames) {
    // Read before the frame, because a leg may end during it and the sprite would then already
    // face the next way.
    const std::string facing = dash->facing;  // the way of the leg this frame walks on
    y.d.frame();
    ASSERT_EQ(sprite_of(c, "dash"), dash);
    const Vec2 now = dash->position();
    EXPECT_EQ(dash->z_index(), static_cast<int>(now.y));
    // A frame that rounds a corner moves along both axes and has no single right facing, so it is
    // left out.
    const bool straight = std::abs(now.x - was.x) < 1e-6 || std::abs(now.y - was.y) < 1e-6;  // not round a turn
    if (now != was && straight) {
      EXPECT_EQ(facing, Villagers::leg_facing(was, now)) << "frame " << frames;
    }
    was = now;
  }
  // From 3, 3 to 12, 8 is 9 tiles across and 5 down: 14 tiles in about 4.67 seconds. The 600
  // frames allowed by the loop leave ample room.
  const double seconds = (9 + 5) / NPC_WALK_TILES_PER_SEC;  // the 14 steps between the tiles
  EXPECT_NEAR(frames * PLAY_STEP, seconds, 2 * PLAY_STEP);
  EXPECT_EQ(dash->position(), Villagers::foot_point(12, 8));
  EXPECT_EQ(dash->facing, "S");

  // Off to town with no door to walk to: gone at once.
  set_clock(y, 10 * 60 + 30);
  c._update_npcs_for_time();
  // Looked up without the filter for waiting deletions and with no frame in between, so the sprite
  // must already be out of the layer.
  EXPECT_EQ(c.get_node("Villagers")->find_child("NPC_dash"), nullptr);

  // Asleep here: only the marker, gone again when the place is elsewhere.
  set_clock(y, 9 * 60 + 30);
  c._update_npcs_for_time();
  EXPECT_EQ(sprite_of(c, "dash"), nullptr);
  auto* marker = dynamic_cast<SleepFx*>(c.get_node("Villagers")->find_child("SleepFX_dash"));
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->position(), Villagers::foot_point(14, 10));
  EXPECT_EQ(marker->villager_id, "dash");
  set_clock(y, 10 * 60 + 30);
  c._update_npcs_for_time();
  EXPECT_EQ(c.get_node("Villagers")->find_child("SleepFX_dash"), nullptr);
  EXPECT_EQ(sprite_of(c, "dash"), nullptr);
}

TEST(VillagerLayer, WithoutAPathArrivalsArePutLeaversVanishOthersJump) {
  Yard y(pen_content());
  GameController& c = y.c();
  set_clock(y, 10 * 60 + 30);
  ASSERT_TRUE(c.world()->load_map("pen"));
  c._spawn_npcs();
  ASSERT_EQ(sprite_of(c, "dash"), nullptr);

  // In from town through the west door, which has a way to the place.
  set_clock(y, 11 * 60 + 30);
  c._update_npcs_for_time();
  VillagerSprite* dash = sprite_of(c, "dash");
  ASSERT_NE(dash, nullptr);
  // Checked before a frame runs: the sprite begins on the door's own tile, the warp that leads to
  // where dash was.
  EXPECT_EQ(dash->tile(), (TilePos{0, 5}));
  EXPECT_TRUE(dash->walking);
  // From the door at 0, 5 to 3, 3 is 5 tiles, about 1.67 seconds, so two seconds are enough to
  // arrive.
  y.d.wait(2.0);
  ASSERT_EQ(sprite_of(c, "dash"), dash);
  EXPECT_FALSE(dash->walking);
  EXPECT_EQ(dash->position(), Villagers::foot_point(3, 3));

  // Across the wall: a jump.
  set_clock(y, 12 * 60 + 30);
  c._update_npcs_for_time();
  // Same map and same sprite: when no path exists, it is moved to the new tile and not made anew.
  ASSERT_EQ(sprite_of(c, "dash"), dash);
  EXPECT_FALSE(dash->walking);
  EXPECT_EQ(dash->position(), Villagers::foot_point(12, 3));

  // Off to town, whose door is across the wall: gone at once, not left walking nowhere.
  set_clock(y, 13 * 60 + 30);
  c._update_npcs_for_time();
  EXPECT_EQ(sprite_of(c, "dash"), nullptr);
  // Gives a waiting deletion its frame, after which even the plain lookup must find nothing.
  y.d.frame();
  EXPECT_EQ(c.get_node("Villagers")->find_child("NPC_dash"), nullptr);

  // Back from town to the wall's far side: put onto the place.
  set_clock(y, 14 * 60 + 30);
  c._update_npcs_for_time();
  // The sprite from before is gone, so the old pointer must not be used and the new one is looked
  // up. Dash comes from town, but that door is on the wrong side of the wall, so the sprite starts
  // on its place.
  dash = sprite_of(c, "dash");
  ASSERT_NE(dash, nullptr);
  EXPECT_FALSE(dash->walking);
  EXPECT_FALSE(dash->departing);
  EXPECT_EQ(dash->position(), Villagers::foot_point(12, 8));
}

TEST(VillagerLayer, ASpriteDiscardedMidWalkIsNeverTouchedAgain) {
  struct Case {
    const char* name;
    std::function<void(Yard&)> discard;
    bool placed_again;
  };
  // Each runs on real frames so a walker left behind would be advanced into freed memory.
  auto tick_from = [](int minutes) {
    return [minutes](Yard& y) {
      set_clock(y, minutes);
      // Waits for the clock's next ten-minute batch, so the layer is updated by the game itself.
      // From 8:50 that reaches the sleeping hour, and from 10:20 a time when dash belongs in town.
      for (int i = 0; i < 60 * 3 && y.clock() == minutes; ++i) y.d.frame();
      ASSERT_NE(y.clock(), minutes);
    };
  };
  const Case cases[] = {
      {"placed anew", [](Yard& y) { y.c()._spawn_npcs(); }, true},
      {"falling asleep", tick_from(8 * 60 + 50), false},
      {"leaving with no door", tick_from(10 * 60 + 20), false},
  };
  for (const Case& k : cases) {
    Yard y(pen_content());
    GameController& c = y.c();
    set_clock(y, 7 * 60 + 50);
    ASSERT_TRUE(c.world()->load_map("yard"));
    c._spawn_npcs();
    VillagerSprite* dash = sprite_of(c, "dash");
    ASSERT_NE(dash, nullptr) << k.name;
    // The batch at 8:00 starts the walk from 3, 3 to 12, 8, which takes about 4.67 seconds; half a
    // second later dash is still well on the way.
    for (int i = 0; i < 60 * 3 && y.clock() < 8 * 60; ++i) y.d.frame();
    ASSERT_TRUE(dash->walking) << k.name;
    y.d.wait(0.5);
    ASSERT_TRUE(dash->walking) << k.name;
    // Watches the sprite without keeping it alive. After the discard the raw pointer may be dead,
    // so this handle is what tells whether the sprite was freed.
    const std::weak_ptr<void> life = dash->lifetime();
    k.discard(y);
    y.d.wait(6.0);  // past the end the walk would have had
    EXPECT_TRUE(life.expired()) << k.name;
    VillagerSprite* now = sprite_of(c, "dash");
    EXPECT_EQ(now != nullptr, k.placed_again) << k.name;
    if (now) {
      EXPECT_FALSE(now->walking) << k.name;
      // The new sprite is put straight onto the place that the old one was walking to, with no
      // walk of its own.
      EXPECT_EQ(now->position(), Villagers::foot_point(12, 8)) << k.name;
    }
  }
}

TEST(VillagerLayer, ALeaverWalksToTheDoorAndIsGone) {
  PlayDriverOptions options;
  options.content = &shipped_content();
  PlayDriver d(options);
  d.press(Key::enter);
  GameController& c = d.controller();
  // Find someone in town at one hour and elsewhere the next.
  ASSERT_TRUE(c.world()->load_map("town"));
  // The shipped schedules are searched in steps of ten minutes, so the test does not depend on a
  // particular villager or hour.
  for (int time = 6 * 60; time < 22 * 60; time += 10) {
    d.record()["run"]["time_min"] = time;
    c._spawn_npcs();
    // The sprites were placed for the earlier time; moving the clock on before the update makes
    // the layer see a change of place.
    d.record()["run"]["time_min"] = time + 10;
    for (const Json& entry : c._scheduled_npcs()) {
      const std::string id = json::get_str(entry, "id");
      Node* before = c.get_node("Villagers")->find_child("NPC_" + id);
      const std::string next = json::get_str(c._npc_slot_resolved(entry), "map");
      // Passes over those who have no sprite in town, who stay there, or who have no place at all
      // next.
      if (!before || next == "town" || next.empty()) continue;
      c._update_npcs_for_time();
      auto* leaving = dynamic_cast<VillagerSprite*>(c.get_node("Villagers")->find_child("NPC_" + id));
      if (!leaving) continue;  // no door that way: gone at once
      EXPECT_TRUE(leaving->departing);
      // Gone at the door; later the schedule may well bring a new sprite back in.
      bool gone = false;
      for (int step = 0; step < 300 && !gone; ++step) {
        d.wait(0.1);
        Node* now = c.get_node("Villagers")->find_child("NPC_" + id);
        // Another sprite may already have come in under the same name. It is not departing, which
        // tells it from the one that left.
        gone = now == nullptr || !dynamic_cast<VillagerSprite*>(now)->departing;
      }
      EXPECT_TRUE(gone) << id;
      // One villager seen through to the door is enough. If the search ends without any, the test
      // is reported as skipped and not as passed.
      return;
    }
  }
  GTEST_SKIP() << "nobody leaves town through a door in the shipped schedules";
}

}  // namespace
}  // namespace loamridge
