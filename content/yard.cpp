/*
 * Builds the mission 1 yard, with or without its figures, from mission data that is loaded once
 * and shared by the area, the ground height and the start point. buildYard makes the area first,
 * because its root becomes the zombies' parent, and finds the player's start before the zombies,
 * because they turn towards it.
 */
#include "content/yard.h"

#include <cmath>
#include <string>

#include "content/mission_build.h"
#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/render/scene_components.h"

namespace content {

using gw::Object;
using gw::World;
using gw::render::CameraComponent;
using gw::render::CharacterFigure;
using gw::render::MeshDesc;
using gw::render::MeshRenderer;
using gw::render::rgb;

namespace {

// A stable pseudo-random 0..1 per index, so the yard is the same every run.
float jitter(int i, int salt) {
  // Unsigned arithmetic wraps, so the hash is well defined. Sixteen of its bits become 0 to 1:
  // index 0 with salt 1 gives 40503, shifted to 158, about 0.0024.
  const unsigned h = unsigned(i) * 2654435761u ^ unsigned(salt) * 40503u;
  return float((h >> 8) & 0xffff) / 65535.0f;
}

// Mission 1's content, read once: the yard is its area.
const MissionContent& yardContent() {
  // If the load fails, an empty MissionContent is kept for the rest of the run.
  static const MissionContent m = [] {
    auto loaded = loadMission(missionFile(1));
    return loaded ? *loaded : MissionContent{};
  }();
  return m;
}

void buildZombies(World& w, Object& env, glm::vec3 player) {
  Object& group = w.createObject("Zombies", &env);
  const glm::vec4 shirts[] = {
      {0.22f, 0.17f, 0.14f, 1}, {0.16f, 0.19f, 0.22f, 1}, {0.30f, 0.12f, 0.10f, 1}, {0.24f, 0.23f, 0.18f, 1}};
  const glm::vec3 spots[] = {{-2.5f, 0, 9.0f}, {3.8f, 0, 6.0f},    {-6.5f, 0, 2.5f},  {1.0f, 0, -0.5f},
                             {7.5f, 0, -4.0f}, {-10.0f, 0, -9.0f}, {4.5f, 0, -12.0f}, {-2.0f, 0, -18.0f}};
  int i = 0;
  for (const glm::vec3& s : spots) {
    Object& z = w.createObject("Zombie " + std::to_string(i + 1), &group);
    z.setLayer(kLayerNpc);
    z.transform().localPosition = {s.x, yardGroundHeight(s.x, s.z), s.z};
    // Facing the player, give or take: they have noticed something.
    const float yaw = std::atan2(s.x - player.x, s.z - player.z) * 57.29578f + 30.0f * (jitter(i, 8) - 0.5f);
    // At yaw 0 a figure looks along -z, so the angle is taken from the player to the zombie. The
    // jitter adds at most 15 degrees either way.
    z.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
    auto& fig = z.addComponent<CharacterFigure>();
    fig.skin = glm::mix(glm::vec4(0.52f, 0.66f, 0.42f, 1), glm::vec4(0.64f, 0.72f, 0.52f, 1), jitter(i, 1));
    fig.shirt = shirts[i % 4];
    fig.tornSleeve = i % 2 == 0;
    // Of the eight, the third and sixth walk; each phase differs so that they do not move in step.
    fig.pose = i % 3 == 2 ? "Zombie Walk" : "Zombie Idle";
    fig.phase = jitter(i, 2);
    ++i;
  }
}

}  // namespace

float yardGroundHeight(float x, float z) { return groundHeight(yardContent(), x, z); }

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
  // The gun is left to the weapon camera, which draws later and clears only depth, so walls close
  // to the player do not cut into it.
  cam.cullingMask = ~gw::render::layerMask({kLayerWeapon, kLayerScopedWeapon});
  Object& weaponCam = w.createObject("Weapon Camera", &main);
  auto& wc = weaponCam.addComponent<CameraComponent>();
  wc.fieldOfView = 90.0f;
  wc.nearPlane = 0.01f;
  wc.farPlane = 10.0f;
  wc.depth = 1.0f;
  wc.clear = gw::render::ClearMode::DepthOnly;
  wc.cullingMask = gw::render::layerMask({kLayerWeapon});  // the scoped gun is not drawn
  // Must stay ahead of the weapon's creation: run later, it would move the gun to the player's
  // layer, which the weapon camera does not draw.
  player.setLayerRecursive(kLayerPlayer);

  Object& weapon = w.createObject("Weapon", &weaponCam);
  weapon.setLayer(kLayerWeapon);
  weapon.transform().localPosition = {0.17f, -0.19f, -0.56f};
  weapon.transform().setLocalEulerAngles({1.0f, 3.0f, 0.0f});
  weapon.transform().localScale = glm::vec3(0.45f);
  weapon.addComponent<MeshRenderer>(MeshDesc::rifle(rgb(0.38f, 0.25f, 0.15f), rgb(0.24f, 0.25f, 0.28f)));
  return player;
}

Object& buildYardArea(World& w) { return buildArea(w, yardContent()); }

glm::vec3 yardPlayerStart() {
  const glm::vec3 start = yardContent().playerAt;
  // The height in the mission data is replaced by the ground's.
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
