/*
 * Runs the animator component inside a stepped World and reads back its effect on time, events,
 * log and bone positions. The fixture gives one zombie object an animator with its own controller,
 * and frames() steps the world, so animation progress in these tests comes from world.step(). The
 * controller's states last 1 s at speed 1, which makes normalized time equal to elapsed seconds.
 * Events travel from a state's event list through the animator to operations that behaviours on
 * the same object registered in bind().
 */
#include "engine/anim/animator_component.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/log.h"

namespace gw::anim {
namespace {

// Ten frames make one pass of a 1 s state, and the event at 0.35 falls between the third and
// fourth frame, clear of rounding.
constexpr float kFrame = 0.1f;

// Counts the animation events it is sent by name.
struct Striker : Behaviour {
  GW_COMPONENT(Striker, Behaviour)
 public:
  int effects = 0;
  int damage = 0;
  // An event finds its operation by the string given here, so these names must match the
  // controller's event texts; "hit(3)" reaches hit with amount 3.
  static void bind(Binder<Striker>& b) {
    b.op("attackeffectf", &Striker::attackeffectf);
    b.op("hit", &Striker::hit);
  }
  void attackeffectf() { ++effects; }
  void hit(int amount) { damage += amount; }
};

struct Bystander : Behaviour {
  GW_COMPONENT(Bystander, Behaviour)
};

std::shared_ptr<const AnimController> controller(std::string name) {
  auto c = std::make_shared<AnimController>();
  c->name = std::move(name);
  AnimLayerDesc base;
  base.defaultState = "Idle";
  base.states = {
      {"Idle", 1.0f, true, 1.0f, {}, {}},
      {"Attack", 1.0f, false, 1.0f, {{"attackeffectf", 0.35f}, {"hit(3)", 0.5f}}, {}},
      {"Growl", 1.0f, true, 1.0f, {{"growlsound", 0.5f}}, {}},
  };
  c->layers = {base};
  return c;
}

struct AnimatorComponentTest : ::testing::Test {
  // Must stay ahead of the two references below: members are initialised in declaration order, and
  // zombie needs the world, animator the zombie.
  World world;
  Object& zombie = world.createObject("Zombie");
  AnimatorComponent& animator =
      zombie.addComponent<AnimatorComponent>(controller(testName()), SkeletonKind::Humanoid);

  static std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }
};

TEST_F(AnimatorComponentTest, EventCallsTheNamedOperationOnTheObjectsBehaviours) {
  auto& striker = zombie.addComponent<Striker>();
  zombie.addComponent<Bystander>();
  EXPECT_TRUE(animator.Play("Attack"));
  frames(3);  // 0.3 s: before the strike
  EXPECT_EQ(striker.effects, 0);
  // Time 0.4 has passed 0.35 but not yet the hit at 0.5.
  frames(1);
  EXPECT_EQ(striker.effects, 1);
  EXPECT_EQ(striker.damage, 0);
  frames(2);  // the event's argument reaches the operation
  EXPECT_EQ(striker.damage, 3);
  frames(10);  // a one-shot state passes its events once
  EXPECT_EQ(striker.effects, 1);
}

TEST_F(AnimatorComponentTest, MissingEventOperationIsLoggedOncePerController) {
  // Both characters share one controller, as every zombie of a kind does.
  auto shared = controller("growlers");
  animator.setController(shared);
  Object& other = world.createObject("Zombie2");
  auto& second = other.addComponent<AnimatorComponent>(shared, SkeletonKind::Humanoid);
  animator.Play("Growl");
  second.Play("Growl");
  // Taken after both Play calls, so the count covers what the frames log: each animator passes 0.5
  // at least twice, giving four or more unanswered events but one line.
  const std::size_t mark = logCount();
  frames(25);  // both loop the state twice
  std::size_t lines = 0;
  for (const auto& l : logSince(mark))
    if (l.find("'growlsound'") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1u);
}

TEST_F(AnimatorComponentTest, LateSystemAdvancesByTheScaledDelta) {
  frames(3);
  EXPECT_NEAR(animator.normalizedTime(), 0.3f, 1e-4f);
  world.setTimeScale(0.0f);
  frames(3);
  EXPECT_NEAR(animator.normalizedTime(), 0.3f, 1e-4f);

  animator.unscaledTime = true;  // a menu figure keeps moving while play is frozen
  frames(2);
  EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-4f);

  // unscaledTime is still true, so restoring the scale changes nothing here and the standstill is
  // due to the disable alone.
  world.setTimeScale(1.0f);
  animator.setEnabled(false);
  frames(2);
  EXPECT_NEAR(animator.normalizedTime(), 0.5f, 1e-4f);
  animator.setEnabled(true);
  frames(2);  // the enable lands at the next frame's enable step, then it moves again
  EXPECT_NEAR(animator.normalizedTime(), 0.7f, 1e-4f);
}

TEST_F(AnimatorComponentTest, ReadAndDrivenByNameAsAnimator) {
  Component* c = zombie.getComponentByTypeName("Animator");
  ASSERT_EQ(c, &animator);
  auto* b = static_cast<Behaviour*>(c);
  EXPECT_TRUE(b->callOp("Play", Arg(std::string("Growl"))));
  EXPECT_TRUE(animator.isName(0, "Growl"));
  EXPECT_EQ(c->type().findField("state")->get(c).s, "Growl");
}

TEST_F(AnimatorComponentTest, WithoutControllerEverythingIsInert) {
  Object& prop = world.createObject("Prop");
  auto& empty = prop.addComponent<AnimatorComponent>();
  EXPECT_FALSE(empty.Play("Idle"));
  EXPECT_EQ(empty.currentState(), "");
  frames(2);
  // Without a controller the component still yields one segment per joint of the humanoid
  // skeleton.
  EXPECT_EQ(empty.boneSegments().size(), std::size_t(jointCount(SkeletonKind::Humanoid)));
}

TEST_F(AnimatorComponentTest, FigureFacesItsObjectsForward) {
  zombie.transform().setPosition({4.0f, 0.0f, -2.0f});
  zombie.transform().setEulerAngles({0.0f, 70.0f, 0.0f});
  const auto joints = animator.jointTransforms();
  const glm::vec3 origin = zombie.transform().position();
  // Column 3 of a joint matrix holds its world position; subtracting the object's position leaves
  // an offset to compare with the object's axes.
  const glm::vec3 leftArm = glm::vec3(joints[humanoid::UpperArmL][3]) - origin;
  const glm::vec3 rightArm = glm::vec3(joints[humanoid::UpperArmR][3]) - origin;
  // The figure's left (+x when modelled) is on the object's left, so it looks along forward.
  EXPECT_LT(glm::dot(leftArm, zombie.transform().right()), 0.0f);
  EXPECT_GT(glm::dot(rightArm, zombie.transform().right()), 0.0f);
  EXPECT_GT(glm::dot(leftArm, zombie.transform().up()), 1.0f);  // shoulders stand above the feet

  const auto bones = animator.boneSegments();
  ASSERT_EQ(bones.size(), joints.size());
  EXPECT_NEAR(glm::distance(bones[humanoid::UpperArmL].start, glm::vec3(joints[humanoid::UpperArmL][3])),
              0.0f, 1e-4f);
}

TEST_F(AnimatorComponentTest, DestroyedAnimatorLeavesTheService) {
  frames(1);
  auto* service = world.service<AnimationService>();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->animatorCount(), 1u);
  // The zombie and animator references must not be used once the frames below have run.
  world.destroy(zombie);
  frames(2);
  EXPECT_EQ(service->animatorCount(), 0u);
}

}  // namespace
}  // namespace gw::anim
