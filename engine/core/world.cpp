#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace gw {

World::World() : scheduler_(time_) {}

World::~World() {
  // Everything in the scene, then the templates; services go after the objects that use them.
  while (!roots_.empty()) destroyNow(*roots_.back());
  while (!objects_.empty()) {
    Object* o = objects_.back().get();
    while (o->parent_) o = o->parent_;
    destroyNow(*o);
  }
  services_.clear();
}

// Objects ----------------------------------------------------------------------------------------

Object& World::createObjectImpl(std::string name, Object* parent, bool asTemplate) {
  auto obj = std::unique_ptr<Object>(new Object(*this, std::move(name)));
  Object& o = *obj;
  o.handle_ = slotTable().add(&o, SlotTable::Kind::Object);
  o.template_ = asTemplate || (parent && parent->template_);
  o.storeIndex_ = objects_.size();
  objects_.push_back(std::move(obj));
  structureChanged();
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
  } else if (!o.template_) {
    roots_.push_back(&o);
    o.inScene_ = true;
  }
  return o;
}

Object& World::createObject(std::string name, Object* parent) {
  return createObjectImpl(std::move(name), parent, false);
}

void World::registerComponent(Object& o, Component& c) {
  c.handle_ = slotTable().add(&c, SlotTable::Kind::Component);
  auto* b = componentCast<Behaviour>(&c);
  if (!b || o.template_) return;
  b->registryIndex_ = behaviours_.size();
  behaviours_.push_back(b);
  if (o.activeInHierarchy() && !o.destroying_) queueEnable(*b);
}

void World::queueEnable(Behaviour& b) {
  if (b.queuedEnable_) return;
  b.queuedEnable_ = true;
  pendingEnable_.push_back(Ref<Behaviour>(&b));
}

namespace {
void collectSubtree(Object& o, std::vector<Object*>& out) {
  out.push_back(&o);
  for (auto* ch : o.children()) collectSubtree(*ch, out);
}
template <class F>
void forEachBehaviour(const std::vector<Object*>& objs, F&& fn) {
  for (auto* o : objs)
    for (auto& c : o->components())
      if (auto* b = componentCast<Behaviour>(c.get())) fn(*b);
}
}  // namespace

void World::activityChanged(Object& root, bool nowActive) {
  std::vector<Object*> objs;
  collectSubtree(root, objs);
  forEachBehaviour(objs, [&](Behaviour& b) {
    if (nowActive) {
      if (b.object().activeInHierarchy()) queueEnable(b);
      return;
    }
    if (b.enableCalled_) {
      b.enableCalled_ = false;
      b.onDisable();
    }
    scheduler_.stopAll(b.handle());  // routines end with their object
  });
}

void World::enabledChanged(Behaviour& b) {
  if (b.object().destroying_) return;
  if (b.enabled_) {
    if (b.object().activeInHierarchy()) queueEnable(b);
  } else if (b.enableCalled_) {
    b.enableCalled_ = false;
    b.onDisable();
  }
}

void World::destroy(Object& object, float delay) {
  if (object.destroying_) return;
  if (delay > 0.0f) {
    delayedDestroy_.push_back({time_.time + delay, object.ref()});
    return;
  }
  std::vector<Object*> objs;
  collectSubtree(object, objs);
  for (auto* o : objs) o->destroying_ = true;
  structureChanged();
  // From now on nothing of it runs again: no delayed calls, no routines.
  forEachBehaviour(objs, [&](Behaviour& b) {
    scheduler_.cancel(b.handle(), {});
    scheduler_.stopAll(b.handle());
  });
  destroyQueue_.push_back(object.ref());
}

void World::destroy(Component& component) {
  if (auto* b = componentCast<Behaviour>(&component)) {
    scheduler_.cancel(b->handle(), {});
    scheduler_.stopAll(b->handle());
  }
  componentDestroyQueue_.push_back(Ref<Component>(&component));
}

void World::retireBehaviour(Behaviour& b) {
  scheduler_.cancel(b.handle(), {});
  scheduler_.stopAll(b.handle());
  if (b.registryIndex_ < behaviours_.size() && behaviours_[b.registryIndex_] == &b) {
    behaviours_[b.registryIndex_] = nullptr;
    b.registryIndex_ = SIZE_MAX;
    ++deadBehaviours_;
  }
}

