// The scene contract's names: scenes, the objects that behaviours find each other by, and the
// camera rig's parts. Every layer above the engine spells them from here; only content/ may also
// write them out in data files.
#pragma once
#include <string>
#include <string_view>

namespace scene {

// Scenes, by build index: the menu is 0, the gameplay scene 1.
inline constexpr const char* kMenu = "ZombieMenu";
inline constexpr const char* kLevel = "ZombieLevel_3";

// Objects of the menu scene.
inline constexpr const char* kMenuManager = "MenuManager";

// Objects of the gameplay scene.
inline constexpr const char* kMissionManager = "GP_Manager";
inline constexpr const char* kPlayer = "FPS Player";
inline constexpr const char* kNpcManager = "NPC Manager";
inline constexpr const char* kMissionTables = "AllMissionInfo";
inline constexpr const char* kMainCamera = "Main Camera";
inline constexpr const char* kWeaponCamera = "Weapon Camera";
inline constexpr const char* kFpsCamera = "FPS Camera";
// The cameras by path from the scene root.
inline constexpr const char* kMainCameraPath = "FPS Player/FPS Camera/Main Camera";
inline constexpr const char* kWeaponCameraPath = "FPS Player/FPS Camera/Main Camera/Weapon Camera";
// What the intro hides during the fly-through: the head-up display (the object behind the intro's
// "Menu_main") and the touch controls' canvas; the background shown when the flight ends.
inline constexpr const char* kMenuMain = "HUD Canvas";
inline constexpr const char* kTouchCanvas = "Controls Canvas";
inline constexpr const char* kFlyingCameraBackground = "FlyingCameraBackground";

// Objects that live across scenes.
inline constexpr const char* kAdManager = "AdManager";

// The name a dead NPC takes.
inline constexpr const char* kDeadBody = "Deadbody";

// A path below one of these objects: path(kTouchCanvas, "Menu/Fire").
inline std::string path(const char* root, std::string_view below) {
  return std::string(root) + "/" + std::string(below);
}

}  // namespace scene
