/*
 * Sets up a World's engine services by calling each module's installer in a fixed order, and
 * checks by type that all are present.
 */
#include "engine/services/engine_services.h"

#include "engine/anim/anim_service.h"
#include "engine/audio/audio_service.h"
#include "engine/nav/nav_service.h"
#include "engine/nav/nav_static_geometry.h"
#include "engine/physics/physics_service.h"
#include "engine/platform/platform_service.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/ui_service.h"

namespace gw {

void installEngineServices(World& world, bool headless) {
  platform::installPlatform(world);
  physics::installPhysics(world);
  anim::installAnimation(world);
  // The provider is added here, on the service just returned, so navigation gets the static
  // colliders as geometry.
  nav::installNavigation(world).addGeometryProvider(nav::staticColliderGeometry);
  tween::installTweens(world);
  audio::installAudio(world, headless);
  ui::installUi(world);
}

// One missing service makes this false; a service added above needs its check here too.
bool engineServicesInstalled(const World& world) {
  return world.service<platform::PlatformService>() && world.service<physics::PhysicsService>() &&
         world.service<anim::AnimationService>() && world.service<nav::NavService>() &&
         world.service<tween::TweenService>() && world.service<audio::AudioService>() &&
         world.service<ui::UiService>();
}

}  // namespace gw
