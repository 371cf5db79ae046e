/*
 * Tests the Tweener alone, without a world. A TweenSpec is started under an owner number, and
 * update then advances the tweens by a scaled and a real time step, calling onStep with the eased
 * value and onEnd once when a tween runs out. The tests cover the curves, delays, loops and the
 * two clocks, then what callbacks may do while update is running: stop their owner, start new
 * tweens or call update again. Stopping a tween, by id or by owner, does not call onEnd.
 */
#include "engine/tween/tweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace gw::tween {
namespace {

// Records what a tween reported.
struct Trace {
  std::vector<float> steps;
  int ends = 0;
  // The callbacks hold this, so the Trace must stay in place for as long as the tween can run.
  TweenSpec spec(float from, float to, float duration) {
    TweenSpec s;
    s.from = from;
    s.to = to;
    s.duration = duration;
    s.onStep = [this](float v) { steps.push_back(v); };
    s.onEnd = [this] { ++ends; };
    return s;
  }
};

// Each curve at a quarter, at the midpoint and at four fifths: the midpoint alone cannot tell an
// in-out curve's halves apart (or from linear), the other two can.
struct EaseCase {
  Ease ease;
  float atQuarter, atHalf, atFourFifths;
};

// Found by GoogleTest through its name, so that a failing case is shown by its curve and not as
// raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) { *os << easeName(c.ease); }

class EaseTable : public ::testing::TestWithParam<EaseCase> {};

// Half of the 2 s gives 10 + 10 * atHalf. For OutBack that is 20.877, beyond the target: eased
// values are not clamped to the range on the way, only the end is exact.
TEST_P(EaseTable, StepAndEndCarryEasedValues) {
  const EaseCase c = GetParam();
  EXPECT_EQ(ease(c.ease, 0.0f), 0.0f);
  EXPECT_EQ(ease(c.ease, 1.0f), 1.0f);
  // InOutQuad shows the two halves: at 0.25 it is 0.5^2 / 2 = 0.125, and at 0.8 it is 1 - 0.4^2 /
  // 2 = 0.92.
  EXPECT_NEAR(ease(c.ease, 0.25f), c.atQuarter, 1e-4f);
  EXPECT_NEAR(ease(c.ease, 0.8f), c.atFourFifths, 1e-4f);

  Tweener tw;
  Trace tr;
  TweenSpec s = tr.spec(10.0f, 20.0f, 2.0f);
  s.ease = c.ease;
  tw.start(1, std::move(s));
  tw.update(1.0f, 1.0f);
  ASSERT_EQ(tr.steps.size(), 1u);
  EXPECT_NEAR(tr.steps[0], 10.0f + 10.0f * c.atHalf, 1e-4f);
  EXPECT_EQ(tr.ends, 0);
  tw.update(1.5f, 1.5f);  // overshooting the end still lands exactly on it
  ASSERT_EQ(tr.steps.size(), 2u);
  EXPECT_EQ(tr.steps[1], 20.0f);
  EXPECT_EQ(tr.ends, 1);
  tw.update(1.0f, 1.0f);
  EXPECT_EQ(tr.steps.size(), 2u);
  EXPECT_EQ(tr.ends, 1);
  EXPECT_EQ(easeFromName(easeName(c.ease)), c.ease);
}

// The in-out curves are the in curve's halves: in(2t) / 2, then 1 - in(2 - 2t) / 2.
INSTANTIATE_TEST_SUITE_P(Curves, EaseTable,
                         ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.5f, 0.8f},
                                           EaseCase{Ease::InQuad, 0.0625f, 0.25f, 0.64f},
                                           EaseCase{Ease::OutQuad, 0.4375f, 0.75f, 0.96f},
                                           EaseCase{Ease::InOutQuad, 0.125f, 0.5f, 0.92f},
                                           EaseCase{Ease::InCubic, 0.015625f, 0.125f, 0.512f},
                                           EaseCase{Ease::OutCubic, 0.578125f, 0.875f, 0.992f},
                                           EaseCase{Ease::InOutCubic, 0.0625f, 0.5f, 0.968f},
                                           EaseCase{Ease::InSine, 0.0761205f, 0.2928932f, 0.6909830f},
                                           EaseCase{Ease::OutSine, 0.3826834f, 0.7071068f, 0.9510565f},
                                           EaseCase{Ease::InOutSine, 0.1464466f, 0.5f, 0.9045085f},
                                           EaseCase{Ease::InExpo, 0.0055243f, 0.03125f, 0.25f},
                                           EaseCase{Ease::OutExpo, 0.8232233f, 0.96875f, 0.9960938f},
                                           EaseCase{Ease::InOutExpo, 0.015625f, 0.5f, 0.9921875f},
                                           EaseCase{Ease::InBack, -0.0641366f, -0.0876975f, 0.2941978f},
                                           EaseCase{Ease::OutBack, 0.8174097f, 1.0876975f, 1.0464506f},
                                           EaseCase{Ease::InOutBack, -0.0996818f, 0.5f, 1.0925557f},
                                           EaseCase{Ease::InElastic, -0.0055243f, -0.015625f, -0.125f},
                                           EaseCase{Ease::OutElastic, 0.9116117f, 1.015625f, 1.0019531f},
                                           EaseCase{Ease::InOutElastic, -0.0078125f, 0.5f, 0.9921875f},
                                           EaseCase{Ease::InBounce, 0.0273438f, 0.234375f, 0.6975f},
                                           EaseCase{Ease::OutBounce, 0.4726562f, 0.765625f, 0.94f},
                                           EaseCase{Ease::InOutBounce, 0.1171875f, 0.5f, 0.88625f},
                                           EaseCase{Ease::Spring, 1.1950975f, 1.0f, 0.9974808f}),
                         [](const auto& info) { return std::string(easeName(info.param.ease)); });

