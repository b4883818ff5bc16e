// Props, state sprites, lights, exit guides, the scent overlay, the sleeping marker and the
// weather, over small fixture maps and records.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/assets.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "support/shipped_content.hpp"
#include "world/hero.hpp"
#include "world/overlays.hpp"
#include "world/world.hpp"
#include "world/world_sprites.hpp"

namespace loamridge {
namespace {

// Builds an opaque mid-grey picture whose name is the bare file name; sprites' textures are later
// recognised by that name.
std::shared_ptr<Image> picture(const std::string& name, int w = 32, int h = 32) {
  auto img = std::make_shared<Image>(w, h, name);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img->set_pixel(x, y, Color(0.5f, 0.5f, 0.5f, 1));
  return img;
}

// Builds the smallest map the tests load: one ground entry for each cell, all index 0, which is
// the single terrain, grass. Warps are left out, and tests that need them add them to the returned
// JSON.
Json plain_map(int w, int h, Json decor = Json::array()) {
  Json ground = Json::array();
  for (int i = 0; i < w * h; ++i) ground.push_back(0);
  return {{"w", w}, {"h", h}, {"ground", ground}, {"terrains", {"grass"}}, {"decor", decor}, {"anchors", Json::object()}};
}

// A world over hand-made content instead of the shipped files. Tests change the maps, art and
// record first and then call load, or call refresh_state to have later record changes show. The
// world holds pointers to the other members, so it is declared last.
struct Rig {
  ContentDb db;
  std::unique_ptr<GameState> game;
  MemoryAssetStore store;
  World world;

