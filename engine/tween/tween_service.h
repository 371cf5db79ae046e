// Tweens for scene objects and behaviours: one Tweener per World, advanced in the "tweens" Late
// system by the frame's scaled and real deltas, and the helpers behaviours call (a value with
// step and end callbacks, a move along a path, a punch of the rotation, stop all of an object).
//
// Rules the game relies on:
// - Every tween is owned by a scene object; stopTweens(object) stops them all, calling no end
//   callback. The first helper call installs the service (installTweens() does it up front).
// - A tween whose object is destroyed (or being destroyed) stops silently: none of its callbacks
//   runs from then on, and nothing touches the object.
// - A callback is a closure or the name of an operation. A name is looked up when the tween
//   starts, on the given behaviour first and then on the other behaviours of its object; an
//   unknown name (or a step operation that takes neither a number nor nothing) is one log line
//   and the tween is not started (the helper answers an empty id).
// - ignoreTimeScale runs the tween on real time, so it moves while the time scale is 0.
#pragma once
#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/tween/tweener.h"

namespace gw::tween {

// An operation by name ("UpdateValue") or a closure taking A.
template <class... A>
class Callback {
 public:
  Callback() = default;
  Callback(const char* op) : op_(op) {}
  Callback(std::string op) : op_(std::move(op)) {}
  template <class F>
  requires std::is_invocable_v<F&, A...> &&(!std::is_convertible_v<F, std::string>)Callback(F fn)
      : fn_(std::move(fn)) {}

  bool empty() const { return op_.empty() && !fn_; }
  const std::string& op() const { return op_; }
  const std::function<void(A...)>& fn() const { return fn_; }

 private:
  std::string op_;
  std::function<void(A...)> fn_;
};

using StepCallback = Callback<float>;
using EndCallback = Callback<>;

class TweenService : public Service {
 public:
  Tweener& tweener() { return tweener_; }

  // Starts a tween owned by `owner`. Its callbacks run only while the owner lives.
  TweenId start(Object& owner, TweenSpec spec);
  // Registers `owner` for the dead-owner sweep and answers its key, for tweens started on
  // tweener() directly (path and punch); their callbacks must check the owner themselves.
  OwnerKey own(Object& owner);
  std::size_t stopOwner(const Object& owner);
  bool hasTweens(const Object& owner) const;
  std::size_t runningCount() const { return tweener_.runningCount(); }

  // Stops the tweens of dead owners, then advances the rest (the Late system's body).
  void step(float scaledDt, float realDt);

  static OwnerKey keyOf(const Object& o);

  // Punches remember the rotation they shake about, so a new punch on a shaking object starts
  // from rest instead of from the tilt of the one before.
  struct Punch {
    TweenId id;
    glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f};
  };
  std::unordered_map<OwnerKey, Punch> punches;

 private:
  Tweener tweener_;
  std::unordered_map<OwnerKey, ObjectRef> owners_;
};

// Creates the service and its Late system once; later calls answer the existing one.
TweenService& installTweens(World& world);

struct ValueOptions {
  Ease ease = Ease::Linear;
  float delay = 0.0f;
  bool ignoreTimeScale = false;
  LoopType loop = LoopType::None;
  int cycles = 0;
  StepCallback onUpdate{};  // receives the value at every step
  EndCallback onComplete{};
};
// Runs a number from `from` to `to` over `seconds` for `target` (which owns the tween through its
// object). Empty id when a callback name is wrong.
TweenId valueTo(Behaviour& target, float from, float to, float seconds, ValueOptions options = {});

struct PathOptions {
  Ease ease = Ease::Linear;
  float delay = 0.0f;
  bool ignoreTimeScale = false;
  bool orientToPath = false;  // turn the object's forward along the direction of travel
  EndCallback onComplete{};   // a name is looked up on the object's behaviours
};
// Moves the object (its world position) along a Catmull-Rom path through `points`.
TweenId moveAlongPath(Object& object, std::vector<glm::vec3> points, float seconds, PathOptions options = {});

struct PunchOptions {
  float delay = 0.0f;
  bool ignoreTimeScale = false;
  EndCallback onComplete{};
};
// Shakes the object's local rotation by `amountDeg` (degrees per Euler axis), settling back on
// the rotation it had when the punch started.
TweenId punchRotation(Object& object, glm::vec3 amountDeg, float seconds, PunchOptions options = {});

// Stops every tween the object owns; answers how many.
std::size_t stopTweens(Object& object);
bool isTweening(const Object& object);

}  // namespace gw::tween