// An unknown or empty name gives an empty optional and not a default curve, so a caller can tell a
// typo from Linear.
TEST(EaseNames, UnknownNameIsRejectedAndCaseIgnored) {
  EXPECT_EQ(easeFromName("EASEOUTBOUNCE"), Ease::OutBounce);
  EXPECT_FALSE(easeFromName("easeOutWobble").has_value());
  EXPECT_FALSE(easeFromName("").has_value());
}

TEST(Tweener, FrozenTimeHoldsScaledTweensButNotRealTimeOnes) {
  Tweener tw;
  Trace scaled, real;
  tw.start(1, scaled.spec(0.0f, 1.0f, 1.0f));
  TweenSpec r = real.spec(0.0f, 1.0f, 1.0f);
  r.ignoreTimeScale = true;
  tw.start(2, std::move(r));

  // The first argument is scaled time, the second real time. The real-time tween ends on the
  // second of these updates, and the other two must not end it again.
  for (int i = 0; i < 4; ++i) tw.update(0.0f, 0.5f);
  EXPECT_TRUE(scaled.steps.empty());
  EXPECT_EQ(scaled.ends, 0);
  EXPECT_EQ(real.ends, 1);
  EXPECT_EQ(real.steps.back(), 1.0f);

  tw.update(0.25f, 0.25f);  // time resumes where it stopped
  ASSERT_EQ(scaled.steps.size(), 1u);
  EXPECT_FLOAT_EQ(scaled.steps[0], 0.25f);
}

TEST(Tweener, ZeroDurationEndsOnFirstAdvanceOnly) {
  Tweener tw;
  Trace tr;
  tw.start(1, tr.spec(3.0f, 7.0f, 0.0f));
  // No scaled time passes here, so even a tween without length has to wait. When it does run it
  // reports its end value alone, not the 3 it starts from.
  tw.update(0.0f, 0.1f);
  EXPECT_EQ(tr.ends, 0);
  tw.update(0.1f, 0.1f);
  EXPECT_EQ(tr.steps, std::vector<float>{7.0f});
  EXPECT_EQ(tr.ends, 1);
}

TEST(Tweener, NonFiniteDurationEndsAtOnceInsteadOfNever) {
  Tweener tw;
  Trace tr;
  const std::size_t mark = logCount();
  // Comparisons with NaN are false, so a plain test of elapsed time against this duration would
  // not come true.
  tw.start(1, tr.spec(0.0f, 2.0f, std::nanf("")));
  tw.update(0.1f, 0.1f);
  EXPECT_EQ(tr.steps, std::vector<float>{2.0f});
  EXPECT_EQ(tr.ends, 1);
  EXPECT_EQ(logCountOf("Tweener: tween with a non-finite duration or delay runs as an instant one", mark),
            1u);
}

