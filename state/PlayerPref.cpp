/*
 * Registers the session record's static fields for reflection and puts reward types into the form
 * used for comparing them.
 */
#include "state/PlayerPref.h"

void PlayerPref::bind(gw::Binder<PlayerPref>& b) {
// #name turns the field's own identifier into its bound name, so the two cannot differ; renaming a
// field therefore also changes the name that reflection users look up.
#define F(name) b.field(#name, &PlayerPref::name)
  F(Fov), F(Score), F(Health), F(Remaining_Bullet), F(Range_AutoFire), F(TotalEnemy), F(KillEnemy);
  F(BulletLeft), F(Ammo), F(LevelNo), F(TotalDoller), F(TotalMedal), F(TotalGrenade), F(TotalArmor);
  F(MissionNo), F(TotalEnemyKills), F(HeadShoot), F(TotalHeadShoot), F(TotalQuest), F(primarygun);
  F(secondarygun), F(CurrentGunIndex), F(CurrentWeapon), F(RewardedBonus), F(DefuseBombTime);
  F(ExtraTask_achivement), F(TotalExtraTask), F(Total_Enemy_Instantitale), F(TotalTimePlayed);
  F(Sensitivity), F(is_apply_chang), F(Use_AutoFire), F(AutoFire), F(IsGameOver), F(IsGamePause);
  F(IsSoundOn), F(IsMusicOn), F(IsQualityLow), F(IsZoom), F(IsPickArmor), F(IsStartArmor);
  F(IsComeFromMenu), F(IsReplayGame), F(isGarnadeThrough), F(isMinesTextShow), F(isExtraItemPick);
  F(isSkipCamera), F(CurrentWeaponName), F(RewardedBonusType), F(MissionTask), F(MissionName);
  F(REWARD_TYPE_CASH), F(REWARD_TYPE_MEDAL), F(REWARD_TYPE_GRENADE), F(REWARD_TYPE_ARMOR);
  F(REWARD_TYPE_HEALTH), F(REWARD_TYPE_BULLETS);
#undef F
}

std::string rewardTypeUpper(std::string_view type) {
  std::string upper(type);
  for (char& c : upper) {
    // Tests the ASCII range directly, so the result does not depend on the locale: "Medal" becomes
    // "MEDAL", and digits or bytes outside a-z stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}
