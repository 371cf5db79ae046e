// A small gameplay fixture for the item panel: scene::kMissionManager with ExtraItemADs and GP_animation,
// scene::kPlayer with the kit's player, its main camera's camera control and two guns, the offers,
// the notice, the banners (inactive, with short real-time animations) and the sounds. Frames are
// 1/50 s.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/builders.h"
#include "engine/ui/ui_service.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/GP_animation.h"
#include "kit/camera_control.h"
#include "kit/fps_player.h"
#include "kit/player_weapons.h"
#include "kit/weapon_behavior.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"
#include "state/scene_names.h"

// Wires by hand the objects that ExtraItemADs and GP_animation refer to, so a test can call them
// and step frames without loading a scene. The raw pointers below are set in SetUp and stay owned
// by the world.
class ItemPanelTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  void SetUp() override {
    // PlayerPref is static, so the values the panel reads are set again for each test.
    PlayerPref::is_apply_chang = true;
    PlayerPref::Health = 100;
    PlayerPref::primarygun = 0;  // kit weapon 2, drawn first
    PlayerPref::secondarygun = 1;
    PlayerPref::MissionTask = "Destroy the two computers";
    PlayerPref::IsGameOver = false;
    PlayerPref::IsGamePause = false;
    setCash(0);

    gw::ui::installUi(world);
    gw::tween::installTweens(world);
    gw::audio::installAudio(world, true);

    canvasObj = &gw::ui::makeCanvas(world, "ItemCanvas");
    canvasObj->getComponent<gw::ui::Canvas>()->inputEnabled = false;

    gw::Object& fps = world.createObject(scene::kPlayer);
    fpsPlayer = &fps.addComponent<kit::FPSPlayer>();
    // The camera hangs under the player and the weapon holder under the camera; the camera control
    // is given the holder through weaponObj.
    gw::Object& cam = world.createObject(scene::kMainCamera, &fps);
    gw::Object& holder = world.createObject("Weapons", &cam);
    cam.addComponent<kit::CameraControl>().weaponObj = holder.ref();
    // Must be set before the guns are added, because addGun appends to this component's
    // weaponOrder.
    weapons = &holder.addComponent<kit::PlayerWeapons>();
    gunA = &addGun(holder, "M4", 2);
    gunB = &addGun(holder, "AK47", 3);

    gw::Object& gp = world.createObject(scene::kMissionManager);
    panel = &gp.addComponent<ExtraItemADs>();
    tasks = &gp.addComponent<GP_animation>();

    auto& p = *panel;
    p.m_Canvas = canvasObj->getComponent<gw::ui::Canvas>();
    p.Cash = makeBanner("Cash");
    p.AmmoEquiped = makeBanner("AmmoEquiped");
    p.armorEquiped = makeBanner("armorEquiped");
    p.healthEquiped = makeBanner("healthEquiped");
    p.healthFull = makeBanner("healthFull");
    p.HeadShoot = makeBanner("HeadShoot");
    p.MagazineFull = makeBanner("MagazineFull");
    p.FreeGrenade = makeBanner("FreeGrenade");
    p.TextMinesNearby = makeBanner("TextMinesNearby");
    p.TextExtraWarning = makeBanner("TextExtraWarning");
    p.TxtCash = &world.createObject("TxtCash", canvasObj).addComponent<gw::ui::Text>();
    p.TxtAmo = &world.createObject("TxtAmo", canvasObj).addComponent<gw::ui::Text>();
    p.counting = makeSound("counting", "CountTick");
    p.counting->loop = true;  // ticks until stopsound
    p.AudioHeadShoot = makeSound("AudioHeadShoot", "HeadShot");
    p.AudioSwipe = makeSound("AudioSwipe", "Whoosh");
    p.player = fpsPlayer;
    p.LackoffCash_Health = makeObject("LackoffCash_Health");
    p.LackoffCash_Bullet = makeObject("LackoffCash_Bullet");
    p.health = makeObject("health");
    p.Lackofcash = makeObject("Lackofcash");
    p.bullets = makeObject("bullets");

