// FPSPlayer: the player's body in the first-person kit: hit points 0..maxHitPoints, damage with the
// armor shield, healing, death, and the crosshair report. Lives on the object "FPS Player".
//
// Rules:
// - While PlayerPref::IsPickArmor is set, hits do no damage; the first such hit with
//   IsStartArmor false calls StartArmor() and sets IsStartArmor (the manager runs the countdown).
// - A hit lowers hit points (never below 0) and reports Health(hitPoints). Below 1 the player dies
//   once: IsGameOver is set and GameOver() follows 1 s of scaled time later (a delayed call).
// - HealPlayer keeps hit points in 0..maxHitPoints and reports Health(hitPoints).
// - The first frame sets the time scale to 1 and reports the health (HealPlayer(0)).
// - Each frame reports CrossHairShow() or CrossHairHide().
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "kit/mission_hooks.h"

namespace kit {

class FPSPlayer : public gw::Behaviour {
  GW_COMPONENT(FPSPlayer, gw::Behaviour)

 public:
  static void bind(gw::Binder<FPSPlayer>& b);

  float hitPoints = 100.0f;
  float maxHitPoints = 100.0f;
  std::string painSound;
  std::string dieSound;
  // The kit's crosshair: shown while enabled and the scope is closed.
  bool crosshairEnabled = true;
  bool zoomed = false;

  void ApplyDamage(float damage, gw::ObjectRef attacker = {}, bool isMeleeAttack = false);
  void HealPlayer(float healAmt, bool isHitPointsPotion = false);
  bool dead() const { return dead_; }
  bool crosshairVisible() const { return crosshairEnabled && !zoomed; }

  // The delayed call after death.
  void GameOver();

  const MissionLink& mission() const { return mission_; }

 protected:
  void onEnable() override;
  void start() override;
  void update() override;

 private:
  void Die();
  // Named-operation forms (one argument) for buttons, the driver and delayed calls.
  void applyDamageOp(float damage) { ApplyDamage(damage); }
  void healOp(float amount) { HealPlayer(amount); }

  MissionLink mission_;
  bool dead_ = false;
};

}  // namespace kit
