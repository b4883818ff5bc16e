// The selection contexts through the real controller: the shipping bin and its shortcut, the
// minecart route and trip, what each context's row does and when the list closes, the morning
// summary on the smallest window, and a door to a map that does not load.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/play_driver.hpp"
#include "game/selection_flow.hpp"
#include "platform/log.hpp"
#include "sim/economy.hpp"
#include "sim/rules.hpp"
#include "support/game_fixture.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

using SelectionFlow::Step;

// The shipped content with turnips marked not sellable: a priced stack the bin still refuses.
const ContentDb& bin_content() {
  // Built on the first call and kept for the rest of the run, so references and pointers to it
  // stay valid for every driver. It edits a copy because the shipped content is shared with other
  // tests.
  static const ContentDb* db = [] {
    auto* d = new ContentDb(testing::shipped_content());
    for (Json& row : d->data["items"]["items"])
      if (json::get_str(row, "id") == "turnip") row["notSellable"] = true;
    return d;
  }();
  return *db;
}

// The shipped content without the farmhouse and the town, so a door and a cart lead nowhere.
const ContentDb& broken_content() {
  static const ContentDb* db = [] {
    auto* d = new ContentDb(testing::shipped_content());
    // Only the map entries go. The farm's door and the cart route still name these maps, so the
    // failure comes at loading time.
    d->maps.erase("farmhouse");
    d->maps.erase("town");
    return d;
  }();
  return *db;
}

// Stores the address of the content, so the caller must pass one that outlives the driver. The
// static databases above do.
PlayDriverOptions options_with(const ContentDb& content, Vec2 window = {960, 540}) {
  PlayDriverOptions o;
  o.content = &content;
  o.window = window;
  return o;
}

// A new farm, played from the title.
struct Farm {
  // Each test builds its own farm, so changes to the bag, bin or flags do not carry over. The
  // default content is the one with unsellable turnips.
  explicit Farm(const ContentDb& content = bin_content(), Vec2 window = {960, 540})
      : d(options_with(content, window)) {
    d.press(Key::enter);
    d.finish_dialogue();  // the day-one intro
    // Switched on before the test acts, because the shipping test reads the economy events back
    // afterwards.
    c().set_meta("agent_economy_audit_enabled", true);
  }
  GameController& c() { return d.controller(); }
  SelectionMenu& list() { return *c().selection_menu(); }
  // Both this and the bin are references into the live record. A test that needs a before and
  // after comparison must copy them into a Json value first.
  Json& bag() { return d.record()["inventory"]; }
  Json& bin() { return d.record()["shipped_today"]; }
  std::int64_t count(const std::string& id) { return d.game().count_item(id); }
  // Searches all the sounds the driver reports, with no starting count, so a negative check also
  // covers the title and the intro.
  bool played(const std::string& sound) {
    const auto s = d.sounds();
    return std::find(s.begin(), s.end(), sound) != s.end();
  }
  // Reads the rows held by the menu, whose labels are already normalised, so expected labels need
  // voiced() as well.
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const Json& row : list().rows()) out.push_back(json::get_str(row, "label"));
    return out;
  }
  PlayDriver d;
};

std::string voiced(const std::string& text) { return normalize_voice_text(text); }

