#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "probe.h"

using namespace gw;

TEST(Lifecycle, FirstFrameRunsOnceAfterEnableBeforeFirstUpdate) {
  std::vector<std::string> calls;  // outlives the world, which reports to it on shutdown
  World w;
  auto& p = w.createObject("a").addComponent<Probe>();
  p.calls = &calls;
  EXPECT_TRUE(calls.empty()) << "nothing runs before the next frame";
  w.step(kFrame);
  w.step(kFrame);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.update", "a.update"}));

  calls.clear();
  p.object().setActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.onDisable"})) << "disable is immediate";
  w.step(kFrame);
  p.object().setActive(true);
  w.step(kFrame);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.onDisable", "a.onEnable"})) << "start never runs twice";
}

TEST(Lifecycle, InactiveParentHoldsBackChildren) {
  std::vector<std::string> calls;  // outlives the world, which reports to it on shutdown
  World w;
  auto& parent = w.createObject("p");
  auto& child = w.createObject("c", &parent);
  child.addComponent<Probe>().calls = &calls;
  parent.setActive(false);
  w.step(kFrame);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.setActive(true);
  w.step(kFrame);
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "c.awake");
}

TEST(Lifecycle, DisabledBehaviourAwakesButDoesNotStart) {
  std::vector<std::string> calls;  // outlives the world, which reports to it on shutdown
  World w;
  auto& p = w.createObject("a").addComponent<Probe>();
  p.calls = &calls;
  p.setEnabled(false);
  w.step(kFrame);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.awake"}));
  p.setEnabled(true);
  w.step(kFrame);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.awake", "a.onEnable", "a.start", "a.update"}));
}

TEST(Destroy, EveryReferenceReadsEmptyAndNothingPendingRuns) {
  std::vector<std::string> calls;  // outlives the world, which reports to it on shutdown
  World w;
  auto& root = w.createObject("root");
  auto& kid = w.createObject("kid", &root);
  auto& p = kid.addComponent<Probe>();
  p.calls = &calls;
  w.step(kFrame);
  ObjectRef rootRef = root.ref(), kidRef = kid.ref();
  Ref<Probe> probeRef(&p);
  p.invoke("Hit", 0.05f);
  bool routineRan = false;
  auto body = [&]() -> Routine {
    co_await WaitSeconds{0.05f};
    routineRan = true;
  };
  p.startRoutine("r", body());

  w.destroy(root);
  EXPECT_TRUE(kidRef.valid()) << "destruction waits for the end of the frame";
  w.step(kFrame);
  EXPECT_FALSE(rootRef.valid());
  EXPECT_FALSE(kidRef.valid());
  EXPECT_FALSE(probeRef.valid());
  EXPECT_EQ(w.findPath("root"), nullptr);
  for (int i = 0; i < 10; ++i) w.step(kFrame);
  EXPECT_FALSE(routineRan);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "kid.Hit"), 0);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "kid.onDestroy"), calls.end());
}

TEST(Destroy, AfterDelayInScaledSeconds) {
  World w;
  ObjectRef r = w.createObject("a").ref();
  w.destroy(*r, 0.1f);
  w.setTimeScale(0);
  for (int i = 0; i < 20; ++i) w.step(kFrame);
  EXPECT_TRUE(r.valid()) << "scaled delay stands still at scale 0";
  w.setTimeScale(1);
  for (int i = 0; i < 7; ++i) w.step(kFrame);
  EXPECT_FALSE(r.valid());
}

TEST(Destroy, ReusedSlotIsNotTheOldObject) {
  World w;
  ObjectRef old = w.createObject("a").ref();
  w.destroy(*old);
  w.step(kFrame);
  ObjectRef fresh = w.createObject("b").ref();
  EXPECT_EQ(old.handle().index, fresh.handle().index);
  EXPECT_FALSE(old.valid());
  EXPECT_EQ(fresh->name(), "b");
}

