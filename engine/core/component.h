// Components: what an object is made of. Every component type names itself with GW_COMPONENT,
// which gives it a type record (for finding by type name, the driver, and operations and fields by
// name) and a copy for template instantiation.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace gw {

class Object;
class World;

class Component {
 public:
  Component() = default;
  // Copies carry settings only, never identity (used when a template is copied).
  Component(const Component&) {}
  Component& operator=(const Component&) { return *this; }
  virtual ~Component() = default;

  static const TypeInfo& staticType();
  virtual const TypeInfo& type() const { return staticType(); }
  virtual std::unique_ptr<Component> clone() const { return nullptr; }

  Object& object() const { return *object_; }
  World& world() const;
  Handle handle() const { return handle_; }

  // What the driver shows for a reference to this component (a text's text, a slider's value).
  virtual std::optional<Value> displayValue() const { return std::nullopt; }

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  Handle handle_;
};

// Reads a field by a dotted path through records and component references ("GPMain.TxtKill").
// Empty when a part is missing, a reference is empty or a plain value is dotted into; `error`
// (if given) then says which.
std::optional<Value> readFieldPath(const Component& c, std::string_view path, std::string* error = nullptr);

// Component types declared with GW_COMPONENT are cast by walking their type records' base chain
// (a few pointer compares) instead of the C++ run-time type search, which compares type names
// across shared libraries and shows up in every frame's profile. A class derived without its own
// GW_COMPONENT, or an interface a component implements, takes dynamic_cast.
template <class T>
T* componentCast(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
    return c;
  } else if constexpr (std::is_base_of_v<Component, T> && requires { T::staticType(); }) {
    static const bool declared = *T::staticType().cppType == typeid(T);
    if (!declared) return dynamic_cast<T*>(c);
    const TypeInfo* want = &T::staticType();
    for (const TypeInfo* t = &c->type(); t; t = t->base)
      if (t == want) return static_cast<T*>(c);
    return nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace gw

// Inside a component class: GW_COMPONENT(Type, Base). Optional `static void bind(gw::Binder<Type>&)`
// registers operations and fields.
#define GW_COMPONENT(Type, Base)                                                               \
 public:                                                                                       \
  using Super = Base;                                                                          \
  static const ::gw::TypeInfo& staticType() {                                                  \
    static const ::gw::TypeInfo* t = ::gw::detail::makeType<Type>(#Type, &Base::staticType()); \
    return *t;                                                                                 \
  }                                                                                            \
  const ::gw::TypeInfo& type() const override { return staticType(); }                         \
  std::unique_ptr<::gw::Component> clone() const override {                                    \
    if constexpr (std::is_copy_constructible_v<Type>)                                          \
      return std::make_unique<Type>(*this);                                                    \
    else                                                                                       \
      return nullptr;                                                                          \
  }                                                                                            \
                                                                                               \
 private:
