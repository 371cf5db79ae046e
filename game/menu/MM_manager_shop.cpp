// The armory's part of the menu manager: showing guns and items, buying, upgrading and choosing
// guns, the confirmations, the lack-of-money panel and the count-up steps of its totals.
//
// Every purchase re-reads the totals from the saved profile and writes them back at once. The
// confirmations test the price again: one of them (the medal buy of a cash-priced gun) is opened
// by a test in the other currency, so the charge could otherwise take a total below zero.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "game/menu/MM_Animation.h"
#include "game/menu/MM_manager.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"

namespace {

constexpr int kTopLevel = 4;  // levels run 0 (just bought) or 1 up to 4

// A reference that no longer resolves, or was never set, is skipped, so callers can pass an
// optional scene object or a failed lookup without testing it first.
void show(const gw::ObjectRef& o, bool on) {
  if (gw::Object* obj = o.get()) obj->setActive(on);
}

void setText(const gw::Ref<gw::ui::Text>& t, const std::string& s) {
  if (auto* text = t.get()) text->text = s;
}

void setNumber(const gw::Ref<gw::ui::Text>& t, int n) { setText(t, std::to_string(n)); }

// The stats are whole numbers while the slider takes a float, so the conversion is kept in this
// one place.
void setSlider(const gw::Ref<gw::ui::Slider>& s, int v) {
  if (auto* slider = s.get()) slider->setValue(static_cast<float>(v));
}

// Bounds-checked read for the catalogue lists, which the scene fills separately and which may
// differ in length. A negative or too large index gives the fallback: with three prices, index 3
// yields 0, and an object list yields an empty reference that show() then skips.
template <class T>
T at(const std::vector<T>& v, int i, T fallback = T()) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : fallback;
}

// Gives null both when the parent is gone and when the path finds nothing, so callers need a
// single test.
gw::Object* child(const gw::ObjectRef& o, std::string_view path) {
  gw::Object* obj = o.get();
  return obj ? obj->findChild(path) : nullptr;
}

void showChild(const gw::ObjectRef& o, std::string_view path, bool on) {
  if (gw::Object* c = child(o, path)) c->setActive(on);
}

void setSprite(const gw::ObjectRef& button, const std::string& sprite) {
  if (gw::Object* b = button.get())
    if (auto* img = b->getComponent<gw::ui::Image>()) img->sprite = sprite;
}

// Builds the preference key of an item's level from its type, so "armor" becomes "upgradearmor".
// The type string is therefore part of the saved data: a changed spelling would read another key.
std::string itemKey(const std::string& type) { return "upgrade" + type; }

gw::Prefs& store() { return gw::prefs(); }

// Keeps a stored level usable as an index into the picture and price lists: -1 becomes 0 and 7
// becomes 4.
int clampLevel(int level) { return std::clamp(level, 0, kTopLevel); }

}  // namespace

// The names registered here are the strings by which operations are called. shopCashAnaimation and
// shopMedalAnaimation are also passed as text to animation_number, so renaming one means changing
// its binding and each of those calls together.
void MM_manager::bindShop(gw::Binder<MM_manager>& b) {
  b.field("plus_range", &MM_manager::plus_range);
  b.field("plus_demage", &MM_manager::plus_demage);
  b.field("plus_accuracy", &MM_manager::plus_accuracy);
  b.field("otheritem", &MM_manager::otheritem);
  b.field("otheritemtype", &MM_manager::otheritemtype);
  b.field("itemtype", &MM_manager::itemtype);
  b.field("CurrentGun", &MM_manager::CurrentGun);
  b.field("CurrentUpgradeGun_Level", &MM_manager::CurrentUpgradeGun_Level);
  b.field("WLock", &MM_manager::WLock);
  b.field("WPrimary", &MM_manager::WPrimary);
  b.field("WSeconary", &MM_manager::WSeconary);
  b.field("WPrice", &MM_manager::WPrice);
  b.field("WTextPrice", &MM_manager::WTextPrice);
  b.op("Open_Waapon", &MM_manager::Open_Waapon);
  b.op("SelectGun", &MM_manager::SelectGun);
  b.op("BWeapon", &MM_manager::BWeapon);
  b.op("Primary", &MM_manager::Primary);
  b.op("Secondary", &MM_manager::Secondary);
  b.op("Buy_Gun", &MM_manager::Buy_Gun);
  b.op("YesBuyGun", &MM_manager::YesBuyGun);
  b.op("WeaponUpgrade", &MM_manager::WeaponUpgrade);
  b.op("YesUpdrage", &MM_manager::YesUpdrage);
  b.op("openOtherItem", &MM_manager::openOtherItem);
  b.op("Buy_OtherItem", &MM_manager::Buy_OtherItem);
  b.op("YesBuyOtherItem", &MM_manager::YesBuyOtherItem);
  b.op("ItemUpgrade", &MM_manager::ItemUpgrade);
  b.op("YesUpgradeItem", &MM_manager::YesUpgradeItem);
  b.op("Tutorial_Gun1", &MM_manager::Tutorial_Gun1);
  b.op("Tutorial_Gun2", &MM_manager::Tutorial_Gun2);
  b.op("shopCashAnaimation", &MM_manager::shopCashAnaimation);
  b.op("shopMedalAnaimation", &MM_manager::shopMedalAnaimation);
}

// Helpers -----------------------------------------------------------------------------------------

int MM_manager::third(int base, int full) { return (full - base) / 3; }

// Bounds the ownership loop in ArmoryDefaults and the range test in SelectGun. The size of the
// name list decides it, so a gun without a name entry cannot be selected even if it has a model or
// a price.
int MM_manager::gunCount() const {
  // Until the scene sets the catalogue, the two starting guns are all there is.
  return OBWeapon.GunName.empty() ? 2 : static_cast<int>(OBWeapon.GunName.size());
}

// Returns the stored value unclamped. Callers that index a list pass it through clampLevel or test
// its range first.
int MM_manager::gunLevel(int g) const { return store().getInt(PrefKeys::upgrade(g)); }

// The mere presence of the key ends the first run's tour; its value is not looked at.
bool MM_manager::tutorialMode() const { return !store().hasKey(PrefKeys::TutotialComplete); }

void MM_manager::setPrimaryPictures(bool primarySelected, bool secondarySelected) {
  const MM_Weapon& W = OBWeapon;
  setSprite(W.primary, primarySelected ? W.Select_Pr_Sec : W.UnSelect_Pr_Sec);
  setSprite(W.secondary, secondarySelected ? W.Select_Pr_Sec : W.UnSelect_Pr_Sec);
}

// Compares the shown gun with the two carried ones. The primary is tested first, so if both slots
// held the same gun only the primary button would look selected.
void MM_manager::selectionPictures() {
  if (Gun_Num == PlayerPref::primarygun)
    setPrimaryPictures(true, false);
  else if (Gun_Num == PlayerPref::secondarygun)
    setPrimaryPictures(false, true);
  else
    setPrimaryPictures(false, false);
}

// The old picture is hidden before the new one is shown. In the other order, redrawing the same
// level would show the picture and then hide it again, because both references name one object.
void MM_manager::showLevelPicture(int level) {
  show(CurrentUpgradeGun_Level, false);
  const gw::ObjectRef pic = at(OBWeapon.CUpdrage, clampLevel(level));
  show(pic, true);
  // Remembered so that the next call knows what to hide. Guns and items share this one reference,
  // so switching between them also clears the other's picture.
  CurrentUpgradeGun_Level = pic;
}

// Clears the four messages but leaves the panel's own visibility alone. The purchase methods call
// it first, so a message from an earlier refusal does not linger.
void MM_manager::hideLackOfMoney() {
  for (const char* m : {"Cash", "Medal", "Grenade", "Armor"})
    showChild(OBWeapon.LOfMondy, std::string("Panel/") + m, false);
}

// The message is the name of a child under "Panel", so it must be one of the four names that
// hideLackOfMoney clears; another name would stay visible on later openings. Hiding first leaves a
// single message on show.
void MM_manager::lackOfMoney(const char* message) {
  hideLackOfMoney();
  showChild(OBWeapon.LOfMondy, std::string("Panel/") + message, true);
  show(OBWeapon.LOfMondy, true);
}

// Replaces the session's cash and medals with the saved ones, so a change that was made only in
// memory is lost here. Grenades and armor are not covered; YesBuyOtherItem reads those itself.
void MM_manager::refreshTotals() {
  PlayerPref::TotalDoller = store().getInt(PrefKeys::TotalDoller);
  PlayerPref::TotalMedal = store().getInt(PrefKeys::TotalMedal);
}

// Start-up defaults and leaving -------------------------------------------------------------------

void MM_manager::ArmoryDefaults() {
  // Ownership of the two starting guns is written before the loop below, which reads it back and
  // so gives them their level 1 on the first start-up.
  gw::Prefs& p = store();
  p.setInt(PrefKeys::IsGunBuyed(0), 1);
  p.setInt(PrefKeys::IsGunBuyed(1), 1);
  // Every owned gun has an upgrade level; a stored one stays.
  for (int g = 0; g < gunCount(); ++g)
    if (p.getInt(PrefKeys::IsGunBuyed(g)) == 1 && !p.hasKey(PrefKeys::upgrade(g)))
      p.setInt(PrefKeys::upgrade(g), 1);
}

// Hides the model only. Gun_Num keeps its value, which is how BWeapon can bring the same gun back.
void MM_manager::ShoptoStores() { show(CurrentGun, false); }

// Opening and showing -----------------------------------------------------------------------------

void MM_manager::Open_Waapon() {
  MM_Weapon& W = OBWeapon;
  gw::Prefs& p = store();
  // 1.
  Gun_Num = 0;
  // 2. The tiles' badges, per gun.
  WLock.clear();
  // All five lists are emptied together because they are filled again on every opening; leftovers
  // would shift the entries away from their gun numbers.
  WPrimary.clear();
  WSeconary.clear();
  WPrice.clear();
  WTextPrice.clear();
  // Each tile adds exactly one entry to each list, an empty reference where a child is missing.
  // The position in a list therefore stays the gun number, and the lists stay equal in length,
  // which the unchecked indexing further down relies on.
  for (const gw::ObjectRef& tile : W.GunPanel) {
    auto find = [&](std::string_view name) {
      gw::Object* c = child(tile, name);
      return c ? c->ref() : gw::ObjectRef();
    };
    WLock.push_back(find("lock"));
    WPrimary.push_back(find("primary"));
    WSeconary.push_back(find("secondary"));
    WPrice.push_back(find("price"));
    gw::Object* label = child(tile, "price/Text");
    WTextPrice.emplace_back(label ? label->getComponent<gw::ui::Text>() : nullptr);
  }
  // 3.
  selectionPictures();
  // 4. The model of gun 0 (the one shown before, if another, goes).
  if (CurrentGun != at(W.Gun, 0)) show(CurrentGun, false);
  // Set even when the model was already gun 0, because leaving for the stores hides the model
  // without clearing the reference.
  CurrentGun = at(W.Gun, 0);
  show(CurrentGun, true);
  // 5.
  setNumber(W.TxtTotalDaller, PlayerPref::TotalDoller);
  setNumber(W.TxtTotalMedal, PlayerPref::TotalMedal);
  // These are this class's own static counters, not the PlayerPref fields of the same name.
  // YesBuyOtherItem updates both sets.
  TotalArmor = p.getInt(PrefKeys::TotalArmor);
  TotalGrenade = p.getInt(PrefKeys::TotalGarnade);
  setNumber(W.TxtTotalArmor, TotalArmor);
  setNumber(W.TxtTotalGarnade, TotalGrenade);
  setText(W.TxtGunName, at(W.GunName, 0));
  show(W.CGarnade, false);
  show(W.CArmor, false);
  // 6. Base values, without gains. The bars come back if an item was shown last time.
  setSlider(W.slRange, at(W.range, 0));
  setSlider(W.slDamage, at(W.damage, 0));
  setSlider(W.slAccuracy, at(W.accuracy, 0));
  setSlider(W.slUpgRange, at(W.upgRange, 0));
  setSlider(W.slUpgDamage, at(W.upgDamage, 0));
  setSlider(W.slUpgAccuracy, at(W.upgAccuracy, 0));
  show(W.CSliders, true);
  // 7.
  p.setInt(PrefKeys::IsGunBuyed(0), 1);
  // Every marker is cleared before the two chosen ones are lit, so a choice changed since the last
  // opening leaves no second marker behind.
  for (std::size_t i = 0; i < WPrimary.size(); ++i) {  // only the two chosen guns carry a marker
    show(WPrimary[i], false);
    show(WSeconary[i], false);
  }
  show(at(WPrimary, PlayerPref::primarygun), true);
  show(at(WSeconary, PlayerPref::secondarygun), true);
  // 8.
  for (int i = 0; i < static_cast<int>(WLock.size()); ++i) {
    // Ownership comes from the saved profile, so a gun bought in an earlier session loses its lock
    // and price here. The price text is written in either case and is merely hidden for owned
    // guns.
    const bool owned = p.getInt(PrefKeys::IsGunBuyed(i)) != 0;
    show(WLock[static_cast<std::size_t>(i)], !owned);
    show(WPrice[static_cast<std::size_t>(i)], !owned);
    setNumber(WTextPrice[static_cast<std::size_t>(i)], at(W.GunPrice, i));
  }
  // 9. Gun 0 is owned.
  show(W.Buy, false);
  const int level = gunLevel(0);
  showLevelPicture(level);
  setNumber(W.CTxtupgradePrice, at(W.upgradePrice, clampLevel(level)));
  // The button shows for levels 0 to 3; at level 4 there is nothing left to buy.
  show(W.upgrade, level < kTopLevel);
  // 10.
  show(W.primary, true);
  show(W.secondary, true);
  show(W.BtnOtherItem, false);
  show(W.BtnGuns, true);
  // 11. The first run's tour.
  if (tutorialMode()) {
    // The tour runs last because it overrides what the steps above have shown. Guns 0 and 1 are
    // owned already, but their tiles are dressed as locked and priced so that the player can go
    // through buying them; the saved ownership is not touched.
    for (const auto* o : {&W.primary, &W.secondary, &W.BtnOtherItem, &W.BtnGuns}) show(*o, false);
    for (int i = 0; i < 2; ++i) {
      show(at(WPrimary, i), false);
      show(at(WSeconary, i), false);
      show(at(WLock, i), true);
      show(at(WPrice, i), true);
    }
    setPrimaryPictures(true, false);
  }
}

