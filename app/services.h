// The engine services a running game has, installed once at start-up in their frame order:
// platform, physics, navigation (baked from the static colliders of each scene), animation, tweens,
// audio, UI.
#pragma once

namespace gw {
class World;
}

namespace gw::app {
void installEngineServices(World& world, bool headless);
}  // namespace gw::app
