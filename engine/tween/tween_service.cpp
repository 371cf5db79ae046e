/*
 * Binds a Tweener to scene objects: each tween is filed under a key built from its object's
 * handle, and its callbacks check that the object lives before they run. The helpers resolve
 * callbacks first, then fetch or create the world's service, then start the tween. On each run of
 * the Late system, step drops the tweens of dead owners and outdated punch records before it
 * advances the rest.
 */
#include "engine/tween/tween_service.h"

#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/tween/motion_tweens.h"

namespace gw::tween {

// Service ----------------------------------------------------------------------------------------

OwnerKey TweenService::keyOf(const Object& o) {
  const Handle h = o.handle();
  // Index in the high half, generation in the low half: index 3, generation 2 gives
  // 0x0000000300000002. A later object with the same index but another generation gets another
  // key.
  return (OwnerKey(h.index) << 32) | h.generation;
}

OwnerKey TweenService::own(Object& owner) {
  const OwnerKey key = keyOf(owner);
  // An owner already registered keeps its entry, so calling this for every tween is fine.
  owners_.try_emplace(key, owner.ref());
  return key;
}

namespace {
// An object already marked as being destroyed counts as dead even though the reference still
// resolves.
bool alive(const ObjectRef& ref) {
  const Object* o = ref.get();
  return o && !o->destroying();
}
}  // namespace

TweenId TweenService::start(Object& owner, TweenSpec spec) {
  const OwnerKey key = own(owner);
  const ObjectRef ref = owner.ref();
  // Every callback checks its object first: a tween outliving its object must never reach it.
  if (spec.onStep) {
    spec.onStep = [ref, step = std::move(spec.onStep)](float v) {
      if (alive(ref)) step(v);
    };
  }
  if (spec.onEnd) {
    spec.onEnd = [ref, end = std::move(spec.onEnd)] {
      if (alive(ref)) end();
    };
  }
  return tweener_.start(key, std::move(spec));
}

std::size_t TweenService::stopOwner(const Object& owner) {
  const OwnerKey key = keyOf(owner);
  // Forgetting the punch makes the next one take the object's current rotation as its rest. The
  // entry in owners_ stays until step finds it without tweens.
  punches.erase(key);
  return tweener_.stopOwner(key);
}

bool TweenService::hasTweens(const Object& owner) const { return tweener_.hasTweens(keyOf(owner)); }

void TweenService::step(float scaledDt, float realDt) {
  // The sweep runs before update so that a dead owner's tweens do not advance once more. Living
  // owners without tweens are dropped too; own registers them again with their next tween.
  for (auto it = owners_.begin(); it != owners_.end();) {
    if (!alive(it->second)) {
      tweener_.stopOwner(it->first);
      punches.erase(it->first);
      it = owners_.erase(it);
    } else if (!tweener_.hasTweens(it->first)) {
      it = owners_.erase(it);
    } else {
      ++it;
    }
  }
  // A finished or stopped punch has a stale id, so its record goes and the map holds no old rest
  // rotations.
  std::erase_if(punches, [this](const auto& p) { return !tweener_.isRunning(p.second.id); });
  tweener_.update(scaledDt, realDt);
}

TweenService& installTweens(World& world) {
  if (auto* s = world.service<TweenService>()) return *s;
  auto& s = world.setService(std::make_unique<TweenService>());
  // Added only together with the service, so repeated installs do not advance tweens twice per
  // frame. The system looks the service up on each run instead of capturing a reference to it.
  world.addSystem(Phase::Late, "tweens", [](World& w, float dt) {
    if (auto* svc = w.service<TweenService>()) svc->step(dt, w.time().unscaledDeltaTime);
  });
  return s;
}

// Callbacks by name ------------------------------------------------------------------------------

namespace {

struct BoundOp {
  Ref<Behaviour> target;
  const OpInfo* op = nullptr;  // type records live for the process
};

// The behaviour that answers `name`: the preferred one, else another behaviour of the object.
BoundOp findOp(Object& object, Behaviour* preferred, const std::string& name) {
  if (preferred)
    if (const OpInfo* op = preferred->type().findOp(name)) return {Ref<Behaviour>(preferred), op};
  for (auto* b : object.getComponents<Behaviour>())
    if (const OpInfo* op = b->type().findOp(name)) return {Ref<Behaviour>(b), op};
  logLine("tween: no behaviour on '" + object.name() + "' has the operation '" + name + "'");
  return {};
}

// Empty function for an empty callback; false when a name does not resolve.
bool makeStep(Object& object, Behaviour* preferred, const StepCallback& cb, std::function<void(float)>& out) {
  // A closure wins over a name. With neither, the result is true and out stays empty, which
  // callers take as nothing to call.
  if (cb.fn()) {
    out = cb.fn();
    return true;
  }
  if (cb.op().empty()) return true;
  BoundOp bound = findOp(object, preferred, cb.op());
  if (!bound.op) return false;
  if (bound.op->arg != ArgKind::Float && bound.op->arg != ArgKind::None) {
    logLine("tween: operation '" + cb.op() + "' on '" + object.name() + "' does not take a number");
    return false;
  }
  // The reference is resolved again at each call, so a behaviour that has gone is skipped. An
  // operation without an argument is still called at every step, just without the value.
  out = [bound](float v) {
    if (Behaviour* b = bound.target.get())
      bound.op->call(b, bound.op->arg == ArgKind::Float ? Arg(v) : Arg());
  };
  return true;
}

// Same order as makeStep: closure, then name, then nothing.
bool makeEnd(Object& object, Behaviour* preferred, const EndCallback& cb, std::function<void()>& out) {
  if (cb.fn()) {
    out = cb.fn();
    return true;
  }
  if (cb.op().empty()) return true;
  BoundOp bound = findOp(object, preferred, cb.op());
  if (!bound.op) return false;
  out = [bound] {
    if (Behaviour* b = bound.target.get()) bound.op->call(b, Arg());
  };
  return true;
}

}  // namespace

// Helpers ----------------------------------------------------------------------------------------

TweenId valueTo(Behaviour& target, float from, float to, float seconds, ValueOptions options) {
  Object& object = target.object();
  std::function<void(float)> step;
  std::function<void()> end;
  // Both names are resolved before the service is touched, so a wrong one leaves no half-started
  // tween behind.
  if (!makeStep(object, &target, options.onUpdate, step) ||
      !makeEnd(object, &target, options.onComplete, end))
    return {};
  TweenSpec spec;
  spec.from = from;
  spec.to = to;
  spec.duration = seconds;
  spec.delay = options.delay;
  spec.ease = options.ease;
  spec.loop = options.loop;
  spec.cycles = options.cycles;
  spec.ignoreTimeScale = options.ignoreTimeScale;
  // Closures often capture the behaviour itself: once it is gone, they must not run.
  const Ref<Behaviour> self(&target);
  // The object check added by start would not notice a behaviour that is gone while its object
  // lives, hence this second check around the closure.
  if (step)
    spec.onStep = [self, step = std::move(step)](float v) {
      if (self) step(v);
    };
  if (end)
    spec.onEnd = [self, end = std::move(end)] {
      if (self) end();
    };
  return installTweens(object.world()).start(object, std::move(spec));
}

TweenId moveAlongPath(Object& object, std::vector<glm::vec3> points, float seconds, PathOptions options) {
  if (points.empty()) {
    logLine("tween: path for '" + object.name() + "' has no points");
    return {};
  }
  std::function<void()> end;
  if (!makeEnd(object, nullptr, options.onComplete, end)) return {};
  auto& service = installTweens(object.world());
  const ObjectRef ref = object.ref();
  PathTweenSpec path;
  path.points = std::move(points);
  path.duration = seconds;
  path.delay = options.delay;
  path.ease = options.ease;
  path.ignoreTimeScale = options.ignoreTimeScale;
  // This tween goes straight to the Tweener and not through TweenService::start, so the closures
  // carry their own liveness check. The look target is one unit ahead of the new position, since
  // dir is a unit vector.
  path.onStep = [ref, orient = options.orientToPath](glm::vec3 p, glm::vec3 dir) {
    if (!alive(ref)) return;
    Transform& t = ref->transform();
    t.setPosition(p);
    if (orient) t.lookAt(p + dir);
  };
  if (end)
    path.onEnd = [ref, end = std::move(end)] {
      if (alive(ref)) end();
    };
  // Calling own here puts the object in the sweep; without it step would not stop the tween when
  // the object dies.
  return tween::moveAlongPath(service.tweener(), service.own(object), std::move(path));
}

TweenId punchRotation(Object& object, glm::vec3 amountDeg, float seconds, PunchOptions options) {
  std::function<void()> end;
  if (!makeEnd(object, nullptr, options.onComplete, end)) return {};
  auto& service = installTweens(object.world());
  const OwnerKey key = service.own(object);
  glm::quat rest = object.transform().localRotation;
  // If a punch is still running, the current rotation includes its tilt. For an object at rest at
  // 0 degrees and caught at 5, the new punch must shake about 0, so it takes over the remembered
  // rest. When stop answers false that punch has already ended, and the current rotation is used.
  if (auto it = service.punches.find(key); it != service.punches.end()) {
    if (service.tweener().stop(it->second.id)) rest = it->second.rest;
  }
  const ObjectRef ref = object.ref();
  PunchTweenSpec punch;
  punch.amplitudeDeg = amountDeg;
  punch.duration = seconds;
  punch.delay = options.delay;
  punch.ignoreTimeScale = options.ignoreTimeScale;
  punch.onStep = [ref, rest](glm::quat offset) {
    // Each step is computed from the fixed rest, not from the previous step, so offsets do not add
    // up and the final identity restores rest exactly.
    if (alive(ref)) ref->transform().localRotation = rest * offset;
  };
  if (end)
    punch.onEnd = [ref, end = std::move(end)] {
      if (alive(ref)) end();
    };
  const TweenId id = punchRotationTween(service.tweener(), key, std::move(punch));
  // Replaces any older record, so the next punch and the sweep see the new id.
  service.punches[key] = {id, rest};
  return id;
}

std::size_t stopTweens(Object& object) {
  // Looks the service up without installing it: a world that has none has no tweens to stop.
  auto* s = object.world().service<TweenService>();
  return s ? s->stopOwner(object) : 0;
}

bool isTweening(const Object& object) {
  auto* s = object.world().service<TweenService>();
  return s && s->hasTweens(object);
}

}  // namespace gw::tween