// Makes a gun the current one and redraws the panel for it. The other gun operations take no gun
// number and work on the Gun_Num set here, so this has to run before them for any gun but 0.
void MM_manager::SelectGun(int Gunno) {
  MM_Weapon& W = OBWeapon;
  // A bad number is refused before anything changes, because Gun_Num is later used to build
  // preference keys as well as to index lists.
  if (Gunno < 0 || Gunno >= gunCount()) {
    gw::logLine("SelectGun: no gun " + std::to_string(Gunno));
    return;
  }
  const int g = Gunno;
  Gun_Num = g;
  // The previous model is hidden before the reference moves on; afterwards nothing would remember
  // which one to hide.
  show(CurrentGun, false);
  CurrentGun = at(W.Gun, g);
  show(CurrentGun, true);
  selectionPictures();
  gw::Prefs& p = store();
  // The bars show the base value plus the gain saved by the last upgrade: a base range of 40 with
  // a saved gain of 20 draws 60. The second set of bars below shows the fully upgraded values for
  // comparison.
  setSlider(W.slRange, at(W.range, g) + p.getInt(PrefKeys::PlusRange(g)));
  setSlider(W.slDamage, at(W.damage, g) + p.getInt(PrefKeys::PlusDamage(g)));
  setSlider(W.slAccuracy, at(W.accuracy, g) + p.getInt(PrefKeys::PlusAccuracy(g)));
  setSlider(W.slUpgRange, at(W.upgRange, g));
  setSlider(W.slUpgDamage, at(W.upgDamage, g));
  setSlider(W.slUpgAccuracy, at(W.upgAccuracy, g));
  setText(W.TxtGunName, at(W.GunName, g));
  show(W.CSliders, true);
  const int level = gunLevel(g);
  // An owned gun offers upgrading and carrying, an unowned one only buying. Primary and Secondary
  // test ownership again, so hiding their buttons is not the only guard.
  if (p.getInt(PrefKeys::IsGunBuyed(g)) != 0) {
    show(W.Buy, false);
    show(W.upgrade, level < kTopLevel);
    show(W.primary, true);
    show(W.secondary, true);
    showLevelPicture(level);
  } else {
    show(W.Buy, true);
    show(W.upgrade, false);
    show(W.primary, false);
    show(W.secondary, false);
    setNumber(W.txtCDollerBuy, at(W.GunPrice, g));
    setText(W.TxtCMedalUpgrade, "50");
    // An unowned gun is drawn with the lowest picture, whatever level may be stored for it.
    showLevelPicture(0);
    // A gun with no entry in the currency list counts as priced in cash. Buy_Gun and YesBuyGun use
    // the same fallback, so the price shown and the charge made agree on the currency.
    const bool cash = at(W.IsBuyedByDoller, g, true);
    show(W.CDoller, cash);
    show(W.CMedal, !cash);
  }
  setNumber(W.CTxtupgradePrice, at(W.upgradePrice, clampLevel(level)));
  show(W.CArmor, false);
  show(W.CGarnade, false);
  show(W.BtnOtherItem, false);
  show(W.BtnGuns, true);
}

// Shows the model of the gun that was last current, using Gun_Num, which survives a visit to
// another panel.
void MM_manager::BWeapon() {
  MM_Weapon& W = OBWeapon;
  CurrentGun = at(W.Gun, Gun_Num);
  show(CurrentGun, true);
  setSlider(W.slRange, at(W.range, Gun_Num));
  setSlider(W.slDamage, at(W.damage, Gun_Num));
  setSlider(W.slAccuracy, at(W.accuracy, Gun_Num));
}

// Primary and secondary ---------------------------------------------------------------------------

void MM_manager::Primary() {
  // The old choices are copied first, since the static fields are overwritten below while the old
  // values are still needed for the markers and the swap.
  const int p = PlayerPref::primarygun, s = PlayerPref::secondarygun, g = Gun_Num;
  if (p == g) return;
  // Only an owned gun can be carried (the buttons are hidden for the others).
  if (store().getInt(PrefKeys::IsGunBuyed(g)) == 0) return;
  setPrimaryPictures(true, false);
  // The old markers go off before the new ones come on, as the tiles may overlap: the gun losing
  // one role can be the one gaining the other.
  show(at(WPrimary, p), false);
  show(at(WSeconary, s), false);
  show(at(WPrimary, g), true);
  show(at(WSeconary, g), false);
  // Choosing the gun that is already the secondary swaps the two, so one gun never fills both
  // slots. With primary 0, secondary 1 and gun 1 shown, the result is primary 1 and secondary 0,
  // both saved.
  if (s == g) {
    PlayerPref::secondarygun = p;
    store().setInt(PrefKeys::Secandary, p);
    show(at(WSeconary, p), true);
    PlayerPref::primarygun = g;
    store().setInt(PrefKeys::Primary, g);
  } else {
    show(at(WPrimary, p), false);
    PlayerPref::primarygun = g;
    store().setInt(PrefKeys::Primary, g);
    show(at(WPrimary, g), true);
    // The secondary keeps its gun here, so its marker, switched off above with the others, has to
    // come back.
    show(at(WSeconary, s), true);
  }
}

