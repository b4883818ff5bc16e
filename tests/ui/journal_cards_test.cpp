/*
 * Drives the journal's card pages for bundles, requests, residents and scents over a game record
 * held in memory. Most tests edit the record through a CardsRig, press keys to activate a card,
 * then read back the notice, the events sent and whether a save was written. Cards are worked out
 * from the record when asked for, so a test that changes the record reads them again. Where keys
 * cannot reach a state, or a plain helper is under test, the page function is called directly. The
 * drawing tests look at recorded canvas calls instead of pixels.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/host.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "record/save.hpp"
#include "record/text_format.hpp"
#include "record/validator.hpp"
#include "support/content_check.hpp"
#include "support/content_fixture.hpp"
#include "ui/journal/depth_cards.hpp"
#include "ui/journal/journal.hpp"
#include "ui/journal/scents_tab.hpp"
#include "ui/paint.hpp"
#include "ui/palette.hpp"
#include "ui/text.hpp"

namespace loamridge {
namespace {

// One journal page over the shipped content, with its own record and storage. The signal handler
// set up in the constructor refers back to this object, so a rig has to stay where it was built;
// the tests keep it as a local.
struct CardsRig {
  explicit CardsRig(int tab, Vec2 window = {960, 540}) : content(testing::shipped_content()) {
    storage = std::make_shared<MemoryStorage>();
    game = std::make_unique<GameState>(content, storage);
    game->new_game("Pippo", 11);
    tree.set_viewport_size_override(window);
    journal = tree.root().make_child<Journal>();
    journal->configure(game.get(), &content);
    // Each signal adds one entry, which may hold several events. The size of `changed` therefore
    // counts signals, and event_types() is what counts events.
    journal->state_changed.connect([&](const Json& e) { changed.push_back(e); });
    page = tab;
  }
  Json& r() { return game->data; }
  std::vector<DepthCardRow> cards() const { return journal->depth_card_state(page); }
  // Opens the page, selects the first card whose key is `key` (or `action`) and activates it.
  void activate(DepthCardRow::Action action, const std::string& key = "") {
    // Opening comes before the removal, so a file found afterwards was written by this activation
    // and not by opening the page or by an earlier step.
    journal->open(page);
    storage->remove(std::string(SAVE_MAIN_FILE));
    const auto list = cards();
    int index = -1;
    // An empty key matches on the action alone, which suits cards that appear once, such as the
    // renovation or the supper. With several matches the first one wins.
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].action == action && (key.empty() || list[i].key == key)) {
        index = static_cast<int>(i);
        break;
      }
    }
    // A failed ASSERT here returns from this helper only; the calling test carries on and its own
    // checks will fail as well.
    ASSERT_GE(index, 0) << key;
    // One press per card works because opening the page puts the selection on the first card; the
    // check after the loop catches a start elsewhere or a press that did not move it.
    for (int i = 0; i < index; ++i) press(Key::down);
    ASSERT_EQ(journal->selection(), index);
    press(Key::enter);
  }
  // Goes through the tree and not straight to the journal, so the journal must be open and
  // receiving input for the key to count.
  void press(Key k) {
    auto e = InputEvent::key_event(k, true);
    tree.dispatch_input(e);
  }
  bool saved() { return storage->exists(std::string(SAVE_MAIN_FILE)); }
  // Flattens the batches in the order they were sent, so events from earlier activations are
  // included until `changed` is cleared.
  std::vector<std::string> event_types() const {
    std::vector<std::string> out;
    for (const Json& batch : changed)
      for (const Json& e : batch) out.push_back(json::get_str(e, "type"));
    return out;
  }
  // The host is declared before the tree because the tree is built from it, and members are
  // constructed in declaration order.
  FakeHost host;
  NodeTree tree{host};
  const ContentDb& content;
  std::shared_ptr<MemoryStorage> storage;
  std::unique_ptr<GameState> game;
  Journal* journal = nullptr;
  int page = 0;
  std::vector<Json> changed;
};

// Two wings restored, so every wing's bundles take donations.
void restore_two_wings(Json& record) {
  record["flags"]["wing_unlocked_garden"] = true;
  // Assigning the whole object replaces any wing entries the new game had.
  record["wings"] = {{"garden", true}, {"creek", true}};
}

TEST(JournalBundles, DonationSearchTakesWhatFitsAndSaysSo) {
  struct Case {
    const char* name;
    std::string bundle;
    std::int64_t gold;
    Json bag;
    Json donated;  // the bundle's progress before
    std::string notice;
    bool changes;
  };
  // The hearth fund asks for 2500g: 2200 given plus a purse of 120 leaves 180, and with an empty
  // purse 300 is still open. Stone fits no item need of Angler's Pride, so the search goes on to
  // its gold need and takes 500 of the 900. In the basket the stone is passed over and three of
  // the five silver potatoes fill n3, the last open need.
  const Case cases[] = {
      {"purse short", "hearth_fund", 120, Json::array(), {{"n0", 2200}},
       "Donated 120g to Hearth Fund · 180g still needed.", true},
      {"empty purse", "hearth_fund", 0, Json::array(), {{"n0", 2200}},
       "Hearth Fund still needs 300g and your purse is empty.", false},
      {"item need falls through to gold", "anglers_pride", 900, Json::array({{{"id", "stone"}, {"qty", 3}}}), Json::object(),
       "Donated 500g to Angler's Pride · 0g still needed.", true},
      {"a later stack fits", "spring_basket", 0,
       Json::array({{{"id", "stone"}, {"qty", 3}}, {{"id", "potato"}, {"qty", 5}, {"quality", "silver"}}}),
       {{"n0", 5}, {"n1", 3}, {"n2", 3}},
       "Donated Potato ×3 to Spring Basket. Spring Basket complete!", true},
      {"nothing fits", "spring_basket", 500, Json::array({{{"id", "stone"}, {"qty", 3}}}), Json::object(),
       "Nothing in the BAG fits Spring Basket yet.", false},
      {"already complete", "spring_basket", 0, Json::array(), {{"n0", 5}, {"n1", 3}, {"n2", 3}, {"n3", 3}},
       "Spring Basket is already complete.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, so neither the notice nor the signal count carries over from the
    // case before.
    CardsRig rig(Journal::TAB_BUNDLES);
    restore_two_wings(rig.r());
    rig.r()["gold"] = c.gold;
    rig.r()["inventory"] = c.bag;
    rig.r()["bundles"][c.bundle]["donated"] = c.donated;
    rig.activate(DepthCardRow::Action::bundle, c.bundle);
    EXPECT_EQ(rig.journal->notice(), c.notice);
    EXPECT_TRUE(rig.saved());  // refusals are saved too
    // A donation sends one signal even when it also completes the bundle; a refusal sends none.
    EXPECT_EQ(rig.changed.size(), c.changes ? 1u : 0u);
  }
}

TEST(JournalBundles, ACompletingDonationCarriesTheRulesWholeEventList) {
  CardsRig rig(Journal::TAB_BUNDLES);
  restore_two_wings(rig.r());
  // Three of the four needs are full, and the bag holds exactly the three potatoes that n3 lacks,
  // so this one donation finishes the basket.
  rig.r()["bundles"]["spring_basket"]["donated"] = {{"n0", 5}, {"n1", 3}, {"n2", 3}};
  rig.r()["inventory"] = Json::array({{{"id", "potato"}, {"qty", 3}}});
  rig.activate(DepthCardRow::Action::bundle, "spring_basket");
  const auto types = rig.event_types();
  // Only the place of the donation is fixed, at the front. The completion and the reward may come
  // in any order after it, but must be in the same list.
  EXPECT_EQ(types.front(), "donate");
  EXPECT_NE(std::find(types.begin(), types.end(), "bundle_complete"), types.end());
  EXPECT_NE(std::find(types.begin(), types.end(), "reward"), types.end());
  EXPECT_TRUE(json::get_arr(rig.r(), "inventory").size() >= 1u);  // the seeds of the reward
}

TEST(JournalBundles, LockedWingsWingCardsAndRenovations) {
  CardsRig rig(Journal::TAB_BUNDLES);
  // No wing has been restored in this rig, so the bundle is refused because of its wing before the
  // bag matters.
  rig.activate(DepthCardRow::Action::bundle, "minerals");
  EXPECT_EQ(rig.journal->notice(), "The Quarry Wing wing is still locked.");
  rig.activate(DepthCardRow::Action::wing, "garden");
  // Refusals are saved, so a missing file shows that the card did nothing at all. The empty list
  // covers the locked bundle above as well.
  EXPECT_FALSE(rig.saved());  // a wing card has no action
  EXPECT_TRUE(rig.changed.empty());

  // No renovation card before the finale; then the first unbought one.
  const auto before = rig.cards();
  EXPECT_NE(before.back().action, DepthCardRow::Action::renovation);
  // The finale flag alone brings up the renovation card. It is the last card on the page, which is
  // why back() finds it here and below.
  rig.r()["flags"]["shelter_finale"] = true;
  rig.r()["gold"] = 500;
  EXPECT_EQ(rig.cards().back().progress_text, "500 / 12000g");
  rig.activate(DepthCardRow::Action::renovation);
  EXPECT_EQ(rig.journal->notice(), "Not enough gold yet; the shelter can wait.");
  EXPECT_TRUE(rig.saved());
  // 12500 covers the 12000 asked. Once the kennels are funded the same place on the page offers
  // the next renovation, the play yard.
  rig.r()["gold"] = 12500;
  rig.activate(DepthCardRow::Action::renovation);
  EXPECT_EQ(rig.journal->notice(), "Kennel Block funded · work starts tonight.");
  // The list has been growing since the rig was built, so a single entry also proves that the
  // refusal for lack of gold sent nothing.
  EXPECT_EQ(rig.event_types(), (std::vector<std::string>{"renovation"}));
  EXPECT_EQ(rig.cards().back().title, "fund · play yard");
}

TEST(JournalBundles, CardTextsAndIcons) {
  CardsRig rig(Journal::TAB_BUNDLES);
  // Only this one picture exists in the store, so a card shows its own art or falls back to the
  // gold note depending on its first need.
  rig.host.memory_assets.add_image("assets/art/item.pawsnip.png", std::make_shared<Image>(2, 2));
  rig.journal->open(Journal::TAB_BUNDLES);
  rig.r()["flags"]["wing_unlocked_garden"] = true;
  // Progress counts needs that are full, not items given: n0 is complete and three are untouched,
  // so 1 / 4 and 0.25.
  rig.r()["bundles"]["spring_basket"]["donated"] = {{"n0", 5}};
  const auto cards = rig.cards();
  ASSERT_GE(cards.size(), 4u);
  EXPECT_EQ(cards[0].title, "garden wing");
  EXPECT_EQ(cards[0].status, "open");
  EXPECT_EQ(cards[0].progress_text, "0 / 3 bundles");
  EXPECT_EQ(cards[1].title, "bundle · spring basket");
  EXPECT_EQ(cards[1].progress_text, "1 / 4 needs");
  EXPECT_DOUBLE_EQ(cards[1].progress, 0.25);
  EXPECT_EQ(cards[1].icon_path, "assets/art/item.pawsnip.png");  // its first need's art exists
  EXPECT_EQ(cards[2].icon_path, "assets/art/item.note_gold.png");  // tomato art is not in this store
  EXPECT_EQ(cards[3].icon_path, "assets/art/item.note_gold.png");  // a category need
  // Looked up by key because its position depends on how many bundles the earlier wings have.
  const auto locked = std::find_if(cards.begin(), cards.end(), [](const DepthCardRow& c) { return c.key == "quarry"; });
  ASSERT_NE(locked, cards.end());
  EXPECT_EQ(locked->status, "locked");
}

TEST(JournalRequests, HeldCountsAskTextsAndDelivery) {
  const ContentDb& content = testing::shipped_content();
  struct Case {
    Json ask;
    Json bag;
    std::int64_t count, needed;
    std::string text;
  };
  // An ask without a quality counts every stack of the item, so 4 plain and 3 silver coal make 7.
  // An ask for normal leaves the gold melon out and counts 2. A missing quantity means 1, and an
  // empty ask reads as one of any items.
  const Case cases[] = {
      {{{"item", "coal"}, {"qty", 10}}, Json::array({{{"id", "coal"}, {"qty", 4}}, {{"id", "coal"}, {"qty", 3}, {"quality", "silver"}}}),
       7, 10, "Coal x10"},
      // distinct counts ids, not quantities
      {{{"category", "mineral"}, {"distinct", 2}}, Json::array({{{"id", "quartz"}, {"qty", 9}}, {{"id", "quartz"}, {"qty", 2}}}),
       1, 2, "2 different mineral"},
      // a plain stack meets an ask for "normal"
      {{{"item", "melon"}, {"quality", "normal"}}, Json::array({{{"id", "melon"}, {"qty", 2}}, {{"id", "melon"}, {"qty", 1}, {"quality", "gold"}}}),
       2, 1, "Melon x1"},
      {{{"category", "fish"}, {"qty", 3}}, Json::array(), 0, 3, "any fish x3"},
      {Json::object(), Json::array(), 0, 1, "any items x1"},
  };
  for (const Case& c : cases) {
    // An inventory is all the record needs here. The count is not capped at the need: two melons
    // are held for an ask of one.
    const Json record = {{"inventory", c.bag}};
    const RequestHeld held = request_held(record, content, c.ask);
    EXPECT_EQ(held.count, c.count) << c.text;
    EXPECT_EQ(held.needed, c.needed) << c.text;
    EXPECT_EQ(request_ask_text(content, c.ask), c.text);
  }

  // With nothing on the board the page still has one card, a placeholder without an action.
  CardsRig rig(Journal::TAB_REQUESTS);
  rig.journal->open(Journal::TAB_REQUESTS);
  ASSERT_EQ(rig.cards().size(), 1u);
  EXPECT_EQ(rig.cards()[0].title, "no requests posted");
  EXPECT_EQ(rig.cards()[0].action, DepthCardRow::Action::none);
  // The last day counts: posted on day 1 and expiring on day 7, the request reads 7 days left on
  // day 1.
  const std::int64_t today = 1;
  rig.r()["board"] = {{"week", 1}, {"open", Json::array({{{"id", "anvil_coal_run"}, {"posted_day", today}, {"expires_day", today + 6}}})},
                      {"done", Json::array()}};
  rig.r()["inventory"] = Json::array({{{"id", "coal"}, {"qty", 6}}});
  auto card = rig.cards().at(0);
  EXPECT_EQ(card.title, "anvil · coal x10");
  EXPECT_EQ(card.status, "7 days left · 220g reward");
  EXPECT_EQ(card.progress_text, "6 / 10 ready · enter to deliver");
  // Six of ten is not delivered in part; the request is refused as a whole, and the refusal is
  // saved.
  rig.activate(DepthCardRow::Action::request, "anvil_coal_run");
  EXPECT_EQ(rig.journal->notice(), "The BAG does not hold that whole request yet.");
  EXPECT_TRUE(rig.saved());
  // The card caps what it shows, so 12 coal reads 10 / 10. Touch mode changes the wording from
  // enter to tap, while the Enter key still activates the card below.
  rig.r()["inventory"][0]["qty"] = 12;
  rig.journal->set_touch_mode(true);
  EXPECT_EQ(rig.cards().at(0).status, "ready to deliver");
  EXPECT_EQ(rig.cards().at(0).progress_text, "10 / 10 ready · tap to deliver");
  rig.activate(DepthCardRow::Action::request, "anvil_coal_run");
  EXPECT_EQ(rig.journal->notice(), "Request delivered; gold and friendship earned.");
  // One event in total, so the refused delivery before it sent none.
  EXPECT_EQ(rig.event_types(), (std::vector<std::string>{"request_fulfilled"}));
}

TEST(JournalResidents, PlaceholderPropIndicesAndNames) {
  CardsRig rig(Journal::TAB_RESIDENTS);
  rig.journal->open(Journal::TAB_RESIDENTS);
  // Every candidate but those behind a renovation is on offer from the start.
  for (const auto& card : rig.cards()) EXPECT_EQ(card.action, DepthCardRow::Action::resident_adopt) << card.title;

  const ContentDb& content = testing::shipped_content();
  struct Prop {
    const char* candidate;
    int index;
  };
  // An unknown candidate gets index 0, the same as clover, so the result cannot be used to tell
  // whether an id exists.
  for (const Prop p : {Prop{"clover", 0}, Prop{"rusty", 2}, Prop{"juniper", 3}, Prop{"nobody", 0}})
    EXPECT_EQ(resident_prop_index(content, p.candidate), p.index) << p.candidate;
  EXPECT_EQ(next_resident_name(content, "Biscotti"), "Dusty");
  EXPECT_EQ(next_resident_name(content, "Ziggy"), "Biscotti");  // wraps
  EXPECT_EQ(next_resident_name(content, "Clover"), "Biscotti");  // not in the pool
}

TEST(JournalResidents, AdoptWalkRenameAndFeed) {
  CardsRig rig(Journal::TAB_RESIDENTS);
  // No renovation is funded yet, so there are no slots and even a candidate on offer is refused.
  // The kennels flag set next opens three.
  rig.activate(DepthCardRow::Action::resident_adopt, "clover");
  EXPECT_EQ(rig.journal->notice(), "The current renovation has no open resident slot.");
  EXPECT_TRUE(rig.saved());
  rig.r()["flags"]["renov_kennels"] = true;
  rig.activate(DepthCardRow::Action::resident_adopt, "rusty");
  EXPECT_EQ(rig.journal->notice(), "Rusty moved onto the farm.");
  auto cards = rig.cards();
  ASSERT_GE(cards.size(), 2u);
  // Once a dog lives here the supper card comes first and the dogs follow, so the new resident is
  // cards[1]. Its picture number, 2, is Rusty's index from the test above.
  EXPECT_EQ(cards[0].title, "resident supper · 1/3 slots");
  EXPECT_EQ(cards[0].status, "1 hungry · one feed each");
  EXPECT_EQ(cards[1].title, "rusty");
  EXPECT_EQ(cards[1].icon_path, "assets/art/prop.pup.2.png");
  EXPECT_EQ(cards[1].action, DepthCardRow::Action::resident_walk);

  // The resident's key is read from its card, and the same key then finds the dog under both its
  // walk and its rename action.
  const std::string dog = cards[1].key;
  rig.activate(DepthCardRow::Action::resident_walk, dog);
  EXPECT_EQ(rig.journal->notice(), "The play yard unlocks one town round per resident each day.");
  rig.r()["flags"]["renov_yard"] = true;
  // The dog's card offers the walk until it is done and then turns into the rename card, so the
  // later steps ask for resident_name.
  rig.activate(DepthCardRow::Action::resident_walk, dog);
  EXPECT_EQ(rig.journal->notice(), "Town round complete; +2 affection.");
  EXPECT_EQ(rig.cards()[1].progress_text, "2 affection · enter to rename");

  // Drops what adopting and walking sent, so that the check below speaks for the two renames
  // alone.
  rig.changed.clear();
  rig.activate(DepthCardRow::Action::resident_name, dog);
  EXPECT_EQ(rig.journal->notice(), "Now answering to Biscotti.");
  // Each rename starts from the current name: Rusty leads to Biscotti, the first in the pool, and
  // Biscotti to Dusty.
  rig.activate(DepthCardRow::Action::resident_name, dog);
  EXPECT_EQ(rig.journal->notice(), "Now answering to Dusty.");
  EXPECT_TRUE(rig.changed.empty());  // renaming sends no events
  EXPECT_TRUE(rig.saved());

  rig.r()["inventory"] = Json::array();
  rig.activate(DepthCardRow::Action::resident_feed);
  EXPECT_EQ(rig.journal->notice(), "Bring one bag of feed for every hungry resident.");
  // Two bags for one dog: the supper takes one and leaves one, so the second try is refused
  // because the dog has eaten and not for want of feed.
  rig.r()["inventory"] = Json::array({{{"id", "feed"}, {"qty", 2}}});
  rig.activate(DepthCardRow::Action::resident_feed);
  EXPECT_EQ(rig.journal->notice(), "Every resident has eaten.");
  EXPECT_EQ(rig.cards()[0].status, "every bowl full");
  rig.activate(DepthCardRow::Action::resident_feed);
  EXPECT_EQ(rig.journal->notice(), "Every resident has already eaten today.");
  EXPECT_EQ(rig.r()["inventory"][0]["qty"], 1);  // nothing more was taken
}

TEST(JournalResidents, WithNoDogsAndNoCandidateThePlaceholderShowsTheCap) {
  // The shipped content always offers a candidate; here every one waits on a renovation.
  testing::TempDir dir;
  Json sections = testing::fixture_sections();
  // The rules are replaced whole, leaving one cap: three slots once the kennels flag is set. The
  // flag asked of each candidate is never set in this test.
  sections["residents"]["rules"] = {{"caps", Json::array({{{"flag", "renov_kennels"}, {"slots", 3}}})}};
  for (Json& candidate : sections["residents"]["candidates"]) candidate["requiresFlag"] = "renov_never";
  // The files have to be written before the database loads them, and the directory is declared
  // first so that it outlives the database.
  testing::write_content(dir, sections);
  ContentDb content(dir.path().string());
  ASSERT_TRUE(content.load_all());
  GameState game(content, std::make_shared<MemoryStorage>());
  game.new_game("Pippo", 3);
  game.data["flags"]["renov_kennels"] = true;
  // The rows are built without a journal; a context with the game and the content is enough for
  // them.
  JournalContext ctx;
  ctx.game = &game;
  ctx.content = &content;
  const auto cards = resident_rows(ctx);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].title, "no farm residents yet");
  EXPECT_EQ(cards[0].progress_text, "0 / 3 slots");
  EXPECT_EQ(cards[0].action, DepthCardRow::Action::none);
  EXPECT_EQ(next_resident_name(content, "Clover"), "Dog");  // no name pool
}

TEST(JournalCards, DrawnThroughTheVoiceRuleWithAGoldOutlineOnTheSelection) {
  CardsRig rig(Journal::TAB_REQUESTS);
  rig.journal->open(Journal::TAB_REQUESTS);
  RecordingCanvas canvas(rig.tree.viewport_size());
  rig.tree.draw(canvas);
  EXPECT_TRUE(canvas.drew_text("no requests posted"));
  EXPECT_TRUE(canvas.drew_text("the board is quiet"));
  bool gold_outline = false;
  // The card's rectangle goes through pixel_rect before the comparison, because the outline is
  // recorded in whole-pixel form. Card 0 is the one selected after opening.
  for (const DrawRecord* r : canvas.of(DrawOp::rect_outline))
    if (r->color == Palette::GOLD && r->rect == Paint::pixel_rect(rig.journal->depth_card_rect(0))) gold_outline = true;
  EXPECT_TRUE(gold_outline);
  // Page buttons win over the first card they overlap; the rest of the card is a row.
  EXPECT_EQ(rig.journal->pointer_element_at({960 - 50, 110}), "page:1");
  EXPECT_EQ(rig.journal->pointer_element_at({400, 120}), "row:0");
}

// Counts how often each picture is asked for.
struct CountingAssets : MemoryAssetStore {
  std::map<std::string, int> asked;
  bool exists(const std::string& path) override {
    ++asked[path];
    return MemoryAssetStore::exists(path);
  }
};
struct CountingHost : FakeHost {
  CountingAssets counting;
  // Assets come from the counting store and not from the fake host's own, so pictures for this
  // host must be added to `counting`.
  AssetStore& assets() override { return counting; }
};

TEST(JournalCards, EachIconIsLookedUpOnceAcrossFrames) {
  CountingHost host;
  host.counting.add_image("assets/art/item.pawsnip.png", std::make_shared<Image>(2, 2));
  NodeTree tree{host};
  tree.set_viewport_size_override({960, 540});
  GameState game(testing::shipped_content(), std::make_shared<MemoryStorage>());
  game.new_game("Pippo", 2);
  auto* journal = tree.root().make_child<Journal>();
  journal->configure(&game, &testing::shipped_content());
  journal->open(Journal::TAB_BUNDLES);
  // The same journal is drawn three times, each on a new canvas. Looking a picture up again on
  // each frame would bring its count to 3.
  for (int frame = 0; frame < 3; ++frame) {
    RecordingCanvas canvas({960, 540});
    tree.draw(canvas);
    if (frame == 0) {
      EXPECT_FALSE(canvas.of(DrawOp::texture).empty());  // the pawsnip's art drew
    }
  }
  // With no lookups the loop below would check nothing and pass, so there must be at least one.
  ASSERT_FALSE(host.counting.asked.empty());
  for (const auto& [path, count] : host.counting.asked) EXPECT_EQ(count, 1) << path;
}

TEST(JournalCards, NoNameTheCardsUpperCaseHoldsAControlWord) {
  const ContentDb& content = testing::shipped_content();
  std::vector<std::string> names;
  // Rows where the key does not hold text are skipped, so an optional field adds nothing to the
  // list.
  const auto add = [&](const Json& rows, const char* key) {
    for (const Json& row : rows)
      if (json::at(row, key).is_string()) names.push_back(row[key].get<std::string>());
  };
  for (const Json& wing : json::get_arr(content.section("bundles"), "wings")) {
    names.push_back(json::get_str(wing, "name"));
    add(json::get_arr(wing, "bundles"), "name");
  }
  add(json::get_arr(content.section("renovations"), "renovations"), "name");
  add(json::get_arr(content.section("renovations"), "renovations"), "desc");
  add(json::get_arr(content.section("npcs"), "npcs"), "name");
  add(json::get_arr(content.section("residents"), "candidates"), "defaultName");
  for (const Json& name : json::get_arr(json::get_obj(content.section("residents"), "meta"), "namePool"))
    names.push_back(json::as_text(name));
  for (const Json& request : json::get_arr(content.section("requests"), "requests"))
    names.push_back(request_ask_text(content, json::get_obj(request, "ask")));
  // A section or key that was renamed would read as empty and leave the loop little to check; the
  // minimum catches that.
  ASSERT_GT(names.size(), 30u);
  for (const std::string& name : names) {
    // The voice rule lowers ordinary text but keeps control words such as CLOSE in capitals. A
    // name like Melon becomes MELON and must come out as melon; a name containing a control word
    // would keep its capitals and fail here.
    const std::string voiced = normalize_voice_text(upper_text(name));
    EXPECT_EQ(voiced, lower_text(voiced)) << name;
  }
}

TEST(JournalScents, StateWithAndWithoutACase) {
  CardsRig rig(Journal::TAB_SCENTS);
  // A new game has no case running, so the active case and its requester are empty, while the
  // total already counts all the cases in the content.
  ScentJournalState none = scent_journal_state(*rig.game, rig.content);
  EXPECT_TRUE(none.active.empty());
  EXPECT_EQ(none.requester, "");
  EXPECT_EQ(none.total, 12);
  rig.journal->open(Journal::TAB_SCENTS);
  RecordingCanvas empty(rig.tree.viewport_size());
  rig.tree.draw(empty);
  EXPECT_TRUE(empty.drew_text("no active trail"));
  EXPECT_TRUE(empty.drew_text("solved trails · 0/12 · the ledger is waiting. politely."));

  Json solved = Json::array();
  for (const Json& c : json::get_arr(rig.content.section("scents"), "cases")) solved.push_back(c["id"]);
  // All twelve cases are resolved while one is still active, which fills both halves of the page
  // at once.
  rig.r()["scents"] = {{"active", "maples_blueprint"}, {"resolved", solved}};
  const ScentJournalState state = scent_journal_state(*rig.game, rig.content);
  EXPECT_EQ(json::get_str(state.active, "id"), "maples_blueprint");
  EXPECT_EQ(state.requester, "maple");
  ASSERT_EQ(state.resolved.size(), 12u);
  RecordingCanvas full(rig.tree.viewport_size());
  rig.tree.draw(full);
  EXPECT_TRUE(full.drew_text("active trail"));
  EXPECT_TRUE(full.drew_text("solved trails · 12/12"));
  // Two columns of six: the seventh trail starts the second column, level with the first.
  const auto first = full.texts("✓ " + lower_text(json::get_str(state.resolved[0], "title")));
  const auto seventh = full.texts("✓ " + lower_text(json::get_str(state.resolved[6], "title")));
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(seventh.size(), 1u);
  EXPECT_DOUBLE_EQ(first[0]->a.y, seventh[0]->a.y);
  // The second column's text starts at 36 + 438 + 12 = 486 in a window 960 wide.
  EXPECT_DOUBLE_EQ(seventh[0]->a.x, 36 + (960 - 84) / 2.0 + 12);
  EXPECT_EQ(rig.journal->pointer_regions().size(), 1u + 12 + 2);  // nothing on the page to tap

  // At the smallest window the lines that would meet the notice line are left out.
  rig.tree.set_viewport_size_override({640, 360});
  RecordingCanvas small({640, 360});
  rig.tree.draw(small);
  for (const DrawRecord* r : small.of(DrawOp::text)) {
    // Only the solved trails are measured: 360 - 45 - 11 puts their limit at 304. The check after
    // the loop makes sure the first trail is still drawn, so leaving out the whole list would not
    // pass.
    if (r->text.starts_with("✓ ")) {
      EXPECT_LT(r->a.y, 360 - 45 - 11) << r->text;
    }
  }
  EXPECT_TRUE(small.drew_text("✓ " + lower_text(json::get_str(state.resolved[0], "title"))));
}

}  // namespace
}  // namespace loamridge

namespace loamridge {
namespace {

// The page's own act, as a card built before the state changed would reach it.
struct BundlesPage : BundlesTab {
  using BundlesTab::act;
};

// The renovation card is only offered while one is left, so this refusal meets a card from an
// earlier frame: the last renovation funded meanwhile.
TEST(JournalBundles, ARenovationCardWithNoneLeft) {
  CardsRig rig(Journal::TAB_BUNDLES);
  rig.r()["flags"]["shelter_finale"] = true;
  rig.r()["gold"] = 50000;
  // A copy of the cards, kept from before the flags change, so its last entry goes on describing a
  // renovation that is no longer on offer.
  const auto cards = rig.cards();
  ASSERT_EQ(cards.back().action, DepthCardRow::Action::renovation);
  // Sets the flag of each renovation in the content directly, without paying, so the gold stays at
  // 50000 for the last check.
  for (const Json& row : json::get_arr(rig.content.section("renovations"), "renovations"))
    rig.r()["flags"][json::get_str(row, "flag")] = true;
  ASSERT_NE(rig.cards().back().action, DepthCardRow::Action::renovation);  // the page no longer offers it
  // The keys can only reach cards the page shows now, so the old card is handed straight to the
  // page with a context of its own.
  BundlesPage page;
  JournalContext ctx;
  ctx.game = rig.game.get();
  ctx.content = &rig.content;
  EXPECT_TRUE(page.act(ctx, cards.back()));  // handled, so the page saves
  EXPECT_EQ(ctx.notice.value_or(""), "No renovation is available.");
  // Events left unset are different from an empty list: the refusal gives the journal nothing to
  // send.
  EXPECT_FALSE(ctx.events.has_value());
  EXPECT_EQ(rig.r()["gold"], 50000);
}

// A name the pool offers but the rules refuse leaves the dog as it was, says so, sends no
// events and still saves.
TEST(JournalResidents, ARenameTheRulesRefuse) {
  testing::TempDir dir;
  Json sections = testing::fixture_sections();
  // Clover is not in this pool, so the name tried is the first, Zoë. When it is refused, Pip is
  // not tried in its place.
  sections["residents"]["meta"] = {{"namePool", Json::array({"Zoë", "Pip"})}};
  testing::write_content(dir, sections);
  ContentDb content(dir.path().string());
  ASSERT_TRUE(content.load_all());
  auto storage = std::make_shared<MemoryStorage>();
  GameState game(content, storage);
  game.new_game("Pippo", 3);
  // The dog has already been walked today, so its card offers the rename and not the walk.
  game.data["residents"] = {{"dogs", Json::array({{{"id", "resident_1"}, {"source_id", "dog_0"}, {"name", "Clover"},
                                                    {"affection", 4}, {"fed_today", true}, {"walked_today", true},
                                                    {"petted_today", false}}})},
                            {"next_id", 2}};
  FakeHost host;
  NodeTree tree{host};
  tree.set_viewport_size_override({960, 540});
  auto* journal = tree.root().make_child<Journal>();
  journal->configure(&game, &content);
  std::vector<Json> changed;
  journal->state_changed.connect([&](const Json& e) { changed.push_back(e); });
  journal->open(Journal::TAB_RESIDENTS);
  const auto cards = journal->depth_card_state(Journal::TAB_RESIDENTS);
  ASSERT_GE(cards.size(), 2u);  // the supper, the dog, then the dogs on offer
  ASSERT_EQ(cards[1].action, DepthCardRow::Action::resident_name);
  // One step down moves from the supper card to the dog, and Enter then asks for the new name.
  auto down = InputEvent::key_event(Key::down, true);
  tree.dispatch_input(down);
  auto enter = InputEvent::key_event(Key::enter, true);
  tree.dispatch_input(enter);
  EXPECT_EQ(journal->notice(), "That resident could not be named.");
  EXPECT_EQ(game.data["residents"]["dogs"][0]["name"], "Clover");
  EXPECT_TRUE(changed.empty());
  // The stored text itself is read back, which shows that the save took place and that it was made
  // for the menu.
  const auto saved = storage->peek(std::string(SAVE_MAIN_FILE));
  ASSERT_TRUE(saved);
  EXPECT_EQ(json::get_str(*parse_record_text(*saved), "save_reason"), "menu");
}

}  // namespace
}  // namespace loamridge
