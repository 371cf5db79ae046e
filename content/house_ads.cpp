#include "content/house_ads.h"

#include <cctype>
#include <string>

#include "content/armory_data.h"
#include "content/level_data.h"
#include "content/level_ui.h"
#include "game/mission/AllMissionInfo.h"

namespace content {

namespace {
std::string upper(std::string s) {
  // toupper is undefined for negative values, which a plain char may hold for bytes outside ASCII,
  // hence the cast to unsigned char first.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::vector<gw::ads::HouseCreative> houseAdCreatives() {
  std::vector<gw::ads::HouseCreative> out;
  AllMissionInfo tables;
  fillMissionTables(tables);
  for (std::size_t i = 0; i < tables.count(); ++i) {
    gw::ads::HouseCreative c;
    c.title = upper(tables.MissionName[i]);
    c.picture = "MISSION " + std::to_string(i + 1);
    c.poster = wrapText(tables.MissionTask[i] + ". " + tables.MissionLocation[i] + ".", 56);
    c.action = "PLAY NOW";
    out.push_back(std::move(c));
  }
  const ArmoryCatalog& guns = armoryCatalog();
  for (std::size_t i = 0; i < guns.GunName.size(); ++i) {
    gw::ads::HouseCreative c;
    c.title = "THE " + upper(guns.GunName[i]);
    c.picture = upper(guns.GunName[i]);
    const bool cash = i < guns.IsBuyedByDoller.size() && guns.IsBuyedByDoller[i];
    const int price = i < guns.GunPrice.size() ? guns.GunPrice[i] : 0;
    // A price of 500 reads "for $500" in cash and "for 500 medals" otherwise; a price of 0 gives
    // the "Yours from the start" text.
    c.poster = wrapText(
        price > 0 ? "Waiting in the Armory for " + std::string(cash ? "$" : "") + std::to_string(price) +
                        (cash ? "" : " medals") + ". Upgrade its range, damage and accuracy."
                  : "Yours from the start. Upgrade its range, damage and accuracy in the Armory.",
        56);
    c.action = "GET IT";
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace content
