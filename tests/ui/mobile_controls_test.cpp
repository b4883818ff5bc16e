/*
 * Drives the on-screen touch controls with made-up touches, clicks and frames, and checks what
 * they report, which points they claim and what they draw. TouchRig sends each event through a
 * node tree on a fake host and logs the signals that come back, so a test reads results from its
 * two lists or asks the control directly. Touches carry a finger number, and a press must come
 * before the drags and the lift of the same finger. Positions are mostly worked out for a 960 ×
 * 540 window without insets. Drawing is checked through the records of a canvas.
 */
#include "ui/mobile_controls.hpp"

#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/recording_canvas.hpp"
#include "platform/system.hpp"
#include "ui/palette.hpp"
#include "world/overlays.hpp"

namespace loamridge {
namespace {

struct TouchRig {
  // The signals are connected with references into this rig, so it must stay where it was built
  // and not be copied or moved. Window and pixel size start equal, so one unit is one pixel until
  // a test changes that.
  explicit TouchRig(Vec2 size = {960, 540}) {
    host.size = size;
    host.pixel_size = size;
    tree.set_viewport_size_override(size);
    touch = tree.root().make_child<MobileControls>();
    touch->tool_pressed.connect([&] { seen.push_back("tool"); });
    touch->interact_pressed.connect([&] { seen.push_back("talk"); });
    touch->sniff_pressed.connect([&] { seen.push_back("sniff"); });
    touch->bag_pressed.connect([&] { seen.push_back("bag"); });
    touch->menu_pressed.connect([&] { seen.push_back("menu"); });
    touch->slot_pressed.connect([&](int s) { seen.push_back("slot:" + std::to_string(s)); });
    touch->stick_region_changed.connect([&](const Rect2& r) { regions.push_back(r); });
  }
  // The event is taken as a copy and handed back after dispatch, so the caller can read the
  // handled mark left on it.
  InputEvent send(InputEvent e) {
    tree.dispatch_input(e);
    return e;
  }
  FakeHost host;
  // The host is declared first because the tree is built on it; members are built in this order
  // and destroyed in reverse, so the host outlives the tree.
  NodeTree tree{host};
  MobileControls* touch = nullptr;
  std::vector<std::string> seen;
  std::vector<Rect2> regions;
};

TEST(MobileControlsTest, ControlsSitByTheTableAndFollowTheInsets) {
  TouchRig rig;
  MobileControls& t = *rig.touch;
  // BAG is centred 47 from the right edge and 180 from the bottom, with half sizes 43 and 22,
  // which gives {870, 338, 86, 44}.
  EXPECT_EQ(t.bag_rect(), Rect2(960 - 47 - 43, 540 - 180 - 22, 86, 44));
  EXPECT_EQ(t.book_rect(), Rect2(892, 44, 51, 25));
  EXPECT_EQ(t.use_center(), Vec2(888, 424));
  // USE answers up to 38 from its centre, rim included, while its drawn disc has a radius of 30.
  EXPECT_EQ(t.pointer_element_at(t.use_center() + Vec2{38, 0}), "tool");  // beyond the drawn disc
  EXPECT_EQ(t.pointer_element_at(t.use_center() + Vec2{38.1, 0}), "");
  EXPECT_EQ(t.fixed_claim_regions().size(), 10u);
  rig.host.pixel_size = {1920, 1080};
  // The usable area is given in pixels, here two to a unit. It leaves 80 pixels at the left, 1920
  // − 1840 = 80 at the right and 1080 − 1040 = 40 at the bottom, so the insets are 40, 40 and 20.
  rig.host.safe = {80, 0, 1760, 1040};
  const Insets in = t._safe_insets();
  EXPECT_EQ(in, (Insets{40, 0, 40, 20}));
  EXPECT_EQ(t.use_center(), Vec2(960 - 72 - 40, 540 - 116 - 20));
  // The nose is held to the left and top edges: 84 + 40 = 124 across, and 137 down as the top
  // inset is 0.
  EXPECT_EQ(t.nose_center(), Vec2(124, 137));
  // An area of no size means that no insets are known; taken literally it would push the controls
  // off the window.
  rig.host.safe = {0, 0, 0, 0};
  EXPECT_EQ(t._safe_insets(), Insets{});
}

TEST(MobileControlsTest, HotbarAtNarrowWidthsAndTalkOverTheSlots) {
  TouchRig narrow({200, 400});
  // Five slots of 44 with 12 for the gaps need 232, but a window 200 wide leaves 192. The slots
  // shrink to (192 − 12) ÷ 5 = 36.
  EXPECT_EQ(narrow.touch->slot_rect(0).w, 36);
  EXPECT_EQ(narrow.touch->slot_rect(4).right() - narrow.touch->slot_rect(0).x, 192);
  TouchRig small({320, 480});
  MobileControls& t = *small.touch;
  EXPECT_EQ(t.slot_rect(0).w, 44);
  // With no slot selected none is raised, so the third slot lies at 138..182 × 432..476. TALK is
  // centred at (188, 414) here, so its circle of 30 covers a corner of that slot.
  t.set_selected_slot(-1);
  const Rect2 third = t.drawn_slot_rect(2);
  bool found = false;
  // Searches the slot for a point that TALK also covers. The first is (164, 432), which is 24
  // across and 18 down from TALK's centre, exactly 30 away. TALK must win there.
  for (double x = third.x; x < third.right() && !found; x += 1) {
    for (double y = third.y; y < third.bottom() && !found; y += 1) {
      if (circle_contains(t.talk_center(), 30, {x, y})) {
        EXPECT_EQ(t.pointer_element_at({x, y}), "talk");
        found = true;
      }
    }
  }
  EXPECT_TRUE(found);
  // Here the same sum, (10 − 8 − 12) ÷ 5, comes out below zero and has to be held at 0.
  TouchRig tiny({10, 10});
  EXPECT_GE(tiny.touch->slot_rect(0).w, 0);  // never negative
}

TEST(MobileControlsTest, SlotTouchesBecomeTheStickOnlyInTheRegion) {
  TouchRig rig;
  MobileControls& t = *rig.touch;
  const Rect2 slot1 = t.drawn_slot_rect(1);
  ASSERT_TRUE(t.in_movement_region(slot1.center()));
  EXPECT_TRUE(rig.send(InputEvent::touch_event(0, true, slot1.center())).handled);
  // A slide of 8 turns the slot press into a stick, anchored at the point first pressed and not
  // where the finger is now.
  rig.send(InputEvent::touch_drag_event(0, slot1.center() + Vec2{8, 0}));
  EXPECT_TRUE(t.stick_anchor().has_value());
  EXPECT_EQ(*t.stick_anchor(), slot1.center());
  // The lift ends the stick and must not select the slot as well. Its position plays no part, and
  // the region reported last is empty.
  rig.send(InputEvent::touch_event(0, false, {0, 0}));
  EXPECT_TRUE(std::find(rig.seen.begin(), rig.seen.end(), "slot:1") == rig.seen.end());
  EXPECT_EQ(rig.regions.back(), Rect2());

  const Rect2 slot4 = t.drawn_slot_rect(4);
  ASSERT_FALSE(t.in_movement_region(slot4.center()));
  rig.send(InputEvent::touch_event(1, true, slot4.center()));
  // Slot index 4 lies in the right half, so even a long drag into the left half makes no stick.
  // The slot pressed is still the one selected, although the finger lifts far from it.
  rig.send(InputEvent::touch_drag_event(1, {100, 100}));
  rig.send(InputEvent::touch_event(1, false, {100, 100}));
  EXPECT_EQ(rig.seen.back(), "slot:4");
  // The pointer selects at once and never makes a stick from a slot.
  rig.send(InputEvent::mouse_button_event(MouseButton::left, true, slot1.center()));
  // No release is sent, so the selection has to come from the button press itself.
  EXPECT_EQ(rig.seen.back(), "slot:1");
}

TEST(MobileControlsTest, StickDeadZoneRadiusTakeoverBlockAndCancel) {
  TouchRig rig;
  MobileControls& t = *rig.touch;
  const Vec2 anchor{100, 400};
  rig.send(InputEvent::touch_event(0, true, anchor));
  // The region reported is a square of 92 centred on the anchor: 100 − 46 = 54 and 400 − 46 = 354.
  EXPECT_EQ(rig.regions.back(), Rect2(54, 354, 92, 92));
  rig.send(InputEvent::touch_drag_event(0, anchor + Vec2{5, 0}));
  EXPECT_EQ(t.movement, Vec2());
  rig.send(InputEvent::touch_drag_event(0, anchor + Vec2{7, 0}));
  // Full strength is reached at 40, so a drag of 7 gives 7 ÷ 40 = 0.175. Strength is measured from
  // the anchor and not from the edge of the dead zone, in which a drag of 5 gives nothing.
  EXPECT_NEAR(t.movement.length(), 0.175, 1e-9);
  rig.send(InputEvent::touch_drag_event(0, anchor + Vec2{100, 0}));
  // The finger is now at x = 200, and the anchor is pulled along until it is 40 behind, at 160.
  // Strength stays at 1.
  EXPECT_EQ(*t.stick_anchor(), Vec2(160, 400));
  EXPECT_NEAR(t.movement.length(), 1.0, 1e-9);
  // A second finger in the region does nothing; lifting it only says a touch was seen.
  int seen = 0;
  // Connected only now, so the touches above are not counted; the press and the lift below make
  // two.
  t.touch_input_seen.connect([&] { ++seen; });
  const auto before = rig.regions.size();
  rig.send(InputEvent::touch_event(1, true, {60, 450}));
  rig.send(InputEvent::touch_event(1, false, {60, 450}));
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(rig.regions.size(), before);
  // A second finger on a left-hand slot slides 8 and takes the stick over.
  const Vec2 slot0 = t.drawn_slot_rect(0).center();
  rig.send(InputEvent::touch_event(2, true, slot0));
  // The slide is straight up, so distance in any direction counts and not only sideways movement.
  rig.send(InputEvent::touch_drag_event(2, slot0 + Vec2{0, -8}));
  EXPECT_EQ(*t.stick_anchor(), slot0);
  rig.send(InputEvent::touch_drag_event(0, {300, 300}));  // the first finger no longer feeds it
  EXPECT_EQ(*t.stick_anchor(), slot0);

  // Blocking ends a stick already held and reports the empty region at once, without waiting for
  // the finger to lift.
  t.set_movement_claims_blocked(true);
  EXPECT_FALSE(t.stick_anchor().has_value());
  EXPECT_EQ(rig.regions.back(), Rect2());
  rig.send(InputEvent::touch_event(3, true, anchor));
  EXPECT_FALSE(t.stick_anchor().has_value());
  // Blocking holds back only the stick; buttons still answer. Finger 3 can press again without a
  // lift because its first press was not taken up.
  rig.send(InputEvent::touch_event(3, true, t.use_center()));
  EXPECT_TRUE(t.tool_held);
  const auto count = rig.regions.size();
  // Cancelling lets go of the held tool too, so it does not stay on when the lift never arrives.
  t.cancel_active_input();
  EXPECT_FALSE(t.tool_held);
  EXPECT_EQ(rig.regions.size(), count);  // no stick was active
}

TEST(MobileControlsTest, FadesNearTheFeetAndTheBadge) {
  TouchRig rig;
  MobileControls& t = *rig.touch;
  t.set_player_feet_rect(t.use_center().x > 0 ? Rect2(t.use_center().x, t.use_center().y, 4, 4) : Rect2());
  EXPECT_EQ(t.right_cluster_alpha, 0.35);
  EXPECT_EQ(t.hotbar_alpha, 1.0);
  EXPECT_EQ(t.top_right_alpha, 1.0);
  // An empty rectangle means there are no feet to avoid, and brings the cluster back to full
  // strength.
  t.set_player_feet_rect({});
  EXPECT_EQ(t.right_cluster_alpha, 1.0);
  EXPECT_EQ(MobileControls::stack_badge_text({{"qty", 12}}), "12");
  // Five characters take 30, and 7 more are added around them. A sixth would make 43 and meet the
  // cap.
  EXPECT_EQ(t.stack_badge_rect({0, 0, 44, 44}, "12345").w, 37);  // 6 per character without a font, capped at 38
  t.set_hotbar(Json::array({{{"id", "tool_hoe"}, {"qty", 1}}, {{"id", "seed_pawsnip"}, {"qty", 15}}}), 1);
  t.set_guide_slot(1);
  rig.tree.process_frame(0.5);
  rig.tree.process_frame(0.5);
  EXPECT_NEAR(t.guide_clock(), 1.0, 1e-9);
  RecordingCanvas canvas;
  rig.tree.draw(canvas);
  EXPECT_TRUE(canvas.drew_text("USE"));
  EXPECT_TRUE(canvas.drew_text("15"));
  EXPECT_FALSE(canvas.drew_text("1 "));
  EXPECT_EQ(t.pixel_evidence_claims()["virtual_joystick"]["visible"], false);
}

TEST(MobileControlsTest, TheGuideArrowIsTheWorldsArrowPointingDownAtTheSlot) {
  TouchRig rig;
  MobileControls& t = *rig.touch;
  t.set_guide_slot(2);
  // With the feet on this slot the arrow must fade along with the bar: 0.82 × 0.35 = 0.287.
  t.set_player_feet_rect(t.slot_rect(2));  // the hotbar fades under the hero
  ASSERT_EQ(t.hotbar_alpha, 0.35);
  RecordingCanvas canvas;
  rig.tree.draw(canvas);
  const Rect2 slot = t.drawn_slot_rect(2);
  // At t = 0 the bob is 0 and the pulse 0.82.
  const Vec2 centre{slot.center().x, slot.y - 16};
  std::vector<std::vector<Vec2>> arrows;
  for (const DrawRecord& r : canvas.records) {
    // The arrow is the only drawing here with seven corners, so the count of points picks it out.
    if (r.op != DrawOp::polygon || r.points.size() != 7) continue;
    arrows.push_back(r.points);
    EXPECT_NEAR(r.color.a, 0.82 * 0.35, 1e-5);
  }
  ASSERT_EQ(arrows.size(), 2u);
  const auto same = [](const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::abs(a[i].x - b[i].x) > 1e-6 || std::abs(a[i].y - b[i].y) > 1e-6) return false;
    return a.size() == b.size();
  };
  // The arrow is drawn twice from the same centre, first enlarged by 1.22 and then at its own size
  // on top, so the order of the two records matters.
  EXPECT_TRUE(same(arrows[0], guide_arrow_points(centre, {0, 1}, 1.22)));
  EXPECT_TRUE(same(arrows[1], guide_arrow_points(centre, {0, 1})));
  // The first point is the tip, and y grows downward.
  EXPECT_GT(arrows[1][0].y, centre.y);  // the tip hangs toward the slot
  // Slots run from 0 to 4, so 5 names no slot and the arrow has to vanish.
  t.set_guide_slot(5);
  RecordingCanvas none;
  rig.tree.draw(none);
  for (const DrawRecord& r : none.records) EXPECT_FALSE(r.op == DrawOp::polygon && r.points.size() == 7);
}

TEST(MobileControlsTest, HapticTimingOnAFakeClock) {
  std::int64_t now = 1000;
  // The source refers to a local variable, so it must be taken out again before the test returns.
  // For that reason the checks here are EXPECTs: an ASSERT would leave the function early and skip
  // the reset.
  set_monotonic_source([&] { return now; });
  struct Case {
    const char* name;
    std::vector<std::pair<int, char>> pulses;  // (ms, 's' success or 'd' deny)
    std::size_t vibrations;
  };
  // A deny alone buzzes twice and a success once. Pulses close together do not add up: a success
  // 10 ms after a deny leaves 1 buzz in all, and a second deny after 25 ms leaves 2 instead of 4.
  // Successes merge at 20 ms apart but not at 30.
  const Case cases[] = {
      {"deny alone", {{0, 'd'}}, 2},
      {"deny then success", {{0, 'd'}, {10, 's'}}, 1},
      {"two successes", {{0, 's'}, {20, 's'}}, 1},
      {"two successes apart", {{0, 's'}, {30, 's'}}, 2},
      {"two denies", {{0, 'd'}, {25, 'd'}}, 2},
  };
  for (const Case& c : cases) {
    TouchRig rig;
    rig.host.mobile = true;
    const std::int64_t start = now;
    // Frames of 1 ms, the fake clock moving with them.
    auto until = [&](std::int64_t ms) {
      // The clock and the frames advance together, so waits measured by either one come out alike.
      // Time only runs forward, so each case must list its pulses in rising order.
      while (now < start + ms) {
        ++now;
        rig.tree.process_frame(0.001);
      }
    };
    for (const auto& [at, kind] : c.pulses) {
      until(at);
      if (kind == 'd') rig.touch->pulse_deny();
      else rig.touch->pulse_success();
    }
    // Runs on to 200 ms so that a delayed second buzz has happened before the count is taken.
    until(200);
    EXPECT_EQ(rig.host.vibrations.size(), c.vibrations) << c.name;
    // The clock is shared by all the cases, so this gap keeps each one well clear of the pulses
    // before it.
    now += 1000;
  }
  // This rig leaves the host's mobile flag alone, and then neither pulse may vibrate.
  TouchRig desktop;
  desktop.touch->pulse_deny();
  desktop.touch->pulse_success();
  for (int i = 0; i < 10; ++i) desktop.tree.process_frame(0.005);
  EXPECT_TRUE(desktop.host.vibrations.empty());
  set_monotonic_source({});
}

// Slot pictures are looked for once per id across frames and hotbar changes, misses included.
TEST(MobileControlsTest, TheStoreIsAskedOncePerSlotPicture) {
  TouchRig rig;
  // Only the hoe has a picture in the store, so the other ids test that a miss is remembered too.
  rig.host.memory_assets.add_image("assets/art/item.tool_hoe.png", std::make_shared<Image>(16, 16, "hoe"));
  rig.touch->set_hotbar(Json::array({{{"id", "tool_hoe"}, {"qty", 1}}, {{"id", "pawsnip"}, {"qty", 3}}}), 0);
  RecordingCanvas canvas;
  for (int frame = 0; frame < 3; ++frame) rig.tree.draw(canvas);
  rig.touch->set_hotbar(Json::array({{{"id", "pawsnip"}, {"qty", 2}}, {{"id", "tool_hoe"}, {"qty", 1}},
                                     {{"id", "tool_hoe"}, {"qty", 1}}}),
                        1);
  rig.tree.draw(canvas);
  const auto& store = rig.host.memory_assets;
  // The hoe is asked for twice, once whether it exists and once to load it, while a missing
  // picture costs the first question only. The satchel is asked for although no slot holds it.
  EXPECT_EQ(store.asks(), (std::map<std::string, int, std::less<>>{{"assets/art/item.pawsnip.png", 1},
                                                                   {"assets/art/item.satchel.png", 1},
                                                                   {"assets/art/item.tool_hoe.png", 2}}));
  EXPECT_EQ(store.exists_asks("assets/art/item.tool_hoe.png"), 1);  // and one load of the picture it found
  // The canvas keeps its records from frame to frame. One hoe over three frames gives 3 pictures,
  // then two hoes in the last frame give 2; a missing picture draws no texture.
  EXPECT_EQ(canvas.of(DrawOp::texture).size(), 3u + 2u);
}

// Each group fades to 0.35 when the feet come within 6 of it, BOOK with the HUD's energy
// plate, the hotbar by its unraised slots; the nose never fades. The drawing follows.
TEST(MobileControlsTest, TheThreeFadesAndWhatTheyDim) {
  // The margin of 6 is exclusive. Feet at 773 end at 781, and 781 + 6 passes the cluster's edge at
  // 786, so it fades; from 772 the sum is exactly 786 and it does not. Likewise the bar starts at
  // 492, so feet ending at 487 fade it and feet ending at 486 do not, even though they are within
  // 6 of the raised slot's top at 489.
  struct Case {
    const char* where;
    Rect2 feet;
    double hotbar, right, top_right;
  };
  // At 960 × 540: the top-right cluster spans 786..943 × 13..69, the right cluster
  // 803..956 × 338..499, the unraised hotbar 364..596 × 492..536.
  const Case cases[] = {
      {"nowhere", {}, 1, 1, 1},
      {"under the energy plate only", {790, 15, 4, 4}, 1, 1, 0.35},
      {"just left of the plate, inside the margin", {773, 15, 8, 4}, 1, 1, 0.35},
      {"just left of the plate, at the margin", {772, 15, 8, 4}, 1, 1, 1},
      {"just under BOOK, inside the margin", {900, 74, 4, 4}, 1, 1, 0.35},
      {"just under BOOK, at the margin", {900, 75, 4, 4}, 1, 1, 1},
      {"beside TALK, inside the margin", {792, 470, 6, 6}, 1, 0.35, 1},
      {"beside TALK, at the margin", {791, 470, 6, 6}, 1, 1, 1},
      {"within 6 of the raised slot only", {380, 482, 4, 4}, 1, 1, 1},
      {"just inside the bar's margin", {380, 483, 4, 4}, 0.35, 1, 1},
      {"on the nose", {80, 130, 8, 8}, 1, 1, 1},
      {"over the whole window", {0, 0, 960, 540}, 0.35, 0.35, 0.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    TouchRig rig;
    MobileControls& t = *rig.touch;
    t.set_hotbar(Json::array({{{"id", "tool_hoe"}, {"qty", 1}}}), 0);  // slot 1 raised by 3
    t.set_player_feet_rect(c.feet);
    EXPECT_EQ(t.hotbar_alpha, c.hotbar);
    EXPECT_EQ(t.right_cluster_alpha, c.right);
    EXPECT_EQ(t.top_right_alpha, c.top_right);
    // Asking for the values directly must agree with the fields that set_player_feet_rect filled.
    EXPECT_EQ(t.cluster_dodge_alphas_for(c.feet), (Json{{"hotbar", c.hotbar}, {"right", c.right}, {"top_right", c.top_right}}));
    RecordingCanvas canvas;
    rig.tree.draw(canvas);
    auto rect_alpha = [&](const Rect2& r, const Color& colour) {
      for (const DrawRecord* d : canvas.of(DrawOp::rect)) {
        // A fill is recognised by its exact rectangle and by red and green; alpha is left out
        // because it is the value being looked up. The cast gives both returns the same type,
        // which the lambda's deduced result needs.
        if (d->rect == r && d->color.r == colour.r && d->color.g == colour.g) return static_cast<double>(d->color.a);
      }
      ADD_FAILURE() << "no fill at " << r.x << "," << r.y;
      // A drawn alpha is never negative, so a missing fill also fails the comparison that called
      // for it.
      return -1.0;
    };
    auto disc_alpha = [&](Vec2 centre, double radius) {
      for (const DrawRecord* d : canvas.of(DrawOp::circle)) {
        // Discs are matched by the radius drawn, which is smaller than the radius that answers
        // touches.
        if (d->a == centre && d->radius == radius) return static_cast<double>(d->color.a);
      }
      ADD_FAILURE() << "no disc at " << centre.x << "," << centre.y;
      return -1.0;
    };
    // The fade multiplies the alpha the palette colour already has and does not replace it.
    EXPECT_NEAR(rect_alpha(t.book_rect(), Palette::INK), Palette::INK.a * c.top_right, 1e-6);
    EXPECT_NEAR(rect_alpha(t.bag_rect(), Palette::INK), Palette::INK.a * c.right, 1e-6);
    EXPECT_NEAR(disc_alpha(t.use_center(), 30), Palette::ACCENT.a * c.right, 1e-6);
    EXPECT_NEAR(disc_alpha(t.talk_center(), 23), Palette::INK.a * c.right, 1e-6);
    EXPECT_NEAR(rect_alpha(t.drawn_slot_rect(0), Palette::INK), Palette::INK.a * c.hotbar, 1e-6);
    // This slot holds no stack, yet its background is drawn and fades with the others.
    EXPECT_NEAR(rect_alpha(t.drawn_slot_rect(2), Palette::INK), Palette::INK.a * c.hotbar, 1e-6);
    // No fade factor applies here: the nose keeps its full colour even with the feet on it.
    EXPECT_NEAR(disc_alpha(t.nose_center(), 23), Palette::INK.a, 1e-6);
    EXPECT_NEAR(canvas.texts("BOOK")[0]->color.a, Palette::PAPER.a * c.top_right, 1e-6);
  }
}

// A rectangle holds its left and top edges but not its right and bottom ones; a circle holds
// its rim. What lies just past an edge is whatever comes next in the hit order.
TEST(MobileControlsTest, HitsOnRectangleEdgesAndCircleRims) {
  TouchRig rig;
  MobileControls& t = *rig.touch;
  t.set_selected_slot(2);  // raised by 3: 456..500 × 489..533
  // An empty name means that nothing is hit. Just past a slot in the left half the movement region
  // takes over, so (408, 500) gives "movement", while the same miss in the right half, at (596,
  // 500), gives nothing.
  struct Case {
    Vec2 at;
    const char* element;
  };
  // Round controls answer beyond their drawn discs: USE to 38 against 30, TALK to 30 against 23
  // and the nose to 24 against 23. The rim itself still hits, and 0.01 further out does not.
  const Case cases[] = {
      {{870, 338}, "bag"},  // BAG: 870..956 × 338..382
      {{955.9, 381.9}, "bag"},
      {{956, 350}, ""},
      {{900, 382}, ""},
      {{869.9, 350}, ""},
      {{892, 44}, "menu"},  // BOOK: 892..943 × 44..69
      {{942.9, 68.9}, "menu"},
      {{943, 50}, ""},
      {{900, 69}, ""},
      {{364, 492}, "slot:0"},  // slot 1: 364..408 × 492..536, in the left half
      {{407.9, 535.9}, "slot:0"},
      {{408, 500}, "movement"},  // the gap before slot 2
      {{380, 536}, "movement"},
      {{552, 492}, "slot:4"},  // slot 5: 552..596, in the right half
      {{596, 500}, ""},
      {{580, 536}, ""},
      {{470, 489}, "slot:2"},  // the raised slot's drawn rectangle
      {{470, 488.9}, "movement"},
      {{470, 532.9}, "slot:2"},
      {{470, 533}, "movement"},  // inside the unraised square, below the drawn one
      {{888, 424 - 38}, "tool"},
      {{828, 474 + 30}, "talk"},
      {{828, 474 + 30.01}, ""},
      {{84 + 24, 137}, "sniff"},
      {{84 + 24.01, 137}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
    EXPECT_EQ(t.pointer_element_at(c.at), c.element);
  }
  // A press on a right or bottom edge is not the control's.
  rig.send(InputEvent::touch_event(0, true, {943, 50}));
  rig.send(InputEvent::touch_event(0, true, {900, 382}));
  EXPECT_TRUE(rig.seen.empty());
  rig.send(InputEvent::touch_event(0, true, {942.9, 68.9}));
  // BOOK reports on the press, as no lift has been sent.
  EXPECT_EQ(rig.seen, (std::vector<std::string>{"menu"}));
}

// The region runs from the left inset to the middle (exclusive) and from max(h / 2, 211 + T)
// down to h − B (inclusive).
TEST(MobileControlsTest, TheMovementRegionsBounds) {
  // In the last case the top inset is 120 ÷ 2 = 60, so the region starts at 271, just below half
  // the height at 270. It ends at 540 − 30 = 510, while the middle stays at half the window and
  // ignores the insets.
  struct Case {
    Vec2 size;
    Rect2 safe;  // in window pixels, at twice the layer's size; empty: no insets
    double left, top, middle, bottom;
  };
  const Case cases[] = {
      {{960, 540}, {}, 0, 270, 480, 540},
      {{640, 360}, {}, 0, 211, 320, 360},  // short: kept below the nose
      {{320, 480}, {}, 0, 240, 160, 480},
      {{960, 540}, {80, 120, 1760, 900}, 40, 271, 480, 510},  // insets 40, 60, 40, 30
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.x << "x" << c.size.y << (c.safe.has_area() ? " with insets" : ""));
    TouchRig rig(c.size);
    MobileControls& t = *rig.touch;
    if (c.safe.has_area()) {
      // Twice as many pixels as units, so the insets come out at half the pixel distances.
      rig.host.pixel_size = c.size * 2;
      rig.host.safe = c.safe;
    }
    ASSERT_EQ(t._safe_insets().left, c.left);
    struct Point {
      Vec2 at;
      bool inside;
    };
    // Tries each bound on the line and half a unit off it. The points at the bottom stay 1 from
    // the left edge, clear of the hotbar, whose slots would be hit before the region.
    const Point points[] = {
        {{c.left, c.top}, true},
        {{c.left - 0.5, c.top}, false},
        {{c.middle - 0.5, c.top}, true},
        {{c.middle, c.top}, false},
        {{c.left, c.top - 0.5}, false},
        {{c.left + 1, c.bottom}, true},
        {{c.left + 1, c.bottom + 0.5}, false},
    };
    for (const Point& p : points) {
      SCOPED_TRACE(::testing::Message() << p.at.x << "," << p.at.y);
      EXPECT_EQ(t.in_movement_region(p.at), p.inside);
      EXPECT_EQ(t.pointer_element_at(p.at), p.inside ? "movement" : "");
    }
    // A press on the region's corner starts the stick there.
    rig.send(InputEvent::touch_event(0, true, {c.left, c.top}));
    ASSERT_TRUE(t.stick_anchor().has_value());
    // The anchor is exactly the point pressed and is not moved inward, even where the square of 92
    // around it reaches past the window's edge.
    EXPECT_EQ(*t.stick_anchor(), Vec2(c.left, c.top));
    // Blocking takes the region out of the hit test as well, so the same corner now belongs to
    // nothing.
    t.set_movement_claims_blocked(true);
    EXPECT_FALSE(t.in_movement_region({c.left, c.top}));
    EXPECT_EQ(t.pointer_element_at({c.left, c.top}), "");
  }
}

}  // namespace
}  // namespace loamridge
