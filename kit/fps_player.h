// FPSPlayer: the player's body in the first-person kit: hit points 0..maxHitPoints, damage with the
// armor shield, healing, death, the crosshair report and the use key. Lives on scene::kPlayer.
//
// Rules:
// - While PlayerPref::IsPickArmor is set, hits do no damage; the first such hit with
//   IsStartArmor false calls StartArmor() and sets IsStartArmor (the manager runs the countdown).
// - A hit lowers hit points (never below 0) and reports Health(hitPoints). Below 1 the player dies
//   once: IsGameOver is set and GameOver() follows 1 s of scaled time later (a delayed call); the
//   controls stop answering.
// - HealPlayer keeps hit points in 0..maxHitPoints and reports Health(hitPoints).
// - The first frame sets the time scale to 1 and reports the health (HealPlayer(0)).
// - Each frame reports CrossHairShow() or CrossHairHide(): hidden while the scope is open
//   (PlayerPref::IsZoom or the gun's scope), while aiming down the sights and once dead.
// - Use (InputControl's usePress): the thing in front of the camera within useRange is taken (a
//   health or ammunition pick-up) or ordered (an NPC's CommandNPC()).
// - Pain and death sounds only while IsSoundOn.
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "kit/mission_hooks.h"
#include "state/scene_names.h"

namespace kit {

class PlayerWeapons;

class FPSPlayer : public gw::Behaviour {
  GW_COMPONENT(FPSPlayer, gw::Behaviour)

 public:
  static void bind(gw::Binder<FPSPlayer>& b);

  float hitPoints = 100.0f;
  float maxHitPoints = 100.0f;
  std::string painSound;
  std::string dieSound;
  // The kit's crosshair: shown while enabled, not `zoomed` (set from outside) and no scope or
  // sights are up.
  bool crosshairEnabled = true;
  bool zoomed = false;
  float useRange = 2.5f;
  // The view the use key and the crosshair look along (scene::kMainCamera); this object when empty.
  gw::ObjectRef cameraObj;

  void ApplyDamage(float damage, gw::ObjectRef attacker = {}, bool isMeleeAttack = false);
  void HealPlayer(float healAmt, bool isHitPointsPotion = false);
  bool dead() const { return dead_; }
  bool crosshairVisible() const { return crosshairEnabled && !zoomed && !scoped_ && !dead_; }

  // The delayed call after death.
  void GameOver();
  // Uses what is in front of the camera; true when something took it.
  bool UseObject();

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
  void useOp() { UseObject(); }

  MissionLink mission_;
  bool dead_ = false;
  bool usedThisPress_ = false;
  bool scoped_ = false;
  gw::Ref<PlayerWeapons> weapons_;
};

}  // namespace kit
