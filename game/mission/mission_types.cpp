/*
 * Asks the mission components for their type records one after another, in one call that is meant
 * to run before objects are built or looked up by name. A component added to the mission code
 * needs its header here and its own line in registerTypes, or its record is not made by this call.
 */
#include "game/mission/mission_types.h"

#include "game/mission/AllMissionInfo.h"
#include "game/mission/ComputerDestroy.h"
#include "game/mission/ExtraItemADs.h"
#include "game/mission/FlythroughCameraController.h"
#include "game/mission/GP_animation.h"
#include "game/mission/GP_manager.h"
#include "game/mission/Helpme.h"
#include "game/mission/Hostage.h"
#include "game/mission/HudFeedback.h"
#include "game/mission/Info.h"
#include "game/mission/LevelZombieInfo.h"
#include "game/mission/MineLight.h"
#include "game/mission/Skip.h"
#include "game/mission/StartLevel_info.h"
#include "game/mission/Target.h"
#include "game/mission/TimeBomb.h"
#include "game/mission/TimeManager.h"
#include "game/mission/Typewriter.h"

namespace mission {

void registerTypes() {
  AllMissionInfo::staticType();
  ComputerDestroy::staticType();
  ExtraItemADs::staticType();
  FlythroughCameraController::staticType();
  GP_animation::staticType();
  GP_manager::staticType();
  Helpme::staticType();
  Hostage::staticType();
  HudFeedback::staticType();
  Info::staticType();
  LevelZombieInfo::staticType();
  // PlayerAngle has no header of its own in the list above; its declaration arrives through one of
  // the others.
  PlayerAngle::staticType();
  MineLight::staticType();
  Skip::staticType();
  StartLevel_info::staticType();
  Target::staticType();
  TimeBomb::staticType();
  TimeManager::staticType();
  Typewriter::staticType();
}

}  // namespace mission
