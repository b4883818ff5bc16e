// The touch layer in the running game: shown only in touch mode with nothing in front of it,
// its verbs reaching the controller's handlers, the stick walking the hero, the routing of taps
// on the dialogue box and the goal plate, the guide slot, and the haptics on a mobile host.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/hotbar.hpp"
#include "game/play_driver.hpp"
#include "sim/progression.hpp"
#include "support/game_fixture.hpp"

namespace loamridge {
namespace {

// Plays the game through PlayDriver with made-up taps, finger drags and key presses, then reads
// the touch layer, the HUD and the record to see what came of them. Each test builds its own
// driver from these portrait-phone options, some with a setting changed, so nothing carries over
// between tests. The usual order is driver, start_farm, then input, because the layer stays hidden
// while the title is up. Game time moves through the driver's calls, so a test that expects the
// hero to walk has to wait for it.
PlayDriverOptions phone() {
  PlayDriverOptions o;
  o.content = &testing::shipped_content();
  o.touch_screen = true;
  o.window = {720, 1280};
  return o;
}

MobileControls& touch_of(PlayDriver& d) { return *d.controller().mobile_controls(); }

// NEW FARM from the title, then the day-one dialogue read so play is free.
void start_farm(PlayDriver& d) {
  d.press(Key::enter);
  d.finish_dialogue();
  d.frame();
}

TEST(TouchFlow, TheLayerShowsOnlyInPlayWithNothingInFront) {
  PlayDriver d(phone());
  MobileControls& t = touch_of(d);
  EXPECT_EQ(t.parent(), d.node("Interface"));
  EXPECT_FALSE(t.visible()) << "behind the title";
  start_farm(d);
  ASSERT_TRUE(t.visible());

  d.tap(t.bag_rect().center());
  EXPECT_TRUE(d.controller().bag()->visible());
  EXPECT_FALSE(t.visible());
  d.press(Key::escape);
  EXPECT_FALSE(d.controller().bag()->visible());
  EXPECT_TRUE(t.visible());

  d.tap(t.book_rect().center());
  ASSERT_NE(d.controller().journal(), nullptr);
  EXPECT_TRUE(d.controller().journal()->visible());
  EXPECT_FALSE(t.visible());
  // The journal is closed by its own method, not by a key, and no frame runs before the next
  // check, so the layer has to be back at once.
  d.controller().journal()->close();
  EXPECT_TRUE(t.visible());

  // The clock counts minutes from midnight, so 600 is ten in the morning.
  d.record()["run"]["time_min"] = 600;  // the store keeps shop hours
  d.controller()._open_shop("biscuit");
  ASSERT_TRUE(d.controller().shop()->visible());
  EXPECT_FALSE(t.visible());
  d.controller().shop()->close();
  EXPECT_TRUE(t.visible());

  d.press(Key::r);  // back to the title
  EXPECT_TRUE(d.controller().title()->visible());
  EXPECT_FALSE(t.visible());
}

TEST(TouchFlow, DesktopShowsTheLayerAtTheFirstTouch) {
  PlayDriverOptions o = phone();
  o.touch_screen = false;
  PlayDriver d(o);
  start_farm(d);
  EXPECT_FALSE(touch_of(d).visible());
  // The switch to touch is made by the tap itself: the options said no touch screen, and the layer
  // was still hidden in free play just before.
  d.tap({360, 300});
  EXPECT_TRUE(d.controller().touch_ui_enabled());
  EXPECT_TRUE(touch_of(d).visible());
}

TEST(TouchFlow, SlotsUseAndTheStickReachTheHero) {
  PlayDriver d(phone());
  start_farm(d);
  MobileControls& t = touch_of(d);
  d.tap(t.drawn_slot_rect(2).center());
  EXPECT_EQ(d.controller().selected_slot(), 2);
  // The controller and the layer each hold the selected slot, counted from 0, and the two must
  // agree after a tap.
  EXPECT_EQ(t.selected_slot, 2);

  // The stick: a finger in the lower left, dragged right past the radius.
  HeroNode& hero = *d.controller().hero();
  const double x0 = hero.body.position.x;
  const Vec2 anchor{120, 1000};
  // Guards the drag below: if the layout moved another control under this point, the test would
  // fail here and not with a puzzling movement value.
  ASSERT_EQ(t.pointer_element_at(anchor), "movement");
  d.send(InputEvent::touch_event(3, true, anchor));
  d.send(InputEvent::touch_drag_event(3, anchor + Vec2{60, 0}));
  // A 60-pixel drag gives a vector of length 1, so a longer pull does not make the hero faster.
  EXPECT_EQ(t.movement, Vec2(1, 0));
  d.wait(0.5);
  EXPECT_GT(hero.body.position.x, x0 + 20);
  d.send(InputEvent::touch_event(3, false, anchor + Vec2{60, 0}));
  // The release gets a frame to take effect before x1 is read; after that the position must match
  // exactly, with no glide.
  d.frame();
  const double x1 = hero.body.position.x;
  d.wait(0.3);
  EXPECT_EQ(hero.body.position.x, x1) << "the hero stops when the finger lifts";

  // Opening the bag mid-drag drops the stick: the hero does not walk on after it closes.
  d.send(InputEvent::touch_event(4, true, anchor));
  d.send(InputEvent::touch_drag_event(4, anchor + Vec2{0, -60}));
  // Finger 4 is never lifted, so the stick can't have been cleared by a release event; hiding the
  // layer has to do it.
  d.controller()._toggle_bag();
  d.press(Key::escape);
  EXPECT_EQ(t.movement, Vec2());
  const double y1 = hero.body.position.y;
  d.wait(0.3);
  EXPECT_EQ(hero.body.position.y, y1);

  // USE acts like the keyboard's use: the hoe in front of the hero swings.
  d.tap(t.drawn_slot_rect(0).center());
  const std::size_t sounds = d.sounds().size();
  const auto saves = d.controller().save_calls().size();
  d.tap(t.use_center());
  d.wait(0.6);
  // What the hoe meets depends on where the walks above left the hero, so a new sound, a new save
  // or a status line each counts as proof that USE arrived.
  EXPECT_TRUE(d.sounds().size() > sounds || d.controller().save_calls().size() > saves ||
              !d.controller().hud()->status_text().empty());
}

TEST(TouchFlow, DialogueBlocksTheStickAndTakesTapsInItsBox) {
  PlayDriver d(phone());
  start_farm(d);
  MobileControls& t = touch_of(d);
  Hud& hud = *d.controller().hud();
  hud.set_dialogue("Nana: the kettle is on.", "nana");
  d.frame();
  // Blocking the stick and hiding the layer are separate: under a dialogue the layer stays up, but
  // a finger in the stick's area gets no anchor.
  EXPECT_TRUE(t.movement_claims_blocked);
  EXPECT_TRUE(t.visible());
  const Vec2 anchor{120, 1000};
  d.send(InputEvent::touch_event(1, true, anchor));
  d.send(InputEvent::touch_drag_event(1, anchor + Vec2{60, 0}));
  EXPECT_FALSE(t.stick_anchor().has_value());
  d.send(InputEvent::touch_event(1, false, anchor + Vec2{60, 0}));

  // A press in the box belongs to the dialogue: the layer hears only the release.
  const Rect2 box = hud._dialogue_rect();
  int heard = 0;
  t.touch_input_seen.connect([&] { ++heard; });
  d.tap(box.center());
  EXPECT_EQ(heard, 1);
  // Outside the box the controls still answer.
  int outside = -1;
  // Looks for a slot that the box does not cover and that is not selected yet, since tapping the
  // selected one would prove nothing.
  for (int i = 0; i < 5 && outside < 0; ++i)
    if (!box.contains(t.drawn_slot_rect(i).center()) && d.controller().selected_slot() != i) outside = i;
  ASSERT_GE(outside, 0);
  d.tap(t.drawn_slot_rect(outside).center());
  EXPECT_EQ(d.controller().selected_slot(), outside);
  EXPECT_EQ(heard, 3) << "its press and release";

  hud.set_dialogue("", "");
  d.frame();
  EXPECT_FALSE(t.movement_claims_blocked);
}

TEST(TouchFlow, TheGoalPlateTogglesOnlyInPlayWithTheLayerShown) {
  PlayDriver d(phone());
  start_farm(d);
  Hud& hud = *d.controller().hud();
  EXPECT_EQ(hud.objective_text(), Progression::objective_text(d.record(), testing::shipped_content()));
  ASSERT_FALSE(hud.objective_text().empty());
  // The plate's first state is read, not assumed; two taps must bring it back to that state, which
  // the refusals below compare against.
  const bool collapsed = hud.objective_collapsed();
  d.tap(hud.objective_rect().center());
  EXPECT_NE(hud.objective_collapsed(), collapsed);
  d.tap(hud.objective_rect().center());
  EXPECT_EQ(hud.objective_collapsed(), collapsed);

  hud.set_dialogue("Nana: one more thing.", "nana");
  d.tap(hud.objective_rect().center());
  EXPECT_EQ(hud.objective_collapsed(), collapsed) << "not while a dialogue shows";
  hud.set_dialogue("", "");

  d.controller()._toggle_bag();
  // The HUD is still visible behind the bag, so the refused tap is due to the hidden layer and not
  // to a missing plate.
  ASSERT_TRUE(hud.visible());
  d.tap(hud.objective_rect().center());
  EXPECT_EQ(hud.objective_collapsed(), collapsed) << "not while the layer is hidden behind the bag";
}

TEST(TouchFlow, TheGuidePointsAtTheNeededSlotOnTheFirstMorning) {
  PlayDriver d(phone());
  // The safe area ends at 1240 in a window 1280 high, which leaves the bottom inset of 40 checked
  // below.
  d.host().safe = {0, 0, 720, 1240};
  start_farm(d);
  GameController& c = d.controller();
  auto* guide = dynamic_cast<GuideOverlay*>(d.node("ValleyWorld/GuideOverlay"));
  ASSERT_NE(guide, nullptr);
  d.frame();
  const Json expected = Progression::onboarding_stage(d.record(), Progression::marked_plot(testing::shipped_content()));
  // Without this, an empty stage on both sides would pass the comparison that follows.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(guide->stage(), expected);
  const int slot = Hotbar::find_hotbar_item(d.game(), json::get_str(expected, "item_id"));
  EXPECT_EQ(touch_of(d).guide_slot, slot);
  EXPECT_EQ(c.hud()->bottom_inset, 40);

  struct Case {
    const char* name;
    std::function<void()> block, unblock;
  };
  const Case cases[] = {
      {"a dialogue", [&] { c.hud()->set_dialogue("Nana: look.", "nana"); }, [&] { c.hud()->set_dialogue("", ""); }},
      {"the bag", [&] { c._toggle_bag(); }, [&] { c.bag()->close(); }},
      {"the first watering", [&] { d.record()["flags"]["first_watered_crop"] = true; },
       [&] { d.record()["flags"].erase("first_watered_crop"); }},
  };
  // The cases share one driver, so each must undo its block; the last check of a pass also proves
  // the guide comes back for the next one.
  for (const Case& k : cases) {
    k.block();
    d.frame();
    EXPECT_TRUE(guide->stage().empty()) << k.name;
    EXPECT_EQ(touch_of(d).guide_slot, -1) << k.name;
    k.unblock();
    d.frame();
    EXPECT_EQ(guide->stage(), expected) << k.name;
  }
}

TEST(TouchFlow, HapticsReachAMobileHostOnly) {
  for (const bool mobile : {true, false}) {
    PlayDriver d(phone());
    d.host().mobile = mobile;
    start_farm(d);
    // Drops whatever the start of the farm caused, so the count holds what follows: one refusal
    // gives two entries on a mobile host and none elsewhere.
    d.host().vibrations.clear();
    d.wait(0.1);
    d.controller()._deny_feedback();
    d.wait(0.1);
    EXPECT_EQ(d.host().vibrations.size(), mobile ? 2u : 0u) << mobile;
  }
}

TEST(TouchFlow, ADeveloperTintHoldsOverTheHour) {
  PlayDriverOptions o = phone();
  o.dev_map = "farm";
  PlayDriver d(o);
  d.controller().apply_dev_start({{"time", "21:00"}, {"tint", "2a3355"}});
  // Runs frames after the tint is set, so the nine o'clock light has its chance to overwrite it.
  d.wait(0.2);
  EXPECT_EQ(d.controller().daylight()->color, Color::from_hex("2a3355"));
  EXPECT_FALSE(d.controller().title()->visible()) << "a developer start plays at once";
  EXPECT_TRUE(touch_of(d).visible());
}

}  // namespace
}  // namespace loamridge
