#include "content/yard.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/render/scene_components.h"

namespace content {

using gw::Object;
using gw::World;
using gw::render::CameraComponent;
using gw::render::CharacterFigure;
using gw::render::LightComponent;
using gw::render::MeshDesc;
using gw::render::MeshRenderer;
using gw::render::rgb;

namespace {

constexpr float kHalf = 30.0f;  // the walls stand on x, z = +-30

const MeshDesc& groundDesc() {
  static const MeshDesc d = MeshDesc::terrain(150.0f, 150.0f, 60, 33.0f, 7.0f, rgb(0.16f, 0.15f, 0.12f),
                                              rgb(0.12f, 0.19f, 0.12f));
  return d;
}

// A stable pseudo-random 0..1 per index, so the yard is the same every run.
float jitter(int i, int salt) {
  const unsigned h = unsigned(i) * 2654435761u ^ unsigned(salt) * 40503u;
  return float((h >> 8) & 0xffff) / 65535.0f;
}

// A solid box on a prop: the player and the zombies collide with it and the navmesh is cut by it.
void solid(Object& o, glm::vec3 center, glm::vec3 size) {
  auto& box = o.addComponent<gw::physics::BoxCollider>();
  box.center = center;
  box.size = size;
}

Object& prop(World& w, Object& parent, std::string name, const MeshDesc& mesh, glm::vec3 pos,
             float yawDeg = 0.0f, float scale = 1.0f) {
  Object& o = w.createObject(std::move(name), &parent);
  o.transform().localPosition = {pos.x, pos.y + yardGroundHeight(pos.x, pos.z), pos.z};
  o.transform().setLocalEulerAngles({0.0f, yawDeg, 0.0f});
  o.transform().localScale = glm::vec3(scale);
  o.addComponent<MeshRenderer>(mesh);
  return o;
}

void buildWalls(World& w, Object& env) {
  Object& walls = w.createObject("Walls", &env);
  const MeshDesc brick = MeshDesc::wall(7.5f, 2.8f, 0.45f, rgb(0.38f, 0.21f, 0.17f));
  const MeshDesc pillar = MeshDesc::box({0.8f, 3.3f, 0.8f}, rgb(0.30f, 0.19f, 0.16f));
  int n = 0;
  for (int side = 0; side < 4; ++side) {
    for (int k = 0; k < 8; ++k) {
      const float along = -kHalf + 3.75f + 7.5f * float(k);
      // A gate in the north wall opens the view onto the woods.
      if (side == 0 && (k == 3 || k == 4)) continue;
      glm::vec3 p;
      float yaw = 0.0f;
      switch (side) {
        case 0: p = {along, 0, -kHalf}; break;
        case 1: p = {along, 0, kHalf}; break;
        case 2: p = {-kHalf, 0, along}; yaw = 90.0f; break;
        default: p = {kHalf, 0, along}; yaw = 90.0f; break;
      }
      Object& seg = w.createObject("Wall " + std::to_string(++n), &walls);
      seg.transform().localPosition = p;
      seg.transform().setLocalEulerAngles({0, yaw, 0});
      seg.addComponent<MeshRenderer>(brick);
      solid(seg, {0.0f, 1.4f, 0.0f}, {7.5f, 2.8f, 0.45f});
    }
  }
  // Pillars at the corners and either side of the gate.
  const glm::vec3 pillars[] = {{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {-kHalf, 0, kHalf}, {kHalf, 0, kHalf},
                               {-7.5f, 0, -kHalf}, {7.5f, 0, -kHalf}};
  for (const glm::vec3& p : pillars) {
    Object& o = w.createObject("Pillar", &walls);
    o.transform().localPosition = p + glm::vec3(0, 1.65f, 0);
    o.addComponent<MeshRenderer>(pillar);
    solid(o, {0.0f, 0.0f, 0.0f}, {0.8f, 3.3f, 0.8f});
  }
  // An iron gate closes the gap: the woods stay in view, the yard stays shut.
  Object& gate = w.createObject("Gate", &walls);
  gate.transform().localPosition = {0.0f, 0.0f, -kHalf};
  const MeshDesc bar = MeshDesc::cylinder(0.045f, 2.7f, rgb(0.16f, 0.15f, 0.15f));
  const MeshDesc rail = MeshDesc::box({14.2f, 0.12f, 0.1f}, rgb(0.20f, 0.17f, 0.15f));
  for (int i = 0; i < 48; ++i) {
    Object& b = w.createObject("Gate Bar", &gate);
    b.transform().localPosition = {-7.05f + 0.3f * float(i), 1.35f, 0.0f};
    b.addComponent<MeshRenderer>(bar);
  }
  for (float y : {0.35f, 2.4f}) {
    Object& r = w.createObject("Gate Rail", &gate);
    r.transform().localPosition = {0.0f, y, 0.0f};
    r.addComponent<MeshRenderer>(rail);
  }
  solid(gate, {0.0f, 1.4f, 0.0f}, {15.0f, 2.8f, 0.3f});
}

void buildCover(World& w, Object& env) {
  Object& cover = w.createObject("Cover", &env);
  const MeshDesc crate = MeshDesc::crate(1.1f, rgb(0.45f, 0.32f, 0.18f));
  const MeshDesc darkCrate = MeshDesc::crate(1.3f, rgb(0.33f, 0.25f, 0.16f));
  const MeshDesc barrel = MeshDesc::barrel(0.36f, 1.0f, rgb(0.20f, 0.28f, 0.20f));
  const MeshDesc redBarrel = MeshDesc::barrel(0.36f, 1.0f, rgb(0.52f, 0.08f, 0.06f));

  struct Spot {
    const MeshDesc* mesh;
    glm::vec3 p;
    float yaw;
  };
  const Spot spots[] = {
      {&crate, {-6.0f, 0, 4.0f}, 12}, {&crate, {-4.9f, 0, 4.3f}, -8}, {&crate, {-5.5f, 1.1f, 4.1f}, 35},
      {&darkCrate, {8.0f, 0, -3.0f}, 20}, {&crate, {9.4f, 0, -2.4f}, -15},
      {&darkCrate, {-20.0f, 0, -22.0f}, 5}, {&crate, {-18.6f, 0, -22.6f}, 40}, {&crate, {-19.4f, 1.3f, -22.1f}, 18},
      {&crate, {22.0f, 0, 14.0f}, 30}, {&darkCrate, {-24.0f, 0, 12.0f}, -25}, {&crate, {3.0f, 0, -16.0f}, 50},
      {&barrel, {-7.2f, 0, 5.6f}, 0}, {&redBarrel, {10.2f, 0, -4.2f}, 0}, {&barrel, {11.0f, 0, -3.4f}, 0},
      {&barrel, {26.5f, 0, -26.0f}, 0}, {&barrel, {25.6f, 0, -26.6f}, 0}, {&redBarrel, {26.2f, 0, -25.1f}, 0},
      {&redBarrel, {-26.0f, 0, 26.0f}, 0}, {&barrel, {-14.0f, 0, -8.0f}, 0}, {&redBarrel, {4.0f, 0, -15.0f}, 0},
  };
  int n = 0;
  for (const Spot& s : spots) {
    const bool isCrate = s.mesh->kind == "crate";
    Object& o = prop(w, cover, (isCrate ? "Crate " : "Barrel ") + std::to_string(++n), *s.mesh, s.p, s.yaw);
    if (isCrate) solid(o, {0.0f, s.mesh->size.x * 0.5f, 0.0f}, glm::vec3(s.mesh->size.x));
    else solid(o, {0.0f, s.mesh->height * 0.5f, 0.0f}, {2.0f * s.mesh->radius, s.mesh->height, 2.0f * s.mesh->radius});
  }
  Object& car1 = prop(w, cover, "Car 1", MeshDesc::car(rgb(0.32f, 0.36f, 0.42f)), {-12.0f, 0, -6.0f}, 34);
  Object& car2 = prop(w, cover, "Car 2", MeshDesc::car(rgb(0.45f, 0.12f, 0.10f)), {14.0f, 0, -14.0f}, -128);
  for (Object* car : {&car1, &car2}) solid(*car, {0.0f, 0.78f, 0.0f}, {1.8f, 1.56f, 4.2f});

  // Sandbag walls: waist-high cover to shoot over.
  const MeshDesc bag = MeshDesc::capsule(0.2f, 0.75f, rgb(0.46f, 0.40f, 0.28f));
  struct Wall {
    glm::vec3 at;
    float yaw;
    int bags;
  };
  const Wall walls[] = {{{-3.0f, 0, 8.5f}, 12.0f, 5}, {{-16.0f, 0, 9.0f}, 70.0f, 6}, {{17.0f, 0, 4.0f}, -60.0f, 6}};
  int wallNo = 0;
  for (const Wall& wall : walls) {
    Object& o = prop(w, cover, "Sandbags " + std::to_string(++wallNo), MeshDesc::box({0.01f, 0.01f, 0.01f}), wall.at, wall.yaw);
    o.getComponent<MeshRenderer>()->enabled = false;  // the wall is its bags
    const float width = 0.7f * float(wall.bags);
    for (int row = 0; row < 3; ++row) {
      const int n = wall.bags - (row == 2 ? 1 : 0);
      for (int i = 0; i < n; ++i) {
        Object& b = w.createObject("Bag", &o);
        const float x = -width * 0.5f + 0.35f + 0.7f * float(i) + (row % 2) * 0.35f;
        b.transform().localPosition = {x, 0.2f + 0.36f * float(row), 0.0f};
        b.transform().setLocalEulerAngles({0.0f, 7.0f * (jitter(i + 7 * row, wallNo) - 0.5f), 90.0f});
        b.addComponent<MeshRenderer>(bag);
      }
    }
    solid(o, {0.0f, 0.55f, 0.0f}, {width, 1.1f, 0.45f});
  }
}

void buildLamps(World& w, Object& env) {
  Object& lamps = w.createObject("Lamps", &env);
  const float h = 4.6f;
  const MeshDesc post = MeshDesc::lampPost(h);
  // Seven lamps and the fire: the renderer lights with the eight nearest, so all of them count.
  struct Lamp {
    glm::vec3 post, leanTowards;
  };
  const Lamp spots[] = {{{-7.0f, 0, 12.0f}, {0, 0, 6}},   {{8.0f, 0, 9.0f}, {0, 0, 4}},
                        {{0.5f, 0, -7.0f}, {0, 0, -14}},  {{-22.0f, 0, -22.0f}, {-12, 0, -12}},
                        {{22.0f, 0, -22.0f}, {12, 0, -12}}, {{-24.0f, 0, -2.0f}, {-14, 0, 2}},
                        {{24.0f, 0, 2.0f}, {14, 0, -2}}};
  int i = 0;
  for (const Lamp& l : spots) {
    // The arm points along the post's +z; turn it to lean over the yard.
    const glm::vec3 d = l.leanTowards - l.post;
    const float yaw = std::atan2(d.x, d.z) * 57.29578f;
    Object& o = prop(w, lamps, "Lamp Post " + std::to_string(++i), post, l.post, yaw);
    solid(o, {0.0f, h * 0.5f, 0.0f}, {0.3f, h, 0.3f});
    Object& bulb = w.createObject("Lamp Light", &o);
    bulb.transform().localPosition = {0.0f, h - 0.4f, 0.8f};
    auto& light = bulb.addComponent<LightComponent>();
    light.color = {1.0f, 0.68f, 0.38f};
    light.intensity = 2.6f;
    light.range = 15.0f;
  }
  // A fire in a red barrel: a redder, shorter light in the far corner.
  Object& fire = w.createObject("Barrel Fire", &lamps);
  fire.transform().localPosition = {26.2f, 1.5f, -25.1f};
  auto& light = fire.addComponent<LightComponent>();
  light.color = {1.0f, 0.42f, 0.15f};
  light.intensity = 2.2f;
  light.range = 8.0f;
  gw::render::Material glow;
  glow.unlit = true;
  glow.baseColor = {1.0f, 0.5f, 0.16f, 1.0f};
  glow.emissive = {1.0f, 0.45f, 0.1f};
  Object& flame = w.createObject("Flame", &fire);
  flame.transform().localPosition = {0.0f, -0.35f, 0.0f};
  flame.addComponent<MeshRenderer>(MeshDesc::sphere(0.28f, glm::vec4(1.0f)), glow);
}

void buildTrees(World& w, Object& env) {
  Object& trees = w.createObject("Trees", &env);
  const MeshDesc pine = MeshDesc::tree(7.5f, rgb(0.22f, 0.15f, 0.10f), rgb(0.10f, 0.20f, 0.14f));
  const MeshDesc darkPine = MeshDesc::tree(9.0f, rgb(0.18f, 0.13f, 0.09f), rgb(0.08f, 0.16f, 0.12f));
  for (int i = 0; i < 44; ++i) {
    const float a = 6.2831853f * (float(i) + 0.6f * jitter(i, 3)) / 44.0f;
    const float d = 38.0f + 16.0f * jitter(i, 9);
    const float x = std::sin(a) * d, z = -std::cos(a) * d;
    prop(w, trees, "Tree " + std::to_string(i + 1), i % 3 == 0 ? darkPine : pine, {x, -0.2f, z},
         jitter(i, 4) * 360.0f, 0.8f + 0.5f * jitter(i, 5));
  }
}

void buildZombies(World& w, Object& env, glm::vec3 player) {
  Object& group = w.createObject("Zombies", &env);
  const glm::vec4 shirts[] = {{0.22f, 0.17f, 0.14f, 1}, {0.16f, 0.19f, 0.22f, 1}, {0.30f, 0.12f, 0.10f, 1},
                              {0.24f, 0.23f, 0.18f, 1}};
  const glm::vec3 spots[] = {{-2.5f, 0, 9.0f}, {3.8f, 0, 6.0f},  {-6.5f, 0, 2.5f},  {1.0f, 0, -0.5f},
                             {7.5f, 0, -4.0f}, {-10.0f, 0, -9.0f}, {4.5f, 0, -12.0f}, {-2.0f, 0, -18.0f}};
  int i = 0;
  for (const glm::vec3& s : spots) {
    Object& z = w.createObject("Zombie " + std::to_string(i + 1), &group);
    z.setLayer(kLayerNpc);
    z.transform().localPosition = {s.x, yardGroundHeight(s.x, s.z), s.z};
    // Facing the player, give or take: they have noticed something.
    const float yaw = std::atan2(s.x - player.x, s.z - player.z) * 57.29578f + 30.0f * (jitter(i, 8) - 0.5f);
    z.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    auto& fig = z.addComponent<CharacterFigure>();
    fig.skin = glm::mix(glm::vec4(0.52f, 0.66f, 0.42f, 1), glm::vec4(0.64f, 0.72f, 0.52f, 1), jitter(i, 1));
    fig.shirt = shirts[i % 4];
    fig.tornSleeve = i % 2 == 0;
    fig.pose = i % 3 == 2 ? "Zombie Walk" : "Zombie Idle";
    fig.phase = jitter(i, 2);
    ++i;
  }
}

}  // namespace

float yardGroundHeight(float x, float z) {
  // Inside the walls the ground is near flat; hills only start beyond them.
  return gw::render::terrainHeight(groundDesc(), x, z);
}

Object& buildPlayerRig(World& w, glm::vec3 feet, float yawDegrees) {
  Object& player = w.createObject("FPS Player");
  player.transform().localPosition = feet;
  player.transform().setLocalEulerAngles({0.0f, yawDegrees, 0.0f});
  Object& pivot = w.createObject("FPS Camera", &player);
  pivot.transform().localPosition = {0.0f, 1.7f, 0.0f};
  Object& main = w.createObject("Main Camera", &pivot);
  main.setTag("MainCamera");
  auto& cam = main.addComponent<CameraComponent>();
  cam.fieldOfView = 60.0f;
  cam.cullingMask = ~gw::render::layerMask({kLayerWeapon, kLayerScopedWeapon});
  Object& weaponCam = w.createObject("Weapon Camera", &main);
  auto& wc = weaponCam.addComponent<CameraComponent>();
  wc.fieldOfView = 90.0f;
  wc.nearPlane = 0.01f;
  wc.farPlane = 10.0f;
  wc.depth = 1.0f;
  wc.clear = gw::render::ClearMode::DepthOnly;
  wc.cullingMask = gw::render::layerMask({kLayerWeapon});  // the scoped gun is not drawn
  player.setLayerRecursive(kLayerPlayer);

  Object& weapon = w.createObject("Weapon", &weaponCam);
  weapon.setLayer(kLayerWeapon);
  weapon.transform().localPosition = {0.17f, -0.19f, -0.56f};
  weapon.transform().setLocalEulerAngles({1.0f, 3.0f, 0.0f});
  weapon.transform().localScale = glm::vec3(0.45f);
  weapon.addComponent<MeshRenderer>(MeshDesc::rifle(rgb(0.38f, 0.25f, 0.15f), rgb(0.24f, 0.25f, 0.28f)));
  return player;
}

Object& buildYardArea(World& w) {
  Object& env = w.createObject("Environment");
  Object& ground = w.createObject("Terrain", &env);
  ground.addComponent<MeshRenderer>(groundDesc());
  // The ground collides as the very triangles it is drawn with, so feet meet the bumps they see.
  // Only the walled yard and a strip beyond it: nobody walks the hills, and the navmesh baked
  // from this stays a sixth of the terrain's size.
  gw::render::MeshData mesh;
  gw::render::buildMesh(groundDesc(), mesh);
  auto& floor = ground.addComponent<gw::physics::MeshCollider>();
  constexpr float kReach = kHalf + 5.0f;
  for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
    bool inside = true;
    for (std::size_t k = 0; k < 3; ++k) {
      const glm::vec3& p = mesh.vertices[i + k].position;
      inside = inside && std::abs(p.x) <= kReach && std::abs(p.z) <= kReach;
    }
    if (!inside) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      floor.indices.push_back(static_cast<std::uint32_t>(floor.vertices.size()));
      floor.vertices.push_back(mesh.vertices[i + k].position);
    }
  }
  buildWalls(w, env);
  buildCover(w, env);
  buildLamps(w, env);
  buildTrees(w, env);
  return env;
}

glm::vec3 yardPlayerStart() {
  const glm::vec3 start{1.5f, 0.0f, 18.0f};
  return {start.x, yardGroundHeight(start.x, start.z), start.z};
}

Object& buildYard(World& w) {
  Object& env = buildYardArea(w);
  const glm::vec3 start = yardPlayerStart();
  buildZombies(w, env, start);
  buildPlayerRig(w, start, 0.0f);
  return env;
}

}  // namespace content
