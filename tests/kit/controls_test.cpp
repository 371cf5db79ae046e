// The player's control settings on the rig: remapped keys and pad buttons, the look's response
// per device under inversion and the axis multipliers, the field of view, aim assist, and hold or
// toggle for crouch and the scope.
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "kit/bindings.h"
#include "kit/camera_control.h"
#include "kit/npc_agent.h"
#include "kit/npc_registry.h"
#include "kit/smooth_mouse_look.h"
#include "level.h"
#include "state/ControlSettings.h"
#include "state/scene_names.h"

namespace {

using gw::platform::GamepadButton;
using gw::platform::InputDevice;
using gw::platform::InputState;
using gw::platform::Key;
using gw::platform::MouseButton;
using kit::Action;
using kit::Bindings;
using kit::Control;
using kit::Input;

// Fresh settings and bindings for every case (they are process-wide, like the session state).
struct FreshSettings {
  // The previously installed store moves into the member and an empty in-memory one takes its
  // place. The reload has to come after the swap: settings and bindings are read from whichever
  // store is installed, so reloading first would keep the old values.
  FreshSettings() : old(gw::installPrefs(gw::Prefs::openInMemory())) { reload(); }
  // The old store goes back before the reload, so that settings and bindings are read from it and
  // nothing a case has changed stays behind for the next one.
  ~FreshSettings() {
    gw::installPrefs(std::move(old));
    reload();
  }
  // Settings and bindings load separately, so a swap of the store needs both calls.
  static void reload() {
    ControlSettings::load();
    kit::bindings().load();
  }
  // Owns the store that was installed before, for as long as the case runs.
  std::unique_ptr<gw::Prefs> old;
};

// Holds the shared bindings against a fixed table of labels. "-" is the label of an empty slot:
// prone, leaning, the weapon numbers and the walk have no pad button.
TEST(Bindings, TheDefaultsAreTheKeysTheGameAlwaysHad) {
  FreshSettings fresh;
  struct Case {
    Control c;
    const char* desk;
    const char* pad;
  };
  const Case cases[] = {
      {Control::Fire, "MOUSE LEFT", "PAD RT"},
      {Control::Aim, "MOUSE RIGHT", "PAD LT"},
      {Control::Reload, "R", "PAD X"},
      {Control::Jump, "SPACE", "PAD A"},
      {Control::Crouch, "C", "PAD B"},
      {Control::Prone, "Z", "-"},
      {Control::Sprint, "SHIFT", "PAD L3"},
      {Control::Grenade, "G", "PAD RB"},
      {Control::Use, "E", "PAD Y"},
      {Control::Back, "ESC", "PAD START"},
      {Control::LeanLeft, "Q", "-"},
      {Control::LeanRight, "X", "-"},
      {Control::NextWeapon, "WHEEL", "PAD LB"},
      {Control::Weapon1, "1", "-"},
      {Control::Weapon2, "2", "-"},
      {Control::MoveForward, "W", "-"},
      {Control::MoveBack, "S", "-"},
      {Control::MoveLeft, "A", "-"},
      {Control::MoveRight, "D", "-"},
  };
  // Ties the table to the number of controls: a control added to the kit fails here until it has a
  // row.
  ASSERT_EQ(std::size(cases), kit::kControls);
  for (const Case& c : cases) {
    EXPECT_EQ(kit::inputLabel(kit::bindings().desktop(c.c)), c.desk) << kit::controlName(c.c);
    EXPECT_EQ(kit::inputLabel(kit::bindings().pad(c.c)), c.pad) << kit::controlName(c.c);
    // Name to control and back has to give the same control, so no two controls may share a name.
    EXPECT_EQ(kit::controlFromName(kit::controlName(c.c)), c.c);
  }
  EXPECT_EQ(kit::controlLabel(Control::LeanLeft), "LEAN LEFT");
  EXPECT_EQ(kit::controlLabel(Control::Weapon2), "WEAPON 2");
}

// All rows act on one local set of bindings, so the shared one stays as it is. Only a conflict
// names another control; Count stands for none.
TEST(Bindings, ABindingIsRefusedOnATakenReservedOrWrongInput) {
  FreshSettings fresh;
  Bindings b = Bindings::defaults();
  struct Case {
    Control c;
    Input in;
    Bindings::Result result;
    Control other;
  };
  // The order of the rows matters. The first moves Jump to J, and only then does Reload on J clash
  // with Jump. Jump's pad button is a slot of its own, so pad A is still taken after that move.
  // Back refuses even B, a key nobody uses, and MoveForward has no place for a pad button.
  const Case cases[] = {
      {Control::Jump, Input::key(Key::J), Bindings::Result::Bound, Control::Count},
      {Control::Reload, Input::key(Key::J), Bindings::Result::Conflict, Control::Jump},
      {Control::Fire, Input::key(Key::E), Bindings::Result::Conflict, Control::Use},
      {Control::Grenade, Input::mouse(MouseButton::Left), Bindings::Result::Conflict, Control::Fire},
      {Control::Reload, Input::pad(GamepadButton::A), Bindings::Result::Conflict, Control::Jump},
      {Control::Use, Input::key(Key::Escape), Bindings::Result::Reserved, Control::Count},
      {Control::Use, Input::key(Key::Up), Bindings::Result::Reserved, Control::Count},
      {Control::Use, Input::key(Key::F11), Bindings::Result::Reserved, Control::Count},
      {Control::Use, Input::pad(GamepadButton::Start), Bindings::Result::Reserved, Control::Count},
      {Control::Back, Input::key(Key::B), Bindings::Result::Fixed, Control::Count},
      {Control::MoveForward, Input::pad(GamepadButton::DpadUp), Bindings::Result::WrongDevice,
       Control::Count},
      {Control::Use, Input{}, Bindings::Result::WrongDevice, Control::Count},
  };
  for (const Case& c : cases) {
    // The slot the input would go to, read before the attempt so that a refusal can be compared
    // with it.
    const Input before = c.in.onPad() ? b.pad(c.c) : b.desktop(c.c);
    const auto out = b.bind(c.c, c.in);
    EXPECT_EQ(out.result, c.result) << kit::controlName(c.c) << " on " << kit::inputLabel(c.in);
    EXPECT_EQ(out.other, c.other) << kit::controlName(c.c);
    if (c.result != Bindings::Result::Bound) {
      EXPECT_EQ(c.in.onPad() ? b.pad(c.c) : b.desktop(c.c), before) << "a refusal changes nothing";
    }
  }
  EXPECT_EQ(b.desktop(Control::Jump), Input::key(Key::J));
  EXPECT_FALSE(b.userOf(Input::key(Key::Space))) << "the old key is free again";
}

// Presses one raw input at a time and looks at what it maps to under a remapped set. Each remap
// has a row for the new input and one for the old, since a control that answered to both would
// pass the first alone.
TEST(Bindings, RemappedInputsDriveTheActionsAndTheOldOnesNoLonger) {
  FreshSettings fresh;
  Bindings b = Bindings::defaults();
  ASSERT_EQ(b.bind(Control::Jump, Input::key(Key::J)).result, Bindings::Result::Bound);
  ASSERT_EQ(b.bind(Control::Fire, Input::mouse(MouseButton::Middle)).result, Bindings::Result::Bound);
  ASSERT_EQ(b.bind(Control::Reload, Input::pad(GamepadButton::DpadUp)).result, Bindings::Result::Bound);
  // Up is reserved and no part of this binding, so it goes on walking after W has been given up.
  ASSERT_EQ(b.bind(Control::MoveForward, Input::key(Key::I)).result, Bindings::Result::Bound);
  struct Case {
    const char* what;
    std::function<void(InputState&)> press;
    Action action;  // Action::Count: the walk forward
    bool drives;
  };
  const Case cases[] = {
      {"J jumps", [](InputState& in) { in.setKey(Key::J, true); }, Action::Jump, true},
      {"Space no longer", [](InputState& in) { in.setKey(Key::Space, true); }, Action::Jump, false},
      {"middle button fires", [](InputState& in) { in.setMouseButton(MouseButton::Middle, true); },
       Action::Fire, true},
      {"left button no longer", [](InputState& in) { in.setMouseButton(MouseButton::Left, true); },
       Action::Fire, false},
      {"D-pad up reloads",
       [](InputState& in) {
         in.gamepad.connected = true;
         in.gamepad.buttons.set(std::size_t(GamepadButton::DpadUp), true);
       },
       Action::Reload, true},
      {"pad X no longer",
       [](InputState& in) {
         in.gamepad.connected = true;
         in.gamepad.buttons.set(std::size_t(GamepadButton::X), true);
       },
       Action::Reload, false},
      {"I walks", [](InputState& in) { in.setKey(Key::I, true); }, Action::Count, true},
      {"W no longer", [](InputState& in) { in.setKey(Key::W, true); }, Action::Count, false},
      {"the arrow still walks", [](InputState& in) { in.setKey(Key::Up, true); }, Action::Count, true},
  };
  for (const Case& c : cases) {
    // Fresh states for each row, so a key pressed in the row before can't drive this one.
    InputState in;
    gw::platform::ActionState out;
    c.press(in);
    kit::mapDesktopInput(in, out, 0.1f, true, b);
    // Walking is an axis and not a held action, so a Count row reads the forward part of the move
    // instead.
    const bool driven = c.action == Action::Count ? out.move.y > 0.5f : out.held(c.action);
    EXPECT_EQ(driven, c.drives) << c.what;
  }
}

// Works on the shared bindings; FreshSettings reloads them at the end, so the remaps made here
// don't outlive the case.
TEST(Bindings, SavedAndReadBackAndADamagedOrClashingSaveFallsBackToItsDefault) {
  FreshSettings fresh;
  Bindings& b = kit::bindings();
  ASSERT_EQ(b.bind(Control::Jump, Input::key(Key::J)).result, Bindings::Result::Bound);
  ASSERT_EQ(b.bind(Control::Grenade, Input::pad(GamepadButton::DpadDown)).result, Bindings::Result::Bound);
  b.save();
  // The defaults are put back between save and load, so that J and D-pad down can only have come
  // from the store.
  b.restoreDefaults();
  EXPECT_EQ(b.desktop(Control::Jump), Input::key(Key::Space));
  b.load();
  EXPECT_EQ(b.desktop(Control::Jump), Input::key(Key::J)) << "restored";
  EXPECT_EQ(b.pad(Control::Grenade), Input::pad(GamepadButton::DpadDown));
  // Hand-edited: a value that is no input, a pad button on a key's slot, two controls on R.
  gw::prefs().setInt(ControlSettings::bindingKey("use"), 99999);
  // A value that decodes to a real input can still be wrong for its slot: pad A is no key, so
  // Sprint ends on Shift.
  gw::prefs().setInt(ControlSettings::bindingKey("sprint"), Input::pad(GamepadButton::A).encode());
  // Overwrites the J saved above. Reload has R, so Jump loses the clash and ends on Space, its
  // default, and not on J, which it held until this load.
  gw::prefs().setInt(ControlSettings::bindingKey("jump"), Input::key(Key::R).encode());
  b.load();
  EXPECT_EQ(b.desktop(Control::Use), Input::key(Key::E));
  EXPECT_EQ(b.desktop(Control::Sprint), Input::key(Key::Shift));
  EXPECT_EQ(b.desktop(Control::Reload), Input::key(Key::R));
  EXPECT_EQ(b.desktop(Control::Jump), Input::key(Key::Space)) << "R was taken: back to its default";
  EXPECT_EQ(b.desktop(Control::Back), Input::key(Key::Escape));
}

// ---------------------------------------------------------------------------------------------

// A hostile NPC on the registry, its chest at `chest`.
struct Target : gw::Behaviour, kit::NpcAgent {
  GW_COMPONENT(Target, gw::Behaviour)
 public:
  static void bind(gw::Binder<Target>&) {}
  // The faction that the aim assist cases count as the player's enemy.
  int npcFaction() const override { return 2; }
  float npcEyeHeight() const override { return 1.6f; }
  void takeTarget(const kit::TargetChoice&) override {}
};

// Adds fresh settings, a registry and enemies to the level. look() and eye() search the scene at
// each call and use what they find unchecked, so spawnPlayer() has to come first.
class ControlsTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // At 0, and with both multipliers at 1, the look turns by just the amount of the input, which
    // is why the tables below can give their turns in round numbers.
    PlayerPref::Sensitivity = 0.0f;
    // Has to exist before the first target(), which registers the enemy with it.
    registry = &world.createObject(scene::kNpcManager).addComponent<kit::NPCRegistry>();
  }
  kit::SmoothMouseLook& look() {
    return *world.find(scene::kFpsCamera)->getComponent<kit::SmoothMouseLook>();
  }
  glm::vec3 eye() { return world.find(scene::kMainCamera)->transform().position(); }
  // Places the enemy's root 1.2 below `chest`. With the chest at height 1.6 the root is at 0.4,
  // the body's centre at 1.4 and the capsule reaches from 0.4 to 2.4, so the chest lies inside it.
  void target(glm::vec3 chest) {
    auto& o = world.createObject("Zombie");
    o.transform().localPosition = chest - glm::vec3(0, 1.2f, 0);
    registry->Register(o.addComponent<Target>());
    o.addComponent<kit::CharacterDamage>().removeBody = false;
    auto& body = world.createObject("Body", &o);
    body.setLayer(13);
    body.transform().localPosition = {0, 1.0f, 0};
    auto& cap = body.addComponent<gw::physics::CapsuleCollider>();
    cap.radius = 0.35f;
    cap.height = 2.0f;
  }
  // The turn (yaw, pitch) one frame of look input from `device` gives once eased in.
  glm::vec2 turnFor(InputDevice device, glm::vec2 input) {
    // Both lastDevice and addLook() name the device, so the two can't disagree about what is
    // turning the view.
    platform->lastDevice = device;
    const glm::vec2 before{look().rotationX, look().rotationY};
    actions().addLook(device, input);
    // The look is smoothed and the turn is spread over several frames; half a second lets all of
    // it arrive before the angles are read.
    seconds(0.5f);
    // A difference, so the angles the look started from drop out.
    return glm::vec2{look().rotationX, look().rotationY} - before;
  }
  // Built with the fixture, before SetUp() runs, so the rig starts on default settings.
  FreshSettings fresh;
  kit::NPCRegistry* registry = nullptr;
};

