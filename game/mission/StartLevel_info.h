// How a mission opens, on its first frame: a replay flies at once (task banner, skip button,
// LevelZombieInfo.startinfo); mission 200 shows the alternative panel (Info.newsd 0.05 s later);
// any other mission from the menu types its briefing (`other_level_info`). Either way the "from
// the menu" flag is used up.
#pragma once
#include "engine/core/behaviour.h"

class StartLevel_info : public gw::Behaviour {
  GW_COMPONENT(StartLevel_info, gw::Behaviour)

 public:
  gw::ObjectRef Level_One_info;
  gw::ObjectRef other_level_info;
  gw::ObjectRef SkipButton;

  void startLevelOneInfo();

  static void bind(gw::Binder<StartLevel_info>& b);

 protected:
  void start() override;
};