TEST(DelayedCalls, StandStillAtScaleZeroAndRepeatAndCancel) {
  World w;
  auto& p = w.createObject("a").addComponent<Probe>();
  w.step(kFrame);
  p.invoke("Hit", 0.1f);
  w.setTimeScale(0);
  for (int i = 0; i < 30; ++i) w.step(kFrame);
  EXPECT_EQ(p.hits, 0);
  EXPECT_TRUE(p.isInvoking("Hit"));
  w.setTimeScale(1);
  for (int i = 0; i < 7; ++i) w.step(kFrame);
  EXPECT_EQ(p.hits, 1);
  EXPECT_FALSE(p.isInvoking("Hit"));

  p.invokeRepeating("Hit", 0.0f, 0.1f);
  for (int i = 0; i < 31; ++i) w.step(kFrame);  // ~0.52 s: at 0, 0.1, ... 0.5
  EXPECT_EQ(p.hits, 1 + 6);
  p.cancelInvoke("Hit");
  for (int i = 0; i < 30; ++i) w.step(kFrame);
  EXPECT_EQ(p.hits, 7);
}

namespace {
// Stops its own repeating call from inside the call, as a countdown that reaches zero does.
struct Countdown : Behaviour {
  GW_COMPONENT(Countdown, Behaviour)
 public:
  int left = 3;
  static void bind(Binder<Countdown>& b) { b.op("Tick", &Countdown::Tick); }
  void Tick() {
    if (--left == 0) cancelInvoke("Tick");
  }
};
}  // namespace

TEST(DelayedCalls, ARepeatingCallCanCancelItselfFromInside) {
  World w;
  auto& c = w.createObject("c").addComponent<Countdown>();
  w.step(kFrame);
  c.invokeRepeating("Tick", 0.0f, 0.05f);
  for (int i = 0; i < 60; ++i) w.step(kFrame);
  EXPECT_EQ(c.left, 0);
  EXPECT_FALSE(c.isInvoking("Tick"));
}

namespace {
// Notes the scaled time of each of its repeating calls.
struct Ticker : Behaviour {
  GW_COMPONENT(Ticker, Behaviour)
 public:
  std::vector<double> at;
  static void bind(Binder<Ticker>& b) { b.op("Tick", &Ticker::Tick); }
  void Tick() { at.push_back(time().time); }
};
}  // namespace

