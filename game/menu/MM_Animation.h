// The menu's panel navigation on the menu manager's object: which panel shows (`status`), the
// moves between the main panel and the others with their backdrops and titles, the back key, and
// the pulse of a total during a count-up.
//
// Rules:
// - Only these moves animate panels: the UI's automatic entrances are off while this behaviour is
//   enabled (and back on when it is disabled, so the next scene gets its own).
// - A move plays one handle's entrance and another's exit, both with their children.
// - The back key acts on the status (see backKey()); "ShopToStore" leaves the status at "Menu".
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/ui_rect.h"

class MM_Animation : public gw::Behaviour {
  GW_COMPONENT(MM_Animation, gw::Behaviour)

 public:
  using Handle = gw::Ref<gw::ui::UiPanelAnim>;

  gw::Ref<gw::ui::Canvas> m_Canvas;
  Handle MainMenu, Store, Shop, Quest, LevelSelection, Score, Setting, QuestMedal, ShopMedal, ShopCash;
  gw::ObjectRef Fire;
  gw::ObjectRef scoreBack, scoreTitle, questBack, questTitle, storeBack, storeTitle, levelBack, levelTitle,
      shopBack, shopTitle, settingBack;
  gw::ObjectRef Exit_window;
  std::string status = "Menu";

  void MenuToLevelSelection();
  void LevelSelectionToMenu();
  void MenuToShop();
  void ShopToMenu();
  void MenuToScore();
  void ScoreToMenu();
  void MenuToStore();
  void StoreToMenu();
  void MenuToQuest();
  void QuestToMenu();
  void MenuToSetting();
  void SettingToMenu();
  void ShopToStore();
  void QuestMedalA();
  void ShopCashA();
  void ShopMedalA();
  // What the back key does on the current status.
  void backKey();

  static void bind(gw::Binder<MM_Animation>& b);

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;

 private:
  void move(const Handle& in, const Handle& out, const char* newStatus);
  void markTutorialDone();
};