// The choice is worked out from the context and the row alone, with no farm needed. It names the
// step and whether the list closes before or after it.
TEST(SelectionChoice, EachContextActsAndClosesInItsOrder) {
  struct Case {
    const char* context;
    Json row;
    Step step;
    // No row sets both. Travel, elevator and entering or leaving a festival close first, while
    // trades with the bin, the fair or a stall close after the step. Both are false when the list
    // should stay as it is.
    bool close_first, close_after;
  };
  // "stay" closes the list with no step to run. The last two rows carry a valid "ship" action
  // under an empty and an unknown context, which shows that the context decides before the action
  // is looked at.
  const Case cases[] = {
      {"shipping", {{"action", "retrieve"}}, Step::retrieve_shipment, false, true},
      {"shipping", {{"action", "ship"}, {"item", {{"id", "pawsnip"}, {"qty", 1}}}}, Step::ship_item, false, true},
      {"minecart", {{"map", "town"}}, Step::travel_by_minecart, true, false},
      {"elevator", {{"action", "entrance"}}, Step::exit_mine, true, false},
      {"elevator", {{"floor", 5}}, Step::ride_elevator, true, false},
      {"festival_enter", {{"action", "stay"}}, Step::none, true, false},
      {"festival_enter", {{"action", "enter"}}, Step::enter_festival, true, false},
      {"festival_leave", {{"action", "stay"}}, Step::none, true, false},
      {"festival_leave", {{"action", "leave"}}, Step::leave_festival, true, false},
      {"festival_start", {{"action", "start"}}, Step::start_ball_day, true, false},
      {"festival_fair", {{"action", "submit"}}, Step::submit_fair_selection, false, true},
      // A mark keeps the list up: the fair opens it again with the marks redrawn.
      {"festival_fair", {{"slot_index", 3}, {"item", {{"id", "pawsnip"}}}}, Step::toggle_fair_mark, false, false},
      {"festival_prize", {{"prize_index", 1}}, Step::redeem_fair_prize, false, true},
      {"festival_stall", {{"item_id", "pawsnip"}}, Step::buy_stall_item, false, true},
      {"festival_winterbone", {{"item", {{"id", "pawsnip"}, {"qty", 1}}}}, Step::give_winterbone_gift, false, true},
      {"", {{"action", "ship"}}, Step::none, false, false},
      {"bakery", {{"action", "ship"}}, Step::none, false, false},
  };
  for (const Case& c : cases) {
    const SelectionFlow::Choice choice = SelectionFlow::choice_for(c.context, c.row);
    EXPECT_EQ(choice.step, c.step) << c.context << " " << c.row.dump();
    EXPECT_EQ(choice.close_first, c.close_first) << c.context << " " << c.row.dump();
    EXPECT_EQ(choice.close_after, c.close_after) << c.context << " " << c.row.dump();
  }
}

TEST(ShippingRows, OnlyStacksTheBinTakesWithTheRetrieveRowFirst) {
  const ContentDb& content = bin_content();
  // Six stacks, of which five are refused for different reasons. Only the pawsnips at index 5 may
  // produce a row.
  Json record = {{"inventory", Json::array({
                                   Json{{"id", "tool_hoe"}, {"qty", 1}},
                                   Json{{"id", "seed_pawsnip"}, {"qty", 15}},   // priced, but a seed
                                   Json{{"id", "turnip"}, {"qty", 2}},          // priced, marked not sellable
                                   Json{{"id", "jam"}, {"qty", 1}},             // no crop: worth nothing
                                   Json{{"id", "mystery_thing"}, {"qty", 1}},  // not in the content
                                   Json{{"id", "pawsnip"}, {"qty", 3}, {"quality", "gold"}, {"src_crop", "x"}},
                               })}};
  for (const Json& stack : record["inventory"]) {
    const std::string id = json::get_str(stack, "id");
    EXPECT_EQ(SelectionFlow::shippable(record, content, stack), id == "pawsnip") << id;
  }
  Json rows = SelectionFlow::shipping_rows(record, content);
  ASSERT_EQ(rows.size(), 1u);
  const std::int64_t gold_each = Economy::sell_price(record, content, record["inventory"][5]);
  // A plain pawsnip sells for 45g, so the gold one has to be priced by its quality and not just by
  // its id.
  EXPECT_GT(gold_each, 45);
  EXPECT_EQ(json::get_str(rows[0], "label"), "Pawsnip ×3 · " + std::to_string(gold_each) + "g each");
  EXPECT_EQ(json::get_str(rows[0], "action"), "ship");
  // The label tells of all three, but the row's item has a quantity of 1, since a choice ships one
  // at a time. Quality and src_crop are kept so that the right stack can be found again.
  EXPECT_EQ(rows[0]["item"], (Json{{"id", "pawsnip"}, {"qty", 1}, {"quality", "gold"}, {"src_crop", "x"}}));
  EXPECT_EQ(SelectionFlow::shipping_title(record, content), "Shipping Bin");

  // Two radishes at 80g and one pawsnip at 45g make the 205g in the title. The retrieve row names
  // the pawsnip because it is the last entry in the array.
  record["shipped_today"] = Json::array({Json{{"id", "radish"}, {"qty", 2}}, Json{{"id", "pawsnip"}, {"qty", 1}}});
  rows = SelectionFlow::shipping_rows(record, content);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (Json{{"label", "Retrieve last: Pawsnip ×1"}, {"action", "retrieve"}}));
  EXPECT_EQ(SelectionFlow::shipping_title(record, content), "Shipping Bin · tonight 205g");
  // A bin worth nothing keeps the plain title.
  record["shipped_today"] = Json::array({Json{{"id", "jam"}, {"qty", 1}}});
  EXPECT_EQ(SelectionFlow::shipping_title(record, content), "Shipping Bin");
}