// The mirror of Primary, with the same ownership test and swap. With primary 0, secondary 1 and
// gun 0 shown, gun 0 becomes the secondary and gun 1 the primary.
void MM_manager::Secondary() {
  const int p = PlayerPref::primarygun, s = PlayerPref::secondarygun, g = Gun_Num;
  if (s == g) return;
  if (store().getInt(PrefKeys::IsGunBuyed(g)) == 0) return;
  setPrimaryPictures(false, true);
  show(at(WPrimary, p), false);
  show(at(WSeconary, s), false);
  show(at(WPrimary, g), false);
  show(at(WSeconary, g), true);
  if (p == g) {
    PlayerPref::primarygun = s;
    store().setInt(PrefKeys::Primary, s);
    show(at(WPrimary, s), true);
    PlayerPref::secondarygun = g;
    store().setInt(PrefKeys::Secandary, g);
  } else {
    PlayerPref::secondarygun = g;
    store().setInt(PrefKeys::Secandary, g);
    show(at(WPrimary, p), true);
  }
}

// Buying a gun ------------------------------------------------------------------------------------

void MM_manager::Buy_Gun() {
  // Only opens a panel: the confirmation if the total covers the price, otherwise the
  // lack-of-money message. Nothing is charged or saved until YesBuyGun. A total equal to the price
  // is enough.
  MM_Weapon& W = OBWeapon;
  const int g = Gun_Num;
  refreshTotals();
  hideLackOfMoney();
  const int price = at(W.GunPrice, g);
  if (at(W.IsBuyedByDoller, g, true)) {
    if (PlayerPref::TotalDoller >= price) {
      show(W.SWantoBuyGun, true);
      auto* platform = gw::platform::platformOf(world());
      // With a platform service that reports no connection, the ADS button on the confirmation is
      // darkened and cannot be pressed. Without any platform service it is left as the scene has
      // it.
      if (platform && !platform->system.reachable()) {
        if (gw::Object* ads = child(W.SWantoBuyGun, "Panel/ADS")) {
          if (auto* img = ads->getComponent<gw::ui::Image>()) img->color = ColorDark;
          if (auto* b = ads->getComponent<gw::ui::Button>()) b->interactable = false;
          if (gw::Object* icon = ads->findChild("icon"))
            if (auto* img = icon->getComponent<gw::ui::Image>()) img->color = ColorLowAlpha;
        }
      }
    } else {
      lackOfMoney("Cash");
    }
  } else if (PlayerPref::TotalMedal >= price) {
    show(W.SWantoBuyGun, true);
  } else {
    lackOfMoney("Medal");
  }
}

// Carries out the purchase for the gun current at this moment, not the one for which the panel was
// opened. All tests come before the first write, so a refusal leaves totals and ownership as they
// were.
void MM_manager::YesBuyGun() {
  MM_Weapon& W = OBWeapon;
  const int g = Gun_Num;
  gw::Prefs& p = store();
  refreshTotals();
  if (p.getInt(PrefKeys::IsGunBuyed(g)) != 0) {  // a second confirmation buys nothing
    show(W.SWantoBuyGun, false);
    return;
  }
  const int price = at(W.GunPrice, g);
  const bool cash = at(W.IsBuyedByDoller, g, true);
  // The total tested is the one that will be charged, chosen by the gun's own currency and not by
  // the button that opened the confirmation.
  if ((cash ? PlayerPref::TotalDoller : PlayerPref::TotalMedal) < price) {
    show(W.SWantoBuyGun, false);
    lackOfMoney(cash ? "Cash" : "Medal");
    return;
  }
  if (cash) {
    // Started before the subtraction because it needs both ends: 500 in cash and a price of 200
    // count from 500 to 300. After the subtraction the same expressions would run from 300 to 100.
    animation_number(PlayerPref::TotalDoller, PlayerPref::TotalDoller - price, "shopCashAnaimation");
    PlayerPref::TotalDoller -= price;
    p.setInt(PrefKeys::TotalDoller, PlayerPref::TotalDoller);
  } else {
    animation_number(PlayerPref::TotalMedal, PlayerPref::TotalMedal - price, "shopMedalAnaimation");
    PlayerPref::TotalMedal -= price;
    p.setInt(PrefKeys::TotalMedal, PlayerPref::TotalMedal);
  }
  // The tile and buttons are updated by hand to the owned state, as neither Open_Waapon nor
  // SelectGun runs again after a purchase.
  show(at(WLock, g), false);
  show(at(WPrice, g), false);
  show(W.Buy, false);
  show(W.upgrade, true);
  show(W.primary, true);
  show(W.secondary, true);
  if (cash) {
    show(W.SWantoBuyGun, false);
    p.setInt(PrefKeys::IsGunBuyed(g), 1);
  } else {
    p.setInt(PrefKeys::IsGunBuyed(g), 1);
    show(W.SWantoBuyGun, false);
  }
  // Level 0 until the next start-up gives it 1.
  showLevelPicture(gunLevel(g));
}

// Upgrading a gun ---------------------------------------------------------------------------------

