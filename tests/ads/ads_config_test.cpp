// The ad configuration file: present, missing and malformed files, and the shipped one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/ads/ads_config.h"
#include "engine/core/log.h"

namespace gw::ads {
namespace {

// The baseline that the malformed cases are derived from. All six unit ids end in a different
// number, so a loader that swaps production with test, or one format with another, fails the
// comparisons below.
const char* kGoodFile = R"({
  "adUnits": {
    "production": {"interstitial": "ca-app-pub-1111111111111111/2222222222",
                   "rewarded": "ca-app-pub-1111111111111111/3333333333",
                   "appOpen": "ca-app-pub-1111111111111111/4444444444"},
    "test": {"interstitial": "ca-app-pub-9999999999999999/5555555555",
             "rewarded": "ca-app-pub-9999999999999999/6666666666",
             "appOpen": "ca-app-pub-9999999999999999/7777777777"}
  },
  "testDevices": ["0123ABCD-4567-89EF-0123-456789ABCDEF", "fedcba98-7654-3210-fedc-ba9876543210"]
})";

// One row of the table. builtIn picks which half of the test body runs: the parsed values, or the
// fallback and its log line. The pointers are not copies, so the text behind them must live until
// the tests have run.
struct ConfigCase {
  const char* name;
  const char* text;  // nullptr: no file
  bool builtIn;
  const char* lineMentions;  // the one line must name this field or fault ("" for no line)
};

// The case name is part of the path, so no two cases of a run share a file.
class AdsConfigFile : public ::testing::TestWithParam<ConfigCase> {
 protected:
  std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("gw_ads_config_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
       GetParam().name + ".json");
  // Removing a file that does not exist just returns false, so the Missing case passes through
  // here too.
  void TearDown() override { std::filesystem::remove(file); }
};

TEST_P(AdsConfigFile, LoadsOrFallsBackWithOneLine) {
  const auto& c = GetParam();
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before loadAdsConfig reads it.
  if (c.text) std::ofstream(file) << c.text;
  const auto before = gw::logCount();
  const AdsConfig config = loadAdsConfig(file);
  EXPECT_EQ(config.builtIn, c.builtIn);
  const auto lines = gw::logSince(before);
  if (!c.builtIn) {
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(config.production.rewarded, "ca-app-pub-1111111111111111/3333333333");
    EXPECT_EQ(config.test.of(AdFormat::AppOpen), "ca-app-pub-9999999999999999/7777777777");
    EXPECT_EQ(config.testDevices, (std::vector<std::string>{"0123ABCD-4567-89EF-0123-456789ABCDEF",
                                                            "fedcba98-7654-3210-fedc-ba9876543210"}));
    return;
  }
  // Fatal on purpose: the next lines index lines[0].
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(c.lineMentions), std::string::npos) << lines[0];
  // One bad field rejects the whole file. BadDevice has six good units, yet its production units
  // come from the fallback as well.
  const AdsConfig fallback = builtInAdsConfig();
  EXPECT_EQ(config.test.interstitial, fallback.test.interstitial);
  EXPECT_EQ(config.production.rewarded, fallback.test.rewarded);  // never live units by accident
  EXPECT_EQ(config.testDevices, fallback.testDevices);
}

// Changes the first match only. If the pattern is no longer in the text, find gives npos and
// replace throws std::out_of_range, so an edit of kGoodFile cannot quietly turn a bad case into a
// good one.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}
// Cuts the unit number from ten digits to three. These strings have static lifetime because the
// rows keep only their c_str().
const std::string kBadUnit = replaced(kGoodFile, "9999999999999999/6666666666", "9999999999999999/666");
// The last hex digit of the group becomes a g in the second device, hence index 1 in the expected
// line.
const std::string kBadDevice = replaced(kGoodFile, "fedcba98-7654-3210", "fedcba98-7654-321g");
// The file stays valid JSON with a renamed key, so this checks that an absent list is refused and
// not read as an empty one.
const std::string kNoDevices = replaced(kGoodFile, "\"testDevices\"", "\"devices\"");
const std::string kNoProduction = replaced(kGoodFile, "\"production\"", "\"live\"");

// The expected field names include their quotes, so "testDevices" does not match a line about
// "testDevices[1]". The last argument turns the row's name into the test's suffix, which must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, AdsConfigFile,
    ::testing::Values(ConfigCase{"Present", kGoodFile, false, ""},
                      ConfigCase{"Missing", nullptr, true, "not found"},
                      ConfigCase{"NotJson", "{\"adUnits\": {", true, "not valid JSON"},
                      ConfigCase{"NotAnObject", "[1, 2]", true, "top level"},
                      ConfigCase{"ShortUnitNumber", kBadUnit.c_str(), true, "\"adUnits.test.rewarded\""},
                      ConfigCase{"BadDevice", kBadDevice.c_str(), true, "\"testDevices[1]\""},
                      ConfigCase{"NoDevices", kNoDevices.c_str(), true, "\"testDevices\""},
                      ConfigCase{"NoProduction", kNoProduction.c_str(), true, "\"adUnits.production\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsConfig, ShippedFileIsValid) {
  const char* root = std::getenv("GW_SOURCE_DIR");
  // The environment variable wins over the path compiled in.
  if (!root) root = GW_ADS_SOURCE_DIR;
  const auto before = gw::logCount();
  const AdsConfig config = loadAdsConfig(std::filesystem::path(root) / "content/data/ads.json");
  // A missing or malformed file yields the built-in set and no exception, so this flag and the
  // unchanged log count are what show that the shipped file itself was accepted.
  EXPECT_FALSE(config.builtIn);
  EXPECT_EQ(gw::logCount(), before);
  EXPECT_EQ(config.testDevices.size(), 2u);
  EXPECT_NE(config.production.interstitial, config.test.interstitial);
}

TEST(AdsConfig, IdShapes) {
  const AdsConfig b = builtInAdsConfig();
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
    EXPECT_TRUE(isAdUnitId(b.test.of(f)));
  for (const auto& d : b.testDevices) EXPECT_TRUE(isDeviceId(d));
  EXPECT_FALSE(isAdUnitId("/1234567890"));
  // Eleven digits after the slash, where the ids in kGoodFile have ten.
  EXPECT_FALSE(isAdUnitId("ca-app-pub-1/12345678901"));
  EXPECT_FALSE(isAdUnitId("ca app/1234567890"));
  EXPECT_FALSE(isDeviceId("0123ABCD456789EF0123456789ABCDEF"));
  // 36 characters, as many as a good id has, but the last is a dash; a check of the length alone
  // would accept it.
  EXPECT_FALSE(isDeviceId("0123ABCD-4567-89EF-0123-456789ABCDE-"));
}

}  // namespace
}  // namespace gw::ads
