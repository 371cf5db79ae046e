// The autoplay bot's hands on the controls during play: from what it senses it writes the same
// actions a person's keys, mouse and touch controls write (move, look, fire, reload, grenade, use,
// jump, next weapon) and nothing else. It picks the nearest visible enemy, turns toward it at a
// human turn rate, fires in bursts once on target, reloads, lobs a grenade at groups, backs off
// from zombies that get close, and otherwise walks navmesh paths toward the last place it saw an
// enemy, a pick-up it needs, an objective, or the nearest enemy it knows of.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/autoplay_senses.h"
#include "engine/core/random.h"
#include "engine/platform/actions.h"
#include "kit/actions.h"

namespace gw {
class World;
}

namespace gw::app::autoplay {

// Heading of a direction in degrees about +Y: 0 looks along -Z, 90 along +X (a turn to the right
// is a positive yaw, as in the look action).
float headingOf(glm::vec3 dir);
// Elevation of a direction in degrees, positive up.
float pitchOf(glm::vec3 dir);
// The signed shortest turn from `from` to `to` degrees, in -180..180.
float turnBetween(float from, float to);
// One frame of a human turn toward an error of `error` degrees: a quick flick that slows as it
// closes in, never faster than kMaxTurnRate.
float turnStep(float error, float dt);
inline constexpr float kMaxTurnRate = 240.0f;  // degrees per second
inline constexpr float kTurnGain = 12.0f;      // per second: how fast the remaining error closes
// A world direction as the move action (x strafes right, y walks forward) for a view looking
// along `forward`.
glm::vec2 moveFor(glm::vec3 worldDir, glm::vec3 forward);

inline constexpr std::size_t kActionCount = static_cast<std::size_t>(kit::Action::Count);

// One frame of the bot's hands: sticks, the buttons it holds down and the ones it taps.
struct Intent {
  glm::vec2 move{0.0f};
  glm::vec2 look{0.0f};
  std::array<bool, kActionCount> holds{};
  std::array<bool, kActionCount> taps{};

  void hold(kit::Action a) { holds[static_cast<std::size_t>(a)] = true; }
  void tap(kit::Action a) { taps[static_cast<std::size_t>(a)] = true; }
  // Writes the frame into the action state: held buttons change only on a change, so a button
  // kept down gives one press edge, as a finger would.
  void apply(platform::ActionState& actions) const;
};

struct PilotStats {
  int grenadesThrown = 0;
  int reloads = 0;
  int unstucks = 0;
};

class Pilot {
 public:
  explicit Pilot(std::uint64_t seed) : random_(seed) {}

  // Forgets the mission: a new scene has started.
  void reset(std::uint64_t seed);
  // One frame: writes this frame's actions from `s`. `lookScale` turns wanted degrees into look
  // action degrees (1 / the look sensitivity).
  void drive(World& world, const Senses& s, float dt, float lookScale, Intent& out);

  // The last frame's shot was held (someone who must not be hit stood in the line of fire): the
  // next frames sidestep in full to open a clear line at the target.
  void fireHeld(bool held) { fireHeld_ = held; }

  const PilotStats& stats() const { return stats_; }

 private:
  void driveFree(World& world, const Senses& s, float dt, float lookScale, Intent& out);
  struct Memory {
    ObjectRef enemy;
    glm::vec3 point{0.0f};
    double seenAt = -1e9;
  };
  void aimAt(glm::vec3 eye, glm::vec3 forward, glm::vec3 point, float dt, float lookScale, float extraPitch,
             Intent& out, float* yawErr, float* pitchErr);
  // The way along the navmesh toward `goal` this frame; false once the path has run out.
  bool walkTo(World& world, const Senses& s, glm::vec3 goal, glm::vec3* dirOut);
  void levelView(const Senses& s, float heading, float dt, float lookScale, Intent& out);

  Random random_;
  double clock_ = 0.0;  // seconds of play the pilot has driven
  PilotStats stats_;
  // Aim.
  ObjectRef target_;
  double targetSince_ = 0.0;
  int burstFrame_ = 0;
  glm::vec2 jitter_{0.0f};
  // Cool-downs (clock_ times).
  double nextReload_ = 0.0, nextGrenade_ = 0.0, nextSwitch_ = 0.0, nextUse_ = 0.0;
  double lobUntil_ = -1.0;
  Memory lastSeen_;
  // Path following.
  std::vector<glm::vec3> path_;
  std::size_t corner_ = 0;
  glm::vec3 pathGoal_{1e9f};
  double replanAt_ = 0.0;
  // Stuck watch.
  glm::vec3 watchPos_{0.0f};
  double watchAt_ = 0.0;
  double unstickUntil_ = -1.0;
  float unstickSide_ = 1.0f;
  double strafeFlip_ = 0.0;
  float strafeSide_ = 1.0f;
  glm::vec3 roam_{0.0f};
  bool hasRoam_ = false;
  bool fireHeld_ = false;
};

}  // namespace gw::app::autoplay
