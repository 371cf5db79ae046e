/*
 * Compares the types, operations and fields that the kit uses by name with the reflection
 * registry, and words each mismatch as a line of text. check walks the three lists and looks up
 * each owner through typeOf, which adds to the same fault list. installContractCheck runs this on
 * each scene load and logs the result.
 */
#include "kit/game_contract.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace kit::contract {
namespace {

const char* argName(gw::ArgKind k) {
  switch (k) {
    case gw::ArgKind::None:
      return "no argument";
    case gw::ArgKind::Int:
      return "a whole number";
    case gw::ArgKind::Float:
      return "a number";
    case gw::ArgKind::String:
      return "a text";
    case gw::ArgKind::Bool:
      return "a flag";
  }
  // Reached only by a kind that the switch does not list.
  return "?";
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The type's record, or null after adding the fault line.
const gw::TypeInfo* typeOf(std::string_view type, std::vector<std::string>& faults) {
  if (const gw::TypeInfo* t = gw::findType(type)) return t;
  std::string line = "kit contract: no type " + quoted(type) + " in the reflection registry";
  for (const std::string& f : faults)
    if (f == line) return nullptr;  // one line per missing type, however many of its names are listed
  faults.push_back(std::move(line));
  return nullptr;
}

}  // namespace

std::vector<std::string> check(const Names& names) {
  std::vector<std::string> faults;
  for (std::string_view type : names.types) typeOf(type, faults);
  for (const Op& op : names.ops) {
    const gw::TypeInfo* t = typeOf(op.type, faults);
    // The missing type is already reported, so its operations add no faults of their own.
    if (!t) continue;
    const gw::OpInfo* info = t->findOp(op.name);
    if (!info)
      faults.push_back("kit contract: " + std::string(op.type) + " has no operation " + quoted(op.name));
    else if (info->arg != op.arg)
      faults.push_back("kit contract: " + std::string(op.type) + "." + std::string(op.name) + " takes " +
                       argName(info->arg) + ", the kit passes " + argName(op.arg));
  }
  for (const Field& field : names.fields) {
    const gw::TypeInfo* t = typeOf(field.type, faults);
    if (!t) continue;
    const gw::FieldInfo* info = t->findField(field.name);
    if (!info)
      faults.push_back("kit contract: " + std::string(field.type) + " has no field " + quoted(field.name));
    else if (!info->set)
      faults.push_back("kit contract: " + std::string(field.type) + "." + std::string(field.name) +
                       " cannot be written");
  }
  return faults;
}

void installContractCheck(gw::World& world, const Names& names) {
  // The hook captures names by value because it runs after this function has returned.
  world.onSceneLoaded.push_back([names](gw::World&, const std::string&) {
    // The text serves as its own key, so a fault that returns with the next scene is not logged
    // again.
    for (const std::string& fault : check(names)) gw::logOnce(fault, fault);
  });
}

}  // namespace kit::contract
