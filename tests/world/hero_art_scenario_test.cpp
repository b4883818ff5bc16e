// Pippo on the farm over the shipped art: he walks in all eight facings, strokes the hoe and
// the can, never asks for a picture that is not there, and a headless screenshot shows him.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/node.hpp"
#include "platform/sdl/sdl_assets.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "record/content_db.hpp"
#include "record/game_state.hpp"
#include "platform/storage.hpp"
#include "support/temp_dir.hpp"
#include "world/art_names.hpp"
#include "world/hero.hpp"
#include "world/world.hpp"

namespace loamridge {
namespace {

const std::filesystem::path ROOT = LOAMRIDGE_SOURCE_DIR;

// The shipped files, remembering every picture that was asked for and not found.
class MissRecordingAssets : public SdlAssetStore {
 public:
  using SdlAssetStore::SdlAssetStore;
  std::vector<std::string> misses;
  std::shared_ptr<const Image> image(const std::string& path) override {
    auto im = SdlAssetStore::image(path);
    if (!im && path.rfind("assets/art/char.", 0) == 0) misses.push_back(path);
    return im;
  }
};

struct Facing {
  std::vector<Key> keys;
  const char* name;
};

TEST(HeroArtScenario, PippoWalksEightWaysAndUsesHisToolsOverTheShippedArt) {
  ContentDb content(ROOT);
  ASSERT_TRUE(content.load_all()) << content.error_summary();
  GameState game(content, std::make_shared<MemoryStorage>());
  game.new_game();
  FakeHost host;
  NodeTree tree(host);
  MissRecordingAssets assets(ROOT);

  auto world_node = std::make_unique<World>();
  World* world = world_node.get();
  world->set_assets(&assets);
  world->configure(&content, &game, ROOT);
  tree.root().add_child(std::move(world_node));
  ASSERT_TRUE(world->load_farm());
  auto hero_node = std::make_unique<HeroNode>();
  HeroNode* hero = hero_node.get();
  hero->set_assets(&assets);
  hero->set_world(&world->world_map());
  tree.root().add_child(std::move(hero_node));
  hero->set_spawn(world->start_position());

  std::vector<std::string> events;
  hero->tool_animation_contact.connect([&](const std::string& k) { events.push_back("contact " + k); });
  hero->tool_animation_finished.connect([&](const std::string& k) { events.push_back("finished " + k); });

  auto press = [&](Key key, bool down) {
    InputEvent e = InputEvent::key_event(key, down);
    tree.dispatch_input(e);
  };
  const Facing facings[] = {{{Key::up}, "N"},          {{Key::up, Key::right}, "NE"}, {{Key::right}, "E"},
                            {{Key::down, Key::right}, "SE"}, {{Key::down}, "S"},     {{Key::down, Key::left}, "SW"},
                            {{Key::left}, "W"},         {{Key::up, Key::left}, "NW"}};
  for (const Facing& f : facings) {
    // Back to the open yard before each leg, so no fence or wall stops the walk.
    hero->set_spawn(world->start_position());
    for (Key k : f.keys) press(k, true);
    std::vector<std::string> shown;
    for (int i = 0; i < 20; ++i) {
      tree.process_frame(1.0 / 60);
      ASSERT_NE(hero->sprite()->texture, nullptr);
      const std::string name = hero->sprite()->texture->name();
      if (shown.empty() || shown.back() != name) shown.push_back(name);
    }
    for (Key k : f.keys) press(k, false);
    EXPECT_EQ(hero->body.facing, f.name);
    // The walk cycle shows this facing's own frames.
    EXPECT_GE(shown.size(), 2u) << f.name;
    for (const std::string& name : shown) {
      EXPECT_EQ(name.rfind(ArtNames::art_path("char.player." + std::string(f.name) + "."), 0), 0u)
          << f.name << " showed " << name;
    }
  }

  hero->set_spawn(world->start_position());
  tree.process_frame(1.0 / 60);
  for (const char* kind : {"swing", "pour"}) {
    ASSERT_TRUE(hero->play_tool_animation(kind, true)) << kind;
    std::vector<std::string> shown;
    for (int i = 0; i < 40; ++i) {
      hero->physics_step(HeroNode::PHYSICS_STEP);
      const std::string name = hero->sprite()->texture->name();
      if (shown.empty() || shown.back() != name) shown.push_back(name);
    }
    const std::string f = hero->body.facing;
    EXPECT_EQ(shown, (std::vector<std::string>{ArtNames::art_path(ArtNames::hero_tool_art(f, kind, 0)),
                                               ArtNames::art_path(ArtNames::hero_tool_art(f, kind, 1)),
                                               ArtNames::art_path(ArtNames::hero_tool_art(f, kind, 2)),
                                               ArtNames::art_path(ArtNames::hero_art(f, 0))}))
        << kind;
  }
  EXPECT_EQ(events, (std::vector<std::string>{"contact swing", "finished swing", "contact pour", "finished pour"}));
  EXPECT_TRUE(assets.misses.empty()) << assets.misses.front();

  // A screenshot through the software renderer under the dummy video driver.
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  {
    SdlCanvas canvas(renderer, (ROOT / "assets/title/baloo2.woff2").string());
    auto shoot = [&] {
      canvas.begin_frame(Color::black());
      tree.draw(canvas);
      return canvas.read_pixels();
    };
    hero->hide();
    const Image without = shoot();
    hero->show();
    const Image shot = shoot();
    // LOAMRIDGE_SCENARIO_SHOT=FILE keeps the picture for a look.
    testing::TempDir dir;
    const char* keep = std::getenv("LOAMRIDGE_SCENARIO_SHOT");
    EXPECT_TRUE(save_png(shot, keep ? std::filesystem::path(keep) : dir.path() / "shot.png"));
    // The dog is what changes round his feet when he is drawn: a body's worth of pixels, most
    // of them his warm coat (lamps and dusk may tint it, so hues rather than exact colours).
    const int fx = static_cast<int>(hero->position().x), fy = static_cast<int>(hero->position().y);
    int changed = 0, warm = 0;
    for (int y = fy - 24; y < fy + 8; ++y) {
      for (int x = fx - 16; x < fx + 16; ++x) {
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
        const Color a = shot.pixel(x, y), b = without.pixel(x, y);
        if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
        ++changed;
        warm += a.r > a.g && a.g > a.b;
      }
    }
    EXPECT_GT(changed, 150) << "no dog on the screenshot";
    EXPECT_GT(warm, changed / 2) << "the dog on the screenshot is not his golden coat";
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  SDL_Quit();
}

}  // namespace
}  // namespace loamridge
