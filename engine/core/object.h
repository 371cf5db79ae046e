// Scene objects: a name, an own active flag and the active-in-hierarchy state, a layer (0..31), a
// tag, a transform in a parent/child hierarchy and components. Objects are owned by the World;
// keep an ObjectRef (weak) across frames, never an Object*.
//
// Space: right-handed, Y up, an object's forward is -Z, right is +X (the OpenGL convention).
// Rotations are quaternions; euler angles are in degrees (pitch X, yaw Y, roll Z).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace gw {

class World;
class Behaviour;

class Transform {
 public:
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};

  glm::vec3 position() const;
  void setPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void setRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const;              // degrees
  void setEulerAngles(const glm::vec3& deg);  // world rotation from degrees
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& deg);
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const;  // world -Z of this object
  glm::vec3 right() const;
  glm::vec3 up() const;

  glm::mat4 localMatrix() const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const;
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const;

  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
  // Turns so that forward points at `target` (no change when it is at the object's position).
  void lookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});
  void rotate(const glm::vec3& axis, float degrees, bool worldSpace = false);

 private:
  friend class Object;
  Object* owner_ = nullptr;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  World& world() const { return *world_; }
  Handle handle() const { return handle_; }
  ObjectRef ref() const { return ObjectRef::fromHandle(handle_); }

  const std::string& name() const { return name_; }
  void setName(std::string n);
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  int layer() const { return layer_; }
  void setLayer(int layer);
  // Sets the layer of this object and every descendant.
  void setLayerRecursive(int layer);

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // "When disabled" runs at once for behaviours that go off; "when enabled" is queued for the
  // next frame's enable step.
  void setActive(bool on);

  // True from the destroy request on (the object still exists until the end of the frame).
  bool destroying() const { return destroying_; }
  bool isTemplate() const { return template_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Object* parent() const { return parent_; }
  // Re-parents (nullptr: to the scene root). keepWorld keeps the world pose.
  void setParent(Object* parent, bool keepWorld = true);
  const std::vector<Object*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Object* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  int siblingIndex() const;
  // A direct child by name, or a path of names "Panel/BOTTOM"; inactive children included.
  Object* findChild(std::string_view path) const;
  // "Root/Child/Grandchild" from the scene root.
  std::string path() const;
  bool isDescendantOf(const Object& ancestor) const;

  // Components ------------------------------------------------------------------------------
  template <class T, class... A>
  T& addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  Component* addComponentCopy(const Component& prototype);

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then descendants depth-first in child order.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  Component* getComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  Object(World& world, std::string name);

  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    for (auto* ch : children_) ch->collectInChildren<T>(out, includeInactive);
  }
  void attach(std::unique_ptr<Component> c);
  void removeChild(Object* ch);

  World* world_;
  Handle handle_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroying_ = false;
  bool template_ = false;
  bool persistent_ = false;
  bool inScene_ = false;        // root list membership
  std::size_t storeIndex_ = 0;  // position in the World's object store
  Transform transform_;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace gw
