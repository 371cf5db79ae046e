/*
 * Pins down the values PlayerPref starts with, the exact text of the keys in PrefKeys and the
 * upper-casing of reward names. The PlayerPref tests go through the type information from
 * staticType: a field is found by name, then read or written through its FieldInfo, with a null
 * instance because the fields are static. The other tests are tables of produced text against
 * wanted text. PlayerPref is shared by the whole process, so the one test that writes it puts the
 * old value back.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "state/PlayerPref.h"
#include "state/PrefKeys.h"

namespace {

// These read the values of process start, so nothing in this binary may write PlayerPref first.
// The fields are read through PlayerPref's one binding, so the table also checks that binding:
// every bound field has a row here, every row names a bound field of that kind.
TEST(PlayerPref, StartsWithTheValuesOfProcessStart) {
  // Keyed by the bound name, so the order of the rows does not matter. The factory chosen is part
  // of the check: TotalTimePlayed is a float 0 and Score an int 0, and swapping the two would
  // fail. A name listed twice would silently keep a single row.
  const std::map<std::string, gw::Value> expected = {
      {"Fov", gw::Value::ofInt(1)},
      {"Score", gw::Value::ofInt(0)},
      {"Health", gw::Value::ofInt(0)},
      {"Remaining_Bullet", gw::Value::ofInt(0)},
      {"Range_AutoFire", gw::Value::ofInt(500)},
      {"TotalEnemy", gw::Value::ofInt(10)},
      {"KillEnemy", gw::Value::ofInt(0)},
      {"BulletLeft", gw::Value::ofInt(0)},
      {"Ammo", gw::Value::ofInt(0)},
      {"LevelNo", gw::Value::ofInt(0)},
      {"TotalDoller", gw::Value::ofInt(0)},
      {"TotalMedal", gw::Value::ofInt(0)},
      {"TotalGrenade", gw::Value::ofInt(0)},
      {"TotalArmor", gw::Value::ofInt(0)},
      {"MissionNo", gw::Value::ofInt(1)},
      {"TotalEnemyKills", gw::Value::ofInt(0)},
      {"HeadShoot", gw::Value::ofInt(0)},
      {"TotalHeadShoot", gw::Value::ofInt(0)},
      {"TotalQuest", gw::Value::ofInt(0)},
      {"primarygun", gw::Value::ofInt(0)},
      {"secondarygun", gw::Value::ofInt(2)},
      {"CurrentGunIndex", gw::Value::ofInt(0)},
      {"CurrentWeapon", gw::Value::ofInt(-1)},
      {"RewardedBonus", gw::Value::ofInt(0)},
      {"DefuseBombTime", gw::Value::ofInt(0)},
      {"ExtraTask_achivement", gw::Value::ofInt(0)},
      {"TotalExtraTask", gw::Value::ofInt(0)},
      {"Total_Enemy_Instantitale", gw::Value::ofInt(0)},
      {"TotalTimePlayed", gw::Value::ofFloat(0.0f)},
      {"Sensitivity", gw::Value::ofFloat(0.0f)},
      {"is_apply_chang", gw::Value::ofBool(true)},
      {"Use_AutoFire", gw::Value::ofBool(true)},
      {"AutoFire", gw::Value::ofBool(true)},
      {"IsGameOver", gw::Value::ofBool(false)},
      {"IsGamePause", gw::Value::ofBool(false)},
      {"IsSoundOn", gw::Value::ofBool(true)},
      {"IsMusicOn", gw::Value::ofBool(true)},
      {"IsQualityLow", gw::Value::ofBool(true)},
      {"IsZoom", gw::Value::ofBool(false)},
      {"IsPickArmor", gw::Value::ofBool(false)},
      {"IsStartArmor", gw::Value::ofBool(false)},
      {"IsComeFromMenu", gw::Value::ofBool(true)},
      {"IsReplayGame", gw::Value::ofBool(false)},
      {"isGarnadeThrough", gw::Value::ofBool(false)},
      {"isMinesTextShow", gw::Value::ofBool(false)},
      {"isExtraItemPick", gw::Value::ofBool(false)},
      {"isSkipCamera", gw::Value::ofBool(false)},
      {"CurrentWeaponName", gw::Value::ofString("Sniper")},
      {"RewardedBonusType", gw::Value::ofString("Cash")},
      {"MissionTask", gw::Value::ofString("Eleminate all Enemies in the first mission")},
      {"MissionName", gw::Value::ofString("SuicideFactory")},
      {"REWARD_TYPE_CASH", gw::Value::ofString("CASH")},
      {"REWARD_TYPE_MEDAL", gw::Value::ofString("MEDAL")},
      {"REWARD_TYPE_GRENADE", gw::Value::ofString("GRENADE")},
      {"REWARD_TYPE_ARMOR", gw::Value::ofString("ARMOR")},
      {"REWARD_TYPE_HEALTH", gw::Value::ofString("HEALTH")},
      {"REWARD_TYPE_BULLETS", gw::Value::ofString("BULLETS")},
  };
  const gw::TypeInfo& type = PlayerPref::staticType();
  // First direction of the comparison, from the binding to the table. The lambda runs once per
  // bound field, so a return or a failed ASSERT inside it leaves that field only, and the others
  // are still checked.
  type.forEachField([&](const std::string& name, const gw::FieldInfo& f) {
    auto it = expected.find(name);
    if (it == expected.end()) {
      ADD_FAILURE() << "bound field " << name << " has no expected value here";
      return;
    }
    const gw::Value v = f.get(nullptr);
    const gw::Value& want = it->second;
    ASSERT_EQ(v.kind, want.kind) << name;  // an int field must not be a float
    // All four members are compared whatever the kind is, so the ones a kind does not use must
    // match too. For an int row, f, b and s have to equal what ofInt leaves in them.
    EXPECT_EQ(v.i, want.i) << name;
    EXPECT_EQ(v.f, want.f) << name;
    EXPECT_EQ(v.b, want.b) << name;
    EXPECT_EQ(v.s, want.s) << name;
  });
  // Second direction: a row whose field was renamed or unbound is not visited above and would go
  // unnoticed without this loop.
  for (const auto& [name, value] : expected)
    EXPECT_NE(type.findField(name), nullptr) << name << " is not bound";
}

TEST(PlayerPref, TheBindingWritesTheStaticFieldAndRefusesWhatDoesNotFit) {
  const gw::TypeInfo& type = PlayerPref::staticType();
  // Kept so that the start value test holds in whatever order the tests run.
  const int oldScore = PlayerPref::Score;
  const gw::FieldInfo* score = type.findField("Score");
  ASSERT_NE(score, nullptr);
  EXPECT_TRUE(score->set(nullptr, gw::Value::ofInt(42)));
  EXPECT_EQ(PlayerPref::Score, 42);
  // 2^40 has its low 32 bits clear, so a plain cast to a 32-bit int would store 0. The check of
  // Score after the two refusals shows that it still holds 42.
  EXPECT_FALSE(score->set(nullptr, gw::Value::ofInt(1LL << 40))) << "beyond an int: refused, not wrapped";
  EXPECT_FALSE(score->set(nullptr, gw::Value::ofString("7")));
  EXPECT_EQ(PlayerPref::Score, 42);
  // The checks since the write are EXPECTs, which do not leave the test, so this restore is
  // reached even when one of them fails.
  PlayerPref::Score = oldScore;
  const gw::FieldInfo* cash = type.findField("REWARD_TYPE_CASH");
  ASSERT_NE(cash, nullptr);
  // The value has the field's own kind, a string, so the refusal cannot come from a mismatch of
  // kinds.
  EXPECT_FALSE(cash->set(nullptr, gw::Value::ofString("GOLD"))) << "a constant is read-only";
  EXPECT_EQ(PlayerPref::REWARD_TYPE_CASH, "CASH");
  // CurrentGunIndex is bound, so this also needs the lookup to match whole names.
  EXPECT_EQ(type.findField("CurrentGun"), nullptr) << "scene handles are not bound";
}

// Compared character by character, odd spellings and spacing included: Secandary and
// TutotialComplete are the wanted text. The keys differ in how they join a number: mission 3 gives
// "Total Enemies Kill In Mission3" without a space but "Total Enemy In Mission 3" with one.
// TotalHeadShot and Total("HeadShot") give the same text, so both name one key.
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
  // One side is a std::string, so this compares the text and not two pointers.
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
  // Upper-casing does not trim: the trailing space keeps this text from matching CASH.
  EXPECT_NE(rewardTypeUpper("cash "), PlayerPref::REWARD_TYPE_CASH);
}

}  // namespace
