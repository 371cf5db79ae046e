// NPCAttack: an NPC's strike (a zombie's blow, a soldier's burst). Fire() opens a burst: unless
// reloading or still within fireRate of the previous strike, it strikes at once (logging "fire")
// and then once per fireRate on its own until burstShots plus a random extra (0..burstExtra)
// strikes are made or the controller no longer has the player, the lean point or an enabled NPC
// as its target.
//
// A strike is one ray from the controller's eye toward its aim point, up to `range`, that passes
// through the NPC's own zones. A hit on the player applies `damage` through FPSPlayer.ApplyDamage
// (as a melee attack when `melee`); a hit on an NPC's body or zone applies it to that NPC.
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "engine/physics/layers.h"
#include "kit/player_layers.h"

namespace kit {

class NPCAttack : public gw::Behaviour {
  GW_COMPONENT(NPCAttack, gw::Behaviour)

 public:
  static void bind(gw::Binder<NPCAttack>& b);

  float damage = 10.0f;
  float fireRate = 0.5f;  // seconds between strikes
  int burstShots = 1;
  int burstExtra = 0;
  float range = 2.5f;
  bool melee = true;
  bool reloading = false;
  std::string fireSound;
  gw::physics::LayerMask hitMask = kit::kNpcSightMask;

  void Fire();
  int strikes() const { return strikes_; }  // strikes made so far (tests)

 protected:
  void update() override;

 private:
  // One ray; true when the controller still had a target to strike at.
  bool strike();
  int burstLeft_ = 0;
  double lastStrike_ = -1e9;
  int strikes_ = 0;
};

}  // namespace kit
