// The player rig on a small level, driven through the action state.
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "kit/actions.h"
#include "kit/camera_control.h"
#include "kit/grenade.h"
#include "kit/input_control.h"
#include "kit/npc_agent.h"
#include "kit/pickups.h"
#include "kit/smooth_mouse_look.h"
#include "kit/weapon_effects.h"
#include "level.h"
#include "state/PrefKeys.h"
#include "state/scene_names.h"

namespace {

using kit::Action;

// Checks the layout that other code looks up by name, number and layer: a renamed object or
// reordered gun would break those lookups without a compile error. The list index and the kit
// weapon number differ by two, so index 0 is weapon 2 and index 1, the M4, is weapon 3.
TEST_F(LevelTest, RigHasTheNamesLayersAndGunsTheGameFinds) {
  spawnPlayer();
  EXPECT_EQ(player->layer(), 11);
  ASSERT_NE(world.findPath(scene::kWeaponCameraPath), nullptr);
  auto* cam = world.find(scene::kMainCamera)->getComponent<kit::CameraControl>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->playerObj.get(), player);
  ASSERT_TRUE(cam->weaponObj);
  EXPECT_EQ(cam->weaponObj->getComponent<kit::PlayerWeapons>(), &weapons());
  EXPECT_NE(world.find(scene::kFpsCamera)->getComponent<kit::SmoothMouseLook>(), nullptr);
  ASSERT_EQ(weapons().weaponOrder.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(weapons().weapon(i)->weaponNumber, i + 2);
    EXPECT_EQ(weapons().weaponOrder[i]->name(), kit::gunNames()[i]);
    EXPECT_EQ(weapons().weaponOrder[i]->layer(), 8);
    // Each gun needs a child with exactly this name, directly findable from the gun object.
    EXPECT_NE(weapons().weaponOrder[i]->findChild("Muzzle"), nullptr);
  }
  EXPECT_EQ(PlayerPref::CurrentWeaponName, "M4") << "the primary is drawn first";
  // CurrentGun has to be the very object in the rig's list, not just a gun of the same name, so
  // the handles are compared.
  EXPECT_EQ(PlayerPref::CurrentGun.get(), weapons().weaponOrder[1].get());
  EXPECT_TRUE(PlayerPref::CurrentGun->activeInHierarchy());
  // Weapon2 stands for the second owned gun, not for list index 2. Here that gun is the Sniper at
  // index 0.
  tap(Action::Weapon2);
  EXPECT_EQ(PlayerPref::CurrentWeaponName, "Sniper");
  EXPECT_EQ(PlayerPref::CurrentGunIndex, 0);
}

// Runs the same fire-and-throw script twice and changes only the flag, so a hook that ignores the
// flag shows up in the second case.
TEST_F(LevelTest, TheRigReportsOnlyWhileTheKitIsAppliedToTheGame) {
  struct Case {
    bool applied;
    bool reports;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    PlayerPref::is_apply_chang = c.applied;
    // Cleared before the spawn and not after it, because the single Health report expected below
    // comes from the player's first frame.
    manager->calls.clear();
    // Refilled for each case: without a grenade the throw would be refused, and a count of 0 would
    // prove nothing about the flag.
    PlayerPref::TotalGrenade = 1;
    spawnPlayer();
    hold(Action::Fire);
    tap(Action::Grenade);
    seconds(0.5f);
    hold(Action::Fire, false);
    EXPECT_EQ(manager->count("Ammo") > 0, c.reports);
    EXPECT_EQ(manager->count("CrossHairShow") > 0, c.reports);
    EXPECT_EQ(manager->count("usegarnade"), c.reports ? 1 : 0);
    EXPECT_EQ(manager->count("Health"), c.reports ? 1 : 0) << "the first frame's report";
    // The extra frame lets the removal finish before the next case spawns a rig with the same
    // object names.
    world.destroy(*player);
    frame();
  }
  // The flag is static and outlives this test, and the last case left it false.
  PlayerPref::is_apply_chang = true;
}

// Three seconds of walking would carry the player far past the wall, so the final position is set
// by the collision and not by the walking time.
TEST_F(LevelTest, WalksIntoAWallAndStops) {
  block("Wall", {0, 1.5f, -5.0f}, {10, 3, 0.5f});
  spawnPlayer();
  actions().move = {0, 1};
  seconds(3.0f);
  const glm::vec3 p = feet();
  // The wall is 0.5 m thick and centred at -5, so its near face is at -4.75. Adding the capsule's
  // 0.4 m radius puts the centre at -4.35.
  EXPECT_NEAR(p.z, -5.0f + 0.25f + 0.4f, 0.05f) << "the capsule rests against the wall's face";
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  EXPECT_NEAR(p.y, 0.0f, 0.05f) << "and stays on the ground";
  EXPECT_TRUE(walker().grounded());
  // The input still asks for full speed here, so this tells a velocity taken from the real
  // movement apart from one copied from the input.
  EXPECT_NEAR(walker().velocity().z, 0.0f, 0.05f) << "pushing on a wall is no speed";
}

