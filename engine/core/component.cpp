/*
 * Resolves a dotted field path one part per turn, carrying a pair of type record and untyped
 * pointer that says where the next part is looked up. Failures go through one helper that fills
 * the optional message.
 */
#include "engine/core/component.h"

namespace gw {

std::optional<Value> readFieldPath(const Component& c, std::string_view path, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<Value> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const TypeInfo* type = &c.type();
  // The getter takes a mutable pointer, hence the cast.
  void* self = const_cast<Component*>(&c);
  std::size_t start = 0;
  while (true) {
    const auto dot = path.find('.', start);
    const std::string_view part =
        path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    const FieldInfo* f = type ? type->findField(part) : nullptr;
    // A record value without a type record ends here too, on the next turn.
    if (!f || !f->get) return fail("no field " + std::string(path) + " on " + c.type().name);
    Value v = f->get(self);
    // The last part returns before any reference is followed, so a path ending on an empty
    // reference still succeeds.
    if (dot == std::string_view::npos) return v;
    start = dot + 1;
    if (v.kind == Value::Kind::Record) {
      type = v.recordType;
      self = v.record;
    } else if (v.kind == Value::Kind::Component) {
      Component* inner = Ref<Component>::fromHandle(v.ref).get();
      if (!inner) return fail("field " + std::string(part) + " is an empty reference");
      type = &inner->type();
      self = inner;
    } else {
      return fail("field " + std::string(part) + " has no fields");
    }
  }
}

}  // namespace gw
