// The engine services a running game has, installed once at start-up in their frame order:
// platform, physics, animation, navigation (baked from the static colliders of each scene),
// tweens, audio, UI. Scene tests install the same set, so what they see is what the game runs.
#pragma once

namespace gw {
class World;

// Headless: no sound device (the mixer still runs, silently).
void installEngineServices(World& world, bool headless);
// True once every service installEngineServices sets up is in `world`.
bool engineServicesInstalled(const World& world);

}  // namespace gw
