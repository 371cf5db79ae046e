/*
 * Checks how the player component turns hits, healing, shield and death into hit points, shared
 * PlayerPref state, sounds and calls on the recording mission manager. Most tests get their player
 * from makePlayer, which runs the first frame and then clears the records, so that they see just
 * the hooks caused by their own steps. The first-frame test builds its player by hand because it
 * needs the report that makePlayer throws away. A separate test at the end drives the mouse look
 * directly, without the fixture.
 */
#include "kit/fps_player.h"
#include "kit/sound.h"
#include "stand_in.h"
#include "state/scene_names.h"

namespace {

class PlayerTest : public KitTest {
 protected:
  kit::FPSPlayer& makePlayer() {
    auto& p = world.createObject(scene::kPlayer).addComponent<kit::FPSPlayer>();
    p.painSound = "pain";
    p.dieSound = "die";
    // The first frame already reports health and crosshair, so the records are cleared after it
    // and not before.
    frame();  // enable and first frame
    manager->calls.clear();
    manager->health.clear();
    return p;
  }
};

// The world starts frozen, so the player has to do its first-frame work even at a time scale of 0
// and then set time running.
TEST_F(PlayerTest, FirstFrameRestoresTimeAndReportsHealth) {
  world.setTimeScale(0.0f);
  auto& p = world.createObject(scene::kPlayer).addComponent<kit::FPSPlayer>();
  p.hitPoints = 140.0f;
  frame();
  EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f);
  ASSERT_EQ(manager->health.size(), 1u);
  EXPECT_FLOAT_EQ(manager->health[0], 100.0f) << "kept within 0..100";
}

// The second hit finds IsStartArmor already set, so the countdown is not started again. Neither
// hit changes the hit points or reports them.
TEST_F(PlayerTest, ShieldTakesHitsAndStartsTheCountdownOnce) {
  auto& p = makePlayer();
  PlayerPref::IsPickArmor = true;
  p.ApplyDamage(30.0f);
  p.ApplyDamage(30.0f);
  EXPECT_FLOAT_EQ(p.hitPoints, 100.0f);
  EXPECT_EQ(manager->count("StartArmor"), 1);
  EXPECT_TRUE(PlayerPref::IsStartArmor);
  EXPECT_EQ(manager->count("Health"), 0);
}

TEST_F(PlayerTest, HitReportsHealthAndHealStaysInRange) {
  auto& p = makePlayer();
  p.ApplyDamage(30.0f);
  p.HealPlayer(50.0f);
  p.ApplyDamage(10.0f);
  p.HealPlayer(-500.0f);
  // Step by step: 100 - 30 = 70, 70 + 50 is limited to 100, then 90, and 90 - 500 is limited to 0.
  // Healing reports just as a hit does.
  EXPECT_EQ(manager->health, (std::vector<float>{70.0f, 100.0f, 90.0f, 0.0f}));
}

TEST_F(PlayerTest, DeathSetsGameOverAndReportsItOneSecondLater) {
  auto& p = makePlayer();
  p.ApplyDamage(120.0f);
  EXPECT_TRUE(PlayerPref::IsGameOver);
  EXPECT_FLOAT_EQ(p.hitPoints, 0.0f);
  seconds(0.9f);
  EXPECT_EQ(manager->count("GameOver"), 0) << "not before the second has passed";
  seconds(0.2f);
  EXPECT_EQ(manager->count("GameOver"), 1);
  p.ApplyDamage(10.0f);
  // Longer than the one-second delay, so a second GameOver started by the late hit would have
  // arrived by now.
  seconds(1.2f);
  EXPECT_EQ(manager->count("GameOver"), 1) << "a dead player dies once";
}

TEST_F(PlayerTest, PainAndDeathSoundsOnlyWithSoundOn) {
  std::vector<std::string> played;
  // The sink captures a local vector by reference, so it has to be removed before the test
  // returns.
  kit::setSoundSink([&](gw::Object&, std::string_view clip) { played.emplace_back(clip); });
  auto& p = makePlayer();
  p.ApplyDamage(10.0f);
  PlayerPref::IsSoundOn = false;
  p.ApplyDamage(10.0f);
  PlayerPref::IsSoundOn = true;
  p.ApplyDamage(100.0f);
  kit::setSoundSink({});
  // The middle hit is missing because sound was off, and the fatal hit plays the death sound in
  // place of the pain sound.
  EXPECT_EQ(played, (std::vector<std::string>{"pain", "die"}));
}

TEST_F(PlayerTest, CrosshairReportedEveryFrame) {
  auto& p = makePlayer();
  frame();
  p.zoomed = true;
  frame();
  // Comparing the whole list shows one report per frame and nothing in between.
  EXPECT_EQ(manager->calls, (std::vector<std::string>{"CrossHairShow", "CrossHairHide"}));
}

TEST_F(PlayerTest, HooksSilentWhenTheKitRunsOnItsOwn) {
  PlayerPref::is_apply_chang = false;
  auto& p = makePlayer();
  p.ApplyDamage(150.0f);
  // Runs past the one-second delay, so that a late GameOver hook would be caught too.
  seconds(1.5f);
  EXPECT_TRUE(manager->calls.empty());
  EXPECT_TRUE(PlayerPref::IsGameOver) << "the kit's own state still changes";
}

}  // namespace

#include <cmath>

#include "kit/smooth_mouse_look.h"

namespace {

TEST(Look, NoInputUntilPlacedThenClampedPitch) {
  gw::World w;
  auto& body = w.createObject(scene::kPlayer);
  auto& cam = w.createObject("camera", &body);
  auto& look = body.addComponent<kit::SmoothMouseLook>();
  look.pitchObj = cam.ref();
  PlayerPref::Sensitivity = 1.0f;
  look.look(10.0f, 10.0f);
  EXPECT_FLOAT_EQ(look.rotationX, 0.0f) << "ignored before setrotation";
  look.setrotation(90.0f);
  look.look(5.0f, 50.0f);
  // The factor is 1 + 1 = 2, so yaw goes from 90 to 90 + 5 x 2 = 100. Pitch would reach 50 x 2 =
  // 100 and is held at 80.
  EXPECT_FLOAT_EQ(look.rotationX, 100.0f) << "base 1 + setting 1";
  EXPECT_FLOAT_EQ(look.rotationY, 80.0f);
  const glm::vec3 f = body.transform().forward();
  // The body's forward is -Z turned by the yaw alone, as pitch goes to the camera object.
  EXPECT_NEAR(f.x, -std::sin(glm::radians(100.0f)), 1e-4f) << "yaw turns the body about Y";
  EXPECT_NEAR(f.z, -std::cos(glm::radians(100.0f)), 1e-4f);
  PlayerPref::Sensitivity = 0.0f;
}

}  // namespace
