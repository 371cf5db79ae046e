/*
 * Releases enemies wave by wave, by counting kills and not by looking at who died. start leaves
 * only area 0 active; each checkClearArea call adds a kill to the current area and wakes the next
 * one when the count reaches the size of its list. currentArea ends equal to the number of areas,
 * which marks them all as done.
 */
#include "game/mission/Target.h"

#include <string>

#include "engine/core/log.h"

void GP_TargetArea::bind(gw::Binder<GP_TargetArea>& b) {
  b.field("Enemyies", &GP_TargetArea::Enemyies);
  b.field("killEnemy", &GP_TargetArea::killEnemy);
}

void Target::bind(gw::Binder<Target>& b) {
  b.field("GPTargetArea", &Target::GPTargetArea);
  b.field("TotalArea", &Target::TotalArea);
  b.field("currentArea", &Target::currentArea);
  b.op("checkClearArea", &Target::checkClearArea);
}

namespace {
void activateArea(GP_TargetArea& area, bool on) {
  for (const gw::ObjectRef& e : area.Enemyies)
    if (gw::Object* o = e.get()) o->setActive(on);
}
}  // namespace

void Target::start() {
  TotalArea = static_cast<int>(GPTargetArea.size());
  currentArea = 0;
  for (std::size_t i = 0; i < GPTargetArea.size(); ++i) activateArea(GPTargetArea[i], i == 0);
}

void Target::checkClearArea() {
  // After the last area there is nothing to count for.
  if (currentArea < 0 || currentArea >= static_cast<int>(GPTargetArea.size())) return;
  GP_TargetArea& area = GPTargetArea[static_cast<std::size_t>(currentArea)];
  ++area.killEnemy;
  gw::logLine("kill enemy  = " + std::to_string(area.killEnemy));
  // With two enemies listed, the first kill gives 1 and returns here, the second gives 2 and moves
  // on.
  if (area.killEnemy < static_cast<int>(area.Enemyies.size())) return;
  ++currentArea;
  gw::logLine("currentArea  = " + std::to_string(currentArea));
  if (currentArea < static_cast<int>(GPTargetArea.size()))
    activateArea(GPTargetArea[static_cast<std::size_t>(currentArea)], true);
}