TEST_F(LevelTest, FallsToTheFloorAndLands) {
  spawnPlayer({2, 4, 0});
  // Checked before a frame is run from here: a player spawned 4 m up must not start out as
  // grounded.
  EXPECT_FALSE(walker().grounded());
  seconds(2.0f);
  EXPECT_NEAR(feet().y, 0.0f, 0.05f);
  EXPECT_TRUE(walker().grounded());
  // dropTime is a moment in world time, not a duration. A stamp left over from the spawn would be
  // close to 0 and fail this bound.
  EXPECT_GT(walker().dropTime, 0.4f) << "the landing time, not the start";
}

// Takes one beam through four steps: blocked while standing, refused standing room beneath it, let
// through crouched, and able to stand again beyond it.
TEST_F(LevelTest, CrouchesUnderABeamAndStaysDownBeneathIt) {
  block("Beam", {0, 1.7f, -4.0f}, {10, 0.4f, 0.4f});  // underside at 1.5 m
  spawnPlayer();
  actions().move = {0, 1};
  seconds(2.0f);
  EXPECT_GT(feet().z, -4.0f) << "standing, the beam stops the player";
  tap(Action::Crouch);
  EXPECT_TRUE(walker().crouched);
  // The capsule itself must shrink. Lowering only the camera would leave the player stuck at the
  // beam.
  EXPECT_FLOAT_EQ(walker().capsule, walker().crouchHeight);
  // Walk until right under the beam, then ask to stand.
  for (int i = 0; i < 300 && feet().z > -4.0f; ++i) frame();
  // The loop above gives up after 300 frames, so this assert separates a player who never got
  // under the beam from a failure of the standing check below.
  ASSERT_LE(feet().z, -4.0f);
  // Movement is stopped and given a few frames to settle, so that the request to stand is made
  // beneath the beam and not past it.
  actions().move = {0, 0};
  frame(5);
  tap(Action::Crouch);
  EXPECT_TRUE(walker().crouched) << "no room to stand";
  actions().move = {0, 1};
  // Crouched speed is 4 x 0.55 = 2.2 m/s, so 1.5 s covers about 3.3 m. That clears the beam's far
  // face at z = -4.2 with room for the capsule.
  seconds(1.5f);
  EXPECT_LT(feet().z, -5.0f) << "crouched, the player passes under";
  tap(Action::Crouch);
  EXPECT_FALSE(walker().crouched);
  // Standing up must restore the full height, and the feet check after it catches a capsule that
  // grows from its middle and pushes the player into or off the floor.
  EXPECT_FLOAT_EQ(walker().capsule, walker().standingHeight);
  EXPECT_NEAR(feet().y, 0.0f, 0.05f) << "stance changes keep the feet down";
}

// The open left side shows the full lean, and the wall on the right shows the shortened one.
// leanAmt is signed, with left negative.
TEST_F(LevelTest, LeansAsFarAsTheWallAllows) {
  block("Wall", {1.0f, 1.5f, 0}, {0.2f, 3, 10});  // 0.9 m to the right of the centre
  spawnPlayer();
  hold(Action::LeanLeft);
  seconds(1.0f);
  EXPECT_NEAR(walker().leanAmt, -walker().leanDistance, 1e-3f);
  hold(Action::LeanLeft, false);
  hold(Action::LeanRight);
  seconds(1.0f);
  // The lower bound matters as much as the upper one: a lean refused outright near a wall would
  // satisfy the upper bound alone.
  EXPECT_GT(walker().leanAmt, 0.2f);
  // The wall's near face is at 1.0 - 0.1 = 0.9 m. Keeping 0.25 m free for the head leaves at most
  // 0.65 m of lean.
  EXPECT_LT(walker().leanAmt, 0.9f - 0.25f + 1e-3f) << "the head keeps clear of the wall";
}

TEST_F(LevelTest, LookTurnsRightAndUpThroughTheActionState) {
  spawnPlayer();
  auto& look = *world.find(scene::kFpsCamera)->getComponent<kit::SmoothMouseLook>();
  // A setting of 0 leaves the base factor of 1, so the input numbers come out directly as degrees.
  PlayerPref::Sensitivity = 0.0f;
  actions().look = {10, 5};
  seconds(0.5f);
  // The sign flips on the way from the action state to the angle, because positive yaw turns
  // counterclockwise seen from above. The total is 10 degrees after many frames, so one look value
  // must not be applied again on each of them.
  EXPECT_NEAR(look.rotationX, -10.0f, 0.01f) << "right is clockwise from above";
  EXPECT_NEAR(look.rotationY, 5.0f, 0.01f);
  EXPECT_GT(player->transform().forward().x, 0.1f) << "the body faces to the right";
  EXPECT_GT(world.find(scene::kMainCamera)->transform().forward().y, 0.05f) << "the camera looks up";
}

