/*
 * Drives Animator directly, with hand-fed update() steps in place of a world. play() and
 * crossFade() pick a layer's state, update() advances time, takes transitions and returns the
 * events passed, and snapshot() exposes the fade between the outgoing and incoming state. Two
 * small controllers supply the states. Each test builds its own animator, but the log is shared,
 * so tests that count lines first take a mark and compare from there.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/log.h"

namespace gw::anim {
namespace {

// Idle is not the first state, so a start in Idle proves that the default is looked up by name;
// Upper names no default and starts in its first state. Both layers own an "Attack", which lets
// tests tell a search over layers from a request for one layer.
std::shared_ptr<const AnimController> zombieController(std::string name = "zombie") {
  auto c = std::make_shared<AnimController>();
  c->name = std::move(name);
  AnimLayerDesc base;
  base.name = "Base";
  base.defaultState = "Idle";
  base.states = {
      {"Walk", 1.0f, true, 1.0f, {{"step", 0.0f}, {"step", 0.5f}}, {}},
      {"Idle", 2.0f, true, 1.0f, {}, {}},
      {"Run", 0.5f, true, 2.0f, {}, {}},
      {"Attack", 1.0f, false, 1.0f, {{"attackeffectf", 0.35f}}, {{"Idle", "", true, 1.0f, 0.2f}}},
      {"death_1", 1.0f, false, 1.0f, {}, {}},
  };
  AnimLayerDesc upper;
  upper.name = "Upper";
  upper.mask = LayerMask::UpperBody;
  upper.defaultWeight = 0.0f;
  upper.states = {{"Empty", 1.0f, true, 1.0f, {}, {}}, {"Attack", 1.0f, true, 1.0f, {}, {}}};
  c->layers = {base, upper};
  return c;
}

// The two any-state transitions test one flag for opposite values, so exactly one of them applies
// at a time. With exit time -1 they do not wait for the playing state to finish.
std::shared_ptr<const AnimController> snowmanController() {
  auto c = std::make_shared<AnimController>();
  c->name = "snowman";
  AnimLayerDesc base;
  base.states = {{"snowman_idle", 2.0f, true, 1.0f, {}, {}}, {"snowman_hide", 1.0f, false, 1.0f, {}, {}}};
  base.anyStateTransitions = {{"snowman_hide", "hidden", true, -1.0f, 0.25f},
                              {"snowman_idle", "hidden", false, -1.0f, 0.25f}};
  c->layers = {base};
  return c;
}

std::size_t count(const std::vector<FiredEvent>& events, std::string_view name) {
  return static_cast<std::size_t>(
      std::count_if(events.begin(), events.end(), [&](const FiredEvent& e) { return e.event == name; }));
}

TEST(Animator, PlaysStatesPerLayerAndAnswersWhichIsCurrent) {
  Animator a(zombieController());
  EXPECT_EQ(a.currentState(0), "Idle");  // the named default, not the first state
  EXPECT_EQ(a.currentState(1), "Empty");
  EXPECT_TRUE(a.isName(0, "Idle"));

  EXPECT_TRUE(a.play("Attack"));  // any layer: the first that has it
  EXPECT_TRUE(a.isName(0, "Attack"));
  EXPECT_TRUE(a.isName(1, "Empty"));
  EXPECT_TRUE(a.play("Attack", 1));
  EXPECT_TRUE(a.isName(1, "Attack"));
  EXPECT_FALSE(a.play("Walk", 1));  // layer 1 has no Walk
  EXPECT_TRUE(a.isName(1, "Attack"));

  EXPECT_FALSE(a.isName(0, "attack"));  // names are exact
  EXPECT_FALSE(a.isName(7, "Attack"));
  EXPECT_EQ(a.currentState(7), "");
}

TEST(Animator, NormalizedTimeCountsLoopsAndStopsAtOneOtherwise) {
  Animator a(zombieController());
  a.play("Walk");
  // Six steps of 0.25 s over a 1 s state give 1.5: one full loop and half of the next. The step is
  // exact in binary, so no error builds up.
  for (int i = 0; i < 6; ++i) a.update(0.25f);
  EXPECT_FLOAT_EQ(a.normalizedTime(0), 1.5f);
  EXPECT_FLOAT_EQ(posePhase(a.normalizedTime(0), true), 0.5f);

  a.play("Run");  // 0.5 s long at speed 2: four passes a second
  a.update(0.25f);
  EXPECT_FLOAT_EQ(a.normalizedTime(0), 1.0f);

  a.play("death_1");
  a.update(0.75f);
  EXPECT_FLOAT_EQ(a.normalizedTime(0), 0.75f);
  // The state does not loop and has no transitions, so the surplus time is dropped and it holds
  // its end.
  a.update(5.0f);
  EXPECT_FLOAT_EQ(a.normalizedTime(0), 1.0f);
  EXPECT_TRUE(a.isName(0, "death_1"));

  a.play("Walk", 0, 0.5f);  // starting part-way in
  EXPECT_FLOAT_EQ(a.normalizedTime(0), 0.5f);
}

TEST(Animator, EventsFireOncePerPass) {
  Animator a(zombieController());
  a.play("Walk");
  std::size_t steps = 0;
  // The first update includes the event at the very start; after that an update counts its end
  // point but not its beginning, so the step at 1.0 is not reported twice.
  for (int i = 0; i < 8; ++i) steps += count(a.update(0.25f), "step");
  EXPECT_EQ(steps, 5u);  // at 0, 0.5, 1, 1.5 and 2

  // From 2 to 5 the steps are 2.5, 3, 3.5, 4, 4.5 and 5; the one at 2 was already reported.
  EXPECT_EQ(count(a.update(3.0f), "step"), 6u);  // one long frame still reports every pass

  a.play("Attack");
  std::size_t strikes = 0;
  for (int i = 0; i < 4; ++i) strikes += count(a.update(0.25f), "attackeffectf");
  EXPECT_EQ(strikes, 1u);
  a.play("Attack");
  EXPECT_EQ(count(a.update(0.5f), "attackeffectf"), 1u);  // playing again arms it again
}

TEST(Animator, MissingStateIsLoggedOncePerControllerAndIgnored) {
  const auto controller = zombieController("zombie_missing");
  Animator a(controller), b(controller);
  a.play("Walk");
  const std::size_t mark = logCount();
  // Four failures by different routes (play, crossFade, a second animator, another layer) share
  // the controller and the missing name, so they add one line between them.
  EXPECT_FALSE(a.play("Zombie Fly"));
  EXPECT_FALSE(a.crossFade("Zombie Fly", 0.3f));
  EXPECT_FALSE(b.play("Zombie Fly"));
  EXPECT_FALSE(a.play("Zombie Fly", 1));
  EXPECT_TRUE(a.isName(0, "Walk"));
  EXPECT_FALSE(a.inTransition(0));
  const auto lines = logSince(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Animator: controller 'zombie_missing' has no state 'Zombie Fly'");

  Animator other(zombieController("zombie_other"));
  other.play("Zombie Fly");
  EXPECT_EQ(logCount(), mark + 2);
}

TEST(Animator, DisabledAnimatorStandsStill) {
  Animator a(zombieController());
  a.play("Attack");
  a.update(0.2f);
  a.setEnabled(false);
  EXPECT_TRUE(a.update(5.0f).empty());
  EXPECT_FLOAT_EQ(a.normalizedTime(0), 0.2f);
  EXPECT_TRUE(a.isName(0, "Attack"));  // its exit to Idle waits too
  a.setEnabled(true);
  // The 5 s spent disabled are not caught up: time is still 0.2, and the next 0.2 s step crosses
  // 0.35.
  EXPECT_TRUE(a.update(0.0f).empty());
  EXPECT_EQ(count(a.update(0.2f), "attackeffectf"), 1u);
}

TEST(Animator, FlagsAndParamsAreKeptByName) {
  Animator a(zombieController());
  EXPECT_FALSE(a.getBool("Attacking"));
  a.setBool("Attacking", true);
  EXPECT_TRUE(a.getBool("Attacking"));
  a.setBool("Attacking", false);
  EXPECT_FALSE(a.getBool("Attacking"));
  EXPECT_EQ(a.getFloat("Speed"), 0.0f);
  a.setFloat("Speed", 3.5f);
  EXPECT_EQ(a.getFloat("Speed"), 3.5f);
}

TEST(Animator, FlagDrivesAnyStateTransitions) {
  Animator a(snowmanController());
  a.setBool("hidden", true);
  a.update(0.1f);
  EXPECT_TRUE(a.isName(0, "snowman_hide"));
  EXPECT_TRUE(a.inTransition(0));
  a.update(0.1f);
  EXPECT_TRUE(a.isName(0, "snowman_hide"));  // does not restart while it plays
  // The first update entered the state at time 0, so just the second one's 0.1 s counts.
  EXPECT_FLOAT_EQ(a.normalizedTime(0), 0.1f);
  a.setBool("hidden", false);
  a.update(0.1f);
  EXPECT_TRUE(a.isName(0, "snowman_idle"));
}

TEST(Animator, ExitTimeReturnsToIdleThroughAFade) {
  Animator a(zombieController());
  a.play("Attack");
  a.update(0.9f);
  EXPECT_TRUE(a.isName(0, "Attack"));
  // Reaching 1.0 triggers the exit to Idle; its 0.2 s fade starts at 0 and is half done after 0.1
  // s.
  a.update(0.1f);
  EXPECT_TRUE(a.isName(0, "Idle"));
  LayerSnapshot s = a.snapshot(0);
  EXPECT_EQ(s.previousState, "Attack");
  EXPECT_FLOAT_EQ(s.fade, 0.0f);
  a.update(0.1f);
  EXPECT_NEAR(a.snapshot(0).fade, 0.5f, 1e-5f);
  a.update(0.1f);
  EXPECT_FALSE(a.inTransition(0));
}

TEST(Animator, CrossFadeKeepsTheSourceRunningUntilItEnds) {
  Animator a(zombieController());
  a.play("Walk");
  a.update(0.25f);
  EXPECT_TRUE(a.crossFade("Idle", 0.5f));
  // Walk moves from 0.25 to 0.5 while 0.25 s of the 0.5 s fade pass, hence 0.5 for both values.
  a.update(0.25f);
  const LayerSnapshot s = a.snapshot(0);
  EXPECT_EQ(s.state, "Idle");
  EXPECT_EQ(s.previousState, "Walk");
  EXPECT_FLOAT_EQ(s.previousNormalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(s.fade, 0.5f);
  EXPECT_TRUE(a.crossFade("Walk", 0.0f));  // no duration: a plain restart
  EXPECT_FALSE(a.inTransition(0));
}

TEST(Animator, LayerWeightsAreClampedAndBadLayersLoggedOnce) {
  Animator a(zombieController("zombie_weights"));
  EXPECT_EQ(a.layerWeight(0), 1.0f);
  EXPECT_EQ(a.layerWeight(1), 0.0f);
  a.setLayerWeight(1, 0.3f);
  EXPECT_FLOAT_EQ(a.layerWeight(1), 0.3f);
  a.setLayerWeight(1, 4.0f);
  EXPECT_EQ(a.layerWeight(1), 1.0f);
  const std::size_t mark = logCount();
  // Valid indices are 0 and 1; two identical bad writes leave one line, and a bad read yields 0.
  a.setLayerWeight(2, 1.0f);
  a.setLayerWeight(2, 1.0f);
  EXPECT_EQ(logCountOf("Animator: controller 'zombie_weights' has no layer 2", mark), 1u);
  EXPECT_EQ(a.layerWeight(2), 0.0f);
}

TEST(Animator, ControllerWithoutLayersIsInert) {
  Animator a(nullptr);
  EXPECT_EQ(a.layerCount(), 0);
  EXPECT_EQ(a.currentState(), "");
  EXPECT_TRUE(a.update(1.0f).empty());
}

}  // namespace
}  // namespace gw::anim
