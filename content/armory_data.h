// The armory's catalogue, content/data/armory.json: the seven guns of the kit in the kit's order
// (shop gun g is kit weapon g + 2), each with its display name, currency and price, and its base
// and full-upgrade range, damage and accuracy (the armory's bars, 0 to 100); the cash price of a
// gun upgrade by the gun's level (levels 0 to 4), the medal price of an item upgrade by the item's
// level, and the cash prices of one grenade and one armor.
//
//   { "guns": [ { "kit": "Sniper", "GunName": "SNIPER", "IsBuyedByDoller": true, "GunPrice": 0,
//                 "range": 70, "damage": 75, "accuracy": 85,
//                 "upgRange": 91, "upgDamage": 97, "upgAccuracy": 95 }, ... seven ... ],
//     "upgradePrice": [5 whole numbers], "OtherItemPrice": [5 whole numbers],
//     "grenadePrice": 60, "ArmorPrice": 80 }
//
// "kit" must name the kit's gun of that place; prices are whole numbers of 0 or more, bars 0 to
// 100, and a full-upgrade bar is not below its base. A missing or mistyped field fails the load with
// one log line naming the file and the field ("guns[3].GunPrice").
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

struct ArmoryCatalog {
  std::vector<std::string> kit;  // the kit's gun names, in kit order
  std::vector<std::string> GunName;
  std::vector<bool> IsBuyedByDoller;
  std::vector<int> GunPrice;
  std::vector<int> range, damage, accuracy;
  std::vector<int> upgRange, upgDamage, upgAccuracy;
  std::vector<int> upgradePrice;
  std::vector<int> OtherItemPrice;
  int grenadePrice = 100;
  int ArmorPrice = 100;
};

std::optional<ArmoryCatalog> parseArmoryCatalog(std::string_view text, std::string_view fileName);
// The shipped file, read once per process. When it does not load (its line is logged) the armory
// holds the two starting guns at no price and nothing more.
const ArmoryCatalog& armoryCatalog();

}  // namespace content
