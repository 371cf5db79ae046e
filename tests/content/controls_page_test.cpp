// The settings panels' Controls page and the touch layout editor, as a player uses them: every
// widget saves and applies its setting, a key or pad button is changed by pressing it and a taken
// one is refused, the dragged, scaled and mirrored layout is what the mission's controls wear, and
// the on-screen controls step aside for a mouse or a pad.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes.h"
#include "content/settings_controls.h"
#include "content/settings_pages.h"
#include "content/touch_controls.h"
#include "content/touch_layout.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"
#include "game/menu/MM_Animation.h"
#include "game/menu/MM_manager.h"
#include "kit/actions.h"
#include "kit/bindings.h"
#include "state/ControlSettings.h"
#include "state/scene_names.h"

using gw::Object;
using gw::platform::GamepadButton;
using gw::platform::InputDevice;
using gw::platform::Key;

namespace {

// Drives the Controls page and the layout editor through real clicks, key states and pointer
// drags, one fixed frame of a sixtieth of a second at a time. The fixture opens the page in a
// scene; the tests then compare what the widgets show with the live settings, the key bindings and
// the stored prefs. Those three are shared beyond a single test, so the fixture swaps in an
// in-memory store first and reloads the settings from the former one at the end. Loading a scene
// again stands for the next start of the game.
constexpr float kDt = 1.0f / 60.0f;

// The parameter names the scene whose settings panel is opened, so one test body can run against
// the menu's panel and the mission's.
class ControlsPageTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The in-memory prefs go in before services and scenes exist, so what the scenes read and save
  // from then on goes to that store.
  void SetUp() override {
    MM_manager::isSplashScreen = false;
    old_ = gw::installPrefs(gw::Prefs::openInMemory());
    gw::installEngineServices(world, true);
    content::registerScenes(world);
    load(GetParam());
  }
  // The former store must be back before the two loads: settings and bindings outlive the fixture,
  // and loading them earlier would keep this test's values for the next one.
  void TearDown() override {
    gw::installPrefs(std::move(old_));
    ControlSettings::load();
    kit::bindings().load();
  }
  // The scene with its settings panel open on the Controls page, as a player opens it.
  void load(const char* scene) {
    ASSERT_TRUE(world.loadSceneNow(scene));
    step(1);
    Object* root = nullptr;
    if (std::string(scene) == scene::kMenu) {
      // The menu's panel is opened by calling the component's operation by name, the mission's by
      // clicking its pause menu button. Each branch leaves the panel's root for the shared steps
      // below.
      gw::Component* nav = world.findPath(scene::kMenuManager)->getComponentByTypeName("MM_Animation");
      nav->type().findOp("MenuToSetting")->call(nav, gw::Arg{});
      root = world.findPath("Menu Canvas/Setting");
    } else {
      gw::ui::clickObject(*world.findPath(scene::path(scene::kMenuMain, "FPSMenu/Settings Button")));
      root = world.findPath("Screens Canvas/Settings");
    }
    ASSERT_NE(root, nullptr);
    // Thirty frames are half a second of game time.
    step(30);  // the entrance finishes
    root->getComponent<content::SettingsPages>()->ShowPageNamed("Controls");
    step();
    // Looked up anew on each load, because the page belongs to the scene just built.
    page = world.findObjectOfType<content::ControlsPage>();
    ASSERT_NE(page, nullptr);
  }
  // The intro's skip button: the controls come on.
  void skipIntro() {
    gw::Component* intro = world.find(scene::kMissionManager)->getComponentByTypeName("LevelZombieInfo");
    intro->type().findOp("skipFlyCamera")->call(intro, gw::Arg{});
    step(30);
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  // Takes a path below the page's scroll content, so the same short name finds a widget in either
  // scene.
  Object& part(const std::string& below) {
    Object* o = world.findPath(pagePath() + "/Scroll/Content/" + below);
    EXPECT_NE(o, nullptr) << below;
    return *o;
  }
  // Climbs from the page to its topmost parent, putting each name in front: a page C inside B
  // inside A gives "A/B/C". The two scenes hang the panel under different canvases, so the path
  // can't be a constant.
  std::string pagePath() const {
    std::string path;
    for (const Object* o = &page->object(); o; o = o->parent())
      path = o->name() + (path.empty() ? "" : "/" + path);
    return path;
  }
  std::string text(const std::string& below) {
    Object* t = part(below).findChild("Text");
    return t ? t->getComponent<gw::ui::Text>()->text : "";
  }
  // One frame with this key (or pad button) going down, then up again.
  void press(Key k) {
    // The step stands between the two setKey calls, so the page has one frame in which to see the
    // key down.
    auto& in = gw::platform::platformOf(world)->input;
    in.setKey(k, true);
    step();
    in.setKey(k, false);
    in.beginFrame();
  }
  // The pad is marked connected before the button goes down, and it stays connected for the rest
  // of the test.
  void pressPad(GamepadButton b) {
    auto& in = gw::platform::platformOf(world)->input;
    in.gamepad.connected = true;
    in.gamepad.buttons.set(std::size_t(b), true);
    step();
    in.gamepad.buttons.set(std::size_t(b), false);
    in.beginFrame();
  }

  gw::World world;
  // The prefs that were installed before the test, owned here until TearDown hands them back.
  std::unique_ptr<gw::Prefs> old_;
  // Not owned; it belongs to the loaded scene and is set again by load().
  content::ControlsPage* page = nullptr;
};

// First each widget is worked and its live value and stored value are compared; then the settings
// are put back to defaults and must return from the store alone.
TEST_P(ControlsPageTest, EveryWidgetSavesItsSettingAppliesItAndShowsItAgainAtTheNextStart) {
  struct Slide {
    const char* object;
    const char* key;
    float value;
  };
  const Slide slides[] = {
      {"Look X", "ctl.lookX", 1.8f}, {"Look Y", "ctl.lookY", 0.6f}, {"Field Of View", "ctl.fov", 85}};
  for (const Slide& s : slides) {
    part(s.object).getComponent<gw::ui::Slider>()->setValue(s.value);
    EXPECT_NEAR(ControlSettings::get(s.key), s.value, 1e-4f) << s.key << ": applied at once";
    // The entry's kind decides which getter can read the saved value; a whole number is cast to
    // float so that one comparison serves both kinds.
    const bool isFloat = ControlSettings::entry(s.key)->kind == ControlSettings::Kind::Float;
    EXPECT_NEAR(isFloat ? gw::prefs().getFloat(s.key) : float(gw::prefs().getInt(s.key)), s.value, 1e-4f)
        << s.key;
  }
  const char* switches[] = {"invertTouch", "invertMouse", "invertPad",
                            "assistTouch", "assistPad",   "pauseOnFocusLoss"};
  for (const char* name : switches) {
    const std::string key = std::string("ctl.") + name;
    // The value before the click is read, not assumed, so the check holds for switches that start
    // on and for those that start off. The fallback of -1 matches neither 0 nor 1, so a switch
    // that saved nothing fails.
    const bool before = ControlSettings::get(key) != 0.0f;
    ASSERT_TRUE(gw::ui::clickObject(part(name))) << name;
    EXPECT_EQ(ControlSettings::get(key) != 0.0f, !before) << name;
    EXPECT_EQ(gw::prefs().getInt(key, -1), before ? 0 : 1) << name;
  }
  std::vector<std::string> caps;
  // Three clicks go once round the choices, and each label is paired with the number stored for
  // it. Uncapped is stored as 0, which is why the fallback is -1.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(gw::ui::clickObject(part("Frame Cap")));
    caps.push_back(text("Frame Cap") + "=" + std::to_string(gw::prefs().getInt("ctl.frameCap", -1)));
  }
  EXPECT_EQ(caps, (std::vector<std::string>{"30 FPS=30", "60 FPS=60", "UNCAPPED=0"}));
  ASSERT_TRUE(gw::ui::clickObject(part("Crouch Mode")));
  ASSERT_TRUE(gw::ui::clickObject(part("Scope Mode")));
  EXPECT_EQ(text("Crouch Mode"), "HOLD");
  EXPECT_FALSE(ControlSettings::crouchToggle);
  EXPECT_FALSE(ControlSettings::scopeToggle);

