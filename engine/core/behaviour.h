// Behaviours: components with frame calls. Calls, in frame order (see world.h): "when created"
// (awake) and "when enabled" (onEnable) for new and newly enabled behaviours; "first frame"
// (start) once in a behaviour's life, after onEnable and before its first update; fixedUpdate and
// trigger contacts per physics step; update; delayed calls and routines; onGUI. onDisable runs at
// once when the behaviour or its object is switched off or destroyed (only after an onEnable);
// onDestroy when it is destroyed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace gw {

struct Time;

class Behaviour : public Component {
  GW_COMPONENT(Behaviour, Component)

 public:
  Behaviour() = default;
  // A copy (template instantiation) keeps the settings and starts a fresh life.
  Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}
  Behaviour& operator=(const Behaviour&) = delete;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Delayed calls of this behaviour's operations by name, on scaled time.
  void invoke(std::string_view op, float delay);
  void invokeRepeating(std::string_view op, float delay, float rate);
  void cancelInvoke(std::string_view op);
  void cancelInvoke();
  bool isInvoking(std::string_view op) const;
  bool isInvoking() const;

  // Routines. The name is what stopRoutine(name) matches.
  RoutineRef startRoutine(std::string name, Routine routine);
  RoutineRef startRoutine(Routine routine) { return startRoutine(std::string(), std::move(routine)); }
  void stopRoutine(std::string_view name);
  void stopRoutine(const RoutineRef& r);
  void stopAllRoutines();

  // Runs one of this behaviour's operations by name; false (and one log line) when it has none.
  bool callOp(std::string_view name, const Arg& arg = {});

  const Time& time() const;

  // Lifecycle state, for the frame loop and tests.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  bool live() const { return enableCalled_; }  // between onEnable and onDisable

 protected:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onGUI() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

 public:
  // Trigger contacts; `other` is the other collider component.
  virtual void onTriggerEnter(Component& /*other*/) {}
  virtual void onTriggerExit(Component& /*other*/) {}

 private:
  friend class World;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool queuedEnable_ = false;
  bool queuedStart_ = false;
  std::size_t registryIndex_ = SIZE_MAX;  // position in the World's behaviour list
};

}  // namespace gw
