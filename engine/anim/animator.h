// An animator: one character's playback of a shared controller. It tracks the current state of
// each layer (with an optional cross-fade from the previous one), bool flags and float params,
// layer weights and an enabled switch, and reports the state events that time passes over.
//
// Rules the game relies on:
// - play() restarts the state even when it already plays; crossFade() fades into it.
// - A state name the controller lacks is logged once per (controller, name) and ignored: the
//   layer keeps its current state.
// - A disabled animator, or an update of 0 seconds, does not advance: time, fades, events and
//   transitions stand still.
// - normalizedTime() counts passes for looping states (1.5 = halfway through the second pass)
//   and stops at 1 for the others.
// - Each event fires once per pass of its state, including an event at 0 on entering.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/controller.h"

namespace gw::anim {

inline constexpr int kAnyLayer = -1;  // play on the first layer that has the state

struct FiredEvent {
  int layer = 0;
  std::string state;
  std::string event;
};

// What the pose builder needs to know about one layer at this moment.
struct LayerSnapshot {
  std::string_view state;  // empty when the layer has no states
  float normalizedTime = 0.0f;
  bool loop = false;
  std::string_view previousState;  // the state being faded out, empty when none
  float previousNormalizedTime = 0.0f;
  bool previousLoop = false;
  float fade = 1.0f;  // 0 = all previous state, 1 = all current state
  float weight = 1.0f;
  LayerMask mask = LayerMask::FullBody;
};

class Animator {
 public:
  explicit Animator(std::shared_ptr<const AnimController> controller);

  const AnimController& controller() const { return *controller_; }
  int layerCount() const { return static_cast<int>(layers_.size()); }

  // Both return false (and change nothing) for a missing state or layer.
  bool play(std::string_view state, int layer = kAnyLayer, float normalizedTime = 0.0f);
  bool crossFade(std::string_view state, float fadeSeconds, int layer = kAnyLayer);

  // Empty for a layer out of range or without states.
  const std::string& currentState(int layer = 0) const;
  bool isName(int layer, std::string_view name) const;
  float normalizedTime(int layer = 0) const;
  bool inTransition(int layer = 0) const;

  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name) const;  // false when never set
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name) const;  // 0 when never set

  void setLayerWeight(int layer, float weight);  // clamped to [0, 1]
  float layerWeight(int layer) const;

  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  void setSpeed(float speed) { speed_ = speed; }  // multiplies every state's speed
  float speed() const { return speed_; }

  // Advances by dt seconds and returns the events passed, in layer order.
  std::vector<FiredEvent> update(float dt);

  LayerSnapshot snapshot(int layer) const;

 private:
  struct Layer {
    const AnimStateDesc* current = nullptr;
    float time = 0.0f;    // seconds into the current state, scaled by speed
    bool entered = true;  // events at time 0 are still due
    const AnimStateDesc* previous = nullptr;
    float previousTime = 0.0f;
    float fadeSeconds = 0.0f;
    float fadeElapsed = 0.0f;
    float weight = 1.0f;
  };

  int resolveLayer(std::string_view state, int layer) const;
  void enter(Layer& l, const AnimStateDesc* state, float normalizedTime);
  void reportMissing(std::string_view state, int layer) const;
  void fireEvents(int index, const Layer& l, float from, float to, bool includeFrom,
                  std::vector<FiredEvent>& out) const;
  void runTransitions(int index);

  std::shared_ptr<const AnimController> controller_;
  std::vector<Layer> layers_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  bool enabled_ = true;
  float speed_ = 1.0f;
};

// Normalized time of a state for its pose: the fraction of the current pass when looping,
// clamped to [0, 1] otherwise.
float posePhase(float normalizedTime, bool loop);

}  // namespace gw::anim
