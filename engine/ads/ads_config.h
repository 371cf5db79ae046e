// The ad configuration the game ships in a data file: production and test ad-unit ids of the three
// formats and the test devices registered with the SDK. A missing or malformed file falls back to
// the built-in test set (test units in both roles, so a broken file never serves live ads), with
// one log line saying why.
//
// File shape (every field required):
//   { "adUnits": { "production": { "interstitial": id, "rewarded": id, "appOpen": id },
//                  "test":       { "interstitial": id, "rewarded": id, "appOpen": id } },
//     "testDevices": [ device, ... ] }
// An ad-unit id is "<publisher>/<ten digits>", e.g. "ca-app-pub-3940256099942544/1033173712";
// a device is a hyphenated hexadecimal identifier of 8-4-4-4-12 digits.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/ad_types.h"

namespace gw::ads {

struct AdUnitIds {
  std::string interstitial;
  std::string rewarded;
  std::string appOpen;
  const std::string& of(AdFormat format) const;
  std::string& of(AdFormat format);
};

struct AdsConfig {
  AdUnitIds production;
  AdUnitIds test;
  std::vector<std::string> testDevices;
  bool builtIn = false;  // true when the fallback set is in use
};

// The ad network's public test units and our test devices.
AdsConfig builtInAdsConfig();
// Never fails: falls back to builtInAdsConfig() with one line naming the file (and the field).
AdsConfig loadAdsConfig(const std::filesystem::path& file);

bool isAdUnitId(std::string_view text);
bool isDeviceId(std::string_view text);

}  // namespace gw::ads