// The four turnips have a price but are marked not sellable, and the empty bin gives nothing to
// take back. With no rows at all, the answer is a refusal and not an empty list.
TEST(BinScenario, ANewFarmHasNothingSellableAndNoListOpens) {
  Farm f;
  f.bag().push_back(Json{{"id", "turnip"}, {"qty", 4}});
  // Copied so the check after the refusal can prove that the bag was left alone.
  const Json bag = f.bag();
  const std::size_t saves = f.c().save_calls().size();
  f.c()._ship_first_item();
  EXPECT_EQ(f.c().hud()->status_text(), voiced("There is nothing sellable in your backpack."));
  EXPECT_FALSE(f.list().visible());
  EXPECT_TRUE(f.played("error"));
  EXPECT_EQ(f.bag(), bag);
  EXPECT_EQ(f.c().save_calls().size(), saves);
}

// With a single sellable stack and nothing to retrieve there is no choice to offer, so the list is
// skipped. One of the three pawsnips ships, not the whole stack.
TEST(BinScenario, OneSellableStackAndAnEmptyBinShipsOneAtOnce) {
  Farm f;
  f.bag().push_back(Json{{"id", "pawsnip"}, {"qty", 3}});
  f.c()._ship_first_item();
  EXPECT_FALSE(f.list().visible());
  EXPECT_EQ(f.count("pawsnip"), 2);
  EXPECT_EQ(f.bin(), Json::array({Json{{"id", "pawsnip"}, {"qty", 1}}}));
  EXPECT_EQ(f.c().hud()->status_text(), voiced("Pawsnip shipped · tonight 45g."));
  EXPECT_TRUE(f.played("coin"));
  EXPECT_EQ(f.c().save_calls().back().reason, "autosave");
  const Json audit = f.c().agent_economy_events();
  ASSERT_FALSE(audit.empty());
  EXPECT_EQ(json::get_str(audit.back(), "type"), "ship");
  EXPECT_EQ(json::get_str(audit.back(), "source"), "shipping_bin");
}

// An entry in the bin adds the retrieve row, so the list has to open. Two stacks of the same id
// but different quality then check that the chosen one ships.
TEST(BinScenario, WithAnEntryInTheBinTheListOpensAndShipsTheChosenKind) {
  Farm f;
  f.bag().push_back(Json{{"id", "pawsnip"}, {"qty", 3}});
  f.bag().push_back(Json{{"id", "pawsnip"}, {"qty", 1}, {"quality", "gold"}});
  // Two radishes at 80g are the 160g in the title, and the base for the total after shipping.
  f.bin() = Json::array({Json{{"id", "radish"}, {"qty", 2}}});
  const std::int64_t gold_each = Economy::sell_price(f.d.record(), bin_content(), Json{{"id", "pawsnip"}, {"quality", "gold"}});
  f.c()._ship_first_item();
  ASSERT_TRUE(f.list().visible());
  EXPECT_EQ(f.c().selection_context(), "shipping");
  // The hero is held while the list is up. Closing must release this lock as well as clear the
  // context, or the player could not walk on.
  EXPECT_TRUE(f.c().hero()->body.input_locked);
  EXPECT_EQ(f.list().title(), voiced("Shipping Bin · tonight 160g"));
  EXPECT_EQ(f.labels(), (std::vector<std::string>{voiced("Retrieve last: Radish ×2"), voiced("Pawsnip ×3 · 45g each"),
                                                  voiced("Pawsnip ×1 · " + std::to_string(gold_each) + "g each")}));
  // The cursor starts on the retrieve row, so two steps down pass the plain pawsnips and land on
  // the gold one.
  f.d.press(Key::down);
  f.d.press(Key::down);
  f.d.press(Key::enter);
  EXPECT_FALSE(f.list().visible());
  EXPECT_EQ(f.c().selection_context(), "");
  EXPECT_FALSE(f.c().hero()->body.input_locked);
  // The gold one went; the plain stack is untouched.
  EXPECT_EQ(f.d.game().count_item("pawsnip", "gold"), 0);
  EXPECT_EQ(f.count("pawsnip"), 3);
  // The gold pawsnip becomes an entry of its own behind the radishes, which also makes it the next
  // one to be taken back.
  EXPECT_EQ(f.bin().back(), (Json{{"id", "pawsnip"}, {"qty", 1}, {"quality", "gold"}}));
  EXPECT_EQ(f.c().hud()->status_text(),
            voiced("Pawsnip shipped · tonight " + std::to_string(160 + gold_each) + "g."));
  EXPECT_TRUE(f.played("coin"));
  EXPECT_EQ(f.c().save_calls().back().reason, "autosave");
}

