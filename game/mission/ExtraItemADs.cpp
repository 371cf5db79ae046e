/*
 * Sells and grants health and spare bullets during a mission and announces the result in banners.
 * Opening an offer or the cash notice sets the time scale to 0 and closing one sets it back to 1.
 * A purchase reloads the stored cash, checks it, starts the count-down display, stores the lower
 * balance, grants the item and closes the offer. Bullet actions get their weapon from
 * takeWeaponInHand(), which depends on the weapon list found in start(). Banners go through
 * showBanner(), which schedules the matching hide operation by name.
 */
#include "game/mission/ExtraItemADs.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/ui_service.h"
#include "game/mission/ExtraItemADs_banner.h"
#include "kit/camera_control.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"

namespace {

constexpr int kHealthPrice = 100;
constexpr int kBulletPrice = 300;
constexpr float kHealAmount = 20.0f;
constexpr int kFreeBullets = 10;

void setActive(const gw::ObjectRef& object, bool on) {
  if (gw::Object* o = object.get()) o->setActive(on);
}

// A source that is disabled or on an inactive object is skipped, as is an empty reference.
void play(const gw::Ref<gw::audio::AudioSource>& source) {
  if (auto* s = source.get(); s && s->isActiveAndEnabled()) s->Play();
}

}  // namespace

