/*
 * Connects a behaviour to the world that owns its object: enable changes go to the world itself,
 * delayed calls and routines to its scheduler. Operations are found by name in the type's info,
 * and an unknown name is logged instead of aborting. Cancelling, querying and stopping pass the
 * behaviour's handle, so no list of pending work is kept here.
 */
#include "engine/core/behaviour.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace gw {

const TypeInfo& Component::staticType() {
  static const TypeInfo* t = [] {
    auto* info = new TypeInfo;
    info->name = "Component";
    info->cppType = &typeid(Component);
    return info;
  }();
  return *t;
}

World& Component::world() const { return object_->world(); }

void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Templates only store the flag; the world is not told.
  if (!object().isTemplate()) world().enabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && object().activeInHierarchy(); }

const Time& Behaviour::time() const { return world().time(); }

// invoke("open", 2) becomes invokeRepeating("open", 2, 0), so rate 0 has to keep meaning a single
// call.
void Behaviour::invoke(std::string_view op, float delay) { invokeRepeating(op, delay, 0.0f); }

void Behaviour::invokeRepeating(std::string_view op, float delay, float rate) {
  const OpInfo* info = type().findOp(op);
  if (!info) {
    logLine(type().name + " has no operation \"" + std::string(op) + "\" to call later");
    return;
  }
  if (object().destroying()) return;
  world().scheduler().invoke(*this, *info, op, delay, rate);
}

void Behaviour::cancelInvoke(std::string_view op) {
  // An empty name is dropped, because the overload below passes one to cancel everything.
  if (!op.empty()) world().scheduler().cancel(handle(), op);
}
void Behaviour::cancelInvoke() { world().scheduler().cancel(handle(), {}); }
bool Behaviour::isInvoking(std::string_view op) const { return world().scheduler().pending(handle(), op); }
bool Behaviour::isInvoking() const { return world().scheduler().pending(handle(), {}); }

RoutineRef Behaviour::startRoutine(std::string name, Routine routine) {
  // Only the object's state counts here: a behaviour with enabled_ false on an active object can
  // still start routines.
  if (object().destroying() || !object().activeInHierarchy()) {
    logLine("Routine \"" + name + "\" of " + type().name + " on \"" + object().name() +
            "\" not started: the object is inactive");
    return {};
  }
  return world().scheduler().start(handle(), std::move(name), std::move(routine));
}

void Behaviour::stopRoutine(std::string_view name) { world().scheduler().stop(handle(), name); }
void Behaviour::stopRoutine(const RoutineRef& r) {
  if (r.scheduler) r.scheduler->stop(r.id);
}
void Behaviour::stopAllRoutines() { world().scheduler().stopAll(handle()); }

bool Behaviour::callOp(std::string_view name, const Arg& arg) {
  const OpInfo* info = type().findOp(name);
  if (!info) {
    logLine(type().name + " has no operation \"" + std::string(name) + "\"");
    return false;
  }
  info->call(this, arg);
  return true;
}

}  // namespace gw
