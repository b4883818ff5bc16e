// The shell under SDL's dummy video driver: a frame drawn, a screenshot written and read
// back, SDL events turned into the game's input.
#include <SDL.h>

#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "platform/sdl/sdl_assets.hpp"
#include "platform/sdl/sdl_canvas.hpp"
#include "platform/sdl/sdl_input.hpp"
#include "platform/sdl/sdl_shell.hpp"
#include "platform/storage.hpp"
#include "support/temp_dir.hpp"

namespace loamridge {
namespace {

// Stands in for the game's scene: it counts the process calls, notes the keys that reach it and
// paints a green corner with some text beside it.
struct Painter : Node {
  int frames = 0;
  std::vector<std::string> keys;
  void process(double) override { ++frames; }
  void input(InputEvent& e) override {
    // Key repeats are not discrete presses, so holding a key does not fill the list.
    if (InputActions::is_discrete_press(e)) keys.push_back(std::string(key_name(e.key)));
  }
  void draw(Canvas& c) override {
    c.draw_rect({0, 0, 40, 30}, Color(0, 1, 0, 1));
    TextStyle s;
    s.size = 14;
    c.draw_text({50, 20}, "Loamridge", s);
  }
};

TEST(SdlShell, RunsFramesAndWritesAScreenshotOfWhatItDrew) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  testing::TempDir dir;
  ShellOptions options;
  options.data_root = LOAMRIDGE_SOURCE_DIR;
  // Points the user directory into the temporary folder, so the test leaves nothing in the real
  // one.
  options.user_dir = dir.path() / "user";
  options.width = 320;
  options.height = 180;
  SdlShell shell(options);
  ASSERT_TRUE(shell.init());
  EXPECT_TRUE(shell.is_headless());
  EXPECT_EQ(shell.window_size(), Vec2(320, 180));
  EXPECT_TRUE(std::filesystem::is_directory(shell.user_data_dir()));
  EXPECT_EQ(shell.safe_area(), Rect2(0, 0, 320, 180));  // no insets without a reported safe area
  EXPECT_FALSE(shell.is_mobile());
  EXPECT_EQ(shell.environment("LOAMRIDGE_NO_SUCH_VARIABLE"), std::nullopt);
  shell.set_clipboard_text("backup-code");
  EXPECT_EQ(shell.clipboard_text(), "backup-code");

  auto* painter = shell.tree().root().make_child<Painter>();
  // Zeroed, so the repeat count is 0 and the event passes as a fresh press. Only the key symbol is
  // filled in; the translation has to work from that.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_c;
  // Queued before the frame: a single run_frame call has to fetch the event, hand it to the nodes
  // and process them once.
  SDL_PushEvent(&key);
  EXPECT_TRUE(shell.run_frame(1.0 / 60));
  EXPECT_EQ(painter->frames, 1);
  EXPECT_EQ(painter->keys, (std::vector<std::string>{"c"}));
  // No key-up event was sent, so the action bound to this key is still held after the frame.
  EXPECT_TRUE(shell.tree().is_action_held("use"));

  const auto file = dir.path() / "shot.png";
  ASSERT_TRUE(shell.save_screenshot(file));
  auto img = load_image_file(file);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 320);
  EXPECT_EQ(img->pixel(10, 10), Color(0, 1, 0, 1));
  // Well away from both the rectangle and the text, so this is the cleared background.
  EXPECT_EQ(img->pixel(200, 150), Color(0, 0, 0, 1));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  std::vector<AppNotification> notes;
  // Connected before the frame that handles the quit event. That frame returns false to end the
  // loop, and the tree must have been told exactly once.
  shell.tree().notified.connect([&](AppNotification n) { notes.push_back(n); });
  EXPECT_FALSE(shell.run_frame(1.0 / 60));
  EXPECT_EQ(notes, (std::vector<AppNotification>{AppNotification::close_request}));
}

// Green on the first frame, red on any later one; tells the shell when the tree lets it go.
struct FrameMarker : Node {
  int frames = 0;
  // Null until a test sets it. The destructor writes through it, so the bool has to outlive the
  // node.
  bool* released = nullptr;
  ~FrameMarker() override {
    if (released) *released = true;
  }
  void process(double) override { ++frames; }
  // Relies on process running before draw: the count is then 1 on the first frame. A draw without
  // any process call would also come out red.
  void draw(Canvas& c) override { c.draw_rect({0, 0, 40, 30}, frames == 1 ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1)); }
};