// At the M4's base damage of 28 two hits kill, since 56 is more than 50. Fire stays held through
// the whole test, so rounds keep reaching the body after the kill.
TEST_F(LevelTest, AShotKillsADummyOnceAndTheManagerCountsOneKill) {
  auto& cd = dummy({0, 0, -10}, 50.0f);
  spawnPlayer();
  hold(Action::Fire);
  seconds(1.5f);
  EXPECT_TRUE(cd.dead());
  // Death renames the object, so a lookup by the old name no longer finds this character.
  EXPECT_EQ(cd.object().name(), scene::kDeadBody);
  EXPECT_EQ(manager->count("KillEnemy"), 1);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
  const int left = weapons().current()->bulletsLeft;
  EXPECT_LT(left, 30);
  // BulletLeft mirrors the current gun's magazine, so the two must agree after a frame has been
  // run.
  EXPECT_EQ(PlayerPref::BulletLeft, left);
  seconds(0.5f);  // more shots into the body
  // Proves that rounds were fired during the last half second. Without it, the unchanged kill
  // count could simply mean that the gun was silent.
  EXPECT_LT(weapons().current()->bulletsLeft, left);
  EXPECT_EQ(manager->count("KillEnemy"), 1) << "a body is counted once";
}

// Game components a shot reaches, recording the order and the target's hit points at each call.
std::vector<std::string>* g_calls = nullptr;
// Both pointers belong to the running test, which sets them before the shot. record dereferences
// them unchecked, so the components below may be called only while they are set.
kit::CharacterDamage* g_body = nullptr;
// Stores the hit points at the moment of the call, which shows whether the damage was applied
// before or after the component was reached. Fractions are dropped by the cast.
void record(const std::string& what) {
  g_calls->push_back(what + " at " + std::to_string(static_cast<int>(g_body->hitPoints)));
}
// These types sit in an unnamed namespace, so the kit cannot name them in its own code. It reaches
// them through the registered type name and the operation names given to bind, and both must keep
// their exact spelling.
struct Hostage : gw::Behaviour {
  GW_COMPONENT(Hostage, gw::Behaviour)
 public:
  static void bind(gw::Binder<Hostage>& b) { b.op("Die", &Hostage::Die); }
  void Die() { record("Hostage.Die"); }
};
struct AI_For_Zombie : gw::Behaviour {
  GW_COMPONENT(AI_For_Zombie, gw::Behaviour)
 public:
  // The operation takes the damage as a float, and the string must match what the kit asks for,
  // letter for letter.
  static void bind(gw::Binder<AI_For_Zombie>& b) { b.op("ApplyDemange", &AI_For_Zombie::ApplyDemange); }
  void ApplyDemange(float d) { record("ApplyDemange " + std::to_string(static_cast<int>(d))); }
};
struct HeadShoot : gw::Behaviour {
  GW_COMPONENT(HeadShoot, gw::Behaviour)
 public:
  static void bind(gw::Binder<HeadShoot>& b) { b.op("HeadShotf", &HeadShoot::HeadShotf); }
  void HeadShotf(float d) { record("HeadShotf " + std::to_string(static_cast<int>(d))); }
};
struct ComputerDestroy : gw::Behaviour {
  GW_COMPONENT(ComputerDestroy, gw::Behaviour)
 public:
  static void bind(gw::Binder<ComputerDestroy>& b) {
    b.op("FireAtComputer", &ComputerDestroy::FireAtComputer);
  }
  void FireAtComputer() { record("FireAtComputer"); }
};

// Hangs the game components on two levels, Hostage on the parent and the rest on the body that is
// hit, then fires one round and compares the full list of calls.
TEST_F(LevelTest, OneRoundReachesTheGameComponentsInOrder) {
  std::vector<std::string> calls;
  g_calls = &calls;
  auto& cd = dummy({0, 0, -10});
  g_body = &cd;
  auto& group = world.createObject("Hostage Group");
  group.addComponent<Hostage>();
  // Makes the group the root of the hit body, so Hostage is reached only if the dispatch climbs
  // from the body to its root.
  cd.object().setParent(&group);
  cd.object().addComponent<AI_For_Zombie>();
  cd.object().addComponent<HeadShoot>();
  cd.object().addComponent<ComputerDestroy>();
  spawnPlayer();
  // The wait has to come before the tap, since a press made while the gun is still being drawn
  // would not give the one round needed.
  seconds(0.5f);  // the gun is drawn
  tap(Action::Fire);
  // Each entry reads 72 because the body's 100 points had already lost 28 before the first game
  // component was called.
  EXPECT_EQ(calls, (std::vector<std::string>{"Hostage.Die at 72", "ApplyDemange 28 at 72",
                                             "HeadShotf 28 at 72", "FireAtComputer at 72"}))
      << "the damage component first, then the root's hostage and the body's game parts";
  // calls is a local vector, so a pointer left set would dangle once the test returns.
  g_calls = nullptr;
  g_body = nullptr;
}

TEST_F(LevelTest, AWallStopsTheShot) {
  auto& cd = dummy({0, 0, -10});
  // The cover reaches from below the floor to 2.5 m and 2 m to either side, so it blocks the
  // straight line to the dummy completely.
  block("Cover", {0, 1.0f, -6.0f}, {4, 3, 0.3f});
  spawnPlayer();
  hold(Action::Fire);
  seconds(1.0f);
  EXPECT_FLOAT_EQ(cd.hitPoints, 100.0f);
  // Shows that the gun did fire, so the untouched hit points are owed to the wall.
  EXPECT_LT(weapons().current()->bulletsLeft, 30);
}