void World::eraseObject(Object& o) {
  const std::size_t i = o.storeIndex_;
  if (i != objects_.size() - 1) {
    std::swap(objects_[i], objects_.back());
    objects_[i]->storeIndex_ = i;
  }
  objects_.pop_back();  // frees the object and its components
}

void World::destroyNow(Object& root) {
  std::vector<Object*> objs;
  collectSubtree(root, objs);
  for (auto* o : objs) o->destroying_ = true;
  structureChanged();
  componentsChanged();
  forEachBehaviour(objs, [&](Behaviour& b) {
    if (b.enableCalled_) {
      b.enableCalled_ = false;
      b.onDisable();
    }
  });
  forEachBehaviour(objs, [&](Behaviour& b) {
    if (b.awoken_) b.onDestroy();
  });
  forEachBehaviour(objs, [&](Behaviour& b) {
    if (!b.object().template_) retireBehaviour(b);
  });
  if (root.parent_) {
    root.parent_->removeChild(&root);
    root.parent_ = nullptr;
  } else if (root.inScene_) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &root), roots_.end());
    root.inScene_ = false;
  }
  for (auto* o : objs) {
    for (auto& c : o->components_) slotTable().remove(c->handle_);
    slotTable().remove(o->handle_);
  }
  // Children first, so no object outlives its parent.
  for (auto it = objs.rbegin(); it != objs.rend(); ++it) eraseObject(**it);
}

Object* World::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    Object* o = findPath(nameOrPath);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  if (findVersion_ != structureVersion_ || findCache_.size() > 256) {
    findCache_.clear();
    findVersion_ = structureVersion_;
  }
  if (auto it = findCache_.find(nameOrPath); it != findCache_.end()) return it->second;
  Object* found = nullptr;
  std::vector<Object*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (!o->active_ || o->destroying_) continue;
    if (o->name_ == nameOrPath) {
      found = o;
      break;
    }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  findCache_.emplace(std::string(nameOrPath), found);
  return found;
}

Object* World::findPath(std::string_view path) const {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto* r : roots_) {
    if (r->name_ != first || r->destroying_) continue;
    if (slash == std::string_view::npos) return r;
    if (Object* o = r->findChild(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

void World::keepAcrossLoads(Object& root) {
  Object* r = &root;
  while (r->parent_) r = r->parent_;
  r->persistent_ = true;
}

// Templates --------------------------------------------------------------------------------------

Template World::makeTemplate(std::string name, const std::function<void(Object&)>& build) {
  Object& root = createObjectImpl(name, nullptr, true);
  if (build) build(root);
  Template t;
  t.root_ = root.ref();
  t.name_ = std::move(name);
  return t;
}

Object& World::copyTree(const Object& src, Object* parent, HandleMap& map, std::vector<Component*>& made) {
  Object& o = createObjectImpl(src.name_, parent, false);
  o.tag_ = src.tag_;
  o.layer_ = src.layer_;
  o.active_ = src.active_;
  structureChanged();
  o.transform_.localPosition = src.transform_.localPosition;
  o.transform_.localRotation = src.transform_.localRotation;
  o.transform_.localScale = src.transform_.localScale;
  map.map[HandleMap::key(src.handle_)] = o.handle_;
  // Children exist before components register, so behaviours of the copy see a whole tree.
  for (auto* ch : src.children_) copyTree(*ch, &o, map, made);
  for (auto& c : src.components_) {
    if (Component* copy = o.addComponentCopy(*c)) {
      map.map[HandleMap::key(c->handle_)] = copy->handle_;
      made.push_back(copy);
    }
  }
  return o;
}

Object& World::instantiate(const Object& source, Object* parent) {
  HandleMap map;
  std::vector<Component*> made;
  Object& copy = copyTree(source, parent, map, made);
  for (Component* c : made)
    c->type().forEachField([&](const std::string&, const FieldInfo& f) {
      if (f.remap) f.remap(c, map);
    });
  return copy;
}

Object& World::instantiate(const Template& t, Object* parent) {
  Object* root = t.root();
  if (!root) {
    logLine("Template \"" + t.name() + "\" is gone; made an empty object instead");
    return createObject(t.name(), parent);
  }
  return instantiate(*root, parent);
}

Object& World::instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                           Object* parent) {
  Object& o = instantiate(t, parent);
  o.transform().setPosition(position);
  o.transform().setRotation(rotation);
  return o;
}

// Frame ------------------------------------------------------------------------------------------

void World::addSystem(Phase phase, std::string name, std::function<void(World&, float)> fn) {
  systems_.push_back({phase, std::move(name), std::move(fn)});
}

void World::runSystems(Phase p, float dt) {
  for (std::size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i].phase == p) systems_[i].fn(*this, dt);
}

void World::runEnableStep() {
  for (std::size_t i = 0; i < pendingEnable_.size(); ++i) {
    Behaviour* b = pendingEnable_[i].get();
    if (!b) continue;
    b->queuedEnable_ = false;
    Object& o = b->object();
    if (o.destroying_ || !o.activeInHierarchy()) continue;
    if (!b->awoken_) {
      b->awoken_ = true;
      b->awake();
      if (o.destroying_ || !o.activeInHierarchy()) continue;
    }
    if (b->enabled_ && !b->enableCalled_) {
      b->enableCalled_ = true;
      b->onEnable();
    }
    if (b->enableCalled_ && !b->started_ && !b->queuedStart_) {
      b->queuedStart_ = true;
      pendingStart_.push_back(Ref<Behaviour>(b));
    }
  }
  pendingEnable_.clear();
}

void World::runStartStep() {
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i].get();
    if (!b) continue;
    b->queuedStart_ = false;
    if (!b->enableCalled_ || b->started_ || b->object().destroying_) continue;
    b->started_ = true;
    b->start();
  }
  pendingStart_.clear();
}

