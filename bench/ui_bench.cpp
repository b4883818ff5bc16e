// Interface frames: the HUD with every plate, a two-page dialogue and a banner; the bag at 24
// slots; the shop's BUY page; the journal's busiest pages over a late-game farm. On the recording canvas and through the software renderer at
// 960 × 540, with text rasterised once (`text_renders` stays flat after the first frame).
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/host.hpp"
#include "platform/node.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "late_game.hpp"
#include "ui/bag_menu.hpp"
#include "ui/hud.hpp"
#include "ui/journal/journal.hpp"
#include "ui/shop_menu.hpp"

namespace loamridge {
namespace {

const char* const SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Loaded on the first call and then shared by both rigs below. GameState, the menus and the
// journal are handed this object or its address, so it has to be one static and not a copy for
// each rig.
const ContentDb& shipped() {
  static const ContentDb db = [] {
    ContentDb d(LOAMRIDGE_SOURCE_DIR);
    d.load_all();
    return d;
  }();
  return db;
}

// The tree is built from host, so host must be declared before it. The Hud, BagMenu and ShopMenu
// pointers refer to nodes made inside the tree and are not freed here.
struct UiRig {
  FakeHost host;
  NodeTree tree{host};
  std::unique_ptr<GameState> game;
  Hud* hud = nullptr;
  BagMenu* bag = nullptr;
  ShopMenu* shop = nullptr;

  UiRig() {
    tree.set_viewport_size_override({960, 540});
    game = std::make_unique<GameState>(shipped(), std::make_shared<MemoryStorage>());
    game->new_game("Pippo", 3);
    game->data["run"]["time_min"] = 600;
    game->data["upgrades"]["backpack"] = true;
    // The loop tests the inventory's size and not i, so whatever the new game starts with counts
    // towards the 24. With 4 starting entries it adds 20, with quantities 100 to 119. Quantity and
    // quality vary from one slot to the next, so the slots don't all show the same text.
    for (int i = 0; static_cast<int>(game->data["inventory"].size()) < 24; ++i) {
      game->data["inventory"].push_back({{"id", "stone"}, {"qty", 100 + i}, {"quality", i % 2 ? "silver" : "normal"}});
    }
    auto* layer = tree.root().make_child<CanvasLayer>("Interface", 10);
    hud = layer->make_child<Hud>();
    hud->set_game_data(HudData::from_json({{"mail_unread", 2}, {"mine_mode", true}, {"mine_floor", 3}}));
    hud->set_objective("water the pawsnips on nana's plot");
    hud->set_location_banner("Loamridge Farm", 0);
    hud->set_festival({{"flow", "race"}, {"next", 2}});
    hud->set_prompt("USE · water the crop");
    std::string line;
    // Twelve copies of a 40-character sentence make 480 characters, enough to need more than one
    // page.
    for (int i = 0; i < 12; ++i) line += "Nana hums a long song about the valley. ";
    hud->set_dialogue(line, "NANA", true);
    hud->queue_levelup_banner({"farming", 3, "FARMING LEVEL 3", "new recipe: jam pot", ""});
    bag = layer->make_child<BagMenu>();
    bag->configure(game.get(), &shipped());
    bag->hide();
    shop = layer->make_child<ShopMenu>();
    shop->configure(game.get(), &shipped());
    shop->hide();
  }
  // Compares node pointers, so exactly one of the three stays visible when it is given one of
  // them. Passing any other node hides all three.
  void only(Node* shown) {
    hud->set_visible(shown == hud);
    bag->set_visible(shown == bag);
    shop->set_visible(shown == shop);
  }
};

// An off-screen SDL renderer that needs no window. Each part rests on the one before it: the
// renderer draws into the surface, and the canvas is built on the renderer.
struct Software {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlCanvas> canvas;
  Software() {
    // SDL reads the driver name during SDL_Init, so this has to come first. The last argument, 0,
    // leaves a driver already set in the environment in place.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 960, 540, 32, SDL_PIXELFORMAT_RGB888);
    renderer = SDL_CreateSoftwareRenderer(surface);
    canvas = std::make_unique<SdlCanvas>(renderer, SYSTEM_FONT);
  }
  ~Software() {
    // Members are destroyed after the destructor's body, so without this reset the canvas would go
    // after its renderer and after SDL_Quit.
    canvas.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
  }
};

// Maps the benchmark's argument to a node: 1 opens the bag, 2 opens the shop, and anything else
// gives the HUD. It does not hide the other nodes, so callers follow it with only().
Node* pick(UiRig& rig, int which) {
  if (which == 1) {
    rig.bag->open(3, 1);
    return rig.bag;
  }
  if (which == 2) {
    rig.shop->open("biscuit");
    return rig.shop;
  }
  return rig.hud;
}

void BM_UiFrameRecording(benchmark::State& state) {
  UiRig rig;
  Node* shown = pick(rig, static_cast<int>(state.range(0)));
  rig.only(shown);
  RecordingCanvas canvas({960, 540});
  for (auto _ : state) {
    canvas.clear();
    rig.tree.draw(canvas);
    benchmark::DoNotOptimize(canvas.records.size());
  }
}
BENCHMARK(BM_UiFrameRecording)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_UiFrameSoftware(benchmark::State& state) {
  UiRig rig;
  Software sw;
  Node* shown = pick(rig, static_cast<int>(state.range(0)));
  rig.only(shown);
  rig.hud->set_measure_canvas(sw.canvas.get());
  // One frame is drawn before timing, so the first rasterising of the text is neither timed nor
  // counted. The counter below is the growth over the whole loop, not per frame: if renders is 30
  // here and still 30 at the end, it reports 0.
  sw.canvas->begin_frame();
  rig.tree.draw(*sw.canvas);
  const auto renders = sw.canvas->text_renders();
  for (auto _ : state) {
    sw.canvas->begin_frame();
    rig.tree.draw(*sw.canvas);
  }
  state.counters["text_renders_after_first"] = static_cast<double>(sw.canvas->text_renders() - renders);
}
BENCHMARK(BM_UiFrameSoftware)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RepaginateLongLine(benchmark::State& state) {
  UiRig rig;
  Software sw;
  rig.hud->set_measure_canvas(sw.canvas.get());
  std::string line;
  while (line.size() < 1000) line += "a long line of dialogue about the valley ";
  // The phrase is 41 characters long, so the loop stops after 25 copies at 1025, and this cuts the
  // line to exactly 1000.
  line.resize(1000);
  for (auto _ : state) {
    rig.hud->set_dialogue(line, "NANA", true);
    // The page total is read inside the loop, so the paging work is timed whether it happens in
    // set_dialogue or when the total is asked for.
    benchmark::DoNotOptimize(rig.hud->dialogue_pages_total());
  }
}
BENCHMARK(BM_RepaginateLongLine)->Unit(benchmark::kMicrosecond);

// The journal over the late-game farm, with the HUD behind it: its busiest pages, their rows
// rebuilt from the record on every frame.
struct JournalBenchRig {
  FakeHost host;
  NodeTree tree{host};
  std::unique_ptr<GameState> game;
  Hud* hud = nullptr;
  Journal* journal = nullptr;

