/*
 * Registers three ops on the driver that let a script play and probe a world through JSON
 * requests. Each handler checks the fields it reads, answers a bad one with driverError, and
 * otherwise replies with "ok" and the resulting state or hits. The input and reachability handlers
 * work on the platform service they get from the world, while raycast queries physics. The
 * handlers capture the world by reference, so it must outlive their use by the driver.
 */
#include "app/platform_ops.h"

#include "app/driver.h"
#include "engine/physics/physics_service.h"
#include "engine/platform/platform_service.h"

namespace gw::app {

using nlohmann::json;

namespace {
// Coordinates beyond this are no place in a level; they only feed infinities into the maths.
constexpr double kFarthest = 1.0e6;

// Writes each component as it passes, so a failure can leave `out` half filled: [1, 2, "x"] sets x
// and y, then returns false. Pass a local, not live state.
bool readVec3(const json& j, glm::vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    auto v = finiteIn(j[i], -kFarthest, kFarthest);
    if (!v) return false;
    out[i] = static_cast<float>(*v);
  }
  return true;
}

json hitJson(const physics::RaycastHit& h) {
  // Either handle may give null; the keys then stay in the reply with empty strings.
  Object* o = h.object.get();
  Component* c = h.collider.get();
  return {{"path", o ? o->path() : ""},
          {"collider", c ? c->type().name : ""},
          {"point", {h.point.x, h.point.y, h.point.z}},
          {"normal", {h.normal.x, h.normal.y, h.normal.z}},
          {"distance", h.distance}};
}

// Checks both numbers before writing, so a refused pair leaves `out` untouched. The input op
// relies on this when it passes the live move vector.
bool readVec2(const json& j, glm::vec2& out, double limit) {
  if (!j.is_array() || j.size() != 2) return false;
  auto x = finiteIn(j[0], -limit, limit), y = finiteIn(j[1], -limit, limit);
  if (!x || !y) return false;
  out = {static_cast<float>(*x), static_cast<float>(*y)};
  return true;
}
}  // namespace

void addPlatformOps(Driver& driver, World& world) {
  platform::installPlatform(world);
  driver.addOp("input", [&world](const json& r) {
    auto& platform = platform::installPlatform(world);
    auto& actions = platform.actions;
    if (r.contains("move") && !readVec2(r["move"], actions.move, 1.0))
      return driverError("move takes [x, y], each -1..1");
    if (r.contains("look")) {
      glm::vec2 look;
      if (!readVec2(r["look"], look, 3600.0))
        return driverError("look takes [yawDegrees, pitchDegrees], each -3600..3600");
      // Look adds to what is already stored, while move replaces it: turns of 10 and then 5
      // degrees add 15 in all.
      actions.look += look;
    }
    if (r.contains("action")) {
      if (!r["action"].is_string()) return driverError("action must be a string");
      auto a = platform.actionNames.find(r["action"].get<std::string>());
      if (!a) return driverError("unknown action: " + r["action"].get<std::string>());
      // A true "tap" wins, and "down" is then ignored.
      if (r.value("tap", false))
        actions.tap(*a);
      else if (r.contains("down") && r["down"].is_boolean())
        actions.set(*a, r["down"].get<bool>());
      else
        return driverError("action needs \"down\":true|false or \"tap\":true");
    }
    json held = json::array();
    for (std::size_t i = 0; i < platform.actionNames.count(); ++i)
      if (actions.held(i)) held.push_back(platform.actionNames.name(i));
    return json{{"ok", true}, {"move", {actions.move.x, actions.move.y}}, {"held", held}};
  });
  driver.addOp("raycast", [&world](const json& r) {
    glm::vec3 origin, dir;
    if (!r.contains("origin") || !readVec3(r["origin"], origin)) return driverError("origin takes [x, y, z]");
    if (!r.contains("direction") || !readVec3(r["direction"], dir))
      return driverError("direction takes [x, y, z]");
    // Tests for a missing value, not for zero, so a distance of 0 passes; the same holds for a
    // mask of 0 below.
    auto maxDistance = r.contains("maxDistance") ? finiteIn(r["maxDistance"], 0.0, kFarthest) : 1000.0;
    if (!maxDistance) return driverError("maxDistance takes a number 0..1000000");
    auto mask = r.contains("mask") ? wholeIn(r["mask"], 0, 0xFFFFFFFFLL) : 0xFFFFFFFFLL;
    if (!mask) return driverError("mask takes a whole number 0..4294967295");
    const bool triggers = r.value("hitTriggers", true);
    json hits = json::array();
    // Both branches fill the same array, so a miss is still "ok", with empty "hits".
    if (r.value("all", false)) {
      for (auto& h : physics::raycastAll(world, origin, dir, float(*maxDistance),
                                         static_cast<physics::LayerMask>(*mask), triggers))
        hits.push_back(hitJson(h));
    } else if (auto h = physics::raycast(world, origin, dir, float(*maxDistance),
                                         static_cast<physics::LayerMask>(*mask), triggers)) {
      hits.push_back(hitJson(*h));
    }
    return json{{"ok", true}, {"hits", hits}};
  });
  driver.addOp("reachability", [&world](const json& r) {
    auto& system = platform::installPlatform(world).system;
    if (r.contains("online")) {
      if (!r["online"].is_boolean()) return driverError("online must be true or false");
      // True only lifts the forced offline state, so the reply reads reachable() back instead of
      // echoing the request.
      system.setForceOffline(!r["online"].get<bool>());
    }
    return json{{"ok", true}, {"online", system.reachable()}, {"forcedOffline", system.forceOffline()}};
  });
}

}  // namespace gw::app