TEST_F(ControlsTest, TheLookAnswersEachDeviceByItsInversionAndTheAxisMultipliers) {
  spawnPlayer();
  struct Case {
    InputDevice device;
    bool invertTouch, invertMouse, invertPad;
    float lookX, lookY;
    glm::vec2 turn;  // for look input (10 right, 4 up)
  };
  // Mouse and touch are tried with their own switch and with the others', which shows that the
  // switches don't leak into each other. Input to the right lowers the yaw, hence -10 for 10.
  // Inversion flips the pitch alone, and each axis has its own multiplier: an inverted mouse at
  // 0.5 and 2 turns (10, 4) into (-5, -8).
  const Case cases[] = {
      {InputDevice::Mouse, false, false, false, 1, 1, {-10, 4}},
      {InputDevice::Mouse, false, true, false, 1, 1, {-10, -4}},
      {InputDevice::Mouse, true, false, true, 1, 1, {-10, 4}},  // the others' switches leave the mouse be
      {InputDevice::Touch, true, false, false, 1, 1, {-10, -4}},
      {InputDevice::Touch, false, true, true, 1, 1, {-10, 4}},
      {InputDevice::Gamepad, false, false, true, 1, 1, {-10, -4}},
      {InputDevice::Gamepad, false, false, false, 2, 0.5f, {-20, 2}},
      {InputDevice::Mouse, false, true, false, 0.5f, 2, {-5, -8}},
      {InputDevice::Other, true, true, true, 1, 1, {-10, 4}},  // the driver's and a bot's look
  };
  // Assist is off, so that inversion and the multipliers alone shape the turn.
  ControlSettings::assistTouch = ControlSettings::assistPad = false;
  for (const Case& c : cases) {
    ControlSettings::invertTouch = c.invertTouch;
    ControlSettings::invertMouse = c.invertMouse;
    ControlSettings::invertPad = c.invertPad;
    ControlSettings::lookX = c.lookX;
    ControlSettings::lookY = c.lookY;
    look().setrotation(0.0f);
    const glm::vec2 t = turnFor(c.device, {10, 4});
    EXPECT_NEAR(t.x, c.turn.x, 0.05f) << int(c.device) << " " << c.lookX;
    EXPECT_NEAR(t.y, c.turn.y, 0.05f) << int(c.device) << " " << c.lookY;
  }
}

