/*
 * Picks one of three mission openings from PlayerPref's menu flag and mission number. The flag is
 * cleared whichever branch ran, so a later start of the scene takes the replay branch unless the
 * flag has been set again.
 */
#include "game/mission/StartLevel_info.h"

#include "engine/core/world.h"
#include "game/mission/GP_animation.h"
#include "game/mission/Info.h"
#include "game/mission/LevelZombieInfo.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

void StartLevel_info::bind(gw::Binder<StartLevel_info>& b) {
  b.field("Level_One_info", &StartLevel_info::Level_One_info);
  b.field("other_level_info", &StartLevel_info::other_level_info);
  b.field("SkipButton", &StartLevel_info::SkipButton);
  b.op("startLevelOneInfo", &StartLevel_info::startLevelOneInfo);
}

void StartLevel_info::start() {
  if (!PlayerPref::IsComeFromMenu) {
    // The banner, the skip button and the fly-through all depend on the mission manager; without
    // it a replay opens with none of them.
    if (gw::Object* m = world().find(scene::kMissionManager)) {
      if (auto* banners = m->getComponent<GP_animation>()) banners->TargetTaskTextShow();
      if (gw::Object* skip = SkipButton.get()) skip->setActive(true);
      if (auto* intro = m->getComponent<LevelZombieInfo>()) intro->startinfo();
    }
  } else if (PlayerPref::MissionNo == 200) {
    if (gw::Object* o = Level_One_info.get()) o->setActive(true);
    // The short wait gives the panel activated just above time to start up before newsd plays its
    // parts.
    invoke("startLevelOneInfo", 0.05f);
  } else if (gw::Object* o = other_level_info.get()) {
    o->setActive(true);
  }
  PlayerPref::IsComeFromMenu = false;
}

void StartLevel_info::startLevelOneInfo() {
  if (gw::Object* o = Level_One_info.get())
    if (auto* panel = o->getComponentInChildren<Info>(true)) panel->newsd();
}
