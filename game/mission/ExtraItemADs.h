// The in-mission item panel on scene::kMissionManager: the health and bullet offers (they freeze time while
// open), the not-enough-cash notice, the cash purchases with a counting cash display, the health
// and bullet grants of a rewarded ad and their free variants, and the short sliding banners that
// hide themselves after a delay of scaled time (so a banner shown while time is frozen stays up).
//
// Scene wiring: every banner is an object with a UiPanelAnim, inactive until shown (showing
// activates it and plays its entrance; its exit switches it off again when deactivateOnExit is
// set). The weapon holder is the one the main camera's kit::CameraControl links (weaponObj); the
// weapon list is found on it or below it on the first frame. Buttons bind to the operations by
// name, e.g. "useButon_health" or "healthAnimate_out"; the count-down tween calls
// "shopCashAnaimation" and "stopsound" by name.
#pragma once
#include "engine/audio/audio_components.h"
#include "engine/core/behaviour.h"
#include "engine/ui/panel_anim.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "kit/fps_player.h"
#include "kit/player_weapons.h"
#include "kit/weapon_behavior.h"
#include "state/scene_names.h"

class ExtraItemADs : public gw::Behaviour {
  GW_COMPONENT(ExtraItemADs, gw::Behaviour)

 public:
  using Banner = gw::Ref<gw::ui::UiPanelAnim>;

  // Scene references.
  gw::Ref<gw::ui::Canvas> m_Canvas;
  Banner Cash;  // the cash display, slid in while cash is counted
  Banner AmmoEquiped;
  Banner armorEquiped;
  Banner healthEquiped;
  Banner healthFull;
  Banner HeadShoot;
  Banner MagazineFull;
  Banner FreeGrenade;
  // Kept for the scene; nothing shows them.
  Banner FreeArmor;
  Banner EnjoyingWindow;
  Banner RateusWindow;
  Banner TextMinesNearby;
  Banner TextExtraWarning;
  gw::Ref<gw::ui::Text> TxtCash;
  gw::Ref<gw::audio::AudioSource> counting;  // plays while the cash display counts down
  gw::Ref<gw::audio::AudioSource> AudioHeadShoot;
  gw::Ref<gw::audio::AudioSource> AudioSwipe;  // a banner sliding in
  gw::Ref<kit::FPSPlayer> player;
  gw::Ref<gw::ui::Text> TxtAmo;
  gw::ObjectRef LackoffCash_Health;  // the two texts of the not-enough-cash notice
  gw::ObjectRef LackoffCash_Bullet;
  gw::Ref<kit::WeaponBehavior> Grenade_amo;  // kept for the scene; unused
  gw::ObjectRef health;                      // the health offer
  gw::ObjectRef Lackofcash;                  // the not-enough-cash notice
  gw::ObjectRef bullets;                     // the bullet offer

  // Working state.
  bool isHealthAlertShown = false;
  bool isBulletAlertShown = false;
  gw::ObjectRef weaponObj;  // the weapon holder at start, then the weapon in hand
  gw::Ref<kit::WeaponBehavior> WeaponBehaviorComponent;
  gw::Ref<kit::PlayerWeapons> PlayerWeaponsComponent;
  int currentWeapon = -1;  // kit weapon number the bullet offer was last opened or served for

  // Offers and the notice; each sets the time scale (0 when opening, 1 when closing).
  void healthAnimate_in();
  void healthAnimate_out();
  void BulletAnimate_in();
  void bulletAnimate_out();
  void Lackofcashw();
  void lackofcash_out();
  void delaytimetozero();

  // True when the bullet offer may open: the weapon in hand is another one than at the last
  // opening, or a purchase or reward has cleared the flag since.
  bool ShowBulletAlert() const;

  // Purchases: 100 cash for 20 health, 300 cash to refill the spare bullets to one reload.
  void useButon_health();
  void useButon_Bullet();
  // Count-down tween callbacks.
  void shopCashAnaimation(float newvalue);
  void stopsound();

  // Rewarded-ad grants (from the mission manager's reward handler).
  void HealthAdsByVedioAds();
  void BulletAdsByVedioAds();
  // Free variants, without an ad: 20 health; 10 spare bullets up to the weapon's maximum.
  void useButon_healthVideoAd();
  void useButon_bulletsVideoAd();

  // After the kit's ammunition pick-up: ammunition text and the magazine-full banner.
  void Resetmagzine();

  // Banners: show plays the sound and entrance and schedules the matching hide by name.
  void healthPick_in();
  void healthPick_out();
  void healthfull_in();
  void healthFull_out();
  void MagazineFull_in();
  void MagazineFull_out();
  void ammoPick_in();
  void ammoPick_out();
  void armorPick_in();
  void armorPick_out();
  void headshoot_in();
  void headshoot_out();
  void FreeGrenade_in();
  void FreeGrenade_out();
  void MinesNearby_in();
  void Minesnearby_out();
  void ExtraTextShow_in();
  void ExtraTextShow_out();

  static void bind(gw::Binder<ExtraItemADs>& b);

 protected:
  void awake() override;
  void start() override;

 private:
  // The weapon at CurrentGunIndex of the weapon list, remembered in weaponObj and
  // WeaponBehaviorComponent; null (one log line) when the scene has no such weapon.
  kit::WeaponBehavior* takeWeaponInHand();
  void countCashDown(int from, int to);
  void writeAmmoText(const kit::WeaponBehavior& weapon);
  void showBanner(const Banner& banner, const gw::Ref<gw::audio::AudioSource>& sound, const char* hideOp,
                  float hideAfter);
};