// Each case after the first changes one condition of the firing case, and no case presses the fire
// button.
TEST_F(LevelTest, AutoFireShootsOnlyALivingEnemyInTheCrosshair) {
  struct Case {
    bool autoFire;
    glm::vec3 at;
    bool fires;
  };
  const Case cases[] = {
      {true, {0, 0, -10}, true},    // in the crosshair
      {false, {0, 0, -10}, false},  // the switch is off
      {true, {4, 0, -10}, false},   // off to the side
      {true, {0, 0, -180}, false},  // beyond the M4's range
  };
  for (const Case& c : cases) {
    // The 1000 hit points keep the dummy alive for the whole second, so its death cannot influence
    // the result.
    auto& cd = dummy(c.at, 1000.0f);
    PlayerPref::AutoFire = c.autoFire;
    spawnPlayer();
    seconds(1.0f);
    EXPECT_EQ(weapons().current()->bulletsLeft < 30, c.fires) << c.autoFire << " " << c.at.x << "," << c.at.z;
    // Both objects go, and a frame passes, so that neither an old target nor an old rig is around
    // in the next case.
    world.destroy(cd.object());
    world.destroy(*player);
    frame();
  }
}

// With 10 hit points the first round of 28 kills, so the later second runs with nothing but a body
// in the crosshair.
TEST_F(LevelTest, AutoFireStopsOnceTheEnemyIsDead) {
  auto& cd = dummy({0, 0, -10}, 10.0f);
  spawnPlayer();
  PlayerPref::AutoFire = true;
  seconds(1.0f);
  // Without this guard a gun that never fired would pass the comparison at the end.
  ASSERT_TRUE(cd.dead());
  const int left = weapons().current()->bulletsLeft;
  seconds(1.0f);
  EXPECT_EQ(weapons().current()->bulletsLeft, left);
}

TEST_F(LevelTest, UpgradeLevelThreeGivesAGunATenthTwiceOver) {
  // The level is stored before the spawn because a gun works out its stats when it starts. The key
  // uses the list index, so weapon 3 is stored under 1.
  gw::prefs().setInt(PrefKeys::upgrade(1), 3);  // the M4, kit weapon 3, base damage 28
  spawnPlayer();
  auto& m4 = *weapons().weapon(1);
  EXPECT_FLOAT_EQ(m4.damage, 33.0f) << "28 x 1.2 = 33.6, cut to 33";
  // The steps add up and do not compound: 150 x 1.2 = 180, where 150 x 1.21 would be cut to 181.
  // The damage cannot show this, as both ways give 33.
  EXPECT_FLOAT_EQ(m4.range, 180.0f);
  // Stored preferences are shared, so the level goes back to 1 to keep an upgraded M4 out of other
  // tests.
  gw::prefs().setInt(PrefKeys::upgrade(1), 1);
}

TEST_F(LevelTest, GrenadeActionNeedsAGrenadeAndThrowsOne) {
  spawnPlayer();
  PlayerPref::TotalGrenade = 0;
  tap(Action::Grenade);
  // The frames let the refused press run out. Otherwise it could still be pending when the
  // grenades are handed out below.
  frame(10);
  EXPECT_EQ(manager->count("usegarnade"), 0);
  EXPECT_EQ(world.find(kit::kGrenadeName), nullptr);
  PlayerPref::TotalGrenade = 2;
  tap(Action::Grenade);
  frame(10);
  EXPECT_EQ(manager->count("usegarnade"), 1);
  gw::Object* g = world.find(kit::kGrenadeName);
  // The object is dereferenced next, so a missing grenade has to end the test here.
  ASSERT_NE(g, nullptr);
  EXPECT_LT(g->transform().position().z, -1.0f) << "thrown ahead";
}

// The grenade lies still at z = -5. The near dummy is about 3.2 m away, the player about 5 m and
// the far dummy about 25 m, so a radius of 7 separates the first two from the last.
TEST_F(LevelTest, BlastKillsNpcsInRangeOnlyAndTakesTheShield) {
  auto& nearNpc = dummy({3, 0, -6}, 100.0f, "Near");
  auto& farNpc = dummy({0, 0, -30}, 100.0f, "Far");
  spawnPlayer();
  PlayerPref::IsPickArmor = true;
  // Set by hand because spawnGrenade skips the player's throw. The blast is expected to clear it.
  PlayerPref::isGarnadeThrough = true;
  auto& g = kit::spawnGrenade(world, {0, 0.1f, -5}, {0, 0, 0});
  auto& grenade = *g.getComponent<kit::Grenade>();
  // The stats are changed after the spawn but before the fuse ends, so the blast has to read them
  // when it goes off.
  grenade.damage = 150.0f;
  grenade.radius = 7.0f;
  seconds(grenade.fuse + 0.1f);
  EXPECT_TRUE(nearNpc.dead());
  EXPECT_FLOAT_EQ(farNpc.hitPoints, 100.0f);
  EXPECT_EQ(manager->count("KillEnemy"), 1);
  EXPECT_FALSE(PlayerPref::IsPickArmor) << "the blast reached the player";
  EXPECT_FALSE(PlayerPref::isGarnadeThrough);
  EXPECT_NE(world.find(kit::kExplosionName), nullptr);
  // The grenade must be gone once its explosion exists, or one throw could be found twice.
  EXPECT_EQ(world.find(kit::kGrenadeName), nullptr);
}

