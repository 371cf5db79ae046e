// The platform as an engine service: the system calls, the raw input of this frame, the actions
// and their names. installPlatform adds the end-of-frame edge clearing.
#pragma once
#include "engine/core/world.h"
#include "engine/platform/actions.h"
#include "engine/platform/input.h"
#include "engine/platform/system.h"

namespace gw::platform {

class PlatformService : public gw::Service {
 public:
  System system;
  InputState input;
  ActionState actions;
  ActionNames actionNames;
  // The device the player last used (the platform layer updates it from each frame's input).
  InputDevice lastDevice = InputDevice::Other;
};

// Adds the service once; later calls return the same one.
PlatformService& installPlatform(gw::World& world);
PlatformService* platformOf(const gw::World& world);

}  // namespace gw::platform