  // Without a game the world is configured with a null record. record() must not be called on such
  // a rig, since it dereferences the game.
  explicit Rig(bool with_game = true) {
    // Two growth stages of one day each make stage 2 the ripe one, which the crop marker tests
    // rely on.
    db.data["crops"] = {{"crops", Json::array({{{"id", "pawsnip"}, {"stageDays", {1, 1}}, {"regrow", 2}}})}};
    for (const char* id : {"farm", "town", "forest", "plaza", "farmhouse", "coop", "shelter", "mine", "mine_t1", "greenhouse"})
      db.maps[id] = plain_map(16, 14);
    if (with_game) {
      game = std::make_unique<GameState>(db, std::make_shared<MemoryStorage>());
      game->new_game();
    }
    world.set_assets(&store);
    world.configure(&db, game.get());
  }
  void art(const std::string& file, int w = 32, int h = 32) { store.add_image("assets/art/" + file, picture(file, w, h)); }
  Json& record() { return game->data; }
  // ASSERT_TRUE in a helper leaves only the helper: after a failed load the calling test is marked
  // as failed but carries on.
  void load(const std::string& id) { ASSERT_TRUE(world.load_map(id)); }
  // Returns the first sprite with this file, as a pointer into the list passed in, so the list
  // must outlive the pointer. The result is nullptr when nothing matches.
  const SpriteDesc* find(const std::vector<SpriteDesc>& list, std::string_view file) const {
    for (const auto& s : list)
      if (s.file == file) return &s;
    return nullptr;
  }
  // Keeps the list's order, so comparing the result checks the order of the sprites as well as
  // their pictures.
  std::vector<std::string> files(const std::vector<SpriteDesc>& list) const {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s.file);
    return out;
  }
};

// ---- props ----

TEST(WorldProps, BlossomThroughTheYearAndCaveRocks) {
  struct Case {
    const char* map;
    const char* prop;
    const char* season;
    const char* file;
  };
  // On the farm the blossom has its own picture in spring and an oak's in the other seasons, while
  // indoors it keeps its own even in winter. Rocks follow the map: rock1 is a cave rock in the
  // mine and a plain rock on the farm.
  const Case cases[] = {
      {"farm", "blossom", "spring", "prop.blossom.png"},       {"farm", "blossom", "summer", "prop.oak.0.png"},
      {"farm", "blossom", "fall", "prop.oak_fall.0.png"},      {"farm", "blossom", "winter", "prop.oak_winter.0.png"},
      {"farmhouse", "blossom", "winter", "prop.blossom.png"},  {"mine", "rock1", "summer", "prop.caverock1.png"},
      {"mine_t1", "rock2", "summer", "prop.caverock2.png"},    {"farm", "rock1", "summer", "prop.rock.0.png"},
      {"farm", "pine", "winter", "prop.pine_winter.png"},
  };
  for (const auto& c : cases) {
    Rig rig;
    // Every picture in the table is present in each case, so the choice rests on map and season
    // and not on which art happens to exist.
    for (const char* f : {"prop.blossom.png", "prop.oak.0.png", "prop.oak_fall.0.png", "prop.oak_winter.0.png",
                          "prop.caverock1.png", "prop.caverock2.png", "prop.rock.0.png", "prop.pine_winter.png"})
      rig.art(f);
    rig.db.maps[c.map] = plain_map(16, 14, Json::array({{{"prop", c.prop}, {"x", 3}, {"y", 4}}}));
    rig.record()["season"] = c.season;
    rig.load(c.map);
    EXPECT_EQ(rig.files(rig.world.prop_sprites()), std::vector<std::string>{c.file}) << c.map << " " << c.prop << " " << c.season;
  }
}

TEST(WorldProps, FenceMasksFallbacksAndPlacedFences) {
  const std::vector<MapDecor> decor = {{"fence", 5, 5}, {"fence", 5, 4}, {"fence", 4, 5}, {"rock1", 6, 5}};
  // The bits are 1 for a fence above, 2 right, 4 below and 8 left. The fence at (5, 5) has fences
  // above and to the left, giving 9; the rock on its right adds nothing.
  EXPECT_EQ(fence_neighbor_mask({5, 5}, decor), 1 | 8);
  EXPECT_EQ(fence_neighbor_mask({5, 4}, decor), 4);
  EXPECT_EQ(fence_neighbor_mask({9, 9}, decor), 0);
  Json fences = Json::array({{{"prop", "fence"}, {"x", 5}, {"y", 5}}, {{"prop", "fence"}, {"x", 5}, {"y", 4}}});
  struct Case {
    std::vector<std::string> art;
    std::string lower;  // the fence at (5, 5), whose neighbour is above
  };
  // The cases remove art step by step to show the fallback: the picture for the exact mask, then
  // the mask 0 picture, then the plain post.
  const Case cases[] = {{{"prop.fence.1.png", "prop.fence.0.png", "prop.fencepost.png"}, "prop.fence.1.png"},
                        {{"prop.fence.0.png", "prop.fencepost.png"}, "prop.fence.0.png"},
                        {{"prop.fencepost.png"}, "prop.fencepost.png"}};
  for (const auto& c : cases) {
    Rig rig;
    for (const auto& a : c.art) rig.art(a);
    rig.db.maps["farm"] = plain_map(16, 14, fences);
    rig.load("farm");
    ASSERT_EQ(rig.world.prop_sprites().size(), 2u);
    // Sprites follow the order of the decor rows, so index 0 is the fence at (5, 5), listed first.
    EXPECT_EQ(rig.world.prop_sprites()[0].file, c.lower);
  }
  // A fence placed to the right changes the decor fence's art at the next refresh.
  Rig rig;
  rig.art("prop.fence.1.png");
  rig.art("prop.fence.3.png");
  rig.db.maps["farm"] = plain_map(16, 14, fences);
  rig.load("farm");
  EXPECT_EQ(rig.world.prop_sprites()[0].file, "prop.fence.1.png");
  // The placed fence is at (6, 5), to the right, so the mask grows from 1 to 1 + 2 = 3.
  rig.record()["farm"]["placed"]["6,5"] = {{"type", "fence"}};
  rig.world.refresh_state();
  EXPECT_EQ(rig.world.prop_sprites()[0].file, "prop.fence.3.png");
}

TEST(WorldProps, DepthsSkipsShadowsAndSway) {
  Rig rig;
  rig.art("prop.rug.png", 32, 16);
  rig.art("prop.bush.png", 32, 20);
  rig.art("prop.oak.0.png", 96, 128);
  rig.art("prop.shelf.png", 32, 40);
  rig.art("prop.flower1.png", 16, 16);
  rig.art("prop.crate.png", 8, 8);
  rig.db.maps["farmhouse"] = plain_map(16, 14, Json::array({
      {{"prop", "rug"}, {"x", 2}, {"y", 5}},     // flat
      {{"prop", "bush"}, {"x", 3}, {"y", 5}},    // low
      {{"prop", "tree1"}, {"x", 4}, {"y", 2}},   // tall: bottom edge
      {{"prop", "shelf"}, {"x", 1}, {"y", 1}},   // north wall shelf, lifted
      {{"prop", "shelf"}, {"x", 1}, {"y", 3}},   // its own bottom edge
      {{"prop", "flower1"}, {"x", 6}, {"y", 6}}, // no shadow
      {{"prop", "crate"}, {"x", 7}, {"y", 7}},   // narrow: clamped shadow
      {{"prop", "ghost"}, {"x", 8}, {"y", 8}},   // no art
      {{"prop", "oak_gone"}},
  }));
  rig.load("farmhouse");
  const auto& p = rig.world.prop_sprites();
  // Nine rows give seven sprites: the ghost has no picture and the last row has no position. The
  // seven keep their row order, so the indexes below match the rows above.
  ASSERT_EQ(p.size(), 7u);
  // A flat prop sorts by the top of its tile, 5 * 32 = 160, so anything standing on that tile is
  // drawn over it.
  EXPECT_EQ(p[0].depth, 160);
  EXPECT_EQ(p[1].depth, 164);
  EXPECT_EQ(p[2].depth, 64 + 128);
  // The shelf on row 1 would end at 32 + 40 = 72 but is lifted to 96. The same shelf on row 3
  // keeps its own bottom edge, 96 + 40 = 136.
  EXPECT_EQ(p[3].depth, 96);
  EXPECT_EQ(p[4].depth, 136);
  EXPECT_FALSE(p[0].shadow);  // flat
  EXPECT_FALSE(p[5].shadow);  // a flower
  // The shadow's half-width is 0.24 of the picture's width: 96 * 0.24 = 23.04. The crate, 8 wide,
  // would get 1.92 by 0.42 and is held at the minimum of 5 by 2.
  EXPECT_DOUBLE_EQ(p[2].shadow_rx, 23.04);
  EXPECT_DOUBLE_EQ(p[2].shadow_ry, 23.04 * 0.22);
  EXPECT_DOUBLE_EQ(p[6].shadow_rx, 5);
  EXPECT_DOUBLE_EQ(p[6].shadow_ry, 2);
  EXPECT_EQ(p[6].shadow_center, Vec2(4, 5));
  EXPECT_TRUE(p[2].sway);
  EXPECT_FALSE(p[1].sway);
  // The phase is specific to the prop, so the test checks its range and then uses the stored value
  // to predict the tree's position.
  EXPECT_GE(p[2].sway_phase, 0);
  EXPECT_LE(p[2].sway_phase, 99.0 / 17);
  EXPECT_EQ(rig.world.props_layer()->child_count(), 7u);
  EXPECT_EQ(rig.world.props_layer()->child(0)->name(), "Prop_rug_2_5");

  // Sway moves the tree every frame, and stands it still under reduced motion.
  auto* tree = dynamic_cast<WorldSprite*>(rig.world.props_layer()->child(2));
  ASSERT_NE(tree, nullptr);
  rig.world.set_animation_clock(1.0);
  rig.world.update_layers();
  // The tree rests at x 4 * 32 = 128 and swings at most 1.2 pixels to either side. With the clock
  // at 1.0, the sine's argument is 0.9 plus the phase.
  EXPECT_NEAR(tree->position().x, 128 + 1.2 * std::sin(0.9 + p[2].sway_phase), 1e-9);
  rig.record()["settings"]["reduced_motion"] = true;
  rig.world.update_layers();
  EXPECT_EQ(tree->position(), Vec2(128, 64));
}

TEST(WorldProps, GoneRowsWinterFlowersModifierBoxAndNoRecord) {
  Json decor = Json::array({{{"prop", "bush"}, {"x", 1}, {"y", 1}},
                            {{"prop", "flower2"}, {"x", 2}, {"y", 1}},
                            {{"prop", "lilypad"}, {"x", 3}, {"y", 1}},
                            {{"prop", "bush"}, {"x", 4}, {"y", 1}}});
  Rig rig;
  for (const char* f : {"prop.bush.png", "prop.flower2.png", "prop.lilypad.png", "prop.bush_winter.png"}) rig.art(f);
  rig.db.maps["farm"] = plain_map(16, 14, decor);
  // The key is the map id and the zero-based index of the decor row, so farm:3 hides the bush at
  // (4, 1). Reordering a map's decor rows would make stored keys hide other props.
  rig.record()["run"]["surface"]["gone"]["farm:3"] = true;
  rig.load("farm");
  EXPECT_EQ(rig.world.prop_sprites().size(), 3u);
  rig.record()["season"] = "winter";
  rig.world.refresh_state();
  // Winter hides the flower and the lily pad, and the removed bush stays removed, which leaves the
  // first bush in its winter picture.
  EXPECT_EQ(rig.files(rig.world.prop_sprites()), std::vector<std::string>{"prop.bush_winter.png"});

  Rig bare(false);
  for (const char* f : {"prop.bush.png", "prop.flower2.png", "prop.lilypad.png"}) bare.art(f);
  bare.db.maps["farm"] = plain_map(16, 14, decor);
  bare.load("farm");
  EXPECT_EQ(bare.world.prop_sprites().size(), 4u);  // every row, plain names
  EXPECT_TRUE(bare.world.state_sprites().empty());

  MineAuthorshipPlan plan;
  plan.empty = false;
  // The box is in tiles and its far edges are exclusive: it covers columns 2 and 3 and rows 0 and
  // 1, so the bushes in columns 1 and 4 stay.
  plan.modifier = MineArtPiece{"x.png", {2, 0, 2, 2}};
  SpriteContext ctx;
  ctx.map_id = "mine_t1";
  MapData map(plain_map(16, 14, decor));
  ctx.map = &map;
  ctx.plan = &plan;
  // The context borrows the map, the plan and this callback's captures, so all of them must live
  // until build_props returns.
  ctx.art = [&](const std::string& f) { return bare.world._texture(f); };
  EXPECT_EQ(build_props(ctx).size(), 2u);  // the flower and lily pad lie in the box
}

// The pictures decoded ahead for a map are the ones its props then ask for, on every shipped
// map: all of them in spring, and in winter none missing (rows hidden in winter ask nothing).
TEST(WorldProps, DecorArtFilesAreThePicturesThePropsAskFor) {
  const ContentDb& content = testing::shipped_content();
  GameState game(content, std::make_shared<MemoryStorage>());
  game.new_game();
  for (const char* season : {"spring", "winter"}) {
    game.data["season"] = season;
    for (const auto& [id, map_json] : content.maps.items()) {
      SCOPED_TRACE(std::string(season) + " " + id);
      const MapData map(map_json);
      SpriteContext ctx;
      ctx.map_id = id;
      ctx.map = &map;
      ctx.record = &game.data;
      ctx.content = &content;
      std::vector<std::string> asked;
      // One texture answers every request, so no prop is dropped for lack of art and each one gets
      // to ask for its picture.
      const auto any = std::make_shared<Texture>(picture("any"));
      ctx.art = [&](const std::string& file) {
        // Fences are left out of the comparison, as their picture depends on their neighbours and
        // a chain of fallbacks. Each other file is noted once, so the equality below also requires
        // the listed files to be free of duplicates.
        if (!file.starts_with("prop.fence") && std::find(asked.begin(), asked.end(), file) == asked.end())
          asked.push_back(file);
        return any;
      };
      build_props(ctx);
      std::vector<std::string> listed = decor_art_files(ctx);
      std::sort(asked.begin(), asked.end());
      std::sort(listed.begin(), listed.end());
      if (std::string_view(season) == "spring") {
        EXPECT_EQ(asked, listed);
      } else {
        // In winter the list may name more than is asked for, but not less. std::includes needs
        // both ranges sorted, hence the two sorts above.
        EXPECT_TRUE(std::includes(listed.begin(), listed.end(), asked.begin(), asked.end()));
      }
    }
  }
}

TEST(WorldProps, UpgradedBedIsTinted) {
  Rig rig;
  rig.art("prop.bed.png");
  rig.db.maps["farmhouse"] = plain_map(16, 14, Json::array({{{"prop", "bed"}, {"x", 2}, {"y", 2}}}));
  rig.load("farmhouse");
  EXPECT_EQ(rig.world.prop_sprites()[0].modulate, Color::white());
  rig.record()["upgrades"]["bed"] = true;
  // The upgrade shows at the next refresh of the same map; no reload is needed.
  rig.world.refresh_state();
  EXPECT_EQ(rig.world.prop_sprites()[0].modulate, hex("#ffd98a"));
}

// ---- state sprites ----

TEST(WorldState, CropsMachinesBuildingsAndTheMinecart) {
  Rig rig;
  for (const char* f : {"crop.pawsnip.1.png", "crop.pawsnip.2.png", "prop.jam_pot.png", "prop.greenhouse.png", "prop.minecart.png"})
    rig.art(f);
  Json farm = plain_map(40, 30);
  farm["anchors"] = {{"greenhouse", {{"x", 20}, {"y", 2}}}};
  rig.db.maps["farm"] = farm;
  Json& r = rig.record();
  // Both plants at stage 2 are full grown, but the one that is regrowing gets no marker. The third
  // has reached only stage 1.
  r["farm"]["crops"] = {{"2,3", {{"id", "pawsnip"}, {"stage", 2}, {"regrowing", false}}},
                        {"3,3", {{"id", "pawsnip"}, {"stage", 2}, {"regrowing", true}}},
                        {"4,3", {{"id", "pawsnip"}, {"stage", 1}}}};
  // The three machines are empty, working and finished, which must show as no marker, three dots
  // and an exclamation mark.
  r["machines"] = {{"5,5", {{"type", "jam_pot"}, {"item_id", nullptr}}},
                   {"6,5", {{"type", "jam_pot"}, {"item_id", "berry"}, {"ticks_left", 3}}},
                   {"7,5", {{"type", "jam_pot"}, {"item_id", "berry"}, {"ticks_left", 0}}}};
  rig.load("farm");
  // Tells a sprite without a marker from a sprite that isn't there, so an absent crop can't pass
  // as an unmarked one.
  auto marks = [&](std::string_view name) -> std::string {
    for (const auto& s : rig.world.state_sprites())
      if (s.name == name) return s.markers.empty() ? "" : s.markers[0].text;
    return "missing";
  };
  EXPECT_EQ(marks("Crop_2_3"), "!");
  EXPECT_EQ(marks("Crop_3_3"), "");
  EXPECT_EQ(marks("Crop_4_3"), "");
  const auto& st = rig.world.state_sprites();
  const auto crop = std::find_if(st.begin(), st.end(), [](auto& s) { return s.name == "Crop_2_3"; });
  // The crop on row 3 sorts one step past its tile's bottom edge, 4 * 32 = 128, giving 129.
  EXPECT_EQ(crop->depth, 4 * 32 + 1);
  std::vector<std::string> machine_marks;
  for (const auto& s : st)
    if (s.file == "prop.jam_pot.png") machine_marks.push_back(s.markers.empty() ? "" : s.markers[0].text);
  EXPECT_EQ(machine_marks, (std::vector<std::string>{"", "•••", "!"}));
  EXPECT_EQ(rig.find(st, "prop.greenhouse.png"), nullptr);
  EXPECT_EQ(rig.find(st, "prop.minecart.png"), nullptr);
  // The buildings depend on flags in the record. The map and the pictures were ready before, yet
  // neither sprite was there.
  r["flags"]["greenhouse"] = true;
  r["flags"]["minecart"] = true;
  rig.world.refresh_state();
  const SpriteDesc* gh = rig.find(rig.world.state_sprites(), "prop.greenhouse.png");
  ASSERT_NE(gh, nullptr);
  EXPECT_EQ(gh->name, "Building_greenhouse");
  // The greenhouse stands at its anchor, (20, 2), so its corner is at (640, 64). Its depth is the
  // bottom of the 32-pixel picture, 96.
  EXPECT_EQ(gh->top_left, Vec2(640, 64));
  EXPECT_EQ(gh->depth, 64 + 32);
  const SpriteDesc* cart = rig.find(rig.world.state_sprites(), "prop.minecart.png");
  ASSERT_NE(cart, nullptr);
  // The fixture map has no minecart anchor; on the farm the stop is at the fixed tile (24, 18).
  EXPECT_EQ(cart->top_left, Vec2(24 * 32, 18 * 32));
  // The mine's stop needs its note too.
  rig.load("mine");
  EXPECT_EQ(rig.find(rig.world.state_sprites(), "prop.minecart.png"), nullptr);
  r["flags"]["mine_note_copper"] = true;
  rig.world.refresh_state();
  EXPECT_NE(rig.find(rig.world.state_sprites(), "prop.minecart.png"), nullptr);
}

TEST(WorldState, PupsByWingsAndTheShelterAfterTheFinale) {
  Rig rig;
  for (int i = 0; i < 4; ++i) rig.art("prop.pup." + std::to_string(i) + ".png");
  for (const char* f : {"prop.warm_lantern.png", "prop.dog_bed.png", "prop.rug.png", "prop.food_bowl.png"}) rig.art(f);
  Json town = plain_map(40, 30);
  town["anchors"] = {{"shelter_yard", {{"x", 10}, {"y", 10}}}};
  rig.db.maps["town"] = town;
  Json& r = rig.record();
  r["wings"]["hearth"] = true;
  rig.load("town");
  auto pups = rig.files(rig.world.state_sprites());
  // One restored wing brings one pup to the yard, although there is art for four. It sits on the
  // anchor's column, 10 * 32 = 320.
  EXPECT_EQ(pups, std::vector<std::string>{"prop.pup.0.png"});
  EXPECT_EQ(rig.world.state_sprites()[0].top_left.x, 320);
  r["wings"]["garden"] = true;
  r["wings"]["creek"] = true;
  rig.world.refresh_state();
  EXPECT_EQ(rig.world.state_sprites().size(), 3u);
  // Spots are offsets from the yard anchor in tiles: column 10 - 1 = 9.
  EXPECT_EQ(rig.world.state_sprites()[2].top_left.x, 9 * 32);  // the third spot (-1, 1)

  Rig shelter;
  for (const char* f : {"prop.warm_lantern.png", "prop.dog_bed.png", "prop.rug.png", "prop.pup.3.png", "prop.food_bowl.png"})
    shelter.art(f);
  shelter.record()["wings"]["hearth"] = true;
  shelter.load("shelter");
  // The hearth wing's furnishings come in a fixed order, and the indexes used below depend on it.
  EXPECT_EQ(shelter.files(shelter.world.state_sprites()),
            (std::vector<std::string>{"prop.warm_lantern.png", "prop.dog_bed.png", "prop.rug.png", "prop.pup.3.png",
                                      "prop.food_bowl.png"}));
  EXPECT_EQ(shelter.world.state_sprites()[0].name, "Shelter_hearth");
  EXPECT_EQ(shelter.world.state_sprites()[2].depth, 9 * 32);  // a rug is flat
  // The finale takes this pup out of the shelter at the next refresh.
  shelter.record()["flags"]["shelter_finale"] = true;
  shelter.world.refresh_state();
  EXPECT_EQ(shelter.find(shelter.world.state_sprites(), "prop.pup.3.png"), nullptr);
}

TEST(WorldState, FiveHensDrawFourThatSortByTheirFeet) {
  Rig rig;
  for (int i = 0; i < 4; ++i) rig.art("char.hen.S." + std::to_string(i) + ".png", 24, 20);
  // Five hens are recorded but only four places are drawn, so the last one has no sprite.
  for (int i = 0; i < 5; ++i) rig.record()["animals"]["hens"].push_back({{"id", "h" + std::to_string(i)}});
  rig.load("coop");
  const auto& st = rig.world.state_sprites();
  ASSERT_EQ(st.size(), 4u);
  EXPECT_EQ(st[0].name, "Hen_h0");
  // The first hen rests on tile (4, 3). Her feet are at the tile's bottom edge, 128, so a picture
  // 20 tall starts at 108.
  EXPECT_EQ(st[0].top_left, Vec2(4 * 32, 4 * 32 - 20));
  EXPECT_EQ(st[0].depth, 4 * 32);  // the rest bottom edge
  // Each hen's phase is 1.7 times her index, so the four don't move in step.
  EXPECT_DOUBLE_EQ(st[3].hen_phase, 1.7 * 3);
  EXPECT_EQ(rig.world.hen_at({4, 3}), "h0");
  rig.world.set_animation_clock(0.3);
  rig.world.update_layers();
  auto* hen = dynamic_cast<WorldSprite*>(rig.world.state_layer()->child(1));
  ASSERT_NE(hen, nullptr);
  // The test asks hen_pose for the same clock and phase as the second hen, so the sprite is
  // checked against the pose function and not against copied offsets.
  const HenPose pose = hen_pose(0.3, 1.7, false);
  EXPECT_EQ(pose.frame, 1);
  EXPECT_EQ(hen->texture->name(), "char.hen.S.1.png");
  EXPECT_EQ(hen->position(), Vec2(6 * 32, 4 * 32 - 20) + pose.offset);
  // The depth follows the moving feet: resting top, plus the pose's offset, plus the height of 20,
  // rounded down.
  EXPECT_EQ(hen->z_index(), static_cast<int>(std::floor(4 * 32 - 20 + pose.offset.y + 20)));
  // Reduced motion brings the hen back to her resting place and to frame 0, though the clock still
  // stands at 0.3.
  rig.record()["settings"]["reduced_motion"] = true;
  rig.world.update_layers();
  EXPECT_EQ(hen->position(), Vec2(6 * 32, 4 * 32 - 20));
  EXPECT_EQ(hen->z_index(), 4 * 32);
  EXPECT_EQ(hen->texture->name(), "char.hen.S.0.png");
}

TEST(WorldState, ItemIconsStandOnTheirTileAndMalformedEntriesAreSkipped) {
  Rig rig;
  rig.art("item.berry.png", 16, 16);
  // Of the three rows, only the first shows: forage marked creek appears on the forest map. The
  // forest row is dropped for its fractional x, and the town row belongs to another map.
  rig.record()["forage"]["spawns"] = Json::array({{{"map", "creek"}, {"x", 3}, {"y", 4}, {"id", "berry"}},
                                                  {{"map", "forest"}, {"x", 1.5}, {"y", 4}, {"id", "berry"}},
                                                  {{"map", "town"}, {"x", 2}, {"y", 2}, {"id", "berry"}}});
  rig.load("forest");
  const auto& st = rig.world.state_sprites();
  ASSERT_EQ(st.size(), 1u);
  EXPECT_EQ(st[0].top_left, Vec2(96, 160 - 32));  // doubled: 32 tall, from 128 to 160
  EXPECT_DOUBLE_EQ(st[0].scale, 2.0);
  EXPECT_EQ(st[0].depth, 160);
}

TEST(WorldState, TheRaceFlagUntilTheLastOne) {
  Rig rig;
  rig.art("prop.festival_flag.png");
  rig.db.data["festivals"] = {{"festivals", Json::array({{{"id", "race1"}, {"params", {{"flags", {"f0", "f1"}}}}}})}};
  Json plaza = plain_map(30, 24);
  plaza["anchors"] = {{"f0", {{"x", 3}, {"y", 3}}}, {"f1", {{"x", 8}, {"y", 3}}}};
  rig.db.maps["plaza"] = plaza;
  // There are two flags, so next = 2 means that both have been passed and no marker remains.
  // Loading again for each value rebuilds the sprites from the changed record.
  for (int next : {0, 1, 2}) {
    rig.record()["run"]["festival"] = {{"id", "race1"}, {"flow", "race"}, {"next", next}};
    rig.load("plaza");
    const auto& st = rig.world.state_sprites();
    if (next == 2) {
      EXPECT_TRUE(st.empty());
    } else {
      ASSERT_EQ(st.size(), 1u) << next;
      EXPECT_EQ(st[0].name, "FestivalNextFlag");
      EXPECT_EQ(st[0].markers.at(0).text, "NEXT");
      // The sprite stands on the anchor of the flag that is next: f0 at 3 * 32 = 96, then f1 at 8
      // * 32 = 256.
      EXPECT_EQ(st[0].top_left.x, next == 0 ? 96 : 256);
    }
  }
}

TEST(WorldState, MineFloorRocksNodesHazardsAndTheElevator) {
  Rig rig;
  for (const char* f : {"prop.orenode_gold.png", "prop.orenode_gold_fractured.png", "prop.rockfall_marker.png",
                        "prop.ladder.png", "prop.elevator.png", "prop.caverock.gold.1.png", "prop.caverock.gold.2.png",
                        "prop.caverock.gold.3.png"})
    rig.art(f);
  // The rocks are an untouched ore node, one hit once, a plain rock and a row whose x is text.
  // Hazard, exit and elevator come after the rocks in the sprite list.
  Json run = {{"band", "gold"},
              {"template", "mine_t1"},
              {"rocks", Json::array({{{"idx", 50}, {"x", 2}, {"y", 3}, {"ore_node", "gold"}, {"hits_taken", 0}},
                                     {{"idx", 60}, {"x", 5}, {"y", 3}, {"ore_node", "gold"}, {"hits_taken", 1}},
                                     {{"idx", 70}, {"x", 6}, {"y", 3}, {"ore_node", nullptr}},
                                     {{"idx", 80}, {"x", "7"}, {"y", 3}, {"ore_node", nullptr}}})},
              {"hazards", Json::array({{{"type", "rockfall"}, {"x", 5}, {"y", 2}, {"phase", "telegraph"}, {"target_rock_idx", 60}}})},
              {"exit", {{"x", 10}, {"y", 4}}},
              {"entry", {{"x", 4}, {"y", 8}}},
              {"elevator", true}};
  // The run is stored before the load, so the mine map is built with its rocks and band already
  // known.
  rig.record()["run"]["mine"] = run;
  rig.load("mine_t1");
  const auto& st = rig.world.state_sprites();
  EXPECT_EQ(st[0].file, "prop.orenode_gold.png");
  EXPECT_EQ(st[1].file, "prop.orenode_gold_fractured.png");
  EXPECT_EQ(st[1].markers.at(0).text, "╱");
  // A plain rock's picture is picked by a hash of its tile, so it stays the same across refreshes.
  // The remainder by 3 plus 1 gives a number from 1 to 3.
  EXPECT_EQ(st[2].file, "prop.caverock.gold." + std::to_string(1 + World::_hash_m32(6, 3, 41) % 3u) + ".png");
  // Plain rocks are tinted brighter than their picture, as the factors are above 1; ore nodes keep
  // their own colours.
  EXPECT_EQ(st[2].modulate, Color(1.22f, 1.18f, 1.12f, 1.0f));
  EXPECT_EQ(st[0].modulate, Color::white());
  EXPECT_EQ(st[3].file, "prop.rockfall_marker.png");  // the rock at "7" is skipped
  EXPECT_EQ(st[3].markers.at(0).text, "!");
  EXPECT_EQ(st[4].markers.at(0).text, "▲");
  const SpriteDesc* lift = rig.find(st, "prop.elevator.png");
  ASSERT_NE(lift, nullptr);
  EXPECT_EQ(lift->top_left, Vec2(3 * 32, 7 * 32));  // exit east: one column left
  // With the exit at x 1, west of the entry at x 4, the lift stays in the entry's column. In both
  // cases it stands one row above the entry.
  rig.record()["run"]["mine"]["exit"] = {{"x", 1}, {"y", 4}};
  rig.world.refresh_state();
  EXPECT_EQ(rig.find(rig.world.state_sprites(), "prop.elevator.png")->top_left, Vec2(4 * 32, 7 * 32));
  EXPECT_FALSE(rig.find(rig.world.state_sprites(), "prop.elevator.png")->shadow);
}

// ---- lights ----

TEST(WorldLights, SwitchingTimesOfBothRules) {
  Json r = {{"run", {{"time_min", 0}}}};
  struct Case {
    int time;
    bool lamp, window;
  };
  // Times are minutes since midnight. Lamps are on from 1080 (18:00) and off again at 420 (07:00).
  // Windows come on at 1140 (19:00), are still lit at 360 (06:00) and are dark at 370. Both spans
  // run across midnight, which the case at 60 checks.
  const Case cases[] = {{1070, false, false}, {1080, true, false}, {1130, true, false}, {1140, true, true},
                        {410, true, false},   {420, false, false}, {360, true, true},   {370, true, false}, {60, true, true}};
  for (const auto& c : cases) {
    r["run"]["time_min"] = c.time;
    EXPECT_EQ(ordinary_light_on(&r, "farm"), c.lamp) << c.time;
    EXPECT_EQ(window_light_on(&r), c.window) << c.time;
    // On a mine floor the lights are on at every time in the table, even when lamps on the farm
    // are off.
    EXPECT_TRUE(ordinary_light_on(&r, "mine_t4")) << c.time;
  }
  // Without a record the light is off, and this comes before the mine's rule.
  EXPECT_FALSE(ordinary_light_on(nullptr, "mine"));
  EXPECT_FALSE(window_light_on(nullptr));
}

// Paints boxes of one colour, given as 0xRRGGBB, into an otherwise untouched image. Right and
// bottom edges are exclusive, so a box 10 wide from x 4 fills columns 4 to 13.
std::shared_ptr<Image> glass_image(int w, int h, const std::vector<Rect2>& boxes, std::uint32_t rgb) {
  auto img = std::make_shared<Image>(w, h, "facade");
  for (const Rect2& b : boxes)
    for (int y = static_cast<int>(b.y); y < b.bottom(); ++y)
      for (int x = static_cast<int>(b.x); x < b.right(); ++x)
        img->set_pixel(x, y, Color::from_rgba8(static_cast<int>(rgb >> 16), (rgb >> 8) & 255, rgb & 255));
  return img;
}

TEST(WorldLights, WindowDetection) {
  const std::uint32_t store = 0xF7D268;
  // Two panes; a 3-pixel blob; a 1-pixel line.
  auto img = glass_image(64, 48, {{4, 4, 10, 12}, {34, 4, 10, 12}, {20, 30, 3, 1}, {2, 40, 30, 1}}, store);
  // Both panes are returned as their exact boxes, from left to right. The other two blobs have the
  // right colour but are too small or too thin.
  EXPECT_EQ(facade_glass_regions(img.get(), "store"), (std::vector<Rect2>{{4, 4, 10, 12}, {34, 4, 10, 12}}));
  // An L of 10 + 9 pixels in a 10 x 10 box: fill 0.19, under 0.32 but over 0.18.
  auto ell = glass_image(16, 16, {{2, 2, 1, 10}, {3, 11, 9, 1}}, store);
  EXPECT_TRUE(facade_glass_regions(ell.get(), "store").empty());
  // The same shape is accepted for the greenhouse, whose fill limit is lower, 0.18 against 0.32.
  // It also has its own glass colour.
  auto ell_green = glass_image(16, 16, {{2, 2, 1, 10}, {3, 11, 9, 1}}, 0x9CE9EC);
  EXPECT_EQ(facade_glass_regions(ell_green.get(), "greenhouse").size(), 1u);
  // A colour one step off is no glass.
  auto off = glass_image(16, 16, {{2, 2, 6, 6}}, store + 1);
  EXPECT_TRUE(facade_glass_regions(off.get(), "store").empty());
  EXPECT_TRUE(facade_glass_regions(nullptr, "store").empty());
  Image empty;
  EXPECT_TRUE(facade_glass_regions(&empty, "store").empty());
  // The picture does hold the store's glass, but a lamp is no prop with windows, so nothing is
  // found.
  EXPECT_TRUE(facade_glass_regions(img.get(), "lamp").empty());
}

TEST(WorldLights, WindowLightPanesAndOneScanPerArt) {
  Rig rig;
  rig.store.add_image("assets/art/prop.store.png", glass_image(64, 48, {{4, 4, 10, 12}, {34, 4, 10, 12}}, 0xF7D268));
  rig.store.add_image("assets/art/prop.shelter_derelict.png", glass_image(32, 32, {{4, 4, 6, 6}}, 0xD4EDF4));
  rig.store.add_image("assets/art/prop.shelter_restored.png", glass_image(32, 32, {{4, 4, 6, 6}, {20, 4, 6, 6}}, 0xD4EDF4));
  rig.db.maps["town"] = plain_map(40, 30, Json::array({{{"prop", "store"}, {"x", 2}, {"y", 2}},
                                                       {{"prop", "shelter"}, {"x", 10}, {"y", 2}}}));
  rig.record()["run"]["time_min"] = 1140;
  rig.load("town");
  const auto& p = rig.world.prop_sprites();
  ASSERT_EQ(p.size(), 2u);
  ASSERT_EQ(p[0].lights.size(), 1u);
  EXPECT_EQ(p[0].lights[0].kind, LightKind::window);
  // One light serves both panes and is centred on the box around them: x from 4 to 44 gives 24, y
  // from 4 to 16 gives 10.
  EXPECT_EQ(p[0].lights[0].center, Vec2(24, 10));
  EXPECT_DOUBLE_EQ(p[0].lights[0].reach.x, 54);
  EXPECT_EQ(p[0].panes.size(), 2u);
  rig.world.refresh_state();
  // Loading scans the two facades, and the refresh reuses both results, so the count stays at 2.
  EXPECT_EQ(rig.world.facade_scans(), 2);
  rig.world.update_layers();
  const auto panes = rig.world.registered_panes();
  // Two panes belong to the store and one to the derelict shelter.
  ASSERT_EQ(panes.size(), 3u);
  EXPECT_EQ(panes[0]->name(), "FacadeWindow_0");
  EXPECT_TRUE(panes[0]->visible());
  rig.record()["run"]["time_min"] = 1130;
  rig.world.update_layers();
  EXPECT_FALSE(panes[0]->visible());
  // The restored shelter is its own art, scanned apart.
  rig.record()["flags"]["shelter_finale"] = true;
  rig.world.refresh_state();
  EXPECT_EQ(rig.world.facade_scans(), 3);
  EXPECT_EQ(rig.world.prop_sprites()[1].panes.size(), 2u);
}

TEST(WorldLights, LampsStateLightAndTheSceneLight) {
  Rig rig;
  rig.art("prop.lamp.png", 16, 32);
  rig.db.maps["town"] = plain_map(40, 30, Json::array({{{"prop", "lamp"}, {"x", 2}, {"y", 2}}}));
  rig.record()["run"]["time_min"] = 1200;
  rig.load("town");
  auto lights = rig.world.registered_lights();
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_FALSE(lights[0]->enabled);  // made off, switched by the next frame
  // The light is in the middle of the lamp's 16 by 32 picture, counted from the sprite's own
  // corner and not from the map's.
  EXPECT_EQ(lights[0]->position(), Vec2(8, 16));
  EXPECT_DOUBLE_EQ(lights[0]->texture_scale.x, 40.0 / 64);
  rig.world.update_layers();
  EXPECT_TRUE(lights[0]->enabled);

  // The light's place is found in steps: the region starts at tile 2, the feature lies 1 tile
  // inside it and is 2 wide, so its centre is 2 + 1 + 1 = 4 tiles on both axes.
  rig.db.data["mine"] = {{"templates", {{"mine_t1", {{"modifierScene", {{"orientation", "east"}, {"region", {2, 2, 4, 4}}}}}}}},
                         {"modifiers", Json::array({{{"id", "glow"},
                                                     {"sceneAssetPattern", "m/{band}"},
                                                     {"sceneLight", {{"feature", "f"}, {"bandColors", {{"iron", {255, 0, 51}}}},
                                                                     {"radiusTiles", 3}, {"radiusYTiles", 2}}},
                                                     {"sceneFeatures", {{"f", {1, 1, 2, 2}}}}}})}};
  rig.record()["run"]["mine"] = {{"band", "iron"}, {"template", "mine_t1"}, {"modifier", {{"id", "glow"}}}};
  rig.load("mine_t1");
  lights = rig.world.registered_lights();
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_EQ(lights[0]->name(), "MineModifierSceneLight");
  EXPECT_EQ(lights[0]->position(), Vec2(4 * 32, 4 * 32));
  // Radii of 3 and 2 tiles are 96 and 64 pixels. Divided by 64, they give a scale of 1.5 across
  // and 1 down, an ellipse.
  EXPECT_DOUBLE_EQ(lights[0]->texture_scale.x, 96.0 / 64);
  EXPECT_DOUBLE_EQ(lights[0]->texture_scale.y, 64.0 / 64);
  EXPECT_DOUBLE_EQ(lights[0]->energy, 0.66);
  EXPECT_EQ(lights[0]->color, Color(1.0f, 0.0f, 0.2f, 1.0f));
  // Unlike the lamp, this light is on straight after the load, with no update_layers in between.
  EXPECT_TRUE(lights[0]->enabled);
}

// ---- guides ----

TEST(WorldGuides, GroupsDirectionsAndLifts) {
  Json r = {{"year", 1}, {"season", "spring"}, {"day", 2}, {"flags", Json::object()}};
  Json farm = plain_map(40, 30);
  // The order of the warps matters. Row 17 comes before row 16, so when it is read it does not
  // touch the group holding row 15 and starts its own; row 16 then joins row 15.
  farm["warps"] = Json::array({{{"x", 39}, {"y", 15}, {"to", "town"}},
                               {{"x", 39}, {"y", 17}, {"to", "town"}},
                               {{"x", 39}, {"y", 16}, {"to", "town"}},
                               {{"x", 15}, {"y", 29}, {"to", "forest"}},
                               {{"x", 16}, {"y", 29}, {"to", "forest"}},
                               {{"x", 20}, {"y", 10}, {"to", "greenhouse"}},
                               {{"x", 11}, {"y", 8}, {"to", "farmhouse"}, {"presentation", "exterior_door"}},
                               {{"x", 25}, {"y", 12}, {"to", "plaza"}}});
  farm["anchors"] = {{"greenhouse_door", {{"x", 21}, {"y", 9}}}};
  const MapData map(farm);
  auto g = exit_guides("farm", map, &r);
  const std::vector<std::pair<Vec2, Vec2>> expected = {
      {{39.5 * 32, 15.5 * 32}, {1, 0}},  // {15, 16}: the upper one of two
      {{39.5 * 32, 17.5 * 32}, {1, 0}},  // 17 listed before 16 joined: its own group
      {{15.5 * 32, 27.5 * 32}, {0, 1}},  // the bottom row, lifted two rows outdoors
      {{11.5 * 32, 8.5 * 32}, {0, -1}},  // an exterior door outdoors points up
  };
  // Two warps get no arrow here: the greenhouse, whose flag is not set yet, and the inner warp to
  // the plaza.
  ASSERT_EQ(g.size(), expected.size());
  for (std::size_t i = 0; i < g.size(); ++i) {
    EXPECT_EQ(g[i].center, expected[i].first) << i;
    EXPECT_EQ(g[i].direction, expected[i].second) << i;
  }
  r["flags"]["greenhouse"] = true;
  g = exit_guides("farm", map, &r);
  ASSERT_EQ(g.size(), 5u);
  // The greenhouse arrow is placed at the door's anchor, (21, 9), not at the warp tile, (20, 10).
  // It takes the warp's place in the list, ahead of the farmhouse.
  EXPECT_EQ(g[3].center, Vec2(21.5 * 32, 9.5 * 32));
  EXPECT_EQ(g[3].direction, Vec2(0, -1));
  // The same inner warp on the plaza points down; an interior's bottom door lifts one row.
  Json plaza = plain_map(30, 24);
  plaza["warps"] = Json::array({{{"x", 10}, {"y", 10}, {"to", "town"}}});
  EXPECT_EQ(exit_guides("plaza", MapData(plaza), &r).at(0).direction, Vec2(0, 1));
  Json room = plain_map(12, 10);
  room["warps"] = Json::array({{{"x", 6}, {"y", 9}, {"to", "farm"}, {"presentation", "interior_door"}}});
  EXPECT_EQ(exit_guides("farmhouse", MapData(room), &r).at(0).center, Vec2(6.5 * 32, 8.5 * 32));
  // The first morning shows none until the first crop is watered.
  r["day"] = 1;
  // Day 1 in spring of year 1 holds the arrows back, whereas the same record on day 2 showed them.
  // The flag, not the date, lifts this.
  EXPECT_TRUE(exit_guides("farm", map, &r).empty());
  r["flags"]["first_watered_crop"] = true;
  EXPECT_FALSE(exit_guides("farm", map, &r).empty());
  EXPECT_TRUE(exit_guides("farm", map, nullptr).empty());
}

TEST(WorldGuides, ArrowPointsPulseAndTheOverlay) {
  // The first point is the arrow's tip, 10 pixels from the centre in the given direction. A scale
  // of 1.22 moves it out to 12.2.
  const auto up = guide_arrow_points({100, 100}, {0, -1});
  EXPECT_EQ(up[0], Vec2(100, 90));
  const auto right = guide_arrow_points({100, 100}, {1, 0});
  EXPECT_NEAR(right[0].x, 110, 1e-9);
  EXPECT_NEAR(right[0].y, 100, 1e-9);
  const auto down = guide_arrow_points({0, 0}, {0, 1});
  EXPECT_NEAR(down[0].y, 10, 1e-9);
  const auto left = guide_arrow_points({0, 0}, {-1, 0}, 1.22);
  EXPECT_NEAR(left[0].x, -12.2, 1e-9);
  EXPECT_DOUBLE_EQ(guide_pulse(0), 0.82);
  RecordingCanvas canvas;
  GuideOverlay::draw_guide_arrow(canvas, {50, 50}, {0, -1}, 0.7);
  const auto polys = canvas.of(DrawOp::polygon);
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_NEAR(polys[0]->color.r, 0.17, 1e-6);  // ink outline first
  EXPECT_NEAR(polys[1]->color.a, 0.7, 1e-6);

  GuideOverlay overlay;
  EXPECT_EQ(overlay.z_index(), 3000);
  EXPECT_FALSE(overlay.arrow_center());
  overlay.set_stage({{"stage", "till"}, {"target", {{"x", 15}, {"y", 12}}}});
  // Setting an equal stage again must not cause a redraw, so it is cheap to pass the same stage
  // repeatedly.
  const int redraws = overlay.redraws();
  overlay.set_stage({{"stage", "till"}, {"target", {{"x", 15}, {"y", 12}}}});
  EXPECT_EQ(overlay.redraws(), redraws);
  ASSERT_TRUE(overlay.arrow_center());
  // The arrow is centred on the target's column, 15.5 * 32 = 496, and sits one tile below its
  // centre, near 432. The y check allows 2 pixels either way.
  EXPECT_NEAR(overlay.arrow_center()->x, 496, 1e-9);
  EXPECT_NEAR(overlay.arrow_center()->y, 432, 2.0);
  // A target of (-1, -1) stands for no tile, so the arrow goes away although the stage still has a
  // name.
  overlay.set_stage({{"stage", "till"}, {"target", {{"x", -1}, {"y", -1}}}});
  EXPECT_FALSE(overlay.arrow_center());
}

// ---- scent and sleep ----

TEST(WorldScent, WispTablesRingExpiryAndTheBurst) {
  struct Count {
    double i;
    int n;
  };
  // Strength outside 0 to 1 is clamped, so the count stays between 2 and 8; even a strength of 0
  // draws two wisps.
  for (const Count c : {Count{-1, 2}, {0, 2}, {0.1, 4}, {0.5, 6}, {1, 8}, {3, 8}}) EXPECT_EQ(ScentOverlay::wisp_count(c.i), c.n) << c.i;
  // A decoy trail has its own colour even at full strength. A true trail turns gold somewhere
  // above 0.5 and no later than 0.55.
  EXPECT_EQ(ScentOverlay::wisp_tint("decoy", 1), hex("#62d0d0"));
  EXPECT_EQ(ScentOverlay::wisp_tint("true", 0.55), hex("#f7c95e"));
  EXPECT_EQ(ScentOverlay::wisp_tint("true", 0.5), hex("#f6ecd4"));

  Rig rig;
  rig.load("farm");
  HeroBody hero;
  hero.position = {200, 200};
  ScentOverlay scent;
  std::int64_t now = 1000;
  scent.now_ms = [&] { return now; };
  scent.configure(rig.game.get(), &rig.world, &hero);
  // Reduced motion fixes the wisps in place, which lets the test work out an exact position for
  // the first dot.
  rig.record()["settings"]["reduced_motion"] = true;
  rig.record()["run"]["sniff"] = {{"intensity", 0}, {"dx", 1}, {"dy", 0}, {"until_ms", 1500}};
  RecordingCanvas canvas;
  scent.paint(canvas);
  const auto arcs = canvas.of(DrawOp::arc);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0]->radius, 35.2, 1e-9);
  EXPECT_NEAR(arcs[0]->color.a, 0.2, 1e-6);
  EXPECT_EQ(canvas.of(DrawOp::circle).size(), 4u);  // two wisps, two dots each
  // Standing still, evenly spaced along the direction: the first at phase 1/3.
  EXPECT_NEAR(canvas.of(DrawOp::circle)[0]->a.x, 200 + (1.0 / 3) * 48 + 14, 1e-9);
  // On another map: ring and ticks only.
  rig.record()["run"]["sniff"]["dx"] = 0;
  // With dx and dy both 0 there is no direction to lay wisps along, so the circles go while the
  // four ticks stay.
  canvas.clear();
  scent.paint(canvas);
  EXPECT_TRUE(canvas.of(DrawOp::circle).empty());
  EXPECT_EQ(canvas.of(DrawOp::line).size(), 4u);
  // Expiry clears the live record on the first frame at its end.
  now = 1499;
  scent.tick();
  EXPECT_TRUE(rig.record()["run"]["sniff"].is_object());
  now = 1500;
  scent.tick();
  EXPECT_TRUE(rig.record()["run"]["sniff"].is_null());
  // The dig burst 260 ms in.
  scent.play_dig_burst({100, 100});
  // The clock now reads 1760. The sniff has already been cleared, so the one arc found is the
  // burst's own ring.
  now += 260;
  canvas.clear();
  scent.paint(canvas);
  ASSERT_EQ(canvas.of(DrawOp::arc).size(), 1u);
  EXPECT_NEAR(canvas.of(DrawOp::arc)[0]->radius, 18, 1e-9);
  const auto clods = canvas.of(DrawOp::rect);
  ASSERT_EQ(clods.size(), 8u);
  const Vec2 c0 = clods[0]->rect.center();
  // The clods fly out around a centre that has itself dropped to y 97. Measuring the distance from
  // there gives 20.5 whatever direction the first clod took.
  EXPECT_NEAR(std::hypot(c0.x - 100, c0.y - (95 + 2)), 20.5, 1e-9);
  EXPECT_NEAR(clods[0]->color.a, 0.5, 1e-6);
}

TEST(WorldSleep, TheMarkerBobs) {
  SleepFx fx("nana");
  EXPECT_EQ(fx.name(), "SleepFX_nana");
  RecordingCanvas canvas;
  NodeTree tree;
  auto* node = tree.root().make_child<SleepFx>("nana");
  tree.draw(canvas);
  const double y0 = canvas.texts("z z z").at(0)->a.y;
  // Setting the elapsed time by hand replaces waiting. At 350 ms the text is 4 pixels higher, as y
  // grows downward.
  node->elapsed_ms = 350;
  canvas.clear();
  tree.draw(canvas);
  EXPECT_NEAR(canvas.texts("z z z").at(0)->a.y, y0 - 4, 1e-9);
  EXPECT_EQ(canvas.texts("z z z").at(0)->style.size, 12);
}

// ---- weather ----

TEST(WorldWeather, CountsMapsFirefliesAndStillness) {
  Rig rig;
  WeatherOverlay weather;
  weather.configure(rig.game.get(), &rig.world);
  RecordingCanvas canvas;
  // Loads the map before painting, because the overlay takes the current map from the world.
  // Clearing in between makes the counts below belong to one paint.
  auto draw = [&](const char* map) {
    rig.load(map);
    canvas.clear();
    weather.paint(canvas, {960, 540});
  };
  rig.record()["weather"] = "sunny";
  rig.record()["season"] = "summer";
  rig.record()["run"]["time_min"] = 900;
  draw("farm");
  EXPECT_TRUE(canvas.records.empty());
  rig.record()["weather"] = "rain";
  rig.record()["season"] = "fall";
  rig.record()["run"]["time_min"] = 1200;
  // Fixing the elapsed time makes the drops' positions predictable for the check on the first
  // line.
  weather.elapsed = 2.0;
  draw("town");
  EXPECT_EQ(canvas.of(DrawOp::rect).size(), 1u);
  EXPECT_EQ(canvas.of(DrawOp::line).size(), 72u);
  EXPECT_EQ(canvas.of(DrawOp::polygon).size(), 18u);
  EXPECT_TRUE(canvas.of(DrawOp::circle).empty());  // no fireflies in rain
  const auto* first = canvas.of(DrawOp::line)[0];
  // Drops wrap around an area wider and taller than the screen, 1040 by 590 against 960 by 540, so
  // they enter from outside the view. The first starts at 620 - 40 = 580 and 1040 - 590 - 25 =
  // 425.
  EXPECT_NEAR(first->a.x, std::fmod(620.0, 1040.0) - 40, 1e-9);
  EXPECT_NEAR(first->a.y, std::fmod(1040.0, 590.0) - 25, 1e-9);
  // The record still says rain, but nothing is painted on an indoor map.
  draw("farmhouse");
  EXPECT_TRUE(canvas.records.empty());
  rig.record()["weather"] = "snow";
  rig.record()["season"] = "winter";
  // One minute before 19:00 only the 58 flakes are circles. From 1140 the plaza adds 12 fireflies,
  // which snow does not stop as rain does.
  rig.record()["run"]["time_min"] = 1139;
  draw("forest");
  EXPECT_EQ(canvas.of(DrawOp::circle).size(), 58u);
  rig.record()["run"]["time_min"] = 1140;
  draw("plaza");
  EXPECT_EQ(canvas.of(DrawOp::circle).size(), 58u + 12u);
  rig.record()["settings"]["reduced_motion"] = true;
  NodeTree tree;
  auto* w = tree.root().make_child<WeatherOverlay>();
  w->configure(rig.game.get(), &rig.world);
  // A frame of half a second passes, yet under reduced motion the overlay's time stays at zero and
  // the weather stands still.
  tree.process_frame(0.5);
  EXPECT_EQ(w->elapsed, 0.0);
}

}  // namespace
}  // namespace loamridge
