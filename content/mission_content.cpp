/*
 * Reads a mission's JSON into a MissionContent, or refuses it with one log line. loadMission reads
 * the file, parseMission parses the text, and readMission goes through the sections with one
 * FieldReader. The reader keeps the first fault and hands back defaults after it, so the code can
 * read on without exceptions and ask ok() before it relies on a value. Later sections lean on
 * earlier ones: zombies name routes already read, the hostage needs its rescuers counted, and set
 * pieces are checked last against the whole content. Area and set-piece kinds come from two
 * registries that other code can add to.
 */
#include "content/mission_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "content/maze_area.h"
#include "content/set_pieces.h"
#include "content/zombie_kinds.h"
#include "engine/core/data_path.h"
#include "engine/core/log.h"

namespace content {

using nlohmann::json;

namespace {

// A local static is made on first use, so a kind can be registered from another file's static
// initialiser whatever the order in which those run.
std::map<std::string, ContentKind>& areaKinds() {
  static std::map<std::string, ContentKind> kinds = {{"maze", mazeAreaKind()}};
  return kinds;
}
std::map<std::string, ContentKind>& setPieceKinds() {
  static std::map<std::string, ContentKind> kinds = setPieceKindsShipped();
  return kinds;
}

// readPart refuses a kind that is not listed here, so a new part has to be added to this set as
// well as to the code that builds it.
const std::set<std::string>& partKinds() {
  static const std::set<std::string> kinds = {"wall",      "wallRun", "pillar",     "gate",     "crate",
                                              "barrel",    "car",     "sandbags",   "lampPost", "tree",
                                              "treeRing",  "box",     "building",   "fire",     "water",
                                              "container", "bus",     "gravestone", "stall"};
  return kinds;
}

// The zombie kinds of the kinds table (content/data/zombies.json).
bool isZombieType(const std::string& type) {
  // The table can also hold kinds that are not zombies; those are refused like unknown ones.
  const ZombieKind* k = zombieKinds().find(type);
  return k && k->zombie;
}

std::string zombieTypesFault() {
  std::string names;
  for (const ZombieKind& k : zombieKinds().kinds)
    if (k.zombie) names += (names.empty() ? "" : ", ") + k.kind;
  return "must be a zombie kind of zombies.json (" + names + ")";
}

// Path text for fault messages, counted from 0: at("pickups", 2) gives "pickups[2]".
std::string at(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }
// Top-level fields have an empty path and get no leading dot: "area" and "kind" give "area.kind",
// while "" and "area" give "area".
std::string dot(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

bool finite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

}  // namespace

// FieldReader ------------------------------------------------------------------------------------

void FieldReader::fail(const std::string& path, const std::string& what) {
  // The first fault is kept: those after it are often mere results of it, such as a default
  // standing in for a bad value.
  if (fault_.empty()) fault_ = "field \"" + path + "\" " + what;
}

// Without a default the field is required. After a fault the default, or 0, is returned, so the
// caller can go on and must look at ok() to know. whole, text and the vector readers work the same
// way.
float FieldReader::number(const json& o, const std::string& key, const std::string& path,
                          std::optional<float> def) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (!def) fail(dot(path, key), "is missing");
    return def.value_or(0.0f);
  }
  if (!finite(*it)) {
    fail(dot(path, key), "must be a number");
    return def.value_or(0.0f);
  }
  return it->get<float>();
}

int FieldReader::whole(const json& o, const std::string& key, const std::string& path, std::optional<int> def,
                       int min) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (!def) fail(dot(path, key), "is missing");
    return def.value_or(min);
  }
  // Compared as long long so that a large number is refused before it is narrowed to int. A value
  // above 1000000 gets the same message, and 2.0 is refused because it is parsed as a
  // floating-point number.
  if (!it->is_number_integer() || it->get<long long>() < min || it->get<long long>() > 1000000) {
    fail(dot(path, key), "must be a whole number of " + std::to_string(min) + " or more");
    return def.value_or(min);
  }
  return it->get<int>();
}

