// Layer numbers as a game would use them, so the filter tests read like real scenes (the engine
// itself gives no layer but 0 a meaning).
#pragma once
#include "engine/physics/layers.h"

namespace gw::physics {

namespace layer {
inline constexpr int kDefault = kDefaultLayer;
inline constexpr int kWeaponInHand = 8;
inline constexpr int kPlayer = 11;
inline constexpr int kNpcBody = 13;
inline constexpr int kWeaponUnderScope = 22;
inline constexpr int kSuicideBomber = 23;
}  // namespace layer

inline constexpr LayerMask kNpcSightMask = layerMask({0, 10, layer::kPlayer, layer::kNpcBody, 20});

}  // namespace gw::physics