void ExtraItemADs::bind(gw::Binder<ExtraItemADs>& b) {
  b.field("m_Canvas", &ExtraItemADs::m_Canvas);
  b.field("Cash", &ExtraItemADs::Cash);
  b.field("AmmoEquiped", &ExtraItemADs::AmmoEquiped);
  b.field("armorEquiped", &ExtraItemADs::armorEquiped);
  b.field("healthEquiped", &ExtraItemADs::healthEquiped);
  b.field("healthFull", &ExtraItemADs::healthFull);
  b.field("HeadShoot", &ExtraItemADs::HeadShoot);
  b.field("MagazineFull", &ExtraItemADs::MagazineFull);
  b.field("FreeGrenade", &ExtraItemADs::FreeGrenade);
  b.field("FreeArmor", &ExtraItemADs::FreeArmor);
  b.field("EnjoyingWindow", &ExtraItemADs::EnjoyingWindow);
  b.field("RateusWindow", &ExtraItemADs::RateusWindow);
  b.field("TextMinesNearby", &ExtraItemADs::TextMinesNearby);
  b.field("TextExtraWarning", &ExtraItemADs::TextExtraWarning);
  b.field("TxtCash", &ExtraItemADs::TxtCash);
  b.field("counting", &ExtraItemADs::counting);
  b.field("AudioHeadShoot", &ExtraItemADs::AudioHeadShoot);
  b.field("AudioSwipe", &ExtraItemADs::AudioSwipe);
  b.field("player", &ExtraItemADs::player);
  b.field("TxtAmo", &ExtraItemADs::TxtAmo);
  b.field("LackoffCash_Health", &ExtraItemADs::LackoffCash_Health);
  b.field("LackoffCash_Bullet", &ExtraItemADs::LackoffCash_Bullet);
  b.field("Grenade_amo", &ExtraItemADs::Grenade_amo);
  b.field("health", &ExtraItemADs::health);
  b.field("Lackofcash", &ExtraItemADs::Lackofcash);
  b.field("bullets", &ExtraItemADs::bullets);
  b.field("isHealthAlertShown", &ExtraItemADs::isHealthAlertShown);
  b.field("isBulletAlertShown", &ExtraItemADs::isBulletAlertShown);
  b.field("weaponObj", &ExtraItemADs::weaponObj);
  b.field("WeaponBehaviorComponent", &ExtraItemADs::WeaponBehaviorComponent);
  b.field("PlayerWeaponsComponent", &ExtraItemADs::PlayerWeaponsComponent);
  b.field("currentWeapon", &ExtraItemADs::currentWeapon);

  // These strings are what the count-down tween and showBanner() refer to, so an operation renamed
  // here must be renamed there too; a hide operation that is not found would leave its banner up.
  b.op("healthAnimate_in", &ExtraItemADs::healthAnimate_in);
  b.op("healthAnimate_out", &ExtraItemADs::healthAnimate_out);
  b.op("BulletAnimate_in", &ExtraItemADs::BulletAnimate_in);
  b.op("bulletAnimate_out", &ExtraItemADs::bulletAnimate_out);
  b.op("Lackofcashw", &ExtraItemADs::Lackofcashw);
  b.op("lackofcash_out", &ExtraItemADs::lackofcash_out);
  b.op("delaytimetozero", &ExtraItemADs::delaytimetozero);
  b.op("useButon_health", &ExtraItemADs::useButon_health);
  b.op("useButon_Bullet", &ExtraItemADs::useButon_Bullet);
  b.op("shopCashAnaimation", &ExtraItemADs::shopCashAnaimation);
  b.op("stopsound", &ExtraItemADs::stopsound);
  b.op("HealthAdsByVedioAds", &ExtraItemADs::HealthAdsByVedioAds);
  b.op("BulletAdsByVedioAds", &ExtraItemADs::BulletAdsByVedioAds);
  b.op("useButon_healthVideoAd", &ExtraItemADs::useButon_healthVideoAd);
  b.op("useButon_bulletsVideoAd", &ExtraItemADs::useButon_bulletsVideoAd);
  b.op("Resetmagzine", &ExtraItemADs::Resetmagzine);
  b.op("healthPick_in", &ExtraItemADs::healthPick_in);
  b.op("healthPick_out", &ExtraItemADs::healthPick_out);
  b.op("healthfull_in", &ExtraItemADs::healthfull_in);
  b.op("healthFull_out", &ExtraItemADs::healthFull_out);
  b.op("MagazineFull_in", &ExtraItemADs::MagazineFull_in);
  b.op("MagazineFull_out", &ExtraItemADs::MagazineFull_out);
  b.op("ammoPick_in", &ExtraItemADs::ammoPick_in);
  b.op("ammoPick_out", &ExtraItemADs::ammoPick_out);
  b.op("armorPick_in", &ExtraItemADs::armorPick_in);
  b.op("armorPick_out", &ExtraItemADs::armorPick_out);
  b.op("headshoot_in", &ExtraItemADs::headshoot_in);
  b.op("headshoot_out", &ExtraItemADs::headshoot_out);
  b.op("FreeGrenade_in", &ExtraItemADs::FreeGrenade_in);
  b.op("FreeGrenade_out", &ExtraItemADs::FreeGrenade_out);
  b.op("MinesNearby_in", &ExtraItemADs::MinesNearby_in);
  b.op("Minesnearby_out", &ExtraItemADs::Minesnearby_out);
  b.op("ExtraTextShow_in", &ExtraItemADs::ExtraTextShow_in);
  b.op("ExtraTextShow_out", &ExtraItemADs::ExtraTextShow_out);
}

// Start-up ----------------------------------------------------------------------------------------

void ExtraItemADs::awake() {
  // The banners are played from code only; an automatic entrance on enable would play them twice.
  if (enabled()) gw::ui::installUi(world()).autoAnimation = false;
}

void ExtraItemADs::start() {
  if (auto* c = m_Canvas.get()) c->SetInputEnabled(true);
  if (auto* c = Cash.get()) {
    c->object().setActive(true);
    c->playIn();
  }
  // The main camera's camera control links the weapon holder, which carries the weapon list.
  kit::CameraControl* cam = world().findObjectOfType<kit::CameraControl>(true);
  // Either link may be missing. A null holder leaves the list null as well, and takeWeaponInHand()
  // then returns null for each bullet action.
  gw::Object* holder = cam ? cam->weaponObj.get() : nullptr;
  kit::PlayerWeapons* list = holder ? holder->getComponentInChildren<kit::PlayerWeapons>(true) : nullptr;
  weaponObj = holder ? holder->ref() : gw::ObjectRef();
  PlayerWeaponsComponent = list;
  if (!list)
    gw::logLine("ExtraItemADs: the main camera links no weapon list; bullet actions serve no weapon");
  currentWeapon = -1;
  isHealthAlertShown = false;
  // With this flag clear, ShowBulletAlert() returns true whichever weapon is current.
  isBulletAlertShown = false;
}

