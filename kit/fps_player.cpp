/*
 * Holds the player's hit points and turns hits, healing, death and the use key into calls on the
 * mission hooks. ApplyDamage and HealPlayer share hitPoints and report each change through Health;
 * only ApplyDamage leads on to Die. Die sets dead_, which nothing here clears and which shuts out
 * later damage, healing and use. The per-frame update settles scoped_ first, because
 * crosshairVisible reads it.
 */
#include "kit/fps_player.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/physics/physics_service.h"
#include "kit/by_name.h"
#include "kit/camera_control.h"
#include "kit/input_control.h"
#include "kit/npc_agent.h"
#include "kit/pickups.h"
#include "kit/player_layers.h"
#include "kit/player_weapons.h"
#include "kit/sound.h"
#include "kit/weapon_behavior.h"
#include "state/PlayerPref.h"

namespace kit {

void FPSPlayer::bind(gw::Binder<FPSPlayer>& b) {
  b.field("hitPoints", &FPSPlayer::hitPoints);
  b.field("maxHitPoints", &FPSPlayer::maxHitPoints);
  b.field("painSound", &FPSPlayer::painSound);
  b.field("dieSound", &FPSPlayer::dieSound);
  b.field("crosshairEnabled", &FPSPlayer::crosshairEnabled);
  b.field("zoomed", &FPSPlayer::zoomed);
  b.field("useRange", &FPSPlayer::useRange);
  b.field("cameraObj", &FPSPlayer::cameraObj);
  b.op("ApplyDamage", &FPSPlayer::applyDamageOp);
  b.op("HealPlayer", &FPSPlayer::healOp);
  // Die schedules this operation by its name, so the text here and in the invoke call must stay
  // the same.
  b.op("GameOver", &FPSPlayer::GameOver);
  b.op("UseObject", &FPSPlayer::useOp);
}

void FPSPlayer::onEnable() { mission_.connect(world()); }

void FPSPlayer::start() {
  if (!mission_) mission_.connect(world());  // the manager may have been made after our enable
  world().setTimeScale(1.0f);
  // Healing by 0 also brings a hitPoints set above maxHitPoints back into range.
  HealPlayer(0.0f);
}

void FPSPlayer::update() {
  bool scoped = PlayerPref::IsZoom;
  // Looked up again each frame until the weapons are found, then kept.
  if (!weapons_) weapons_ = object().getComponentInChildren<PlayerWeapons>(true);
  if (auto* weapons = weapons_.get())
    if (auto* w = weapons->current()) scoped = scoped || w->zoomIsActive || w->aiming;
  scoped_ = scoped;
  if (crosshairVisible())
    mission_.call(&MissionHooks::CrossHairShow);
  else
    mission_.call(&MissionHooks::CrossHairHide);

  // One use per press of the use key (it stays held for 0.07 s).
  auto* input = object().getComponent<InputControl>();
  const bool use = input && input->usePress && !dead_;
  if (use && !usedThisPress_) UseObject();
  usedThisPress_ = use;
}

bool FPSPlayer::UseObject() {
  const gw::Object& eye = cameraObj ? *cameraObj : object();
  auto hit = gw::physics::raycast(world(), eye.transform().position(), eye.transform().forward(), useRange,
                                  kPlayerBlockMask, true);
  gw::Object* o = hit ? hit->object.get() : nullptr;
  if (!o) return false;
  // A pick-up settles the use even when it refuses: its answer is returned and no NPC is looked
  // for.
  if (auto* pickup = o->getComponentInParent<Pickup>()) return pickup->PickUpItem(object());
  // The ray may strike a child object of the NPC, so the agent is sought from there up to the
  // root.
  for (gw::Object* p = o; p; p = p->parent())
    if (NpcAgent* agent = npcAgentOf(*p)) {
      agent->npcCommanded();
      return true;
    }
  return false;
}

void FPSPlayer::ApplyDamage(float damage, gw::ObjectRef attacker, bool /*isMeleeAttack*/) {
  if (dead_) return;
  // Tested before anything is subtracted, so a shielded hit sends no Health or PlayerHurt and
  // causes no sound or shake.
  if (PlayerPref::IsPickArmor) {
    if (!PlayerPref::IsStartArmor) {
      PlayerPref::IsStartArmor = true;
      mission_.call(&MissionHooks::StartArmor);
    }
    return;
  }
  hitPoints = std::max(0.0f, hitPoints - damage);
  mission_.call(&MissionHooks::Health, hitPoints);
  if (damage > 0.0f) {
    // Without an attacker the player's own position is sent, and the false flag marks it as no
    // real source.
    const gw::Object* striker = attacker.get();
    mission_.call(&MissionHooks::PlayerHurt, damage,
                  striker ? striker->transform().position() : object().transform().position(),
                  striker != nullptr);
  }
  // A fraction of a point does not keep the player alive: 20.5 less 20 leaves 0.5, which is death.
  if (hitPoints < 1.0f) {
    Die();
  } else if (damage > 0.0f) {
    playSound(object(), painSound);
    // The shake grows with the damage: 10 gives 1.0, and from 50 upwards it stays at 3.0.
    if (auto* cam = world().findObjectOfType<CameraControl>())
      cam->Shake(std::min(3.0f, 0.5f + damage * 0.05f), 0.25f);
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
  if (auto* input = object().getComponent<InputControl>()) input->inputEnabled = false;
  invoke("GameOver", 1.0f);
}

void FPSPlayer::GameOver() { mission_.call(&MissionHooks::GameOver); }

}  // namespace kit
