// The armory and the quest list inside the menu scene's frames: the gun tiles, the stat bars, the
// buttons, the confirmations and the lack-of-money panel of the armory, the kit's gun models
// turning on a lit stand in front of the menu camera, and the hundred quest rows in a scrolling
// list, all wired to the manager's OBWeapon, the catalogue of content/data/armory.json and the
// targets of content/data/quests.json.
#pragma once

namespace gw {
class World;
class Object;
}  // namespace gw
class MM_manager;

namespace content {

struct MenuUi;

// A slow turn about the vertical axis, on real time (menus may freeze the game's time).
void buildArmory(gw::World& world, gw::Object& managerObj, MM_manager& manager, const MenuUi& ui,
                 gw::Object& camera);
void buildQuestList(gw::World& world, gw::Object& managerObj, MM_manager& manager, const MenuUi& ui);

}  // namespace content