// Offers and the notice --------------------------------------------------------------------------

void ExtraItemADs::healthAnimate_in() {
  isHealthAlertShown = true;
  setActive(health, true);
  world().setTimeScale(0.0f);
}

void ExtraItemADs::healthAnimate_out() {
  world().setTimeScale(1.0f);
  setActive(health, false);
}

void ExtraItemADs::BulletAnimate_in() {
  isBulletAlertShown = true;
  // Remembers which weapon the offer was opened for; ShowBulletAlert() compares against it after a
  // weapon change.
  currentWeapon = PlayerPref::CurrentWeapon;
  setActive(bullets, true);
  world().setTimeScale(0.0f);
}

void ExtraItemADs::bulletAnimate_out() {
  world().setTimeScale(1.0f);
  setActive(bullets, false);
}

// Takes the place of whichever offer is open. Time stays frozen until lackofcash_out(), since the
// offers are switched off directly here and not through their own closing operations, which would
// set the scale to 1.
void ExtraItemADs::Lackofcashw() {
  setActive(bullets, false);
  setActive(health, false);
  setActive(Lackofcash, true);
  world().setTimeScale(0.0f);
}

void ExtraItemADs::lackofcash_out() {
  world().setTimeScale(1.0f);
  setActive(Lackofcash, false);
}

void ExtraItemADs::delaytimetozero() { world().setTimeScale(0.0f); }

bool ExtraItemADs::ShowBulletAlert() const {
  // Opened for weapon 3, this returns false while 3 stays current, and true after a change to
  // weapon 5 or once the flag is cleared.
  return currentWeapon != PlayerPref::CurrentWeapon || !isBulletAlertShown;
}

// Purchases --------------------------------------------------------------------------------------

kit::WeaponBehavior* ExtraItemADs::takeWeaponInHand() {
  kit::PlayerWeapons* list = PlayerWeaponsComponent.get();
  // CurrentGunIndex is a position in the weapon list, not the weaponNumber that currentWeapon
  // holds; the two must not be swapped.
  kit::WeaponBehavior* w = list ? list->weapon(PlayerPref::CurrentGunIndex) : nullptr;
  if (!w) {
    gw::logLine("ExtraItemADs: no weapon at CurrentGunIndex " + std::to_string(PlayerPref::CurrentGunIndex));
    return nullptr;
  }
  // Overwrites the holder stored by start(). Later lookups still work because they use
  // PlayerWeaponsComponent, not weaponObj.
  weaponObj = w->object().ref();
  WeaponBehaviorComponent = w;
  return w;
}

// Changes only the display: the caller lowers and stores the balance itself. The sound started
// here is ended by stopsound() when the tween completes.
void ExtraItemADs::countCashDown(int from, int to) {
  play(counting);
  gw::tween::ValueOptions o;
  o.onUpdate = "shopCashAnaimation";
  o.onComplete = "stopsound";
  gw::tween::valueTo(*this, static_cast<float>(from), static_cast<float>(to), 1.0f, o);
}

// Writes loaded bullets, then spare ones, as they are at the call, so callers change the
// ammunition first.
void ExtraItemADs::writeAmmoText(const kit::WeaponBehavior& weapon) {
  if (auto* t = TxtAmo.get())
    t->text = std::to_string(weapon.bulletsLeft) + "/" + std::to_string(weapon.ammo);
}

