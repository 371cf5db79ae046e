/*
 * Answers JSON requests by running a named handler against a World. handleLine() checks the
 * nesting, parses the text and passes an object on to handle(), which finds the handler in ops_ by
 * the request's "op" and turns a standard exception from it into an error answer. The constructor
 * registers the built-in handlers; those that touch the world capture this, so they work on the
 * Driver that registered them and on its world, which must outlive it. Ops that move time share
 * stepFrames() and frameAnswer(), and quit_ ends both the stepping and the caller's read loop.
 */
#include "app/driver.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <functional>

#include "engine/core/log.h"
#include "engine/ui/ui_service.h"

namespace gw::app {

using nlohmann::json;

json driverError(const std::string& msg) { return {{"ok", false}, {"error", msg}}; }

// Counts brackets outside strings without parsing: with limit 2, [[1]] passes and [[[ fails at its
// third bracket. Bracket kinds are not matched and a surplus closer takes depth below zero; such a
// line is left for the parser to reject.
bool nestingWithin(std::string_view line, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : line) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

std::optional<long long> wholeIn(const json& j, long long lo, long long hi) {
  long long v = 0;
  // Unsigned comes first because is_number_integer() is true for unsigned values as well. Anything
  // above the long long maximum must be refused before the cast, which would make it negative.
  if (j.is_number_unsigned()) {
    const auto u = j.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return std::nullopt;
    v = static_cast<long long>(u);
  } else if (j.is_number_integer()) {
    v = j.get<long long>();
  } else {
    // A number written with a fraction or exponent, even 5.0, is stored as a float and ends here.
    return std::nullopt;
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<double> finiteIn(const json& j, double lo, double hi) {
  if (!j.is_number()) return std::nullopt;
  const double v = j.get<double>();
  // NaN compares false against both bounds, so the range check alone would let it through.
  if (!std::isfinite(v) || v < lo || v > hi) return std::nullopt;
  return v;
}

Driver::Driver(World& world, float frameDelta) : world_(world), frameDelta_(frameDelta) {
  addOp("frames", [this](const json& r) {
    // A missing n means one frame, while a present but unfit one is an error. contains() has to
    // come first, as [] on a const json must not be given an absent key.
    auto n = r.contains("n") ? wholeIn(r["n"], 0, 10'000'000) : std::optional<long long>(1);
    if (!n) return driverError("n must be a whole number 0..10000000");
    stepFrames(static_cast<int>(*n));
    return frameAnswer();
  });
  addOp("advance", [this](const json& r) {
    auto s = r.contains("seconds") ? finiteIn(r["seconds"], 0.0, 86400.0) : std::nullopt;
    if (!s) return driverError("seconds must be a number 0..86400");
    // Rounds up to whole frames; the small margin keeps a quotient such as 60.0000005, left by
    // float division, at 60 frames instead of 61, while 60.4 still gives 61. Zero seconds give no
    // frames.
    stepFrames(static_cast<int>(std::ceil(*s / frameDelta_ - 1e-6)));
    return frameAnswer();
  });
  addOp("scene", [this](const json&) { return json{{"ok", true}, {"scene", world_.activeScene()}}; });
  addOp("load", [this](const json& r) {
    std::string name = r.value("scene", "");
    if (!world_.loadSceneNow(name)) return driverError("unknown scene: " + name);
    return json{{"ok", true}, {"scene", world_.activeScene()}};
  });
  addOp("object", [this](const json& r) {
    if (!r.contains("path") || !r["path"].is_string()) return driverError("path must be a string");
    std::string path = r["path"].get<std::string>();
    Object* o = world_.findPath(path);
    // A missing object is a normal answer here, not an error, so a request can check that
    // something is absent.
    if (!o) return json{{"ok", true}, {"exists", false}};
    json children = json::array(), comps = json::array();
    for (auto* c : o->children()) children.push_back(c->name());
    for (auto& c : o->components()) comps.push_back(c->type().name);
    const glm::vec3 p = o->transform().position(), f = o->transform().forward();
    return json{{"ok", true},
                {"exists", true},
                {"activeSelf", o->activeSelf()},
                {"active", o->activeInHierarchy()},
                {"layer", o->layer()},
                {"tag", o->tag()},
                {"children", children},
                {"components", comps},
                {"position", {p.x, p.y, p.z}},
                {"forward", {f.x, f.y, f.z}}};
  });
  // Returns null and sets out on success, or the error answer to pass back. The ops below capture
  // it by copy because it is a local of the constructor and they are called after that has
  // returned.
  auto findComponent = [this](const json& r, Component*& out) -> json {
    std::string path = r.value("path", ""), comp = r.value("component", "");
    Object* o = world_.findPath(path);
    if (!o) return driverError("no object at path: " + path);
    out = o->getComponentByTypeName(comp);
    if (!out) return driverError("no component " + comp + " on " + path);
    return {};
  };
  addOp("get", [this, findComponent](const json& r) {
    Component* c = nullptr;
    if (json e = findComponent(r, c); !e.is_null()) return e;
    std::string error;
    std::optional<Value> v = readFieldPath(*c, r.value("field", ""), &error);
    if (!v) return driverError(error);
    return json{{"ok", true}, {"value", toJson(*v)}};
  });
  addOp("set", [this, findComponent](const json& r) {
    Component* c = nullptr;
    if (json e = findComponent(r, c); !e.is_null()) return e;
    std::string field = r.value("field", "");
    const FieldInfo* f = c->type().findField(field);
    if (!f) return driverError("no field " + field + " on " + c->type().name);
    Value v;
    if (!r.contains("value") || !fromJson(r["value"], v) || !f->set(c, v))
      return driverError("value does not fit field " + field);
    return json{{"ok", true}};
  });
  addOp("call", [this, findComponent](const json& r) {
    Component* c = nullptr;
    if (json e = findComponent(r, c); !e.is_null()) return e;
    std::string opName = r.value("operation", "");
    const OpInfo* op = c->type().findOp(opName);
    if (!op) return driverError("no operation " + opName + " on " + c->type().name);
    Value argValue;
    // Anything but a non-empty array counts as no argument and leaves argValue at its default;
    // convertArg() then decides whether the operation accepts that.
    if (r.contains("args") && r["args"].is_array() && !r["args"].empty()) {
      if (r["args"].size() > 1 || !fromJson(r["args"][0], argValue))
        return driverError("one plain argument at most");
    }
    Arg arg;
    if (!convertArg(op->arg, argValue, arg)) return driverError("argument does not fit operation " + opName);
    op->call(c, arg);
    return json{{"ok", true}};
  });
  // Objects by the type of a component they carry, or by name; inactive ones are listed too.
  addOp("find", [this](const json& r) {
    const bool byType = r.contains("component") && r["component"].is_string();
    const bool byName = r.contains("name") && r["name"].is_string();
    if (byType == byName) return driverError("find takes \"component\" or \"name\"");
    const std::string key = r[byType ? "component" : "name"].get<std::string>();
    json found = json::array();
    // A std::function because the lambda has to call itself by name. Each object is tested before
    // its children, so a parent is listed ahead of them.
    std::function<void(Object&)> walk = [&](Object& o) {
      const bool hit = byType ? o.getComponentByTypeName(key) != nullptr : o.name() == key;
      if (hit) found.push_back({{"path", o.path()}, {"active", o.activeInHierarchy()}});
      for (Object* c : o.children()) walk(*c);
    };
    for (Object* root : world_.roots()) walk(*root);
    return json{{"ok", true}, {"objects", found}};
  });
  // A touch at the centre of the object's button, as a finger would press it.
  addOp("click", [this](const json& r) {
    Object* o = world_.findPath(r.value("path", ""));
    if (!o) return driverError("no object at path: " + r.value("path", ""));
    auto* ui = world_.service<ui::UiService>();
    auto* sel = o->getComponent<ui::Selectable>();
    if (!ui || !sel) return driverError("nothing to press at " + o->path());
    const ui::Rect rect = ui::layoutRect(*o, ui->screenSize());
    const glm::vec2 centre{rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
    // The hit test must return this very Selectable. If something else is hit at the centre, no
    // press is sent and the answer is still ok, with pressed false.
    const bool reached = ui->hitTest(world_, centre) == sel;
    if (reached) {
      ui->pressAt(world_, 1, centre);
      ui->releaseAt(world_, 1, centre);
    }
    return json{{"ok", true}, {"pressed", reached}};
  });
  addOp("time", [this](const json& r) {
    if (r.contains("scale")) {
      // Past 100 a frame's scaled step outruns every timer and physics substep cap.
      auto scale = finiteIn(r["scale"], 0.0, 100.0);
      if (!scale) return driverError("scale must be a number 0..100");
      world_.setTimeScale(static_cast<float>(*scale));
    }
    const Time& t = world_.time();
    return json{{"ok", true},
                {"scale", t.timeScale},
                {"time", t.time},
                {"realTime", t.realtimeSinceStartup},
                {"fixedStep", t.fixedDeltaTime},
                {"frame", t.frameCount}};
  });
  addOp("log", [](const json& r) {
    auto since = r.contains("since") ? wholeIn(r["since"], 0, std::numeric_limits<long long>::max())
                                     : std::optional<long long>(0);
    if (!since) return driverError("since must be a whole number >= 0");
    auto lines = logSince(static_cast<std::size_t>(*since));
    return json{{"ok", true}, {"lines", lines}, {"next", logCount()}};
  });
  addOp("quit", [this](const json&) {
    // The flag is read between requests, so this one still gets its answer before the read loop
    // ends.
    quit_ = true;
    return json{{"ok", true}};
  });
}

void Driver::stepFrames(int n) {
  // quit_ is tested before every frame: if the frame step returns false on frame 40 of 100, the
  // other 60 are not run. Once it is set, later calls step nothing.
  for (int i = 0; i < n && !quit_; ++i)
    if (!frameStep_)
      world_.step(frameDelta_);
    else if (!frameStep_(frameDelta_))
      quit_ = true;
}

json Driver::frameAnswer() const {
  const Time& t = world_.time();
  return {{"ok", true}, {"frame", t.frameCount}, {"time", t.time}, {"realTime", t.realtimeSinceStartup}};
}

json Driver::toJson(const Value& v) {
  switch (v.kind) {
    case Value::Kind::None:
      return nullptr;
    case Value::Kind::Int:
      return v.i;
    case Value::Kind::Float:
      return v.f;
    case Value::Kind::Bool:
      return v.b;
    case Value::Kind::String:
      return v.s;
    case Value::Kind::Object: {
      Object* o = ObjectRef::fromHandle(v.ref).get();
      if (!o) return nullptr;
      return json{{"path", o->path()}, {"active", o->activeInHierarchy()}};
    }
    case Value::Kind::Component: {
      Component* c = Ref<Component>::fromHandle(v.ref).get();
      if (!c) return nullptr;
      // A component with a display value is shown as that value, converted by the same rules; the
      // type and path are the fallback.
      if (auto d = c->displayValue()) return toJson(*d);
      return json{{"component", c->type().name}, {"path", c->object().path()}};
    }
    case Value::Kind::Record: {
      json out = json::object();
      v.recordType->forEachField(
          [&](const std::string& name, const FieldInfo& f) { out[name] = toJson(f.get(v.record)); });
      return out;
    }
    case Value::Kind::List: {
      json out = json::array();
      for (auto& item : v.items) out.push_back(toJson(item));
      return out;
    }
  }
  return nullptr;
}

// Picks the kind from the JSON type: 5 becomes Int and 5.0 Float, which needs the integer test
// ahead of is_number(), true for both. Objects are refused, so the form toJson() gives a record
// cannot be sent back.
bool Driver::fromJson(const json& j, Value& out) {
  if (j.is_boolean())
    out = Value::ofBool(j.get<bool>());
  else if (j.is_number_integer())
    out = Value::ofInt(j.get<long long>());
  else if (j.is_number())
    out = Value::ofFloat(j.get<double>());
  else if (j.is_string())
    out = Value::ofString(j.get<std::string>());
  else if (j.is_array()) {
    out = Value{};
    out.kind = Value::Kind::List;
    for (auto& item : j) {
      Value v;
      // One unfit item fails the whole list; out then holds the items before it, so callers must
      // not use it.
      if (!fromJson(item, v)) return false;
      out.items.push_back(std::move(v));
    }
  } else if (j.is_null())
    out = Value{};
  else
    return false;
  return true;
}

std::string Driver::handleLine(const std::string& line) {
  json answer;
  if (!nestingWithin(line, kMaxNesting))
    return driverError("nested deeper than " + std::to_string(kMaxNesting) + " levels").dump();
  json request = json::parse(line, nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    answer = driverError("not a JSON object");
  } else {
    answer = handle(request);
  }
  // Replaces invalid UTF-8, for example in an object's name, where dump() would otherwise throw.
  // Without indentation, and with newlines in strings escaped, the answer is one line.
  return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Driver::handle(const json& request) {
  if (!request.contains("op") || !request["op"].is_string()) return driverError("missing op");
  std::string op = request["op"].get<std::string>();
  auto it = ops_.find(op);
  if (it == ops_.end()) return driverError("unknown op: " + op);
  try {
    return it->second(request);
  } catch (const std::exception& e) {
    // A request with a field of the wrong JSON type lands here; the game goes on.
    return driverError(std::string("bad request: ") + e.what());
  }
}

}  // namespace gw::app
