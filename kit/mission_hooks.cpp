/*
 * Finds the manager through its object's name and the MissionHooks interface, and holds it by a
 * weak reference cast back on each use.
 */
#include "kit/mission_hooks.h"
#include "state/scene_names.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "state/PlayerPref.h"

namespace kit {

void MissionLink::connect(gw::World& world) {
  // Cleared first so that every early return leaves the link empty instead of pointing at a
  // previous manager.
  manager_.reset();
  if (!PlayerPref::is_apply_chang) return;
  gw::Object* obj = world.find(scene::kMissionManager);
  if (!obj) return;  // the kit also runs in scenes without a mission
  for (auto& c : obj->components()) {
    if (dynamic_cast<MissionHooks*>(c.get())) {
      manager_ = gw::Ref<gw::Component>(c.get());
      return;
    }
  }
  gw::logLine(std::string("\"") + scene::kMissionManager + "\" has no mission manager component");
}

MissionHooks* MissionLink::get() const { return dynamic_cast<MissionHooks*>(manager_.get()); }

}  // namespace kit
