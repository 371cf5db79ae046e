// The mission objectives on a small gameplay scene: target areas released by kills, computers and
// time bombs as extra tasks with the completion test, the hostage, the pleading survivor and the
// mines-nearby alert.
#include <string>

#include "engine/anim/animator_component.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_service.h"
#include "game/mission/ComputerDestroy.h"
#include "game/mission/Helpme.h"
#include "game/mission/Hostage.h"
#include "game/mission/MineLight.h"
#include "game/mission/Target.h"
#include "game/mission/TimeBomb.h"
#include "game/mission/TimeManager.h"
#include "mission_fixture.h"
#include "state/scene_names.h"

namespace mission_test {
namespace {

// "Idle", "Run", "Talk", "attack", "Death".
std::shared_ptr<const gw::anim::AnimController> peopleController() {
  // Layer order matters: index 0 is the body and index 1 the hands, and the tests read them by
  // those numbers, as in currentState(0) and GetLayerWeight(1).
  auto c = std::make_shared<gw::anim::AnimController>();
  gw::anim::AnimLayerDesc base;
  base.name = "Base";
  base.defaultState = "Idle";
  for (const char* s : {"Idle", "Run", "Talk", "attack", "Death"})
    base.states.push_back({s, 1.0f, true, 1.0f, {}, {}});
  c->layers.push_back(base);
  gw::anim::AnimLayerDesc hands;
  hands.name = "Hands";
  hands.defaultState = "Tied";
  hands.states.push_back({"Tied", 1.0f, true, 1.0f, {}, {}});
  c->layers.push_back(hands);
  return c;
}

class Objectives : public MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    // Physics needs the world that the base SetUp() makes. fresh() makes a new world without it,
    // so a test that calls fresh() has to install it again.
    gw::physics::installPhysics(*world);
  }
  // The kit's report of a kill: the count first, then the hook.
  void kill() {
    ++PlayerPref::KillEnemy;
    gm().KillEnemy();
  }
  gw::Object& make(const std::string& name, glm::vec3 at = glm::vec3(0.0f)) {
    gw::Object& o = world->createObject(name);
    o.transform().setPosition(at);
    return o;
  }
  // Made on the first call and handed out again afterwards. A test has to call this before the
  // first task is reported if it wants to read the text, and the scene must have been built with
  // banners.
  gw::ui::Text& extraTaskText() {
    if (!banners->TxtExtraTaskComple)
      banners->TxtExtraTaskComple = &world->createObject("TxtExtra").addComponent<gw::ui::Text>();
    return *banners->TxtExtraTaskComple.get();
  }
  ComputerDestroy& computer(const std::string& name) {
    gw::Object& o = make(name);
    gw::Object& screen = world->createObject("Screen", &o);
    screen.addComponent<gw::render::MeshRenderer>(gw::render::MeshDesc::box({1, 1, 0.1f}));
    auto& c = o.addComponent<ComputerDestroy>();
    c.lcd = screen.ref();
    return c;
  }
  GP_MissionInfo withExtraTasks(int tasks, int minutes = 5) {
    GP_MissionInfo i;
    i.TotalExtraItemTime = minutes;
    i.IsExtraItemPick = true;
    i.TotalExtraItemPick = tasks;
    return i;
  }
};

