/*
 * Implements the transform hierarchy and the object tree. A transform stores local values only and
 * works out world values by walking its owner's parents on each query, so nothing cached can go
 * stale when local fields are written directly. Tree edits keep parent_, the parent's child list
 * and the world's root list in step, then tell the World about changed structure, components or
 * activity. Activity is compared before and after an edit, so the World hears only of real
 * changes.
 */
#include "engine/core/object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace gw {

// Transform --------------------------------------------------------------------------------------

glm::mat4 Transform::localMatrix() const {
  // Translation * rotation * scale written into the columns directly: the same numbers the three
  // products give, without two 4x4 multiplications (this sits under every world-space query).
  const glm::mat3 r = glm::mat3_cast(localRotation);
  // Each rotation column is scaled by its own axis; w is 0 for the axes and 1 for the position, so
  // only points pick up the translation.
  return glm::mat4(glm::vec4(r[0] * localScale.x, 0.0f), glm::vec4(r[1] * localScale.y, 0.0f),
                   glm::vec4(r[2] * localScale.z, 0.0f), glm::vec4(localPosition, 1.0f));
}

glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = localMatrix();
  // Each ancestor multiplies from the left, so a point passes through the nearest parent first and
  // the root last.
  for (Object* p = owner_->parent_; p; p = p->parent_) m = p->transform_.localMatrix() * m;
  return m;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

glm::vec3 Transform::position() const {
  if (!owner_->parent_) return localPosition;
  // The local position is in the parent's space, so the object's own rotation and scale play no
  // part. Under an unrotated parent at (10,0,0) with scale 2, local (1,0,0) gives (12,0,0).
  return glm::vec3(owner_->parent_->transform_.localToWorld() * glm::vec4(localPosition, 1.0f));
}

void Transform::setPosition(const glm::vec3& world) {
  if (!owner_->parent_) {
    localPosition = world;
    return;
  }
  localPosition = glm::vec3(owner_->parent_->transform_.worldToLocal() * glm::vec4(world, 1.0f));
}

glm::quat Transform::rotation() const {
  glm::quat q = localRotation;
  for (Object* p = owner_->parent_; p; p = p->parent_) q = p->transform_.localRotation * q;
  return q;
}

void Transform::setRotation(const glm::quat& world) {
  if (!owner_->parent_) {
    localRotation = glm::normalize(world);
    return;
  }
  // Solves parent * local = world for local; normalizing keeps rounding errors from building up in
  // the stored quaternion.
  localRotation = glm::normalize(glm::inverse(owner_->parent_->transform_.rotation()) * world);
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }
void Transform::setEulerAngles(const glm::vec3& deg) { setRotation(glm::quat(glm::radians(deg))); }
glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation)); }
void Transform::setLocalEulerAngles(const glm::vec3& deg) { localRotation = glm::quat(glm::radians(deg)); }

// Multiplies scales per axis and ignores rotations between levels, so it is exact only without
// turned, uneven scales. A child turned 90 degrees about Y under scale (2,1,1) reports (2,1,1),
// though its own Z axis is the one stretched.
glm::vec3 Transform::lossyScale() const {
  glm::vec3 s = localScale;
  for (Object* p = owner_->parent_; p; p = p->parent_) s *= p->transform_.localScale;
  return s;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, -1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}
// Rotation only: unlike transformPoint, scale and position are left out, so the length is kept.
glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }

void Transform::lookAt(const glm::vec3& target, const glm::vec3& up) {
  glm::vec3 dir = target - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 u = up;
  // A view direction parallel to up leaves the sideways axis undefined. Looking straight down with
  // the default up gives a dot product of -1, so Z stands in.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) u = {0, 0, 1};
  setRotation(glm::quatLookAt(dir, u));
}

void Transform::rotate(const glm::vec3& axis, float degrees, bool worldSpace) {
  glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // Multiplying on the left turns about a world axis, on the right about the object's own axis.
  if (worldSpace)
    setRotation(q * rotation());
  else
    localRotation = glm::normalize(localRotation * q);
}

// Object -----------------------------------------------------------------------------------------

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {
  transform_.owner_ = this;
}

Object::~Object() = default;

