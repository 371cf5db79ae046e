// The house advertisements promise only what the game has: each mission of the tables and each
// gun of the armory, by their own names, and nothing else.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/armory_data.h"
#include "content/house_ads.h"
#include "content/level_data.h"
#include "game/mission/AllMissionInfo.h"

namespace {

// Builds the set of titles the game can back up, from the mission tables and the armory catalogue,
// and compares it with the titles of the advertisements. Both sides are put in capitals here, as
// the advertisements write them.
std::string upper(std::string s) {
  // toupper is undefined for negative values, which a plain char may hold, hence the unsigned
  // cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(HouseAds, AdvertiseEveryMissionAndGunOfTheGameAndNothingElse) {
  AllMissionInfo tables;
  content::fillMissionTables(tables);
  const content::ArmoryCatalog& guns = content::armoryCatalog();
  std::set<std::string> real;
  for (std::size_t i = 0; i < tables.count(); ++i) real.insert(upper(tables.MissionName[i]));
  // A gun's title carries "THE " in front; a mission's is its bare name.
  for (const std::string& g : guns.GunName) real.insert("THE " + upper(g));

  const auto ads = content::houseAdCreatives();
  // The count matters beside the comparison of sets below, because a set would swallow an
  // advertisement made twice.
  ASSERT_EQ(ads.size(), tables.count() + guns.GunName.size());
  std::set<std::string> titles;
  for (const auto& ad : ads) {
    EXPECT_TRUE(real.count(ad.title)) << ad.title << " is not in the game";
    EXPECT_FALSE(ad.poster.empty()) << ad.title;
    EXPECT_FALSE(ad.picture.empty()) << ad.title;
    EXPECT_FALSE(ad.action.empty()) << ad.title;
    // Steps through the blurb line by line; the last line ends at the text's end instead of a
    // newline.
    for (std::size_t start = 0, end; start <= ad.poster.size(); start = end + 1) {
      end = ad.poster.find('\n', start);
      if (end == std::string::npos) end = ad.poster.size();
      EXPECT_LE(end - start, 56u) << "the blurb is broken into lines that fit: " << ad.poster;
    }
    titles.insert(ad.title);
  }
  EXPECT_EQ(titles, real);
  EXPECT_EQ(ads.front().picture, "MISSION 1");
}

}  // namespace
