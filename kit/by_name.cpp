#include "kit/by_name.h"

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"

namespace kit {
namespace {
// The binder casts its `self` back to the bound type; components derive singly from Component
// (through Behaviour), so the Behaviour or Component address is the one it expects.
void* selfOf(gw::Component* c) {
  if (auto* b = dynamic_cast<gw::Behaviour*>(c)) return b;
  return c;
}
}  // namespace

bool callByName(const gw::Object& obj, const contract::Op& op, const gw::Arg& arg) {
  return callByName(obj, op.type, op.name, arg);
}

bool callByName(const gw::Object& obj, std::string_view typeName, std::string_view op, const gw::Arg& arg) {
  gw::Component* c = obj.getComponentByTypeName(typeName);
  if (!c) return false;
  const gw::OpInfo* info = c->type().findOp(op);
  if (!info) {
    gw::logLine(std::string(typeName) + " has no operation \"" + std::string(op) + "\"");
    return false;
  }
  info->call(selfOf(c), arg);
  return true;
}

bool setFieldByName(const gw::Object& obj, const contract::Field& field, const gw::Value& value) {
  gw::Component* c = obj.getComponentByTypeName(field.type);
  if (!c) return false;
  const gw::FieldInfo* f = c->type().findField(field.name);
  if (!f || !f->set) return false;
  return f->set(selfOf(c), value);
}

}  // namespace kit
