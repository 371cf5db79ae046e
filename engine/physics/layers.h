// Scene layers and the 32-bit layer masks that ray casts, overlap queries and character moves
// filter by. What each layer means is the application's to say (the kit's layer header); the
// engine only knows layer 0, where objects start.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace gw::physics {

using LayerMask = std::uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

inline constexpr int kDefaultLayer = 0;

// The bit of one layer; an out-of-range layer gives an empty mask rather than undefined shifts.
constexpr LayerMask layerBit(int layer) {
  return (layer >= 0 && layer < kLayerCount) ? (LayerMask{1} << layer) : LayerMask{0};
}

constexpr LayerMask layerMask(std::initializer_list<int> layers) {
  LayerMask m = 0;
  for (int l : layers) m |= layerBit(l);
  return m;
}

}  // namespace gw::physics
