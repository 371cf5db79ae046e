// The menu scene "ZombieMenu": behind the panels a small night scene (a wrecked car under a lamp,
// a burning barrel, trees, two dogs, a hurt zombie and a main zombie attacking the car, driven by
// MenuS), "AllMissionInfo" with the mission tables, and "MenuManager" with the menu manager, the
// panel navigation and the mission loader, every reference wired to the interface of menu_ui.h.
// Store and developer addresses and the share text come from content/data/menu.json.
#pragma once

namespace gw {
class World;
}

namespace content {

void buildZombieMenu(gw::World& world);

}  // namespace content