// Calls at one spot in quick succession merge into one explosion. A different place, or the same
// place after a pause, starts a new one.
TEST_F(LevelTest, AnExplosionAskedForEveryFrameAtOneSpotStaysOne) {
  spawnPlayer();
  auto& fx = *player->getComponent<kit::WeaponEffects>();
  auto count = [&](const char* name) {
    int n = 0;
    // Objects already marked for destruction can still be among the roots, so they are left out.
    // The comparison adds 1 for a match and 0 otherwise.
    for (auto* r : world.roots()) n += r->name() == name && !r->destroying();
    return n;
  };
  for (int i = 0; i < 20; ++i) {
    fx.ExplosionEffect({0, 1, -5});
    frame();
  }
  EXPECT_EQ(count(kit::kExplosionName), 1);
  // The debris is counted as well, because a merged call must not scatter a second set of pieces.
  EXPECT_EQ(count("Debris"), fx.debrisCount);
  fx.ExplosionEffect({10, 1, -5});
  EXPECT_EQ(count(kit::kExplosionName), 2) << "another spot is another explosion";
  seconds(1.0f);
  fx.ExplosionEffect({0, 1, -5});
  // Three sets are expected: the first spot, the second spot, and the first spot again after the
  // pause. Pieces from the earlier two must still exist at this point.
  EXPECT_EQ(count("Debris"), 3 * fx.debrisCount) << "and so is the same spot later";
}

TEST_F(LevelTest, GrenadeUpgradeCountsEveryLevel) {
  struct Case {
    int level;
    float damage, radius;
  };
  // Each level adds a tenth of the base, including level 1, and the result is cut to a whole
  // number. Radius 7 gives 7.7, cut to 7, at level 1, then 8.4, cut to 8, at level 2, and 9.8, cut
  // to 9, at level 4.
  const Case cases[] = {{0, 150, 7}, {1, 165, 7}, {2, 180, 8}, {4, 210, 9}};
  for (const Case& c : cases) {
    const kit::BlastStats b = kit::grenadeBlast({150, 600, 7}, c.level);
    EXPECT_FLOAT_EQ(b.damage, c.damage) << c.level;
    EXPECT_FLOAT_EQ(b.radius, c.radius) << c.level;
  }
}

// The kit announces the zoom through a hook and then follows IsZoom and Fov. The recording manager
// sets neither of them, so the test plays that part itself.
TEST_F(LevelTest, ScopeNarrowsTheViewToTheSliderValue) {
  PlayerPref::primarygun = 0;  // the Sniper
  spawnPlayer();
  auto& cam = *world.find(scene::kMainCamera)->getComponent<gw::render::CameraComponent>();
  tap(Action::Aim);
  EXPECT_EQ(manager->count("Zoom_in1"), 1);
  PlayerPref::IsZoom = true;  // what the manager's Zoom_in1 sets
  PlayerPref::Fov = 25;
  // The view moves to its new angle over time, so it is read after a second and not on the next
  // frame.
  seconds(1.0f);
  EXPECT_NEAR(cam.fieldOfView, 25.0f, 0.1f);
  // Cleared so that the count covers exactly one frame of the crosshair report.
  manager->calls.clear();
  frame();
  EXPECT_EQ(manager->count("CrossHairHide"), 1) << "no crosshair over the scope";
  tap(Action::Aim);
  EXPECT_EQ(manager->count("Zoom_out"), 1);
  PlayerPref::IsZoom = false;
  seconds(1.0f);
  EXPECT_NEAR(cam.fieldOfView, 60.0f, 0.1f);
}

// Tries held fire, automatic fire and a grenade press together while time stands still, then lets
// time run again.
TEST_F(LevelTest, AFrozenGameFiresAndThrowsNothing) {
  dummy({0, 0, -10}, 1000.0f);
  spawnPlayer();
  PlayerPref::AutoFire = true;
  PlayerPref::TotalGrenade = 3;
  world.setTimeScale(0.0f);
  hold(Action::Fire);
  // The grenade count is 3, so the frozen clock is the reason that nothing is thrown.
  tap(Action::Grenade);
  frame(30);
  EXPECT_EQ(weapons().current()->bulletsLeft, 30);
  EXPECT_EQ(manager->count("usegarnade"), 0);
  world.setTimeScale(1.0f);
  frame(30);
  // Fire is still held when time resumes and so takes effect, while the grenade was a single press
  // and has to be lost.
  EXPECT_LT(weapons().current()->bulletsLeft, 30);
  EXPECT_EQ(manager->count("usegarnade"), 0) << "a press made during the pause is not kept";
}

// A hit of 120 on 100 points kills before any input arrives, so both the shots and the walk must
// be refused.
TEST_F(LevelTest, DeathStopsTheControls) {
  dummy({0, 0, -10});
  spawnPlayer();
  player->getComponent<kit::FPSPlayer>()->ApplyDamage(120.0f);
  hold(Action::Fire);
  actions().move = {0, 1};
  // A little over a second, because the GameOver hook follows the death by one second.
  seconds(1.1f);
  EXPECT_EQ(weapons().current()->bulletsLeft, 30);
  EXPECT_NEAR(feet().z, 0.0f, 1e-3f);
  EXPECT_EQ(manager->count("GameOver"), 1);
}

