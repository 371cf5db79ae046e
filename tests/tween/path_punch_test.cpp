/*
 * Checks the path and punch curves, first as plain functions of a fraction or a time, then as
 * tweens driven by a Tweener. The functions are sampled directly, including at and beyond their
 * ends and with too few points. The tween tests hand a spec to the Tweener, advance it by hand
 * with a scaled and a real time step, and look at what the step callbacks received.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/tween/motion_tweens.h"
#include "engine/tween/path.h"
#include "engine/tween/punch.h"

namespace gw::tween {
namespace {

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Deliberately uneven spacing: shares must be equal per segment, not per distance.
const std::vector<glm::vec3> kPath{{0, 0, 0}, {1, 0, 0}, {1, 2, 10}, {-4, 1, 10}, {-4, 1, 11}};

// Five points make four segments, so point k sits at k/4. Point 1 is reached at 0.25 although the
// first segment is 1 long and the second about 10.2.
TEST(Path, EachPointSitsAtItsEqualShareOfTheFraction) {
  const float n = static_cast<float>(kPath.size() - 1);
  for (std::size_t k = 0; k < kPath.size(); ++k)
    expectNear(pathPoint(kPath, static_cast<float>(k) / n), kPath[k]);
}

TEST(Path, FractionsOutsideTheRangeClampToTheEnds) {
  expectNear(pathPoint(kPath, -3.0f), kPath.front());
  expectNear(pathPoint(kPath, 7.0f), kPath.back());
}

TEST(Path, TwoPointsMakeAStraightLine) {
  const std::vector<glm::vec3> line{{1, 2, 3}, {5, 2, -1}};
  const glm::vec3 dir = glm::normalize(line[1] - line[0]);
  float last = -1.0f;
  for (int i = 0; i <= 20; ++i) {
    const glm::vec3 p = pathPoint(line, static_cast<float>(i) / 20.0f);
    const glm::vec3 rel = p - line[0];
    const float along = glm::dot(rel, dir);
    // The projection onto the line has to give back the whole offset, which leaves no room for a
    // sideways part.
    expectNear(rel, along * dir);  // on the line
    EXPECT_GE(along, last);        // and moving forward
    last = along;
  }
  expectNear(pathPoint(line, 0.5f), (line[0] + line[1]) * 0.5f);
  expectNear(pathTangent(line, 0.0f), dir);
  expectNear(pathTangent(line, 1.0f), dir);
}

// No points give the origin and a single point gives itself. Two equal points have no direction to
// normalise, so the tangent falls back to +z.
TEST(Path, DegeneratePathsAreHarmless) {
  expectNear(pathPoint({}, 0.5f), glm::vec3(0.0f));
  const std::vector<glm::vec3> one{{3, 4, 5}};
  expectNear(pathPoint(one, 0.7f), one[0]);
  const std::vector<glm::vec3> still{{1, 1, 1}, {1, 1, 1}};
  expectNear(pathTangent(still, 0.5f), glm::vec3(0, 0, 1));
}

// At fraction 1 no path is left, so the look-ahead point must lie beyond the last point; otherwise
// there would be no direction to face.
TEST(Path, LookAheadLiesAheadEvenAtTheEnd) {
  for (float f : {0.0f, 0.3f, 0.995f, 1.0f}) {
    const glm::vec3 here = pathPoint(kPath, f);
    const glm::vec3 ahead = pathLookAhead(kPath, f);
    EXPECT_GT(glm::distance(here, ahead), 1e-4f) << f;
    EXPECT_GT(glm::dot(ahead - here, pathTangent(kPath, f)), 0.0f) << f;
  }
}

TEST(Path, MoveAlongPathTweenEndsOnTheLastPoint) {
  Tweener tw;
  std::vector<glm::vec3> positions;
  int ends = 0;
  PathTweenSpec s;
  s.points = kPath;
  s.duration = 10.0f;
  s.onStep = [&](glm::vec3 p, glm::vec3 t) {
    positions.push_back(p);
    EXPECT_NEAR(glm::length(t), 1.0f, 1e-4f);
  };
  s.onEnd = [&] { ++ends; };
  moveAlongPath(tw, 1, std::move(s));
  // 2.5 s of 10 s is fraction 0.25, which is point 1. The next update brings the total to 12.5 s
  // and must stop at the last point.
  tw.update(2.5f, 2.5f);
  tw.update(10.0f, 10.0f);
  ASSERT_EQ(positions.size(), 2u);
  expectNear(positions[0], kPath[1]);
  expectNear(positions[1], kPath.back());
  EXPECT_EQ(ends, 1);
}

TEST(Punch, RestsAtStartAndEndAndStaysWithinTheAmplitude) {
  const glm::vec3 amp{100.0f, 0.0f, -20.0f};
  const float duration = 1.5f;
  expectNear(punchRotationDegrees(amp, duration, 0.0f), glm::vec3(0.0f));
  expectNear(punchRotationDegrees(amp, duration, duration), glm::vec3(0.0f));
  expectNear(punchRotationDegrees(amp, duration, duration + 1.0f), glm::vec3(0.0f));
  // Just before the end the swing has already died down, so the rest at the end comes without a
  // visible jump.
  expectNear(punchRotationDegrees(amp, duration, duration * 0.9999f), glm::vec3(0.0f), 1e-3f);
  float peak = 0.0f;
  for (int i = 1; i < 300; ++i) {
    const glm::vec3 o = punchRotationDegrees(amp, duration, duration * static_cast<float>(i) / 300.0f);
    EXPECT_LE(std::abs(o.x), 100.0f);
    EXPECT_EQ(o.y, 0.0f);                  // an axis without amplitude never moves
    // The ratio is that of the amplitudes: -20 / 100 = -0.2.
    EXPECT_NEAR(o.z, o.x * -0.2f, 1e-3f);  // axes share one oscillation
    peak = std::max(peak, std::abs(o.x));
  }
  EXPECT_GT(peak, 70.0f);  // it is a real kick, not a tremble
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_FLOAT_EQ(std::abs(glm::dot(punchRotation(amp, duration, 0.0f), glm::quat(1, 0, 0, 0))), 1.0f);
}

TEST(Punch, TweenLastStepIsTheRestRotation) {
  Tweener tw;
  std::vector<glm::quat> offsets;
  PunchTweenSpec s;
  s.amplitudeDeg = {20.0f, 0.0f, 0.0f};
  s.duration = 2.0f;
  s.onStep = [&](glm::quat q) { offsets.push_back(q); };
  punchRotationTween(tw, 4, std::move(s));
  tw.update(0.1f, 0.1f);
  tw.update(0.0f, 0.1f);  // frozen: no step
  tw.update(5.0f, 5.0f);
  ASSERT_EQ(offsets.size(), 2u);
  // w is the cosine of half the angle, so this asks for a turn of more than about half a degree.
  EXPECT_LT(std::abs(offsets[0].w), 0.99999f);
  EXPECT_NEAR(std::abs(offsets[1].w), 1.0f, 1e-6f);
  EXPECT_FALSE(tw.hasTweens(4));
}

}  // namespace
}  // namespace gw::tween
