#include "content/mission_build.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/mission_cast.h"
#include "content/zombies.h"
#include "engine/core/log.h"
#include "engine/physics/components.h"
#include "engine/render/scene_components.h"
#include "engine/render/scene_renderer.h"
#include "game/enemies/AI.h"
#include "kit/character_damage.h"
#include "kit/npc_spawner.h"
#include "kit/waypoint_group.h"

namespace content {

using gw::Object;
using gw::World;
using gw::render::LightComponent;
using gw::render::MeshDesc;
using gw::render::MeshRenderer;

namespace {

constexpr float kDeg = 57.29578f;

MeshDesc groundDesc(const GroundSpec& g) {
  return MeshDesc::terrain(g.size.x, g.size.y, g.cells, g.flat, g.relief, g.mud, g.grass);
}

// A stable pseudo-random 0..1 per index, so an area is the same every run.
float jitter(int i, int salt) {
  const unsigned h = unsigned(i) * 2654435761u ^ unsigned(salt) * 40503u;
  return float((h >> 8) & 0xffff) / 65535.0f;
}

glm::vec4 darker(glm::vec4 c, float f) { return {c.x * f, c.y * f, c.z * f, c.w}; }

struct Build {
  World& w;
  const MissionContent& m;
  Object* root = nullptr;

  glm::vec3 onGround(glm::vec3 p) const { return {p.x, p.y + groundHeight(m, p.x, p.z), p.z}; }

  void solid(Object& o, glm::vec3 center, glm::vec3 size) const {
    auto& box = o.addComponent<gw::physics::BoxCollider>();
    box.center = center;
    box.size = size;
  }

  Object& placed(Object& parent, const std::string& name, glm::vec3 at, float yaw, float scale = 1.0f) const {
    Object& o = w.createObject(name, &parent);
    o.transform().localPosition = onGround(at);
    o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    o.transform().localScale = glm::vec3(scale);
    return o;
  }

  void light(Object& parent, const LightSpec& l, glm::vec3 localAt, const std::string& name) const {
    Object& o = w.createObject(name, &parent);
    o.transform().localPosition = localAt;
    auto& c = o.addComponent<LightComponent>();
    c.color = l.color;
    c.intensity = l.intensity;
    c.range = l.range;
  }

  void wallRun(Object& parent, const PartSpec& p) const {
    Object& run = w.createObject(p.name, &parent);
    const glm::vec3 d = p.to - p.at;
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    const int n = std::max(1, int(std::lround(len / p.length)));
    const float seg = len / float(n);
    const float yaw = std::atan2(d.x, d.z) * kDeg - 90.0f;
    const MeshDesc brick = MeshDesc::wall(seg, p.height, p.thickness, p.color);
    for (int k = 0; k < n; ++k) {
      bool skipped = false;
      for (int s : p.skip) skipped = skipped || s == k;
      if (skipped) continue;
      const float t = (float(k) + 0.5f) / float(n);
      Object& o = w.createObject(p.name + " " + std::to_string(k + 1), &run);
      o.transform().localPosition = onGround({p.at.x + d.x * t, p.at.y, p.at.z + d.z * t});
      o.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
      o.addComponent<MeshRenderer>(brick);
      if (p.solid) solid(o, {0.0f, p.height * 0.5f, 0.0f}, {seg, p.height, p.thickness});
    }
  }

  void gate(Object& parent, const PartSpec& p) const {
    Object& gate = placed(parent, p.name, p.at, p.yaw);
    const MeshDesc bar = MeshDesc::cylinder(0.045f, p.height - 0.1f, p.color);
    const MeshDesc rail = MeshDesc::box({p.length - 0.8f, 0.12f, 0.1f}, p.color2);
    const int bars = std::max(2, int((p.length - 0.9f) / 0.3f));
    for (int i = 0; i < bars; ++i) {
      Object& b = w.createObject("Gate Bar", &gate);
      b.transform().localPosition = {-(p.length - 0.9f) * 0.5f + 0.3f * float(i), p.height * 0.5f - 0.05f, 0.0f};
      b.addComponent<MeshRenderer>(bar);
    }
    for (float y : {0.35f, p.height - 0.4f}) {
      Object& r = w.createObject("Gate Rail", &gate);
      r.transform().localPosition = {0.0f, y, 0.0f};
      r.addComponent<MeshRenderer>(rail);
    }
    if (p.solid) solid(gate, {0.0f, p.height * 0.5f, 0.0f}, {p.length, p.height, 0.3f});
  }