bool FieldReader::flag(const json& o, const std::string& key, const std::string& path, bool def) {
  auto it = o.find(key);
  // A flag cannot be made a required field: when missing it is the default, without a fault. 0, 1
  // or a quoted "true" are not taken as flags.
  if (it == o.end()) return def;
  if (!it->is_boolean()) {
    fail(dot(path, key), "must be true or false");
    return def;
  }
  return it->get<bool>();
}

std::string FieldReader::text(const json& o, const std::string& key, const std::string& path,
                              std::optional<std::string> def, bool nonEmpty) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (!def) fail(dot(path, key), "is missing");
    return def.value_or("");
  }
  // nonEmpty judges what the file says and not the default: a zombie without a name gets the empty
  // default, while a written "" is a fault.
  if (!it->is_string() || (nonEmpty && it->get_ref<const std::string&>().empty())) {
    fail(dot(path, key), nonEmpty ? "must be a non-empty text" : "must be a text");
    return def.value_or("");
  }
  return it->get<std::string>();
}

glm::vec3 FieldReader::point(const json& o, const std::string& key, const std::string& path,
                             std::optional<glm::vec3> def) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (!def) fail(dot(path, key), "is missing");
    return def.value_or(glm::vec3(0.0f));
  }
  const json& v = *it;
  // The size is tested before the elements, since reading past the end of a const json array is
  // undefined.
  if (!v.is_array() || (v.size() != 2 && v.size() != 3) || !finite(v[0]) || !finite(v[1]) ||
      (v.size() == 3 && !finite(v[2]))) {
    fail(dot(path, key), "must be [x, z] or [x, y, z]");
    return def.value_or(glm::vec3(0.0f));
  }
  // Two numbers are x and z, so [4, -7] becomes (4, 0, -7); the y of 0 then means on the ground
  // once the cast places it.
  if (v.size() == 2) return {v[0].get<float>(), 0.0f, v[1].get<float>()};
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

glm::vec3 FieldReader::vec3(const json& o, const std::string& key, const std::string& path,
                            std::optional<glm::vec3> def) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (!def) fail(dot(path, key), "is missing");
    return def.value_or(glm::vec3(0.0f));
  }
  const json& v = *it;
  // Exactly three: the [x, z] short form of point() is for places and is not taken here.
  if (!v.is_array() || v.size() != 3 || !finite(v[0]) || !finite(v[1]) || !finite(v[2])) {
    fail(dot(path, key), "must be a list of 3 numbers");
    return def.value_or(glm::vec3(0.0f));
  }
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

glm::vec4 FieldReader::color(const json& o, const std::string& key, const std::string& path,
                             std::optional<glm::vec4> def) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (!def) fail(dot(path, key), "is missing");
    return def.value_or(glm::vec4(1.0f));
  }
  const json& v = *it;
  bool good = v.is_array() && (v.size() == 3 || v.size() == 4);
  // Having good in the condition ends the loop at the first bad entry and keeps it from starting
  // when v is not a list of 3 or 4. Colours are fractions, so 255 is refused; without a fourth
  // number alpha is 1.
  for (std::size_t i = 0; good && i < v.size(); ++i)
    good = finite(v[i]) && v[i].get<double>() >= 0.0 && v[i].get<double>() <= 1.0;
  if (!good) {
    fail(dot(path, key), "must be [r, g, b] or [r, g, b, a] with each from 0 to 1");
    return def.value_or(glm::vec4(1.0f));
  }
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}

// Null means either missing or of the wrong type; the wrong type is a fault even where the field
// is optional. The pointer leads into the parsed document and holds as long as that does.
const json* FieldReader::object(const json& o, const std::string& key, const std::string& path,
                                bool required) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (required) fail(dot(path, key), "is missing");
    return nullptr;
  }
  if (!it->is_object()) {
    fail(dot(path, key), "must be an object");
    return nullptr;
  }
  return &*it;
}

// An empty list is no fault here; callers that need entries check for themselves.
const json* FieldReader::list(const json& o, const std::string& key, const std::string& path, bool required) {
  auto it = o.find(key);
  if (it == o.end()) {
    if (required) fail(dot(path, key), "is missing");
    return nullptr;
  }
  if (!it->is_array()) {
    fail(dot(path, key), "must be a list");
    return nullptr;
  }
  return &*it;
}

