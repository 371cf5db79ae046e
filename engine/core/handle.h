// Weak, generation-checked handles to scene objects and components. A handle names a slot and the
// generation it was issued for; destroying the target bumps the slot's generation, so every handle
// to it reads as empty from then on instead of dangling. Main thread only.
#pragma once
#include <cstdint>
#include <type_traits>
#include <vector>

namespace gw {

struct Handle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 = empty
  bool empty() const { return generation == 0; }
  friend bool operator==(Handle, Handle) = default;
};

class Object;
class Component;

// Down-casts a component to T, or null (component.h).
template <class T>
T* componentCast(Component* c);

// The process-wide slot table behind every handle.
class SlotTable {
 public:
  enum class Kind : std::uint8_t { Free, Object, Component };
  Handle add(void* target, Kind kind);
  void remove(Handle h);
  void* get(Handle h, Kind kind) const {
    if (h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return (s.generation == h.generation && s.kind == kind) ? s.target : nullptr;
  }
  std::size_t liveCount() const { return live_; }

 private:
  struct Slot {
    void* target = nullptr;
    std::uint32_t generation = 0;
    std::uint32_t nextFree = 0;
    Kind kind = Kind::Free;
  };
  std::vector<Slot> slots_{1};  // slot 0 is never issued
  std::uint32_t freeHead_ = 0;
  std::size_t live_ = 0;
};

SlotTable& slotTable();

// A weak reference to an Object or a Component type. Reads as empty once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) handle_ = target->handle();
  }
  static Ref fromHandle(Handle h) {
    Ref r;
    r.handle_ = h;
    return r;
  }

  T* get() const {
    if constexpr (std::is_same_v<T, Object>) {
      return static_cast<Object*>(slotTable().get(handle_, SlotTable::Kind::Object));
    } else {
      auto* c = static_cast<Component*>(slotTable().get(handle_, SlotTable::Kind::Component));
      if constexpr (std::is_same_v<T, Component>) {
        return c;
      } else {
        return componentCast<T>(c);
      }
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool valid() const { return get() != nullptr; }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }

 private:
  Handle handle_;
};

using ObjectRef = Ref<Object>;

}  // namespace gw