void ExtraItemADs::useButon_health() {
  // The stored balance replaces the one in memory, so the price is checked against what was last
  // saved.
  PlayerPref::TotalDoller = gw::prefs().getInt(PrefKeys::TotalDoller);
  // Tested before the price, so at full health no cash is taken and the cash notice does not
  // appear.
  if (PlayerPref::Health >= 100) {
    // The offer stays open; only time runs again.
    world().setTimeScale(1.0f);
    healthfull_in();
    return;
  }
  // A balance equal to the price is enough: 100 passes and leaves 0.
  if (PlayerPref::TotalDoller < kHealthPrice) {
    // The notice holds a text for each offer; one is switched on and the other off before it
    // opens, as the last purchase may have left the other one showing.
    setActive(LackoffCash_Health, true);
    setActive(LackoffCash_Bullet, false);
    Lackofcashw();
    return;
  }
  // Must come before the balance is lowered, because both ends are computed from it: with 250 the
  // display runs from 250 to 150, and 150 is then stored.
  countCashDown(PlayerPref::TotalDoller, gw::saturatingSub(PlayerPref::TotalDoller, kHealthPrice));
  PlayerPref::TotalDoller = gw::saturatingSub(PlayerPref::TotalDoller, kHealthPrice);
  // Without this write the next purchase would reload the old balance and the price would be given
  // back.
  gw::prefs().setInt(PrefKeys::TotalDoller, PlayerPref::TotalDoller);
  healthPick_in();
  if (auto* p = player.get()) p->HealPlayer(kHealAmount, false);
  // Sets the time scale back to 1, which the banner shown above needs for its scaled-time hide
  // delay to run.
  healthAnimate_out();
}

void ExtraItemADs::useButon_Bullet() {
  PlayerPref::TotalDoller = gw::prefs().getInt(PrefKeys::TotalDoller);
  // Cash is checked before the weapon, so a short balance opens the notice even when there is no
  // weapon to fill.
  if (PlayerPref::TotalDoller < kBulletPrice) {
    setActive(LackoffCash_Health, false);
    setActive(LackoffCash_Bullet, true);
    Lackofcashw();
    return;
  }
  // Nothing is spent when the scene has no weapon to fill.
  kit::WeaponBehavior* w = takeWeaponInHand();
  if (!w) return;
  // Lets the bullet offer open again for this same weapon when it next runs low.
  isBulletAlertShown = false;
  currentWeapon = w->weaponNumber;
  // Started from the old balance, as for health: 1000 counts down to 700.
  countCashDown(PlayerPref::TotalDoller, gw::saturatingSub(PlayerPref::TotalDoller, kBulletPrice));
  PlayerPref::TotalDoller = gw::saturatingSub(PlayerPref::TotalDoller, kBulletPrice);
  gw::prefs().setInt(PrefKeys::TotalDoller, PlayerPref::TotalDoller);
  w->ammo = w->bulletsToReload;  // replaced, not added to
  MagazineFull_in();
  writeAmmoText(*w);
  bulletAnimate_out();
}

void ExtraItemADs::shopCashAnaimation(float newvalue) {
  // The tween delivers fractions, and truncation shows whole cash only: 449.7 reads 449.
  if (auto* t = TxtCash.get()) t->text = std::to_string(static_cast<int>(std::trunc(newvalue)));
  // Called on each tween update; slideIn() leaves a display alone that is already in or coming in.
  banner::slideIn(Cash);
}

void ExtraItemADs::stopsound() {
  if (auto* s = counting.get()) s->Stop();
}

// Rewarded and free grants -----------------------------------------------------------------------

void ExtraItemADs::HealthAdsByVedioAds() {
  if (PlayerPref::Health >= 100) {
    // Both panels are closed because either may be up: Lackofcashw() hides the offer when it opens
    // the notice.
    lackofcash_out();
    healthAnimate_out();
    healthfull_in();
    return;
  }
  healthPick_in();
  if (auto* p = player.get()) p->HealPlayer(kHealAmount, false);
  lackofcash_out();
  healthAnimate_out();
}

void ExtraItemADs::BulletAdsByVedioAds() {
  kit::WeaponBehavior* w = takeWeaponInHand();
  if (!w) return;
  // Cleared as after a purchase, so the offer may open again for this weapon.
  isBulletAlertShown = false;
  currentWeapon = w->weaponNumber;
  // Fills the spare bullets to the weapon's maximum, whereas the cash purchase sets them to
  // bulletsToReload.
  w->ammo = w->maxAmmo;
  writeAmmoText(*w);
  bulletAnimate_out();
  MagazineFull_in();
  lackofcash_out();
}

