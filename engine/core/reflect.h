// Operations and fields by name. Each component or record type registers, in a static
// `bind(Binder<T>&)`, the operations that are called by name (delayed calls, buttons, tween and
// animation callbacks, the test driver) and its named fields. A mistyped name fails loudly where
// it is bound (scene build), not silently when it is used.
#pragma once
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/handle.h"

namespace gw {

// The optional argument of an operation called by name.
using Arg = std::variant<std::monostate, int, float, std::string, bool>;
enum class ArgKind { None, Int, Float, String, Bool };

struct TypeInfo;

// A field's value as seen from outside (driver, tests).
struct Value {
  enum class Kind { None, Int, Float, Bool, String, Object, Component, Record, List };
  Kind kind = Kind::None;
  long long i = 0;
  double f = 0;
  bool b = false;
  std::string s;
  Handle ref;  // Object / Component
  const TypeInfo* recordType = nullptr;
  void* record = nullptr;    // Record: points into the owning component
  std::vector<Value> items;  // List

  static Value ofInt(long long v) {
    Value x;
    x.kind = Kind::Int;
    x.i = v;
    return x;
  }
  static Value ofFloat(double v) {
    Value x;
    x.kind = Kind::Float;
    x.f = v;
    return x;
  }
  static Value ofBool(bool v) {
    Value x;
    x.kind = Kind::Bool;
    x.b = v;
    return x;
  }
  static Value ofString(std::string v) {
    Value x;
    x.kind = Kind::String;
    x.s = std::move(v);
    return x;
  }
};

// Maps handles inside a copied tree to their copies (template instantiation).
struct HandleMap {
  std::map<std::uint64_t, Handle> map;
  static std::uint64_t key(Handle h) { return (std::uint64_t(h.index) << 32) | h.generation; }
  Handle remap(Handle h) const {
    auto it = map.find(key(h));
    return it == map.end() ? h : it->second;
  }
};

struct OpInfo {
  ArgKind arg = ArgKind::None;
  std::function<void(void* self, const Arg&)> call;
};

struct FieldInfo {
  std::function<Value(void* self)> get;
  std::function<bool(void* self, const Value&)> set;        // false: wrong type or read-only
  std::function<void(void* self, const HandleMap&)> remap;  // only for reference fields
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  const std::type_info* cppType = nullptr;  // the class this record was made for
  std::map<std::string, OpInfo, std::less<>> ops;
  std::map<std::string, FieldInfo, std::less<>> fields;

