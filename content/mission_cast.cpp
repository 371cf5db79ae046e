#include "content/mission_cast.h"

#include <string>

#include "content/mission_build.h"
#include "content/zombies.h"
#include "engine/core/world.h"
#include "game/enemies/AI.h"
#include "kit/character_damage.h"
#include "kit/npc_spawner.h"
#include "kit/waypoint_group.h"

namespace content {

using gw::Object;
using gw::World;

namespace {

struct Cast {
  World& w;
  const MissionContent& m;
  Object& root;
  gw::Template walker, runner, hunter;
  std::map<std::string, gw::Ref<kit::WaypointGroup>> routes;
  gw::ObjectRef hostage;
  int seed = 0;

  glm::vec3 onGround(glm::vec3 p) const { return {p.x, p.y + groundHeight(m, p.x, p.z), p.z}; }

  const gw::Template& templateFor(const std::string& type) const {
    if (type == "runner") return runner;
    if (type == "hunter") return hunter;
    return walker;
  }

  Object& zombie(Object& parent, const ZombieSpec& z) {
    Object& o = placeZombieAt(w, templateFor(z.type), onGround(z.at), z.yaw, z.look ? z.look : ++seed, &parent);
    if (!z.name.empty()) o.setName(z.name);
    AI* ai = o.getComponent<AI>();
    if (ai && z.watch) ai->standWatch = true;
    if (ai && !z.route.empty()) ai->waypointGroup = routes[z.route];
    if (z.rescuer)
      if (auto* dmg = o.getComponent<kit::CharacterDamage>()) dmg->Hostage = hostage;
    return o;
  }

  void enemies() {
    Object& group = w.createObject("Enemies", &root);
    for (const auto& [name, points] : m.routes) {
      Object& route = w.createObject("Route " + name, &group);
      int n = 0;
      for (const glm::vec3& p : points) {
        Object& wp = w.createObject("Waypoint " + std::to_string(++n), &route);
        wp.transform().localPosition = onGround(p);
      }
      routes[name] = gw::Ref<kit::WaypointGroup>(&route.addComponent<kit::WaypointGroup>());
    }
    for (const ZombieSpec& z : m.zombies) zombie(group, z);
    int n = 0;
    for (const SpawnerSpec& s : m.spawners) {
      Object& o = w.createObject("Zombie Spawner " + std::to_string(++n), &group);
      o.transform().localPosition = onGround(s.at);
      auto& spawner = o.addComponent<kit::NPCSpawner>();
      spawner.NPCPrefab = templateFor(s.type);
      spawner.spawnDelay = s.delay;
      spawner.maxActiveNpcs = s.max;
    }
    if (!m.areas.empty()) {
      Object& areas = w.createObject("Target Areas", &group);
      for (std::size_t i = 0; i < m.areas.size(); ++i) {
        Object& area = w.createObject("Area " + std::to_string(i + 1), &areas);
        for (const ZombieSpec& z : m.areas[i]) zombie(area, z);
      }
    }
  }
};

}  // namespace

void buildMissionCast(World& w, Object& root, const MissionContent& m) {
  Cast c{w, m, root, makeWalkerZombie(w), makeRunnerZombie(w), makeHuntingZombie(w), {}, {}, 0};

  Object& start = w.createObject("PlayerPosition", &root);
  start.transform().localPosition = c.onGround(m.playerAt);
  start.transform().setLocalEulerAngles({0.0f, m.playerYaw, 0.0f});

  c.enemies();

  if (m.finalZombie) {
    Object& holder = w.createObject("FinalZombie", &root);
    c.zombie(holder, *m.finalZombie).setName("Final Zombie");
    holder.setActive(false);
  }

  Object& pieces = w.createObject("Set Pieces", &root);
  for (const SetPieceSpec& s : m.setPieces)
    if (const ContentKind* k = setPieceKind(s.kind); k && k->build) k->build(w, pieces, m, s.data);
}

}  // namespace content