void World::setTimeScale(float s) {
  s = s < 0 ? 0 : s;
  if (held_)
    heldScale_ = s;
  else
    time_.timeScale = s;
}

void World::setTimeHold(std::function<bool()> heldWhile) {
  holdWhile_ = std::move(heldWhile);
  if (!holdWhile_ && held_) {
    held_ = false;
    time_.timeScale = heldScale_;
  }
}

void World::step(float realDelta) {
  if (realDelta < 0) realDelta = 0;
  if (holdWhile_) {
    const bool held = holdWhile_();
    if (held && !held_) heldScale_ = time_.timeScale;
    if (held != held_) time_.timeScale = held ? 0.0f : heldScale_;
    held_ = held;
  }
  ++time_.frameCount;
  const float real = std::min(realDelta, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = real;
  time_.deltaTime = real * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += real;
  time_.realtimeSinceStartup += realDelta;

  mainThreadQueue().drain();
  runEnableStep();
  runStartStep();

  auto forLive = [this](auto&& fn) {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->started_ && b->enableCalled_ && !b->object().destroying_) fn(*b);
    }
  };

  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  while (time_.fixedDeltaTime > 0 && fixedAccumulator_ >= time_.fixedDeltaTime) {
    if (steps == time_.maxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;  // too far behind: drop the rest rather than spiral
      break;
    }
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    forLive([](Behaviour& b) { b.fixedUpdate(); });
    runSystems(Phase::Fixed, time_.fixedDeltaTime);
    ++steps;
  }

  forLive([](Behaviour& b) { b.update(); });
  scheduler_.runDueCalls();
  scheduler_.resumeRoutines();
  forLive([](Behaviour& b) { b.lateUpdate(); });
  runSystems(Phase::Late, time_.deltaTime);
  forLive([](Behaviour& b) { b.onGUI(); });
  runSystems(Phase::Gui, time_.deltaTime);
  runSystems(Phase::Render, real);
  endOfFrame();
  runSystems(Phase::EndOfFrame, real);
}

