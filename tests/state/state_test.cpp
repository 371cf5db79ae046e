#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "state/PlayerPref.h"
#include "state/PrefKeys.h"

namespace {

// These read the values of process start, so nothing in this binary may write PlayerPref first.
TEST(PlayerPref, StartsWithTheValuesOfProcessStart) {
  using Value = std::variant<int, float, bool, std::string>;
  struct Case {
    const char* field;
    Value actual;
    Value expected;
  };
  const Case cases[] = {
      {"Fov", PlayerPref::Fov, 1},
      {"Score", PlayerPref::Score, 0},
      {"Health", PlayerPref::Health, 0},
      {"Remaining_Bullet", PlayerPref::Remaining_Bullet, 0},
      {"Range_AutoFire", PlayerPref::Range_AutoFire, 500},
      {"TotalEnemy", PlayerPref::TotalEnemy, 10},
      {"KillEnemy", PlayerPref::KillEnemy, 0},
      {"BulletLeft", PlayerPref::BulletLeft, 0},
      {"Ammo", PlayerPref::Ammo, 0},
      {"LevelNo", PlayerPref::LevelNo, 0},
      {"TotalDoller", PlayerPref::TotalDoller, 0},
      {"TotalMedal", PlayerPref::TotalMedal, 0},
      {"TotalGrenade", PlayerPref::TotalGrenade, 0},
      {"TotalArmor", PlayerPref::TotalArmor, 0},
      {"MissionNo", PlayerPref::MissionNo, 1},
      {"TotalEnemyKills", PlayerPref::TotalEnemyKills, 0},
      {"HeadShoot", PlayerPref::HeadShoot, 0},
      {"TotalHeadShoot", PlayerPref::TotalHeadShoot, 0},
      {"TotalQuest", PlayerPref::TotalQuest, 0},
      {"primarygun", PlayerPref::primarygun, 0},
      {"secondarygun", PlayerPref::secondarygun, 2},
      {"CurrentGunIndex", PlayerPref::CurrentGunIndex, 0},
      {"CurrentWeapon", PlayerPref::CurrentWeapon, -1},
      {"RewardedBonus", PlayerPref::RewardedBonus, 0},
      {"DefuseBombTime", PlayerPref::DefuseBombTime, 0},
      {"ExtraTask_achivement", PlayerPref::ExtraTask_achivement, 0},
      {"TotalExtraTask", PlayerPref::TotalExtraTask, 0},
      {"Total_Enemy_Instantitale", PlayerPref::Total_Enemy_Instantitale, 0},
      {"TotalTimePlayed", PlayerPref::TotalTimePlayed, 0.0f},
      {"Sensitivity", PlayerPref::Sensitivity, 0.0f},
      {"is_apply_chang", PlayerPref::is_apply_chang, true},
      {"Use_AutoFire", PlayerPref::Use_AutoFire, true},
      {"AutoFire", PlayerPref::AutoFire, true},
      {"IsGameOver", PlayerPref::IsGameOver, false},
      {"IsGamePause", PlayerPref::IsGamePause, false},
      {"IsSoundOn", PlayerPref::IsSoundOn, true},
      {"IsMusicOn", PlayerPref::IsMusicOn, true},
      {"IsQualityLow", PlayerPref::IsQualityLow, true},
      {"IsZoom", PlayerPref::IsZoom, false},
      {"IsPickArmor", PlayerPref::IsPickArmor, false},
      {"IsStartArmor", PlayerPref::IsStartArmor, false},
      {"IsComeFromMenu", PlayerPref::IsComeFromMenu, true},
      {"IsReplayGame", PlayerPref::IsReplayGame, false},
      {"isGarnadeThrough", PlayerPref::isGarnadeThrough, false},
      {"isMinesTextShow", PlayerPref::isMinesTextShow, false},
      {"isExtraItemPick", PlayerPref::isExtraItemPick, false},
      {"isSkipCamera", PlayerPref::isSkipCamera, false},
      {"CurrentWeaponName", PlayerPref::CurrentWeaponName, std::string("Sniper")},
      {"RewardedBonusType", PlayerPref::RewardedBonusType, std::string("Cash")},
      {"MissionTask", PlayerPref::MissionTask,
       std::string("Eleminate all Enemies in the first mission")},
      {"MissionName", PlayerPref::MissionName, std::string("SuicideFactory")},
      {"REWARD_TYPE_CASH", PlayerPref::REWARD_TYPE_CASH, std::string("CASH")},
      {"REWARD_TYPE_MEDAL", PlayerPref::REWARD_TYPE_MEDAL, std::string("MEDAL")},
      {"REWARD_TYPE_GRENADE", PlayerPref::REWARD_TYPE_GRENADE, std::string("GRENADE")},
      {"REWARD_TYPE_ARMOR", PlayerPref::REWARD_TYPE_ARMOR, std::string("ARMOR")},
      {"REWARD_TYPE_HEALTH", PlayerPref::REWARD_TYPE_HEALTH, std::string("HEALTH")},
      {"REWARD_TYPE_BULLETS", PlayerPref::REWARD_TYPE_BULLETS, std::string("BULLETS")},
  };
  for (const Case& c : cases) {
    // The variant index also checks each field's type (an int field must not be a float).
    EXPECT_EQ(c.actual, c.expected) << c.field;
  }
}

TEST(PrefKeys, AreSpelledExactly) {
  struct Case {
    std::string actual;
    const char* expected;
  };
  const Case cases[] = {
      {std::string(PrefKeys::TotalDoller), "TotalDoller"},
      {std::string(PrefKeys::TotalMedal), "TotalMedal"},
      {std::string(PrefKeys::TotalGarnade), "TotalGarnade"},
      {std::string(PrefKeys::TotalArmor), "TotalArmor"},
      {std::string(PrefKeys::upgradegrenade), "upgradegrenade"},
      {std::string(PrefKeys::upgradearmor), "upgradearmor"},
      {std::string(PrefKeys::Primary), "Primary"},
      {std::string(PrefKeys::Secandary), "Secandary"},
      {std::string(PrefKeys::Total_unlock_levels), "Total_unlock_levels"},
      {std::string(PrefKeys::TutotialComplete), "TutotialComplete"},
      {std::string(PrefKeys::TotalEnemiesKillsInAllMissions), "Total Enemies Kills In All Missions"},
      {std::string(PrefKeys::TotalTimePlayed), "Total Time Played"},
      {std::string(PrefKeys::TotalDistanceShot), "Total Distance Shot"},
      {std::string(PrefKeys::sound), "sound"},
      {std::string(PrefKeys::music), "music"},
      {std::string(PrefKeys::autoshoot), "autoshoot"},
      {std::string(PrefKeys::lowquality), "lowquality"},
      {std::string(PrefKeys::sensivity), "sensivity"},
      {std::string(PrefKeys::GameType), "Game Type"},
      {std::string(PrefKeys::TotalHeadShot), "Total HeadShot"},
      {PrefKeys::IsGunBuyed(0), "IsGunBuyed0"},
      {PrefKeys::IsGunBuyed(12), "IsGunBuyed12"},
      {PrefKeys::upgrade(3), "upgrade3"},
      {PrefKeys::PlusRange(1), "PlusRange1"},
      {PrefKeys::PlusDamage(10), "PlusDamage10"},
      {PrefKeys::PlusAccuracy(4), "PlusAccuracy4"},
      {PrefKeys::Star(0), "Star 0"},
      {PrefKeys::Star(24), "Star 24"},
      {PrefKeys::TotalEnemiesKillInMission(3), "Total Enemies Kill In Mission3"},
      {PrefKeys::TotalEnemyInMission(3), "Total Enemy In Mission 3"},
      {PrefKeys::TotalEnemiesKillsByWeapon("Sniper"), "Total Enemies Kills By Weapon Sniper"},
      {PrefKeys::TotalEnemiesKillsByWeapon("AK47"), "Total Enemies Kills By Weapon AK47"},
      {PrefKeys::Total("HeadShot"), "Total HeadShot"},
      {PrefKeys::Total("Body"), "Total Body"},
      {PrefKeys::TaskCompleted(0), "TaskCompleted0"},
      {PrefKeys::TaskCompleted(99), "TaskCompleted99"},
      {PrefKeys::Temp_percentage(3), "Temp_percentage =3"},
      {PrefKeys::Temp_percentage(100), "Temp_percentage =100"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(RewardType, IsUpperCasedForComparison) {
  struct Case {
    const char* given;
    const std::string& constant;
  };
  const Case cases[] = {
      {"cash", PlayerPref::REWARD_TYPE_CASH},       {"Medal", PlayerPref::REWARD_TYPE_MEDAL},
      {"GRENADE", PlayerPref::REWARD_TYPE_GRENADE}, {"aRmOr", PlayerPref::REWARD_TYPE_ARMOR},
      {"health", PlayerPref::REWARD_TYPE_HEALTH},   {"Bullets", PlayerPref::REWARD_TYPE_BULLETS},
  };
  for (const Case& c : cases) EXPECT_EQ(rewardTypeUpper(c.given), c.constant) << c.given;
  EXPECT_EQ(rewardTypeUpper(""), "");
  EXPECT_NE(rewardTypeUpper("cash "), PlayerPref::REWARD_TYPE_CASH);
}

}  // namespace
