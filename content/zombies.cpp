#include "content/zombies.h"

namespace content {

void addMissionEnemies(gw::World&) {}

}  // namespace content
