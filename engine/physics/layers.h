// Scene layers the game gives meaning to, and helpers to build the 32-bit layer masks that
// ray casts, overlap queries and character moves filter by.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace gw::physics {

using LayerMask = std::uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr LayerMask kAllLayers = 0xffffffffu;

namespace layer {
inline constexpr int kDefault = 0;
inline constexpr int kWeaponInHand = 8;
inline constexpr int kPlayer = 11;
inline constexpr int kNpcBody = 13;
inline constexpr int kWeaponUnderScope = 22;
inline constexpr int kSuicideBomber = 23;
}  // namespace layer

// The bit of one layer; an out-of-range layer gives an empty mask rather than undefined shifts.
constexpr LayerMask layerBit(int layer) {
  return (layer >= 0 && layer < kLayerCount) ? (LayerMask{1} << layer) : LayerMask{0};
}

constexpr LayerMask layerMask(std::initializer_list<int> layers) {
  LayerMask m = 0;
  for (int l : layers) m |= layerBit(l);
  return m;
}

// The layers an NPC's sight ray tests: the default layer, 10, the player, NPC bodies and 20.
inline constexpr LayerMask kNpcSightMask = layerMask({0, 10, layer::kPlayer, layer::kNpcBody, 20});

}  // namespace gw::physics
