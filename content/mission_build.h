// Builds a mission's content from its MissionContent: a template whose root holds
//   "Environment"    the area: ground, kit parts (the meshes the renderer draws and the colliders
//                    the physics and the navmesh bake use are made together), lights, the night's
//                    look (fog, sky) applied while the area is active;
//   "PlayerPosition" with PlayerAngle (start point, yaw, look limits);
//   "FlyingCamera"   the fly-through rig, its child "Camera" with the controller and its paths;
//   "otherobject"    intro props with Skip (what the skip removes and mutes);
//   "Enemies"        zombies, patrol routes, spawners, the waves of "Target Areas" (a Target that
//                    the intro hands to the mission manager's object);
//   "Objectives"     computers, time bombs, the hostage, the pleading survivor, mines;
//   "FinalZombie"    inactive until one kill remains;
//   "Set Pieces"     whatever the registered set-piece kinds build.
#pragma once
#include <glm/vec3.hpp>

#include "content/mission_content.h"
#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/render/frame.h"

namespace content {

// The night's look of an area (fog, sky, moon, ambient), given to the scene renderer while the
// area is enabled.
class AreaLook : public gw::Behaviour {
  GW_COMPONENT(AreaLook, gw::Behaviour)

 public:
  gw::render::Environment look;
  float fogDensityField = 0.0f;  // what was applied, for the driver

  static void bind(gw::Binder<AreaLook>& b);

 protected:
  void onEnable() override;
};

// Ground height of the content's area at (x, z).
float groundHeight(const MissionContent& m, float x, float z);

// The area alone (ground, parts, lights, look) as the root object "Environment".
gw::Object& buildArea(gw::World& world, const MissionContent& m);

// One piece of the kit of parts under `parent`.
void buildPart(gw::World& world, gw::Object& parent, const MissionContent& m, const PartSpec& part);

// The content's template (made in the current scene; it goes with it).
gw::Template makeMissionTemplate(gw::World& world, const MissionContent& m);

// The template of mission `n` from its shipped file; an empty template (one log line) when the
// file does not load.
gw::Template missionTemplate(gw::World& world, int n);

}  // namespace content