void MM_manager::WeaponUpgrade(int type) {
  // Opens a confirmation and fills the upgrade preview, without charging or saving. Type 2 is
  // answered and left early; any other value is treated as a cash upgrade.
  MM_Weapon& W = OBWeapon;
  const int g = Gun_Num;
  gw::Prefs& p = store();
  const int level = gunLevel(g);
  refreshTotals();
  setNumber(W.CTxtupgradePrice, at(W.upgradePrice, clampLevel(level)));
  hideLackOfMoney();
  // This shares its confirmation panel with Buy_Gun, so accepting it leads to YesBuyGun, not to
  // YesUpdrage.
  if (type == 2) {
    if (PlayerPref::TotalMedal < at(W.GunPrice, g))
      lackOfMoney("Medal");
    else
      show(W.SWantoBuyGun, true);
    return;
  }
  if (PlayerPref::TotalDoller < at(W.upgradePrice, clampLevel(level)))
    lackOfMoney("Cash");
  else
    show(W.SWantoUpgradeGun, true);
  // The preview, in both cases.
  setSlider(W.slBRange, at(W.range, g) + p.getInt(PrefKeys::PlusRange(g)));
  setSlider(W.slBDamage, at(W.damage, g) + p.getInt(PrefKeys::PlusDamage(g)));
  setSlider(W.slBAccuracy, at(W.accuracy, g) + p.getInt(PrefKeys::PlusAccuracy(g)));
  setSlider(W.slBUpgRange, at(W.upgRange, g));
  setSlider(W.slBUpgDamage, at(W.upgDamage, g));
  setSlider(W.slBUpgAccuracy, at(W.upgAccuracy, g));
  // The gain is worked out from the base and the level held before the upgrade. With base 40 and
  // full 70 a third is 10, so levels 1, 2 and 3 preview 50, 60 and 70. Division truncates: with
  // full 80 a third is 13, and the last step reaches 79.
  plus_range = third(at(W.range, g), at(W.upgRange, g)) * level;
  plus_demage = third(at(W.damage, g), at(W.upgDamage, g)) * level;
  plus_accuracy = third(at(W.accuracy, g), at(W.upgAccuracy, g)) * level;
  setSlider(W.slBPlusRange, at(W.range, g) + plus_range);
  setSlider(W.slBPlusDamage, at(W.damage, g) + plus_demage);
  setSlider(W.slBPlusAccuracy, at(W.accuracy, g) + plus_accuracy);
}

// Commits the upgrade previewed by WeaponUpgrade. Level, price and gains are all read or computed
// again, so the preview's fields are not relied on.
void MM_manager::YesUpdrage(int type) {
  refreshTotals();
  if (type != 1) return;
  MM_Weapon& W = OBWeapon;
  const int g = Gun_Num;
  gw::Prefs& p = store();
  const int level = gunLevel(g);
  // Past the top level there is no price and no picture; an unowned gun has nothing to upgrade.
  if (level < 0 || level >= kTopLevel || p.getInt(PrefKeys::IsGunBuyed(g)) == 0) {
    show(W.SWantoUpgradeGun, false);
    return;
  }
  // No clamp is needed, since the test above leaves only levels 0 to 3.
  const int price = at(W.upgradePrice, level);
  if (PlayerPref::TotalDoller < price) {
    show(W.SWantoUpgradeGun, false);
    lackOfMoney("Cash");
    return;
  }
  setSlider(W.slBRange, at(W.range, g) + p.getInt(PrefKeys::PlusRange(g)));
  setSlider(W.slBDamage, at(W.damage, g) + p.getInt(PrefKeys::PlusDamage(g)));
  setSlider(W.slBAccuracy, at(W.accuracy, g) + p.getInt(PrefKeys::PlusAccuracy(g)));
  setSlider(W.slBUpgRange, at(W.upgRange, g));
  setSlider(W.slBUpgDamage, at(W.upgDamage, g));
  setSlider(W.slBUpgAccuracy, at(W.upgAccuracy, g));
  // The gains of this gun at this level (the preview's, unless another gun was shown since).
  plus_range = third(at(W.range, g), at(W.upgRange, g)) * level;
  plus_demage = third(at(W.damage, g), at(W.upgDamage, g)) * level;
  plus_accuracy = third(at(W.accuracy, g), at(W.upgAccuracy, g)) * level;
  // The saved gain is replaced, not added to, because it already counts from the base value. With
  // a third of 10, going up from level 2 stores 20 over the earlier 10; adding them would give 30,
  // a level too early.
  p.setInt(PrefKeys::PlusRange(g), plus_range);
  p.setInt(PrefKeys::PlusDamage(g), plus_demage);
  p.setInt(PrefKeys::PlusAccuracy(g), plus_accuracy);
  setSlider(W.slRange, at(W.range, g) + plus_range);
  setSlider(W.slDamage, at(W.damage, g) + plus_demage);
  setSlider(W.slAccuracy, at(W.accuracy, g) + plus_accuracy);
  animation_number(PlayerPref::TotalDoller, PlayerPref::TotalDoller - price, "shopCashAnaimation");
  PlayerPref::TotalDoller -= price;
  p.setInt(PrefKeys::TotalDoller, PlayerPref::TotalDoller);
  // The level is raised only after the gains were computed from the old one, so the three steps
  // from level 1 to 4 give one, two and three thirds.
  p.setInt(PrefKeys::upgrade(g), level + 1);
  show(W.upgrade, level + 1 < kTopLevel);
  showLevelPicture(level + 1);
  // On reaching level 4 this reads entry 4 of the price list; if the list ends at 3, at() gives 0
  // instead of reading past the end. The button is hidden by then.
  setNumber(W.CTxtupgradePrice, at(W.upgradePrice, level + 1));
  show(W.SWantoUpgradeGun, false);
}