  // The next start reads them back into the settings and onto the page.
  ControlSettings::restoreDefaults();  // what a fresh process holds, without touching the profile
  // These values go straight into the prefs, past the settings. The live values are at their
  // defaults by now, so the numbers found after load() can have come from the store and from
  // nowhere else.
  for (const Slide& s : slides)
    if (ControlSettings::entry(s.key)->kind == ControlSettings::Kind::Float)
      gw::prefs().setFloat(s.key, s.value);
    else
      gw::prefs().setInt(s.key, int(s.value));
  gw::prefs().setInt("ctl.crouchToggle", 0);
  gw::prefs().setInt("ctl.scopeToggle", 0);
  load(GetParam());
  // The slider and the live setting are checked apart, as a page could show a saved value that was
  // never applied.
  for (const Slide& s : slides) {
    EXPECT_NEAR(part(s.object).getComponent<gw::ui::Slider>()->value(), s.value, 1e-4f) << s.key;
    EXPECT_NEAR(ControlSettings::get(s.key), s.value, 1e-4f) << s.key;
  }
  EXPECT_EQ(text("Crouch Mode"), "HOLD");
  EXPECT_EQ(text("Scope Mode"), "HOLD");
}

// Follows one store through a change, two refusals, a cancelled wait, a pad button, a reload and a
// restore. The order matters: the refusal of J relies on jump having taken it just before.
TEST_P(ControlsPageTest, AKeyIsChangedByPressingItAndATakenOneIsRefusedAndNamed) {
  ASSERT_TRUE(gw::ui::clickObject(part("Key jump")));
  EXPECT_EQ(page->waiting, "jump");
  EXPECT_EQ(text("Key jump"), "PRESS A KEY");
  press(Key::J);
  EXPECT_EQ(page->waiting, "");
  EXPECT_EQ(text("Key jump"), "J");
  EXPECT_EQ(page->message->text, "JUMP IS NOW J");
  // The binding is kept as one encoded integer under the control's own prefs key.
  EXPECT_EQ(gw::prefs().getInt(ControlSettings::bindingKey("jump")), kit::Input::key(Key::J).encode())
      << "saved";

  ASSERT_TRUE(gw::ui::clickObject(part("Key reload")));
  press(Key::J);
  EXPECT_EQ(page->message->text, "J IS ALREADY JUMP - CHANGE THAT FIRST");
  EXPECT_EQ(text("Key reload"), "R") << "refused";
  ASSERT_TRUE(gw::ui::clickObject(part("Key reload")));
  press(Key::F11);
  EXPECT_EQ(page->message->text, "F11 IS KEPT FOR THE GAME ITSELF");
  ASSERT_TRUE(gw::ui::clickObject(part("Key reload")));
  // Escape as the window gives it: the key, and the back key it also is, down for a frame, then up.
  const auto* anim = world.findObjectOfType<MM_Animation>();
  const std::string status = anim ? anim->status : "";
  auto* platform = gw::platform::platformOf(world);
  platform->input.setKey(Key::Escape, true);
  platform->actions.set(kit::Action::Back, true);
  step();
  platform->input.setKey(Key::Escape, false);
  platform->input.beginFrame();
  platform->actions.set(kit::Action::Back, false);
  EXPECT_EQ(page->message->text, "NOTHING CHANGED");
  // Some more frames, so that a back action answered late would still show in the status.
  step(5);
  if (anim) {
    EXPECT_EQ(anim->status, status) << "the Escape that gave up the wait is not the menu's back key";
  }
  EXPECT_FALSE(anim && anim->Exit_window.get() && anim->Exit_window.get()->activeSelf())
      << "no exit question";
  // After a taken key, a reserved key and a cancelled wait, reload still has its first key.
  EXPECT_EQ(kit::bindings().desktop(kit::Control::Reload), kit::Input::key(Key::R));
  EXPECT_FALSE(gw::ui::clickObject(part("Key back"))) << "Back stays on Escape";
  EXPECT_FALSE(gw::ui::clickObject(part("Pad moveForward"))) << "the stick walks";

  ASSERT_TRUE(gw::ui::clickObject(part("Pad use")));
  // The wait must survive a key press, since the row asks for a pad button; the next press ends
  // it.
  press(Key::K);  // a key does not answer a wait for a pad button
  EXPECT_EQ(page->waiting, "use");
  pressPad(GamepadButton::DpadLeft);
  EXPECT_EQ(text("Pad use"), "PAD LEFT");
  EXPECT_EQ(kit::bindings().pad(kit::Control::Use), kit::Input::pad(GamepadButton::DpadLeft));

  // Saved: the next scene start reads them back.
  load(GetParam());
  EXPECT_EQ(text("Key jump"), "J");
  EXPECT_EQ(kit::bindings().pad(kit::Control::Use), kit::Input::pad(GamepadButton::DpadLeft));
  ASSERT_TRUE(gw::ui::clickObject(part("Restore Keys")));
  EXPECT_EQ(text("Key jump"), "SPACE");
  // Restoring must also rewrite the stored binding, or J would come back at the next start.
  EXPECT_EQ(gw::prefs().getInt(ControlSettings::bindingKey("jump")), kit::Input::key(Key::Space).encode());
}

