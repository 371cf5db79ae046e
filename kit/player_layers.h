// The scene layers the game gives meaning to, and the masks the player's body, shots, blasts and
// the NPCs' sight filter by. The player's own colliders (layer 11: its capsule and lean collider)
// and the weapon in hand (8, or 22 under the scope) never block its moves or stop its shots.
#pragma once
#include "engine/physics/layers.h"

namespace kit {

namespace layer {
inline constexpr int kDefault = gw::physics::kDefaultLayer;
inline constexpr int kWeaponInHand = 8;
inline constexpr int kPlayer = 11;
inline constexpr int kNpcBody = 13;
inline constexpr int kWeaponUnderScope = 22;
inline constexpr int kSuicideBomber = 23;
}  // namespace layer

inline constexpr gw::physics::LayerMask kPlayerOwnLayers =
    gw::physics::layerMask({layer::kWeaponInHand, layer::kPlayer, layer::kWeaponUnderScope});
// What the player's capsule walks against, and what its shots and its lean test can hit.
inline constexpr gw::physics::LayerMask kPlayerBlockMask = gw::physics::kAllLayers & ~kPlayerOwnLayers;

// The layers an NPC's sight ray tests: the default layer, 10, the player, NPC bodies and 20.
inline constexpr gw::physics::LayerMask kNpcSightMask =
    gw::physics::layerMask({layer::kDefault, 10, layer::kPlayer, layer::kNpcBody, 20});

}  // namespace kit
