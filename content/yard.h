// The night yard of mission 1 (its area is content/data/missions/mission01.json: a walled 60 m
// square of trampled ground shut by an iron gate, cover, lamp posts, trees beyond the walls), for
// pictures and tests of the yard without the game: buildYardArea makes the area alone,
// buildYard adds a few standing zombies and a simple player rig with its cameras.
#pragma once
#include <glm/vec3.hpp>

namespace gw {
class World;
class Object;
}  // namespace gw

namespace content {

// Layers of the rig and the figures, as the game expects them.
inline constexpr int kLayerWeapon = 8;
inline constexpr int kLayerPlayer = 11;
inline constexpr int kLayerNpc = 13;
inline constexpr int kLayerScopedWeapon = 22;

// Builds the yard under a root "Environment" with standing zombies and the player rig; returns the
// environment root.
gw::Object& buildYard(gw::World& world);
// The same yard without zombies or player: the gameplay scene's mission area.
gw::Object& buildYardArea(gw::World& world);
// Where the player stands at the start, on the ground, facing -z into the yard.
glm::vec3 yardPlayerStart();

// "FPS Player" (layer 11) at `feet`, turned by `yawDegrees`, holding
// "FPS Camera" (eye height) / "Main Camera" (depth 0, everything but the weapon layers) /
// "Weapon Camera" (fov 90, depth 1, layers 8 and 22, over the main picture) / "Weapon" (a rifle
// on layer 8).
gw::Object& buildPlayerRig(gw::World& world, glm::vec3 feet, float yawDegrees);

// Ground height of the yard's terrain at (x, z).
float yardGroundHeight(float x, float z);

}  // namespace content