// Kinds ------------------------------------------------------------------------------------------

void registerAreaKind(const std::string& kind, ContentKind k) { areaKinds()[kind] = std::move(k); }
// Replaces a kind of the same name, shipped ones included. It must happen before missions are
// parsed, since the kind is looked up during the checks and again when building.
void registerSetPieceKind(const std::string& kind, ContentKind k) { setPieceKinds()[kind] = std::move(k); }
// The pointer stays valid when other kinds are added, as std::map does not move its entries;
// registering the same name again changes what it points to.
const ContentKind* areaKind(const std::string& kind) {
  auto it = areaKinds().find(kind);
  return it == areaKinds().end() ? nullptr : &it->second;
}
const ContentKind* setPieceKind(const std::string& kind) {
  auto it = setPieceKinds().find(kind);
  return it == setPieceKinds().end() ? nullptr : &it->second;
}

// Sections ---------------------------------------------------------------------------------------

namespace {

// Callers have made sure that o is an object. The colour goes through a vec4 because color() reads
// one; its alpha is dropped.
LightSpec readLight(const json& o, const std::string& path, FieldReader& r) {
  LightSpec l;
  l.at = r.point(o, "at", path, glm::vec3(0.0f));
  const glm::vec4 c = r.color(o, "color", path, glm::vec4(l.color, 1.0f));
  l.color = glm::vec3(c);
  l.intensity = r.number(o, "intensity", path, l.intensity);
  l.range = r.number(o, "range", path, l.range);
  if (l.range <= 0.0f) r.fail(dot(path, "range"), "must be above 0");
  return l;
}

PartSpec readPart(const json& o, const std::string& path, FieldReader& r) {
  PartSpec p;
  if (!o.is_object()) {
    r.fail(path, "must be an object");
    return p;
  }
  p.kind = r.text(o, "kind", path, std::nullopt);
  if (r.ok() && !partKinds().count(p.kind))
    r.fail(dot(path, "kind"), "names no part of the kit (\"" + p.kind + "\")");
  // The name falls back to the kind, so deleteOnSkip can name an unnamed prop by its kind.
  p.name = r.text(o, "name", path, p.kind);
  // Only a treeRing may leave out its place, taking the origin; only a wallRun must give an end
  // point, which for other parts defaults to the place itself.
  p.at =
      r.point(o, "at", path, p.kind == "treeRing" ? std::optional<glm::vec3>(glm::vec3(0.0f)) : std::nullopt);
  p.to = r.point(o, "to", path, p.kind == "wallRun" ? std::nullopt : std::optional<glm::vec3>(p.at));
  p.yaw = r.number(o, "yaw", path, 0.0f);
  p.scale = r.number(o, "scale", path, 1.0f);
  p.size = r.vec3(o, "size", path, glm::vec3(1.0f));
  // Defaults that depend on the kind: a crate is 1.1, a gate 15, and the rest keep what PartSpec
  // starts with.
  p.length = r.number(o, "length", path, p.kind == "crate" ? 1.1f : p.kind == "gate" ? 15.0f : p.length);
  p.height = r.number(o, "height", path, p.kind == "lampPost" ? 4.6f : p.height);
  p.thickness = r.number(o, "thickness", path, p.thickness);
  p.radius = r.number(o, "radius", path, p.radius);
  p.color = r.color(o, "color", path, glm::vec4(0.4f, 0.4f, 0.4f, 1.0f));
  p.color2 = r.color(o, "color2", path, glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
  // For treeRing and sandbags count is required and at least 1; for the rest it may be left out
  // and is then 0.
  p.count = r.whole(o, "count", path,
                    p.kind == "treeRing" || p.kind == "sandbags" ? std::nullopt : std::optional<int>(0),
                    p.kind == "sandbags" || p.kind == "treeRing" ? 1 : 0);
  p.seed = r.whole(o, "seed", path, 0);
  p.solid = r.flag(o, "solid", path, true);
  // Equal distances pass, so [20, 20] is taken while [30, 20] is refused.
  if (auto* ring = r.list(o, "ring", path, false)) {
    if (ring->size() != 2 || !finite((*ring)[0]) || !finite((*ring)[1]) ||
        (*ring)[0].get<float>() > (*ring)[1].get<float>())
      r.fail(dot(path, "ring"), "must be [nearest, farthest]");
    else
      p.ring = {(*ring)[0].get<float>(), (*ring)[1].get<float>()};
  }
  if (auto* skip = r.list(o, "skip", path, false))
    for (std::size_t i = 0; i < skip->size(); ++i) {
      if (!(*skip)[i].is_number_integer())
        r.fail(at(dot(path, "skip"), i), "must be a whole number");
      else
        p.skip.push_back((*skip)[i].get<int>());
    }
  if (auto* light = r.object(o, "light", path, false)) p.light = readLight(*light, dot(path, "light"), r);
  if (p.scale <= 0.0f) r.fail(dot(path, "scale"), "must be above 0");
  if (p.kind == "wallRun" && p.length <= 0.1f) r.fail(dot(path, "length"), "must be above 0.1");
  return p;
}

// Appends to out and stops at the first fault; a missing list is no fault and leaves out as it
// was.
void readParts(const json& o, const std::string& key, const std::string& path, FieldReader& r,
               std::vector<PartSpec>& out) {
  if (auto* parts = r.list(o, key, path, false))
    for (std::size_t i = 0; i < parts->size() && r.ok(); ++i)
      out.push_back(readPart((*parts)[i], at(dot(path, key), i), r));
}

ObjectiveSpot readSpot(const json& o, const std::string& path, FieldReader& r, const std::string& defName) {
  ObjectiveSpot s;
  if (!o.is_object()) {
    r.fail(path, "must be an object");
    return s;
  }
  s.name = r.text(o, "name", path, defName);
  s.at = r.point(o, "at", path, std::nullopt);
  s.yaw = r.number(o, "yaw", path, 0.0f);
  return s;
}

// The routes must be read before this is called, because an unknown route name is a fault here and
// Cast::zombie relies on that.
ZombieSpec readZombie(const json& o, const std::string& path, FieldReader& r,
                      const std::map<std::string, std::vector<glm::vec3>>& routes) {
  ZombieSpec z;
  if (!o.is_object()) {
    r.fail(path, "must be an object");
    return z;
  }
  z.type = r.text(o, "type", path, z.type);
  if (r.ok() && !isZombieType(z.type)) r.fail(dot(path, "type"), zombieTypesFault());
  z.name = r.text(o, "name", path, std::string());
  z.at = r.point(o, "at", path, std::nullopt);
  z.yaw = r.number(o, "yaw", path, 0.0f);
  z.watch = r.flag(o, "watch", path, false);
  // The false allows an empty text, which means no route, the same as leaving the field out.
  z.route = r.text(o, "route", path, std::string(), false);
  if (r.ok() && !z.route.empty() && !routes.count(z.route))
    r.fail(dot(path, "route"), "names no route (\"" + z.route + "\")");
  z.rescuer = r.flag(o, "rescuer", path, false);
  // 0 stands for no choice; the cast then hands out the next look.
  z.look = r.whole(o, "look", path, 0);
  return z;
}

// Takes the list itself rather than a key, because a wave is a list inside a list and has no key
// of its own; hence its own type check.
void readZombies(const json& list, const std::string& path, FieldReader& r,
                 const std::map<std::string, std::vector<glm::vec3>>& routes, std::vector<ZombieSpec>& out) {
  if (!list.is_array()) {
    r.fail(path, "must be a list");
    return;
  }
  for (std::size_t i = 0; i < list.size() && r.ok(); ++i)
    out.push_back(readZombie(list[i], at(path, i), r, routes));
}

// With minPoints above 0 a missing list is a fault. The points have no keys, so the form that
// point() reads is checked again here, with the index in the message.
std::vector<glm::vec3> readPath(const json& o, const std::string& key, const std::string& path,
                                FieldReader& r, std::size_t minPoints) {
  std::vector<glm::vec3> out;
  const json* l = r.list(o, key, path, minPoints > 0);
  if (!l) return out;
  for (std::size_t i = 0; i < l->size() && r.ok(); ++i) {
    const json& v = (*l)[i];
    if (!v.is_array() || (v.size() != 2 && v.size() != 3) || !finite(v[0]) || !finite(v[1]) ||
        (v.size() == 3 && !finite(v[2]))) {
      r.fail(at(dot(path, key), i), "must be [x, z] or [x, y, z]");
      break;
    }
    out.push_back(v.size() == 2 ? glm::vec3(v[0].get<float>(), 0.0f, v[1].get<float>())
                                : glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()));
  }
  if (r.ok() && out.size() < minPoints)
    r.fail(dot(path, key), "needs at least " + std::to_string(minPoints) + " points");
  return out;
}

void readNames(const json& o, const std::string& key, const std::string& path, FieldReader& r,
               std::vector<std::string>& out) {
  if (auto* l = r.list(o, key, path, false))
    for (std::size_t i = 0; i < l->size(); ++i) {
      if (!(*l)[i].is_string() || (*l)[i].get_ref<const std::string&>().empty())
        r.fail(at(dot(path, key), i), "must be a non-empty text");
      else
        out.push_back((*l)[i].get<std::string>());
    }
}

void readMission(const json& doc, MissionContent& m, FieldReader& r) {
  if (!doc.is_object()) {
    r.fail("(top level)", "must be an object");
    return;
  }
  // Read first, so that a fault in a later section can be logged with the mission's number.
  m.mission = r.whole(doc, "mission", "", std::nullopt, 1);

  if (const json* area = r.object(doc, "area", "", true)) {
    // The raw object is kept because registered kinds have fields of their own that this parser
    // does not know.
    m.area = *area;
    m.areaKind = r.text(*area, "kind", "area", std::string("open"));
    if (m.areaKind == "open") {
      if (const json* g = r.object(*area, "ground", "area", true)) {
        GroundSpec& gs = m.ground;
        // The size is written [x, z] and read as a point, so [120, 80] gives 120 by 80; with three
        // numbers the middle one is ignored.
        const glm::vec3 size = r.point(*g, "size", "area.ground", glm::vec3(gs.size.x, 0, gs.size.y));
        gs.size = {size.x, size.z};
        gs.cells = r.whole(*g, "cells", "area.ground", gs.cells, 2);
        gs.flat = r.number(*g, "flat", "area.ground", gs.flat);
        gs.relief = r.number(*g, "relief", "area.ground", gs.relief);
        gs.walkable = r.number(*g, "walkable", "area.ground", gs.walkable);
        gs.mud = r.color(*g, "mud", "area.ground", gs.mud);
        gs.grass = r.color(*g, "grass", "area.ground", gs.grass);
        if (r.ok() && (gs.size.x <= 1.0f || gs.size.y <= 1.0f))
          r.fail("area.ground.size", "must be above 1 each way");
        if (r.ok() && gs.walkable <= 1.0f) r.fail("area.ground.walkable", "must be above 1");
      }
    } else if (const ContentKind* k = areaKind(m.areaKind)) {
      if (k->check) k->check(*area, "area", r);
    } else if (r.ok()) {
      r.fail("area.kind", "names no kind of area (\"" + m.areaKind + "\")");
    }
  }
  // A fault ends the reading between sections, which spares the later ones from working on
  // defaults.
  if (!r.ok()) return;

  if (const json* e = r.object(doc, "environment", "", false)) {
    EnvironmentSpec& es = m.environment;
    es.ambient = glm::vec3(r.color(*e, "ambient", "environment", glm::vec4(es.ambient, 1)));
    es.fogColor = glm::vec3(r.color(*e, "fogColor", "environment", glm::vec4(es.fogColor, 1)));
    es.fogDensity = r.number(*e, "fogDensity", "environment", es.fogDensity);
    es.skyTop = glm::vec3(r.color(*e, "skyTop", "environment", glm::vec4(es.skyTop, 1)));
    es.skyHorizon = glm::vec3(r.color(*e, "skyHorizon", "environment", glm::vec4(es.skyHorizon, 1)));
    es.moonColor = glm::vec3(r.color(*e, "moonColor", "environment", glm::vec4(es.moonColor, 1)));
    es.moonIntensity = r.number(*e, "moonIntensity", "environment", es.moonIntensity);
    es.stars = r.number(*e, "stars", "environment", es.stars);
    if (r.ok() && (es.fogDensity < 0.0f || es.fogDensity > 1.0f))
      r.fail("environment.fogDensity", "must be from 0 to 1");
  }
  readParts(doc, "parts", "", r, m.parts);
  if (auto* lights = r.list(doc, "lights", "", false))
    for (std::size_t i = 0; i < lights->size() && r.ok(); ++i) {
      if (!(*lights)[i].is_object())
        r.fail(at("lights", i), "must be an object");
      else
        m.lights.push_back(readLight((*lights)[i], at("lights", i), r));
    }
  if (!r.ok()) return;

  if (const json* p = r.object(doc, "PlayerPosition", "", true)) {
    m.playerAt = r.point(*p, "at", "PlayerPosition", std::nullopt);
    m.playerYaw = r.number(*p, "yaw", "PlayerPosition", 0.0f);
    m.minimumX = r.number(*p, "minimumX", "PlayerPosition", -360.0f);
    m.maximumX = r.number(*p, "maximumX", "PlayerPosition", 360.0f);
    if (r.ok() && m.minimumX > m.maximumX) r.fail("PlayerPosition.minimumX", "must not be above maximumX");
  }
  if (const json* f = r.object(doc, "FlyingCamera", "", true)) {
    m.flyMove = readPath(*f, "movePath", "FlyingCamera", r, 2);
    if (r.ok()) m.flyLook = readPath(*f, "lookPath", "FlyingCamera", r, 2);
  }
  if (const json* o = r.object(doc, "otherobject", "", false)) {
    readParts(*o, "props", "otherobject", r, m.introProps);
    readNames(*o, "deleteOnSkip", "otherobject", r, m.deleteOnSkip);
    readNames(*o, "muteOnSkip", "otherobject", r, m.muteOnSkip);
    // Each name has to match a prop, because the cast skips a name it cannot find without a word.
    // muteOnSkip is not checked here: its names are looked for in the built tree, which does not
    // exist yet.
    for (std::size_t i = 0; i < m.deleteOnSkip.size() && r.ok(); ++i) {
      bool found = false;
      for (const PartSpec& p : m.introProps) found = found || p.name == m.deleteOnSkip[i];
      if (!found)
        r.fail(at("otherobject.deleteOnSkip", i),
               "names no prop of otherobject (\"" + m.deleteOnSkip[i] + "\")");
    }
  }
  if (!r.ok()) return;

  if (const json* e = r.object(doc, "enemies", "", true)) {
    if (const json* routes = r.object(*e, "routes", "enemies", false))
      for (auto it = routes->begin(); it != routes->end() && r.ok(); ++it) {
        // A route is a bare list under its own name, while readPath wants a key, so it is wrapped
        // in a small object. Faults then read like "enemies.routes.yard.points[1]".
        const json wrap = {{"points", it.value()}};
        m.routes[it.key()] = readPath(wrap, "points", "enemies.routes." + it.key(), r, 2);
      }
    if (const json* z = r.list(*e, "zombies", "enemies", false))
      readZombies(*z, "enemies.zombies", r, m.routes, m.zombies);
    if (const json* areas = r.list(*e, "areas", "enemies", false)) {
      // Leaving areas out means no waves; an empty list or an empty area is a fault, as a wave
      // would then have no one in it.
      if (areas->empty()) r.fail("enemies.areas", "must list at least one area");
      for (std::size_t i = 0; i < areas->size() && r.ok(); ++i) {
        m.areas.emplace_back();
        readZombies((*areas)[i], at("enemies.areas", i), r, m.routes, m.areas.back());
        if (r.ok() && m.areas.back().empty()) r.fail(at("enemies.areas", i), "must list at least one zombie");
      }
    }
    if (const json* s = r.list(*e, "spawners", "enemies", false))
      for (std::size_t i = 0; i < s->size() && r.ok(); ++i) {
        const std::string path = at("enemies.spawners", i);
        const json& o = (*s)[i];
        if (!o.is_object()) {
          r.fail(path, "must be an object");
          break;
        }
        SpawnerSpec sp;
        sp.type = r.text(o, "type", path, sp.type);
        if (r.ok() && !isZombieType(sp.type)) r.fail(dot(path, "type"), zombieTypesFault());
        sp.at = r.point(o, "at", path, std::nullopt);
        // A delay of 0 is accepted, and killTargetReachable then counts max as the spawner's whole
        // yield.
        sp.delay = r.number(o, "delay", path, sp.delay);
        sp.max = r.whole(o, "max", path, sp.max, 1);
        m.spawners.push_back(sp);
      }
  }
  if (!r.ok()) return;

  if (const json* o = r.object(doc, "objectives", "", false)) {
    // Reads one list of spots. Names left out are numbered from 1, so the first bomb is "Time Bomb
    // 1".
    auto spots = [&](const char* key, std::vector<ObjectiveSpot>& out, const char* defName) {
      if (auto* l = r.list(*o, key, "objectives", false))
        for (std::size_t i = 0; i < l->size() && r.ok(); ++i)
          out.push_back(readSpot((*l)[i], at(std::string("objectives.") + key, i), r,
                                 std::string(defName) + " " + std::to_string(i + 1)));
    };
    spots("computers", m.computers, "Computer");
    spots("bombs", m.bombs, "Time Bomb");
    spots("mines", m.mines, "Mine");
    if (const json* h = r.object(*o, "hostage", "objectives", false)) {
      HostageSpec hs;
      hs.spot = readSpot(*h, "objectives.hostage", r, "Hostage");
      hs.runTo = r.point(*h, "runTo", "objectives.hostage", std::nullopt);
      // Two kills when left out, so such a mission needs at least two rescuers to pass the count
      // below.
      hs.rescueAfterKills = r.whole(*h, "RescueAfterKillEnemies", "objectives.hostage", 2, 1);
      m.hostage = hs;
    }
    if (const json* p = r.object(*o, "pleading", "objectives", false)) {
      PleadingSpec ps;
      ps.spot = readSpot(*p, "objectives.pleading", r, "Survivor");
      ps.runTo = r.point(*p, "runTo", "objectives.pleading", std::nullopt);
      ps.firstPerson = r.flag(*p, "IsFirstPerson", "objectives.pleading", true);
      m.pleading = ps;
    }
  }
  if (const json* f = r.object(doc, "FinalZombie", "", false))
    m.finalZombie = readZombie(*f, "FinalZombie", r, m.routes);
  if (auto* l = r.list(doc, "pickups", "", false))
    for (std::size_t i = 0; i < l->size() && r.ok(); ++i) {
      const std::string path = at("pickups", i);
      const json& o = (*l)[i];
      if (!o.is_object()) {
        r.fail(path, "must be an object");
        break;
      }
      PickupSpec p;
      p.kind = r.text(o, "kind", path, p.kind);
      if (r.ok() && p.kind != "health" && p.kind != "ammo")
        r.fail(dot(path, "kind"), "must be health or ammo");
      p.at = r.point(o, "at", path, std::nullopt);
      p.heal = r.number(o, "heal", path, p.heal);
      if (r.ok() && (p.heal < 1.0f || p.heal > 100.0f))
        r.fail(dot(path, "heal"), "must be from 1 to 100 hit points");
      m.pickups.push_back(p);
    }
  if (!r.ok()) return;

  if (m.hostage) {
    // A flag adds 0 or 1. One rescuer among the zombies and one in an area make 2, enough for a
    // target of 2 and a fault for 3. The final zombie and the spawners are not counted.
    int rescuers = 0;
    for (const ZombieSpec& z : m.zombies) rescuers += z.rescuer;
    for (const auto& a : m.areas)
      for (const ZombieSpec& z : a) rescuers += z.rescuer;
    if (rescuers < m.hostage->rescueAfterKills)
      r.fail("objectives.hostage.RescueAfterKillEnemies",
             "asks for more kills than there are rescuers (" + std::to_string(rescuers) + ")");
  }

  if (auto* s = r.list(doc, "setPieces", "", false))
    for (std::size_t i = 0; i < s->size() && r.ok(); ++i) {
      const std::string path = at("setPieces", i);
      if (!(*s)[i].is_object()) {
        r.fail(path, "must be an object");
        break;
      }
      SetPieceSpec sp;
      sp.kind = r.text((*s)[i], "kind", path, std::nullopt);
      // The whole object is kept, kind included, since check, checkIn and build each get it.
      sp.data = (*s)[i];
      // No lookup after a fault, so k is null there and check is not run on a piece whose kind
      // could not be read.
      const ContentKind* k = r.ok() ? setPieceKind(sp.kind) : nullptr;
      if (r.ok() && !k) r.fail(dot(path, "kind"), "names no kind of set piece (\"" + sp.kind + "\")");
      if (k && k->check) k->check(sp.data, path, r);
      m.setPieces.push_back(std::move(sp));
    }
  // A second pass, after the list is complete, so that checkIn can look at the other set pieces
  // too.
  for (std::size_t i = 0; i < m.setPieces.size() && r.ok(); ++i)
    if (const ContentKind* k = setPieceKind(m.setPieces[i].kind); k && k->checkIn)
      k->checkIn(m, m.setPieces[i].data, at("setPieces", i), r);
}

}  // namespace