void ExtraItemADs::useButon_healthVideoAd() {
  // This variant leaves the cash, the offer panel and the time scale as they are.
  play(counting);
  healthPick_in();
  if (auto* p = player.get()) p->HealPlayer(kHealAmount, false);
}

void ExtraItemADs::useButon_bulletsVideoAd() {
  kit::WeaponBehavior* w = takeWeaponInHand();
  if (!w) return;
  currentWeapon = w->weaponNumber;
  // With a maximum of 100, 95 spare bullets would make 105, so they are set to 100 and the
  // magazine-full banner shows. From 90 the sum is exactly 100, which takes the other branch and
  // shows the ammunition banner.
  if (w->ammo + kFreeBullets > w->maxAmmo) {
    w->ammo = w->maxAmmo;
    MagazineFull_in();
  } else {
    w->ammo += kFreeBullets;
    play(counting);
    ammoPick_in();
  }
  // Written after either branch so that the text has the final count.
  writeAmmoText(*w);
  bulletAnimate_out();
}

// Adds no bullets itself: it expects the pick-up to have filled the weapon already and only
// refreshes the text.
void ExtraItemADs::Resetmagzine() {
  kit::WeaponBehavior* w = takeWeaponInHand();
  if (!w) return;
  writeAmmoText(*w);
  MagazineFull_in();
}

// Banners ----------------------------------------------------------------------------------------

void ExtraItemADs::showBanner(const Banner& b, const gw::Ref<gw::audio::AudioSource>& sound,
                              const char* hideOp, float hideAfter) {
  play(sound);
  banner::slideIn(b);
  // The delay must leave time for the entrance and for reading. A hide that arrives when the
  // banner is already leaving or hidden does nothing, because slideOut() checks the state.
  invoke(hideOp, hideAfter);
}

// In each pair below, the string must name the hide operation of the same banner, spelled as in
// bind(); the compiler cannot check it.
void ExtraItemADs::healthPick_in() { showBanner(healthEquiped, AudioSwipe, "healthPick_out", 3.0f); }
void ExtraItemADs::healthPick_out() { banner::slideOut(healthEquiped); }
void ExtraItemADs::healthfull_in() { showBanner(healthFull, AudioSwipe, "healthFull_out", 3.0f); }
void ExtraItemADs::healthFull_out() { banner::slideOut(healthFull); }
void ExtraItemADs::MagazineFull_in() { showBanner(MagazineFull, AudioSwipe, "MagazineFull_out", 3.0f); }
void ExtraItemADs::MagazineFull_out() { banner::slideOut(MagazineFull); }
void ExtraItemADs::ammoPick_in() { showBanner(AmmoEquiped, AudioSwipe, "ammoPick_out", 3.0f); }
void ExtraItemADs::ammoPick_out() { banner::slideOut(AmmoEquiped); }
void ExtraItemADs::armorPick_in() { showBanner(armorEquiped, AudioSwipe, "armorPick_out", 3.0f); }
void ExtraItemADs::armorPick_out() { banner::slideOut(armorEquiped); }
// Has its own sound and a shorter stay, 2 seconds instead of 3.
void ExtraItemADs::headshoot_in() { showBanner(HeadShoot, AudioHeadShoot, "headshoot_out", 2.0f); }
void ExtraItemADs::headshoot_out() { banner::slideOut(HeadShoot); }
void ExtraItemADs::FreeGrenade_in() { showBanner(FreeGrenade, AudioSwipe, "FreeGrenade_out", 3.0f); }
void ExtraItemADs::FreeGrenade_out() { banner::slideOut(FreeGrenade); }
// The hide name has a small n in "nearby", unlike the show operation, and must stay so to match
// bind().
void ExtraItemADs::MinesNearby_in() { showBanner(TextMinesNearby, AudioSwipe, "Minesnearby_out", 3.0f); }
void ExtraItemADs::Minesnearby_out() { banner::slideOut(TextMinesNearby); }
void ExtraItemADs::ExtraTextShow_in() { showBanner(TextExtraWarning, AudioSwipe, "ExtraTextShow_out", 3.0f); }
void ExtraItemADs::ExtraTextShow_out() { banner::slideOut(TextExtraWarning); }
