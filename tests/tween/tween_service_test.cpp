/*
 * Tests the tween helpers that work on objects of a World: valueTo, moveAlongPath, punchRotation,
 * stopTweens. Each test starts tweens on the fixture's panel or a behaviour on it, then steps the
 * world in fixed frames and checks the callbacks or the transform. Callbacks are given either as
 * lambdas or as operation names, which are looked up among the behaviours of the object. Objects
 * belong to the world, and their tweens must end with them.
 */
#include "engine/tween/tween_service.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/log.h"

namespace gw::tween {
namespace {

// A quarter is exact in binary, so four frames add up to exactly 1 s and the tests can compare
// whole lists of floats with ==.
constexpr float kFrame = 0.25f;

// Collects what named callbacks deliver. Say is bound with a string parameter so that a test can
// name an operation that exists but cannot take a number.
struct Counter : Behaviour {
  GW_COMPONENT(Counter, Behaviour)
 public:
  std::vector<float> values;
  int done = 0;
  static void bind(Binder<Counter>& b) {
    b.op("UpdateValue", &Counter::UpdateValue);
    b.op("Done", &Counter::Done);
    b.op("Say", &Counter::Say);
  }
  void UpdateValue(float v) { values.push_back(v); }
  void Done() { ++done; }
  void Say(const std::string&) {}
};

// A second behaviour on the same object, answering a name the first lacks.
struct Banner : Behaviour {
  GW_COMPONENT(Banner, Behaviour)
 public:
  int shown = 0;
  static void bind(Binder<Banner>& b) { b.op("ShowBanner", &Banner::ShowBanner); }
  void ShowBanner() { ++shown; }
};

struct TweenHelpers : ::testing::Test {
  TweenHelpers() { world.time().maximumDeltaTime = 1.0f; }
  // Declared before panel and counter, whose initialisers use it; members are built in the order
  // of declaration. Both references are good only while the world keeps the object.
  World world;
  Object& panel = world.createObject("Panel");
  Counter& counter = panel.addComponent<Counter>();
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }
};

TEST_F(TweenHelpers, NamedCallbacksGetEveryStepAndOneEnd) {
  auto& banner = panel.addComponent<Banner>();
  TweenId id = valueTo(counter, 0.0f, 10.0f, 1.0f, {.onUpdate = "UpdateValue", .onComplete = "ShowBanner"});
  ASSERT_TRUE(id);
  // The tween takes four frames of 2.5 each. The two further frames show that neither the step nor
  // the end is repeated.
  frames(6);
  EXPECT_EQ(counter.values, (std::vector<float>{2.5f, 5.0f, 7.5f, 10.0f}));
  EXPECT_EQ(banner.shown, 1);  // found on the object's other behaviour
  EXPECT_FALSE(isTweening(panel));
}

// A bad name must be reported when the tween is started, not at its first step or its end. The id
// is then empty and nothing runs. An empty name means no callback and is not reported, which is
// why each case expects one line.
TEST_F(TweenHelpers, WrongCallbackNameFailsAtStartWithOneLine) {
  struct Case {
    const char* onUpdate;
    const char* onComplete;
    const char* line;
  };
  const Case cases[] = {
      {"UpdateValu", "", "tween: no behaviour on 'Panel' has the operation 'UpdateValu'"},
      {"", "Don", "tween: no behaviour on 'Panel' has the operation 'Don'"},
      {"Say", "", "tween: operation 'Say' on 'Panel' does not take a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::size_t mark = logCount();
    TweenId id = valueTo(counter, 0.0f, 1.0f, 1.0f, {.onUpdate = c.onUpdate, .onComplete = c.onComplete});
    EXPECT_FALSE(id);
    EXPECT_EQ(logSince(mark), std::vector<std::string>{c.line});
    frames(5);
    EXPECT_TRUE(counter.values.empty());
    EXPECT_EQ(counter.done, 0);
  }
}

TEST_F(TweenHelpers, StopTweensCancelsEveryTweenOfTheObjectWithoutEnds) {
  valueTo(counter, 0.0f, 1.0f, 1.0f, {.onUpdate = "UpdateValue", .onComplete = "Done"});
  // Has no step callback but still counts as a tween of the panel, hence the 2 from stopTweens.
  valueTo(counter, 5.0f, 6.0f, 2.0f, {.onComplete = "Done"});
  Object& other = world.createObject("Other");
  int otherSteps = 0;
  // Lasts four of the nine frames: one step before the panel's tweens are stopped and three after.
  valueTo(other.addComponent<Counter>(), 0.0f, 1.0f, 1.0f, {.onUpdate = [&](float) { ++otherSteps; }});
  frames(1);
  EXPECT_EQ(stopTweens(panel), 2u);
  frames(8);
  EXPECT_EQ(counter.values.size(), 1u);
  EXPECT_EQ(counter.done, 0);
  EXPECT_EQ(otherSteps, 4);  // another object's tween runs on
}

TEST_F(TweenHelpers, DestroyedObjectsTweensStopWithoutTouchingIt) {
  Counter* raw = &counter;  // would dangle: the tweens must never reach it again
  int steps = 0;
  int ends = 0;
  valueTo(counter, 0.0f, 1.0f, 1.0f,
          {.onUpdate =
               [&, raw](float v) {
                 ++steps;
                 raw->values.push_back(v);
               },
           .onComplete =
               [&, raw] {
                 ++ends;
                 raw->Done();
               }});
  // These two move and turn the object itself and have no callbacks here; the running count at the
  // end covers them.
  moveAlongPath(panel, {{0, 0, 0}, {1, 0, 0}}, 1.0f);
  punchRotation(panel, {0, 10, 0}, 1.0f);
  frames(1);
  EXPECT_EQ(steps, 1);
  world.destroy(panel);
  frames(1);  // destroy requested: this frame's Late tweens already leave it alone
  frames(6);  // and from now on it is gone
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(installTweens(world).runningCount(), 0u);
}

TEST_F(TweenHelpers, RealTimeTweenRunsWhileTimeIsFrozen) {
  std::vector<float> real;
  std::vector<float> scaled;
  valueTo(counter, 0.0f, 1.0f, 1.0f,
          {.ignoreTimeScale = true, .onUpdate = [&](float v) { real.push_back(v); }});
  valueTo(counter, 0.0f, 1.0f, 1.0f, {.onUpdate = [&](float v) { scaled.push_back(v); }});
  // Set before the first frame, so the scaled tween gets no step at all, not even one with its
  // start value.
  world.setTimeScale(0.0f);
  frames(4);
  EXPECT_EQ(real, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  EXPECT_TRUE(scaled.empty());
}

TEST_F(TweenHelpers, PathMovesTheObjectThroughItsPointsAndTurnsItAlong) {
  bool arrived = false;
  moveAlongPath(panel, {{0, 0, 0}, {0, 0, -4}, {4, 0, -4}}, 1.0f,
                {.orientToPath = true, .onComplete = [&] { arrived = true; }});
  frames(2);  // halfway: the middle point, travelling away from the first
  EXPECT_NEAR(glm::distance(panel.transform().position(), glm::vec3(0, 0, -4)), 0.0f, 1e-4f);
  frames(2);
  EXPECT_TRUE(arrived);
  EXPECT_NEAR(glm::distance(panel.transform().position(), glm::vec3(4, 0, -4)), 0.0f, 1e-4f);
  EXPECT_GT(glm::dot(panel.transform().forward(), glm::vec3(1, 0, 0)), 0.9f);  // last leg heads +x
}

TEST_F(TweenHelpers, PunchSettlesOnTheRotationFromBeforeTheFirstPunch) {
  const glm::quat rest = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  panel.transform().localRotation = rest;
  punchRotation(panel, {0, 20, 0}, 0.9f);
  frames(1);
  EXPECT_LT(std::abs(glm::dot(panel.transform().localRotation, rest)), 0.99999f);  // shaken
  // The panel is off its rest rotation now. Had the second punch taken the current rotation as its
  // rest, the panel would stay turned by whatever the first had added.
  punchRotation(panel, {0, 20, 0}, 0.9f);                                          // again, mid-shake
  // Four frames are 1 s, past the 0.9 s of the second punch.
  frames(4);
  EXPECT_NEAR(std::abs(glm::dot(panel.transform().localRotation, rest)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace gw::tween