void Object::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    logLine("Object \"" + name_ + "\": layer " + std::to_string(layer) + " is outside 0..31; kept " +
            std::to_string(layer_));
    return;
  }
  layer_ = layer;
}

// An out-of-range layer is refused and logged once per object in the subtree.
void Object::setLayerRecursive(int layer) {
  setLayer(layer);
  for (auto* c : children_) c->setLayerRecursive(layer);
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  // A template reads as inactive whatever its flags say.
  return !template_;
}

void Object::setActive(bool on) {
  if (active_ == on) return;
  const bool was = activeInHierarchy();
  active_ = on;
  world_->structureChanged();
  if (template_ || destroying_) return;
  const bool now = activeInHierarchy();
  // Under an inactive parent both values are false, so flipping the own flag notifies nobody; the
  // flag takes effect once the parent goes active.
  if (was != now) world_->activityChanged(*this, now);
}

void Object::setName(std::string n) {
  name_ = std::move(n);
  world_->structureChanged();
}

int Object::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : world_->roots();
  auto it = std::find(list.begin(), list.end(), this);
  // -1 means a parentless object that is not in the root list.
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Object::removeChild(Object* ch) {
  children_.erase(std::remove(children_.begin(), children_.end(), ch), children_.end());
}

void Object::setParent(Object* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  // A cycle would make every walk up parent_ endless.
  if (parent && parent->isDescendantOf(*this)) {
    logLine("Object \"" + name_ + "\": cannot become a child of its own descendant \"" + parent->name_ +
            "\"");
    return;
  }
  // The old activity and world pose must be read before unlinking, since all of them walk the
  // current parent chain.
  const bool wasActive = activeInHierarchy();
  glm::vec3 wp = transform_.position();
  glm::quat wr = transform_.rotation();
  glm::vec3 ws = transform_.lossyScale();
  if (parent_) {
    parent_->removeChild(this);
  } else if (inScene_) {
    auto& r = world_->roots_;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    inScene_ = false;
  }
  parent_ = parent;
  world_->structureChanged();
  world_->componentsChanged();
  if (parent_) {
    parent_->children_.push_back(this);
  } else if (!template_) {
    // A parentless template stays out of the root list.
    world_->roots_.push_back(this);
    inScene_ = true;
  }
  // parent_ is already the new one, so the setters convert the saved pose into its space. Without
  // keepWorld the local values stay and the object may jump.
  if (keepWorld) {
    transform_.setPosition(wp);
    transform_.setRotation(wr);
    glm::vec3 ps = parent_ ? parent_->transform_.lossyScale() : glm::vec3(1.0f);
    // World scale 2 under a parent of scale 4 becomes local 0.5; the floor avoids dividing by a
    // zero parent scale.
    transform_.localScale = ws / glm::max(ps, glm::vec3(1e-6f));
  }
  const bool nowActive = activeInHierarchy();
  if (wasActive != nowActive && !template_ && !destroying_) world_->activityChanged(*this, nowActive);
}

bool Object::isDescendantOf(const Object& ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

// An empty path returns this object, and empty parts are skipped, so "A//B" equals "A/B". The
// first child with a matching name is taken without backtracking: if only the second of two "A"
// children holds "B", the result is null.
Object* Object::findChild(std::string_view path) const {
  const Object* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Object* next = nullptr;
    for (auto* c : cur->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Object*>(cur);
}

std::string Object::path() const {
  std::string p = name_;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// Base type names match too, and the first match in attach order wins.
Component* Object::getComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_)
    for (const TypeInfo* t = &c->type(); t; t = t->base)
      if (t->name == typeName) return c.get();
  return nullptr;
}

void Object::attach(std::unique_ptr<Component> c) {
  // The reference outlives the move below, because only the owning pointer moves, not the
  // component.
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  world_->componentsChanged();
  // Comes last, so the component already has its object and its place in the list when the World
  // sees it.
  world_->registerComponent(*this, ref);
}

Component* Object::addComponentCopy(const Component& prototype) {
  // The clone carries settings but no object or handle; attach ties it to this object.
  auto c = prototype.clone();
  if (!c) {
    logLine("Component " + prototype.type().name + " cannot be copied; left out of the copy of \"" + name_ +
            "\"");
    return nullptr;
  }
  Component* raw = c.get();
  attach(std::move(c));
  return raw;
}

}  // namespace gw
