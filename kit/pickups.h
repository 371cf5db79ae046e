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

class HealthPickup : public gw::Behaviour {
  GW_COMPONENT(HealthPickup, gw::Behaviour)

 public:
  static void bind(gw::Binder<HealthPickup>& b);
  float healAmount = 50.0f;
  std::string pickupSound;
  bool removeOnUse = true;

  // True when taken.
  bool PickUpItem(gw::Object& player);
  void onTriggerEnter(gw::Component& other) override;

 protected:
  void onEnable() override { mission_.connect(world()); }
  void start() override {
    if (!mission_) mission_.connect(world());
  }

 private:
  MissionLink mission_;
};

class AmmoPickup : public gw::Behaviour {
  GW_COMPONENT(AmmoPickup, gw::Behaviour)

 public:
  static void bind(gw::Binder<AmmoPickup>& b);
  std::string pickupSound;
  bool removeOnUse = true;

  bool PickUpItem(gw::Object& player);
  void onTriggerEnter(gw::Component& other) override;

 protected:
  void onEnable() override { mission_.connect(world()); }
  void start() override {
    if (!mission_) mission_.connect(world());
  }

 private:
  MissionLink mission_;
};

}  // namespace kit
