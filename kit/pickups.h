// Health and ammunition pick-ups. The player takes one by walking into it (a trigger collider on
// the pick-up meets the player's capsule) or by using it (FPSPlayer's use key calls PickUpItem).
// Health is taken only below full health: HealPlayer(healAmount), then healthTextanimate().
// Ammunition fills the gun at PlayerPref::CurrentGunIndex to its maximum, then
// magzinefullanimation(). A taken pick-up plays its sound (when sound is on) and is removed.
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "kit/mission_hooks.h"

namespace kit {

// What both pick-ups share: being touched or used, the sound, the removal and the manager link.
class Pickup : public gw::Behaviour {
  GW_COMPONENT(Pickup, gw::Behaviour)

 public:
  static void bind(gw::Binder<Pickup>& b);
  std::string pickupSound;
  bool removeOnUse = true;

  // True when taken.
  virtual bool PickUpItem(gw::Object& player) = 0;
  void onTriggerEnter(gw::Component& other) override;

 protected:
  void onEnable() override { mission_.connect(world()); }
  void start() override {
    if (!mission_) mission_.connect(world());
  }
  // The taken pick-up's sound and removal.
  void taken();

  MissionLink mission_;
};

class HealthPickup : public Pickup {
  GW_COMPONENT(HealthPickup, Pickup)

 public:
  static void bind(gw::Binder<HealthPickup>& b);
  float healAmount = 50.0f;

  bool PickUpItem(gw::Object& player) override;
};

class AmmoPickup : public Pickup {
  GW_COMPONENT(AmmoPickup, Pickup)

 public:
  bool PickUpItem(gw::Object& player) override;
};

}  // namespace kit