// Grenade and armor -------------------------------------------------------------------------------

void MM_manager::openOtherItem(const std::string& type) {
  // Switches the panel from guns to an item. Gun_Num stays as it was, so returning to the guns can
  // show the same one.
  MM_Weapon& W = OBWeapon;
  gw::Prefs& p = store();
  // The grenade key stands for both items: when it is absent both levels start at 1, and when it
  // is present neither is touched, so later openings keep bought upgrades.
  if (!p.hasKey(PrefKeys::upgradegrenade)) {
    p.setInt(PrefKeys::upgradegrenade, 1);
    p.setInt(PrefKeys::upgradearmor, 1);
  }
  // The buy and upgrade operations take no argument and read otheritem, so it must be set before
  // any of their buttons is used.
  itemtype = otheritem = otheritemtype = type;
  const int level = p.getInt(itemKey(type));
  show(W.ItemUpgrade, level < kTopLevel);
  if (gw::Object* price = child(W.ItemUpgrade, "price"))
    if (auto* t = price->getComponent<gw::ui::Text>())
      t->text = std::to_string(at(W.OtherItemPrice, clampLevel(level)));
  showLevelPicture(level);
  setNumber(W.CTxtupgradePrice, at(W.upgradePrice, clampLevel(level)));
  // The buy button's price is the shown item's.
  if (gw::Object* label = child(W.BtnOtherItem, "BuyItem/Price"))
    if (auto* t = label->getComponent<gw::ui::Text>())
      t->text = "$" + std::to_string(type == "armor" ? W.ArmorPrice : W.grenadePrice);
  if (type == "grenade") {
    setText(W.TxtGunName, "GRENADE");
    show(W.CGarnade, true);
    show(W.CArmor, false);
  } else if (type == "armor") {
    setText(W.TxtGunName, "ARMOR");
    show(W.CArmor, true);
    show(W.CGarnade, false);
  } else {
    // An unknown type leaves the gun model, the bars and the buttons in place, though the level
    // picture and prices were already redrawn.
    return;
  }
  show(CurrentGun, false);
  show(W.CSliders, false);
  show(W.primary, false);
  show(W.secondary, false);
  show(W.BtnOtherItem, true);
  show(W.BtnGuns, false);
}

// Both item pictures are hidden first, because the confirmation panel is shared and would
// otherwise still show the item asked about last time.
void MM_manager::Buy_OtherItem() {
  MM_Weapon& W = OBWeapon;
  refreshTotals();
  showChild(W.SWantoBuyOtherItem, "Panel/Grenade", false);
  showChild(W.SWantoBuyOtherItem, "Panel/Armor", false);
  hideLackOfMoney();
  if (otheritem == "grenade") {
    if (PlayerPref::TotalDoller < W.grenadePrice) {
      lackOfMoney("Grenade");
    } else {
      show(W.SWantoBuyOtherItem, true);
      showChild(W.SWantoBuyOtherItem, "Panel/Grenade", true);
    }
  } else if (otheritem == "armor") {
    if (PlayerPref::TotalDoller < W.ArmorPrice) {
      lackOfMoney("Armor");
    } else {
      show(W.SWantoBuyOtherItem, true);
      showChild(W.SWantoBuyOtherItem, "Panel/Armor", true);
    }
  }
}

// Buys one piece per confirmation. With 500 in cash, a price of 150 and 2 grenades, it leaves 350
// and 3, written to the session, the profile and the labels. The cash label is set directly here,
// without a count-up.
void MM_manager::YesBuyOtherItem() {
  MM_Weapon& W = OBWeapon;
  gw::Prefs& p = store();
  refreshTotals();
  // The counts are read from the profile before adding one, so a stale session value cannot
  // overwrite the saved number.
  PlayerPref::TotalArmor = p.getInt(PrefKeys::TotalArmor);
  PlayerPref::TotalGrenade = p.getInt(PrefKeys::TotalGarnade);
  const bool grenade = otheritem == "grenade";
  if (!grenade && otheritem != "armor") return;
  const int price = grenade ? W.grenadePrice : W.ArmorPrice;
  if (PlayerPref::TotalDoller < price) {
    show(W.SWantoBuyOtherItem, false);
    lackOfMoney(grenade ? "Grenade" : "Armor");
    return;
  }
  PlayerPref::TotalDoller -= price;
  p.setInt(PrefKeys::TotalDoller, PlayerPref::TotalDoller);
  setNumber(W.TxtTotalDaller, PlayerPref::TotalDoller);
  show(W.SWantoBuyOtherItem, false);
  if (grenade) {
    PlayerPref::TotalGrenade += 1;
    TotalGrenade = PlayerPref::TotalGrenade;
    p.setInt(PrefKeys::TotalGarnade, PlayerPref::TotalGrenade);
    setNumber(W.TxtTotalGarnade, PlayerPref::TotalGrenade);
  } else {
    PlayerPref::TotalArmor += 1;
    TotalArmor = PlayerPref::TotalArmor;
    p.setInt(PrefKeys::TotalArmor, PlayerPref::TotalArmor);
    setNumber(W.TxtTotalArmor, PlayerPref::TotalArmor);
  }
}

