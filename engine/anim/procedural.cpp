/*
 * Computes poses from formulas over a phase u in 0..1. animatorPose walks the animator's layers
 * from the bottom up and turns each state name into a motion through motionForState, then into a
 * pose through motionPose, which picks the function for the skeleton kind. Those functions start
 * from a fresh pose, write joint rotations in degrees and may move the root, so nothing carries
 * over between frames. The only lasting state is the per-thread cache of matched names. Cyclic
 * motions use whole sine cycles so that u = 0 and u = 1 meet; one-shot motions follow key curves.
 */
#include "engine/anim/procedural.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include <glm/trigonometric.hpp>

namespace gw::anim {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Rotation from Euler angles in degrees about the joint's local x (pitch: positive swings a
// hanging limb backwards and leans the torso forward), y (turn) and z (roll: positive raises a
// left limb sideways).
glm::quat euler(float x, float y = 0.0f, float z = 0.0f) {
  // The quaternion built from three angles turns about x first, then y, then z, which matters
  // where a joint uses more than one of them.
  return glm::quat(glm::radians(glm::vec3(x, y, z)));
}

// Maps 0..1 onto itself with zero slope at both ends, so a movement eases in and out of each key:
// 0.25 gives about 0.16, 0.5 gives 0.5.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Piecewise curve through (time, value) keys with smoothstep between them; holds the ends.
float keys(std::initializer_list<std::pair<float, float>> k, float u) {
  // Needs at least one key, with times in ascending order. With the arm keys of humanoidAttack, u
  // = 0.45 lies halfway between (0.35, -165) and (0.55, -35), which gives -100.
  auto it = k.begin();
  if (u <= it->first) return it->second;
  // prev trails one key behind it, so the two bracket u when the test below succeeds.
  for (auto prev = it++; it != k.end(); prev = it++) {
    if (u <= it->first) {
      const float span = it->first - prev->first;
      const float t = span > 0.0f ? (u - prev->first) / span : 1.0f;
      return prev->second + (it->second - prev->second) * smooth(t);
    }
  }
  return (k.end() - 1)->second;
}

// Brings spellings together before matching: "Die Forward", "die_forward" and "DIE-FORWARD" all
// become "dieforward".
std::string squash(std::string_view name) {
  std::string s;
  s.reserve(name.size());
  for (char c : name)
    if (c != ' ' && c != '_' && c != '-')
      s.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return s;
}

// Finds the word anywhere in the name, even inside a longer word, so the order of the tests in
// matchMotion decides between overlapping words.
bool has(const std::string& s, std::string_view word) { return s.find(word) != std::string::npos; }

// ---- humanoid ----------------------------------------------------------------------------

namespace h = humanoid;

// Replaces the joint's rotation, so the last call for a joint wins. The index is not checked: the
// pose must come from restPose of the kind the joint constant belongs to.
void set(Pose& p, int joint, glm::quat q) { p.joints[static_cast<std::size_t>(joint)].rotation = q; }

// Pitch and roll are given for each shoulder, while both elbows share one angle and both wrists
// another. Roll raises the left arm when positive and the right arm when negative, so a symmetric
// pose passes opposite signs, such as 12 and -12.
void arms(Pose& p, float lx, float lz, float rx, float rz, float elbow, float wrist = 0.0f) {
  set(p, h::UpperArmL, euler(lx, 0.0f, lz));
  set(p, h::UpperArmR, euler(rx, 0.0f, rz));
  set(p, h::LowerArmL, euler(elbow));
  set(p, h::LowerArmR, euler(elbow));
  set(p, h::HandL, euler(wrist));
  set(p, h::HandR, euler(wrist));
}

// Negative hip angles swing a leg forward and positive knee angles fold the shin back. Each foot
// undoes 40% of their sum: hip -20 and knee 15 turn the foot by 2 degrees.
void legs(Pose& p, float hipL, float kneeL, float hipR, float kneeR) {
  set(p, h::UpperLegL, euler(hipL));
  set(p, h::LowerLegL, euler(kneeL));
  set(p, h::FootL, euler(-0.4f * (hipL + kneeL)));  // keep soles roughly level
  set(p, h::UpperLegR, euler(hipR));
  set(p, h::LowerLegR, euler(kneeR));
  set(p, h::FootR, euler(-0.4f * (hipR + kneeR)));
}

// The joints form a chain, so the pitches add up: the idle values 5, 3, 8 and -4 tilt the head 12
// degrees forward of the pelvis.
void torso(Pose& p, float spine, float chest, float neck, float head, float headRoll = 0.0f) {
  set(p, h::Spine, euler(spine));
  set(p, h::Chest, euler(chest));
  set(p, h::Neck, euler(neck));
  set(p, h::Head, euler(head, 0.0f, headRoll));
}

// The breathing sway. The head's roll and the right arm run at shifted phases so that the parts do
// not move in step, yet each still closes after one cycle.
Pose humanoidIdle(float u) {
  Pose p = restPose(SkeletonKind::Humanoid);
  const float s = std::sin(kTau * u);
  torso(p, 5.0f + 1.5f * s, 3.0f + 2.0f * s, 8.0f, -4.0f + 2.0f * s, 6.0f + 2.0f * std::sin(kTau * u + 1.0f));
  arms(p, -10.0f + 3.0f * s, 8.0f, -12.0f + 3.0f * std::sin(kTau * u + 0.7f), -8.0f, -15.0f);
  legs(p, -2.0f, 4.0f, -2.0f, 4.0f);
  p.rootOffset.y = -0.01f + 0.008f * s;
  return p;
}

// A shamble: arms held forward, the right leg dragged (short swing and a dip onto it).
Pose humanoidWalk(float u) {
  Pose p = restPose(SkeletonKind::Humanoid);
  // s places the legs in their swing and c gives the direction: while c is positive the left leg
  // travels forward, while it is negative the right one does.
  const float w = kTau * u, s = std::sin(w), c = std::cos(w);
  set(p, h::Pelvis, euler(0.0f, 5.0f * s, 4.0f * s));
  torso(p, 12.0f, 5.0f, 10.0f, 4.0f, 8.0f + 3.0f * s);
  arms(p, -75.0f + 6.0f * s, 6.0f, -70.0f - 6.0f * s, -6.0f, -10.0f, 10.0f);
  // Each knee bends only while its own leg comes forward. The left hip swings 22 degrees either
  // way, the right only 14 around a backward offset of 5, which makes the drag.
  legs(p, -22.0f * s, 5.0f + 30.0f * std::max(0.0f, c), 5.0f + 14.0f * s, 5.0f + 15.0f * std::max(0.0f, -c));
  // Height is lowest when the right leg is in front: -0.05 at u = 0, -0.03 at 0.25 and -0.06 at
  // 0.75.
  p.rootOffset.y = -0.03f - 0.02f * (1.0f + std::cos(2.0f * w)) * 0.5f - 0.03f * std::max(0.0f, -s);
  return p;
}

Pose humanoidRun(float u) {
  Pose p = restPose(SkeletonKind::Humanoid);
  const float w = kTau * u, s = std::sin(w), c = std::cos(w);
  set(p, h::Pelvis, euler(0.0f, 8.0f * s, 0.0f));
  torso(p, 22.0f, 6.0f, -8.0f, -6.0f, 3.0f * s);
  arms(p, -60.0f + 25.0f * s, 10.0f, -60.0f - 25.0f * s, -10.0f, -35.0f);
  // Same scheme as the walk, but with equal swings on both sides and knees folding from 10 up to
  // 75 degrees.
  legs(p, -40.0f * s, 10.0f + 65.0f * std::max(0.0f, c), 40.0f * s, 10.0f + 65.0f * std::max(0.0f, -c));
  // The absolute value gives two rises per cycle, one for each stride: -0.06 at u = 0 and 0.5,
  // level at 0.25 and 0.75.
  p.rootOffset.y = -0.06f + 0.06f * std::abs(s);
  return p;
}

// Both arms up over the head, slammed down, then back to the reach.
Pose humanoidAttack(float u) {
  Pose p = restPose(SkeletonKind::Humanoid);
  // The arms rise to 0.35 and come down by 0.55. First and last keys agree, here and in the curves
  // below, so a repeated attack joins without a jump.
  const float arm = keys({{0.0f, -70.0f}, {0.35f, -165.0f}, {0.55f, -35.0f}, {1.0f, -70.0f}}, u);
  const float lean = keys({{0.0f, 10.0f}, {0.35f, -10.0f}, {0.55f, 28.0f}, {1.0f, 10.0f}}, u);
  torso(p, lean, 0.4f * lean, 10.0f, 0.3f * lean);
  arms(p, arm, 12.0f, arm, -12.0f,
       keys({{0.0f, -15.0f}, {0.35f, -40.0f}, {0.55f, -5.0f}, {1.0f, -15.0f}}, u));
  // The step forward peaks at 0.5, just before the arms land, and carries the root 0.12 forward
  // through the pose alone.
  const float step = keys({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}, u);
  legs(p, -20.0f * step, 15.0f * step, 10.0f * step, 10.0f * step);
  p.rootOffset = {0.0f, -0.05f * step, 0.12f * step};
  return p;
}

Pose humanoidHit(float u) {
  // Supplies the legs; the torso, arms and root offset are replaced below. The constants there
  // stay close to the idle pose at u = 0, so the flinch starts and ends near it; keep them in line
  // when idle changes.
  Pose p = humanoidIdle(0.0f);
  // A quick recoil, full at 0.15, then a slow recovery over the rest of the phase.
  const float e = keys({{0.0f, 0.0f}, {0.15f, 1.0f}, {1.0f, 0.0f}}, u);
  torso(p, -20.0f * e + 5.0f, -10.0f * e + 3.0f, 8.0f, -25.0f * e - 4.0f, 6.0f + 10.0f * e);
  arms(p, -10.0f - 30.0f * e, 8.0f + 20.0f * e, -12.0f - 30.0f * e, -8.0f - 20.0f * e, -15.0f - 30.0f * e);
  p.rootOffset = {0.0f, -0.04f * e, -0.08f * e};
  return p;
}

// Head thrown back, arms flung wide, a tremble while it holds.
Pose humanoidScream(float u) {
  Pose p = restPose(SkeletonKind::Humanoid);
  // The curve ends at 0.2, not 0, so the pose held at phase 1 still shows a fifth of the scream.
  const float e = keys({{0.0f, 0.0f}, {0.2f, 1.0f}, {0.85f, 1.0f}, {1.0f, 0.2f}}, u);
  // The factor 60 is in radians, about nine and a half tremors over the motion; multiplying by e
  // keeps them out of the start.
  const float shake = 3.0f * std::sin(60.0f * u) * e;
  torso(p, -6.0f * e + 5.0f, -12.0f * e, -30.0f * e, -25.0f * e + shake);
  arms(p, -20.0f * e, 10.0f + 65.0f * e + shake, -20.0f * e, -10.0f - 65.0f * e - shake, -20.0f * e,
       -25.0f * e);
  legs(p, -8.0f * e, 12.0f * e, 6.0f * e, 8.0f * e);
  p.rootOffset = {0.0f, -0.03f * e, -0.05f * e};
  return p;
}

// A lunge forward with the head down and the hands grabbing.
Pose humanoidBite(float u) {
  Pose p = restPose(SkeletonKind::Humanoid);
  // The lunge is held from 0.35 to 0.7 and ends at 0.3, leaving the root 0.105 forward in the
  // final pose.
  const float e = keys({{0.0f, 0.0f}, {0.35f, 1.0f}, {0.7f, 1.0f}, {1.0f, 0.3f}}, u);
  // The second curve opens a window from 0.3 to 0.8, outside which the chewing is zero; about
  // three chews fit inside.
  const float chew =
      6.0f * std::sin(40.0f * u) * keys({{0.3f, 0.0f}, {0.4f, 1.0f}, {0.7f, 1.0f}, {0.8f, 0.0f}}, u);
  torso(p, 10.0f + 25.0f * e, 15.0f * e, 10.0f + 20.0f * e, 20.0f * e + chew);
  arms(p, -80.0f - 10.0f * e, 10.0f - 8.0f * e, -80.0f - 10.0f * e, -10.0f + 8.0f * e, -20.0f * e, 20.0f * e);
  legs(p, -30.0f * e, 25.0f * e, 15.0f * e, 10.0f * e);
  p.rootOffset = {0.0f, -0.1f * e, 0.35f * e};
  return p;
}

// Dragging itself along face down on the forearms.
Pose humanoidCrawl(float u) {
  Pose p = restPose(SkeletonKind::Humanoid);
  const float s = std::sin(kTau * u);
  torso(p, 0.0f, -5.0f, -35.0f, -20.0f, 4.0f * s);
  // Past overhead, so the reaching hands swing above the ground rather than through it.
  arms(p, -188.0f + 15.0f * s, 15.0f, -188.0f - 15.0f * s, -15.0f, 10.0f);
  legs(p, 5.0f + 5.0f * s, 10.0f, 5.0f - 5.0f * s, 10.0f);
  // Tips the figure forward about its feet. Stopping at 82 degrees instead of 90 keeps the head
  // end higher: a point 1 m up the body ends about 0.14 above foot level, before the lift below.
  p.rootRotation = euler(82.0f);
  p.rootOffset = {0.0f, 0.19f, 0.0f};
  return p;
}

// A fall about the feet: accelerating, knees buckling first, the body settling on its back
// (direction -1) or its front (+1) with the bones resting on the ground.
Pose humanoidDeath(float u, float direction) {
  Pose p = restPose(SkeletonKind::Humanoid);
  // Slow at first, down at 0.75, then a small rebound to 0.96, or 86.4 degrees, before it settles
  // at 90.
  const float fall = keys({{0.0f, 0.0f}, {0.2f, 0.08f}, {0.75f, 1.0f}, {0.85f, 0.96f}, {1.0f, 1.0f}}, u);
  // The knees give way fully at 0.3, when the body has tipped only about 14 degrees, and stay
  // slightly bent at the end.
  const float buckle = keys({{0.0f, 0.0f}, {0.3f, 1.0f}, {1.0f, 0.3f}}, u);
  p.rootRotation = euler(90.0f * direction * fall);
  p.rootOffset = {0.0f, 0.17f * fall, 0.0f};  // the chest's thickness, so it rests on the ground
  // Also sets the feet, so it has to run before the face-down branch gives them their own angles.
  legs(p, -30.0f * buckle, 55.0f * buckle, -25.0f * buckle, 45.0f * buckle);
  if (direction < 0.0f) {
    torso(p, -5.0f * fall, 0.0f, -10.0f * fall, 10.0f * fall, 25.0f * fall);
    arms(p, -120.0f * fall, 40.0f * fall, -60.0f * fall, -70.0f * fall, -20.0f * fall);
  } else {
    // Face down: one arm flung past the head, the other out to the side, toes pointed.
    torso(p, 10.0f * buckle, 0.0f, -30.0f * fall, -20.0f * fall, -30.0f * fall);
    arms(p, -180.0f * fall, 20.0f * fall, 5.0f * fall, -75.0f * fall, 0.0f);
    set(p, h::FootL, euler(70.0f * fall));
    set(p, h::FootR, euler(70.0f * fall));
  }
  return p;
}

// Motions with no humanoid version (Bark, Leap, Hide), as well as None, fall through to idle.
Pose humanoidPose(Motion m, float u) {
  switch (m) {
    case Motion::Walk:
      return humanoidWalk(u);
    case Motion::Run:
      return humanoidRun(u);
    case Motion::Attack:
      return humanoidAttack(u);
    case Motion::Hit:
      return humanoidHit(u);
    case Motion::Scream:
      return humanoidScream(u);
    case Motion::Bite:
      return humanoidBite(u);
    case Motion::Crawl:
      return humanoidCrawl(u);
    case Motion::DeathBackward:
      return humanoidDeath(u, -1.0f);
    case Motion::DeathForward:
      return humanoidDeath(u, 1.0f);
    default:
      return humanoidIdle(u);
  }
}

// ---- quadruped -----------------------------------------------------------------------------

namespace d = quadruped;

// Left and right legs share their angles apart from split, which moves the left upper leg back and
// the right one forward by the same amount.
void quadrupedLegs(Pose& p, float front, float frontKnee, float hind, float hindKnee, float split = 0.0f) {
  set(p, d::FrontUpperL, euler(front + split));
  set(p, d::FrontUpperR, euler(front - split));
  set(p, d::FrontLowerL, euler(frontKnee));
  set(p, d::FrontLowerR, euler(frontKnee));
  set(p, d::HindUpperL, euler(hind + split));
  set(p, d::HindUpperR, euler(hind - split));
  set(p, d::HindLowerL, euler(hindKnee));
  set(p, d::HindLowerR, euler(hindKnee));
}

// The tail wags four times per cycle and the jaw opens eight times, since the absolute value
// doubles its rate. Whole multiples keep the loop closed.
Pose quadrupedIdle(float u) {
  Pose p = restPose(SkeletonKind::Quadruped);
  const float s = std::sin(kTau * u);
  set(p, d::Neck, euler(-5.0f + 3.0f * s));
  set(p, d::Head, euler(5.0f, 4.0f * std::sin(kTau * u + 1.0f)));
  set(p, d::Jaw, euler(5.0f + 6.0f * std::abs(std::sin(4.0f * kTau * u))));  // panting
  set(p, d::Tail, euler(-10.0f, 25.0f * std::sin(4.0f * kTau * u)));
  quadrupedLegs(p, 0.0f, 0.0f, 0.0f, 0.0f);
  p.rootOffset.y = 0.006f * s;
  return p;
}

// A gallop: front pair and hind pair swing against each other, the back rocking.
Pose quadrupedRun(float u) {
  Pose p = restPose(SkeletonKind::Quadruped);
  const float w = kTau * u, s = std::sin(w), c = std::cos(w);
  // The lower legs fold only while their pair swings forward, the front ones backwards and the
  // hind ones forwards, hence the opposite signs. The split of 6 keeps left and right 12 degrees
  // apart.
  quadrupedLegs(p, -40.0f * s, 35.0f * std::max(0.0f, c), 40.0f * s, -30.0f * std::max(0.0f, -c), 6.0f);
  set(p, d::Neck, euler(10.0f * s + 15.0f));
  set(p, d::Head, euler(-10.0f - 5.0f * s));
  set(p, d::Jaw, euler(15.0f));
  set(p, d::Tail, euler(-25.0f + 10.0f * c));
  p.rootRotation = euler(8.0f * s);
  p.rootOffset.y = 0.05f * std::abs(s);
  return p;
}

// Two barks per cycle: the head jerks up with the jaw open, the front legs braced.
Pose quadrupedBark(float u) {
  Pose p = restPose(SkeletonKind::Quadruped);
  // Keeps only the positive half-waves: barks peak at u = 0.125 and 0.625 with a rest after each,
  // and the jaw opens from 5 to 37 degrees.
  const float b = std::max(0.0f, std::sin(2.0f * kTau * u));
  set(p, d::Neck, euler(-10.0f * b));
  set(p, d::Head, euler(-20.0f * b));
  set(p, d::Jaw, euler(5.0f + 32.0f * b));
  set(p, d::Tail, euler(-30.0f));
  quadrupedLegs(p, -12.0f, 8.0f, 8.0f, -6.0f);
  p.rootOffset = {0.0f, -0.02f, -0.03f * b};
  return p;
}

// Crouch, leap at the target with forelegs reaching and jaw open, land, come back.
Pose quadrupedLeap(float u) {
  Pose p = restPose(SkeletonKind::Quadruped);
  // Two crouches: the full one gathers for the jump at 0.25, the lighter one at 0.9 absorbs the
  // landing.
  const float crouch =
      keys({{0.0f, 0.0f}, {0.25f, 1.0f}, {0.35f, 0.0f}, {0.8f, 0.0f}, {0.9f, 0.6f}, {1.0f, 0.0f}}, u);
  // Stays zero up to 0.25 and after 0.8, so the stretch begins just as the first crouch is
  // released.
  const float flight = keys({{0.25f, 0.0f}, {0.5f, 1.0f}, {0.8f, 0.0f}}, u);
  quadrupedLegs(p, -15.0f * crouch - 65.0f * flight, 25.0f * crouch, 35.0f * crouch + 55.0f * flight,
                -40.0f * crouch);
  set(p, d::Neck, euler(10.0f * crouch - 10.0f * flight));
  set(p, d::Head, euler(10.0f * crouch));
  set(p, d::Jaw, euler(5.0f + 35.0f * flight));
  set(p, d::Tail, euler(-30.0f * flight));
  p.rootRotation = euler(-15.0f * flight + 6.0f * crouch);
  // Height and forward travel live in the pose alone and both return to zero, so the leap ends
  // where the figure already stands: back 0.05, out to 0.6, then home.
  p.rootOffset = {0.0f, -0.12f * crouch + 0.5f * flight,
                  keys({{0.0f, 0.0f}, {0.25f, -0.05f}, {0.55f, 0.6f}, {0.8f, 0.5f}, {1.0f, 0.0f}}, u)};
  return p;
}

// Falls on its side and lies still.
Pose quadrupedDeath(float u) {
  Pose p = restPose(SkeletonKind::Quadruped);
  const float fall = keys({{0.0f, 0.0f}, {0.7f, 1.0f}, {1.0f, 1.0f}}, u);
  // A roll about the forward axis, at ground level, lays the body on its side.
  p.rootRotation = euler(0.0f, 0.0f, 90.0f * fall);
  // The lift equals the body bone's radius of 0.14, so the body rests on the ground instead of
  // sinking halfway into it.
  p.rootOffset = {0.0f, 0.14f * fall, 0.0f};
  quadrupedLegs(p, -20.0f * fall, 20.0f * fall, 20.0f * fall, -15.0f * fall, 10.0f * fall);
  set(p, d::Neck, euler(30.0f * fall));
  set(p, d::Jaw, euler(15.0f * fall));
  set(p, d::Tail, euler(40.0f * fall));
  return p;
}

// Walk shares the gallop, the three attacking motions share the leap, and both deaths share the
// sideways fall. Anything else, such as Hit or Scream, stands idle.
Pose quadrupedPose(Motion m, float u) {
  switch (m) {
    case Motion::Walk:
    case Motion::Run:
      return quadrupedRun(u);
    case Motion::Bark:
      return quadrupedBark(u);
    case Motion::Leap:
    case Motion::Attack:
    case Motion::Bite:
      return quadrupedLeap(u);
    case Motion::DeathBackward:
    case Motion::DeathForward:
      return quadrupedDeath(u);
    default:
      return quadrupedIdle(u);
  }
}

// ---- stacked figure ------------------------------------------------------------------------

namespace sm = stacked;

Pose stackedIdle(float u) {
  Pose p = restPose(SkeletonKind::Stacked);
  // Each piece rocks at its own phase shift, so the stack wobbles instead of leaning as one; the
  // arms move at twice the rate.
  const float w = kTau * u;
  set(p, sm::Base, euler(0.0f, 0.0f, 3.0f * std::sin(w)));
  set(p, sm::Middle, euler(2.0f * std::cos(w), 0.0f, -4.0f * std::sin(w + 0.5f)));
  set(p, sm::Head, euler(0.0f, 6.0f * std::sin(w + 2.0f), 5.0f * std::sin(w + 1.0f)));
  set(p, sm::ArmL, euler(0.0f, 0.0f, 10.0f * std::sin(2.0f * w)));
  set(p, sm::ArmR, euler(0.0f, 0.0f, -10.0f * std::sin(2.0f * w + 1.0f)));
  set(p, sm::Hat, euler(0.0f, 0.0f, 6.0f * std::sin(w + 1.5f)));
  return p;
}

// Sinks into the snow, tipping over as it goes.
Pose stackedHide(float u) {
  Pose p = restPose(SkeletonKind::Stacked);
  const float f = keys({{0.0f, 0.0f}, {1.0f, 1.0f}}, u);
  // With the tilt, a drop of 0.9 takes the middle sphere's centre, 0.82 high at rest, below ground
  // level.
  p.rootOffset.y = -0.9f * f;
  p.rootRotation = euler(0.0f, 0.0f, 15.0f * f);
  set(p, sm::Head, euler(20.0f * f));
  set(p, sm::ArmL, euler(0.0f, 0.0f, -40.0f * f));
  set(p, sm::ArmR, euler(0.0f, 0.0f, 40.0f * f));
  set(p, sm::Hat, euler(-15.0f * f));
  return p;
}

Pose stackedPose(Motion m, float u) { return m == Motion::Hide ? stackedHide(u) : stackedIdle(u); }

// Reports through known whether the name had a motion before idle takes its place. animatorPose
// needs that difference on higher layers; statePose passes null because it does not.
Pose poseOrIdle(SkeletonKind kind, std::string_view state, float phase, bool* known) {
  const Motion m = motionForState(kind, state);
  if (known) *known = m != Motion::None;
  return motionPose(kind, m == Motion::None ? Motion::Idle : m, phase);
}

}  // namespace

