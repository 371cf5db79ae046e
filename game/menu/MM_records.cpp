/*
 * Registers the fields of the menu records with the engine's binder, pairing a name string with a
 * member pointer; nothing here reads or changes the values. The string and the member are
 * separate, so renaming a member leaves its registered name as it was. The header only
 * forward-declares AllMissionInfo, so its full definition is included here, where the reference
 * info is bound.
 */
#include "game/menu/MM_records.h"

#include "game/menu/MM_Weapon.h"
#include "game/mission/AllMissionInfo.h"

void MM_Menu::bind(gw::Binder<MM_Menu>& b) {
  b.field("TxtMedal", &MM_Menu::TxtMedal);
  b.field("TxtCash", &MM_Menu::TxtCash);
}

void MM_LevelSelection::bind(gw::Binder<MM_LevelSelection>& b) {
  b.field("LevelSelectionO", &MM_LevelSelection::LevelSelectionO);
  b.field("LoadingSlder", &MM_LevelSelection::LoadingSlder);
  b.field("Star", &MM_LevelSelection::Star);
  b.field("info", &MM_LevelSelection::info);
}

void MM_Quest::bind(gw::Binder<MM_Quest>& b) {
  b.field("TxtMedal", &MM_Quest::TxtMedal);
  b.field("TxtCash", &MM_Quest::TxtCash);
  b.field("TxtGarnade", &MM_Quest::TxtGarnade);
  b.field("TxtArmor", &MM_Quest::TxtArmor);
}

void MM_Store::bind(gw::Binder<MM_Store>& b) {
  b.field("TxtMedal", &MM_Store::TxtMedal);
  b.field("TxtCash", &MM_Store::TxtCash);
}

void MM_Score::bind(gw::Binder<MM_Score>& b) {
  b.field("TxtHeadshot", &MM_Score::TxtHeadshot);
  b.field("TxtKill", &MM_Score::TxtKill);
  b.field("TxtTotalTime", &MM_Score::TxtTotalTime);
  b.field("TxtMedal", &MM_Score::TxtMedal);
  b.field("TxtCash", &MM_Score::TxtCash);
}

void MM_Tutorial::bind(gw::Binder<MM_Tutorial>& b) {
  b.field("Menu", &MM_Tutorial::Menu);
  b.field("shop", &MM_Tutorial::shop);
}
