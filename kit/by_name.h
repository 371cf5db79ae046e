// Calls into game components the kit does not know by type (Hostage, AI_For_Zombie, ...): found on
// an object by type name, the operation found by name in its type record. A missing component is
// skipped silently (it is optional); a component without the operation is a scene error, logged.
#pragma once
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace kit {

// True when the object has the component and the call was made.
bool callByName(const gw::Object& obj, std::string_view typeName, std::string_view op,
                const gw::Arg& arg = {});
// Writes a named field of the component when there is one; false otherwise.
bool setFieldByName(const gw::Object& obj, std::string_view typeName, std::string_view field,
                    const gw::Value& value);

}  // namespace kit