  void sandbags(Object& parent, const PartSpec& p) const {
    Object& o = placed(parent, p.name, p.at, p.yaw);
    const MeshDesc bag = MeshDesc::capsule(0.2f, 0.75f, p.color);
    const float width = 0.7f * float(p.count);
    for (int row = 0; row < 3; ++row) {
      const int n = p.count - (row == 2 ? 1 : 0);
      for (int i = 0; i < n; ++i) {
        Object& b = w.createObject("Bag", &o);
        const float x = -width * 0.5f + 0.35f + 0.7f * float(i) + float(row % 2) * 0.35f;
        b.transform().localPosition = {x, 0.2f + 0.36f * float(row), 0.0f};
        b.transform().setLocalEulerAngles({0.0f, 7.0f * (jitter(i + 7 * row, p.seed) - 0.5f), 90.0f});
        b.addComponent<MeshRenderer>(bag);
      }
    }
    if (p.solid) solid(o, {0.0f, 0.55f, 0.0f}, {width, 1.1f, 0.45f});
  }

  void treeRing(Object& parent, const PartSpec& p) const {
    Object& trees = w.createObject(p.name, &parent);
    const MeshDesc pine = MeshDesc::tree(p.height, p.color, p.color2);
    const MeshDesc dark = MeshDesc::tree(p.height * 1.2f, darker(p.color, 0.82f), darker(p.color2, 0.8f));
    for (int i = 0; i < p.count; ++i) {
      const float a = 6.2831853f * (float(i) + 0.6f * jitter(i, 3 + p.seed)) / float(p.count);
      const float d = p.ring.x + (p.ring.y - p.ring.x) * jitter(i, 9 + p.seed);
      const glm::vec3 at{p.at.x + std::sin(a) * d, -0.2f, p.at.z - std::cos(a) * d};
      Object& t = placed(trees, "Tree " + std::to_string(i + 1), at, jitter(i, 4 + p.seed) * 360.0f,
                         0.8f + 0.5f * jitter(i, 5 + p.seed));
      t.addComponent<MeshRenderer>(i % 3 == 0 ? dark : pine);
    }
  }

  void building(Object& parent, const PartSpec& p) const {
    Object& b = placed(parent, p.name, p.at, p.yaw);
    const glm::vec3 s = p.size;
    Object& body = w.createObject("Walls", &b);
    body.transform().localPosition = {0.0f, s.y * 0.5f, 0.0f};
    body.addComponent<MeshRenderer>(MeshDesc::box(s, p.color));
    Object& roof = w.createObject("Roof", &b);
    roof.transform().localPosition = {0.0f, s.y + 0.15f, 0.0f};
    roof.addComponent<MeshRenderer>(MeshDesc::box({s.x + 0.5f, 0.3f, s.z + 0.5f}, p.color2));
    Object& door = w.createObject("Door", &b);
    door.transform().localPosition = {0.0f, 1.1f, s.z * 0.5f + 0.03f};
    door.addComponent<MeshRenderer>(MeshDesc::box({1.2f, 2.2f, 0.08f}, darker(p.color, 0.45f)));
    // Lit windows: a warm glow that reads as "someone was here".
    gw::render::Material glow;
    glow.unlit = true;
    glow.baseColor = {0.95f, 0.78f, 0.42f, 1.0f};
    glow.emissive = {0.6f, 0.45f, 0.2f};
    const int across = std::max(1, int(s.x / 3.0f));
    for (int i = 0; i < across; ++i) {
      const float x = -s.x * 0.5f + s.x * (float(i) + 0.5f) / float(across);
      if (std::abs(x) < 1.0f) continue;
      Object& win = w.createObject("Window", &b);
      win.transform().localPosition = {x, std::min(s.y - 0.8f, 2.2f), s.z * 0.5f + 0.03f};
      win.addComponent<MeshRenderer>(MeshDesc::box({0.9f, 0.7f, 0.06f}), glow).tint =
          jitter(i, p.seed) < 0.5f ? glm::vec4(1.0f) : glm::vec4(0.25f, 0.25f, 0.28f, 1.0f);
    }
    if (p.solid) solid(b, {0.0f, s.y * 0.5f, 0.0f}, s);
  }

  void container(Object& parent, const PartSpec& p) const {
    Object& c = placed(parent, p.name, p.at, p.yaw);
    const glm::vec3 s = p.size == glm::vec3(1.0f) ? glm::vec3(2.44f, 2.6f, 6.1f) : p.size;
    Object& box = w.createObject("Box", &c);
    box.transform().localPosition = {0.0f, s.y * 0.5f, 0.0f};
    box.addComponent<MeshRenderer>(MeshDesc::box(s, p.color));
    for (float z : {-s.z * 0.5f + 0.1f, s.z * 0.5f - 0.1f}) {
      Object& rib = w.createObject("Frame", &c);
      rib.transform().localPosition = {0.0f, s.y * 0.5f, z};
      rib.addComponent<MeshRenderer>(MeshDesc::box({s.x + 0.08f, s.y + 0.08f, 0.16f}, darker(p.color, 0.6f)));
    }
    if (p.solid) solid(c, {0.0f, s.y * 0.5f, 0.0f}, s);
  }