void World::endOfFrame() {
  if (!delayedDestroy_.empty()) {
    std::vector<DelayedDestroy> keep;
    for (auto& d : delayedDestroy_) {
      if (!d.obj) continue;
      if (d.due <= time_.time)
        destroy(*d.obj);
      else
        keep.push_back(d);
    }
    delayedDestroy_.swap(keep);
  }
  for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
    Component* c = componentDestroyQueue_[i].get();
    if (!c) continue;
    Object& o = c->object();
    if (auto* b = componentCast<Behaviour>(c)) {
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        b->onDisable();
      }
      if (b->awoken_) b->onDestroy();
      retireBehaviour(*b);
    }
    slotTable().remove(c->handle_);
    auto& list = o.components_;
    list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
  }
  if (!componentDestroyQueue_.empty()) componentsChanged();
  componentDestroyQueue_.clear();
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
    if (Object* o = destroyQueue_[i].get()) destroyNow(*o);
  destroyQueue_.clear();

  if (deadBehaviours_ > 64 && deadBehaviours_ * 4 > behaviours_.size()) {
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
    for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->registryIndex_ = i;
    deadBehaviours_ = 0;
  }

  std::string next;
  if (asyncLoad_) {
    ++asyncFramesDone_;
    asyncLoad_->progress = std::min(1.0f, float(asyncFramesDone_) / float(std::max(1, asyncLoadFrames)));
    if (asyncLoad_->progress >= 1.0f) next = asyncLoad_->scene;
  }
  if (!pendingScene_.empty()) next = std::exchange(pendingScene_, std::string());
  if (!next.empty()) {
    switchScene(next);
    if (asyncLoad_) {
      asyncLoad_->progress = 1.0f;
      asyncLoad_->done = true;
      asyncLoad_.reset();
    }
  }
}

// Scenes -----------------------------------------------------------------------------------------

void World::registerScene(std::string name, int buildIndex, SceneBuilder builder) {
  scenes_.push_back({std::move(name), buildIndex, std::move(builder)});
}

bool World::hasScene(std::string_view name) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.name == name; });
}

std::string World::sceneNameAt(int buildIndex) const {
  for (auto& s : scenes_)
    if (s.index == buildIndex) return s.name;
  return {};
}

bool World::loadScene(std::string_view name) {
  if (!hasScene(name)) {
    logLine("Scene \"" + std::string(name) + "\" is not registered");
    return false;
  }
  pendingScene_ = std::string(name);
  return true;
}

bool World::loadScene(int buildIndex) {
  std::string n = sceneNameAt(buildIndex);
  if (n.empty()) {
    logLine("No scene has build index " + std::to_string(buildIndex));
    return false;
  }
  return loadScene(n);
}

std::shared_ptr<const AsyncLoad> World::loadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncLoad>();
  op->scene = std::string(name);
  if (!hasScene(name)) {
    logLine("Scene \"" + std::string(name) + "\" is not registered");
    return op;
  }
  asyncLoad_ = op;
  asyncFramesDone_ = 0;
  return op;
}

bool World::loadSceneNow(std::string_view name) {
  if (!hasScene(name)) {
    logLine("Scene \"" + std::string(name) + "\" is not registered");
    return false;
  }
  switchScene(std::string(name));
  return true;
}

void World::switchScene(const std::string& name) {
  // A new scene's physics starts on a whole step, whatever frame it was loaded on: the same
  // scene then plays the same steps after any way in.
  fixedAccumulator_ = 0.0;
  std::vector<Object*> doomed;
  for (auto* r : roots_)
    if (!r->persistent_) doomed.push_back(r);
  // Templates belong to the scene that made them (its characters, rooms, props): a scene that makes
  // its own again on every load would otherwise pile them up.
  for (auto& o : objects_)
    if (o->template_ && !o->parent_ && !o->persistent_ && !o->destroying_) doomed.push_back(o.get());
  for (auto* r : doomed) {
    if (!r->destroying_) destroy(*r);
  }
  for (auto* r : doomed) destroyNow(*r);
  destroyQueue_.clear();
  activeScene_ = name;
  for (auto& s : scenes_)
    if (s.name == name) {
      s.build(*this);
      break;
    }
  for (auto& cb : onSceneLoaded) cb(*this, name);
}

}  // namespace gw