TEST_F(Objectives, TargetAreasReleaseTheirEnemiesAsKillsComeIn) {
  startMission();
  // Added after the mission's first frame, so the component starts in the next frame() call. The
  // areas below must be filled in before that.
  auto& target = manager->object().addComponent<Target>();
  std::vector<gw::Object*> zombies;
  for (int a = 0; a < 2; ++a) {
    GP_TargetArea area;
    for (int i = 0; i < (a == 0 ? 3 : 2); ++i) {
      zombies.push_back(&make("Zombie " + std::to_string(a) + "." + std::to_string(i)));
      area.Enemyies.push_back(zombies.back()->ref());
    }
    target.GPTargetArea.push_back(area);
  }
  frame();
  EXPECT_EQ(target.TotalArea, 2);
  auto areaActive = [&](int a) {
    const std::size_t from = a == 0 ? 0 : 3, to = a == 0 ? 3 : 5;
    bool all = true;
    for (std::size_t i = from; i < to; ++i) all = all && zombies[i]->activeSelf();
    return all;
  };
  EXPECT_TRUE(areaActive(0));
  // Both are checked by hand: areaActive(1) is already false when one of the two is off, which
  // would not show that both are held back.
  EXPECT_FALSE(zombies[3]->activeSelf() || zombies[4]->activeSelf());

  struct Step {
    int area;          // currentArea after the kill
    int area0, area1;  // kills counted per area
    bool secondOut;    // area 1's enemies active
  };
  // Kills 1 to 3 count for area 0. The third fills it, so currentArea becomes 1 and the enemies of
  // area 1 come out. Kills 4 and 5 fill area 1 and move currentArea to 2, one past the last area,
  // where the sixth kill changes nothing.
  const Step steps[] = {{0, 1, 0, false}, {0, 2, 0, false}, {1, 3, 0, true},
                        {1, 3, 1, true},  {2, 3, 2, true},  {2, 3, 2, true}};
  int k = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("kill " + std::to_string(++k));
    kill();
    EXPECT_EQ(target.currentArea, s.area);
    EXPECT_EQ(target.GPTargetArea[0].killEnemy, s.area0);
    EXPECT_EQ(target.GPTargetArea[1].killEnemy, s.area1);
    EXPECT_EQ(areaActive(1), s.secondOut);
  }
  EXPECT_TRUE(logged("kill enemy  = 3"));
  EXPECT_TRUE(logged("currentArea  = 1"));
  EXPECT_TRUE(logged("currentArea  = 2"));
  // One line comes from the second kill of area 0 and one from the second kill of area 1.
  EXPECT_EQ(loggedCount("kill enemy  = 2"), 2u);  // the sixth kill logs nothing more
}

TEST_F(Objectives, TwoComputersAreTheTwoExtraTasksAndTheSecondCompletes) {
  startMission({withExtraTasks(2)});
  ComputerDestroy& first = computer("Computer 1");
  ComputerDestroy& second = computer("Computer 2");
  extraTaskText();
  frame();
  // Ten kills meet the mission's total, so from here on the extra tasks are all that holds
  // completion back.
  for (int i = 0; i < 10; ++i) kill();
  EXPECT_FALSE(gm().completionPending()) << "all kills done, no task yet";
  first.FireAtComputer();
  EXPECT_EQ(extraTaskText().text, "Target Destroy  1/2");
  first.FireAtComputer();  // a computer counts once
  EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1);
  EXPECT_FALSE(gm().completionPending());
  // Its screen flickers for a second, then stays dark.
  seconds(1.0f);
  EXPECT_FALSE(first.lcd.get()->getComponent<gw::render::MeshRenderer>()->enabled);
  EXPECT_TRUE(second.lcd.get()->getComponent<gw::render::MeshRenderer>()->enabled);

  second.FireAtComputer();
  EXPECT_EQ(extraTaskText().text, "Target Destroy  2/2");
  EXPECT_TRUE(gm().completionPending());
  // Completion is pending at once, but its screen comes two seconds later. justUnder(2) runs 118
  // frames, still short of 120, and seconds(0.1) adds 7, which gives 125.
  justUnder(2.0f);
  EXPECT_FALSE(active(gm().GPGameCompleted.Gamecompleted));
  seconds(0.1f);
  EXPECT_TRUE(active(gm().GPGameCompleted.Gamecompleted));
}