  void fire(Object& parent, const PartSpec& p) const {
    Object& fire = w.createObject(p.name, &parent);
    fire.transform().localPosition = onGround(p.at);
    LightSpec l = p.light.value_or(LightSpec{});
    if (!p.light) {
      l.color = {1.0f, 0.42f, 0.15f};
      l.intensity = 2.2f;
      l.range = 8.0f;
    }
    auto& c = fire.addComponent<LightComponent>();
    c.color = l.color;
    c.intensity = l.intensity;
    c.range = l.range;
    gw::render::Material glow;
    glow.unlit = true;
    glow.baseColor = {1.0f, 0.5f, 0.16f, 1.0f};
    glow.emissive = {1.0f, 0.45f, 0.1f};
    Object& flame = w.createObject("Flame", &fire);
    flame.transform().localPosition = {0.0f, -0.35f, 0.0f};
    flame.addComponent<MeshRenderer>(MeshDesc::sphere(0.28f * p.scale, glm::vec4(1.0f)), glow);
  }

  void part(Object& parent, const PartSpec& p) const {
    const std::string& k = p.kind;
    if (k == "wallRun") return wallRun(parent, p);
    if (k == "gate") return gate(parent, p);
    if (k == "sandbags") return sandbags(parent, p);
    if (k == "treeRing") return treeRing(parent, p);
    if (k == "building") return building(parent, p);
    if (k == "container") return container(parent, p);
    if (k == "fire") return fire(parent, p);
    if (k == "wall") {
      Object& o = placed(parent, p.name, p.at, p.yaw);
      o.addComponent<MeshRenderer>(MeshDesc::wall(p.length, p.height, p.thickness, p.color));
      if (p.solid) solid(o, {0.0f, p.height * 0.5f, 0.0f}, {p.length, p.height, p.thickness});
    } else if (k == "pillar" || k == "box") {
      // A box stands on its base: `at` is the middle of its foot.
      Object& o = placed(parent, p.name, p.at, p.yaw, p.scale);
      Object& shape = w.createObject("Shape", &o);
      shape.transform().localPosition = {0.0f, p.size.y * 0.5f, 0.0f};
      shape.addComponent<MeshRenderer>(MeshDesc::box(p.size, p.color));
      if (p.solid) solid(o, {0.0f, p.size.y * 0.5f, 0.0f}, p.size);
    } else if (k == "crate") {
      Object& o = placed(parent, p.name, p.at, p.yaw, p.scale);
      o.addComponent<MeshRenderer>(MeshDesc::crate(p.length, p.color));
      if (p.solid) solid(o, {0.0f, p.length * 0.5f, 0.0f}, glm::vec3(p.length));
    } else if (k == "barrel") {
      Object& o = placed(parent, p.name, p.at, p.yaw, p.scale);
      o.addComponent<MeshRenderer>(MeshDesc::barrel(p.radius, p.height, p.color));
      if (p.solid) solid(o, {0.0f, p.height * 0.5f, 0.0f}, {2.0f * p.radius, p.height, 2.0f * p.radius});
    } else if (k == "car") {
      Object& o = placed(parent, p.name, p.at, p.yaw, p.scale);
      o.addComponent<MeshRenderer>(MeshDesc::vehicle(p.color));
      if (p.solid) solid(o, {0.0f, 0.78f, 0.0f}, {1.8f, 1.56f, 4.2f});
    } else if (k == "lampPost") {
      Object& o = placed(parent, p.name, p.at, p.yaw);
      o.addComponent<MeshRenderer>(MeshDesc::lampPost(p.height));
      if (p.solid) solid(o, {0.0f, p.height * 0.5f, 0.0f}, {0.3f, p.height, 0.3f});
      light(o, p.light.value_or(LightSpec{}), {0.0f, p.height - 0.4f, 0.8f}, "Lamp Light");
    } else if (k == "tree") {
      Object& o = placed(parent, p.name, p.at, p.yaw, p.scale);
      o.addComponent<MeshRenderer>(MeshDesc::tree(p.height, p.color, p.color2));
    } else if (k == "water") {
      Object& o = placed(parent, p.name, p.at, p.yaw);
      gw::render::Material wet;
      wet.baseColor = p.color;
      wet.emissive = glm::vec3(p.color) * 0.15f;
      o.addComponent<MeshRenderer>(MeshDesc::plane(p.size.x, p.size.z), wet);
    }
  }

