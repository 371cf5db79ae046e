// Free-list slot allocation for the stores that hand out {index, generation} ids (colliders, crowd
// agents): a reused slot comes back with its generation advanced, never to 0, which means "empty",
// so an id kept from the slot's last owner reads as stale.
#pragma once
#include <cstdint>
#include <vector>

namespace gw {

constexpr std::uint32_t nextGeneration(std::uint32_t g) { return g + 1 == 0 ? 1 : g + 1; }

// Returns the index of a free slot (appending one when none is free) whose `generation` member
// has been advanced for its new owner.
template <class Slot>
std::uint32_t acquireSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& freeList) {
  std::uint32_t index;
  if (!freeList.empty()) {
    index = freeList.back();
    freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].generation = nextGeneration(slots[index].generation);
  return index;
}

}  // namespace gw
