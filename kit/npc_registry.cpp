#include "kit/npc_registry.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "kit/fps_rigid_body_walker.h"

namespace kit {

void NPCRegistry::bind(gw::Binder<NPCRegistry>& b) {
  b.field("Npcs", &NPCRegistry::Npcs);
  b.field("playerObj", &NPCRegistry::playerObj);
}

void NPCRegistry::Register(gw::Component& npcAI) {
  gw::Ref<gw::Component> r(&npcAI);
  if (std::find(Npcs.begin(), Npcs.end(), r) == Npcs.end()) Npcs.push_back(r);
}

void NPCRegistry::Unregister(const gw::Component& npcAI) {
  std::erase_if(Npcs, [&](const gw::Ref<gw::Component>& r) {
    return !r || r.get() == &npcAI;  // dropping destroyed entries on the way
  });
}

gw::Object* NPCRegistry::player() {
  if (!playerObj) playerObj = gw::ObjectRef(world().find(kPlayerName));
  return playerObj.get();
}

float NPCRegistry::noticeDistance(float distance, bool heardPlayer, bool crouched, bool prone,
                                  float sneakRangeMod) {
  if (heardPlayer) return distance;
  if (prone) return distance * sneakRangeMod * 0.75f;
  if (crouched) return distance * sneakRangeMod;
  return distance;
}

std::optional<TargetChoice> NPCRegistry::FindClosestTarget(gw::Object& /*NPC*/, NpcAgent& NpcAIcomponent,
                                                           glm::vec3 myPos, float distance,
                                                           int myFaction) {
  const gw::Component* self = dynamic_cast<const gw::Component*>(&NpcAIcomponent);
  gw::Component* nearest = nullptr;
  NpcAgent* nearestAgent = nullptr;
  float nearestDist = distance;
  for (auto& r : Npcs) {
    gw::Component* c = r.get();
    if (!c || c == self || !c->object().activeInHierarchy()) continue;
    auto* agent = dynamic_cast<NpcAgent*>(c);
    if (!agent || !hostileFactions(myFaction, agent->npcFaction())) continue;
    float d = glm::distance(myPos, c->object().transform().position());
    if (d < nearestDist) {
      nearestDist = d;
      nearest = c;
      nearestAgent = agent;
    }
  }

  std::optional<TargetChoice> choice;
  gw::Object* p = player();
  auto* walker = p ? p->getComponentInChildren<FPSRigidBodyWalker>(true) : nullptr;
  const float capsule = walker ? walker->capsule : 2.0f;
  if (p) {
    bool takePlayer = NpcAIcomponent.npcHuntsPlayer();
    if (!takePlayer && myFaction != 1) {
      float d = glm::distance(myPos, p->transform().position());
      float notice = noticeDistance(distance, NpcAIcomponent.npcHeardPlayer(),
                                    walker && walker->crouched, walker && walker->prone,
                                    NpcAIcomponent.npcSneakRangeMod());
      takePlayer = (!nearest || d < nearestDist) && d < notice;
    }
    if (takePlayer) {
      choice = TargetChoice{};
      choice->isPlayer = true;
      choice->target = p->ref();
      choice->targetEyeHeight = capsule * 0.25f;
    }
  }
  if (!choice && nearest) {
    choice = TargetChoice{};
    choice->target = nearest->object().ref();
    choice->targetAI = gw::Ref<gw::Component>(nearest);
    choice->targetEyeHeight = nearestAgent->npcEyeHeight();
    choice->lastVisibleTargetPosition =
        nearest->object().transform().position() + glm::vec3(0, 1, 0) * choice->targetEyeHeight;
  }
  if (choice) NpcAIcomponent.takeTarget(*choice);
  return choice;
}

}  // namespace kit
