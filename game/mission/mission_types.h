// Makes the type records of every mission component up front, so the reflection registry knows
// them before any is built (the kit reaches some by name; see kit/game_contract.h).
#pragma once

namespace mission {
void registerTypes();
}
