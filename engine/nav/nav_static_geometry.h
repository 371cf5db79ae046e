// The navmesh bake's view of the physics scene: every enabled, solid, static collider (boxes and
// triangle meshes without a rigid body) is ground or wall. A geometry provider for NavService.
#pragma once
#include "engine/nav/nav_types.h"

namespace gw {
class World;
}

namespace gw::nav {

// Appends the static colliders of the world's loaded scenes to `soup`, in world space.
void staticColliderGeometry(World& world, TriangleSoup& soup);

}  // namespace gw::nav
