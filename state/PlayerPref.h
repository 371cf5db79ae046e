// Session state: the one process-wide record every scene shares. Static fields only, initialised
// when the process starts and never reset by a scene load; saved copies are reloaded at scene starts.
// Its plain fields are bound once, by their own names, through the reflection system
// (PlayerPref::staticType()): the driver's session op and the tests read that one list.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"
#include "state/scene_names.h"

class PlayerPref {
  GW_RECORD(PlayerPref)
  // Every plain field (the scene handles Menu_Loading and CurrentGun are not bound).
  static void bind(gw::Binder<PlayerPref>& b);

  PlayerPref() = delete;

  static inline int Fov = 1;
  static inline int Score = 0;
  static inline int Health = 0;
  static inline int Remaining_Bullet = 0;
  static inline int Range_AutoFire = 500;
  static inline int TotalEnemy = 10;
  static inline int KillEnemy = 0;
  static inline int BulletLeft = 0;
  static inline int Ammo = 0;
  static inline int LevelNo = 0;
  static inline int TotalDoller = 0;
  static inline int TotalMedal = 0;
  static inline int TotalGrenade = 0;
  static inline int TotalArmor = 0;
  static inline int MissionNo = 1;
  static inline int TotalEnemyKills = 0;
  static inline int HeadShoot = 0;
  static inline int TotalHeadShoot = 0;
  static inline int TotalQuest = 0;
  static inline int primarygun = 0;
  // 2, though the saved default of "Secandary" is 1: the menu overwrites it before any mission.
  static inline int secondarygun = 2;
  static inline int CurrentGunIndex = 0;
  static inline int CurrentWeapon = -1;
  static inline int RewardedBonus = 0;
  static inline int DefuseBombTime = 0;
  static inline int ExtraTask_achivement = 0;
  static inline int TotalExtraTask = 0;
  static inline int Total_Enemy_Instantitale = 0;
  static inline float TotalTimePlayed = 0.0f;
  static inline float Sensitivity = 0.0f;
  // True: the kit's components report to the scene's scene::kMissionManager; false: the kit runs on its own.
  static inline bool is_apply_chang = true;
  static inline bool Use_AutoFire = true;
  static inline bool AutoFire = true;
  static inline bool IsGameOver = false;
  static inline bool IsGamePause = false;
  static inline bool IsSoundOn = true;
  static inline bool IsMusicOn = true;
  static inline bool IsQualityLow = true;
  static inline bool IsZoom = false;
  static inline bool IsPickArmor = false;
  static inline bool IsStartArmor = false;
  static inline bool IsComeFromMenu = true;
  static inline bool IsReplayGame = false;
  static inline bool isGarnadeThrough = false;
  static inline bool isMinesTextShow = false;
  // True when the current mission runs against a time limit.
  static inline bool isExtraItemPick = false;
  static inline bool isSkipCamera = false;
  // The progress bar of the mission being loaded (a UI slider).
  static inline gw::Ref<gw::Component> Menu_Loading;
  // The weapon object in hand.
  static inline gw::ObjectRef CurrentGun;
  static inline std::string CurrentWeaponName = "Sniper";
  static inline std::string RewardedBonusType = "Cash";
  static inline std::string MissionTask = "Eleminate all Enemies in the first mission";
  static inline std::string MissionName = "SuicideFactory";
  static inline const std::string REWARD_TYPE_CASH = "CASH";
  static inline const std::string REWARD_TYPE_MEDAL = "MEDAL";
  static inline const std::string REWARD_TYPE_GRENADE = "GRENADE";
  static inline const std::string REWARD_TYPE_ARMOR = "ARMOR";
  static inline const std::string REWARD_TYPE_HEALTH = "HEALTH";
  static inline const std::string REWARD_TYPE_BULLETS = "BULLETS";
};

// A reward type as buttons may pass it ("cash", "Medal") in the upper case of the REWARD_TYPE_
// constants, ready for comparison. Only ASCII letters change.
std::string rewardTypeUpper(std::string_view type);
