// The armory's holder record (the manager's OBWeapon): the gun catalogue, its price tables and the
// armory panel's widgets. Guns are shop indices g = 0, 1, ...; shop gun g is the kit's weapon
// g + 2. The catalogue is filled by the scene from content/data/armory.json.
#pragma once
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/ui/widgets.h"

struct MM_Weapon {
  GW_RECORD(MM_Weapon)

 public:
  using TextRef = gw::Ref<gw::ui::Text>;
  using SliderRef = gw::Ref<gw::ui::Slider>;

  // Catalogue and price tables.
  std::vector<gw::ObjectRef> Gun;     // each gun's model on its stand; one shown at a time
  std::vector<std::string> GunName;   // display names
  std::vector<bool> IsBuyedByDoller;  // true: priced in cash; false: in medals
  std::vector<int> GunPrice;
  std::vector<int> range, damage, accuracy;           // base bars, 0..100
  std::vector<int> upgRange, upgDamage, upgAccuracy;  // bars at full upgrade
  std::vector<int> upgradePrice;                      // cash price of a gun upgrade, by the gun's level 0..4
  std::vector<int> OtherItemPrice;  // medal price of an item upgrade, by the item's level 0..4
  int grenadePrice = 100;           // cash, one grenade
  int ArmorPrice = 100;             // cash, one armor

  // Sliders: the shown gun now and at full upgrade; in the upgrade confirmation now, after this
  // upgrade and at full upgrade.
  SliderRef slRange, slDamage, slAccuracy, slUpgRange, slUpgDamage, slUpgAccuracy;
  SliderRef slBRange, slBDamage, slBAccuracy, slBPlusRange, slBPlusDamage, slBPlusAccuracy;
  SliderRef slBUpgRange, slBUpgDamage, slBUpgAccuracy;

  // Labels.
  TextRef TxtTotalDaller;
  TextRef TxtTotalMedal;
  TextRef TxtTotalGarnade;
  TextRef TxtTotalArmor;
  TextRef TxtGunName;
  TextRef txtCDollerBuy;     // price of the shown unowned gun
  TextRef TxtCMedalUpgrade;  // the medal alternative's label
  TextRef CTxtupgradePrice;  // price of the next upgrade

  // Buttons and objects. `primary` and `secondary` carry an image showing Select_Pr_Sec when in
  // force and UnSelect_Pr_Sec otherwise.
  gw::ObjectRef Buy, upgrade, ItemUpgrade, primary, secondary, CDoller, CMedal;
  std::vector<gw::ObjectRef> CUpdrage;  // level pictures, levels 0..4
  gw::ObjectRef CSliders, CGarnade, CArmor, BtnGuns, BtnOtherItem;
  std::vector<gw::ObjectRef> GunPanel;  // the gun tiles, one per gun
  std::string Select_Pr_Sec = "selected";
  std::string UnSelect_Pr_Sec = "unselected";

  // Confirmations, each with a child "Panel"; and the lack-of-money panel whose "Panel" holds the
  // four messages "Cash", "Medal", "Grenade" and "Armor".
  gw::ObjectRef SWantoBuyGun, SWantoBuyOtherItem, SWantoUpgradeGun, SWantoUpgradeItem, LOfMondy;

  static void bind(gw::Binder<MM_Weapon>& b);
};