// Each test of the fixture runs twice, once in the menu and once in the mission.
INSTANTIATE_TEST_SUITE_P(MenuAndMission, ControlsPageTest, ::testing::Values(scene::kMenu, scene::kLevel));

// ---------------------------------------------------------------------------------------------

class TouchLayoutTest : public ControlsPageTest {};

// Edits the layout in the menu, then loads the mission in the same world and measures its controls
// against the rectangles seen in the editor. Nothing is handed over between the two but what was
// saved.
TEST_P(TouchLayoutTest, TheDraggedScaledAndMirroredLayoutIsSavedAndWornByTheMissionsControls) {
  auto* ui = world.service<gw::ui::UiService>();
  // A fixed window size makes the pixel figures below hold. The four insets all differ, so sides
  // mistaken for one another would shift a rectangle.
  ui->setWindowSize({1280, 720});
  ui->safeArea = {0.05f, 0.0f, 0.04f, 0.03f};
  page->OpenLayoutEditor();
  step(2);
  auto* layout = page->editor->getComponent<content::TouchLayout>();
  auto* editor = page->editor->getComponent<content::TouchLayoutEditor>();
  ASSERT_NE(layout, nullptr);
  const glm::vec2 screen = ui->screenSize();
  const gw::ui::Rect safe = gw::ui::insetBy(ui->safeArea, screen);
  auto centre = [](const gw::ui::Rect& r) { return glm::vec2{r.x + r.w / 2, r.y + r.h / 2}; };
  // Plays one finger: press at the control's present centre, four equal moves, release, one frame.
  // For {-500, -150} each move covers -125 and -37.5. The centre is read at the start of each
  // drag, so drags can follow one another.
  auto drag = [&](const std::string& control, glm::vec2 by) {
    const glm::vec2 from = centre(layout->rectOf(control));
    ui->pressAt(world, 7, from);
    for (int i = 1; i <= 4; ++i) ui->dragTo(world, 7, from + by * (float(i) / 4));
    ui->releaseAt(world, 7, from + by);
    step();
  };
  // Kept until the end, where the reset must bring the mission's button back to this x.
  const gw::ui::Rect fire0 = layout->rectOf("Fire");
  drag("Fire", {-500, -150});  // to the middle of the screen, clear of the others
  EXPECT_EQ(editor->selected, "Fire");
  EXPECT_NEAR(layout->rectOf("Fire").x, fire0.x - 500, 0.5f);
  EXPECT_EQ(content::TouchLayout::offsetOf("Fire"), glm::vec2(-500, -150)) << "saved";

  // Past the edge: pulled back inside the safe area, and only what shows is kept.
  drag("Jump", {0, -2000});
  // The drag asks for 2000 up, but the top edge stops at the safe area. The stored offset must be
  // the shorter way really travelled; keeping -2000 would leave later drags to work off a distance
  // nobody can see.
  const gw::ui::Rect jump = layout->rectOf("Jump");
  EXPECT_NEAR(jump.y, safe.y, 0.5f);
  EXPECT_GT(content::TouchLayout::offsetOf("Jump").y, -1000.0f);

  editor->size->setValue(1.4f);  // the selected control: Jump, the last one dragged
  EXPECT_FLOAT_EQ(content::TouchLayout::scaleOf("Jump"), 1.4f);
  // 98 is the width at scale 1, so 1.4 gives 137.2.
  EXPECT_NEAR(layout->rectOf("Jump").w, 98.0f * 1.4f, 0.5f);
  editor->opacity->setValue(0.5f);
  EXPECT_FLOAT_EQ(gw::prefs().getFloat("ctl.touchOpacity"), 0.5f);

  // Left-handed: the fire button goes to the left, the stick to the right, each the same distance
  // from its edge; a drag to the right still moves right on screen.
  const gw::ui::Rect fireRight = layout->rectOf("Fire");
  ASSERT_TRUE(gw::ui::clickObject(editor->mirror->object()));
  step();
  EXPECT_EQ(gw::prefs().getInt("ctl.touchMirror"), 1);
  const gw::ui::Rect fireLeft = layout->rectOf("Fire");
  // Left gap after the switch against right gap before it, both measured from the safe area and
  // not from the screen.
  EXPECT_NEAR(fireLeft.x - safe.x, (safe.x + safe.w) - (fireRight.x + fireRight.w), 0.5f);
  EXPECT_GT(layout->rectOf("MoveInput").x, screen.x / 2);
  drag("Fire", {50, 0});
  EXPECT_NEAR(layout->rectOf("Fire").x, fireLeft.x + 50, 0.5f);
  // Mirroring turns the sign of x around: 50 to the right on screen takes 50 off the stored
  // offset, from -500 to -550. The offset so keeps one meaning for both hands.
  EXPECT_EQ(content::TouchLayout::offsetOf("Fire"), glm::vec2(-550, -150))
      << "kept in the right-handed frame";

  // The mission's own controls wear it from their first frame.
  const gw::ui::Rect edited = layout->rectOf("Fire");
  // This also opens the mission's own Controls page, so page now points there for the reset below.
  load(scene::kLevel);
  skipIntro();
  Object* live = world.findPath(scene::path(scene::kTouchCanvas, "Menu/Fire"));
  ASSERT_NE(live, nullptr);
  ui->setWindowSize({1280, 720});
  step();
  const gw::ui::Rect r = gw::ui::layoutRect(*live, ui->screenSize());
  EXPECT_NEAR(r.x, edited.x, 0.5f);
  EXPECT_NEAR(r.y, edited.y, 0.5f);
  // The image's own alpha of 0.85 is multiplied by the saved opacity, giving 0.425.
  EXPECT_NEAR(live->getComponent<gw::ui::Image>()->color.w, 0.85f * 0.5f, 1e-3f) << "the opacity";
  Object* liveJump = world.findPath(scene::path(scene::kTouchCanvas, "Menu/Jump"));
  EXPECT_NEAR(gw::ui::layoutRect(*liveJump, ui->screenSize()).w, 98.0f * 1.4f, 0.5f);

  // Reset: where the scene puts them, right-handed, opaque.
  page->OpenLayoutEditor();
  step(2);
  page->editor->getComponent<content::TouchLayoutEditor>()->Reset();
  step();
  EXPECT_EQ(content::TouchLayout::offsetOf("Fire"), glm::vec2(0.0f));
  EXPECT_FALSE(ControlSettings::touchMirror);
  // Measured on the mission's button without another load, so a reset in the editor has to reach
  // controls already on screen.
  EXPECT_NEAR(gw::ui::layoutRect(*live, ui->screenSize()).x, fire0.x, 0.5f);
  ui->safeArea = {};
}

