/*
 * Runs number tweens in reusable slots addressed by index and generation. A tween goes from start
 * through repeated update calls, which use up its delay, advance its time and report the eased
 * value, until it ends or is stopped. While update runs, slots are only marked dead or fresh; they
 * are recycled or made ready after the loop, which lets callbacks start and stop tweens freely.
 */
#include "engine/tween/tweener.h"

#include <cmath>

#include "engine/core/log.h"

namespace gw::tween {

// Slots live on the heap so a callback that starts tweens (growing slots_) never moves the
// closure that is running; a slot freed during update is recycled only after update ends, so
// the running closure is never destroyed or overwritten under itself.
struct Tweener::Slot {
  // Starts at 1 so that the id of slot 0 is not 0, the value for no tween.
  std::uint32_t generation = 1;
  bool alive = false;
  bool fresh = false;  // started during the current update; waits for the next one
  OwnerKey owner = 0;
  TweenSpec spec;
  float delayLeft = 0.0f;
  float elapsed = 0.0f;  // seconds into the current cycle
  int cyclesDone = 0;
};

namespace {
TweenId makeId(std::uint32_t index, std::uint32_t generation) {
  // Index 5 with generation 2 gives 0x0000000200000005.
  return TweenId{(static_cast<std::uint64_t>(generation) << 32) | index};
}
}  // namespace

// Defined here because Slot is incomplete in the header, and destroying the unique_ptrs needs the
// full type.
Tweener::Tweener() = default;
Tweener::~Tweener() = default;

TweenId Tweener::start(OwnerKey owner, TweenSpec spec) {
  if (!std::isfinite(spec.duration) || !std::isfinite(spec.delay)) {
    gw::logLine("Tweener: tween with a non-finite duration or delay runs as an instant one");
    spec.duration = 0.0f;
    spec.delay = 0.0f;
  }
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(std::make_unique<Slot>());
  }
  Slot& s = *slots_[index];
  s.alive = true;
  s.fresh = updating_;
  s.owner = owner;
  s.delayLeft = spec.delay > 0.0f ? spec.delay : 0.0f;
  s.elapsed = 0.0f;
  s.cyclesDone = 0;
  s.spec = std::move(spec);
  if (s.fresh) startedDuringUpdate_.push_back(index);
  ++running_;
  return makeId(index, s.generation);
}

// A reused slot has a newer generation, so an old id gives null instead of reaching the tween that
// now lives there.
Tweener::Slot* Tweener::live(TweenId id) const {
  const auto index = static_cast<std::uint32_t>(id.value & 0xffffffffu);
  const auto generation = static_cast<std::uint32_t>(id.value >> 32);
  if (!id || index >= slots_.size()) return nullptr;
  Slot* s = slots_[index].get();
  return (s->alive && s->generation == generation) ? s : nullptr;
}

// The slot must be alive; a second kill would count running_ down twice and put the index on the
// free list twice.
void Tweener::kill(std::uint32_t index) {
  slots_[index]->alive = false;
  --running_;
  if (updating_)
    deadDuringUpdate_.push_back(index);
  else
    release(index);
}

void Tweener::release(std::uint32_t index) {
  Slot& s = *slots_[index];
  // Clearing the spec destroys the closures and what they captured, and the new generation makes
  // all earlier ids of this slot stale.
  s.spec = TweenSpec{};
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // keep ids non-zero after wrap-around
  freeSlots_.push_back(index);
}

bool Tweener::stop(TweenId id) {
  if (!live(id)) return false;
  kill(static_cast<std::uint32_t>(id.value & 0xffffffffu));
  return true;
}

std::size_t Tweener::stopOwner(OwnerKey owner) {
  std::size_t stopped = 0;
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i]->alive && slots_[i]->owner == owner) {
      kill(i);
      ++stopped;
    }
  }
  return stopped;
}

void Tweener::stopAll() {
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]->alive) kill(i);
}

bool Tweener::isRunning(TweenId id) const { return live(id) != nullptr; }

bool Tweener::hasTweens(OwnerKey owner) const {
  for (const auto& s : slots_)
    if (s->alive && s->owner == owner) return true;
  return false;
}

std::size_t Tweener::runningCount() const { return running_; }

void Tweener::update(float scaledDt, float realDt) {
  if (updating_) {
    gw::logLine("Tweener: update called from inside a tween callback; ignored");
    return;
  }
  updating_ = true;
  // Index loop, not iterators: callbacks may append slots.
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    Slot& s = *slots_[i];
    if (!s.alive || s.fresh) continue;
    float dt = s.spec.ignoreTimeScale ? realDt : scaledDt;
    // A zero, negative or NaN delta leaves even the delay untouched.
    if (!(dt > 0.0f) || !std::isfinite(dt)) continue;

    if (s.delayLeft > 0.0f) {
      if (dt < s.delayLeft) {
        s.delayLeft -= dt;
        continue;
      }
      // The rest of the delta goes to the tween itself: with 0.02 s of delay left and a delta of
      // 0.05, it advances 0.03 in this same update.
      dt -= s.delayLeft;
      s.delayLeft = 0.0f;
    }

    const TweenSpec& spec = s.spec;
    const bool looping = spec.loop != LoopType::None && spec.duration > 0.0f;
    bool finished = false;
    float fraction;
    bool backward = false;
    s.elapsed += dt;
    if (!looping) {
      finished = spec.duration <= 0.0f || s.elapsed >= spec.duration;
      fraction = finished ? 1.0f : s.elapsed / spec.duration;
    } else {
      // A long frame may pass several cycles but still gives one step. With a duration of 1 and
      // 2.3 elapsed, two cycles are counted and 0.3 remains.
      const float passed = std::floor(s.elapsed / spec.duration);
      s.elapsed -= passed * spec.duration;
      s.cyclesDone += static_cast<int>(passed);
      if (spec.cycles > 0 && s.cyclesDone >= spec.cycles) {
        // Land on the end of the last cycle, whichever way it ran.
        finished = true;
        fraction = 1.0f;
        // The last cycle has index cycles - 1 and odd ones run backward: two PingPong cycles end
        // on from, three end on to.
        backward = spec.loop == LoopType::PingPong && (spec.cycles - 1) % 2 == 1;
      } else {
        fraction = s.elapsed / spec.duration;
        backward = spec.loop == LoopType::PingPong && s.cyclesDone % 2 == 1;
      }
    }
    const float progress = ease(spec.ease, backward ? 1.0f - fraction : fraction);
    // The end value is taken directly from the spec, so neither rounding nor the curve can shift
    // it.
    const float value = (finished && !backward)  ? spec.to
                        : (finished && backward) ? spec.from
                                                 : spec.from + (spec.to - spec.from) * progress;

    if (spec.onStep) spec.onStep(value);
    if (!finished || !s.alive) continue;  // the step may have stopped its own tween
    // Killed before onEnd runs, so inside the callback the tween no longer counts as running and
    // stopping its id answers false. The spec is still intact, because release waits until the
    // loop is over.
    kill(i);
    if (s.spec.onEnd) s.spec.onEnd();
  }
  // A tween both started and stopped in this update is in both lists, so its fresh flag is cleared
  // before the slot can be reused.
  for (std::uint32_t index : startedDuringUpdate_) slots_[index]->fresh = false;
  startedDuringUpdate_.clear();
  updating_ = false;
  for (std::uint32_t index : deadDuringUpdate_) release(index);
  deadDuringUpdate_.clear();
}

}  // namespace gw::tween
