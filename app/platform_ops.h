// Driver ops over the platform layer: {"op":"input",...} sets game actions as a player's devices
// would, {"op":"reachability","online":B} forces the network state.
#pragma once

namespace gw {
class World;
}

namespace gw::app {
class Driver;
void addPlatformOps(Driver& driver, gw::World& world);
}  // namespace gw::app
