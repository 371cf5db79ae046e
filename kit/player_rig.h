// The player rig: builds the first-person player a gameplay scene needs, with every kit
// component wired. Tree and names (the game finds them by these):
//
// (scene:: names from state/scene_names.h)
//
//   kPlayer (layer 11)       CharacterController, FPSRigidBodyWalker, FPSPlayer, InputControl,
//   |                        WeaponEffects, AudioSource (the kit's one-shot sounds)
//   +- kFpsCamera            SmoothMouseLook (yaws kPlayer, pitches kMainCamera)
//      +- "Lean Point"       SphereCollider: the walker's leanObj / leanCol
//      +- kMainCamera        Camera (fov 60, all but layers 8 and 22), CameraControl,
//         |                  AudioListener; tag "MainCamera"
//         +- kWeaponCamera   Camera (fov 90, layer 8, drawn over the main picture after a depth
//            |               clear; layer 22, where the scope puts the gun, is drawn by none)
//            +- "Weapons"    PlayerWeapons (layer 8): the weapon holder, CameraControl.weaponObj
//               +- "Sniper", "M4", "AK47", "MP5", "Shotgun", "M1911", "FNP" (layer 8), each a
//                  WeaponBehavior with low-poly meshes and a "Muzzle" point
//
// The guns are kit weapons 2..8 (shop gun g is weapon g + 2) in that order.
#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "state/scene_names.h"

namespace gw {
class World;
class Object;
}  // namespace gw

namespace kit {

struct PlayerRigSettings {
  glm::vec3 feet{0.0f};  // where the player stands
  float yaw = 0.0f;      // degrees, counter-clockwise from above (SmoothMouseLook's sense)
  // Calls setrotation(yaw) at once, for scenes without an intro to hand the look over.
  bool lookReady = false;
  // The guns to build, by name; empty builds all seven.
  std::vector<std::string> guns;
  // An audio source for the kit's sounds and the listener on the main camera.
  bool sound = true;
};

// The seven gun names in kit weapon order (weapon number = index + 2).
const std::vector<std::string>& gunNames();

// The low-poly model of the kit's gun `name` alone (no hands, no behaviour), along -Z with the grip
// at the origin, e.g. to show it on a stand. Null (one log line) for a name the kit has no gun of.
gw::Object* createGunModel(gw::World& world, const std::string& name, gw::Object* parent = nullptr);

// Builds the rig as a root object and returns scene::kPlayer.
gw::Object& createPlayer(gw::World& world, const PlayerRigSettings& settings = {});

}  // namespace kit