TEST(Tweener, DelayWithholdsStepsAndItsRemainderCounts) {
  Tweener tw;
  Trace tr;
  TweenSpec s = tr.spec(0.0f, 1.0f, 1.0f);
  s.delay = 0.5f;
  tw.start(1, std::move(s));
  tw.update(0.4f, 0.4f);
  EXPECT_TRUE(tr.steps.empty());
  tw.update(0.35f, 0.35f);  // 0.1 s of delay left, 0.25 s into the tween
  ASSERT_EQ(tr.steps.size(), 1u);
  EXPECT_NEAR(tr.steps[0], 0.25f, 1e-5f);
}

TEST(Tweener, StopByOwnerCancelsWithoutEnd) {
  Tweener tw;
  Trace a1, a2, b;
  tw.start(7, a1.spec(0, 1, 1));
  tw.start(7, a2.spec(0, 1, 1));
  tw.start(8, b.spec(0, 1, 1));
  tw.update(0.5f, 0.5f);
  EXPECT_EQ(tw.stopOwner(7), 2u);
  EXPECT_FALSE(tw.hasTweens(7));
  EXPECT_EQ(tw.stopOwner(7), 0u);
  tw.update(1.0f, 1.0f);
  EXPECT_EQ(a1.ends + a2.ends, 0);
  EXPECT_EQ(a1.steps.size(), 1u);
  EXPECT_EQ(b.ends, 1);
  EXPECT_EQ(tw.runningCount(), 0u);
}

// Two tweens can use the same storage one after the other, so an id has to identify the tween and
// not just its place. An empty id and an id already stopped are refused in the same way.
TEST(Tweener, StaleIdNeverTouchesTheTweenThatReusedItsSlot) {
  Tweener tw;
  Trace first, second;
  const TweenId old = tw.start(1, first.spec(0, 1, 0.1f));
  tw.update(1.0f, 1.0f);
  EXPECT_FALSE(tw.isRunning(old));
  const TweenId fresh = tw.start(1, second.spec(0, 1, 1));
  EXPECT_NE(old, fresh);
  EXPECT_FALSE(tw.stop(old));
  EXPECT_TRUE(tw.isRunning(fresh));
  EXPECT_FALSE(tw.stop(TweenId{}));
  EXPECT_TRUE(tw.stop(fresh));
  EXPECT_FALSE(tw.stop(fresh));
}

// The 1 s update is enough to end both tweens. The first step cancels the owner, so its own end is
// dropped although its time is up, and the second tween gets neither a step nor an end.
TEST(Tweener, StepCallbackThatStopsItsOwnOwnerIsSafe) {
  Tweener tw;
  Trace other;
  int steps = 0, ends = 0;
  TweenSpec s;
  s.duration = 0.5f;  // would end on this very update
  s.onStep = [&](float) {
    ++steps;
    tw.stopOwner(5);
  };
  s.onEnd = [&] { ++ends; };
  tw.start(5, std::move(s));
  tw.start(5, other.spec(0, 1, 0.5f));  // later in the same update; must not run
  tw.update(1.0f, 1.0f);
  tw.update(1.0f, 1.0f);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(other.steps.empty());
  EXPECT_EQ(other.ends, 0);
  EXPECT_EQ(tw.runningCount(), 0u);
}

