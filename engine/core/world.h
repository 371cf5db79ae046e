// The World: the one context of a running game. It owns the scene objects, the frame loop, time,
// the scheduler, scenes and templates, and the engine services (physics, navigation, ...), which
// it finds by type (the only service locator).
//
// Frame order of step(realDelta):
//   1. queued main-thread actions (ads SDK callbacks)
//   2. "when created" (awake) for new behaviours and "when enabled" for newly enabled ones
//   3. "first frame" (start) for behaviours enabled since the last frame
//   4. fixed steps for the scaled time that passed: fixedUpdate, then the Fixed systems (physics
//      step and trigger contacts)
//   5. update
//   6. delayed calls that fell due
//   7. routines whose wait ended
//   8. lateUpdate, then the Late systems (animation, navigation, tweens)
//   9. onGUI, then the Gui systems
//  10. the Render systems
//  11. end of frame: delayed and requested destruction, then a pending scene switch
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

namespace gw {

enum class Phase { Fixed, Late, Gui, Render, EndOfFrame };

// An engine service owned by the World (physics world, crowd, mixer...).
class Service {
 public:
  virtual ~Service() = default;
};

// A recipe for an object tree: an inactive prototype kept out of the scene. Its settings can be
// read before copying; World::instantiate makes independent copies with inner references remapped.
// A template belongs to the scene loaded when it was made and goes with it at the next switch,
// unless its root is kept across loads (keepAcrossLoads).
class Template {
 public:
  Template() = default;
  Object* root() const { return root_.get(); }
  const std::string& name() const { return name_; }
  explicit operator bool() const { return root_.valid(); }

 private:
  friend class World;
  ObjectRef root_;
  std::string name_;
};

// An asynchronous scene load: progress rises from 0 to 1 over a few frames; the switch happens at
// the end of the frame in which it reaches 1, and done is true from then on.
struct AsyncLoad {
  std::string scene;
  float progress = 0.0f;
  bool done = false;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Objects ------------------------------------------------------------------------------------
  Object& createObject(std::string name, Object* parent = nullptr);
  // Takes effect at the end of the frame (or `delay` scaled seconds later); from the call on, the
  // object's delayed calls and routines are gone and it gets no more frame calls.
  void destroy(Object& object, float delay = 0.0f);
  void destroy(Component& component);
  // Active objects by name anywhere, or a path "Root/Child" from a root (path: inactive included
  // below the root). Answers by name are remembered until the next change that could alter one
  // (an object made, destroyed, renamed, switched on or off, or moved to another parent), so
  // behaviours and the bot that look the same names up every frame do not walk the scene each time.
  Object* find(std::string_view nameOrPath) const;
  // A path "Root/Child/..." from a root object; inactive objects included.
  Object* findPath(std::string_view path) const;
  const std::vector<Object*>& roots() const { return roots_; }
  // Changes whenever a component is added or removed or an object changes parent: what depends
  // only on which components sit where (a collider's kind of motion) may be kept until it moves.
  std::uint64_t componentsVersion() const { return componentsVersion_; }
  // Keeps a root object (and its tree) across scene loads.
  void keepAcrossLoads(Object& root);

  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (auto* r : roots_)
      if (auto* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto* r : roots_) {
      auto part = r->getComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // Templates ----------------------------------------------------------------------------------
  Template makeTemplate(std::string name, const std::function<void(Object& root)>& build);
  Object& instantiate(const Template& t, Object* parent = nullptr);
  Object& instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                      Object* parent = nullptr);
  // Copies any object tree (inner references remapped to the copy).
  Object& instantiate(const Object& source, Object* parent = nullptr);

  // Time and frames ----------------------------------------------------------------------------
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  // While time is held (see setTimeHold) this only records the scale, which applies on release.
  void setTimeScale(float s);
  // A hold freezes time whatever scale the game asks for (a full-screen ad covering the game):
  // `heldWhile` is asked at the start of every step; while it says true the scale reads 0, and the
  // last scale set meanwhile (or the one in force when the hold began) comes back when it ends.
  // An empty function removes the hold.
  void setTimeHold(std::function<bool()> heldWhile);
  bool timeHeld() const { return held_; }
  void step(float realDelta);
  Scheduler& scheduler() { return scheduler_; }
  Random& random() { return random_; }