TEST(SdlShell, AScreenshotRunWritesItsFirstFrameThenClosesTheScene) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  testing::TempDir dir;
  // A place for the picture and the exit code expected from it. The second path lies in a folder
  // that does not exist, so writing fails and the run has to return 1.
  struct Case {
    std::filesystem::path shot;
    int code;
  } cases[] = {{dir.path() / "shot.png", 0}, {dir.path() / "no-such-folder" / "shot.png", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot.string());
    ShellOptions options;
    options.data_root = LOAMRIDGE_SOURCE_DIR;
    options.user_dir = dir.path() / "user";
    options.width = 160;
    options.height = 90;
    // This is what makes run() end by itself: no quit event is queued in this test.
    options.screenshot = c.shot;
    SdlShell shell(options);
    ASSERT_TRUE(shell.init());
    bool released = false;
    shell.tree().root().make_child<FrameMarker>()->released = &released;
    std::vector<std::string> errors;
    // Keeps the error codes alone. The hook refers to a vector local to this pass of the loop, so
    // it is removed by its id right after the run.
    const int hook = Log::add_hook([&](const LogRecord& r) {
      if (r.level == LogLevel::error) errors.push_back(r.code);
    });
    EXPECT_EQ(shell.run(), c.code);
    Log::remove_hook(hook);
    EXPECT_TRUE(released);  // the scene went while the picture was written
    if (c.code != 0) {
      ASSERT_EQ(errors.size(), 1u);
      // A search limited to position 0 tests for a prefix. What follows the last colon is the
      // reason for the failure and is not compared.
      EXPECT_EQ(errors[0].rfind("screenshot could not be written: " + c.shot.string() + ": ", 0), 0u) << errors[0];
      continue;
    }
    EXPECT_TRUE(errors.empty());
    auto img = load_image_file(c.shot);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 160);
    EXPECT_EQ(img->pixel(10, 10), Color(0, 1, 0, 1));
  }
}

// Builds a touch event as SDL sends it: x and y are fractions of the window from 0 to 1, not
// pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST(SdlInput, KeysRepeatsTouchesAndTheMouseEventsTouchesMake) {
  SdlInputTranslator t;
  const Vec2 window{400, 200};
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_SPACE;
  // Marks the event as the repeat of a held key. It is still delivered, but as an echo, and so
  // does not count as a press.
  e.key.repeat = 1;
  auto r = t.translate(e, window);
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].key, Key::space);
  EXPECT_TRUE(r.events[0].echo);
  EXPECT_FALSE(InputActions::is_discrete_press(r.events[0]));

  // SDL makes a left click out of every touch: only the finger event counts.
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.which = SDL_TOUCH_MOUSEID;
  click.button.button = SDL_BUTTON_LEFT;
  EXPECT_TRUE(t.translate(click, window).events.empty());
  // The same click from a real mouse: this field alone decides whether it is dropped.
  click.button.which = 0;
  EXPECT_EQ(t.translate(click, window).events.at(0).button, MouseButton::left);

  // SDL's finger ids can be any numbers; the translator gives out small indices in order of
  // arrival, so 77 becomes 0 and 12 becomes 1. The position is scaled by the window: half of 400
  // by 200 is (200, 100).
  auto down1 = t.translate(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), window).events.at(0);
  auto down2 = t.translate(finger(SDL_FINGERDOWN, 12, 0.25f, 1.0f), window).events.at(0);
  EXPECT_EQ(down1.type, InputEventType::touch);
  EXPECT_EQ(down1.touch_index, 0);
  EXPECT_EQ(down1.position, Vec2(200, 100));
  EXPECT_EQ(down2.touch_index, 1);
  auto drag = t.translate(finger(SDL_FINGERMOTION, 12, 0.3f, 1.0f), window).events.at(0);
  EXPECT_EQ(drag.type, InputEventType::touch_drag);
  EXPECT_EQ(drag.touch_index, 1);
  // The lifted finger still reports its own index; the index becomes free only after this event.
  auto up1 = t.translate(finger(SDL_FINGERUP, 77, 0.5f, 0.5f), window).events.at(0);
  EXPECT_FALSE(up1.pressed);
  EXPECT_EQ(up1.touch_index, 0);
  // The freed index is reused by the next finger.
  EXPECT_EQ(t.translate(finger(SDL_FINGERDOWN, 5, 0, 0), window).events.at(0).touch_index, 0);
  EXPECT_TRUE(t.touch_seen());

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // One wheel step arrives as two button events, the first of them a press.
  wheel.wheel.y = -1;
  auto steps = t.translate(wheel, window).events;
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].button, MouseButton::wheel_down);
  EXPECT_TRUE(steps[0].pressed);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_EQ(t.translate(focus, window).notification, AppNotification::focus_out);
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  EXPECT_EQ(t.translate(bg, window).notification, AppNotification::paused);
}

// The shell answers the same user directory as the saves, environment included.
TEST(SdlShell, UserDirectoryIsTheOneTheSavesUse) {
  testing::TempDir dir;
  ShellOptions options;
  options.data_root = LOAMRIDGE_SOURCE_DIR;
  // The shell is asked without init() and with no user_dir in its options, so the answer comes
  // from the shared lookup.
  SdlShell shell(options);
  ::setenv("LOAMRIDGE_USER_DIR", (dir.path() / "env").c_str(), 1);
  EXPECT_EQ(shell.user_data_dir(), dir.path() / "env");
  EXPECT_EQ(shell.user_data_dir(), user_data_dir());
  // A directory set in code wins over the environment variable, which is still set at this point.
  set_user_data_dir(dir.path() / "flag");
  EXPECT_EQ(shell.user_data_dir(), dir.path() / "flag");
  // Both settings hold for the whole process, so they are undone here for the tests that run
  // later.
  set_user_data_dir({});
  ::unsetenv("LOAMRIDGE_USER_DIR");
}

}  // namespace
}  // namespace loamridge
