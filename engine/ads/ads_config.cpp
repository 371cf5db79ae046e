/*
 * Produces the ad configuration from a JSON file or from the built-in set. loadAdsConfig opens and
 * parses the file, then readConfig checks and copies it field by field, stopping at the first
 * problem. A failure at any of these stages logs one line and returns builtInAdsConfig(), so the
 * caller gets one source or the other, never a mix.
 */
#include "engine/ads/ads_config.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace gw::ads {

const std::string& AdUnitIds::of(AdFormat format) const {
  switch (format) {
    case AdFormat::Interstitial:
      return interstitial;
    case AdFormat::Rewarded:
      return rewarded;
    case AdFormat::AppOpen:
      return appOpen;
  }
  return interstitial;
}

std::string& AdUnitIds::of(AdFormat format) {
  // Reuses the const overload's switch. Casting const away is valid because this overload is only
  // called on a non-const object.
  return const_cast<std::string&>(static_cast<const AdUnitIds&>(*this).of(format));
}

AdsConfig builtInAdsConfig() {
  AdsConfig c;
  c.test.interstitial = "ca-app-pub-3940256099942544/1033173712";
  c.test.rewarded = "ca-app-pub-3940256099942544/5224354917";
  c.test.appOpen = "ca-app-pub-3940256099942544/9257395921";
  // Must follow the three test assignments, since it copies their values.
  c.production = c.test;
  c.testDevices = {"7D1C5E3A-2B9F-4C68-A0E4-5F3B8D2C1A97", "E4A09B76-3C1D-4F25-8B6E-9A7D0C2E5F13"};
  c.builtIn = true;
  return c;
}

bool isAdUnitId(std::string_view text) {
  auto slash = text.find('/');
  // Splits at the first slash and rejects an empty publisher. A second slash ends up in the unit
  // part and fails the digit check: "pub/12345/6789" leaves "12345/6789", ten characters but not
  // ten digits.
  if (slash == std::string_view::npos || slash == 0) return false;
  for (char ch : text.substr(0, slash))
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '-')) return false;
  auto unit = text.substr(slash + 1);
  if (unit.size() != 10) return false;
  for (char ch : unit)
    if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
  return true;
}

bool isDeviceId(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Offsets of the hyphens in 8-4-4-4-12: 8, then 8+1+4 = 13, 18 and 23. With 32 digits and 4
    // hyphens the length is 36.
    const bool hyphenAt = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphenAt ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

namespace {

// The first problem found, as "field \"x\" ..." text; empty when the file is fine.
std::string readConfig(const nlohmann::json& root, AdsConfig& out) {
  if (!root.is_object()) return "the top level must be an object";
  // contains() has to come first: operator[] on a const json must not be given a missing key.
  if (!root.contains("adUnits") || !root["adUnits"].is_object()) return "field \"adUnits\" must be an object";
  const auto& units = root["adUnits"];
  for (const char* role : {"production", "test"}) {
    const std::string path = std::string("adUnits.") + role;
    if (!units.contains(role) || !units[role].is_object()) return "field \"" + path + "\" must be an object";
    AdUnitIds& ids = std::string_view(role) == "production" ? out.production : out.test;
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
      const std::string key(formatName(f));
      const auto& node = units[role];
      // is_string() guards get<std::string>(), which throws a type error on other values, and
      // loadAdsConfig catches only parse errors.
      if (!node.contains(key) || !node[key].is_string() || !isAdUnitId(node[key].get<std::string>()))
        return "field \"" + path + "." + key + "\" must be an ad-unit id \"<publisher>/<ten digits>\"";
      // Writes to out before the rest is checked, so after a reported problem out may be half
      // filled and must be discarded.
      ids.of(f) = node[key].get<std::string>();
    }
  }
  // The array is required but may be empty.
  if (!root.contains("testDevices") || !root["testDevices"].is_array())
    return "field \"testDevices\" must be an array";
  const auto& devices = root["testDevices"];
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (!devices[i].is_string() || !isDeviceId(devices[i].get<std::string>()))
      return "field \"testDevices[" + std::to_string(i) + "]\" must be an 8-4-4-4-12 hexadecimal identifier";
    out.testDevices.push_back(devices[i].get<std::string>());
  }
  return {};
}

}  // namespace

AdsConfig loadAdsConfig(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    logLine("ads config: " + name + " not found; using the built-in test ad units");
    return builtInAdsConfig();
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json root;
  try {
    // An empty file also lands in the catch below, as empty text is not valid JSON.
    root = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    logLine("ads config: " + name + " is not valid JSON (at byte " + std::to_string(e.byte) +
            "); using the built-in test ad units");
    return builtInAdsConfig();
  }
  AdsConfig config;
  if (auto problem = readConfig(root, config); !problem.empty()) {
    logLine("ads config: " + name + ": " + problem + "; using the built-in test ad units");
    return builtInAdsConfig();
  }
  return config;
}

}  // namespace gw::ads