namespace {
Motion matchMotion(SkeletonKind kind, std::string_view state);

// Together with std::equal_to<> this lets the map be searched with a string_view, so a cache hit
// builds no string.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

Motion motionForState(SkeletonKind kind, std::string_view state) {
  // A figure asks every frame with one of a handful of state names: the text matching is done
  // once per name (per thread, so no lock is needed).
  thread_local std::unordered_map<std::string, Motion, NameHash, std::equal_to<>> known[3];
  // One map per kind, because a word can mean different motions: "eat" is Bite for a humanoid and
  // Idle for a quadruped. A further kind needs a larger array and a wider clamp, or it would share
  // the last map.
  auto& cache = known[std::clamp(static_cast<int>(kind), 0, 2)];
  // The key is the name as given, so "Walk" and "walk" are separate entries with the same motion.
  // Names without a motion are remembered too.
  if (auto it = cache.find(state); it != cache.end()) return it->second;
  const Motion m = matchMotion(kind, state);
  // Bounds each map when names keep changing; names beyond the limit are matched again on every
  // call, with the same result.
  if (cache.size() < 256) cache.emplace(std::string(state), m);
  return m;
}

namespace {
// The first matching word wins, so the order is a ranking: "Run_Attack" on a humanoid is Attack,
// because that test stands before "run".
Motion matchMotion(SkeletonKind kind, std::string_view state) {
  const std::string s = squash(state);
  if (s.empty()) return Motion::None;
  switch (kind) {
    case SkeletonKind::Humanoid:
      // The special deaths come first, since "death2" and "deathforward" also contain "death" and
      // would otherwise fall backward.
      if (has(s, "death2") || has(s, "dieforward") || has(s, "deathforward")) return Motion::DeathForward;
      if (has(s, "death") || has(s, "die") || has(s, "dead")) return Motion::DeathBackward;
      if (has(s, "crawl")) return Motion::Crawl;
      // Has to stay below the death tests, because "death" contains "eat".
      if (has(s, "bite") || has(s, "eat")) return Motion::Bite;
      if (has(s, "scream") || has(s, "roar")) return Motion::Scream;
      if (has(s, "attack") || has(s, "punch") || has(s, "swing")) return Motion::Attack;
      if (has(s, "hit") || has(s, "hurt") || has(s, "damage")) return Motion::Hit;
      if (has(s, "run")) return Motion::Run;
      if (has(s, "walk") || has(s, "shamble")) return Motion::Walk;
      if (has(s, "idl") || has(s, "talk") || has(s, "stand")) return Motion::Idle;
      return Motion::None;
    case SkeletonKind::Quadruped:
      if (has(s, "death") || has(s, "die") || has(s, "dead")) return Motion::DeathBackward;
      if (has(s, "bark")) return Motion::Bark;
      if (has(s, "attack") || has(s, "leap") || has(s, "bite") || has(s, "jump")) return Motion::Leap;
      if (has(s, "run") || has(s, "walk")) return Motion::Run;
      if (has(s, "idl") || has(s, "eat") || has(s, "sit")) return Motion::Idle;
      return Motion::None;
    case SkeletonKind::Stacked:
      if (has(s, "hide") || has(s, "hidden")) return Motion::Hide;
      if (has(s, "idl") || has(s, "wobble")) return Motion::Idle;
      return Motion::None;
  }
  return Motion::None;
}
}  // namespace

Pose motionPose(SkeletonKind kind, Motion motion, float phase) {
  // A NaN would pass through clamp unchanged, so NaN and infinite phases become 0. Finite ones are
  // held at the ends: 1.3 gives 1, with no wrapping here.
  const float u = std::isfinite(phase) ? std::clamp(phase, 0.0f, 1.0f) : 0.0f;
  switch (kind) {
    case SkeletonKind::Humanoid:
      return humanoidPose(motion, u);
    case SkeletonKind::Quadruped:
      return quadrupedPose(motion, u);
    case SkeletonKind::Stacked:
      return stackedPose(motion, u);
  }
  return restPose(kind);
}

Pose statePose(SkeletonKind kind, std::string_view state, float phase) {
  return poseOrIdle(kind, state, phase, nullptr);
}

// Layer 0 gives the whole figure and the higher layers are blended over it in index order, so a
// later layer covers an earlier one where both drive a joint.
Pose animatorPose(const Animator& animator, SkeletonKind kind) {
  // The base layer replaces it when there is one.
  Pose result = animator.layerCount() > 0 ? Pose{} : statePose(kind, {}, 0.0f);
  for (int i = 0; i < animator.layerCount(); ++i) {
    const LayerSnapshot s = animator.snapshot(i);
    bool curKnown = false, prevKnown = false;
    const Pose cur = poseOrIdle(kind, s.state, posePhase(s.normalizedTime, s.loop), &curKnown);
    std::optional<Pose> prev;
    // An empty previous name means that no fade is under way; prev stays unset and prevKnown
    // false.
    if (!s.previousState.empty())
      prev =
          poseOrIdle(kind, s.previousState, posePhase(s.previousNormalizedTime, s.previousLoop), &prevKnown);

    // A fade of 0 shows the previous state and 1 the current one. Weight and mask are not
    // consulted for this layer.
    if (i == 0) {
      // The base layer always poses the whole figure; unknown names stand idle.
      result = prev ? blendPoses(*prev, cur, s.fade) : cur;
      continue;
    }
    // A higher layer blends only the motions it knows; fading from or to an unknown state
    // fades the layer's influence instead.
    float weight = s.weight;
    Pose layer = cur;
    // prevKnown is true only when prev holds a pose, so it guards both places where prev is
    // dereferenced.
    if (curKnown && prevKnown) {
      layer = blendPoses(*prev, cur, s.fade);
    } else if (curKnown) {
      // Coming from an unknown state, the layer grows in: weight 0.8 at fade 0.25 counts as 0.2.
      // Without a previous state the full weight applies.
      if (prev) weight *= s.fade;
    } else if (prevKnown) {
      layer = *prev;
      // Going to an unknown state, the old motion is kept while it fades out: weight 0.8 at fade
      // 0.25 still counts as 0.6.
      weight *= 1.0f - s.fade;
    } else {
      continue;
    }
    blendOnto(result, layer, weight, s.mask);
  }
  return result;
}

}  // namespace gw::anim
