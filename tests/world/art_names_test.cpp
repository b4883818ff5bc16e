/*
 * Checks the functions that turn game facts, such as a prop, map, season or tool, into art file
 * names, and the small tables that describe how the art is treated. Inputs and expected names are
 * written out by hand, so no content is loaded and no file is opened. Where a name depends on
 * which files exist, the test passes in its own lookup. The last test is geometric and checks the
 * title picture's crop.
 */
#include "world/art_names.hpp"

#include <gtest/gtest.h>

#include <set>

namespace loamridge {
namespace {

using namespace ArtNames;

// The three flags fill the matching fields of PropArtContext, and asset is the expected name
// without the "prop." prefix or the extension.
struct PropCase {
  std::string_view prop;
  std::string_view map;
  std::string_view season;
  bool record;
  bool finale;
  bool watered;
  std::string_view asset;
};

// Rows come in near pairs that differ in one input, so a failure points at the rule behind it.
// Blossom on the farm becomes an oak outside spring, yet inside the farmhouse it stays blossom
// even in winter.
TEST(ArtNames, PropAssetNameFollowsMapSeasonAndFlags) {
  const PropCase cases[] = {
      {"blossom", "farm", "spring", true, false, false, "blossom"},
      {"blossom", "farm", "summer", true, false, false, "oak.0"},
      {"blossom", "farm", "fall", true, false, false, "oak_fall.0"},
      {"blossom", "farm", "winter", true, false, false, "oak_winter.0"},
      {"blossom", "farmhouse", "winter", true, false, false, "blossom"},
      {"tree3", "forest", "fall", true, false, false, "oak_fall.2"},
      {"tree3", "forest", "fall", false, false, false, "oak.2"},  // no record: plain names
      {"oak", "forest", "winter", true, false, false, "oak"},
      {"pine", "town", "winter", true, false, false, "pine_winter"},
      {"birch", "plaza", "fall", true, false, false, "birch_fall"},
      {"bush2", "farm", "winter", true, false, false, "bush2_winter"},
      {"rock1", "mine", "spring", true, false, false, "caverock1"},
      {"rock2", "mine_t4", "spring", false, false, false, "caverock2"},
      {"rock1", "farm", "spring", true, false, false, "rock.0"},
      {"shore_rock", "forest", "winter", true, false, false, "rock.0"},
      {"shelter", "town", "spring", true, false, false, "shelter_derelict"},
      {"shelter", "town", "spring", true, true, false, "shelter_restored"},
      {"breakfast_plot_stake", "farm", "spring", true, false, true, "breakfast_plot_stake_pledged"},
      {"breakfast_plot_stake", "farm", "spring", true, false, false, "breakfast_plot_stake"},
      {"well", "town", "winter", true, false, false, "fountain"},
      {"mine_hub_key_lamp", "mine", "spring", true, false, false, "mine_hub.key_lamp"},
      {"counter", "store", "spring", true, false, false, "counter"},
  };
  for (const PropCase& c : cases) {
    // The context takes record before season, unlike PropCase, so the order of these values
    // matters.
    const PropArtContext ctx{c.map, c.record, c.season, c.finale, c.watered};
    EXPECT_EQ(prop_asset_name(c.prop, ctx), c.asset) << c.prop << " on " << c.map << " in " << c.season;
  }
}

TEST(ArtNames, FenceFallsBackToTheLonePostThenThePost) {
  // Only masks 0 and 9 exist in this set. Mask 9 is found directly, while the mask from the second
  // flag alone has no file and falls back to fence.0. When nothing exists, the answer is
  // fencepost.
  const std::set<std::string> all = {"prop.fence.0.png", "prop.fence.9.png"};
  const auto have = [&](const std::string& f) { return all.count(f) > 0; };
  EXPECT_EQ(fence_asset_name(fence_mask(true, false, false, true), have), "fence.9");
  EXPECT_EQ(fence_asset_name(fence_mask(false, true, false, false), have), "fence.0");
  EXPECT_EQ(fence_asset_name(5, [](const std::string&) { return false; }), "fencepost");
  EXPECT_EQ(fence_mask(true, true, true, true), 15);
}

TEST(ArtNames, FileNamesAndPaths) {
  EXPECT_EQ(tile_art("grass_water", 5), "tile.grass_water.5.png");
  EXPECT_EQ(tilled_art(true, 15), "tile.grass_tilled_wet.15.png");
  EXPECT_EQ(minewall_art("iron", 1), "tile.minewall.iron.1.png");
  EXPECT_EQ(hero_tool_art("NE", "pour", 2), "char.player.NE.pour.2.png");
  EXPECT_EQ(villager_art("nana", "S", 0), "char.nana.S.0.png");
  EXPECT_EQ(mine_asset_file("mine/landmark/drill_rack"), "mine.landmark.drill_rack.png");
  // The pattern's placeholders are filled in and its slashes become dots, giving one flat file
  // name.
  EXPECT_EQ(modifier_scene_art("mine/modifier/flooded/{band}/{orientation}", "gold", "west"),
            "mine.modifier.flooded.gold.west.png");
  EXPECT_EQ(skill_icon_path("farming"), "assets/art/item.tool_hoe.png");
  // An empty result means the skill has no icon, so callers must test for it before loading.
  EXPECT_EQ(skill_icon_path("cooking"), "");
  EXPECT_EQ(orenode_art("gold", false, true), "prop.orenode_gold_fractured.png");
  EXPECT_EQ(orenode_art("iron", true, false), "prop.orenode_iron_tempered.png");
  EXPECT_EQ(prop_name_of_file("prop.caverock.iron.2.png"), "caverock.iron.2");
  // Only file names starting with "prop." give a prop name; others give an empty string.
  EXPECT_EQ(prop_name_of_file("item.feed.png"), "");
}

TEST(ArtNames, TablesAnswerTheirQueries) {
  EXPECT_EQ(light_prop_radius("mine_hub_key_lamp"), 108);
  EXPECT_EQ(light_prop_radius("bed"), 0);
  EXPECT_EQ(facade_glass("shelter").size(), 9u);
  EXPECT_TRUE(facade_glass("cottage").empty());
  EXPECT_DOUBLE_EQ(facade_fill_threshold("greenhouse"), 0.18);
  EXPECT_TRUE(is_flat_prop("lilypad"));
  EXPECT_FALSE(is_low_prop("lilypad"));  // flat wins
  EXPECT_TRUE(is_low_prop("shelter_plaque"));
  EXPECT_EQ(water_recolor(0x16677C), 0x0CB1BEu);
  // A colour outside the recolour table comes back unchanged, so the function can be applied to
  // every pixel.
  EXPECT_EQ(water_recolor(0x123456), 0x123456u);
  // Names count from one and indexes from zero. A name without a usable number gives 0, the first
  // pup.
  EXPECT_EQ(pup_index_of("pup1"), 0);
  EXPECT_EQ(pup_index_of("pup3"), 2);
  EXPECT_EQ(pup_index_of("dog"), 0);
  EXPECT_EQ(pup_index_of("pup"), 0);
}

TEST(ArtNames, TheMascotStaysInsideTheTitleCropFromFourThreeToTwentyOneNine) {
  const double pw = TITLE_HERO_SIZE.w, ph = TITLE_HERO_SIZE.h;
  for (const double aspect : {4.0 / 3.0, 16.0 / 10.0, 16.0 / 9.0, 21.0 / 9.0}) {
    // The cover crop: full width and a centred band, or full height and a centred column.
    double cx = 0, cy = 0, cw = pw, ch = ph;
    // A screen wider than the picture loses rows, a narrower one loses columns. A 1600 by 900
    // picture at 4:3 keeps 1200 columns starting at x 200; at 21:9 it keeps about 686 rows
    // starting near y 107. The mascot's box must fit inside what is left.
    if (aspect > pw / ph) {
      ch = pw / aspect;
      cy = (ph - ch) / 2;
    } else {
      cw = ph * aspect;
      cx = (pw - cw) / 2;
    }
    const PixelBox m = TITLE_MASCOT_REGION;
    EXPECT_GE(m.x, cx) << aspect;
    EXPECT_GE(m.y, cy) << aspect;
    EXPECT_LE(m.x + m.w, cx + cw) << aspect;
    EXPECT_LE(m.y + m.h, cy + ch) << aspect;
  }
}

}  // namespace
}  // namespace loamridge
