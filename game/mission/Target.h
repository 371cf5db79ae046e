// The enemy waves of a mission, area by area: only the current area's enemies are active; once as
// many kills as it lists have been made (any enemy's kill counts for the current area), the next
// area's enemies come in. On scene::kMissionManager (optional); the mission manager calls checkClearArea
// after every kill. The mission content builds one with its areas and the intro hands it over.
#pragma once
#include <vector>

#include "engine/core/behaviour.h"

struct GP_TargetArea {
  GW_RECORD(GP_TargetArea)

 public:
  std::vector<gw::ObjectRef> Enemyies;
  int killEnemy = 0;  // kills counted while this area was current

  static void bind(gw::Binder<GP_TargetArea>& b);
};

class Target : public gw::Behaviour {
  GW_COMPONENT(Target, gw::Behaviour)

 public:
  std::vector<GP_TargetArea> GPTargetArea;
  int TotalArea = 0;
  int currentArea = 0;

  void checkClearArea();

  static void bind(gw::Binder<Target>& b);

 protected:
  void start() override;
};