TEST(Tweener, EndCallbacksCanChainTweensOnTheSameOwner) {
  // Up and down forever, each leg started by the previous leg's end.
  Tweener tw;
  std::vector<float> heights;
  int legs = 0;
  // Named before the lambda is made because it calls itself through the reference. It has to
  // outlive the updates that run the legs.
  std::function<void(float, float)> leg = [&](float from, float to) {
    TweenSpec s;
    s.from = from;
    s.to = to;
    s.duration = 0.25f;
    s.onStep = [&](float v) { heights.push_back(v); };
    // leg, from and to are read after stopOwner has cancelled this very tween, so the running
    // callback must stay alive until it returns.
    s.onEnd = [&, from, to] {
      ++legs;
      tw.stopOwner(3);  // clearing the owner from its own end callback is harmless
      leg(to, from);
    };
    tw.start(3, std::move(s));
  };
  leg(0.0f, -5.0f);
  // Each update finishes one leg and starts the next, which waits for the following update. That
  // gives one height per update, and a fifth leg is pending at the end.
  for (int i = 0; i < 4; ++i) tw.update(0.25f, 0.25f);
  EXPECT_EQ(legs, 4);
  EXPECT_EQ(heights, (std::vector<float>{-5.0f, 0.0f, -5.0f, 0.0f}));
  EXPECT_EQ(tw.runningCount(), 1u);
}

TEST(Tweener, StartedInsideUpdateWaitsForTheNextUpdate) {
  Tweener tw;
  Trace late;
  TweenSpec s;
  s.duration = 10.0f;
  s.onStep = [&](float) {
    // On the second update late has no steps yet, so the check of owner 9 is what prevents a
    // second start. The new tween then gets 0.5 s, not the full 1 s since the outer one began.
    if (late.steps.empty() && !tw.hasTweens(9)) tw.start(9, late.spec(0, 1, 1));
  };
  tw.start(1, std::move(s));
  tw.update(0.5f, 0.5f);
  EXPECT_TRUE(late.steps.empty());
  tw.update(0.5f, 0.5f);
  ASSERT_EQ(late.steps.size(), 1u);
  EXPECT_FLOAT_EQ(late.steps[0], 0.5f);
}

TEST(Tweener, PingPongAlternatesAndEndsOnTheLastLegsEnd) {
  Tweener tw;
  Trace tr;
  TweenSpec s = tr.spec(0.0f, 1.0f, 1.0f);
  s.loop = LoopType::PingPong;
  // A cycle is one leg, so 2 means there and back. After 1.25 s the value is 0.25 into the way
  // back, 1 - 0.25 = 0.75; after 2.25 s it rests at 0, where it started.
  s.cycles = 2;
  tw.start(1, std::move(s));
  tw.update(0.5f, 0.5f);
  tw.update(0.75f, 0.75f);  // a quarter into the way back
  EXPECT_EQ(tr.ends, 0);
  tw.update(1.0f, 1.0f);
  EXPECT_EQ(tr.ends, 1);
  ASSERT_EQ(tr.steps.size(), 3u);
  EXPECT_FLOAT_EQ(tr.steps[0], 0.5f);
  EXPECT_FLOAT_EQ(tr.steps[1], 0.75f);
  EXPECT_EQ(tr.steps[2], 0.0f);
}

TEST(Tweener, EndlessLoopRestartsAndNeverEnds) {
  Tweener tw;
  Trace tr;
  TweenSpec s = tr.spec(0.25f, 1.0f, 0.35f);
  s.loop = LoopType::Loop;
  tw.start(1, std::move(s));
  for (int i = 0; i < 100; ++i) tw.update(0.1f, 0.1f);
  EXPECT_EQ(tr.ends, 0);
  EXPECT_EQ(tr.steps.size(), 100u);
  // The time past a lap carries into the next one: the fourth update is at 0.4 s, 0.05 s into the
  // second lap, about 0.357. The end value itself is not reported.
  for (float v : tr.steps) {
    EXPECT_GE(v, 0.25f);
    EXPECT_LT(v, 1.0f);
  }
}

TEST(Tweener, UpdateFromInsideACallbackIsIgnoredAndLogged) {
  Tweener tw;
  const std::size_t mark = logCount();
  int steps = 0;
  TweenSpec s;
  s.duration = 5.0f;
  s.onStep = [&](float) {
    ++steps;
    // Without the refusal each step would start another update from within itself. The outer
    // update carries on, and the tween has stepped once.
    tw.update(1.0f, 1.0f);
  };
  tw.start(1, std::move(s));
  tw.update(1.0f, 1.0f);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(logCountOf("Tweener: update called from inside a tween callback; ignored", mark), 1u);
}

}  // namespace
}  // namespace gw::tween