  // Systems run in their phase each frame, in the order added. Fixed systems get the fixed step.
  void addSystem(Phase phase, std::string name, std::function<void(World&, float dt)> fn);

  // Services -----------------------------------------------------------------------------------
  template <class S>
  S* service() const {
    auto it = services_.find(std::type_index(typeid(S)));
    return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
  }
  template <class S>
  S& setService(std::unique_ptr<S> s) {
    S& ref = *s;
    services_[std::type_index(typeid(S))] = std::move(s);
    return ref;
  }

  // Scenes -------------------------------------------------------------------------------------
  using SceneBuilder = std::function<void(World&)>;
  void registerScene(std::string name, int buildIndex, SceneBuilder builder);
  bool hasScene(std::string_view name) const;
  std::string sceneNameAt(int buildIndex) const;
  // Switches at the end of this frame. False (and one log line) for an unknown scene.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  std::shared_ptr<const AsyncLoad> loadSceneAsync(std::string_view name);
  // Builds a scene at once (start-up and tests), replacing the current one.
  bool loadSceneNow(std::string_view name);
  const std::string& activeScene() const { return activeScene_; }
  int asyncLoadFrames = 20;
  // Called after every scene switch (e.g. to back up the profile, re-bake navigation).
  std::vector<std::function<void(World&, const std::string&)>> onSceneLoaded;

  // Behaviour bookkeeping (used by Object and Behaviour).
  void activityChanged(Object& root, bool nowActive);
  void enabledChanged(Behaviour& b);
  std::size_t behaviourCount() const { return behaviours_.size() - deadBehaviours_; }
  std::size_t objectCount() const { return objects_.size(); }

 private:
  friend class Object;
  struct SystemEntry {
    Phase phase;
    std::string name;
    std::function<void(World&, float)> fn;
  };
  struct SceneEntry {
    std::string name;
    int index;
    SceneBuilder build;
  };

  void registerComponent(Object& o, Component& c);
  void runEnableStep();
  void runStartStep();
  void endOfFrame();
  Object& createObjectImpl(std::string name, Object* parent, bool asTemplate);
  void queueEnable(Behaviour& b);
  void retireBehaviour(Behaviour& b);
  void eraseObject(Object& o);
  void destroyNow(Object& o);
  void switchScene(const std::string& name);
  Object& copyTree(const Object& src, Object* parent, HandleMap& map, std::vector<Component*>& made);
  void runSystems(Phase p, float dt);

  Time time_;
  Scheduler scheduler_;
  Random random_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> roots_;
  std::vector<Behaviour*> behaviours_;
  std::size_t deadBehaviours_ = 0;
  std::vector<Ref<Behaviour>> pendingEnable_;
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<ObjectRef> destroyQueue_;
  struct DelayedDestroy {
    double due;
    ObjectRef obj;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<SystemEntry> systems_;
  std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
  std::vector<SceneEntry> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::shared_ptr<AsyncLoad> asyncLoad_;
  int asyncFramesDone_ = 0;
  double fixedAccumulator_ = 0.0;
  std::function<bool()> holdWhile_;
  bool held_ = false;
  float heldScale_ = 1.0f;  // the scale to restore when the hold ends
  // find() by name: answers (null included) valid while structureVersion_ stays as it was.
  void structureChanged() { ++structureVersion_; }
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::uint64_t structureVersion_ = 0;
  void componentsChanged() { ++componentsVersion_; }
  std::uint64_t componentsVersion_ = 1;
  mutable std::uint64_t findVersion_ = 0;
  mutable std::unordered_map<std::string, Object*, NameHash, std::equal_to<>> findCache_;
};

}  // namespace gw