TEST_F(LevelTest, SpeedFollowsTheStance) {
  struct Case {
    // stance only labels a failure message. toggle is the key that enters the stance, and
    // Action::Count means that no key is pressed.
    const char* stance;
    Action toggle;
    bool sprint;
    float speed;  // m/s
  };
  const Case cases[] = {{"walk", Action::Count, false, 4.0f},
                        {"sprint", Action::Count, true, 7.0f},
                        {"crouch", Action::Crouch, false, 4.0f * 0.55f},
                        {"prone", Action::Prone, false, 4.0f * 0.3f}};
  for (const Case& c : cases) {
    // Each case gets a new player, so a crouched or prone stance cannot carry over into the next
    // one.
    spawnPlayer();
    if (c.toggle != Action::Count) tap(c.toggle);
    hold(Action::Sprint, c.sprint);
    actions().move = {0, 1};
    seconds(0.5f);  // up to speed
    const float z0 = feet().z;
    seconds(1.0f);
    // Forward is towards -Z, so the start minus the end gives a positive distance. It is covered
    // in exactly one second and so equals the speed.
    EXPECT_NEAR(z0 - feet().z, c.speed, 0.05f) << c.stance;
    EXPECT_EQ(walker().sprintActive, c.sprint) << c.stance;
    // The action state outlives the player, so held input must be released or the next rig would
    // start out moving.
    actions().move = {0, 0};
    hold(Action::Sprint, false);
    world.destroy(*player);
    frame();
  }
}

TEST_F(LevelTest, JumpLeavesTheGroundAndLandsAgain) {
  spawnPlayer();
  // Lets the player settle first, so that dropTime holds a landing from before the jump to compare
  // with.
  seconds(0.5f);
  const float landedBefore = walker().dropTime;
  tap(Action::Jump);
  frame(5);
  EXPECT_FALSE(walker().grounded());
  EXPECT_GT(feet().y, 0.2f);
  seconds(1.0f);
  EXPECT_TRUE(walker().grounded());
  EXPECT_NEAR(feet().y, 0.0f, 0.05f);
  // A later stamp shows that the landing after the jump was recorded, not merely that the player
  // is on the ground again.
  EXPECT_GT(walker().dropTime, landedBefore);
}

TEST_F(LevelTest, HealthIsTakenByWalkingIntoItAmmunitionByTheUseKey) {
  auto& health = block("Medkit", {0, 0.3f, -3}, {0.6f, 0.6f, 0.6f});
  // As a trigger the box reports contact without blocking, so the player can walk into it.
  health.getComponent<gw::physics::BoxCollider>()->isTrigger = true;
  health.addComponent<kit::HealthPickup>().healAmount = 30.0f;
  auto& ammo = block("Ammo Box", {3, 1.6f, -1.5f}, {0.6f, 0.6f, 0.6f});
  ammo.getComponent<gw::physics::BoxCollider>()->isTrigger = true;
  ammo.addComponent<kit::AmmoPickup>();
  // Starts 3 m to the side of the medkit, so that the health pickup cannot happen during the
  // ammunition part.
  spawnPlayer({3, 0, 0});
  auto& body = *player->getComponent<kit::FPSPlayer>();
  body.ApplyDamage(50.0f);
  // Empties the spare rounds, not the magazine. The box must fill them to the gun's maximum.
  weapons().current()->ammo = 0;
  tap(Action::Use);  // the box is in front, at eye height
  frame(3);
  EXPECT_EQ(weapons().current()->ammo, weapons().current()->maxAmmo);
  EXPECT_EQ(manager->count("magzinefullanimation"), 1);
  // Walk over to the medkit's lane and into it.
  player->transform().setPosition({0, 1, 0});
  actions().move = {0, 1};
  seconds(1.5f);
  // 100 - 50 + 30 = 80, which also shows that the medkit heals once although the player walks on
  // through it.
  EXPECT_FLOAT_EQ(body.hitPoints, 80.0f);
  EXPECT_EQ(manager->count("healthTextanimate"), 1);
}

// Three rounds are fired off and no reload key is pressed. The gun must start loading when the
// magazine runs dry.
TEST_F(LevelTest, AnEmptiedMagazineReloadsByItself) {
  spawnPlayer();
  auto& m4 = *weapons().current();
  m4.bulletsLeft = 3;
  m4.ammo = 40;
  hold(Action::Fire);
  seconds(0.8f);
  // Released before the reload ends, since held fire would eat into the 30 rounds checked below.
  hold(Action::Fire, false);
  EXPECT_TRUE(m4.reloading);
  seconds(m4.reloadTime + 0.1f);
  EXPECT_EQ(m4.bulletsLeft, 30);
  // Filling an empty magazine takes 30 of the 40 spare rounds.
  EXPECT_EQ(m4.ammo, 10);
  m4.bulletsLeft = 0;
  m4.ammo = 0;
  seconds(1.0f);
  EXPECT_FALSE(m4.reloading) << "nothing to load";
}

