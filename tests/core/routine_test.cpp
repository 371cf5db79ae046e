/*
 * Exercises coroutines that a behaviour starts by name and that the world resumes as it steps.
 * Runner's routines write to trace around their waits, and Fixture steps a world in frames of 1/60
 * s, so the tests can set the trace against the frames gone by. A routine ends by finishing, by
 * being stopped by name or with all others, or when its object is deactivated or destroyed.
 */
#include <gtest/gtest.h>

#include "probe.h"

using namespace gw;

namespace {
struct Runner : Behaviour {
  GW_COMPONENT(Runner, Behaviour)
 public:
  std::vector<std::string> trace;
  Routine waitScaled(float s) {
    trace.push_back("scaled:begin");
    co_await WaitSeconds{s};
    trace.push_back("scaled:end");
  }
  Routine waitReal(float s) {
    trace.push_back("real:begin");
    co_await WaitRealSeconds{s};
    trace.push_back("real:end");
  }
  Routine child() {
    trace.push_back("child:begin");
    co_await WaitSeconds{0.05f};
    trace.push_back("child:end");
  }
  Routine parent() {
    trace.push_back("parent:begin");
    co_await child();
    trace.push_back("parent:after");
  }
  Routine forever() {
    while (true) {
      co_await NextFrame{};
      trace.push_back("tick");
    }
  }
};

struct Fixture : ::testing::Test {
  World w;
  Runner* r = nullptr;
  void SetUp() override {
    r = &w.createObject("r").addComponent<Runner>();
    // One frame passes before the test body, so routines start on an object that has already been
    // through a step.
    w.step(kFrame);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w.step(kFrame);
  }
  bool has(const std::string& s) const {
    return std::find(r->trace.begin(), r->trace.end(), s) != r->trace.end();
  }
};
}  // namespace

TEST_F(Fixture, ScaledWaitStandsStillAtScaleZeroRealWaitDoesNot) {
  w.setTimeScale(0);
  r->startRoutine("s", r->waitScaled(0.1f));
  r->startRoutine("t", r->waitReal(0.1f));
  EXPECT_TRUE(has("scaled:begin")) << "a routine runs to its first wait at once";
  // Ten frames make about 0.167 s, past both 0.1 s waits, but at scale zero the scaled clock gains
  // nothing from them.
  frames(10);
  EXPECT_TRUE(has("real:end"));
  EXPECT_FALSE(has("scaled:end"));
  w.setTimeScale(1);
  frames(10);
  EXPECT_TRUE(has("scaled:end"));
}

TEST_F(Fixture, WaitOfZeroResumesOnTheNextFrame) {
  r->startRoutine("s", r->waitScaled(0.0f));
  // Even a wait of zero suspends: the rest runs in the next step, not inside startRoutine.
  EXPECT_FALSE(has("scaled:end"));
  frames(1);
  EXPECT_TRUE(has("scaled:end"));
}

TEST_F(Fixture, AwaitedChildSuspendsItsCaller) {
  r->startRoutine("p", r->parent());
  EXPECT_EQ(r->trace, (std::vector<std::string>{"parent:begin", "child:begin"}));
  // Two frames are 0.033 s, short of the child's 0.05 s. Four more make 0.1 s, so it does not
  // matter on which side of 0.05 s rounding puts the third frame.
  frames(2);
  EXPECT_FALSE(has("parent:after"));
  frames(4);
  EXPECT_EQ(r->trace, (std::vector<std::string>{"parent:begin", "child:begin", "child:end", "parent:after"}));
}

TEST_F(Fixture, AwaitingAStartedRoutineByReference) {
  bool after = false;
  // The captures live in the lambda object, not in the coroutine, so waiter must stay in scope for
  // as long as the routine may resume.
  auto waiter = [&](RoutineRef ref) -> Routine {
    co_await ref;
    after = true;
  };
  RoutineRef c = r->startRoutine("c", r->child());
  r->startRoutine("w", waiter(c));
  frames(2);
  EXPECT_FALSE(after);
  frames(4);
  EXPECT_TRUE(after);
}

TEST_F(Fixture, StopByNameAndStopAll) {
  r->startRoutine("f", r->forever());
  frames(3);
  // The loop waits before it writes, so a start adds no tick by itself and three frames give
  // three.
  EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "tick"), 3);
  r->stopRoutine("f");
  frames(3);
  EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "tick"), 3);
  r->startRoutine("f", r->forever());
  r->startRoutine("g", r->forever());
  // Both routines are stopped before their first resume, so the count stays at 3.
  r->stopAllRoutines();
  frames(3);
  EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "tick"), 3);
}

TEST_F(Fixture, RoutinesEndWhenTheObjectIsDeactivatedButNotWhenTheBehaviourIsDisabled) {
  r->startRoutine("f", r->forever());
  r->setEnabled(false);
  frames(2);
  EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "tick"), 2);
  r->object().setActive(false);
  frames(2);
  // Switching the object on again does not revive the routine; it would have to be started anew.
  r->object().setActive(true);
  frames(2);
  EXPECT_EQ(std::count(r->trace.begin(), r->trace.end(), "tick"), 2);
  EXPECT_EQ(w.scheduler().routineCount(), 0u);
}

TEST_F(Fixture, ARoutineThatDestroysItsOwnObjectStopsCleanly) {
  auto selfDestruct = [&]() -> Routine {
    co_await NextFrame{};
    w.destroy(r->object());
    // The destroy request returns to the routine, which runs on to this wait and is then dropped
    // here instead of being resumed.
    co_await NextFrame{};
    ADD_FAILURE() << "resumed after its object was destroyed";
  };
  r->startRoutine("x", selfDestruct());
  frames(4);
  EXPECT_EQ(w.scheduler().routineCount(), 0u);
}