TEST(BinScenario, TakingBackTheLastEntry) {
  // With room in the bag it comes back, with no verb of its own.
  {
    Farm f;
    f.bag().push_back(Json{{"id", "pawsnip"}, {"qty", 3}});
    f.bin() = Json::array({Json{{"id", "radish"}, {"qty", 2}}});
    f.c()._ship_first_item();
    // Enter without moving takes the first row, which is the retrieve row whenever the bin has an
    // entry.
    f.d.press(Key::enter);
    EXPECT_FALSE(f.list().visible());
    EXPECT_EQ(f.c().hud()->status_text(), voiced("Last shipment retrieved."));
    EXPECT_TRUE(f.bin().empty());
    // The whole entry of two comes back at once, unlike shipping, which moves one.
    EXPECT_EQ(f.count("radish"), 2);
    EXPECT_FALSE(f.played("coin"));
    EXPECT_EQ(f.c().save_calls().back().reason, "autosave");
  }
  // A full bag keeps the bin as it was.
  {
    Farm f;
    // Twelve different ids fill every slot, and none of them is a radish, so the returning entry
    // has neither a free slot nor a stack to join.
    f.bag() = Json::array();
    for (const char* id : {"pawsnip", "turnip", "potato", "tomato", "corn", "melon", "pepper", "pumpkin", "carrot",
                           "beet", "eggplant", "cranberry"})
      f.bag().push_back(Json{{"id", id}, {"qty", 1}});
    // If the slot cap changes, the bag would no longer be exactly full and the case below would
    // test something else, so it stops here.
    ASSERT_EQ(f.bag().size(), static_cast<std::size_t>(f.d.game().slot_cap()));
    f.bin() = Json::array({Json{{"id", "radish"}, {"qty", 2}}});
    const Json bin = f.bin();
    const std::size_t saves = f.c().save_calls().size();
    f.c()._ship_first_item();
    f.d.press(Key::enter);
    EXPECT_FALSE(f.list().visible());
    EXPECT_EQ(f.c().hud()->status_text(), voiced(f.d.game().bag_full_message()));
    // A refused return is all or nothing: the bin keeps both radishes, the bag gains none, and
    // nothing is saved.
    EXPECT_EQ(f.bin(), bin);
    EXPECT_EQ(f.count("radish"), 0);
    EXPECT_TRUE(f.played("error"));
    EXPECT_EQ(f.c().save_calls().size(), saves);
  }
}