    // Both components draw on the same canvas, so banners of the panel and of the tasks share one
    // parent.
    tasks->m_Canvas = p.m_Canvas;
    tasks->TargetTask = makeBanner("TargetTask");
    tasks->ExtraTaskComplete = makeBanner("ExtraTaskComplete");
    tasks->TxtTargetTask = &world.createObject("TxtTargetTask", canvasObj).addComponent<gw::ui::Text>();
    tasks->TxtExtraTaskComple =
        &world.createObject("TxtExtraTaskComple", canvasObj).addComponent<gw::ui::Text>();
  }

  // Health is static as well; setting it to 0 keeps this fixture's 100 from reaching tests that
  // run later in the same process.
  void TearDown() override { PlayerPref::Health = 0; }

  // The position in weaponOrder follows the order of calls and is separate from weaponNumber: M4
  // is entry 0 with number 2, AK47 is entry 1 with number 3.
  kit::WeaponBehavior& addGun(gw::Object& holder, const std::string& name, int number) {
    gw::Object& o = world.createObject(name, &holder);
    auto& w = o.addComponent<kit::WeaponBehavior>();
    w.weaponNumber = number;
    weapons->weaponOrder.push_back(o.ref());
    return w;
  }
  // A banner slides in and out in 0.2 seconds each, which is 10 frames here, so a test must step
  // at least that long before it expects one to have settled or gone.
  gw::Ref<gw::ui::UiPanelAnim> makeBanner(const std::string& name) {
    gw::Object& o = world.createObject(name, canvasObj);
    auto& a = o.addComponent<gw::ui::UiPanelAnim>();
    a.entrance = {gw::ui::PanelEffect::SlideFromRight, 0.2f};
    a.exit = {gw::ui::PanelEffect::SlideFromRight, 0.2f};
    // Left inactive, so a banner seen active later was switched on by the code under test.
    o.setActive(false);
    return &a;
  }
  gw::ObjectRef makeObject(const std::string& name) {
    gw::Object& o = world.createObject(name, canvasObj);
    o.setActive(false);
    return o.ref();
  }
  // Sounds are created at the top level of the world, not under the canvas, and stay silent until
  // something plays them.
  gw::Ref<gw::audio::AudioSource> makeSound(const std::string& name, const std::string& clip) {
    auto& s = world.createObject(name).addComponent<gw::audio::AudioSource>();
    s.clip = clip;
    s.playOnAwake = false;
    return &s;
  }

  // Writes the saved value and the copy in memory together, so a test starts with the two in
  // agreement.
  static void setCash(int cash) {
    gw::prefs().setInt(PrefKeys::TotalDoller, cash);
    PlayerPref::TotalDoller = cash;
  }
  // Reads the saved value only, which lets a test tell cash that was stored from cash changed just
  // in PlayerPref.
  static int savedCash() { return gw::prefs().getInt(PrefKeys::TotalDoller); }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }
  // Seconds of frames (scaled time advances only while the scale is above 0).
  void seconds(float s) { frame(static_cast<int>(s / kFrame + 0.5f)); }

  // On screen: active and not leaving.
  static bool shown(const gw::Ref<gw::ui::UiPanelAnim>& b) {
    // An exiting banner still has an active object, so the animation state is checked as well. A
    // null reference counts as not shown.
    return b && b->object().activeInHierarchy() && b->state() != gw::ui::UiPanelAnim::State::Exiting &&
           b->state() != gw::ui::UiPanelAnim::State::Hidden;
  }
  // Looks at the object's own switch and ignores its parents, unlike shown(), which needs the
  // whole chain to be active.
  static bool active(const gw::ObjectRef& o) { return o && o->activeSelf(); }
  float scale() const { return world.time().timeScale; }

  // Declared before the pointers into it, and the owner of what they point to; they must not be
  // used once their object is destroyed.
  gw::World world;
  gw::Object* canvasObj = nullptr;
  kit::FPSPlayer* fpsPlayer = nullptr;
  kit::PlayerWeapons* weapons = nullptr;
  kit::WeaponBehavior* gunA = nullptr;
  kit::WeaponBehavior* gunB = nullptr;
  ExtraItemADs* panel = nullptr;
  GP_animation* tasks = nullptr;
};
