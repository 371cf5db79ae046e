/*
 * Lets a driver request read or change two kinds of stored state: the static fields of PlayerPref,
 * found by name through its type information, and the key-value preferences. Both ops take the
 * same path: check the request's shape, apply an optional write, then read the stored value back
 * for the reply. A value that does not fit ends in an error before it is stored.
 */
#include "app/profile_ops.h"

#include <cfloat>
#include <climits>

#include "app/driver.h"
#include "engine/prefs/prefs.h"
#include "state/PlayerPref.h"

namespace gw::app {

using nlohmann::json;

namespace {

json readField(const gw::Value& v) {
  switch (v.kind) {
    case gw::Value::Kind::Int:
      return json(v.i);
    case gw::Value::Kind::Float:
      return json(v.f);
    case gw::Value::Kind::Bool:
      return json(v.b);
    case gw::Value::Kind::String:
      return json(v.s);
    default:
      return json();
  }
}

// Mission numbers index the mission tables and name data files and saved keys: beyond this they
// are no mission, only arithmetic at its limits.
constexpr long long kLastMissionNumber = 100000;

// The request's value as the field's kind takes it, refused (false) when it does not fit.
bool writeField(const std::string& name, const gw::FieldInfo& f, const json& v) {
  gw::Value value;
  // The kind comes from the field's present value, not from the request, so a write cannot change
  // a field's type. No instance is passed because the fields are static.
  switch (f.get(nullptr).kind) {
    case gw::Value::Kind::Int: {
      const bool mission = name == "MissionNo" || name == "LevelNo";
      // A MissionNo of 100001 is refused here, though another Int field takes it.
      auto i = mission ? wholeIn(v, 0, kLastMissionNumber) : wholeIn(v, INT_MIN, INT_MAX);
      if (!i) return false;
      value = gw::Value::ofInt(*i);
      break;
    }
    case gw::Value::Kind::Float: {
      // The range is checked while the value is still wide, because narrowing a number outside
      // float's range is undefined behaviour.
      auto x = finiteIn(v, -FLT_MAX, FLT_MAX);
      if (!x) return false;
      value = gw::Value::ofFloat(static_cast<float>(*x));
      break;
    }
    case gw::Value::Kind::Bool:
      if (!v.is_boolean()) return false;
      value = gw::Value::ofBool(v.get<bool>());
      break;
    case gw::Value::Kind::String:
      if (!v.is_string()) return false;
      value = gw::Value::ofString(v.get<std::string>());
      break;
    default:
      return false;
  }
  return f.set(nullptr, value);  // false for a read-only field
}

}  // namespace

void addProfileOps(Driver& driver) {
  driver.addOp("session", [](const json& r) {
    if (!r.contains("field") || !r["field"].is_string()) return driverError("field must be a string");
    std::string name = r["field"].get<std::string>();
    const gw::FieldInfo* f = PlayerPref::staticType().findField(name);
    if (!f) return driverError("no session field " + name);
    if (r.contains("set") && !writeField(name, *f, r["set"]))
      return driverError("value does not fit " + name);
    // Read after the write, so the reply shows what the field now holds: a Float set to 0.1 comes
    // back as the nearest 32-bit value.
    return json{{"ok", true}, {"field", name}, {"value", readField(f->get(nullptr))}};
  });
  driver.addOp("prefs", [](const json& r) {
    if (!r.contains("key") || !r["key"].is_string()) return driverError("key must be a string");
    std::string key = r["key"].get<std::string>();
    Prefs& p = prefs();
    // The store holds 32-bit values: a number beyond them is refused, not wrapped.
    if (r.contains("setInt")) {
      // When a request carries both setInt and setFloat, only setInt is applied.
      auto i = wholeIn(r["setInt"], INT_MIN, INT_MAX);
      if (!i) return driverError("setInt takes a whole number -2147483648..2147483647");
      p.setInt(key, static_cast<int>(*i));
    } else if (r.contains("setFloat")) {
      auto x = finiteIn(r["setFloat"], -FLT_MAX, FLT_MAX);
      if (!x) return driverError("setFloat takes a finite number within the 32-bit float range");
      p.setFloat(key, static_cast<float>(*x));
    }
    // A missing key still answers ok; "present" tells it from a key that really stores 0.
    if (!p.hasKey(key)) return json{{"ok", true}, {"key", key}, {"present", false}, {"value", 0}};
    bool isFloat = p.isFloat(key);
    json value = isFloat ? json(p.getFloat(key)) : json(p.getInt(key));
    return json{
        {"ok", true}, {"key", key}, {"present", true}, {"type", isFloat ? "float" : "int"}, {"value", value}};
  });
}

}  // namespace gw::app