class Bomb : public Objectives {
 protected:
  // The viewer is the scene::kWeaponCamera at the origin looking down -z; the bomb stands `distance`
  // in front, a wall to the left.
  void place(float distance, int minutes = 2) {
    startMission({withExtraTasks(1, minutes)});
    cam = world->find(scene::kWeaponCamera);
    cam->transform().setPosition({0.0f, 0.0f, 0.0f});
    gw::Object& o = make("Time Bomb", {0.0f, 0.0f, -distance});
    o.setTag("timeBomb");
    // The box is 0.6 deep, so its front face lies 0.3 nearer than `distance`: at 4.9 a ray meets
    // it after 4.6 units, within the reach of 5.
    o.addComponent<gw::physics::BoxCollider>().size = {0.6f, 0.6f, 0.6f};
    bomb = &o.addComponent<TimeBomb>();
    bomb->TxtTimeBump = &world->createObject("Countdown", &o).addComponent<gw::render::WorldText>();
    bomb->Bar = &world->createObject("Bar", &o).addComponent<gw::render::WorldText>();
    sparks = &world->createObject("Sparks", &o);
    sparks->setActive(false);
    bomb->SparkEffect = sparks->ref();
    defused = &world->createObject("Defused", &o);
    defused->setActive(false);
    bomb->TxtDiffuse = defused->ref();
    // At a yaw of 90 degrees the viewer looks down -x and meets the wall's near face at 2.75
    // units, within reach as well, so the ray hits something that is not the bomb.
    gw::Object& wall = make("Wall", {-3.0f, 0.0f, 0.0f});
    wall.addComponent<gw::physics::BoxCollider>().size = {0.5f, 3.0f, 3.0f};
    extraTaskText();
    lookAt(180.0f);  // nothing in view until the case looks
    frame();
  }
  void lookAt(float yawDeg) { cam->transform().setEulerAngles({0.0f, yawDeg, 0.0f}); }
  std::string bar() const { return bomb->Bar.get()->text; }

  gw::Object* cam = nullptr;
  TimeBomb* bomb = nullptr;
  gw::Object *sparks = nullptr, *defused = nullptr;
};

TEST_F(Bomb, LookedAtFromFiveUnitsItDefusesPausesWhenLookedAwayAndResumesWhereItWas) {
  place(4.9f);
  lookAt(0.0f);
  frame();
  EXPECT_TRUE(bomb->IsStartDufusingBomp);
  seconds(1.0f);  // a third of the way: 6 -> about 4.3
  // defusetime falls by 5 in three seconds, so one second takes off about 1.67 and leaves 4.33.
  // The tolerance covers the few frames that ran on top.
  EXPECT_NEAR(bomb->defusetime, 6.0f - 5.0f / 3.0f, 0.15f);
  EXPECT_EQ(bar(), "----");
  lookAt(90.0f);  // the wall: defusing stops where it got to
  frame();
  EXPECT_FALSE(bomb->IsStartDufusingBomp);
  const float reached = bomb->defusetime;
  seconds(1.0f);
  EXPECT_FLOAT_EQ(bomb->defusetime, reached);
  EXPECT_EQ(bar(), "----");

  lookAt(0.0f);  // back: what is left takes half the value reached, in seconds
  frame();
  // With about 4.3 reached, half is 2.15 seconds and this stops at roughly 2.1. The 0.1 seconds
  // that follow carry it past the end.
  justUnder(reached * 0.5f - 0.05f);
  EXPECT_FALSE(bomb->IsDifuseBump);
  seconds(0.1f);
  EXPECT_TRUE(bomb->IsDifuseBump);
  EXPECT_EQ(PlayerPref::ExtraTask_achivement, 1);
  EXPECT_EQ(bomb->TxtTimeBump.get()->text, "STOP");
  EXPECT_EQ(bar(), "");
  EXPECT_TRUE(sparks->activeSelf());
  EXPECT_EQ(extraTaskText().text, "Diffuse Bomb  1/1");
  seconds(2.0f);
  EXPECT_TRUE(defused->activeSelf());
  EXPECT_FALSE(sparks->activeSelf());
  EXPECT_EQ(bomb->TxtTimeBump.get()->text, "");
}