TEST(BinScenario, AStackGoneBeforeTheChoiceAndAListClosedUnchosen) {
  Farm f;
  f.bag().push_back(Json{{"id", "pawsnip"}, {"qty", 3}});
  f.bin() = Json::array({Json{{"id", "radish"}, {"qty", 2}}});
  f.c()._ship_first_item();
  // Leaving without a choice has to undo the same things as a choice does: the list, the context
  // and the input lock. The bag and the bin keep their contents.
  f.d.press(Key::escape);
  EXPECT_FALSE(f.list().visible());
  EXPECT_EQ(f.c().selection_context(), "");
  EXPECT_FALSE(f.c().hero()->body.input_locked);
  EXPECT_EQ(f.count("pawsnip"), 3);
  EXPECT_EQ(f.bin().size(), 1u);

  f.c()._ship_first_item();
  Json& bag = f.bag();
  // The pawsnips were pushed last, so the last index is theirs. The open row still describes them,
  // which is why the bag must be checked again when the row is chosen.
  bag.erase(bag.size() - 1);  // the pawsnips leave the bag while the list is up
  f.d.press(Key::down);
  f.d.press(Key::enter);
  EXPECT_FALSE(f.list().visible());
  EXPECT_EQ(f.c().hud()->status_text(), voiced("That item is no longer available."));
  EXPECT_TRUE(f.played("error"));
  EXPECT_EQ(f.bin().size(), 1u);
}

// The minecart flag opens the farm and the town, and the mine needs the copper note as well. The
// stop the hero stands at is left out, and the rest keep the order farm, town, mine.
TEST(MinecartRows, OtherUnlockedStopsInTableOrder) {
  struct Case {
    const char* name;
    Json flags;
    const char* at;
    std::vector<std::string> maps;
  };
  const Case cases[] = {
      {"not built", Json::object(), "farm", {}},
      {"farm and town", {{"minecart", true}}, "farm", {"town"}},
      {"from town", {{"minecart", true}}, "town", {"farm"}},
      {"with the copper note", {{"minecart", true}, {"mine_note_copper", true}}, "farm", {"town", "mine"}},
      {"from the mine", {{"minecart", true}, {"mine_note_copper", true}}, "mine", {"farm", "town"}},
  };
  for (const Case& c : cases) {
    // A record with nothing but flags is enough, so the rows depend on no other part of the save.
    const Json rows = SelectionFlow::minecart_rows(Json{{"flags", c.flags}}, bin_content(), c.at);
    std::vector<std::string> maps;
    for (const Json& row : rows) maps.push_back(json::get_str(row, "map"));
    EXPECT_EQ(maps, c.maps) << c.name;
  }
  const Json rows = SelectionFlow::minecart_rows(Json{{"flags", {{"minecart", true}}}}, bin_content(), "farm");
  EXPECT_EQ(rows, Json::array({Json{{"label", "Loamridge Town"}, {"map", "town"}}}));
  EXPECT_EQ(SelectionFlow::stop_name(bin_content(), "mine"), "Mine Entrance");
  // The quarry is not among the stops offered above, yet it still gets a readable name.
  EXPECT_EQ(SelectionFlow::stop_name(bin_content(), "quarry"), "Quarry");
}

// Spots are tried below, left, right and above the cart, then below right and below left. For a
// cart at (10,7) the first is tile (10,8), at 0.82 of its height.
TEST(MinecartLanding, FirstFreeSpotAroundTheCartElseBelowIt) {
  const TilePos cart{10, 7};
  const auto spots = SelectionFlow::landing_candidates(cart);
  const std::vector<TilePos> tiles = {{10, 8}, {9, 7}, {11, 7}, {10, 6}, {11, 8}, {9, 8}};
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_DOUBLE_EQ(spots[i].x, (tiles[i].x + 0.5) * TILE_SIZE) << i;
    EXPECT_DOUBLE_EQ(spots[i].y, (tiles[i].y + 0.82) * TILE_SIZE) << i;
  }
  // Runs one past the last index on purpose. With every spot refused the landing falls back to the
  // first one, so the hero still gets a position.
  for (std::size_t blocked = 0; blocked <= spots.size(); ++blocked) {
    // Treats the first `blocked` spots as taken: with 2, tiles (10,8) and (9,7) are refused and
    // (11,7) wins. A position outside the list counts as free, and would then fail the comparison
    // with the wanted spot.
    const auto free_after = [&](PixelPos p) {
      const auto at = std::find_if(spots.begin(), spots.end(), [&](PixelPos s) { return s.x == p.x && s.y == p.y; });
      return static_cast<std::size_t>(at - spots.begin()) >= blocked;
    };
    const PixelPos got = SelectionFlow::landing_spot(cart, free_after);
    const PixelPos want = blocked < spots.size() ? spots[blocked] : spots[0];
    EXPECT_EQ(got.x, want.x) << blocked << " blocked";
    EXPECT_EQ(got.y, want.y) << blocked << " blocked";
  }
}

