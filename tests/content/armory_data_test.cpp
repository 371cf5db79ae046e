// The armory's catalogue file: the shipped one holds the kit's seven guns in the kit's order; a
// broken one fails with one line naming the file and the field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/armory_data.h"
#include "engine/core/log.h"
#include "kit/player_rig.h"

namespace {

// Runs the armory catalogue parser over the shipped JSON and over edited copies of it. The first
// test reads the parsed fields directly. The second damages one thing at a time, feeds the text
// back to the parser and reads the log to see how the failure was told. Both start from this
// function, which looks under GW_SOURCE_DIR, or under the current directory when that is unset.
std::string shippedText() {
  const char* root = std::getenv("GW_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/content/data/armory.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ArmoryData, ShippedCatalogueHoldsTheKitsGunsInOrder) {
  auto c = content::parseArmoryCatalog(shippedText(), "armory.json");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->kit, kit::gunNames());
  EXPECT_EQ(c->GunPrice[0], 0);
  EXPECT_EQ(c->GunPrice[1], 0);
  EXPECT_EQ(c->upgradePrice.size(), 5u);
  EXPECT_EQ(c->OtherItemPrice.size(), 5u);
  EXPECT_TRUE(c->IsBuyedByDoller[2]);
  EXPECT_FALSE(c->IsBuyedByDoller[6]) << "the last guns are paid in medals";
}

TEST(ArmoryData, BrokenCataloguesFailWithOneLineNamingFileAndField) {
  const nlohmann::json good = nlohmann::json::parse(shippedText());
  struct Case {
    void (*edit)(nlohmann::json&);
    const char* field;
  };
  // The field names keep their quotes, so "guns" is not satisfied by a line about "guns[2].kit".
  // Swapping entries 2 and 3 puts both out of the kit's order, and the line must name the first of
  // them. Erasing entry 6 leaves six guns, which is a fault of the list itself.
  const Case cases[] = {
      {[](nlohmann::json& j) { j.erase("guns"); }, "\"guns\""},
      {[](nlohmann::json& j) { j["guns"].erase(6); }, "\"guns\""},
      {[](nlohmann::json& j) { std::swap(j["guns"][2], j["guns"][3]); }, "\"guns[2].kit\""},
      {[](nlohmann::json& j) { j["guns"][3]["GunPrice"] = -5; }, "\"guns[3].GunPrice\""},
      {[](nlohmann::json& j) { j["guns"][3].erase("GunName"); }, "\"guns[3].GunName\""},
      {[](nlohmann::json& j) { j["guns"][4]["IsBuyedByDoller"] = 1; }, "\"guns[4].IsBuyedByDoller\""},
      {[](nlohmann::json& j) { j["guns"][5]["damage"] = 140; }, "\"guns[5].damage\""},
      {[](nlohmann::json& j) { j["guns"][5]["upgRange"] = 1; }, "\"guns[5].upgRange\""},
      {[](nlohmann::json& j) {
         j["upgradePrice"] = {1, 2, 3};
       },
       "\"upgradePrice\""},
      {[](nlohmann::json& j) { j["OtherItemPrice"][2] = "ten"; }, "\"OtherItemPrice[2]\""},
      {[](nlohmann::json& j) { j.erase("grenadePrice"); }, "\"grenadePrice\""},
      {[](nlohmann::json& j) { j["ArmorPrice"] = 2.5; }, "\"ArmorPrice\""},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the edits from adding up.
    nlohmann::json j = good;
    c.edit(j);
    const std::size_t before = gw::logCount();
    EXPECT_FALSE(content::parseArmoryCatalog(j.dump(), "data/armory.json").has_value()) << c.field;
    const auto lines = gw::logSince(before);
    ASSERT_EQ(lines.size(), 1u) << c.field;
    EXPECT_NE(lines[0].find("data/armory.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.field), std::string::npos) << lines[0];
  }
  // Text cut off after the brace has no field to name, so the number of lines is checked alone.
  const std::size_t before = gw::logCount();
  EXPECT_FALSE(content::parseArmoryCatalog("{", "data/armory.json").has_value());
  EXPECT_EQ(gw::logSince(before).size(), 1u);
}

}  // namespace
