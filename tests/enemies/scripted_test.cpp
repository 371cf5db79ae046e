// The scripted zombies and set pieces on the small baked level: the simple zombie's power, kill
// and bite, the spawner's order, the bomber, the car, the dogs ending the fly-through, the snowman
// and the camera's view test.
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "enemy_fixture.h"
#include "engine/render/scene_components.h"
#include "game/enemies/AI_For_Zombie.h"
#include "game/enemies/Suicide.h"
#include "game/enemies/scripted_props.h"
#include "game/enemies/set_pieces.h"
#include "kit/shot.h"

namespace {

// Stand-ins for the mission's components reached by name.
struct ExtraItemADs : gw::Behaviour {
  GW_COMPONENT(ExtraItemADs, gw::Behaviour)
 public:
  int alerts = 0;
  void ExtraTextShow_in() { ++alerts; }
  static void bind(gw::Binder<ExtraItemADs>& b) { b.op("ExtraTextShow_in", &ExtraItemADs::ExtraTextShow_in); }
};
// Records how often the fly-through was ended and at what world time; endedAt stays at -1 until
// the first call.
struct FlythroughCameraController : gw::Behaviour {
  GW_COMPONENT(FlythroughCameraController, gw::Behaviour)
 public:
  int ends = 0;
  float endedAt = -1.0f;
  void delay() {
    ++ends;
    endedAt = static_cast<float>(world().time().time);
  }
  static void bind(gw::Binder<FlythroughCameraController>& b) {
    b.op("delay", &FlythroughCameraController::delay);
  }
};

// Gives each layer the same list of states under its own name. The state names have to match those
// the tested component plays. The bomber asks for two layers because its test reads the weight of
// layer 1.
std::shared_ptr<const gw::anim::AnimController> controller(std::initializer_list<const char*> states,
                                                           int layers = 1) {
  auto c = std::make_shared<gw::anim::AnimController>();
  for (int l = 0; l < layers; ++l) {
    gw::anim::AnimLayerDesc layer;
    layer.name = "Layer " + std::to_string(l);
    for (const char* s : states) layer.states.push_back({s, 1.0f, true, 1.0f, {}, {}});
    c->layers.push_back(layer);
  }
  return c;
}

class Scripted : public EnemyTest {
 protected:
  // The position is set in world space after parenting, so p is not an offset from the parent: a
  // head at {5, 1.7, 0} under a zombie at {5, 0, 0} sits 1.7 m above it.
  gw::Object& at(const std::string& name, glm::vec3 p, gw::Object* parent = nullptr) {
    gw::Object& o = world.createObject(name, parent);
    o.transform().setPosition(p);
    return o;
  }
  // Without a target the zombie's Target stays unset, which suits the tests that only deal damage.
  // The controller holds the hit and both death states that the damage path switches to.
  AI_For_Zombie& simpleZombie(glm::vec3 p, gw::Object* target = nullptr) {
    gw::Object& o = at("Zombie", p);
    o.addComponent<gw::anim::AnimatorComponent>(controller({"Walk", "hit", "death1", "death2"}),
                                                gw::anim::SkeletonKind::Humanoid);
    o.addComponent<gw::physics::CapsuleCollider>();
    auto& z = o.addComponent<AI_For_Zombie>();
    if (target) z.Target = target->ref();
    return z;
  }
};

TEST_F(Scripted, ZombieDiesOnTheHitThatBringsItToZeroAndLaterHitsOnlyCountHeadShots) {
  AI_For_Zombie& z = simpleZombie({5, 0, 0});
  gw::Object& head = at("Head", {5, 1.7f, 0}, &z.object());
  auto& hs = head.addComponent<HeadShoot>();
  frame();
  // Two hits of 40 leave 20: hurt, showing the hit state, but not yet dead.
  z.ApplyDemange(40.0f);
  z.ApplyDemange(40.0f);
  EXPECT_FALSE(z.Is_zombie_kill);
  EXPECT_EQ(z.anim.get()->currentState(), "hit");
  hs.HeadShotf(20.0f);  // 100 - 40 - 40 - 20 = exactly 0
  EXPECT_TRUE(z.Is_zombie_kill);
  EXPECT_EQ(manager->kills, 1);
  EXPECT_EQ(PlayerPref::KillEnemy, 1);
  // Either death state may be picked, so the test accepts both.
  const std::string death = z.anim.get()->currentState();
  EXPECT_TRUE(death == "death1" || death == "death2") << death;
  EXPECT_FALSE(z.object().getComponent<gw::physics::CapsuleCollider>()->enabled());

  // The collider is off by now, so the later hits are made by direct calls. The head hit still
  // reaches the manager's list, while power stays at 0 and no second kill is counted.
  hs.HeadShotf(50.0f);
  z.ApplyDemange(50.0f);
  EXPECT_EQ(z.Zombie_power, 0.0f) << "a dead zombie takes no more damage";
  EXPECT_EQ(manager->kills, 1);
  EXPECT_EQ(manager->areas, (std::vector<std::string>{"HeadShot", "HeadShot"})) << "every head hit counts";
  // Taken while the zombie lives, since z dangles once the object is removed; the reference then
  // reads as empty.
  const gw::ObjectRef ref = z.object().ref();
  seconds(3.1f);
  EXPECT_FALSE(ref.get()) << "removed 3 s after its death";
}

TEST_F(Scripted, ABlastReachesTheZombieThroughItsHitZone) {
  AI_For_Zombie& z = simpleZombie({5, 0, 0});
  auto& s = at("Body", {5, 1, 0}, &z.object()).addComponent<Sample>();
  frame();
  // The test never sets this link: the hit zone finds the zombie above it by the end of the first
  // frame.
  EXPECT_EQ(s.ai.get(), &z);
  s.applyDamage(100.0f);
  EXPECT_TRUE(z.Is_zombie_kill);
}

TEST_F(Scripted, ZombieBitesOnceWithinTwoMetresAndIsGoneASecondLaterWithoutAKill) {
  place(*player, {0, 0, 0});
  AI_For_Zombie& z = simpleZombie({1.5f, 0, 0}, player);
  // Read before any frame runs, so the bite of 10 is measured against the untouched value.
  const float health = fps->hitPoints;
  const gw::ObjectRef ref = z.object().ref();
  frame(2);
  EXPECT_EQ(z.behavior, "default");
  EXPECT_FLOAT_EQ(fps->hitPoints, health - 10.0f);
  // The player is still 1.5 m away, so a bite repeated per frame would show here.
  frame(5);
  EXPECT_FLOAT_EQ(fps->hitPoints, health - 10.0f) << "one bite";
  // The bite fell within the first two frames, so with the five after it at least 1.1 s have
  // passed since. The zombie goes without being counted as a kill.
  seconds(1.0f);
  EXPECT_FALSE(ref.get());
  EXPECT_EQ(manager->kills, 0);
}

TEST_F(Scripted, SpawnerUsesPointsOneTwoZeroOneAtTheIntervalAndNamesCopiesEnemy) {
  gw::Object& target = at("Target", {0, 0, -8});
  const gw::Template t = world.makeTemplate("Simple Zombie", [](gw::Object& root) {
    auto& agent = root.addComponent<gw::nav::NavMeshAgent>();
    agent.speed = 0.0f;  // stays where it appeared, to be found by its point
    root.addComponent<AI_For_Zombie>();
  });
  gw::Object& sp = at("Spawner", {0, 0, 0});
  auto& zi = sp.addComponent<ZombieInstantiate>();
  // The points lie more than 8 m apart, so a copy within 0.3 m of one cannot be mistaken for
  // another. The expected order of indices is 1, 2, 0, 1.
  const glm::vec3 points[] = {{-6, 0, 0}, {0, 0, 6}, {6, 0, 0}};
  for (int i = 0; i < 3; ++i) zi.Point.push_back(at("Point " + std::to_string(i), points[i]).ref());
  zi.Zombie = {t};
  zi.Target = target.ref();
  frame();  // the first frame: the first call is 0.1 s after it
  const float t0 = now();
  std::vector<glm::vec3> seen;
  std::vector<float> when;
  std::size_t count = 0;
  // 600 frames are 12 s, enough for the fourth copy at 9.1 s, and they end the loop if the spawner
  // stops early.
  for (int i = 0; i < 600 && seen.size() < 4; ++i) {
    frame();
    const auto all = world.findObjectsOfType<AI_For_Zombie>();
    if (all.size() == count) continue;
    ASSERT_EQ(all.size(), count + 1) << "one at a time";
    count = all.size();
    // Relies on findObjectsOfType listing the newest object last; the recorded order of points
    // depends on it.
    AI_For_Zombie* z = all.back();
    EXPECT_EQ(z->object().name(), "Enemy");
    EXPECT_EQ(z->Target.get(), &target);
    seen.push_back(z->object().transform().position());
    when.push_back(now() - t0);
  }
  ASSERT_EQ(when.size(), 4u);
  // The first copy comes after 0.1 s and the rest at 3 s intervals. The tolerance of one and a
  // half frames, 0.03 s, covers rounding to whole steps.
  const float due[] = {0.1f, 3.1f, 6.1f, 9.1f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(when[i], due[i], 1.5f * kDt) << "copy " << i;
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_LT(glm::distance(seen[0], points[1]), 0.3f);
  EXPECT_LT(glm::distance(seen[1], points[2]), 0.3f);
  EXPECT_LT(glm::distance(seen[2], points[0]), 0.3f);
  EXPECT_LT(glm::distance(seen[3], points[1]), 0.3f);
  // The loop stops in the frame that brought the fourth copy, so one more frame lets it set its
  // destination before the check.
  frame();
  for (AI_For_Zombie* z : world.findObjectsOfType<AI_For_Zombie>()) {
    auto* agent = z->object().getComponent<gw::nav::NavMeshAgent>();
    EXPECT_LT(glm::distance(agent->destination(), glm::vec3(0, 0, -8)), 0.3f)
        << "walks to where the target was";
  }
}

class Bomber : public Scripted {
 protected:
  // The base SetUp has to come first, as it creates the manager object and the player used here.
  // The player moves to 40 m before the first frame because the fixture parks it at z 30, right on
  // the alert distance.
  void SetUp() override {
    Scripted::SetUp();
    alert = &world.find(scene::kMissionManager)->addComponent<ExtraItemADs>();
    gw::Object& b = at("Bomber", {0, 0, 0});
    b.setLayer(kit::layer::kSuicideBomber);
    b.addComponent<gw::anim::AnimatorComponent>(controller({"Idle"}, 2), gw::anim::SkeletonKind::Humanoid);
    bomber = &b.addComponent<Suicide>();
    bomber->Target = player->ref();
    place(*player, {0, 0, 40});
    frame();
  }
  ExtraItemADs* alert = nullptr;
  Suicide* bomber = nullptr;
};

TEST_F(Bomber, ShowsTheAlertOnceBelowThirtyMetresAndGoesOffBelowThree) {
  EXPECT_EQ(alert->alerts, 0);
  place(*player, {0, 0, 29});
  frame();
  EXPECT_EQ(alert->alerts, 1);
  EXPECT_FLOAT_EQ(bomber->anim.get()->GetLayerWeight(1), 0.3f);
  place(*player, {0, 0, 20});
  // Three more frames inside the range: an alert raised per frame would bring the count to 4.
  frame(3);
  EXPECT_EQ(alert->alerts, 1) << "once";
  EXPECT_TRUE(manager->timeovers.empty());
  place(*player, {0, 0, 2.9f});
  frame();
  // An ASSERT, because the next line indexes the list and an empty one must end the test here.
  ASSERT_EQ(manager->timeovers.size(), 1u);
  EXPECT_LT(glm::distance(manager->timeovers[0], glm::vec3(0)), 1e-4f) << "the explosion is at the bomber";
  EXPECT_TRUE(bomber->isDead);
  EXPECT_FALSE(bomber->object().activeSelf());
  // The flag is static, so it outlives this bomber and its world.
  EXPECT_TRUE(Suicide::endedMission);
}

TEST_F(Bomber, AShotBomberFailsTheMissionTheSameWay) {
  kit::Shot shot;
  shot.damage = 30.0f;
  // The player is still 40 m away, so nearness cannot be the cause. No frame follows either: the
  // mission has to fail within the call itself.
  kit::dispatchPlayerShot(bomber->object(), shot);
  ASSERT_EQ(manager->timeovers.size(), 1u);
  EXPECT_LT(glm::distance(manager->timeovers[0], glm::vec3(0)), 1e-4f);
  EXPECT_TRUE(bomber->isDead);
}

TEST_F(Bomber, WithoutAManagerItNeitherKillsNorCountsAsGoneOff) {
  // This also takes away the ExtraItemADs on the same object, so alert must not be used from here
  // on.
  world.destroy(*world.find(scene::kMissionManager));
  frame();
  bomber->Attack();
  EXPECT_FALSE(bomber->isDead);
  EXPECT_FALSE(Suicide::endedMission);
}

TEST_F(Scripted, CarReachingP2StartsItsFireAndRemovesItsRidersTwoSecondsLater) {
  gw::Object& p1 = at("P1", {0, 0, -5});
  gw::Object& p2 = at("P2", {8, 0, -5});
  gw::Object& car = at("Car", {0, 0, 5});
  gw::Object& fire = at("Fire", {0, 0, 0}, &car);
  fire.setActive(false);
  auto& cm = car.addComponent<CarMovement>();
  cm.P1 = p1.ref();
  cm.P2 = p2.ref();
  cm.Fire = fire.ref();
  for (int i = 0; i < 2; ++i) {
    gw::Object& rider = at("Rider", {0, 1, 5}, &car);
    // The animator sits on a child named Zombie, while the car's list holds the outer rider; the
    // check below looks it up by that name.
    gw::Object& inner = at("Zombie", {0, 1, 5}, &rider);
    inner.addComponent<gw::anim::AnimatorComponent>(controller({"Idle", "carattack"}),
                                                    gw::anim::SkeletonKind::Humanoid);
    cm.Zombie.push_back(rider.ref());
  }
  frame();
  EXPECT_EQ(cm.behavior, "FirstTarget");
  EXPECT_EQ(
      cm.Zombie[0].get()->findChild("Zombie")->getComponent<gw::anim::AnimatorComponent>()->currentState(),
      "carattack");
  // The car is moved by hand instead of driven: 0.4 m from P1 counts as reached, and below 0.8 m
  // from P2 does too.
  car.transform().setPosition({0, 0, -4.6f});
  frame();
  EXPECT_EQ(cm.behavior, "SecondTarget");
  car.transform().setPosition({7.2f, 0, -5});
  frame();
  EXPECT_EQ(cm.behavior, "default");
  EXPECT_TRUE(cm.IsReachAtTarget);
  EXPECT_TRUE(fire.activeSelf());
  // 1.9 s and then 0.2 s more bracket the two-second delay: the riders are there just before it
  // and gone just after.
  seconds(1.9f);
  EXPECT_TRUE(cm.Zombie[0].get());
  seconds(0.2f);
  EXPECT_FALSE(cm.Zombie[0].get());
  EXPECT_FALSE(cm.Zombie[1].get());
}

TEST_F(Scripted, DogSceneEndsTheFlyThroughAfterEatingBarkingAndTheBite) {
  gw::Object& cam = at("Camera", {0, 3, 10});
  auto& fly = cam.addComponent<FlythroughCameraController>();
  gw::Object& other = at("Other Dog", {1, 0, 0});
  other.setActive(false);
  gw::Object& dog = at("Dog", {0, 0, 0});
  auto& de = dog.addComponent<DogEating>();
  de.timestop = 2.0f;
  // The camera serves both as the fly-through to end and as the dog's target.
  de.FlyingCAmera = cam.ref();
  de.OtherDog = other.ref();
  de.Target = cam.ref();
  const gw::ObjectRef ref = dog.ref();
  frame();
  const float t0 = now();
  EXPECT_TRUE(other.activeSelf());
  // The end is due at 2 + 2.5 + 1.5 = 6 s, with the first part taken from timestop. The checks at
  // 5.9 s and 6.1 s enclose it.
  seconds(5.9f);
  EXPECT_EQ(fly.ends, 0);
  seconds(0.2f);
  EXPECT_EQ(fly.ends, 1);
  // The waits follow one another and each can run over to the next step, hence a tolerance of four
  // frames, 0.08 s.
  EXPECT_NEAR(fly.endedAt - t0, 2.0f + 2.5f + 1.5f, 4 * kDt);
  frame();
  EXPECT_FALSE(ref.get());
}

TEST_F(Scripted, SnowmanHidesUntilSeenNearAndHidesAgainUnseenFar) {
  gw::Object& camObj = at("Cam", {0, 1.5f, 10});
  auto& cam = camObj.addComponent<gw::render::CameraComponent>();
  gw::Object& s = at("Snowman", {0, 0, 0});
  gw::Object& body = at("Body", {0, 1, 0}, &s);
  body.addComponent<gw::render::MeshRenderer>(gw::render::MeshDesc::sphere(0.6f));
  body.addComponent<gw::anim::AnimatorComponent>(controller({"snowman_hide", "idle"}),
                                                 gw::anim::SkeletonKind::Stacked);
  auto& sm = s.addComponent<snowman>();
  sm.targetObj = camObj.ref();
  sm.seeDistance = 20.0f;
  struct Case {
    glm::vec3 camAt;
    float yaw;
    const char* want;
  };
  // The order matters, since the snowman keeps its state from case to case. At 30 m in view it
  // stays hidden in the first case but stays idle in the fourth, having been woken in the third.
  // Yaw 0 looks along -Z, from the camera towards the snowman.
  const Case cases[] = {
      {{0, 1.5f, 30}, 0.0f, "hidden"},    // seen but too far
      {{0, 1.5f, 10}, 180.0f, "hidden"},  // near but looking away
      {{0, 1.5f, 10}, 0.0f, "idle"},      // seen near
      {{0, 1.5f, 30}, 0.0f, "idle"},      // far but still seen
      {{0, 1.5f, 30}, 180.0f, "hidden"},  // unseen and far
  };
  for (const Case& c : cases) {
    camObj.transform().setPosition(c.camAt);
    camObj.transform().setEulerAngles({0, c.yaw, 0});
    frame();
    EXPECT_EQ(sm.behaviour, c.want) << "camera at z " << c.camAt.z << " yaw " << c.yaw;
    // The first two cases are left out: the animator's flag is compared only from the case that
    // first changes the state. The address test works because c refers to the array element
    // itself.
    if (&c != &cases[0] && &c != &cases[1]) {
      EXPECT_EQ(sm.anim.get()->GetBool("hidden"), sm.behaviour == "hidden");
    }
  }
  (void)cam;
  // It faces its target about the vertical axis only.
  seconds(2.0f);
  // The camera is 30 m away and 1.5 m up, so tilting towards it would give a vertical part of
  // about 0.05, far above the tolerance.
  const glm::vec3 f = s.transform().forward();
  EXPECT_NEAR(f.y, 0.0f, 1e-4f);
  EXPECT_GT(f.z, 0.9f);
}

TEST_F(Scripted, SnowmanExplodesOnTheCarsSuspensionOnlyWhenNotHidden) {
  gw::Object& s = at("Snowman", {0, 0, 0});
  auto& sm = s.addComponent<snowman>();
  sm.exploderObj = world.makeTemplate("Snow Burst", [](gw::Object&) {});
  gw::Object& susp = at("colSuspension", {0, 0, 0});
  auto& col = susp.addComponent<gw::physics::BoxCollider>();
  // With no target set, the snowman is still hidden after this frame, which the first contact
  // needs.
  frame();
  // The contact is delivered by a direct call, so the test does not depend on physics finding an
  // overlap.
  sm.onTriggerEnter(col);
  EXPECT_TRUE(s.activeSelf()) << "hidden: nothing";
  sm.behaviour = "idle";
  const gw::ObjectRef ref = s.ref();
  sm.onTriggerEnter(col);
  // Lets the removal take effect before the reference is checked. The burst is then found under
  // its template's name.
  frame();
  EXPECT_FALSE(ref.get());
  EXPECT_TRUE(world.find("Snow Burst"));
}

TEST_F(Scripted, ICanSeeIsInsideTheViewportAndInFrontOfTheCamera) {
  gw::Object& camObj = at(scene::kMainCamera, {0, 0, 0});
  auto& cam = camObj.addComponent<gw::render::CameraComponent>();
  cam.fieldOfView = 90.0f;
  // The component is given no camera; the only one in the scene carries the main camera's name.
  auto& ev = at("Enemy", {0, 0, -5}).addComponent<EnemyVisible>();
  frame();
  const float aspect = 16.0f / 9.0f;
  // Half of 90 degrees is 45, so at 5 m the half height is 5 x tan 45 = 5 and the half width 5 x
  // 16/9, about 8.89.
  const float edgeX = 5.0f * aspect;  // at 5 m the view is 5 m above and below the middle
  struct Case {
    glm::vec3 p;
    bool seen;
  };
  // The points lie just inside and just outside each tested edge, such as x 8.71 and 9.07. Those
  // behind need their depth checked: dividing by a negative depth mirrors them, so 0.1 at 5 m
  // behind would still land near the middle of the view.
  const Case cases[] = {
      {{0, 0, -5}, true},       {{edgeX * 0.98f, 0, -5}, true}, {{edgeX * 1.02f, 0, -5}, false},
      {{0, 4.9f, -5}, true},    {{0, 5.1f, -5}, false},         {{0, -5.1f, -5}, false},
      {{0, 0, 5}, false},  // behind
      {{0.1f, 0.1f, 5}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ev.I_Can_See(c.p), c.seen) << c.p.x << " " << c.p.y << " " << c.p.z;
}

TEST_F(Scripted, HealthBarShowsOnlyWithinFifteenMetres) {
  gw::Object& camObj = at(scene::kMainCamera, {0, 0, 0});
  camObj.addComponent<gw::render::CameraComponent>();
  gw::Object& e = at("Enemy", {0, 0, -14.9f});
  gw::Object& bar = at("Bar", {0, 2, 0}, &e);
  // Starts switched off, so the first check proves that the component turned it on.
  bar.setActive(false);
  auto& ev = e.addComponent<EnemyVisible>();
  ev.HealthBar = bar.ref();
  frame();
  EXPECT_TRUE(bar.activeSelf());
  // Exactly 15 m already counts as too far: the limit itself is outside.
  e.transform().setPosition({0, 0, -15.0f});
  frame();
  EXPECT_FALSE(bar.activeSelf());
}

TEST_F(Scripted, ScreamingZombieScreamsWithinFourAndAHalfMetresAndIsGoneTwoSecondsLater) {
  place(*player, {0, 0, 10});
  gw::Object& holder = at("Scream Zombie", {0, 0, 0});
  gw::Object& inner = at("Zombie", {0, 0, 0}, &holder);
  gw::Object& model = at("Zombie", {0, 0, 0}, &inner);
  // The animator is two levels below the object with the behaviour, and both levels are named
  // Zombie, so the search has to get past the first.
  auto* a = &model.addComponent<gw::anim::AnimatorComponent>(controller({"Zombie Idle", "Scream"}),
                                                             gw::anim::SkeletonKind::Humanoid);
  auto& ac = holder.addComponent<AttackonCamera>();
  ac.Target = player->ref();
  frame();
  EXPECT_EQ(a->currentState(), "Zombie Idle");
  place(*player, {0, 0, 4.4f});
  frame();
  EXPECT_EQ(a->currentState(), "Scream");
  EXPECT_EQ(ac.behavior, "default");
  // The scream began in the frame above, so the 2.05 s below reach just past its two-second end.
  // The removal takes the animator with it, and a must not be read afterwards.
  const gw::ObjectRef ref = holder.ref();
  seconds(2.05f);
  EXPECT_FALSE(ref.get());
}

TEST_F(Scripted, LaughingZombieAttacksWithinSixAndRemovesItsGroupTenSecondsLater) {
  gw::Object& group = at("All Zombie", {0, 0, 0});
  gw::Object& z = at("Laughing", {0, 0, 0}, &group);
  auto* a = &z.addComponent<gw::anim::AnimatorComponent>(controller({"Idle", "attack"}),
                                                         gw::anim::SkeletonKind::Humanoid);
  auto& el = z.addComponent<EvilLaughing3level>();
  el.Target = player->ref();
  // The group is the parent of the attacking zombie, so removing it removes the attacker and its
  // component too.
  el.AllZombie = group.ref();
  place(*player, {0, 0, 5.9f});
  frame();
  EXPECT_EQ(a->currentState(), "attack");
  EXPECT_EQ(el.behavior, "default");
  // Only this reference stays usable after the removal. The checks at 9.9 s and 10.1 s enclose the
  // ten-second delay.
  const gw::ObjectRef ref = group.ref();
  seconds(9.9f);
  EXPECT_TRUE(ref.get());
  seconds(0.2f);
  EXPECT_FALSE(ref.get());
}

}  // namespace