// Tests the session's medals as they stand, without reading the profile; YesUpgradeItem reads the
// saved total and tests again before charging.
void MM_manager::ItemUpgrade() {
  MM_Weapon& W = OBWeapon;
  hideLackOfMoney();
  const int level = store().getInt(itemKey(otheritem));
  if (PlayerPref::TotalMedal < at(W.OtherItemPrice, clampLevel(level))) {
    lackOfMoney("Medal");
  } else {
    show(W.SWantoUpgradeItem, true);
    showChild(W.SWantoUpgradeItem, "Panel/ADS", true);
  }
}

// Items are upgraded with medals, unlike guns, which take cash, and only the level is saved: there
// are no stat gains to store.
void MM_manager::YesUpgradeItem() {
  MM_Weapon& W = OBWeapon;
  gw::Prefs& p = store();
  refreshTotals();
  const int level = p.getInt(itemKey(otheritem));
  // The type is tested as well as the level, since itemKey would otherwise build a key from
  // whatever text is held, such as an empty one before the first item is opened.
  if ((otheritem != "grenade" && otheritem != "armor") || level < 0 || level >= kTopLevel) {
    show(W.SWantoUpgradeItem, false);
    return;
  }
  const int price = at(W.OtherItemPrice, level);
  if (PlayerPref::TotalMedal < price) {
    show(W.SWantoUpgradeItem, false);
    lackOfMoney("Medal");
    return;
  }
  animation_number(PlayerPref::TotalMedal, PlayerPref::TotalMedal - price, "shopMedalAnaimation");
  PlayerPref::TotalMedal -= price;
  p.setInt(PrefKeys::TotalMedal, PlayerPref::TotalMedal);
  p.setInt(itemKey(otheritem), level + 1);
  show(W.ItemUpgrade, level + 1 < kTopLevel);
  showLevelPicture(level + 1);
  setNumber(W.CTxtupgradePrice, at(W.upgradePrice, level + 1));
  show(W.SWantoUpgradeItem, false);
  if (gw::Object* label = child(W.ItemUpgrade, "price"))
    if (auto* t = label->getComponent<gw::ui::Text>())
      t->text = std::to_string(at(W.OtherItemPrice, level + 1));
}

// The first run's pretend purchases ------------------------------------------------------------

void MM_manager::Tutorial_Gun1() {
  // They spend the first run's grant; pressed again (a second tour in the same start-up) they
  // take what is left, never below zero.
  const int spent = std::clamp(PlayerPref::TotalDoller, 0, 100);
  // With 250 in cash this counts down to 150; with 30 left it takes the 30 and ends at 0. No gun
  // is unlocked or marked as owned, as the starting guns already are.
  animation_number(PlayerPref::TotalDoller, PlayerPref::TotalDoller - spent, "shopCashAnaimation");
  PlayerPref::TotalDoller -= spent;
  store().setInt(PrefKeys::TotalDoller, PlayerPref::TotalDoller);
}

// The medal counterpart of Tutorial_Gun1. It also draws the secondary button as selected, which
// changes the pictures only and not the saved choice.
void MM_manager::Tutorial_Gun2() {
  setPrimaryPictures(false, true);
  const int spent = std::clamp(PlayerPref::TotalMedal, 0, 100);
  animation_number(PlayerPref::TotalMedal, PlayerPref::TotalMedal - spent, "shopMedalAnaimation");
  PlayerPref::TotalMedal -= spent;
  store().setInt(PrefKeys::TotalMedal, PlayerPref::TotalMedal);
}

// Count-up steps ----------------------------------------------------------------------------------

void MM_manager::shopCashAnaimation(float newvalue) {
  // Called with each value of the count-up. The cast drops the fraction, so 299.7 is shown as 299.
  // Only the label changes here; the real total was already saved by the method that started the
  // count.
  setNumber(OBWeapon.TxtTotalDaller, static_cast<int>(newvalue));
  if (auto* nav = object().getComponent<MM_Animation>()) nav->ShopCashA();
}

// The same step for medals. The panel animation lives on a neighbouring component of this object
// and is skipped if there is none, while the number is still updated.
void MM_manager::shopMedalAnaimation(float newvalue) {
  setNumber(OBWeapon.TxtTotalMedal, static_cast<int>(newvalue));
  if (auto* nav = object().getComponent<MM_Animation>()) nav->ShopMedalA();
}
