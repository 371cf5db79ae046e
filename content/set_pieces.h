// The set-piece kinds of the mission content format (the README in data/missions lists their
// fields): "simpleZombies" (a spawner of biting zombies), "bomber", "dogs" (played during the
// fly-through, which they end), "car" (a car of riding zombies that crashes and burns) and
// "scream" (a zombie that screams when the player comes close). All but the dogs start with
// the waves.
#pragma once
#include <map>
#include <string>

#include "content/mission_content.h"

namespace content {

std::map<std::string, ContentKind> setPieceKindsShipped();

}  // namespace content