  const OpInfo* findOp(std::string_view n) const {
    for (auto* t = this; t; t = t->base)
      if (auto it = t->ops.find(n); it != t->ops.end()) return &it->second;
    return nullptr;
  }
  const FieldInfo* findField(std::string_view n) const {
    for (auto* t = this; t; t = t->base)
      if (auto it = t->fields.find(n); it != t->fields.end()) return &it->second;
    return nullptr;
  }
  bool isA(const TypeInfo& other) const {
    for (auto* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  // Calls `fn(FieldInfo&)` for every field of this type and its bases.
  template <class F>
  void forEachField(F&& fn) const {
    for (auto* t = this; t; t = t->base)
      for (auto& [n, f] : t->fields) fn(n, f);
  }
};

// "Name(arg)" or "Name" as written on buttons and in scene data.
struct ParsedCall {
  std::string op;
  std::string arg;
  bool hasArg = false;
};
ParsedCall parseCall(std::string_view text);
// Converts a textual argument to what the operation takes; false when it does not parse.
bool convertArg(ArgKind kind, const ParsedCall& call, Arg& out);
// Converts a driver/JSON-side value into an argument of the wanted kind.
bool convertArg(ArgKind kind, const Value& v, Arg& out);

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Item = T;
};
template <class T>
concept Record = requires {
  T::staticType();
}
&&!std::is_base_of_v<Component, T>;

template <class M>
Value toValue(M& m) {
  if constexpr (std::is_same_v<M, bool>)
    return Value::ofBool(m);
  else if constexpr (std::is_enum_v<M>)
    return Value::ofInt(static_cast<long long>(m));
  else if constexpr (std::is_integral_v<M>)
    return Value::ofInt(m);
  else if constexpr (std::is_floating_point_v<M>)
    return Value::ofFloat(m);
  else if constexpr (std::is_same_v<M, std::string>)
    return Value::ofString(m);
  else if constexpr (std::is_same_v<M, glm::vec3>) {
    Value v;
    v.kind = Value::Kind::List;
    for (int k = 0; k < 3; ++k) v.items.push_back(Value::ofFloat(m[k]));
    return v;
  } else if constexpr (IsRef<M>::value) {
    Value v;
    v.kind = std::is_same_v<typename IsRef<M>::Target, Object> ? Value::Kind::Object : Value::Kind::Component;
    v.ref = m.handle();
    return v;
  } else if constexpr (std::is_same_v<M, std::vector<bool>>) {
    Value v;
    v.kind = Value::Kind::List;  // packed bits: no references to the items
    for (bool item : m) v.items.push_back(Value::ofBool(item));
    return v;
  } else if constexpr (IsVector<M>::value) {
    Value v;
    v.kind = Value::Kind::List;
    for (auto& item : m) v.items.push_back(toValue(item));
    return v;
  } else if constexpr (Record<M>) {
    Value v;
    v.kind = Value::Kind::Record;
    v.recordType = &M::staticType();
    v.record = &m;
    return v;
  } else {
    static_assert(sizeof(M) == 0, "field type not supported by the binder");
  }
}

template <class M>
bool fromValue(M& m, const Value& v) {
  if constexpr (std::is_same_v<M, bool>) {
    if (v.kind == Value::Kind::Bool) {
      m = v.b;
      return true;
    }
    if (v.kind == Value::Kind::Int) {
      m = v.i != 0;
      return true;
    }
    return false;
  } else if constexpr (std::is_enum_v<M> || std::is_integral_v<M>) {
    // A value the field cannot hold is refused, never wrapped or truncated into range.
    using Int = std::conditional_t<std::is_enum_v<M>, std::underlying_type<M>, std::type_identity<M>>::type;
    long long whole = 0;
    if (v.kind == Value::Kind::Int)
      whole = v.i;
    else if (v.kind == Value::Kind::Float && std::isfinite(v.f) && std::fabs(v.f) < 9.0e18)
      whole = static_cast<long long>(v.f);
    else
      return false;
    if (!std::in_range<Int>(whole)) return false;
    m = static_cast<M>(static_cast<Int>(whole));
    return true;
  } else if constexpr (std::is_floating_point_v<M>) {
    // Finite and within the field's range: an infinity would poison every sum it enters.
    double d = 0;
    if (v.kind == Value::Kind::Float)
      d = v.f;
    else if (v.kind == Value::Kind::Int)
      d = static_cast<double>(v.i);
    else
      return false;
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<M>::max())) return false;
    m = static_cast<M>(d);
    return true;
  } else if constexpr (std::is_same_v<M, std::string>) {
    if (v.kind != Value::Kind::String) return false;
    m = v.s;
    return true;
  } else if constexpr (std::is_same_v<M, glm::vec3>) {
    if (v.kind != Value::Kind::List || v.items.size() != 3) return false;
    for (int k = 0; k < 3; ++k) {
      float f = 0;
      if (!fromValue(f, v.items[k])) return false;
      m[k] = f;
    }
    return true;
  } else if constexpr (std::is_same_v<M, std::vector<bool>>) {
    if (v.kind != Value::Kind::List) return false;
    M out(v.items.size());
    for (std::size_t k = 0; k < v.items.size(); ++k) {
      bool b = false;
      if (!fromValue(b, v.items[k])) return false;
      out[k] = b;
    }
    m = std::move(out);
    return true;
  } else if constexpr (IsVector<M>::value) {
    if (v.kind != Value::Kind::List) return false;
    M out(v.items.size());
    for (std::size_t k = 0; k < v.items.size(); ++k)
      if (!fromValue(out[k], v.items[k])) return false;
    m = std::move(out);
    return true;
  } else {
    return false;  // references and records are not written from outside
  }
}

template <class M>
void remapValue(M& m, const HandleMap& map) {
  if constexpr (IsRef<M>::value) {
    m = M::fromHandle(map.remap(m.handle()));
  } else if constexpr (IsVector<M>::value) {
    for (auto& item : m) remapValue(item, map);
  } else if constexpr (Record<M>) {
    M::staticType().forEachField([&](const std::string&, const FieldInfo& f) {
      if (f.remap) f.remap(&m, map);
    });
  }
}

template <class M>
constexpr bool holdsRefs() {
  if constexpr (IsRef<M>::value)
    return true;
  else if constexpr (IsVector<M>::value)
    return holdsRefs<typename IsVector<M>::Item>();
  else if constexpr (Record<M>)
    return true;  // records may hold references; remap walks them
  else
    return false;
}
}  // namespace detail