// The target stands straight ahead, 10 away at eye height, where the slowing halves the turn: 10
// in gives -5. Touch and pad each obey their own switch; mouse and keyboard turn the full -10 with
// both switches on.
TEST_F(ControlsTest, AimAssistSlowsThumbsAndSticksOverAnEnemyButNeverTheMouse) {
  spawnPlayer();
  target(eye() + glm::vec3(0, 0, -10));
  struct Case {
    InputDevice device;
    bool assistTouch, assistPad;
    float turn;
  };
  const Case cases[] = {
      {InputDevice::Touch, true, true, -5},   {InputDevice::Gamepad, true, true, -5},
      {InputDevice::Mouse, true, true, -10},  {InputDevice::Keyboard, true, true, -10},
      {InputDevice::Touch, false, true, -10}, {InputDevice::Gamepad, true, false, -10},
  };
  for (const Case& c : cases) {
    ControlSettings::assistTouch = c.assistTouch;
    ControlSettings::assistPad = c.assistPad;
    look().setrotation(0.0f);
    // One frame with the view back on the target before the look input goes in; the row before has
    // turned it away.
    frame();
    EXPECT_NEAR(turnFor(c.device, {10, 0}).x, c.turn, 0.1f) << int(c.device);
  }
}

// No look input is given here: the view turns by the assist's pull or not at all.
TEST_F(ControlsTest, AimAssistDrawsASteeringPlayerTowardAnEnemyAFewDegreesOff) {
  spawnPlayer();
  const float off = 3.0f;  // degrees to the left
  // At 10 ahead, 3 degrees is 10 * tan(3), about 0.52 to the left.
  const glm::vec3 chest = eye() + glm::vec3(-10.0f * std::tan(glm::radians(off)), 0, -10);
  target(chest);
  // Degrees between the view and the target, seen from above.
  auto gap = [&] {
    // The signed angle comes from the cross and dot products on the ground plane. atan2 needs only
    // their ratio, so neither vector has to be of unit length. At the start forward is (0, -1) and
    // the target (-0.52, -10) in x and z: cross -0.52, dot 10, about -3 degrees.
    const glm::vec3 f = world.find(scene::kMainCamera)->transform().forward();
    // The eye is read anew at each call, since the walking rows move it.
    const glm::vec3 to = chest - eye();
    return glm::degrees(std::atan2(f.x * to.z - f.z * to.x, f.x * to.x + f.z * to.z));
  };
  struct Case {
    InputDevice device;
    bool walking;
    bool pulled;
  };
  // The mouse row walks just as the first two do, so steering alone brings no pull: it takes an
  // assisted device as well.
  const Case cases[] = {
      {InputDevice::Touch, true, true},
      {InputDevice::Gamepad, true, true},
      {InputDevice::Mouse, true, false},
      {InputDevice::Touch, false, false},  // no steering, no pull
  };
  for (const Case& c : cases) {
    // The walk of the row before has changed the angle to the target, so the player goes back to
    // the middle; only the height is kept.
    player->transform().localPosition = {0, player->transform().localPosition.y, 0};
    look().setrotation(0.0f);
    platform->lastDevice = c.device;
    for (int i = 0; i < 50; ++i) {
      // A slight push, 0.2 forward, is already enough to count as steering.
      actions().move = c.walking ? glm::vec2(0, 0.2f) : glm::vec2(0);
      frame();
    }
    actions().move = {0, 0};
    // A pulled view has to end on the target. The others may not turn at all, so they are held to
    // their starting yaw and not to the gap.
    if (c.pulled)
      EXPECT_LT(std::abs(gap()), 0.3f) << int(c.device) << ": the view ends on the target";
    else
      EXPECT_NEAR(look().rotationX, 0.0f, 1e-3f) << int(c.device) << (c.walking ? " walking" : " still");
  }
  // Far outside the cone: nothing.
  const kit::AimAssistStep far = kit::aimAssistStep(std::vector<glm::vec3>{{-3, 0, -10}}, 1.0f, true);
  // The point is 3 aside at 10 ahead, about 16.7 degrees off the axis. No pull and a slow factor
  // of 1 leave the look just as the player steers it.
  EXPECT_EQ(far.pull, glm::vec2(0.0f));
  EXPECT_FLOAT_EQ(far.slow, 1.0f);
}