// Covers two ways out of the scope, by reloading and by changing guns, and checks that a reload
// does not go on behind the player's back.
TEST_F(LevelTest, SwitchingGunsDropsAReloadAndClosesTheScope) {
  PlayerPref::primarygun = 0;  // Sniper first, M4 second
  PlayerPref::secondarygun = 1;
  spawnPlayer();
  auto& sniper = *weapons().current();
  // One round left makes a completed reload easy to see: the magazine would hold more than 1 at
  // the end.
  sniper.bulletsLeft = 1;
  tap(Action::Aim);
  ASSERT_TRUE(sniper.zoomIsActive);
  tap(Action::Reload);
  EXPECT_EQ(manager->count("Zoom_out"), 1) << "reloading the Sniper closes the scope";
  EXPECT_TRUE(sniper.reloading);
  tap(Action::Weapon2);
  EXPECT_EQ(PlayerPref::CurrentWeaponName, "M4");
  EXPECT_FALSE(sniper.reloading);
  seconds(3.0f);
  EXPECT_EQ(sniper.bulletsLeft, 1) << "the dropped reload never completes";
  tap(Action::Weapon1);
  // Opens the scope again, this time without a reload, so the second Zoom_out can only come from
  // the change of gun.
  tap(Action::Aim);
  tap(Action::Weapon2);
  EXPECT_FALSE(sniper.zoomIsActive);
  EXPECT_EQ(manager->count("Zoom_out"), 2) << "the scope does not stay open on another gun";
}

TEST_F(LevelTest, AShotIsHeardForTwoSeconds) {
  spawnPlayer();
  auto& m4 = *weapons().current();
  seconds(0.5f);  // drawn
  EXPECT_FALSE(m4.firedRecently());
  tap(Action::Fire);
  // Stops here if the tap gave no shot, since the timing below counts from that round.
  ASSERT_EQ(m4.bulletsLeft, 29);
  seconds(1.9f);
  EXPECT_TRUE(m4.firedRecently());
  // The two waits bracket the limit: 1.9 s after the shot is still inside the two seconds, and 2.1
  // s is past them.
  seconds(0.2f);
  EXPECT_FALSE(m4.firedRecently());
}

// An NPC's controller as far as the use key is concerned.
struct AI : gw::Behaviour, kit::NpcAgent {
  GW_COMPONENT(AI, gw::Behaviour)
 public:
  int npcFaction() const override { return 2; }
  float npcEyeHeight() const override { return 1.5f; }
  void takeTarget(const kit::TargetChoice&) override {}
  // The count is the one thing the test reads. The other overrides are there because the interface
  // demands them.
  void npcCommanded() override { ++orders; }
  int orders = 0;
};

// The second press falls inside the one-second lock and must be dropped, not saved up. The third
// comes after the lock and counts.
TEST_F(LevelTest, TheUseKeyOrdersTheNpcInFront) {
  auto& cd = dummy({0, 0, -2});
  auto& ai = cd.object().addComponent<AI>();
  spawnPlayer();
  tap(Action::Use);
  frame(3);
  EXPECT_EQ(ai.orders, 1);
  tap(Action::Use);  // within the second's lock
  frame(3);
  EXPECT_EQ(ai.orders, 1);
  seconds(1.2f);
  tap(Action::Use);
  frame(3);
  EXPECT_EQ(ai.orders, 2);
}

// The same level and the same input give the same run, bit for bit.
std::vector<float> scriptedRun() {
  // Builds a world of its own, so each run starts from new objects and not from what the previous
  // run left behind.
  gw::World w;
  gw::physics::installPhysics(w);
  auto& actions = gw::platform::installPlatform(w).actions;
  auto box = [&](glm::vec3 at, glm::vec3 size) {
    auto& o = w.createObject("Box");
    o.transform().localPosition = at;
    o.addComponent<gw::physics::BoxCollider>().size = size;
  };
  // One metre thick and centred at -0.5, so the floor's top is at y = 0.
  box({0, -0.5f, 0}, {60, 1, 60});
  box({4, 1.5f, -6}, {4, 3, 0.4f});
  auto& target = w.createObject("Target");
  target.setLayer(13);
  target.transform().localPosition = {0.0f, 1.2f, -14};
  // A height of 2.4 m centred at 1.2 m puts the bottom of the capsule on the floor.
  target.addComponent<gw::physics::CapsuleCollider>().height = 2.4f;
  auto& cd = target.addComponent<kit::CharacterDamage>();
  cd.hitPoints = 400.0f;
  kit::PlayerRigSettings rig;
  // Look input is ignored until the view has been placed, so the rig is asked to start ready and
  // the script counts from its first frame.
  rig.lookReady = true;
  rig.sound = false;
  gw::Object& player = kit::createPlayer(w, rig);
  // The input depends on the frame number alone. A clock or a random number in here would break
  // the exact comparison.
  for (int f = 0; f < 240; ++f) {
    actions.move = {0.3f * std::sin(f * 0.07f), 0.5f};
    actions.look = {f < 120 ? 0.05f : -0.05f, f % 40 < 20 ? 0.02f : -0.02f};
    actions.set(Action::Fire, f % 30 < 20);
    // True for a single frame, which makes it one press. The jump below works the same way.
    actions.set(Action::Crouch, f == 100);
    actions.set(Action::Jump, f == 170);
    w.step(1.0f / 50.0f);
  }
  const glm::vec3 p = player.transform().position();
  auto* weapons = player.getComponentInChildren<kit::PlayerWeapons>(true);
  // Callers read this by position: index 2 is the z coordinate and index 3 the target's hit
  // points.
  return {p.x,
          p.y,
          p.z,
          cd.hitPoints,
          static_cast<float>(weapons->current()->bulletsLeft),
          w.find(scene::kFpsCamera)->getComponent<kit::SmoothMouseLook>()->rotationX};
}