// Sets the last used device by hand and watches the canvas, then tests separately how a frame's
// input is turned into a device.
TEST_P(TouchLayoutTest, TheOnScreenControlsStepAsideForAMouseOrAPadAndComeBackWithATouch) {
  ASSERT_TRUE(world.loadSceneNow(scene::kLevel));
  step(2);
  skipIntro();
  ASSERT_TRUE(world.findPath(scene::kTouchCanvas)->activeInHierarchy());
  // Hiding is read from the canvas component's enabled flag; the object's own activity is checked
  // once, before the cases.
  auto* canvas = world.findPath(scene::kTouchCanvas)->getComponent<gw::ui::Canvas>();
  auto& platform = *gw::platform::platformOf(world);
  struct Case {
    InputDevice device;
    bool shown;
  };
  // The order makes the controls go and come back twice, and moves from pad to keyboard once,
  // where they must stay hidden.
  const Case cases[] = {{InputDevice::Other, true},     {InputDevice::Mouse, false},
                        {InputDevice::Touch, true},     {InputDevice::Gamepad, false},
                        {InputDevice::Keyboard, false}, {InputDevice::Touch, true}};
  for (const Case& c : cases) {
    platform.lastDevice = c.device;
    step();
    EXPECT_EQ(canvas->enabled, c.shown) << int(c.device);
  }
  // What the platform layer sees in a frame's input.
  gw::platform::InputState in;
  // A frame without input names no device at all.
  EXPECT_FALSE(in.deviceUsed());
  in.mouseDelta = {3, 0};
  EXPECT_EQ(in.deviceUsed(), InputDevice::Mouse);
  // The mouse movement from above is still in this state, so the touch has to outrank it.
  in.touch(1, {10, 10}, gw::platform::TouchPhase::Began);
  EXPECT_EQ(in.deviceUsed(), InputDevice::Touch) << "a touch wins";
  gw::platform::InputState pad;
  pad.gamepad.connected = true;
  // One stick at 0.2 and then at 0.6: the dead zone must end somewhere between them.
  pad.gamepad.rightStick = {0.2f, 0};
  EXPECT_FALSE(pad.deviceUsed()) << "a resting stick's drift is nobody";
  pad.gamepad.rightStick = {0.6f, 0};
  EXPECT_EQ(pad.deviceUsed(), InputDevice::Gamepad);
}

// Each of the two buttons is pressed once with its mode on toggle and once on hold.
TEST_P(TouchLayoutTest, TheOnScreenCrouchAndScopeHoldWhileThePlayerChoseHold) {
  ASSERT_TRUE(world.loadSceneNow(scene::kLevel));
  step(2);
  skipIntro();
  auto* ui = world.service<gw::ui::UiService>();
  auto& actions = gw::platform::platformOf(world)->actions;
  struct Case {
    const char* control;
    kit::Action action;
    bool toggle;
  };
  const Case cases[] = {{"Menu/Scope", kit::Action::Aim, true},
                        {"Menu/Scope", kit::Action::Aim, false},
                        {"Menu/MainMenu/Crouch", kit::Action::Crouch, true},
                        {"Menu/MainMenu/Crouch", kit::Action::Crouch, false}};
  for (const Case& c : cases) {
    // Both modes are set together, so a case need not say which of them its button obeys.
    ControlSettings::scopeToggle = ControlSettings::crouchToggle = c.toggle;
    Object* o = world.findPath(scene::path(scene::kTouchCanvas, c.control));
    ASSERT_NE(o, nullptr) << c.control;
    const gw::ui::Rect r = gw::ui::layoutRect(*o, ui->screenSize());
    ui->pressAt(world, 3, {r.x + r.w / 2, r.y + r.h / 2});
    world.step(kDt);  // the button reads its press
    // Sampled after the press has had its frame and before the release. On toggle the action must
    // not be held even here; on hold it must be, and must end with the release.
    const bool held = actions.held(c.action);
    ui->releaseAt(world, 3, {r.x + r.w / 2, r.y + r.h / 2});
    world.step(kDt);
    EXPECT_EQ(o->getComponent<content::TouchButton>()->holds(), !c.toggle) << c.control;
    EXPECT_EQ(held, !c.toggle) << c.control << (c.toggle ? ": a tap" : ": held while the finger is down");
    EXPECT_FALSE(actions.held(c.action)) << c.control << ": let go";
  }
}

// The menu is enough here, as the tests that need the mission load it themselves.
INSTANTIATE_TEST_SUITE_P(Menu, TouchLayoutTest, ::testing::Values(scene::kMenu));

}  // namespace
