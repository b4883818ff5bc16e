// Every map drawn over the shipped art in every season, before and after the story flags that
// change pictures: the world never asks for a picture that is not there.
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/recording_canvas.hpp"
#include "platform/sdl/sdl_assets.hpp"
#include "platform/storage.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "world/world.hpp"

namespace loamridge {
namespace {

class MissRecordingAssets : public SdlAssetStore {
 public:
  using SdlAssetStore::SdlAssetStore;
  std::set<std::string> misses;
  std::set<std::string> asked;
  bool exists(const std::string& path) override {
    const bool there = SdlAssetStore::exists(path);
    asked.insert(path);
    if (!there && path.rfind("assets/art/", 0) == 0) misses.insert(path);
    return there;
  }
};

TEST(WorldArtCoverage, NoMapAsksForAMissingPictureInAnySeasonOrStoryState) {
  ContentDb content(LOAMRIDGE_SOURCE_DIR);
  ASSERT_TRUE(content.load_all()) << content.error_summary();
  MissRecordingAssets assets(LOAMRIDGE_SOURCE_DIR);
  RecordingCanvas canvas{{960, 540}};
  for (const bool later : {false, true}) {
    for (const char* season : {"spring", "summer", "fall", "winter"}) {
      GameState game(content, std::make_shared<MemoryStorage>());
      game.new_game();
      game.data["season"] = season;
      if (later) {
        for (const char* flag : {"shelter_finale", "first_watered_crop", "greenhouse", "coop", "minecart"}) {
          game.data["flags"][flag] = true;
        }
      }
      World world;
      world.set_assets(&assets);
      world.configure(&content, &game);
      for (const std::string& id : content.all_map_ids()) {
        ASSERT_TRUE(world.load_map(id)) << id;
        const auto [w, h] = world.map_size_pixels();
        world.set_view_rect(Rect2{-64, -64, w + 128.0, h + 128.0});
        canvas.clear();
        world.paint(canvas);
      }
    }
  }
  // The props, buildings and ground of 30 maps: a few hundred different pictures.
  EXPECT_GT(assets.asked.size(), 250u);
  for (const std::string& miss : assets.misses) ADD_FAILURE() << miss;
}

}  // namespace
}  // namespace loamridge
