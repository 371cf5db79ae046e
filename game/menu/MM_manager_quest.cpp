// The quest claim on the menu manager: pays a completed quest's medals once, counts the medal
// total up on the quest panel and draws the list again, so the claimed row moves to the bottom.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/menu/MM_Animation.h"
#include "game/menu/MM_manager.h"
#include "game/quests/Quest.h"
#include "game/quests/quest_catalog.h"
#include "state/PlayerPref.h"

void MM_manager::bindQuest(gw::Binder<MM_manager>& b) {
  b.op("questmadal", &MM_manager::questmadal);
  // By name the claim takes the row's name ("quest1 (3)"); the row's button passes its own object.
  b.op("QuestTaskComplete", &MM_manager::QuestTaskCompleteByRow);
}

void MM_manager::QuestTaskCompleteByRow(const std::string& row) {
  if (gw::Object* claim = questClaimButton(world(), row))
    QuestTaskComplete(*claim);
  else
    gw::logLine("QuestTaskComplete: no quest row \"" + row + "\"");
}

void MM_manager::QuestTaskComplete(gw::Object& claim) {
  const auto paid = claimQuest(claim);
  if (!paid) return;
  animation_number(paid->medalsBefore, paid->medalsAfter, "questmadal");
  if (auto* t = OBQuest.TxtCash.get()) t->text = std::to_string(PlayerPref::TotalDoller);
  if (auto* t = TextTotalQuest.get()) t->text = quests::twoDigits(PlayerPref::TotalQuest);
  // The list is drawn again at once: the claimed row moves down with its badges.
  for (::Quest* list : world().findObjectsOfType<::Quest>(true)) list->resetQuest();
}

void MM_manager::questmadal(float value) {
  if (auto* t = OBQuest.TxtMedal.get()) t->text = std::to_string(static_cast<int>(value));
  if (auto* nav = object().getComponent<MM_Animation>()) nav->QuestMedalA();
}