// A repeat keeps its own beat: the k-th call falls in the first frame at or after start + k * rate,
// also when the rate is not a whole number of frames (a beat taken from the frame that ran the
// call would drift later by up to a frame each time).
TEST(DelayedCalls, ARepeatKeepsItsBeatWhenTheRateIsNotAWholeNumberOfFrames) {
  for (float rate : {0.0237f, 0.0412f, 0.1234f}) {  // 1.42, 2.47 and 7.40 frames at 60 fps
    SCOPED_TRACE(rate);
    World w;
    auto& t = w.createObject("t").addComponent<Ticker>();
    w.step(kFrame);
    const double start = w.time().time;
    t.invokeRepeating("Tick", 0.0f, rate);
    std::vector<double> frames;
    for (int i = 0; i < 180; ++i) {
      w.step(kFrame);
      frames.push_back(w.time().time);
    }
    std::vector<double> expected;
    for (int k = 0; start + k * double(rate) <= frames.back(); ++k) {
      const double due = start + k * double(rate);
      expected.push_back(
          *std::find_if(frames.begin(), frames.end(), [&](double f) { return f >= due - 1e-9; }));
    }
    ASSERT_EQ(t.at.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_DOUBLE_EQ(t.at[k], expected[k]) << "call " << k;
  }
}

TEST(DelayedCalls, UnknownOperationIsLoggedNotCalled) {
  World w;
  auto& p = w.createObject("a").addComponent<Probe>();
  auto mark = logCount();
  p.invoke("Hitt", 0.0f);
  EXPECT_TRUE(logContains("Probe has no operation \"Hitt\" to call later", mark));
  EXPECT_FALSE(p.isInvoking());
}

TEST(Time, RealDeltaIsCappedAndScaled) {
  World w;
  w.setTimeScale(0.5f);
  w.step(2.0f);  // a stall
  EXPECT_FLOAT_EQ(w.time().unscaledDeltaTime, w.time().maximumDeltaTime);
  EXPECT_FLOAT_EQ(w.time().deltaTime, w.time().maximumDeltaTime * 0.5f);
  EXPECT_DOUBLE_EQ(w.time().realtimeSinceStartup, 2.0);
  w.setTimeScale(-3);
  EXPECT_EQ(w.time().timeScale, 0.0f);
}

TEST(Time, FixedStepsFollowScaledTime) {
  World w;
  int fixed = 0;
  w.addSystem(Phase::Fixed, "count", [&](World&, float dt) {
    EXPECT_FLOAT_EQ(dt, 0.02f);
    ++fixed;
  });
  for (int i = 0; i < 60; ++i) w.step(kFrame);
  EXPECT_NEAR(fixed, 50, 1);
  w.setTimeScale(0);
  fixed = 0;
  for (int i = 0; i < 60; ++i) w.step(kFrame);
  EXPECT_EQ(fixed, 0);
}

TEST(Time, AHoldFreezesTimeAndTheScaleAskedMeanwhileAppliesWhenItEnds) {
  World w;
  bool covered = false;
  w.setTimeHold([&] { return covered; });
  w.setTimeScale(0.5f);
  w.step(kFrame);
  EXPECT_FLOAT_EQ(w.time().deltaTime, kFrame * 0.5f);

  covered = true;
  w.step(kFrame);
  const double frozenAt = w.time().time;
  EXPECT_TRUE(w.timeHeld());
  EXPECT_EQ(w.time().timeScale, 0.0f);
  EXPECT_EQ(w.time().deltaTime, 0.0f);
  w.setTimeScale(1.0f);  // a step that restarts time, taken while held: kept for later
  w.step(kFrame);
  EXPECT_EQ(w.time().timeScale, 0.0f);
  EXPECT_EQ(w.time().time, frozenAt);
  EXPECT_GT(w.time().unscaledTime, 0.0);  // real time goes on

  covered = false;
  w.step(kFrame);
  EXPECT_FALSE(w.timeHeld());
  EXPECT_FLOAT_EQ(w.time().timeScale, 1.0f);
  EXPECT_FLOAT_EQ(w.time().deltaTime, kFrame);

  // Nothing asked while held: the scale in force before comes back.
  w.setTimeScale(0.0f);
  covered = true;
  w.step(kFrame);
  covered = false;
  w.step(kFrame);
  EXPECT_EQ(w.time().timeScale, 0.0f);

  // Removing the hold while it holds gives the scale back at once.
  w.setTimeScale(1.0f);
  covered = true;
  w.step(kFrame);
  w.setTimeScale(0.25f);
  w.setTimeHold({});
  EXPECT_FLOAT_EQ(w.time().timeScale, 0.25f);
}

TEST(Random, IntegerRangeExcludesMaxFloatRangeIncludesEnds) {
  Random r(42);
  bool sawMin = false;
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(0, 4);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 4);
    sawMin |= v == 0;
    float f = r.range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(r.range(5, 5), 5);
  Random a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.next(), b.next());
}

// A long run keeps only the newest lines in memory, while indices keep counting every line.
TEST(Log, KeepsTheNewestLinesWithIndicesThatCountEveryLine) {
  gw::logClear();
  gw::setLogEcho(false);
  for (int i = 0; i < 50010; ++i) gw::logLine("line " + std::to_string(i));
  gw::setLogEcho(true);
  EXPECT_EQ(gw::logCount(), 50010u);
  EXPECT_FALSE(gw::logContains("line 9"));
  EXPECT_TRUE(gw::logContains("line 10"));
  const auto tail = gw::logSince(50008);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_EQ(tail[0], "line 50008");
  EXPECT_EQ(gw::logSince(0).size(), 50000u);  // what was dropped is simply not returned
  EXPECT_EQ(gw::logCountOf("line 50009", 50009), 1u);
  gw::logClear();
  EXPECT_EQ(gw::logCount(), 0u);
}
