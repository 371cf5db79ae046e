#include "app/autoplay_pilot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/world.h"
#include "engine/nav/nav_service.h"
#include "engine/platform/actions.h"
#include "kit/actions.h"

namespace gw::app::autoplay {

using kit::Action;

namespace {

constexpr float kReaction = 0.25f;         // seconds before a new target draws fire
constexpr float kDangerClearance = 7.0f;   // metres kept from a bomber or a car's way
constexpr float kBackOffDistance = 4.0f;   // zombies strike at arm's length: keep them further
constexpr float kAdvanceDistance = 14.0f;  // closer than this a burst lands; further, walk in
constexpr float kFireDistance = 20.0f;     // further off, most of a burst misses: close in first
constexpr float kHeadShotDistance = 8.0f;
constexpr float kCornerReached = 0.7f;
constexpr float kReplanSeconds = 0.5f;
constexpr float kMemorySeconds = 15.0f;
constexpr float kStuckSeconds = 1.5f;
constexpr float kStuckDistance = 0.4f;
constexpr float kGroupRadius = 4.0f;
constexpr float kWalkPitch = -4.0f;  // eyes a little down while walking, like a player

float flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

float headingOf(glm::vec3 dir) { return glm::degrees(std::atan2(dir.x, -dir.z)); }

float pitchOf(glm::vec3 dir) {
  const float len = glm::length(dir);
  if (len < 1e-6f) return 0.0f;
  return glm::degrees(std::asin(std::clamp(dir.y / len, -1.0f, 1.0f)));
}

float turnBetween(float from, float to) {
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

float turnStep(float error, float dt) {
  const float wanted = error * std::min(1.0f, kTurnGain * dt);
  const float cap = kMaxTurnRate * dt;
  return std::clamp(wanted, -cap, cap);
}

glm::vec2 moveFor(glm::vec3 worldDir, glm::vec3 forward) {
  glm::vec3 f(forward.x, 0.0f, forward.z);
  glm::vec3 d(worldDir.x, 0.0f, worldDir.z);
  if (glm::length(f) < 1e-5f || glm::length(d) < 1e-5f) return {0.0f, 0.0f};
  f = glm::normalize(f);
  d = glm::normalize(d);
  const glm::vec3 right = glm::cross(f, glm::vec3(0.0f, 1.0f, 0.0f));
  return {glm::dot(d, right), glm::dot(d, f)};
}

void Pilot::reset(std::uint64_t seed) {
  const PilotStats keep = stats_;
  *this = Pilot(seed);
  stats_ = keep;
}

void Intent::apply(platform::ActionState& actions) const {
  actions.move = move;
  actions.look += look;
  for (std::size_t i = 0; i < kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    if (taps[i]) {
      // A tap is a press and a release; a button already held is let go first.
      actions.set(a, false);
      actions.tap(a);
    }
    if (actions.held(a) != holds[i]) actions.set(a, holds[i]);
  }
}

void Pilot::aimAt(glm::vec3 eye, glm::vec3 forward, glm::vec3 point, float dt, float lookScale,
                  float extraPitch, Intent& out, float* yawErr, float* pitchErr) {
  const glm::vec3 d = point - eye;
  const float ey = turnBetween(headingOf(forward), headingOf(d)) + jitter_.x;
  const float ep = pitchOf(d) + extraPitch - pitchOf(forward) + jitter_.y;
  out.look += glm::vec2(turnStep(ey, dt), turnStep(ep, dt)) * lookScale;
  if (yawErr) *yawErr = ey;
  if (pitchErr) *pitchErr = ep;
}

void Pilot::levelView(const Senses& s, float heading, float dt, float lookScale, Intent& out) {
  const float ey = turnBetween(headingOf(s.forward), heading);
  const float ep = kWalkPitch - pitchOf(s.forward);
  out.look += glm::vec2(turnStep(ey, dt), turnStep(ep, dt)) * lookScale;
}

bool Pilot::walkTo(World& world, const Senses& s, glm::vec3 goal, glm::vec3* dirOut) {
  if (flat(goal, pathGoal_) > 1.5f || clock_ >= replanAt_ || corner_ >= path_.size()) {
    path_.clear();
    corner_ = 0;
    if (auto* nav = world.service<nav::NavService>(); nav && nav->mesh().hasMesh()) {
      nav::NavPath p = nav->mesh().findPath(s.feet, goal);
      if (p.status != nav::PathStatus::Invalid) path_ = std::move(p.corners);
    }
    if (path_.empty()) path_ = {s.feet, goal};  // no mesh: straight at it
    corner_ = 1;
    pathGoal_ = goal;
    replanAt_ = clock_ + kReplanSeconds;
  }
  while (corner_ < path_.size() && flat(s.feet, path_[corner_]) < kCornerReached) ++corner_;
  if (corner_ >= path_.size()) return false;
  glm::vec3 d = path_[corner_] - s.feet;
  d.y = 0.0f;
  if (glm::length(d) < 1e-4f) return false;
  *dirOut = glm::normalize(d);
  return true;
}

namespace {

constexpr float kSupplyReach = 40.0f;  // m: supplies farther off are not worth the run
constexpr float kBadlyHurt = 40.0f;    // hit points

const glm::vec3* nearestWithin(const std::vector<glm::vec3>& points, glm::vec3 feet, float within) {
  const glm::vec3* best = nullptr;
  for (const glm::vec3& p : points)
    if (float d = flat(p, feet); d < within) {
      within = d;
      best = &p;
    }
  return best;
}

const glm::vec3* supplyInNeed(const Senses& s) {
  if (s.bullets == 0 && s.spare == 0)
    if (const glm::vec3* p = nearestWithin(s.ammoPickups, s.feet, kSupplyReach)) return p;
  if (s.health < kBadlyHurt) return nearestWithin(s.healthPickups, s.feet, kSupplyReach);
  return nullptr;
}

}  // namespace

void Pilot::drive(World& world, const Senses& s, float dt, float lookScale, Intent& out) {
  driveFree(world, s, dt, lookScale, out);
  // Keep clear of a bomber (within 3 m it goes off, and so it does when shot: it is never aimed
  // at) and of a zombie car's way: step away from the nearest such place within reach.
  const glm::vec3* near = nullptr;
  float best = kDangerClearance;
  for (const glm::vec3& d : s.dangers)
    if (float f = flat(d, s.feet); f < best) {
      best = f;
      near = &d;
    }
  if (!near) return;
  glm::vec3 away = s.feet - *near;
  away.y = 0.0f;
  if (glm::length(away) < 1e-3f) away = glm::vec3(1.0f, 0.0f, 0.0f);
  out.move = moveFor(glm::normalize(away), s.forward);
  out.holds[static_cast<std::size_t>(Action::Fire)] = false;
}

void Pilot::driveFree(World& world, const Senses& s, float dt, float lookScale, Intent& out) {
  clock_ += dt;
  out = Intent{};
  if (!s.hasPlayer) return;
  // A hand is never perfectly still: a slow wander of a fraction of a degree.
  jitter_ = jitter_ * 0.9f + glm::vec2(random_.range(-0.15f, 0.15f), random_.range(-0.1f, 0.1f));

  // Target: keep the current one while it stays in view, else the nearest visible.
  const Enemy* target = nullptr;
  for (const Enemy& e : s.enemies)
    if (e.visible && e.object == target_) target = &e;
  if (!target)
    for (const Enemy& e : s.enemies)
      if (e.visible) {
        target = &e;
        break;
      }
  if (target && !(target->object == target_)) {
    target_ = target->object;
    targetSince_ = clock_;
  }
  if (!target) target_ = {};
  if (target) lastSeen_ = {target->object, target->feet, clock_};

  // Weapon upkeep.
  if (s.bullets == 0 && s.spare > 0 && clock_ >= nextReload_) {
    out.tap(Action::Reload);
    nextReload_ = clock_ + 1.5;
    ++stats_.reloads;
  } else if (!target && s.bullets <= 12 && s.spare > 0 && clock_ >= nextReload_) {
    out.tap(Action::Reload);
    nextReload_ = clock_ + 3.0;
    ++stats_.reloads;
  } else if (s.bullets == 0 && s.spare == 0 && clock_ >= nextSwitch_) {
    out.tap(Action::NextWeapon);
    nextSwitch_ = clock_ + 2.0;
  }

  glm::vec3 moveDir{0.0f};
  bool moving = false;

  if (target) {
    // A group around the target is worth a grenade, lobbed a little above it.
    int group = 0;
    for (const Enemy& e : s.enemies)
      if (glm::length(e.feet - target->feet) < kGroupRadius) ++group;
    const bool lobRange = target->distance > 8.0f && target->distance < 25.0f;
    if (group >= 3 && lobRange && s.grenades > 0 && clock_ >= nextGrenade_ && lobUntil_ < clock_)
      lobUntil_ = clock_ + 1.0;
    const bool lobbing = lobUntil_ >= clock_ && s.grenades > 0;
    float ey = 0.0f, ep = 0.0f;
    // Close by, a head is a big enough mark and takes a burst's worth of hits in one.
    const glm::vec3 mark = target->distance < kHeadShotDistance ? target->head : target->aim;
    aimAt(s.eye, s.forward, mark, dt, lookScale, lobbing ? target->distance * 0.6f : 0.0f, out, &ey, &ep);
    const float tolerance = std::max(1.0f, glm::degrees(std::atan(0.3f / std::max(target->distance, 0.5f))));
    const bool onTarget = std::abs(ey) < tolerance && std::abs(ep) < tolerance;
    if (lobbing) {
      if (std::abs(ey) < 4.0f && std::abs(ep) < 4.0f) {
        out.tap(Action::Grenade);
        ++stats_.grenadesThrown;
        nextGrenade_ = clock_ + 6.0;
        lobUntil_ = -1.0;
      }
    } else if (onTarget && clock_ - targetSince_ >= kReaction && s.bullets > 0 &&
               target->distance < kFireDistance) {
      // Bursts: four frames on, two off, so single-shot guns fire too.
      if (burstFrame_ % 6 < 4) out.hold(Action::Fire);
      ++burstFrame_;
    }
    // Footwork: back off from a zombie at arm's length, close in on a far one, else sidestep.
    glm::vec3 toward = target->feet - s.feet;
    toward.y = 0.0f;
    if (glm::length(toward) > 1e-4f) toward = glm::normalize(toward);
    if (clock_ >= strafeFlip_) {
      strafeSide_ = random_.value() < 0.5f ? -1.0f : 1.0f;
      strafeFlip_ = clock_ + random_.range(0.8f, 2.0f);
    }
    const glm::vec3 side = glm::cross(toward, glm::vec3(0.0f, 1.0f, 0.0f)) * strafeSide_;
    if (target->distance < kBackOffDistance) {
      moveDir = -toward + side * 0.5f;
      moving = true;
    } else if (target->distance > kAdvanceDistance) {
      moving = walkTo(world, s, target->feet, &moveDir);
    } else {
      moveDir = side * (fireHeld_ ? 1.0f : 0.35f);
      moving = true;
    }
    // In need, a player runs for supplies with zombies about: ammunition once the gun is empty
    // with nothing spare, a first-aid kit when badly hurt (still shooting on the way).
    if (const glm::vec3* supply = supplyInNeed(s)) moving = walkTo(world, s, *supply, &moveDir);
    out.move = moveFor(moveDir, s.forward) *
               (glm::length(moveDir) > 0.0f ? std::min(1.0f, glm::length(moveDir)) : 0.0f);
  } else {
    // No one in view: a shootable objective in sight, else walk somewhere useful.
    const Objective* shoot = nullptr;
    const Objective* lookAt = nullptr;
    for (const Objective& g : s.objectives) {
      Object* o = g.object.get();
      if (!o) continue;
      const float d = glm::length(g.point - s.eye);
      if (g.kind == Objective::Kind::Shoot && !shoot && d < 40.0f && lineOfSight(world, s.eye, g.point, *o))
        shoot = &g;
      if (g.kind == Objective::Kind::LookAt && !lookAt) lookAt = &g;
    }
    glm::vec3 goal{0.0f};
    bool hasGoal = false;
    auto nearest = [&](const std::vector<glm::vec3>& points, float within) {
      float best = within;
      for (const glm::vec3& p : points)
        if (float d = flat(p, s.feet); d < best) {
          best = d;
          goal = p;
          hasGoal = true;
        }
    };
    if (shoot) {
      float ey = 0.0f, ep = 0.0f;
      aimAt(s.eye, s.forward, shoot->point, dt, lookScale, 0.0f, out, &ey, &ep);
      if (std::abs(ey) < 1.5f && std::abs(ep) < 1.5f && s.bullets > 0) {
        if (burstFrame_ % 6 < 4) out.hold(Action::Fire);
        ++burstFrame_;
      }
      return;
    }
    if (s.health < 60.0f) nearest(s.healthPickups, 60.0f);
    if (!hasGoal && s.spare == 0 && s.bullets < 10) nearest(s.ammoPickups, 60.0f);
    if (hasGoal && flat(goal, s.feet) < 2.0f && clock_ >= nextUse_) {
      out.tap(Action::Use);
      nextUse_ = clock_ + 1.2;
    }
    if (!hasGoal && !shoot) {
      // A computer out of sight: walk until it is in view.
      float best = 1e9f;
      for (const Objective& g : s.objectives)
        if (g.kind == Objective::Kind::Shoot && g.object.get())
          if (float d = flat(g.point, s.feet); d < best) {
            best = d;
            goal = g.point;
            hasGoal = true;
          }
    }
    if (!hasGoal && lookAt) {
      // A bomb is defused by looking at it from close by for a few seconds.
      if (glm::length(lookAt->point - s.eye) < 3.0f) {
        aimAt(s.eye, s.forward, lookAt->point, dt, lookScale, 0.0f, out, nullptr, nullptr);
        return;
      }
      goal = lookAt->point;
      hasGoal = true;
    }
    bool searching = false, roaming = false;
    if (!hasGoal && lastSeen_.seenAt > clock_ - kMemorySeconds && lastSeen_.enemy.get() &&
        flat(lastSeen_.point, s.feet) > 2.0f) {
      goal = lastSeen_.point;
      hasGoal = searching = true;
    }
    if (!hasGoal && !s.enemies.empty()) {
      goal = s.enemies.front().feet;
      hasGoal = true;
    }
    if (!hasGoal) {
      // Nothing known: roam to points around the area until something shows up.
      if (!hasRoam_ || flat(roam_, s.feet) < 1.5f) {
        roam_ = s.feet + glm::vec3(random_.range(-20.0f, 20.0f), 0.0f, random_.range(-20.0f, 20.0f));
        if (auto* nav = world.service<nav::NavService>(); nav && nav->mesh().hasMesh()) {
          nav::NavHit h = nav->mesh().samplePosition(roam_, 10.0f);
          if (h.hit) roam_ = h.position;
        }
        hasRoam_ = true;
      }
      goal = roam_;
      hasGoal = roaming = true;
    }
    moving = walkTo(world, s, goal, &moveDir);
    // The path ran out short of the goal (it cannot be reached): give that goal up.
    if (!moving && searching) lastSeen_.seenAt = -1e9;
    if (!moving && roaming) hasRoam_ = false;
    if (moving) {
      levelView(s, headingOf(moveDir), dt, lookScale, out);
      // Walk once roughly facing the way; turn on the spot first otherwise.
      const float off = std::abs(turnBetween(headingOf(s.forward), headingOf(moveDir)));
      out.move = moveFor(moveDir, s.forward) * (off < 45.0f ? 1.0f : 0.3f);
    }
  }

  // Stuck: barely moved while trying to: hop and sidestep, then plan again.
  if (unstickUntil_ >= clock_) {
    out.move = glm::vec2(unstickSide_, -0.3f);
    return;
  }
  if (!moving || glm::length(out.move) < 0.2f) {
    watchPos_ = s.feet;
    watchAt_ = clock_;
  } else if (clock_ - watchAt_ > kStuckSeconds) {
    if (flat(watchPos_, s.feet) < kStuckDistance) {
      out.tap(Action::Jump);
      unstickSide_ = random_.value() < 0.5f ? -1.0f : 1.0f;
      unstickUntil_ = clock_ + 0.8;
      replanAt_ = 0.0;
      hasRoam_ = false;
      ++stats_.unstucks;
    }
    watchPos_ = s.feet;
    watchAt_ = clock_;
  }
}

}  // namespace gw::app::autoplay
