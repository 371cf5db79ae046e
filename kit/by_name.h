// Calls into game components the kit does not know by type (Hostage, AI_For_Zombie, ...): found on
// an object by type name, the operation found by name in its type record. The names are those of
// the kit's contract (kit/game_contract.h), checked when a scene is built; a missing component is
// skipped silently here (an object need not carry it), a component without the operation is logged.
#pragma once
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "kit/game_contract.h"

namespace kit {

// True when the object has the component and the call was made.
bool callByName(const gw::Object& obj, const contract::Op& op, const gw::Arg& arg = {});
// The same by plain names, for the game's calls between its own subsystems (the kit's calls go
// through its contract).
bool callByName(const gw::Object& obj, std::string_view typeName, std::string_view op,
                const gw::Arg& arg = {});
// Writes a named field of the component when there is one; false otherwise.
bool setFieldByName(const gw::Object& obj, const contract::Field& field, const gw::Value& value);

}  // namespace kit