PartSpec readPartSpec(const json& o, const std::string& path, FieldReader& r) { return readPart(o, path, r); }

std::optional<MissionContent> parseMission(std::string_view text, std::string_view fileName) {
  const std::string name(fileName);
  // The false switches exceptions off, so bad JSON comes back as a discarded value, which is
  // tested next.
  const json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    gw::logLine("mission content: " + name + ": not valid JSON");
    return std::nullopt;
  }
  MissionContent m;
  m.file = name;
  FieldReader r;
  readMission(doc, m, r);
  if (!r.ok()) {
    const std::string mission = m.mission > 0 ? "mission " + std::to_string(m.mission) : "mission ?";
    gw::logLine("mission content: " + name + ": " + mission + ": " + r.fault());
    // The half-filled content is dropped; callers get a complete mission or none.
    return std::nullopt;
  }
  return m;
}

std::optional<MissionContent> loadMission(const std::filesystem::path& file) {
  const auto text = gw::readText(file);
  if (!text) {
    gw::logLine("mission content: " + file.string() + " cannot be read");
    return std::nullopt;
  }
  return parseMission(*text, file.filename().string());
}

// Tells whether a kill target can be met. A spawner with a delay or a simpleZombies piece settles
// it at once; otherwise the zombies are counted: 5 placed, waves of 3 and 4, a final one and a
// spawner of delay 0 with max 2 make 15, so a target of 15 passes and 16 is logged and refused.
bool killTargetReachable(const MissionContent& m, int killTarget) {
  for (const SpawnerSpec& s : m.spawners)
    if (s.delay > 0.0f) return true;  // refills its places as they die, for as long as the mission lasts
  for (const SetPieceSpec& p : m.setPieces)
    if (p.kind == "simpleZombies") return true;  // spawns at its points on a repeating timer
  std::size_t produced = m.zombies.size() + (m.finalZombie ? 1 : 0);
  for (const auto& a : m.areas) produced += a.size();
  for (const SpawnerSpec& s : m.spawners) produced += static_cast<std::size_t>(s.max);
  // max() turns a negative target into 0, which is met; cast as it is, it would become a huge
  // unsigned number.
  if (static_cast<std::size_t>(std::max(killTarget, 0)) <= produced) return true;
  gw::logLine("mission content: " + m.file + ": mission " + std::to_string(m.mission) +
              ": field \"TotalKillInMission\" asks for " + std::to_string(killTarget) +
              " kills, more than the mission can produce (" + std::to_string(produced) +
              ") with no spawner that keeps spawning");
  return false;
}

std::filesystem::path missionFile(int n) {
  char name[32];
  // Two digits at least: 3 gives missions/mission03.json and 12 gives missions/mission12.json.
  // snprintf cuts a name that is too long for the buffer rather than writing past it.
  std::snprintf(name, sizeof name, "missions/mission%02d.json", n);
  return gw::dataFile(name);
}

}  // namespace content
