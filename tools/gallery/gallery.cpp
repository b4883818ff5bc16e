// The reviewers' gallery: draws chosen screen states over fixture data through the software
// renderer offscreen and writes one PNG each.
//   gallery --out DIR [--size WxH] [--large-text] [--touch] [--only PREFIX]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/game_controller.hpp"
#include "platform/canvas.hpp"
#include "platform/host.hpp"
#include "platform/json.hpp"
#include "platform/sdl/sdl_shell.hpp"
#include "record/content_db.hpp"
#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "ui/bag_menu.hpp"
#include "ui/feel.hpp"
#include "ui/mobile_controls.hpp"
#include "ui/hud.hpp"
#include "ui/journal/journal.hpp"
#include "ui/journal/settings_tab.hpp"
#include "record/calendar.hpp"
#include "ui/selection_menu.hpp"
#include "ui/shop_menu.hpp"
#include "ui/title_screen.hpp"

namespace loamridge {
namespace {

// Filled in by main and passed unchanged to each state's builder. An empty `out` means --out was
// not given, which main refuses; an empty `only` means no filter.
struct Options {
  std::filesystem::path out;
  int width = 1280;
  int height = 720;
  bool large_text = false;
  bool touch = false;
  std::string only;
};

// One picture. `name` starts the file name and is what --only is matched against. `build` gets a
// root that run() has just emptied, adds its nodes and may send input; it draws nothing itself,
// because run() steps the frames once it returns.
struct State {
  std::string name;
  std::function<void(Node& root, const Options& options, const ContentDb& content)> build;
};

// Every screen that takes accessibility settings here gets this same object, so --large-text
// reaches the HUD and the menu over it alike. Reduced motion stays off whatever the options are.
Json settings(const Options& o) { return {{"large_text", o.large_text}, {"reduced_motion", false}}; }

// A stand-in for the world under the HUD: a checker of two grass greens in 32-pixel tiles.
struct Meadow : Node {
  void draw(Canvas& canvas) override {
    const Vec2 size = canvas.size();
    // The test is on a tile's near edge, so a tile cut off by the frame is still drawn. A canvas
    // 1280x720 gets 40 columns and 23 rows, the last row starting at 704 and running past the
    // bottom.
    for (int y = 0; y * 32 < size.y; ++y) {
      for (int x = 0; x * 32 < size.x; ++x) {
        const bool light = (x + y) % 2 == 0;
        canvas.draw_rect({x * 32.0, y * 32.0, 32, 32}, light ? Color::from_rgba8(0x6f, 0x9e, 0x4c) : Color::from_rgba8(0x66, 0x94, 0x46));
      }
    }
  }
};

// A machine without the title's art: the same screen in a tree of its own over a store that
// holds no pictures and no title font, drawn into the shell's frame.
struct WithoutArt : Node {
  WithoutArt() : Node("WithoutArt") {}
  void draw(Canvas& canvas) override {
    // The inner tree has no window of its own to measure. It takes the size of the canvas it is
    // given before each draw, so its layout matches the outer frame at any --size.
    tree.set_viewport_size_override(canvas.size());
    tree.draw(canvas);
  }
  // `host` must stay above `tree`: members are built in the order they are declared and destroyed
  // in reverse, so the host exists before the tree is built from it and outlasts it.
  FakeHost host;
  NodeTree tree{host};
};

// A farm deep into its second year, for the journal's pages.
void late_journal_record(GameState& game) {
  // new_game comes first because it starts the record; everything below overwrites or adds to it.
  // Called later, it would put the new farm's values back.
  game.new_game("Pippo", 7);
  Json& r = game.data;
  r["year"] = 2;
  r["season"] = "summer";
  r["day"] = 16;
  r["gold"] = 18450;
  r["upgrades"]["backpack"] = true;
  r["inventory"] = Json::array();
  const Json& items = json::get_arr(game.content.section("items"), "items");
  // Takes every third item so the bag is varied, wrapping when the list runs out: with 30 items, i
  // = 9 gives item 27 and i = 10 gives item 0 again. Quantities climb from 1 to 162 over 24
  // stacks, which shows one, two and three digit counts. An empty item list never enters the loop,
  // so the remainder is never taken by zero.
  for (std::size_t i = 0; i < 24 && i < items.size(); ++i) {
    Json stack = {{"id", items[i * 3 % items.size()]["id"]}, {"qty", 1 + static_cast<int>(i) * 7}};
    // Quality cycles by fours: i = 1 is silver, i = 2 is gold, and i = 0 and 3 carry no quality
    // key at all. A full 24 stacks hold 6 silver, 6 gold and 12 plain.
    if (i % 4 == 1) stack["quality"] = "silver";
    if (i % 4 == 2) stack["quality"] = "gold";
    r["inventory"].push_back(stack);
  }
  r["pending_rewards"] = Json::array({{{"id", "sprinkler"}, {"qty", 4}}, {{"id", "geode"}, {"qty", 5}}});
  for (const char* skill : {"farming", "mining", "foraging", "fishing"}) r["skills"][skill]["xp"] = 0;
  r["skills"]["farming"]["xp"] = 3400;
  r["skills"]["mining"]["xp"] = 1250;
  r["skills"]["foraging"]["xp"] = 420;
  r["skills"]["fishing"]["xp"] = 90;
  // Villagers get 120, 590, 1060 and so on in content order, so the friends page shows a spread of
  // values and not one repeated.
  int points = 120;
  for (const Json& npc : json::get_arr(game.content.section("npcs"), "npcs")) {
    r["hearts"][json::as_text(npc["id"])] = points;
    r["discovered_tastes"][json::as_text(npc["id"])] = {{"loved", Json::array({"item_a"})}};
    points += 470;
  }
  Json& flags = r["flags"];
  for (const char* flag : {"wing_unlocked_garden", "shelter_finale", "renov_kennels", "renov_yard"}) flags[flag] = true;
  // Must be set before the loop below, which reads it to decide which wings have their bundles
  // filled.
  r["wings"] = {{"garden", true}, {"creek", true}};
  for (const Json& wing : json::get_arr(game.content.section("bundles"), "wings")) {
    if (!json::get_bool(r["wings"], json::as_text(wing["id"]))) continue;
    for (const Json& bundle : json::get_arr(wing, "bundles")) {
      // Counts needs within one bundle and starts again at the next. It goes up for every kind of
      // need, so "n2" is always the third need in the content's order.
      std::size_t i = 0;
      for (const Json& need : json::get_arr(bundle, "needs")) {
        // A reference into the record: the chained [] makes the bundle, its "donated" object and
        // the need's entry when they are missing, and the branches below write through it.
        Json& given = r["bundles"][json::as_text(bundle["id"])]["donated"]["n" + std::to_string(i++)];
        // A need is met in the form its kind is recorded in: an amount of gold, a set of different
        // items, or a plain quantity.
        if (json::has(need, "gold")) given = need["gold"];
        else if (json::has(need, "distinct")) {
          // Met by the number of different keys and not by real item ids: a need of 3 gets item_0,
          // item_1 and item_2. A need of 0 adds nothing and leaves the entry null.
          for (int k = 0; k < json::get_int(need, "distinct"); ++k) given["item_" + std::to_string(k)] = true;
        } else given = need["qty"];
      }
    }
  }
  // Written after the loop so that these two replace whatever it stored for the same bundles. The
  // smelter has no "n1" entry, so nothing is recorded as given for its second need.
  r["bundles"]["smelter"]["donated"] = {{"n0", 5}, {"n2", 4}};
  r["bundles"]["hearth_fund"]["donated"] = {{"n0", 900}};
  // next_id is one past the highest resident number used below, so a dog added later would not
  // share an id with these two.
  r["residents"] = {{"next_id", 3},
                    {"dogs", Json::array({{{"id", "resident_1"}, {"source_id", "clover"}, {"name", "Clover"}, {"affection", 14},
                                           {"fed_today", true}, {"walked_today", true}, {"petted_today", false}},
                                          {{"id", "resident_2"}, {"source_id", "rusty"}, {"name", "Biscotti"}, {"affection", 5},
                                           {"fed_today", false}, {"walked_today", false}, {"petted_today", false}}})}};
  // Worked out from the record, so it has to come after the year, season and day are set above.
  // The board and scent dates are offsets from it and follow if that date is changed.
  const std::int64_t today = Calendar::absolute_day(r);
  r["board"] = {{"week", 9},
                {"open", Json::array({{{"id", "maple_melon_bench"}, {"posted_day", today - 2}, {"expires_day", today + 4}},
                                      {{"id", "bruno_evidence_locker"}, {"posted_day", today - 2}, {"expires_day", today + 4}}})},
                {"done", Json::array()}};
  // The active trail is not among the resolved ones; keep the two apart when changing either.
  r["scents"] = {{"active", "maples_blueprint"},
                 {"resolved", Json::array({"nanas_thimble", "saltys_red_lure", "biscuits_cake_tin", "anvils_hammer_head",
                                           "brunos_deputy_badge", "clovers_name_tag", "biscuits_shop_bell"})},
                 {"last_resolved_day", today - 9}};
  r["mail"] = Json::array();
  int n = 0;
  for (const Json& letter : json::get_arr(game.content.section("mail"), "letters")) {
    // The counter goes up inside the test, so it is already 1 in the body for the first letter. At
    // most 14 letters are taken: the first three (n = 1 to 3) are unread and the rest are read.
    if (n++ >= 14) break;
    r["mail"].push_back({{"id", letter["id"]}, {"read", n > 3}});
  }
  r["_recovered_previous"] = true;
}

// The common base of most states: meadow behind, HUD on layer 10. States that open a menu put it
// on a layer of their own numbered 11. The returned HUD already belongs to root's tree; callers
// use the pointer only to change what it shows before the frames are drawn.
Hud* base_hud(Node& root, const Options& o) {
  root.make_child<Meadow>();
  auto* layer = root.make_child<CanvasLayer>("Interface", 10);
  auto* hud = layer->make_child<Hud>();
  hud->configure_accessibility(settings(o));
  hud->set_game_data(HudData::from_json({{"time", "9:40 am"},
                                         {"date", "spring 3 · wed"},
                                         {"gold", 1240},
                                         {"energy", 96},
                                         {"energy_max", 140},
                                         {"mail_unread", 2}}));
  hud->set_objective("water the pawsnips on nana's plot");
  hud->set_location_banner("Loamridge Farm", 0);
  hud->set_prompt("USE · water the crop");
  if (o.touch) {
    // Where the touch layer's top-left buttons sit, so the GOAL plate shows it clears them.
    hud->set_objective_claim_regions({{12, 60, 52, 52}});
    // Fixed values for states that have no real touch controls. touch_stick_guide replaces both
    // this and the claim region with what its controls report.
    hud->bottom_inset = 24;
  }
  return hud;
}

// The order here is the order the pictures are drawn and printed in. Builders run after this
// function has returned, so those made in a loop capture the loop variable by value; a reference
// would dangle.
std::vector<State> states() {
  std::vector<State> s;
  s.push_back({"hud_plain", [](Node& root, const Options& o, const ContentDb&) {
                 auto* hud = base_hud(root, o);
                 hud->set_status("The soil drinks it in.");
               }});
  s.push_back({"hud_hint_mine", [](Node& root, const Options& o, const ContentDb&) {
                 auto* hud = base_hud(root, o);
                 // Clears the farm prompt that base_hud set, which would make no sense beside the
                 // mine readouts.
                 hud->set_prompt("");
                 hud->set_game_data(HudData::from_json({{"mine_mode", true}, {"mine_floor", 4}, {"hp", 38}}));
                 hud->set_status("Tip: press TALK beside a villager to greet them, and USE to dig.", "hint");
               }});
  s.push_back({"hud_dialogue", [](Node& root, const Options& o, const ContentDb&) {
                 auto* hud = base_hud(root, o);
                 // Set on purpose before the dialogue: if the box ever stopped hiding the status
                 // line, these words would show in the picture.
                 hud->set_status("hidden while the box is open");
                 hud->set_dialogue(
                     "Welcome to Loamridge, Pippo! Nana kept this farm for forty seasons. The shelter plot is "
                     "marked with stones: till it with the hoe, plant the pawsnip seeds and water them every "
                     "morning. When they are grown, take the east road to the shelter and show me. Press USE "
                     "to work the soil and TALK to speak with anyone you meet along the way.",
                     "NANA", true);
               }});
  s.push_back({"hud_banner", [](Node& root, const Options& o, const ContentDb& content) {
                 auto* hud = base_hud(root, o);
                 hud->queue_levelup_banner(Feel::levelup_banner(
                     content, {{"skill", "farming"},
                               {"level", 3},
                               {"unlocks", {{{"level", 3}, {"type", "recipe"}, {"id", "jam_pot"}}}}}));
                 // Moves the banner on by hand. The two short frames run() steps would otherwise
                 // catch it barely past its start.
                 hud->advance_levelup_banner(400);
               }});
  s.push_back({"hud_fishing_festival", [](Node& root, const Options& o, const ContentDb&) {
                 auto* hud = base_hud(root, o);
                 hud->set_fishing({{"phase", "minigame"}, {"zone_pos", 0.35}, {"zone_size", 0.3},
                                   {"fish_pos", 0.52}, {"meter", 0.66}, {"perfect", true}});
                 hud->set_festival({{"flow", "timedPickup"}, {"started", true}, {"collected", 5}, {"seconds_left", 23.4}});
               }});
  s.push_back({"title_save", [](Node& root, const Options& o, const ContentDb&) {
                 auto* layer = root.make_child<CanvasLayer>("Interface", 10);
                 auto* title = layer->make_child<TitleScreen>();
                 title->set_touch_mode(o.touch);
                 title->open(true);
               }});
  s.push_back({"title_no_art", [](Node& root, const Options& o, const ContentDb&) {
                 auto* field = root.make_child<WithoutArt>();
                 // The title goes under the inner tree's root and not under `root`, so it works
                 // against the FakeHost. Otherwise the state is built as title_save is, and the
                 // two pictures can be compared side by side.
                 auto* layer = field->tree.root().make_child<CanvasLayer>("Interface", 10);
                 auto* title = layer->make_child<TitleScreen>();
                 title->set_touch_mode(o.touch);
                 title->open(true);
               }});
  s.push_back({"title_notice_confirm", [](Node& root, const Options& o, const ContentDb&) {
                 auto* layer = root.make_child<CanvasLayer>("Interface", 10);
                 auto* title = layer->make_child<TitleScreen>();
                 title->set_touch_mode(o.touch);
                 title->open(true, "A save from a newer version was found and set aside.\nYour farm there is safe.");
                 // The keys go through the tree's own dispatch, as a player's would, and only
                 // after open(). What they choose depends on the order of the title's entries.
                 auto down = InputEvent::key_event(Key::down, true);
                 title->tree()->dispatch_input(down);
                 auto enter = InputEvent::key_event(Key::enter, true);
                 title->tree()->dispatch_input(enter);
               }});
  s.push_back({"touch_stick_guide", [](Node& root, const Options& o, const ContentDb&) {
                 auto* hud = base_hud(root, o);
                 // Finds the layer base_hud made, by its name, so the controls share it with the
                 // HUD. Renaming the layer there breaks this lookup.
                 auto* layer = root.find_child("Interface");
                 auto* touch = layer->make_child<MobileControls>();
                 touch->set_hotbar(Json::array({{{"id", "tool_hoe"}, {"qty", 1}}, {{"id", "tool_can"}, {"qty", 1}},
                                                {{"id", "tool_axe"}, {"qty", 1}}, {{"id", "tool_pick"}, {"qty", 1}},
                                                {{"id", "seed_pawsnip"}, {"qty", 15}}}),
                                   1);
                 touch->set_guide_slot(4);
                 hud->set_objective_claim_regions(touch->fixed_claim_regions());
                 hud->bottom_inset = touch->_safe_insets().bottom;
                 const Vec2 v = touch->view_size();
                 // Measured up from the bottom of the view so it stays in the lower left at any
                 // size: a view 720 high puts it at (110, 590). The drag then goes 24 right and 14
                 // up, to (134, 576). Both events use touch 0, so they count as one finger, and no
                 // release is sent, so the stick is still held when the frame is drawn.
                 const Vec2 anchor{110, v.y - 130};
                 auto press = InputEvent::touch_event(0, true, anchor);
                 root.tree()->dispatch_input(press);
                 auto drag = InputEvent::touch_drag_event(0, anchor + Vec2{24, -14});
                 root.tree()->dispatch_input(drag);
                 // Read after the press and the drag, since the stick is only active while a
                 // finger holds it.
                 hud->set_touch_stick_region(touch->active_stick_region());
                 hud->set_status("The soil drinks it in.");
               }});
  for (int slots : {12, 24}) {
    s.push_back({"bag_" + std::to_string(slots), [slots](Node& root, const Options& o, const ContentDb& content) {
                   base_hud(root, o);
                   // The menu keeps a bare pointer to this state and is drawn after the builder
                   // has returned, so a local would be gone by then. Both bag sizes share this one
                   // static; replacing it is fine because run() takes the previous state's nodes
                   // out of the tree before calling the next builder. The shop and journal states
                   // rely on the same arrangement.
                   static std::unique_ptr<GameState> game;
                   game = std::make_unique<GameState>(content, std::make_shared<MemoryStorage>());
                   game->new_game("Pippo", 7);
                   if (slots == 24) game->data["upgrades"]["backpack"] = true;
                   Json& bag = game->data["inventory"];
                   bag.push_back({{"id", "pawsnip"}, {"qty", 7}, {"quality", "gold"}});
                   bag.push_back({{"id", "stone"}, {"qty", 1204}});
                   bag.push_back({{"id", "wood"}, {"qty", 36}, {"quality", "silver"}});
                   auto* layer = root.make_child<CanvasLayer>("Screens", 11);
                   auto* menu = layer->make_child<BagMenu>();
                   menu->configure(game.get(), &content);
                   menu->configure_accessibility(settings(o));
                   menu->set_touch_mode(o.touch);
                   // The index of the first of the three stacks just added, wherever the new
                   // farm's own items end: 5 starting stacks make 8, and 8 - 3 = 5 is the
                   // pawsnips. It must be taken after the pushes, and the 3 must change with their
                   // number.
                   const int food = static_cast<int>(bag.size()) - 3;
                   menu->open(food, 2);
                 }});
  }
  for (int mode : {0, 1}) {
    s.push_back({mode == 0 ? "shop_buy" : "shop_sell_notice", [mode](Node& root, const Options& o, const ContentDb& content) {
                   base_hud(root, o);
                   static std::unique_ptr<GameState> game;
                   game = std::make_unique<GameState>(content, std::make_shared<MemoryStorage>());
                   game->new_game("Pippo", 7);
                   game->data["run"]["time_min"] = 600;
                   // Two stacks of the same crop, one gold and one with no quality, so the sell
                   // list has to show them as separate rows.
                   game->data["inventory"].push_back({{"id", "pawsnip"}, {"qty", 7}, {"quality", "gold"}});
                   game->data["inventory"].push_back({{"id", "pawsnip"}, {"qty", 2}});
                   auto* layer = root.make_child<CanvasLayer>("Screens", 11);
                   auto* shop = layer->make_child<ShopMenu>();
                   shop->configure(game.get(), &content);
                   shop->configure_accessibility(settings(o));
                   shop->set_touch_mode(o.touch);
                   shop->open("biscuit");
                   // Both modes build the same shop; the second picture differs only by these two
                   // keys, sent once the shop is open.
                   if (mode == 1) {
                     auto e = InputEvent::key_event(Key::e, true);
                     root.tree()->dispatch_input(e);
                     auto enter = InputEvent::key_event(Key::enter, true);
                     root.tree()->dispatch_input(enter);
                   }
                 }});
  }
  for (bool compact : {false, true}) {
    s.push_back({compact ? "list_compact" : "list_full", [compact](Node& root, const Options& o, const ContentDb&) {
                   base_hud(root, o);
                   auto* layer = root.make_child<CanvasLayer>("Screens", 11);
                   auto* list = layer->make_child<SelectionMenu>();
                   list->configure_accessibility(settings(o));
                   // The compact list is always put in touch mode, with or without --touch; the
                   // full list follows the option.
                   list->set_touch_mode(o.touch || compact);
                   Json rows = Json::array();
                   for (const char* label : {"Ship 7 pawsnips (gold) · 210g", "Ship 36 wood · 72g", "Ship 1204 stone · 1204g",
                                             "Put the jam back in your BAG", "Ship everything"}) {
                     rows.push_back({{"label", label}});
                   }
                   list->open("SHIPPING BIN", rows, compact);
                 }});
  }
  // The journal over a late-game farm: a full bag with held rewards, letters with one open,
  // the shelter half restored, dogs on the farm, a trail on and a restore pending.
  static constexpr const char* JOURNAL_TABS[] = {"pack",    "skills",  "friends", "scents",   "bundles", "requests",
                                                 "residents", "mail", "almanac", "calendar", "craft",   "settings"};
  // The tab number indexes the names above, so they must stay in Journal's tab order and there
  // must be at least TAB_COUNT of them. A wrong order would save a page under another page's name.
  for (int tab = 0; tab < Journal::TAB_COUNT; ++tab) {
    s.push_back({std::string("journal_") + JOURNAL_TABS[tab], [tab](Node& root, const Options& o, const ContentDb& content) {
                   base_hud(root, o);
                   static std::unique_ptr<GameState> game;
                   // Each tab starts from a newly built record, so what the keys below change on
                   // one page does not carry over to the next.
                   game = std::make_unique<GameState>(content, std::make_shared<MemoryStorage>());
                   late_journal_record(*game);
                   // The record carries the same choice that configure_accessibility gets below,
                   // so the two agree. It has to follow late_journal_record, which starts the
                   // record afresh.
                   game->data["settings"]["large_text"] = o.large_text;
                   auto* layer = root.make_child<CanvasLayer>("Screens", 11);
                   auto* journal = layer->make_child<Journal>();
                   journal->configure(game.get(), &content);
                   journal->configure_accessibility(settings(o));
                   journal->set_touch_mode(o.touch);
                   journal->open(tab);
                   auto press = [&](Key k) {
                     auto e = InputEvent::key_event(k, true);
                     root.tree()->dispatch_input(e);
                   };
                   if (tab == Journal::TAB_MAIL) {
                     press(Key::down);
                     press(Key::enter);
                   } else if (tab == Journal::TAB_SETTINGS) {
                     // The farm's own backup code goes on the clipboard before any key is sent, so
                     // the row chosen below has a valid code to read.
                     root.tree()->host().set_clipboard_text(game->export_base64());
                     // The row is reached by position: five steps down from where the tab opens.
                     // Adding or moving a settings row above it means changing this count.
                     for (int i = 0; i < 5; ++i) press(Key::down);
                     press(Key::enter);
                   } else if (tab == Journal::TAB_BUNDLES || tab == Journal::TAB_RESIDENTS) {
                     // Only moves the selection, with no Enter, so the page is shown with a later
                     // entry picked and nothing acted on.
                     press(Key::down);
                     press(Key::down);
                   }
                 }});
  }
  // The running game itself on its first morning, switched to touch by a first tap.
  s.push_back({"game_touch", [](Node& root, const Options&, const ContentDb& content) {
                 // No base_hud here: the controller brings its own world and HUD. The options are
                 // not read either, so --touch and --large-text change the file's name but not
                 // what is built.
                 ControllerOptions c;
                 c.content = &content;
                 // Kept in memory, so running the game here neither finds nor leaves a save on
                 // disk.
                 c.storage = std::make_shared<MemoryStorage>();
                 c.dev_map = "farm";
                 auto* game = root.make_child<GameController>(std::move(c));
                 game->apply_dev_start({{"time", "9:00"}});
                 // A press and then its release at the same point make one tap, halfway across the
                 // view: x = 640 when it is 1280 wide.
                 for (const bool down : {true, false}) {
                   auto tap = InputEvent::touch_event(0, down, {root.tree()->viewport_size().x / 2, 300});
                   root.tree()->dispatch_input(tap);
                 }
               }});
  return s;
}

// Draws the chosen states one after another in a single shell. Returns 1 if the shell cannot start
// or any picture fails to save; a failed save does not stop the rest.
int run(const Options& options) {
  std::filesystem::create_directories(options.out);
  // Loaded once and shared by all the states. Being declared before the shell, it is destroyed
  // after it, so the pointers that screens keep to it hold for as long as the tree does.
  ContentDb content(LOAMRIDGE_SOURCE_DIR);
  content.load_all();
  ShellOptions shell_options;
  shell_options.width = options.width;
  shell_options.height = options.height;
  shell_options.data_root = LOAMRIDGE_SOURCE_DIR;
  shell_options.software_renderer = true;
  shell_options.vsync = false;
  SdlShell shell(shell_options);
  if (!shell.init()) return 1;
  int failures = 0;
  for (const State& state : states()) {
    // rfind limited to position 0 is a "starts with" test: --only bag draws bag_12 and bag_24. A
    // prefix that fits no state writes nothing and still returns 0.
    if (!options.only.empty() && state.name.rfind(options.only, 0) != 0) continue;
    Node& root = shell.tree().root();
    for (Node* child : root.children()) root.remove_child(child);
    state.build(root, options, content);
    // Fixed steps and not real time, so animations are at the same point in every run however fast
    // the machine is.
    for (int i = 0; i < 2; ++i) shell.run_frame(1.0 / 60);
    // The size and the options are part of the name, so runs with different settings can share one
    // folder: hud_plain at 960x540 with both flags becomes hud_plain_960x540_large_touch.png.
    std::string name = state.name + "_" + std::to_string(options.width) + "x" + std::to_string(options.height);
    if (options.large_text) name += "_large";
    if (options.touch) name += "_touch";
    const auto file = options.out / (name + ".png");
    if (shell.save_screenshot(file)) {
      // Only files that were really written are printed, so the output can serve as the list of
      // pictures.
      std::printf("%s\n", file.string().c_str());
    } else {
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace loamridge

int main(int argc, char** argv) {
  loamridge::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that takes a value matches only when another argument follows. A trailing "--out"
    // falls through to the usage message and exit code 2, and argv is never read past its end.
    if (arg == "--out" && i + 1 < argc) {
      options.out = argv[++i];
    } else if (arg == "--size" && i + 1 < argc) {
      // Both numbers must be read: "1280" alone gives a count of 1 and is refused.
      if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) {
        std::fprintf(stderr, "bad --size, want WxH\n");
        return 2;
      }
    } else if (arg == "--large-text") {
      options.large_text = true;
    } else if (arg == "--touch") {
      options.touch = true;
    } else if (arg == "--only" && i + 1 < argc) {
      options.only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: gallery --out DIR [--size WxH] [--large-text] [--touch] [--only PREFIX]\n");
      return 2;
    }
  }
  // Checked after the loop because --out may come anywhere among the arguments. Exit code 2 means
  // a bad command line; 1 is left for failures while drawing.
  if (options.out.empty()) {
    std::fprintf(stderr, "usage: gallery --out DIR [--size WxH] [--large-text] [--touch] [--only PREFIX]\n");
    return 2;
  }
  return loamridge::run(options);
}
