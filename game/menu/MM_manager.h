// The menu manager on the menu scene's scene::kMenuManager object: the start-up of the menu (time, splash,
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
#include <map>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/audio/audio_components.h"
#include "engine/core/behaviour.h"
#include "engine/tween/tweener.h"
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

  // Armory working fields.
  int plus_range = 0, plus_demage = 0, plus_accuracy = 0;  // gains prepared for the pending upgrade
  std::string otheritem;                                   // the item shown: "grenade" or "armor"
  std::string otheritemtype;
  std::string itemtype;
  gw::ObjectRef CurrentGun;                                       // the gun model shown
  gw::ObjectRef CurrentUpgradeGun_Level;                          // the level picture shown
  std::vector<gw::ObjectRef> WLock, WPrimary, WSeconary, WPrice;  // per gun tile, taken at opening
  std::vector<gw::Ref<gw::ui::Text>> WTextPrice;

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

  // Armory (MM_manager_shop.cpp) -----------------------------------------------------------------
  // Step 7 of the start-up: guns 0 and 1 owned, every owned gun with an upgrade level.
  void ArmoryDefaults();
  void Open_Waapon();
  void SelectGun(int Gunno);
  void BWeapon();
  void Primary();
  void Secondary();
  void Buy_Gun();
  void YesBuyGun();
  // 1: ask to upgrade the shown gun with cash; 2: ask to buy it with medals.
  void WeaponUpgrade(int type);
  // 1: confirm the gun upgrade; other values only refresh the session totals.
  void YesUpdrage(int type);
  void openOtherItem(const std::string& type);
  void Buy_OtherItem();
  void YesBuyOtherItem();
  void ItemUpgrade();
  void YesUpgradeItem();
  void Tutorial_Gun1();
  void Tutorial_Gun2();
  void shopCashAnaimation(float newvalue);
  void shopMedalAnaimation(float newvalue);
  // Stat gain per upgrade level: (full-upgrade - base) / 3, truncated toward zero.
  static int third(int base, int full);

  // Quests (MM_manager_quest.cpp) ---------------------------------------------------------------
  // Claims the quest of the row whose "Claim" object is `claim`; pays once.
  void QuestTaskComplete(gw::Object& claim);
  void questmadal(float value);

  static void bind(gw::Binder<MM_manager>& b);

 protected:
  void onEnable() override;
  void onDisable() override;
  void start() override;

 private:
  static void bindShop(gw::Binder<MM_manager>& b);
  static void bindQuest(gw::Binder<MM_manager>& b);
  std::map<std::string, gw::tween::TweenId> countUps_;  // the running count-up of each label
  // The claim by name takes the row's name ("quest1 (3)"); its button passes its own object.
  void QuestTaskCompleteByRow(const std::string& row);
  // Armory helpers.
  int gunCount() const;
  int gunLevel(int g) const;
  void setPrimaryPictures(bool primarySelected, bool secondarySelected);
  void selectionPictures();
  void showLevelPicture(int level);
  void hideLackOfMoney();
  void lackOfMoney(const char* message);
  void refreshTotals();
  bool tutorialMode() const;
  void setListenerVolume(float v);
  void writeCash(int cash);
  void writeMedals(int medals);
  void showReward(const std::string& message);
};