TEST_F(LevelTest, AScriptedRunRepeatsExactly) {
  const auto a = scriptedRun(), b = scriptedRun();
  // Compares floats exactly and on purpose: a tolerance would hide small differences in order or
  // timing. The two checks after it rule out runs that agree because nothing happened.
  EXPECT_EQ(a, b);
  EXPECT_LT(a[3], 400.0f) << "the run hit the target";
  EXPECT_LT(a[2], -3.0f) << "and walked";
}

// Up to a view of 25 the sensitivity comes from steps, from 0.1 for 4 and below, negative values
// included, to 1.0 at 25. Above that the second argument is handed back unchanged, here 0.55.
TEST(ZoomSensitivity, FollowsTheScopeTable) {
  struct Case {
    int fov;
    float expect;
  };
  const Case cases[] = {{-3, 0.1f}, {4, 0.1f},  {5, 0.2f},  {8, 0.2f},  {9, 0.3f},   {13, 0.3f},
                        {14, 0.4f}, {15, 0.5f}, {16, 0.6f}, {17, 0.7f}, {18, 0.7f},  {19, 0.8f},
                        {21, 0.8f}, {22, 0.9f}, {24, 0.9f}, {25, 1.0f}, {26, 0.55f}, {90, 0.55f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(kit::zoomSensitivity(c.fov, 0.55f), c.expect) << c.fov;
}

// The yaw adds up over three calls: 10 x 0.3 = 3, another 3 with the kept value, then 10 x 1.5 =
// 15, which makes 21.
TEST(ZoomSensitivity, LookUsesTheTableWhileZoomedAndTheSettingOtherwise) {
  gw::World w;
  auto& o = w.createObject("look");
  auto& look = o.addComponent<kit::SmoothMouseLook>();
  // Needed first, because look ignores its input until a rotation has been set.
  look.setrotation(0.0f);
  PlayerPref::Sensitivity = 0.5f;
  PlayerPref::IsZoom = true;
  PlayerPref::Fov = 12;
  look.look(10.0f, 0.0f);
  EXPECT_FLOAT_EQ(look.rotationX, 3.0f);
  PlayerPref::Fov = 40;
  look.look(10.0f, 0.0f);
  EXPECT_FLOAT_EQ(look.rotationX, 6.0f) << "above 25 the last sensitivity stays";
  PlayerPref::IsZoom = false;
  look.look(10.0f, 0.0f);
  EXPECT_FLOAT_EQ(look.rotationX, 21.0f) << "base 1 + setting 0.5";
  // Static settings outlive the test, so they are put back here.
  PlayerPref::Sensitivity = 0.0f;
  PlayerPref::Fov = 1;
}

TEST(Look, YawLimitsHoldWithinMinimumAndMaximumX) {
  gw::World w;
  auto& look = w.createObject("look").addComponent<kit::SmoothMouseLook>();
  look.minimumX = -30.0f;
  look.maximumX = 45.0f;
  look.setrotation(10.0f);
  look.look(100.0f, 0.0f);
  EXPECT_FLOAT_EQ(look.rotationX, 45.0f);
  // Starts from the limited 45, not from the unlimited sum of 110. The steps are large enough to
  // pass either limit.
  look.look(-500.0f, 0.0f);
  EXPECT_FLOAT_EQ(look.rotationX, -30.0f);
}

}  // namespace

// The stand needs the mesh without the parts that belong to a held gun, so hands and weapon
// behaviour must both be absent.
TEST(GunModel, EachKitGunHasItsModelAloneForTheArmoryStand) {
  gw::World w;
  for (const std::string& name : kit::gunNames()) {
    gw::Object* gun = kit::createGunModel(w, name);
    ASSERT_NE(gun, nullptr) << name;
    EXPECT_EQ(gun->name(), name);
    EXPECT_FALSE(gun->getComponentsInChildren<gw::render::MeshRenderer>().empty()) << name;
    EXPECT_EQ(gun->findChild("Right Hand"), nullptr) << "no hands on the stand";
    EXPECT_EQ(gun->getComponent<kit::WeaponBehavior>(), nullptr);
  }
  // The log count is taken just before the bad name, so entries made while building the real guns
  // do not count. An unknown name must give null and exactly one log entry.
  const std::size_t before = gw::logCount();
  EXPECT_EQ(kit::createGunModel(w, "Bazooka"), nullptr);
  EXPECT_EQ(gw::logSince(before).size(), 1u);
}
