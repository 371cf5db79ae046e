/*
 * Slows the world and shrinks the physics step in proportion.
 */
#include "game/mission/TimeManager.h"

#include "engine/core/world.h"

void TimeManager::bind(gw::Binder<TimeManager>& b) {
  b.field("slowdownFactor", &TimeManager::slowdownFactor);
  b.field("slowdownLength", &TimeManager::slowdownLength);
  b.op("DoSlowmotion", &TimeManager::DoSlowmotion);
}

void TimeManager::DoSlowmotion() {
  world().setTimeScale(slowdownFactor);
  // Needs the scale set just above: a factor of 0.05 gives 0.02 x 0.05 = 0.001 s.
  world().time().fixedDeltaTime = 0.02f * world().time().timeScale;
}
