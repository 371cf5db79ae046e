// The menu scene's interface, built from code on the 1280x720 reference and anchored to the
// screen's edges, so it holds from 4:3 to 21:9 on a landscape phone: the main panel (title, cash
// and medal totals, play, armory, quests, store, score, settings, rate, more games, share), the
// mission list (one entry per mission of the tables, in a scroll view), settings, score, the
// store, quest and armory panels with their navigation, each panel's backdrop and title, the exit
// confirmation, the first-run tutorial overlays, the splash and the rewarded-offer popup.
//
// Canvases, bottom to top: "Menu Canvas" (0, every panel), "Popup Canvas" (20), "Splash Canvas"
// (40). Buttons bind by name to the behaviours on the manager object ("MM_manager",
// "MM_Animation", "Loading"), so those must already sit on it; "MM_Setting" sits on the settings
// panel and "RewardedAdTimer" on the popup object "RewardedAd", both made here.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

class AllMissionInfo;
class MM_Setting;
class RewardedAdTimer;
class Splash;

namespace content {

// What the behaviours' scene fields point at.
struct MenuUi {
  using TextRef = gw::Ref<gw::ui::Text>;
  using Handle = gw::Ref<gw::ui::UiPanelAnim>;

  gw::Ref<gw::ui::Canvas> menuCanvas;
  // Panels (their entrance and exit handles).
  Handle mainMenu, store, shop, quest, levelSelection, score, setting, questMedal, shopMedal, shopCash;
  gw::ObjectRef fire, scoreBack, scoreTitle, questBack, questTitle, storeBack, storeTitle, levelBack,
      levelTitle, shopBack, shopTitle, settingBack, exitWindow;
  gw::ObjectRef tutorialMenu, tutorialShop, questObject;

  TextRef menuCash, menuMedal, questCash, questMedalText, questGarnade, questArmor, storeCash, storeMedal;
  TextRef scoreKill, scoreHeadshot, scoreTime, scoreMedal, scoreCash, totalQuest;
  TextRef shopCashText, shopMedalText, shopGarnade, shopArmor;

  std::vector<gw::ObjectRef> entries;  // mission entries, mission 1 first
  std::vector<std::string> stars;      // star pictures by count

  gw::Ref<MM_Setting> settings;
  gw::Ref<Splash> splash;
  gw::Ref<RewardedAdTimer> rewardedAd;
};

// Builds every canvas. `manager` carries MM_manager, MM_Animation and Loading; `missions` gives
// the list its entries; the settings switch `music` and the sources under `sounds`.
MenuUi buildMenuUi(gw::World& world, gw::Object& manager, const AllMissionInfo& missions,
                   const std::string& shareBody, gw::Ref<gw::audio::AudioSource> music, gw::Object& sounds);

}  // namespace content
