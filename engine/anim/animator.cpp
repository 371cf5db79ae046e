/*
 * Plays the states of a shared controller, layer by layer, and collects the events that time
 * passes. A layer points at its current state and, during a fade, at the previous one; both
 * pointers lead into the controller, which the animator holds so that they stay valid. play() and
 * crossFade() replace the current state through enter(). update() moves time, gathers events and
 * then lets transitions call crossFade(), and snapshot() hands the result to the pose side.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace gw::anim {
namespace {

const std::string kEmpty;

// A length of zero or less counts as one second, because normalizedOf() divides by it.
float lengthOf(const AnimStateDesc& s) { return s.lengthSeconds > 0.0f ? s.lengthSeconds : 1.0f; }

float normalizedOf(const AnimStateDesc* s, float time) {
  if (!s) return 0.0f;
  const float n = time / lengthOf(*s);
  return s->loop ? n : std::clamp(n, 0.0f, 1.0f);
}

// A huge step over a short looping state would otherwise report thousands of passes.
constexpr int kMaxPassesPerUpdate = 8;

}  // namespace

Animator::Animator(std::shared_ptr<const AnimController> controller)
    : controller_(controller ? std::move(controller) : std::make_shared<const AnimController>()) {
  layers_.resize(controller_->layers.size());
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const AnimLayerDesc& desc = controller_->layers[i];
    Layer& l = layers_[i];
    // Layer 0 starts at full weight whatever its description says; setLayerWeight() can still
    // lower it later.
    l.weight = i == 0 ? 1.0f : std::clamp(desc.defaultWeight, 0.0f, 1.0f);
    const AnimStateDesc* start = desc.states.empty() ? nullptr : &desc.states.front();
    if (!desc.defaultState.empty()) {
      if (const AnimStateDesc* s = controller_->findState(static_cast<int>(i), desc.defaultState))
        start = s;
      else
        reportMissing(desc.defaultState, static_cast<int>(i));
    }
    enter(l, start, 0.0f);
  }
}

void Animator::reportMissing(std::string_view state, int layer) const {
  // The key leaves out the layer, so a state missing on two layers is logged once, naming the
  // layer that was asked for first.
  std::string key = "state:";
  key += state;
  if (!controller_->firstReport(key)) return;
  std::string line = "Animator: controller '" + controller_->name + "' has no state '";
  line += state;
  line += layer == kAnyLayer ? "'" : "' on layer " + std::to_string(layer);
  gw::logLine(line);
}

int Animator::resolveLayer(std::string_view state, int layer) const {
  if (layer == kAnyLayer) return controller_->layerWithState(state);
  return controller_->findState(layer, state) ? layer : -1;
}

// The start position is stored in seconds: 0.5 of a two-second state becomes 1.0. Setting entered
// makes the next update() report events lying exactly on the start position, which the strict
// comparison in fireEvents() would otherwise skip.
void Animator::enter(Layer& l, const AnimStateDesc* state, float normalizedTime) {
  l.current = state;
  l.time = state ? std::max(normalizedTime, 0.0f) * lengthOf(*state) : 0.0f;
  l.entered = true;
}

bool Animator::play(std::string_view state, int layer, float normalizedTime) {
  const int index = resolveLayer(state, layer);
  if (index < 0) {
    reportMissing(state, layer);
    return false;
  }
  Layer& l = layers_[static_cast<std::size_t>(index)];
  // A hard cut drops a running fade; left in place, the old state would go on blending.
  l.previous = nullptr;
  l.fadeSeconds = l.fadeElapsed = 0.0f;
  enter(l, controller_->findState(index, state), normalizedTime);
  return true;
}

bool Animator::crossFade(std::string_view state, float fadeSeconds, int layer) {
  // Zero, negative and NaN fades become a hard cut. So previous is only set together with a
  // positive fadeSeconds, which snapshot() divides by.
  if (!(fadeSeconds > 0.0f)) return play(state, layer);
  const int index = resolveLayer(state, layer);
  if (index < 0) {
    reportMissing(state, layer);
    return false;
  }
  Layer& l = layers_[static_cast<std::size_t>(index)];
  // Fading again mid-fade: what is visible is mostly the incoming state, so it becomes the source.
  l.previous = l.current;
  l.previousTime = l.time;
  l.fadeSeconds = fadeSeconds;
  l.fadeElapsed = 0.0f;
  enter(l, controller_->findState(index, state), 0.0f);
  return true;
}

const std::string& Animator::currentState(int layer) const {
  if (layer < 0 || layer >= layerCount()) return kEmpty;
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  return l.current ? l.current->name : kEmpty;
}

bool Animator::isName(int layer, std::string_view name) const {
  const Layer* l = (layer >= 0 && layer < layerCount()) ? &layers_[static_cast<std::size_t>(layer)] : nullptr;
  return l && l->current && l->current->name == name;
}

float Animator::normalizedTime(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0.0f;
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  return normalizedOf(l.current, l.time);
}

bool Animator::inTransition(int layer) const {
  if (layer < 0 || layer >= layerCount()) return false;
  return layers_[static_cast<std::size_t>(layer)].previous != nullptr;
}

void Animator::setBool(std::string_view name, bool value) {
  auto it = bools_.find(name);
  if (it == bools_.end())
    bools_.emplace(std::string(name), value);
  else
    it->second = value;
}

bool Animator::getBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::setFloat(std::string_view name, float value) {
  auto it = floats_.find(name);
  if (it == floats_.end())
    floats_.emplace(std::string(name), value);
  else
    it->second = value;
}

float Animator::getFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it != floats_.end() ? it->second : 0.0f;
}

void Animator::setLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= layerCount()) {
    if (controller_->firstReport("layer:" + std::to_string(layer)))
      gw::logLine("Animator: controller '" + controller_->name + "' has no layer " + std::to_string(layer));
    return;
  }
  // NaN needs its own check, because std::clamp would let it through.
  layers_[static_cast<std::size_t>(layer)].weight =
      std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

float Animator::layerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0.0f;
  return layers_[static_cast<std::size_t>(layer)].weight;
}

// Positions count passes, so an event at 0.25 in a loop's third pass sits at 2.25. The range
// leaves out from, where the previous update() ended and already reported, and includes to. A
// one-second loop going from 0.9 to 1.1 searches passes 0 and 1, and an event at 0 fires at 1.0.
void Animator::fireEvents(int index, const Layer& l, float from, float to, bool includeFrom,
                          std::vector<FiredEvent>& out) const {
  const AnimStateDesc& s = *l.current;
  if (s.events.empty()) return;
  const int firstPass = s.loop ? static_cast<int>(std::floor(from)) : 0;
  // At most eight passes beyond the first are searched: a step from 0 to 100 covers passes 0 to 8
  // and drops the later events, although the state's time still moves on in full.
  const int lastPass =
      s.loop ? std::min(static_cast<int>(std::floor(to)), firstPass + kMaxPassesPerUpdate) : 0;
  for (int pass = firstPass; pass <= lastPass; ++pass) {
    for (const auto& e : s.events) {
      const float at = static_cast<float>(pass) + std::clamp(e.normalizedTime, 0.0f, 1.0f);
      if ((at > from || (includeFrom && at == from)) && at <= to)
        out.push_back(FiredEvent{index, s.name, e.name});
    }
  }
}

void Animator::runTransitions(int index) {
  Layer& l = layers_[static_cast<std::size_t>(index)];
  const AnimLayerDesc& desc = controller_->layers[static_cast<std::size_t>(index)];
  auto holds = [&](const AnimTransitionDesc& t) {
    // A transition with neither a flag nor an exit time never fires. When it has both, both must
    // hold: with exitTime 0.9 on a two-second state, the flag counts only from 1.8 seconds on.
    if (t.flag.empty() && t.exitTime < 0.0f) return false;
    if (!t.flag.empty() && getBool(t.flag) != t.flagValue) return false;
    return t.exitTime < 0.0f || normalizedOf(l.current, l.time) >= t.exitTime;
  };
  for (const auto& t : desc.anyStateTransitions) {
    // Without this check, a flag that stays set would restart the fade into the same state on
    // every update.
    if (l.current && l.current->name == t.to) continue;
    if (holds(t)) {
      crossFade(t.to, t.fadeSeconds, index);
      return;
    }
  }
  if (!l.current) return;
  for (const auto& t : l.current->transitions) {
    if (holds(t)) {
      crossFade(t.to, t.fadeSeconds, index);
      return;
    }
  }
}

// The order within a layer matters. Events come before transitions because fireEvents() reads the
// state that was playing, which a transition replaces; the new state starts at 0 and reports its
// first events on the next update.
std::vector<FiredEvent> Animator::update(float dt) {
  std::vector<FiredEvent> fired;
  // No time passing (a frozen game) means nothing happens, not even the events at 0.
  if (!enabled_ || !(dt > 0.0f) || !std::isfinite(dt)) return fired;
  for (int i = 0; i < layerCount(); ++i) {
    Layer& l = layers_[static_cast<std::size_t>(i)];
    if (l.previous) {
      l.previousTime += dt * speed_ * l.previous->speed;
      // The fade runs on plain dt, so playback speed does not change its length.
      l.fadeElapsed += dt;
      if (l.fadeElapsed >= l.fadeSeconds) l.previous = nullptr;
    }
    if (!l.current) continue;
    const float from = normalizedOf(l.current, l.time);
    l.time += dt * speed_ * l.current->speed;
    if (!l.current->loop) l.time = std::min(l.time, lengthOf(*l.current));
    const float to = normalizedOf(l.current, l.time);
    fireEvents(i, l, from, to, l.entered, fired);
    l.entered = false;
    runTransitions(i);
  }
  return fired;
}

// The names are views into the controller's strings, so a snapshot must not outlive the
// controller.
LayerSnapshot Animator::snapshot(int layer) const {
  LayerSnapshot s;
  if (layer < 0 || layer >= layerCount()) {
    s.weight = 0.0f;
    return s;
  }
  const Layer& l = layers_[static_cast<std::size_t>(layer)];
  const AnimLayerDesc& desc = controller_->layers[static_cast<std::size_t>(layer)];
  if (l.current) {
    s.state = l.current->name;
    s.normalizedTime = normalizedOf(l.current, l.time);
    s.loop = l.current->loop;
  }
  if (l.previous) {
    s.previousState = l.previous->name;
    s.previousNormalizedTime = normalizedOf(l.previous, l.previousTime);
    s.previousLoop = l.previous->loop;
    // A fade of 0.4 seconds that has run for 0.1 gives 0.25.
    s.fade = std::clamp(l.fadeElapsed / l.fadeSeconds, 0.0f, 1.0f);
  }
  s.weight = l.weight;
  s.mask = desc.mask;
  return s;
}

// A loop at 2.25 gives 0.25 and one at exactly 1 is back at 0, while other states stay at 1, their
// last pose.
float posePhase(float normalizedTime, bool loop) {
  if (!std::isfinite(normalizedTime)) return 0.0f;
  if (loop) return normalizedTime - std::floor(normalizedTime);
  return std::clamp(normalizedTime, 0.0f, 1.0f);
}

}  // namespace gw::anim
