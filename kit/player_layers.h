// The layer masks the player's body, shots and blasts filter by. The player's own colliders
// (layer 11: its capsule and lean collider) and the weapon in hand (8, or 22 under the scope)
// never block its moves or stop its shots.
#pragma once
#include "engine/physics/layers.h"

namespace kit {

inline constexpr gw::physics::LayerMask kPlayerOwnLayers =
    gw::physics::layerMask({gw::physics::layer::kWeaponInHand, gw::physics::layer::kPlayer,
                            gw::physics::layer::kWeaponUnderScope});
// What the player's capsule walks against, and what its shots and its lean test can hit.
inline constexpr gw::physics::LayerMask kPlayerBlockMask = gw::physics::kAllLayers & ~kPlayerOwnLayers;

}  // namespace kit
