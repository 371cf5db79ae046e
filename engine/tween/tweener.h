// Value tweens: a number runs from A to B over T seconds with an easing, reporting each step and
// the end through callbacks. Tweens are grouped by an opaque owner key (the object they animate)
// so an object's tweens can be stopped together; each tween also has its own generation-checked id.
//
// Rules the game relies on:
// - update(scaledDt, realDt) advances scaled tweens by scaledDt and real-time tweens by realDt.
//   A tween whose delta is 0 does not advance, calls no step and never ends (time frozen).
// - Each update that advances a tween calls its step callback once with the current value; the
//   update that reaches the end calls step with exactly the end value, then the end callback.
// - Stopping (by id or owner) never calls the end callback.
// - Callbacks may start and stop any tweens, their own included. A tween started inside a
//   callback first advances on the next update. update() called from a callback is ignored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/easing.h"

namespace gw::tween {

using OwnerKey = std::uint64_t;

// Slot index plus generation; 0 is "no tween". Stale ids (finished or stopped) are harmless.
struct TweenId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(TweenId, TweenId) = default;
};

enum class LoopType {
  None,      // run once, then end
  Loop,      // restart from A after each cycle
  PingPong,  // alternate A -> B and B -> A
};

struct TweenSpec {
  float from = 0.0f;
  float to = 1.0f;
  float duration = 1.0f;  // seconds; <= 0 ends on the first update that advances it
  float delay = 0.0f;     // seconds before the first step
  Ease ease = Ease::Linear;
  LoopType loop = LoopType::None;
  int cycles = 0;  // Loop / PingPong: cycles to run before ending, 0 = forever
  bool ignoreTimeScale = false;
  std::function<void(float)> onStep;
  std::function<void()> onEnd;
};

class Tweener {
 public:
  Tweener();
  ~Tweener();
  Tweener(const Tweener&) = delete;
  Tweener& operator=(const Tweener&) = delete;

  TweenId start(OwnerKey owner, TweenSpec spec);

  // Returns true when the tween was running.
  bool stop(TweenId id);
  // Returns how many tweens were stopped.
  std::size_t stopOwner(OwnerKey owner);
  void stopAll();

  bool isRunning(TweenId id) const;
  bool hasTweens(OwnerKey owner) const;
  std::size_t runningCount() const;

  void update(float scaledDt, float realDt);

 private:
  struct Slot;
  Slot* live(TweenId id) const;
  void kill(std::uint32_t index);
  void release(std::uint32_t index);

  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> deadDuringUpdate_;
  std::vector<std::uint32_t> startedDuringUpdate_;
  std::size_t running_ = 0;
  bool updating_ = false;
};

}  // namespace gw::tween
