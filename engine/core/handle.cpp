/*
 * Issues and retires weak handles from a vector of slots, chaining freed slots through nextFree so
 * they are reused last-in, first-out. Index 0 doubles as the end of that chain.
 */
#include "engine/core/handle.h"

#include "engine/core/assert.h"

namespace gw {

Handle SlotTable::add(void* target, Kind kind) {
  std::uint32_t index;
  if (freeHead_ != 0) {
    index = freeHead_;
    freeHead_ = slots_[index].nextFree;
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  // Taken after push_back, which may move the slots.
  Slot& s = slots_[index];
  if (s.generation == 0) s.generation = 1;
  s.target = target;
  s.kind = kind;
  s.nextFree = 0;
  ++live_;
  return {index, s.generation};
}

void SlotTable::remove(Handle h) {
  GW_ASSERT(h.index != 0 && h.index < slots_.size(), "a handle the slot table never issued");
  if (h.index == 0 || h.index >= slots_.size()) return;
  Slot& s = slots_[h.index];
  GW_ASSERT(s.generation == h.generation && s.kind != Kind::Free, "a handle removed twice");
  if (s.generation != h.generation || s.kind == Kind::Free) return;
  s.target = nullptr;
  s.kind = Kind::Free;
  // Example: handle {1,1} is removed, the slot goes to generation 2, and the next add returns
  // {1,2}; {1,1} no longer matches.
  if (++s.generation == 0) s.generation = 1;  // 0 stays reserved for "empty"
  s.nextFree = freeHead_;
  freeHead_ = h.index;
  --live_;
}

SlotTable& slotTable() {
  static SlotTable t;
  return t;
}

}  // namespace gw