  void ground(Object& env) const {
    const GroundSpec& g = m.ground;
    const MeshDesc desc = groundDesc(g);
    Object& ground = w.createObject("Terrain", &env);
    ground.addComponent<MeshRenderer>(desc);
    // The ground collides as the very triangles it is drawn with, so feet meet the bumps they
    // see; only the walkable square, so the navmesh baked from it stays small.
    gw::render::MeshData mesh;
    gw::render::buildMesh(desc, mesh);
    auto& floor = ground.addComponent<gw::physics::MeshCollider>();
    for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
      bool inside = true;
      for (std::size_t k = 0; k < 3; ++k) {
        const glm::vec3& p = mesh.vertices[i + k].position;
        inside = inside && std::abs(p.x) <= g.walkable && std::abs(p.z) <= g.walkable;
      }
      if (!inside) continue;
      for (std::size_t k = 0; k < 3; ++k) {
        floor.indices.push_back(static_cast<std::uint32_t>(floor.vertices.size()));
        floor.vertices.push_back(mesh.vertices[i + k].position);
      }
    }
  }

  Object& environment() const {
    Object& env = w.createObject("Environment", root);
    auto& look = env.addComponent<AreaLook>();
    const EnvironmentSpec& e = m.environment;
    look.look.ambient = e.ambient;
    look.look.fogColor = e.fogColor;
    look.look.fogDensity = e.fogDensity;
    look.look.skyTop = e.skyTop;
    look.look.skyHorizon = e.skyHorizon;
    look.look.moonColor = e.moonColor;
    look.look.moonIntensity = e.moonIntensity;
    look.look.starAmount = e.stars;
    if (m.areaKind == "open") ground(env);
    else if (const ContentKind* k = areaKind(m.areaKind); k && k->build) k->build(w, env, m, m.area);
    Object& parts = w.createObject("Parts", &env);
    for (const PartSpec& p : m.parts) part(parts, p);
    int n = 0;
    for (const LightSpec& l : m.lights) light(env, l, onGround(l.at), "Light " + std::to_string(++n));
    return env;
  }
};

}  // namespace

float groundHeight(const MissionContent& m, float x, float z) {
  if (m.areaKind != "open") return 0.0f;
  return gw::render::terrainHeight(groundDesc(m.ground), x, z);
}

Object& buildArea(World& w, const MissionContent& m) { return Build{w, m, nullptr}.environment(); }

void buildPart(World& w, Object& parent, const MissionContent& m, const PartSpec& part) {
  Build{w, m, nullptr}.part(parent, part);
}

// AreaLook ---------------------------------------------------------------------------------------

void AreaLook::bind(gw::Binder<AreaLook>& b) { b.field("fogDensity", &AreaLook::fogDensityField); }

void AreaLook::onEnable() {
  if (auto* r = world().service<gw::render::SceneRenderer>()) {
    const float vignette = r->environment.vignette;
    const glm::vec3 moonDir = r->environment.moonDirection;
    r->environment = look;
    r->environment.vignette = vignette;
    r->environment.moonDirection = moonDir;
  }
  fogDensityField = look.fogDensity;
}

// The template -----------------------------------------------------------------------------------

gw::Template makeMissionTemplate(World& w, const MissionContent& m) {
  char name[32];
  std::snprintf(name, sizeof name, "Mission %02d", m.mission);
  return w.makeTemplate(name, [&](Object& root) {
    Build b{w, m, &root};
    b.environment();
    // An area that is grown rather than drawn (a maze) says where its cast goes.
    const ContentKind* kind = m.areaKind == "open" ? nullptr : areaKind(m.areaKind);
    Object* env = root.findChild("Environment");
    if (kind && kind->arrange && env) {
      MissionContent arranged = m;
      kind->arrange(w, *env, arranged, m.area);
      buildMissionCast(w, root, arranged);
    } else {
      buildMissionCast(w, root, m);
    }
  });
}

gw::Template missionTemplate(World& w, int n) {
  const auto m = loadMission(missionFile(n));
  if (!m) return {};
  if (m->mission != n) {
    gw::logLine("mission content: " + m->file + ": mission " + std::to_string(m->mission) +
                ": field \"mission\" must be " + std::to_string(n) + " in this file");
    return {};
  }
  return makeMissionTemplate(w, *m);
}

}  // namespace content