TEST(MinecartScenario, TheRouteClosesThenTravelsWithNoWarpSideEffects) {
  Farm f;
  f.d.record()["flags"]["minecart"] = true;
  // The banner and the cooldown are noted before the trip, because a cart ride must leave both as
  // they were.
  const std::string banner = f.c().hud()->location_text();
  const double cooldown = f.c().warp_cooldown();
  f.c()._open_minecart();
  ASSERT_TRUE(f.list().visible());
  EXPECT_EQ(f.c().selection_context(), "minecart");
  EXPECT_EQ(f.list().title(), voiced("Minecart Route"));
  EXPECT_EQ(f.labels(), std::vector<std::string>{voiced("Loamridge Town")});
  EXPECT_EQ(f.list().rows()[0]["map"], "town");
  f.d.press(Key::enter);
  EXPECT_FALSE(f.list().visible());
  EXPECT_FALSE(f.c().hero()->body.input_locked);
  // Checked with an ASSERT because the wanted spot below is worked out against the map that is
  // loaded now, and would mean nothing on another one.
  ASSERT_EQ(f.c().world()->map_id(), "town");
  const PixelPos at = f.c().hero()->body.position;
  const PixelPos want = SelectionFlow::landing_spot({45, 13}, [&](PixelPos p) { return f.c().world()->can_occupy(p); });
  EXPECT_EQ(at.x, want.x);
  EXPECT_EQ(at.y, want.y);
  // Separates a real free spot from the fallback, which is returned even when it is taken.
  EXPECT_TRUE(f.c().world()->can_occupy(at));
  EXPECT_EQ(json::get_str(f.d.record()["pos"], "map"), "town");
  EXPECT_EQ(f.c().hud()->status_text(), voiced("Minecart · Loamridge Town"));
  EXPECT_TRUE(f.played("door"));
  EXPECT_EQ(f.c().save_calls().back().reason, "autosave");
  EXPECT_EQ(f.c().hud()->location_text(), banner);
  EXPECT_EQ(f.c().warp_cooldown(), cooldown);

  // The town's cart offers only the farm until the copper note opens the mine's stop.
  f.c()._open_minecart();
  EXPECT_EQ(f.labels(), std::vector<std::string>{voiced("Pippo's Farm")});
  f.d.press(Key::escape);
}

TEST(MinecartScenario, WithEverySpotAroundTheCartTakenTheHeroLandsBelowIt) {
  Farm f;
  f.d.record()["flags"]["minecart"] = true;
  // The hero leaves for the town first, so the fences go up while the farm is not the loaded map
  // and the ride back has to take them into account.
  f.c()._travel_by_minecart("town");
  ASSERT_EQ(f.c().world()->map_id(), "town");
  // Fences on the farm cart's six landing tiles.
  for (const char* key : {"24,19", "23,18", "25,18", "24,17", "25,19", "23,19"})
    f.d.record()["farm"]["placed"][key] = Json{{"type", "fence"}};
  f.c()._travel_by_minecart("farm");
  ASSERT_EQ(f.c().world()->map_id(), "farm");
  const auto spots = SelectionFlow::landing_candidates({24, 18});
  // Makes sure the setup holds: if one spot were still free, landing there would be right and the
  // fallback would go untested.
  for (const PixelPos& p : spots) EXPECT_FALSE(f.c().world()->can_occupy(p)) << p.x << "," << p.y;
  EXPECT_EQ(f.c().hero()->body.position.x, spots[0].x);
  EXPECT_EQ(f.c().hero()->body.position.y, spots[0].y);
  EXPECT_EQ(f.c().hud()->status_text(), voiced("Minecart · Pippo's Farm"));
}

// All three flags are set, the bridge included, so that a missing flag cannot be the reason why no
// quarry is opened.
TEST(MinecartScenario, ArrivingAtTheMineByCartOpensNoQuarry) {
  Farm f;
  for (const char* flag : {"minecart", "mine_note_copper", "bridge"}) f.d.record()["flags"][flag] = true;
  f.c()._travel_by_minecart("mine");
  ASSERT_EQ(f.c().world()->map_id(), "mine");
  // Empty holds for a null value as well as for an object with no entries, so either form passes.
  EXPECT_TRUE(Rules::lookup(f.d.record(), {"run", "quarry"}).empty());
}