TEST_F(Bomb, ARayOnNothingLetsTheDefuseRunOnAndTheBombFromSixUnitsDoesNotStartIt) {
  place(4.9f);
  lookAt(0.0f);
  frame();
  // A ray that hits nothing leaves a started defuse alone; it takes a hit on another object to
  // stop it, as the wall did in the case above. 3.1 seconds cover the full three.
  lookAt(180.0f);  // open sky behind: nothing is hit
  seconds(3.1f);
  EXPECT_TRUE(bomb->IsDifuseBump);

  // fresh() destroys the world, so cam, bomb, sparks and defused must not be used until place()
  // sets them again.
  fresh();
  gw::physics::installPhysics(*world);
  place(4.9f);
  cam->transform().setPosition({0.0f, 0.0f, 1.5f});  // 6.4 from the bomb: the ray of 5 misses
  lookAt(0.0f);
  seconds(1.0f);
  EXPECT_FALSE(bomb->IsStartDufusingBomp);
  cam->transform().setPosition({0.0f, 0.0f, 1.2f});  // in the ray's reach, still 6.1 away
  bomb->object().transform().setPosition({0.0f, 0.0f, -4.9f});
  seconds(1.0f);
  EXPECT_FALSE(bomb->IsStartDufusingBomp);
  EXPECT_FLOAT_EQ(bomb->defusetime, 6.0f);
}

TEST_F(Bomb, TheCountdownShowsTheMissionsLimitAndStaysAtZeroOnceItIsUp) {
  place(30.0f, 1);  // far out of reach; a one-minute limit
  seconds(0.1f);
  EXPECT_EQ(bomb->TxtTimeBump.get()->text, "00:59");
  world->setTimeScale(1.0f);
  // Capped at 3540 frames, so the loop ends even if temp does not reach zero.
  for (int i = 0; i < 59 * 60 && bomb->temp > 0.0f; ++i) frame();
  frame();
  EXPECT_EQ(bomb->TxtTimeBump.get()->text, "00:00");
  seconds(2.0f);
  EXPECT_EQ(bomb->TxtTimeBump.get()->text, "00:00");
}

TEST_F(Objectives, TwoRescuerKillsFreeTheHostageAndAShotOnItFailsTheMission) {
  startMission();
  // Returns the component and passes the run target back through `run`. The test does not set
  // h.anim; Hostage finds the animator that was put on the same object before it.
  auto hostageAt = [&](gw::Object*& run) -> Hostage& {
    gw::Object& o = make("Hostage", {2.0f, 0.0f, 2.0f});
    o.addComponent<gw::anim::AnimatorComponent>(peopleController(), gw::anim::SkeletonKind::Humanoid);
    auto& h = o.addComponent<Hostage>();
    run = &make("Run Target", {10.0f, 0.0f, 10.0f});
    h.Target = run->ref();
    return h;
  };
  gw::Object* run = nullptr;
  Hostage& h = hostageAt(run);
  frame();
  EXPECT_EQ(h.anim.get()->GetLayerWeight(1), 1.0f);
  h.Rescue_hostage();
  frame();
  EXPECT_EQ(h.behavior, "default");
  EXPECT_NE(h.anim.get()->currentState(0), "Run");
  h.Rescue_hostage();
  // The new behaviour is set by the call itself and used up in the next frame, which starts the
  // run and puts back "default".
  EXPECT_EQ(h.behavior, "Fredom");
  frame();
  EXPECT_EQ(h.anim.get()->currentState(0), "Run");
  EXPECT_EQ(h.behavior, "default");
  EXPECT_TRUE(logged("Rescue Hostage"));

  h.Die();
  h.Die();  // dead once
  EXPECT_TRUE(h.isDead);
  EXPECT_EQ(h.anim.get()->currentState(0), "Death");
  justUnder(2.0f);
  EXPECT_FALSE(active(gm().GPGameOver.GameOver));
  seconds(0.1f);
  EXPECT_TRUE(active(gm().GPGameOver.GameOver));
  EXPECT_EQ(loggedCount("Die Hostage"), 2u);
}

class Survivor : public Objectives {
 protected:
  Helpme& plead() {
    startMission();
    gw::Object& o = make("Survivor", {0.0f, 0.0f, 0.0f});
    o.addComponent<gw::anim::AnimatorComponent>(peopleController(), gw::anim::SkeletonKind::Humanoid);
    auto& h = o.addComponent<Helpme>();
    h.IsFirstPerson = true;
    h.Target = make("Survivor Goal", {20.0f, 0.0f, 0.0f}).ref();
    frame();
    return h;
  }
  std::string state(Helpme& h) { return h.anim.get()->currentState(0); }
};

