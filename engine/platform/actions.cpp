/*
 * Keeps the action names in index order and gives a world its single platform service, along with
 * the system that clears action edges and look at the end of each frame.
 */
#include "engine/platform/actions.h"

#include <algorithm>

#include "engine/platform/platform_service.h"

namespace gw::platform {

void ActionNames::declare(std::vector<std::string> names) {
  // Names past the 32nd are dropped, so an index from find() always fits the button arrays.
  if (names.size() > kMaxActions) names.resize(kMaxActions);
  names_ = std::move(names);
}

std::optional<std::size_t> ActionNames::find(std::string_view name) const {
  auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - names_.begin());
}

std::string_view ActionNames::name(std::size_t index) const {
  return index < names_.size() ? std::string_view(names_[index]) : std::string_view();
}

PlatformService& installPlatform(gw::World& world) {
  // Returning early also keeps the end-of-frame system from being added twice.
  if (auto* p = world.service<PlatformService>()) return *p;
  auto& p = world.setService(std::make_unique<PlatformService>());
  world.addSystem(gw::Phase::EndOfFrame, "actions.endFrame", [](gw::World& w, float) {
    if (auto* s = w.service<PlatformService>()) s->actions.endFrame();
  });
  return p;
}

PlatformService* platformOf(const gw::World& world) { return world.service<PlatformService>(); }

}  // namespace gw::platform