// The forest is no stop, the mine lacks its copper note, and the town is in service but its map is
// gone. All three give the same line with no error sound and no save.
TEST(MinecartScenario, RefusedTripsChangeNothing) {
  struct Case {
    const char* name;
    const ContentDb* content;
    Json flags;
    const char* to;
  };
  const Case cases[] = {
      {"no such stop", &bin_content(), {{"minecart", true}}, "forest"},
      {"stop not in service", &bin_content(), {{"minecart", true}}, "mine"},
      {"map does not load", &broken_content(), {{"minecart", true}}, "town"},
  };
  for (const Case& c : cases) {
    Farm f(*c.content);
    // Replaces the whole set of flags, so a row holds exactly the flags it lists.
    f.d.record()["flags"] = c.flags;
    const PixelPos at = f.c().hero()->body.position;
    const std::size_t saves = f.c().save_calls().size();
    f.c()._travel_by_minecart(c.to);
    // The third row matters most here: the load fails partway through a trip, and the farm must
    // still be the current map with the hero in place.
    EXPECT_EQ(f.c().world()->map_id(), "farm") << c.name;
    EXPECT_EQ(f.c().hero()->body.position.x, at.x) << c.name;
    EXPECT_EQ(f.c().hero()->body.position.y, at.y) << c.name;
    EXPECT_EQ(f.c().hud()->status_text(), voiced("That minecart stop is unavailable.")) << c.name;
    EXPECT_EQ(f.c().save_calls().size(), saves) << c.name;
    EXPECT_FALSE(f.played("error")) << c.name;
  }
}

TEST(SelectionScenario, FestivalRowsCloseTheListButAFairMarkKeepsIt) {
  Farm f;
  f.c()._open_selection_menu("festival_enter", "Ball Day is on in the plaza",
                             Json::array({Json{{"label", "Stay outside for now"}, {"action", "stay"}},
                                          Json{{"label", "Enter the festival"}, {"action", "enter"}}}));
  EXPECT_TRUE(f.c().hero()->body.input_locked);
  EXPECT_FALSE(f.list().is_compact_touch_sheet());
  // Takes the first row, "stay", so the list closes without entering the festival.
  f.d.press(Key::enter);
  EXPECT_FALSE(f.list().visible());
  EXPECT_EQ(f.c().selection_context(), "");
  EXPECT_FALSE(f.c().hero()->body.input_locked);

  // The row has a slot_index and no action, which makes it a mark. Enter must then leave both the
  // list and its context in place, and only escape ends them.
  f.c()._open_selection_menu("festival_fair", "Cobbleton Fair · choose up to six",
                             Json::array({Json{{"label", "○ Pawsnip · normal · 45g"}, {"slot_index", 0}}}));
  f.d.press(Key::enter);
  EXPECT_TRUE(f.list().visible());
  EXPECT_EQ(f.c().selection_context(), "festival_fair");
  f.d.press(Key::escape);
  EXPECT_EQ(f.c().selection_context(), "");
}

TEST(SelectionScenario, TheElevatorAsksForTheCompactTouchSheet) {
  Farm f;
  GameController& c = f.c();
  // Stands in for a first touch. The frame after it lets the touch controls appear, which is
  // needed to see them hidden when the list opens.
  c._on_touch_input_seen();
  f.d.frame();
  ASSERT_TRUE(c.mobile_controls()->visible());
  c._open_selection_menu("elevator", "Mine Elevator", Json::array({Json{{"label", "Floor 5"}, {"floor", 5}}}));
  EXPECT_TRUE(c.selection_menu()->is_compact_touch_sheet());
  EXPECT_FALSE(c.mobile_controls()->visible());  // at once, before any frame
  c.selection_menu()->close();
  // Touch is still in use here, so the plain layout shows that the compact sheet depends on the
  // elevator context and not on touch alone.
  c._open_selection_menu("minecart", "Minecart Route", Json::array());
  EXPECT_FALSE(c.selection_menu()->is_compact_touch_sheet());
}

