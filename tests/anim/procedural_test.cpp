/*
 * Checks procedural poses as numbers. statePose() turns a skeleton kind, state name and phase into
 * a pose, blendPoses() mixes two, animatorPose() combines an animator's fades and layers into one,
 * and boneSegments() places the result in space. The helpers compare poses either loosely, by
 * summed distance, or bit for bit. Expected animator results are built by calling statePose() at
 * phases worked out by hand, so the layered tests rest on the pose tests before them.
 */
#include "engine/anim/procedural.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

namespace gw::anim {
namespace {

// Sums translation lengths and rotation gaps, so the result suits thresholds and is not a length
// in any unit. The absolute value of the dot treats q and -q, which are the same rotation, as
// equal. Both poses must have the same joints: the loop runs over those of a and uses the index on
// b.
float poseDistance(const Pose& a, const Pose& b) {
  float d =
      glm::length(a.rootOffset - b.rootOffset) + (1.0f - std::abs(glm::dot(a.rootRotation, b.rootRotation)));
  for (std::size_t i = 0; i < a.joints.size(); ++i) {
    d += 1.0f - std::abs(glm::dot(a.joints[i].rotation, b.joints[i].rotation));
    d += glm::length(a.joints[i].offset - b.joints[i].offset);
  }
  return d;
}

// Bit-for-bit the same pose.
bool identical(const Pose& a, const Pose& b) {
  // Kind and joint count are compared first so that the loop can index both poses. Unlike in
  // poseDistance, q and -q differ here.
  if (a.kind != b.kind || a.joints.size() != b.joints.size() || a.rootOffset != b.rootOffset ||
      a.rootRotation != b.rootRotation)
    return false;
  for (std::size_t i = 0; i < a.joints.size(); ++i)
    if (a.joints[i].rotation != b.joints[i].rotation || a.joints[i].offset != b.joints[i].offset)
      return false;
  return true;
}

float jointDistance(const Pose& a, const Pose& b, int joint) {
  return 1.0f - std::abs(glm::dot(a.joints[static_cast<std::size_t>(joint)].rotation,
                                  b.joints[static_cast<std::size_t>(joint)].rotation));
}

struct NameCase {
  SkeletonKind kind;
  const char* state;
  Motion motion;
};

class StateNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(StateNames, FindTheirMotion) {
  EXPECT_EQ(motionForState(GetParam().kind, GetParam().state), GetParam().motion) << GetParam().state;
}

// The skeleton kind matters as well as the name: "attack" gives Leap on a quadruped, whereas
// "attackoncar1" gives Attack on a humanoid. In these cases a humanoid death falls backward unless
// its name says forward or ends in 2, and the misspelled "Idlle2" still counts as idle.
INSTANTIATE_TEST_SUITE_P(
    SceneNames, StateNames,
    ::testing::Values(NameCase{SkeletonKind::Humanoid, "Zombie Idle", Motion::Idle},
                      NameCase{SkeletonKind::Humanoid, "Talk", Motion::Idle},
                      NameCase{SkeletonKind::Humanoid, "Walk", Motion::Walk},
                      NameCase{SkeletonKind::Humanoid, "Run", Motion::Run},
                      NameCase{SkeletonKind::Humanoid, "attackoncar1", Motion::Attack},
                      NameCase{SkeletonKind::Humanoid, "hit", Motion::Hit},
                      NameCase{SkeletonKind::Humanoid, "Scream", Motion::Scream},
                      NameCase{SkeletonKind::Humanoid, "Bite", Motion::Bite},
                      NameCase{SkeletonKind::Humanoid, "Death", Motion::DeathBackward},
                      NameCase{SkeletonKind::Humanoid, "death1", Motion::DeathBackward},
                      NameCase{SkeletonKind::Humanoid, "death_1", Motion::DeathBackward},
                      NameCase{SkeletonKind::Humanoid, "Die backwards", Motion::DeathBackward},
                      NameCase{SkeletonKind::Humanoid, "death_2", Motion::DeathForward},
                      NameCase{SkeletonKind::Humanoid, "Die forward", Motion::DeathForward},
                      NameCase{SkeletonKind::Humanoid, "Empty", Motion::None},
                      NameCase{SkeletonKind::Quadruped, "Idlle2", Motion::Idle},
                      NameCase{SkeletonKind::Quadruped, "Barking", Motion::Bark},
                      NameCase{SkeletonKind::Quadruped, "attack", Motion::Leap},
                      NameCase{SkeletonKind::Quadruped, "Run", Motion::Run},
                      NameCase{SkeletonKind::Stacked, "snowman_hide", Motion::Hide},
                      NameCase{SkeletonKind::Stacked, "Idle", Motion::Idle},
                      NameCase{SkeletonKind::Stacked, "", Motion::None}));

struct KindStates {
  SkeletonKind kind;
  std::vector<const char*> states;
};

// Every pair within one list must differ by more than 0.05 at phase 0.4, so names that lead to
// nearly equal poses cannot share a list.
const std::vector<KindStates> kAll{
    {SkeletonKind::Humanoid,
     {"Idle", "Walk", "Run", "Attack", "Hit", "Scream", "Bite", "death_1", "death_2", "Crawl"}},
    {SkeletonKind::Quadruped, {"Idle", "Run", "Barking", "attack", "Death"}},
    {SkeletonKind::Stacked, {"Idle", "snowman_hide"}},
};

TEST(Poses, AreDeterministicFiniteAndDistinct) {
  for (const auto& k : kAll) {
    for (const char* state : k.states) {
      for (int i = 0; i <= 10; ++i) {
        const float phase = static_cast<float>(i) / 10.0f;
        const Pose p = statePose(k.kind, state, phase);
        ASSERT_EQ(static_cast<int>(p.joints.size()), jointCount(k.kind));
        EXPECT_TRUE(identical(p, statePose(k.kind, state, phase))) << state;
        for (const auto& seg : boneSegments(p, glm::mat4(1.0f))) {
          // One sum covers all six coordinates, since a NaN or infinity in any of them makes it
          // non-finite.
          EXPECT_TRUE(
              std::isfinite(seg.start.x + seg.start.y + seg.start.z + seg.end.x + seg.end.y + seg.end.z))
              << state << " " << phase;
        }
      }
    }
    // Starting j after i visits each pair once: 45 pairs for the ten humanoid states.
    for (std::size_t i = 0; i < k.states.size(); ++i)
      for (std::size_t j = i + 1; j < k.states.size(); ++j)
        EXPECT_GT(poseDistance(statePose(k.kind, k.states[i], 0.4f), statePose(k.kind, k.states[j], 0.4f)),
                  0.05f)
            << k.states[i] << " vs " << k.states[j];
  }
}

TEST(Poses, UnknownNamesStandIdle) {
  for (const auto& k : kAll)
    EXPECT_TRUE(identical(statePose(k.kind, "Fly Away", 0.3f), statePose(k.kind, "Idle", 0.3f)));
}

float lowest(const Pose& p) {
  // Far above the figures here, so the first bone replaces it; a pose without bones would return
  // it unchanged.
  float y = 1e9f;
  for (const auto& s : boneSegments(p, glm::mat4(1.0f)))
    y = std::min({y, s.start.y - s.radius, s.end.y - s.radius});
  return y;
}
float highest(const Pose& p) {
  float y = -1e9f;
  for (const auto& s : boneSegments(p, glm::mat4(1.0f)))
    y = std::max({y, s.start.y + s.radius, s.end.y + s.radius});
  return y;
}

TEST(Poses, StandingFiguresRestOnTheGround) {
  EXPECT_NEAR(lowest(statePose(SkeletonKind::Humanoid, "Idle", 0.0f)), 0.0f, 0.05f);
  EXPECT_GT(highest(statePose(SkeletonKind::Humanoid, "Idle", 0.0f)), 1.7f);
  EXPECT_NEAR(lowest(statePose(SkeletonKind::Quadruped, "Idle", 0.0f)), 0.0f, 0.05f);
  EXPECT_NEAR(lowest(statePose(SkeletonKind::Stacked, "Idle", 0.0f)), 0.0f, 0.05f);
}

TEST(Poses, DeathsEndLyingOnTheGroundOnTheRightSide) {
  struct Case {
    const char* state;
    float headSide;  // sign of the head's z once down: backwards is behind the feet
  };
  for (const Case c : {Case{"death_1", -1.0f}, Case{"death_2", 1.0f}}) {
    const Pose down = statePose(SkeletonKind::Humanoid, c.state, 1.0f);
    const auto bones = boneSegments(down, glm::mat4(1.0f));
    EXPECT_LT(bones[humanoid::Pelvis].start.y, 0.3f) << c.state;
    EXPECT_LT(bones[humanoid::Head].end.y, 0.45f) << c.state;
    // The sign folds both falls into one check: a head at z = -1.4 with headSide -1 gives 1.4,
    // which passes.
    EXPECT_GT(bones[humanoid::Head].end.z * c.headSide, 1.2f) << c.state;
    EXPECT_GT(lowest(down), -0.06f) << c.state;  // resting on, not sunk into, the ground
    // A phase past the end must hold the final pose and not wrap back to standing.
    EXPECT_TRUE(identical(down, statePose(SkeletonKind::Humanoid, c.state, 3.0f)));  // it stays down
    EXPECT_GT(highest(statePose(SkeletonKind::Humanoid, c.state, 0.0f)), 1.7f) << c.state;
  }
}

TEST(Poses, SnowmanHideSinksAndDogLeapLeavesTheGround) {
  EXPECT_LT(highest(statePose(SkeletonKind::Stacked, "snowman_hide", 1.0f)), 0.8f);
  // lowest() covers every bone, so this needs all the feet off the ground at mid-leap.
  EXPECT_GT(lowest(statePose(SkeletonKind::Quadruped, "attack", 0.5f)), 0.2f);
}

TEST(Poses, BlendEndsAreTheSourceAndTarget) {
  const Pose a = statePose(SkeletonKind::Humanoid, "Walk", 0.2f);
  const Pose b = statePose(SkeletonKind::Humanoid, "Attack", 0.4f);
  // The ends must come back bit for bit, so a blend that rounds at weight 0 or 1 fails.
  EXPECT_TRUE(identical(blendPoses(a, b, 0.0f), a));
  EXPECT_TRUE(identical(blendPoses(a, b, 1.0f), b));
  const Pose mid = blendPoses(a, b, 0.5f);
  // Halfway must be about as far from a as from b; the tolerance is 5% of the full distance.
  EXPECT_NEAR(poseDistance(a, mid), poseDistance(mid, b), 0.05f * poseDistance(a, b));
}

// No default states are named, so the layers start in Walk and Empty. Run lasts 0.6 s, so seconds
// and phase differ for it: 0.2 s is phase 1/3.
std::shared_ptr<const AnimController> layered() {
  auto c = std::make_shared<AnimController>();
  c->name = "pose_zombie";
  AnimLayerDesc base;
  base.states = {{"Walk", 1.0f, true, 1.0f, {}, {}}, {"Run", 0.6f, true, 1.0f, {}, {}}};
  AnimLayerDesc upper;
  upper.mask = LayerMask::UpperBody;
  upper.states = {{"Empty", 1.0f, true, 1.0f, {}, {}}, {"Attack", 1.0f, true, 1.0f, {}, {}}};
  c->layers = {base, upper};
  return c;
}

TEST(AnimatorPose, CrossFadeStartsAtTheSourceAndEndsAtTheTarget) {
  Animator a(layered());
  a.update(0.3f);
  a.crossFade("Run", 0.4f, 0);
  EXPECT_NEAR(
      poseDistance(animatorPose(a, SkeletonKind::Humanoid), statePose(SkeletonKind::Humanoid, "Walk", 0.3f)),
      0.0f, 1e-5f);
  // Halfway through the 0.4 s fade, Walk has gone on to 0.5 and Run stands at 0.2 / 0.6; the blend
  // must match neither.
  a.update(0.2f);
  const Pose mid = animatorPose(a, SkeletonKind::Humanoid);
  EXPECT_GT(poseDistance(mid, statePose(SkeletonKind::Humanoid, "Walk", 0.5f)), 0.01f);
  EXPECT_GT(poseDistance(mid, statePose(SkeletonKind::Humanoid, "Run", 0.2f / 0.6f)), 0.01f);
  a.update(0.2f);
  EXPECT_NEAR(poseDistance(animatorPose(a, SkeletonKind::Humanoid),
                           statePose(SkeletonKind::Humanoid, "Run", 0.4f / 0.6f)),
              0.0f, 1e-5f);
}

TEST(AnimatorPose, UpperBodyLayerSwingsTheArmsOverTheWalkingLegs) {
  Animator a(layered());
  a.update(0.25f);
  const Pose walk = statePose(SkeletonKind::Humanoid, "Walk", 0.25f);
  EXPECT_NEAR(poseDistance(animatorPose(a, SkeletonKind::Humanoid), walk), 0.0f,
              1e-5f);  // "Empty" adds nothing

  // Starting Attack at 0.4 without an update allows a comparison with statePose at exactly that
  // phase. The arm must then come from Attack, while the leg and root stay with Walk because the
  // layer is masked to the upper body.
  a.play("Attack", 1, 0.4f);
  const Pose attack = statePose(SkeletonKind::Humanoid, "Attack", 0.4f);
  const Pose full = animatorPose(a, SkeletonKind::Humanoid);
  EXPECT_NEAR(jointDistance(full, attack, humanoid::UpperArmL), 0.0f, 1e-5f);
  EXPECT_NEAR(jointDistance(full, walk, humanoid::UpperLegL), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::length(full.rootOffset - walk.rootOffset), 0.0f, 1e-6f);

  a.setLayerWeight(1, 0.3f);
  const Pose partial = animatorPose(a, SkeletonKind::Humanoid);
  EXPECT_GT(jointDistance(partial, walk, humanoid::UpperArmL), 1e-3f);
  EXPECT_GT(jointDistance(partial, attack, humanoid::UpperArmL), 1e-3f);
  // Attack is still the layer's state, but at zero weight nothing of it shows.
  a.setLayerWeight(1, 0.0f);
  EXPECT_NEAR(poseDistance(animatorPose(a, SkeletonKind::Humanoid), walk), 0.0f, 1e-5f);
}

TEST(BoneSegments, FollowTheFiguresPlacement) {
  const Pose p = statePose(SkeletonKind::Quadruped, "Run", 0.3f);
  // The matrices apply from the right: scale by 2, then a quarter turn about y, then the move. The
  // scale is uniform, which is why each radius simply doubles.
  const glm::mat4 place = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(5, 0, -2)),
                                                 glm::radians(90.0f), glm::vec3(0, 1, 0)),
                                     glm::vec3(2.0f));
  const auto local = boneSegments(p, glm::mat4(1.0f));
  const auto world = boneSegments(p, place);
  ASSERT_EQ(local.size(), world.size());
  for (std::size_t i = 0; i < local.size(); ++i) {
    const glm::vec3 expected = glm::vec3(place * glm::vec4(local[i].end, 1.0f));
    EXPECT_NEAR(glm::distance(world[i].end, expected), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(world[i].radius, 2.0f * local[i].radius);
  }
  // Spheres are points with a radius.
  const auto snow = boneSegments(restPose(SkeletonKind::Stacked), glm::mat4(1.0f));
  EXPECT_EQ(snow[stacked::Head].shape, BoneShape::Sphere);
  EXPECT_EQ(snow[stacked::Head].start, snow[stacked::Head].end);
}

}  // namespace
}  // namespace gw::anim
