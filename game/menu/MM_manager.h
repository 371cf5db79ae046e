// The menu manager on the menu scene's "MenuManager" object: the start-up of the menu (time, splash,
// first-run grant, mission list, totals, chosen guns), the external links and the share, the exit,
// the interstitial counter, the count-up of shown totals, the score panel and the menu-side
// rewarded ads, and the answers to the ad manager's events. The panel moves and the back key are
// MM_Animation's; the mission loader Loading sits on the same object.
//
// Rules:
// - Subscribes to the ad manager's reward, ad-shown and app-open-loaded events while enabled.
// - Every entry into the scene runs the whole start-up again; the static fields live for the
//   process (the splash shows once per process).
// - References to scene objects are weak; a missing optional one is skipped.
// - Links and the share go through the platform service; where the platform cannot handle them,
//   one log line and the menu goes on.
#pragma once
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/audio/audio_components.h"
#include "engine/core/behaviour.h"
#include "game/menu/MM_Weapon.h"
#include "game/menu/MM_records.h"

class RewardedAdTimer;
class Splash;

class MM_manager : public gw::Behaviour {
  GW_COMPONENT(MM_manager, gw::Behaviour)

 public:
  using Menu = MM_Menu;
  using LevelSelection = MM_LevelSelection;
  using Weapon = MM_Weapon;
  using Quest = MM_Quest;
  using Score = MM_Score;
  using Store = MM_Store;
  using Tutorial = MM_Tutorial;

  // Fields, in declared order. Scene settings first.
  int total_level_unlock = 0;
  std::string uiMaterial;  // put on every UI graphic of a panel by the material switch
  gw::Ref<Splash> splash;
  Menu OBMenu;
  LevelSelection OBLevelselection;
  Weapon OBWeapon;
  Quest OBQuest;
  gw::ObjectRef questObject;
  gw::Ref<gw::ui::Text> TextTotalQuest;
  Score OBScore;
  Store OBStore;
  Tutorial OBTutorial;
  gw::Ref<RewardedAdTimer> rewardedAd;
  std::string rewardType;
  std::string GameName = "Gravewick";
  gw::Ref<gw::audio::AudioSource> counting;
  glm::vec4 ColorDark{0.25f, 0.25f, 0.25f, 1.0f};
  glm::vec4 ColorLowAlpha{1.0f, 1.0f, 1.0f, 0.4f};

  // --- Armory working fields (plus_range ... WTextPrice) go here. ---

  // Configuration from content/data/menu.json, set by the scene: the store's details-page address
  // (the application identifier is appended) and the maker's page of other games.
  std::string storeDetailsUrl;
  std::string developerPageUrl;

  // Static fields: live for the whole process.
  static inline int Gun_Num = 0;
  static inline bool isSplashScreen = true;
  static inline int Ads_fre = 4;
  static inline int TotalGrenade = 0;
  static inline int TotalArmor = 0;

  // Panels and links ---------------------------------------------------------------------------
  void exitGame();
  void openurl();
  void MoreGames();
  void ShareLink(const std::string& body);
  void ShowInterStitial();
  // Every image, then every text, at or below `parentObject` (active ones) gets `uiMaterial`.
  void ChangeUiMaterialOfComponents(gw::Object& parentObject);
  // Runs a shown total from `from_value` to `to_value` with the counting sound, calling the
  // operation `updatefunction` of this object's behaviours with each value.
  void animation_number(int from_value, int to_value, const std::string& updatefunction);
  // The count-up's length for a change of `d` units: d x the seconds per unit of its size class.
  static float countSeconds(int d);
  void stopsound();
  void ShoptoMenu();
  void ShoptoStores();
  void MenutoShop();

  // Mission list ------------------------------------------------------------------------------
  // Fills every entry from the mission tables, the unlocked count and the star keys.
  void FillLevelSelection();
  void OpenLevel(int missionno);

  // Score and rewards ---------------------------------------------------------------------------
  void MenuToScore();
  void LoadRewardedAd(const std::string& type);
  void AddRewardedCash();
  void AddRewardedMedal();
  void AddRewardedGrenade();
  void AddRewardedArmor();
  void ShowCallBackErrorMessage();
  void ResetDoler();
  // Minutes and seconds of play, each with at least two digits ("62:05"), from the whole seconds.
  static std::string playTime(float seconds);

  // Ad manager events -------------------------------------------------------------------------
  void OnRewardEventResponse(bool response);
  void OnAdShownEventResponse();
  void OnAppOpenLoaded();

  // --- Armory operations (Open_Waapon, SelectGun, ...) go here; see MM_manager_shop.cpp. ---
  // Step 7 of the start-up: guns 0 and 1 owned, every owned gun with an upgrade level.
  void ArmoryDefaults();

  // --- Quest operations (QuestTaskComplete, questmadal) go here. ---

  static void bind(gw::Binder<MM_manager>& b);

 protected:
  void onEnable() override;
  void onDisable() override;
  void start() override;

 private:
  static void bindShop(gw::Binder<MM_manager>& b);
  void setListenerVolume(float v);
  void writeCash(int cash);
  void writeMedals(int medals);
  void showReward(const std::string& message);
};
