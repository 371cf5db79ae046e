#include "kit/fps_player.h"

#include <algorithm>

#include "engine/core/world.h"
#include "game/state/PlayerPref.h"
#include "kit/sound.h"

namespace kit {

void FPSPlayer::bind(gw::Binder<FPSPlayer>& b) {
  b.field("hitPoints", &FPSPlayer::hitPoints);
  b.field("maxHitPoints", &FPSPlayer::maxHitPoints);
  b.field("painSound", &FPSPlayer::painSound);
  b.field("dieSound", &FPSPlayer::dieSound);
  b.field("crosshairEnabled", &FPSPlayer::crosshairEnabled);
  b.field("zoomed", &FPSPlayer::zoomed);
  b.op("ApplyDamage", &FPSPlayer::applyDamageOp);
  b.op("HealPlayer", &FPSPlayer::healOp);
  b.op("GameOver", &FPSPlayer::GameOver);
}

void FPSPlayer::onEnable() { mission_.connect(world()); }

void FPSPlayer::start() {
  if (!mission_) mission_.connect(world());  // the manager may have been made after our enable
  world().setTimeScale(1.0f);
  HealPlayer(0.0f);
}

void FPSPlayer::update() {
  if (crosshairVisible()) mission_.call(&MissionHooks::CrossHairShow);
  else mission_.call(&MissionHooks::CrossHairHide);
}

void FPSPlayer::ApplyDamage(float damage, gw::ObjectRef /*attacker*/, bool /*isMeleeAttack*/) {
  if (dead_) return;
  if (PlayerPref::IsPickArmor) {
    if (!PlayerPref::IsStartArmor) {
      PlayerPref::IsStartArmor = true;
      mission_.call(&MissionHooks::StartArmor);
    }
    return;
  }
  hitPoints = std::max(0.0f, hitPoints - damage);
  mission_.call(&MissionHooks::Health, hitPoints);
  if (hitPoints < 1.0f) {
    Die();
  } else if (damage > 0.0f) {
    playSound(object(), painSound);
  }
}

void FPSPlayer::HealPlayer(float healAmt, bool /*isHitPointsPotion*/) {
  if (dead_) return;
  hitPoints = std::clamp(hitPoints + healAmt, 0.0f, maxHitPoints);
  mission_.call(&MissionHooks::Health, hitPoints);
}

void FPSPlayer::Die() {
  dead_ = true;
  PlayerPref::IsGameOver = true;
  playSound(object(), dieSound);
  invoke("GameOver", 1.0f);
}

void FPSPlayer::GameOver() { mission_.call(&MissionHooks::GameOver); }

}  // namespace kit