// Registers operations and fields of T.
template <class T>
class Binder {
 public:
  explicit Binder(TypeInfo& info) : info_(info) {}

  void op(const std::string& name, void (T::*m)()) {
    info_.ops[name] = {ArgKind::None, [m](void* s, const Arg&) { (static_cast<T*>(s)->*m)(); }};
  }
  void op(const std::string& name, void (T::*m)(int)) {
    info_.ops[name] = {ArgKind::Int, [m](void* s, const Arg& a) {
                         (static_cast<T*>(s)->*m)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
                       }};
  }
  void op(const std::string& name, void (T::*m)(float)) {
    info_.ops[name] = {
        ArgKind::Float, [m](void* s, const Arg& a) {
          (static_cast<T*>(s)->*m)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
        }};
  }
  void op(const std::string& name, void (T::*m)(bool)) {
    info_.ops[name] = {ArgKind::Bool, [m](void* s, const Arg& a) {
                         (static_cast<T*>(s)->*m)(std::holds_alternative<bool>(a) && std::get<bool>(a));
                       }};
  }
  void op(const std::string& name, void (T::*m)(const std::string&)) {
    info_.ops[name] = {
        ArgKind::String, [m](void* s, const Arg& a) {
          static const std::string empty;
          (static_cast<T*>(s)->*m)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : empty);
        }};
  }
  void op(const std::string& name, void (T::*m)(std::string)) {
    info_.ops[name] = {ArgKind::String, [m](void* s, const Arg& a) {
                         (static_cast<T*>(s)->*m)(std::holds_alternative<std::string>(a)
                                                      ? std::get<std::string>(a)
                                                      : std::string());
                       }};
  }

  template <class M>
  void field(const std::string& name, M T::*m) {
    FieldInfo f;
    f.get = [m](void* s) { return detail::toValue(static_cast<T*>(s)->*m); };
    f.set = [m](void* s, const Value& v) { return detail::fromValue(static_cast<T*>(s)->*m, v); };
    if constexpr (detail::holdsRefs<M>())
      f.remap = [m](void* s, const HandleMap& map) { detail::remapValue(static_cast<T*>(s)->*m, map); };
    info_.fields[name] = std::move(f);
  }
  // A static member (a process-wide record's field): `self` is ignored and may be null. A const
  // member is read-only. References and records are not bound this way.
  template <class M>
  void field(const std::string& name, M* m) {
    static_assert(!detail::holdsRefs<std::remove_const_t<M>>(), "static references are not bound");
    FieldInfo f;
    if constexpr (std::is_const_v<M>) {
      f.get = [m](void*) {
        std::remove_const_t<M> copy = *m;
        return detail::toValue(copy);
      };
      f.set = [](void*, const Value&) { return false; };
    } else {
      f.get = [m](void*) { return detail::toValue(*m); };
      f.set = [m](void*, const Value& v) { return detail::fromValue(*m, v); };
    }
    info_.fields[name] = std::move(f);
  }

 private:
  TypeInfo& info_;
};

// The reflection registry: every type record made so far, by name. A record is made the first
// time its type is used (a component added, a record read); a layer that others reach by name
// makes its records up front (its registerTypes()), so a name can be checked before anything of
// that type exists. Null for a name no record has.
const TypeInfo* findType(std::string_view name);

namespace detail {
void registerType(const TypeInfo& type);

template <class T>
concept HasBind = requires(Binder<T>& b) {
  T::bind(b);
};

template <class T>
TypeInfo* makeType(const char* name, const TypeInfo* base) {
  auto* t = new TypeInfo;  // lives for the process, like the class itself
  t->name = name;
  t->base = base;
  t->cppType = &typeid(T);
  if constexpr (HasBind<T>) {
    Binder<T> b(*t);
    T::bind(b);
  }
  registerType(*t);
  return t;
}
}  // namespace detail

}  // namespace gw

// In a plain struct that the driver reads through (a UI holder record): `GW_RECORD(GP_MainC)` and
// a `static void bind(gw::Binder<GP_MainC>&)`.
#define GW_RECORD(Type)                                                            \
 public:                                                                           \
  static const ::gw::TypeInfo& staticType() {                                      \
    static const ::gw::TypeInfo* t = ::gw::detail::makeType<Type>(#Type, nullptr); \
    return *t;                                                                     \
  }