TEST_F(ControlsTest, TheFieldOfViewReachesTheCameraAndTheScopeKeepsItsZoom) {
  PlayerPref::primarygun = 0;  // the Sniper
  // Set before the spawn, as the camera has to start on this value: spawnPlayer() runs only two
  // frames before the check below.
  ControlSettings::set("ctl.fov", 90);
  spawnPlayer();
  auto& cam = *world.find(scene::kMainCamera)->getComponent<gw::render::CameraComponent>();
  EXPECT_NEAR(cam.fieldOfView, 90.0f, 0.1f) << "from the first frame";
  ControlSettings::set("ctl.fov", 75);
  seconds(1.0f);
  EXPECT_NEAR(cam.fieldOfView, 75.0f, 0.1f) << "a change shows at once";
  tap(Action::Aim);
  PlayerPref::IsZoom = true;  // what the manager's Zoom_in1 sets
  // The zoom's own angle, which wins over the setting's 75 while IsZoom is true.
  PlayerPref::Fov = 25;
  seconds(1.0f);
  EXPECT_NEAR(cam.fieldOfView, 25.0f, 0.1f);
  tap(Action::Aim);
  // Fov is still 25 here, so the return to 75 shows that it counts only while IsZoom is set and
  // that the scope has not overwritten the setting.
  PlayerPref::IsZoom = false;
  seconds(1.0f);
  EXPECT_NEAR(cam.fieldOfView, 75.0f, 0.1f);
}

TEST_F(ControlsTest, CrouchAndScopeFollowHoldOrToggle) {
  PlayerPref::primarygun = 0;  // the Sniper
  spawnPlayer();
  struct Case {
    bool toggle;
    bool crouchedWhileHeld, crouchedAfter;
    int zoomInsAfter, zoomOutsAfter;
  };
  // With toggle on, one press crouches and opens the scope, and the release changes nothing: one
  // zoom in, none out. With hold, the release stands the player up and shuts the scope: one in,
  // one out.
  const Case cases[] = {{true, true, true, 1, 0}, {false, true, false, 1, 1}};
  for (const Case& c : cases) {
    ControlSettings::crouchToggle = ControlSettings::scopeToggle = c.toggle;
    // The counts below are per row, so the calls of the row before, its clean-up included, have to
    // go.
    manager->calls.clear();
    hold(Action::Crouch);
    hold(Action::Aim);
    frame(3);
    EXPECT_EQ(walker().crouched, c.crouchedWhileHeld) << c.toggle;
    hold(Action::Crouch, false);
    hold(Action::Aim, false);
    frame(3);
    EXPECT_EQ(walker().crouched, c.crouchedAfter) << c.toggle;
    EXPECT_EQ(manager->count("Zoom_in1"), c.zoomInsAfter) << c.toggle;
    EXPECT_EQ(manager->count("Zoom_out"), c.zoomOutsAfter) << c.toggle;
    // Back to standing, scope shut.
    if (walker().crouched) walker().Stand();
    if (auto* w = weapons().current(); w && w->zoomIsActive) w->ToggleZoom();
    frame(2);
  }
}

}  // namespace