  JournalBenchRig() {
    tree.set_viewport_size_override({960, 540});
    game = std::make_unique<GameState>(shipped(), std::make_shared<MemoryStorage>());
    make_late_game(*game);
    // A reference into the game's own record, so the edits below change what the journal reads.
    // They come after make_late_game so that it can't overwrite them.
    Json& r = game->data;
    r["flags"]["wing_unlocked_garden"] = true;
    r["wings"] = {{"garden", true}, {"creek", true}};
    // The longest letter of the content opens first on MAIL.
    std::string longest;
    std::size_t length = 0;
    for (const Json& letter : json::get_arr(shipped().section("mail"), "letters")) {
      const std::size_t size = json::get_str(letter, "body").size();
      // The strict comparison keeps the first of several equally long letters. Length is counted
      // in bytes of the body, not in characters or lines.
      if (size > length) {
        length = size;
        longest = json::get_str(letter, "id");
      }
    }
    // Overwrites the first mail entry and leaves any later ones as make_late_game put them.
    r["mail"][0] = {{"id", longest}, {"read", false}};
    auto* layer = tree.root().make_child<CanvasLayer>("Interface", 10);
    hud = layer->make_child<Hud>();
    hud->set_game_data(HudData::from_json({{"mail_unread", 2}}));
    hud->set_objective("water the pawsnips on nana's plot");
    journal = layer->make_child<Journal>();
    journal->configure(game.get(), &shipped());
  }
  // The mail tab also gets an Enter press, sent through the tree's input dispatch. The journal
  // must be open before that, or the key would arrive with no page to act on it.
  void open(int tab) {
    journal->open(tab);
    if (tab == Journal::TAB_MAIL) {
      auto enter = InputEvent::key_event(Key::enter, true);
      tree.dispatch_input(enter);
    }
  }
};

// The benchmark argument is an index into this array, not a tab number. Both DenseRange(0, 3)
// registrations below match its four entries, so a change in its length needs the same change
// there.
constexpr int JOURNAL_PAGES[] = {Journal::TAB_CALENDAR, Journal::TAB_MAIL, Journal::TAB_BUNDLES, Journal::TAB_PACK};

void BM_JournalFrameRecording(benchmark::State& state) {
  JournalBenchRig rig;
  rig.open(JOURNAL_PAGES[state.range(0)]);
  RecordingCanvas canvas({960, 540});
  for (auto _ : state) {
    canvas.clear();
    rig.tree.draw(canvas);
    benchmark::DoNotOptimize(canvas.records.size());
  }
  // The argument shows up in the results as a bare index, so the label adds the name of the page
  // that was really open.
  state.SetLabel(std::string(rig.journal->tab_page(rig.journal->tab()).label()));
}
BENCHMARK(BM_JournalFrameRecording)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_JournalFrameSoftware(benchmark::State& state) {
  JournalBenchRig rig;
  Software sw;
  // Both measuring canvases are set before the page opens, so text measured while opening uses the
  // same canvas that later draws it.
  rig.hud->set_measure_canvas(sw.canvas.get());
  rig.journal->set_measure_canvas(sw.canvas.get());
  rig.open(JOURNAL_PAGES[state.range(0)]);
  // The untimed first frame takes the cost of rasterising the page's text, and the counter then
  // shows what the timed frames added.
  sw.canvas->begin_frame();
  rig.tree.draw(*sw.canvas);
  const auto renders = sw.canvas->text_renders();
  for (auto _ : state) {
    sw.canvas->begin_frame();
    rig.tree.draw(*sw.canvas);
  }
  state.counters["text_renders_after_first"] = static_cast<double>(sw.canvas->text_renders() - renders);
  state.SetLabel(std::string(rig.journal->tab_page(rig.journal->tab()).label()));
}
BENCHMARK(BM_JournalFrameSoftware)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace loamridge