TEST_F(Survivor, PleadsTalksAtNineRunsAtElevenAndIsGoneAtThirty) {
  Helpme& h = plead();
  // Taken while the survivor still exists. The object is destroyed around 30 seconds, after which
  // h dangles and this handle reads empty.
  gw::ObjectRef self = h.object().ref();
  justUnder(9.0f);
  EXPECT_NE(state(h), "Talk");
  seconds(0.1f);
  EXPECT_EQ(state(h), "Talk");
  // The frames add up: about 9.1 seconds so far, 11.1 after this call and 30.1 after the one for
  // 19 seconds.
  seconds(2.0f);
  EXPECT_EQ(state(h), "Run");
  seconds(19.0f);
  EXPECT_FALSE(self.get());
}

TEST_F(Survivor, ASkippedIntroSendsItRunningAtOnceAndItNeverTalks) {
  Helpme& h = plead();
  PlayerPref::isSkipCamera = true;
  frame();
  EXPECT_EQ(state(h), "Run");
  EXPECT_TRUE(h.isSetTarget);
  // Twelve seconds pass both the 9 and the 11 second marks. Each frame is checked, since a short
  // talk between two samples would be missed.
  for (int i = 0; i < 12 * 60; ++i) {
    frame();
    ASSERT_NE(state(h), "Talk") << "frame " << i;
  }
  // resetSession() does not touch this flag, so it is put back here for later tests.
  PlayerPref::isSkipCamera = false;
}

TEST_F(Objectives, TheFirstMineApproachedRaisesTheAlertOnceAMission) {
  startMission();
  panel->TextMinesNearby = &*[&]() -> gw::ui::UiPanelAnim* {
    auto& o = world->createObject("MinesBanner");
    auto& b = o.addComponent<gw::ui::UiPanelAnim>();
    o.setActive(false);
    return &b;
  }();
  for (int i = 0; i < 2; ++i)
    make("Mine " + std::to_string(i), {20.0f + 30.0f * float(i), 0.0f, 0.0f}).addComponent<MineLight>();
  gw::Object* p = world->find(scene::kPlayer);
  p->transform().setPosition({0.0f, 0.0f, 0.0f});
  frame(3);
  EXPECT_FALSE(PlayerPref::isMinesTextShow);
  p->transform().setPosition({12.0f, 0.0f, 0.0f});  // 8 from the first mine
  frame();
  EXPECT_TRUE(PlayerPref::isMinesTextShow);
  EXPECT_TRUE(panel->TextMinesNearby.get()->object().activeSelf());
  // Hidden by hand, so a second alert would switch it on again and be seen below, where the player
  // stands 1 unit from the second mine.
  panel->TextMinesNearby.get()->object().setActive(false);
  p->transform().setPosition({49.0f, 0.0f, 0.0f});  // by the second
  frame(2);
  EXPECT_FALSE(panel->TextMinesNearby.get()->object().activeSelf());
}

TEST_F(Objectives, TheMineLightPulsesAndSlowMotionSlowsTimeAndThePhysicsStep) {
  startMission();
  gw::Object& mine = make("Mine", {40.0f, 0.0f, 0.0f});
  auto& r = mine.addComponent<gw::render::MeshRenderer>(gw::render::MeshDesc::sphere(0.1f));
  r.material.emissive = {1.0f, 0.0f, 0.0f};
  mine.addComponent<MineLight>();
  frame();
  // Both start outside the pulse's range, so the first sample replaces them. A property that was
  // not set reads as -1, which fails the check on lo.
  float lo = 2.0f, hi = -1.0f;
  for (int i = 0; i < 90; ++i) {
    frame();
    const float v = r.material.getFloat("_InnerColorPower", -1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_NEAR(lo, 0.25f, 0.05f);
  EXPECT_NEAR(hi, 1.0f, 0.05f);

  auto& slow = world->createObject("Time").addComponent<TimeManager>();
  slow.DoSlowmotion();
  // Both values change in the call itself, before a frame has run.
  EXPECT_FLOAT_EQ(timeScale(), 0.05f);
  EXPECT_FLOAT_EQ(world->time().fixedDeltaTime, 0.001f);
}

}  // namespace
}  // namespace mission_test