// Follows the summary from the record to the drawn frame, since wrapped text can be right in the
// hud and still be cut off on a 640 by 360 window.
TEST(MorningScenario, TheSummaryShowsWholeOnTheSmallestWindow) {
  Farm f(bin_content(), {640, 360});
  GameController& c = f.c();
  f.d.record()["settings"]["reduced_motion"] = true;
  f.d.record()["gold"] = 500;
  // Three radishes at 80g and two pawsnips at 45g are 240 + 90, the 330g looked for in the
  // summary.
  f.bin() = Json::array({Json{{"id", "radish"}, {"qty", 3}}, Json{{"id", "pawsnip"}, {"qty", 2}}});
  f.d.record()["tool_pending"] = Json{{"tool", "hoe"}, {"days_left", 1}};
  c._sleep("2am");
  f.d.wait(1.0);
  ASSERT_NE(c.hud()->status_text().find("shipping +330g"), std::string::npos);
  EXPECT_EQ(c.hud()->status_kind(), Hud::SUMMARY_KIND);
  const std::vector<std::string> lines = c.hud()->status_lines();
  ASSERT_GT(lines.size(), 2u);  // more than a plain status would draw
  std::string drawn;
  for (const std::string& line : lines) {
    EXPECT_TRUE(f.d.last_frame().drew_text(line)) << line;
    // Joins the drawn lines with single spaces. The full text gets its line breaks turned into
    // spaces too, so the two match only if wrapping lost or repeated no word.
    drawn += (drawn.empty() ? "" : " ") + line;
  }
  std::string whole = c.hud()->status_text();
  std::replace(whole.begin(), whole.end(), '\n', ' ');
  EXPECT_EQ(drawn, whole);
  const Rect2 lane = c.hud()->status_lane();
  // The lane has to fit between the top edge and the window height of 360, or lines could be drawn
  // and still lie outside the view.
  EXPECT_GE(lane.y, 0);
  EXPECT_LE(lane.bottom(), 360);
}

TEST(WarpScenario, ADoorToAMapThatDoesNotLoadIsLoggedOnceAndRests) {
  Farm f(broken_content());
  int logged = 0;
  // The hook adds to a local by reference, so it has to be removed before the test returns. It
  // counts only records about a map that did not load, and ignores other logging.
  const int hook = Log::add_hook([&](const LogRecord& r) {
    if (r.code.find("did not load") != std::string::npos) ++logged;
  });
  GameController& c = f.c();
  // Placed on tile (11,9) and sent upward with the key held down, so the hero walks into the
  // farmhouse door as a player would.
  c.hero()->set_spawn({(11 + 0.5) * TILE_SIZE, (9 + 0.82) * TILE_SIZE});
  f.d.key_down(Key::up);
  // Stops at the first record, so the cooldown is read right after the failed load. The limit of
  // 20 frames keeps a door that does nothing from hanging the test.
  for (int i = 0; i < 20 && logged == 0; ++i) f.d.frame();
  EXPECT_EQ(logged, 1);
  EXPECT_GT(c.warp_cooldown(), 0.75);
  for (int i = 0; i < 150; ++i) f.d.frame();  // on the door, walking into it, for 2.5 s
  f.d.key_up(Key::up);
  Log::remove_hook(hook);
  EXPECT_EQ(logged, 1);
  EXPECT_EQ(c.world()->map_id(), "farm");
}

// Builds the driver directly, because the farm fixture begins by pressing enter on a title that a
// dev start does not show.
TEST(DevStart, KeysReachTheHeroWithNoTitleInTheWay) {
  PlayDriverOptions o = options_with(bin_content());
  o.dev_map = "farmhouse";
  PlayDriver d(o);
  GameController& c = d.controller();
  EXPECT_FALSE(c.title()->visible());
  // The hero is put at the bed so that the key has something to act on. A pending sleep then
  // proves that the press got through to the world.
  c.hero()->set_spawn(c.world()->anchor_position("bed"));
  d.press(Key::x);
  EXPECT_TRUE(c.sleep_pending());
}

}  // namespace
}  // namespace loamridge
