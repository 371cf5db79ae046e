// The people and props of a mission's content, under the template root next to "Environment":
// "PlayerPosition", "FlyingCamera", "otherobject", "Enemies" (with "Target Areas"), "Objectives",
// "FinalZombie" and "Set Pieces" (see mission_build.h for what each is).
#pragma once
#include "content/mission_content.h"

namespace gw {
class World;
class Object;
}  // namespace gw

namespace content {

void buildMissionCast(gw::World& world, gw::Object& root, const MissionContent& m);

}  // namespace content
