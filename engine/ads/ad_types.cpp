/*
 * Turns ad formats and error codes into fixed text, and errors into JSON. formatName holds the
 * format names: formatFromName searches its results, so the two directions cannot disagree. Both
 * error classes build on errorJson, the load error appending its response info.
 */
#include "engine/ads/ad_types.h"

#include <nlohmann/json.hpp>

namespace gw::ads {

std::string_view formatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::AppOpen:
      return "appOpen";
  }
  return "unknown";
}

std::optional<AdFormat> formatFromName(std::string_view name) {
  // A new format must be added here as well, or its name gives nullopt. The match is exact and
  // case-sensitive.
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
    if (formatName(f) == name) return f;
  return std::nullopt;
}

AdError::AdError(int code, std::string message, std::string domain)
    : code_(code), message_(std::move(message)), domain_(std::move(domain)) {}

namespace {
// ordered_json keeps insertion order; the plain json type would sort the keys and put "Cause"
// first.
nlohmann::ordered_json errorJson(const AdError& e) {
  nlohmann::ordered_json j;
  j["Code"] = e.code();
  j["Message"] = e.message();
  j["Domain"] = e.domain();
  j["Cause"] = "null";
  return j;
}
}  // namespace

std::string AdError::toString() const { return errorJson(*this).dump(); }

LoadAdError::LoadAdError(int code, std::string message, ResponseInfo info, std::string domain)
    : AdError(code, std::move(message), std::move(domain)), info_(std::move(info)) {}

std::string LoadAdError::toString() const {
  auto j = errorJson(*this);
  nlohmann::ordered_json info;
  // An empty id prints as the text "null", a JSON string.
  info["Response ID"] = info_.responseId.empty() ? "null" : info_.responseId;
  info["Network"] = info_.networkName;
  j["Response Info"] = std::move(info);
  return j.dump();
}

std::string loadErrorMessage(int code) {
  switch (code) {
    case load_error::kInternalError:
      return "Internal error.";
    case load_error::kInvalidRequest:
      return "Invalid request.";
    case load_error::kNetworkError:
      return "Network error.";
    case load_error::kNoFill:
      return "No fill.";
  }
  // An unlisted code keeps its number: 7 gives "Error 7.". Load and show codes overlap, so 3 is
  // "No fill." only here.
  return "Error " + std::to_string(code) + ".";
}

std::string showErrorMessage(int code) {
  switch (code) {
    case show_error::kInternalError:
      return "Internal error.";
    case show_error::kAdReused:
      return "The ad has already been shown.";
    case show_error::kNotReady:
      return "The ad is not ready.";
    case show_error::kAppNotForeground:
      return "The app is not in the foreground.";
  }
  return "Error " + std::to_string(code) + ".";
}

}  // namespace gw::ads
