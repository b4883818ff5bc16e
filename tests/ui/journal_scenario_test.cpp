// The journal end to end over the shipped content: every page on its real rules, one farm.
#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/storage.hpp"
#include "record/game_state.hpp"
#include "sim/crafting.hpp"
#include "support/content_check.hpp"
#include "ui/journal/depth_cards.hpp"
#include "ui/journal/journal.hpp"

namespace loamridge {
namespace {

struct Book {
  explicit Book(FakeHost& shared_host) : host(shared_host), content(testing::shipped_content()) {
    storage = std::make_shared<MemoryStorage>();
    game = std::make_unique<GameState>(content, storage);
    game->new_game("Pippo", 21);
    tree.set_viewport_size_override({960, 540});
    journal = tree.root().make_child<Journal>();
    journal->configure(game.get(), &content);
    journal->closed.connect([&] { said.push_back("closed"); });
    journal->item_activated.connect([&](const Json& item) { said.push_back("item:" + json::get_str(item, "id")); });
    journal->state_changed.connect([&](const Json& events) {
      for (const Json& e : events) said.push_back(json::get_str(e, "type"));
    });
  }
  void press(Key k) {
    auto e = InputEvent::key_event(k, true);
    tree.dispatch_input(e);
  }
  // Selects row `index` of the current tab from the top and activates it.
  void activate(int index) {
    journal->set_tab(journal->tab());
    for (int i = 0; i < index; ++i) press(Key::down);
    press(Key::enter);
  }
  int card(int tab, DepthCardRow::Action action, const std::string& key = "") const {
    const auto cards = journal->depth_card_state(tab);
    for (std::size_t i = 0; i < cards.size(); ++i)
      if (cards[i].action == action && (key.empty() || cards[i].key == key)) return static_cast<int>(i);
    return -1;
  }
  bool heard(const std::string& what) const { return std::find(said.begin(), said.end(), what) != said.end(); }
  FakeHost& host;
  NodeTree tree{host};
  const ContentDb& content;
  std::shared_ptr<MemoryStorage> storage;
  std::unique_ptr<GameState> game;
  Journal* journal = nullptr;
  std::vector<std::string> said;
};

TEST(JournalScenario, EveryPageWorksOnItsRules) {
  FakeHost host;
  Book book(host);
  Json& r = book.game->data;
  Journal& j = *book.journal;

  // PACK: a stack goes to the controller and the journal closes; held rewards come in.
  r["pending_rewards"] = Json::array({{{"id", "geode"}, {"qty", 2}}});
  j.open();
  const std::string first = r["inventory"][0]["id"];
  book.activate(1);
  EXPECT_EQ(book.said, (std::vector<std::string>{"item:" + first, "closed"}));
  j.open();
  book.activate(1 + static_cast<int>(r["inventory"].size()));
  EXPECT_EQ(j.notice(), "1 held reward stack delivered.");

  // CRAFT: the scarecrow once farming reaches level 1.
  r["skills"]["farming"]["xp"] = 100;
  Json recipes = Crafting::recipes(r, book.content);
  int scarecrow = -1;
  for (std::size_t i = 0; i < recipes.size(); ++i) {
    if (json::get_str(recipes[i], "id") != "scarecrow") continue;
    scarecrow = static_cast<int>(i);
    for (const Json& cost : json::get_arr(recipes[i], "cost")) r["inventory"].push_back(cost);
  }
  ASSERT_GE(scarecrow, 0);
  j.set_tab(Journal::TAB_CRAFT);
  book.activate(scarecrow);
  EXPECT_EQ(j.notice(), "Scarecrow crafted · it is in the BAG.");

  // MAIL: the first letter opens and is read.
  r["mail"] = Json::array({{{"id", json::get_str(json::get_arr(book.content.section("mail"), "letters")[0], "id")}, {"read", false}}});
  j.set_tab(Journal::TAB_MAIL);
  book.activate(0);
  EXPECT_EQ(r["mail"][0]["read"], true);
  EXPECT_EQ(j.unread_mail(), 0);

  // BUNDLES: the last potatoes complete the spring basket, with the rule's whole event list.
  r["flags"]["wing_unlocked_garden"] = true;
  r["bundles"]["spring_basket"]["donated"] = {{"n0", 5}, {"n1", 3}, {"n2", 3}};
  r["inventory"].push_back({{"id", "potato"}, {"qty", 3}});
  j.set_tab(Journal::TAB_BUNDLES);
  book.activate(book.card(Journal::TAB_BUNDLES, DepthCardRow::Action::bundle, "spring_basket"));
  EXPECT_TRUE(book.heard("donate"));
  EXPECT_TRUE(book.heard("bundle_complete"));
  EXPECT_TRUE(book.heard("reward"));

  // RESIDENTS: a dog adopted, walked and renamed.
  r["flags"]["renov_kennels"] = true;
  r["flags"]["renov_yard"] = true;
  j.set_tab(Journal::TAB_RESIDENTS);
  book.activate(book.card(Journal::TAB_RESIDENTS, DepthCardRow::Action::resident_adopt, "mochi"));
  EXPECT_EQ(j.notice(), "Mochi moved onto the farm.");
  const std::string dog = r["residents"]["dogs"][0]["id"];
  book.activate(book.card(Journal::TAB_RESIDENTS, DepthCardRow::Action::resident_walk, dog));
  book.activate(book.card(Journal::TAB_RESIDENTS, DepthCardRow::Action::resident_name, dog));
  EXPECT_EQ(r["residents"]["dogs"][0]["name"], "Biscotti");
  EXPECT_EQ(r["residents"]["dogs"][0]["affection"], 2);

  // SETTINGS: large text grows the tab font at once; music off and back on.
  j.set_tab(Journal::TAB_SETTINGS);
  const int small = j.tab_font_size();
  book.activate(3);
  EXPECT_GT(j.tab_font_size(), small);
  book.activate(0);
  EXPECT_EQ(r["settings"]["music_volume"], 0.0);
  book.activate(0);
  EXPECT_EQ(r["settings"]["music_volume"], 0.8);

  // The backup: copied here, restored into a second farm that then matches, and saved there.
  book.activate(4);
  ASSERT_FALSE(host.clipboard.empty());
  Book other(host);
  other.journal->open(Journal::TAB_SETTINGS);
  other.activate(5);
  ASSERT_TRUE(other.journal->confirming_import());
  other.press(Key::up);  // a move drops it
  EXPECT_FALSE(other.journal->confirming_import());
  other.activate(5);
  other.press(Key::right);  // so does a tab switch
  EXPECT_FALSE(other.journal->confirming_import());
  other.journal->set_tab(Journal::TAB_SETTINGS);
  other.activate(5);
  other.press(Key::enter);
  EXPECT_EQ(other.said.back(), "save_imported");
  Json restored = other.game->data, original = r;
  restored.erase("save_gen");  // the saves' own counter goes on from each farm's last save
  original.erase("save_gen");
  EXPECT_EQ(json::dump_sorted(restored), json::dump_sorted(original));
  EXPECT_TRUE(other.storage->exists("loamridge_veldt_v2.json"));
  EXPECT_EQ(other.journal->notice(), "Backup restored · this farm now matches the code.");
}

TEST(JournalScenario, ARestoreWhileSavingIsBlockedSaysWhy) {
  FakeHost host;
  Book source(host);
  source.game->data["gold"] = 777;
  host.clipboard = source.game->export_base64();
  Book target(host);
  target.game->save_write_blocked = true;
  target.game->save_block_reason = "a save from a newer version is kept aside";
  Json persisted;
  target.journal->state_changed.connect([&](const Json& events) { persisted = json::at(events[0], "persisted"); });
  target.journal->open(Journal::TAB_SETTINGS);
  target.activate(5);
  target.press(Key::enter);
  EXPECT_EQ(persisted, false);
  EXPECT_EQ(target.game->data["gold"], 777);  // the farm is restored for this session
  EXPECT_EQ(target.journal->notice(),
            "Backup loaded for this session but could NOT be saved — a save from a newer version is kept aside.");
}

}  // namespace
}  // namespace loamridge
