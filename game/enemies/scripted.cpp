/*
 * Looks up the mission manager by its scene name and returns its first component that implements
 * kit::MissionHooks, whatever its class.
 */
#include "game/enemies/scripted.h"

#include "kit/mission_hooks.h"
#include "state/scene_names.h"

namespace enemies {

kit::MissionHooks* missionManager(gw::World& w) {
  gw::Object* m = w.find(scene::kMissionManager);
  if (!m) return nullptr;
  for (const auto& c : m->components())
    if (auto* h = dynamic_cast<kit::MissionHooks*>(c.get())) return h;
  return nullptr;
}

}  // namespace enemies
