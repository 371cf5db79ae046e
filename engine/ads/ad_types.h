// Value types of the ads SDK: formats, requests, the request configuration, initialisation status,
// paid values, rewards and the errors that loads and shows report.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw::ads {

enum class AdFormat { Interstitial, Rewarded, AppOpen };

// "interstitial", "rewarded", "appOpen": the names used in data files and driver commands.
std::string_view formatName(AdFormat format);
std::optional<AdFormat> formatFromName(std::string_view name);

enum class ScreenOrientation { Portrait, Landscape };

// What a load asks for. The game sends empty ones; the networks accept but ignore targeting.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

// Global settings applied to every later request.
struct RequestConfiguration {
  std::vector<std::string> testDeviceIds;
};

struct AdapterStatus {
  enum class State { NotReady, Ready };
  State state = State::NotReady;
  std::string description;
  int latencyMs = 0;
};

// Handed to the initialisation callback: one entry per ad network behind the SDK.
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapterStatusMap;
};

// Revenue of one impression, in millionths of the currency unit.
struct AdValue {
  enum class Precision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
  std::string currencyCode;
  std::int64_t valueMicros = 0;
  Precision precision = Precision::Unknown;
};

// What a watched rewarded ad grants, as the ad unit defines it (the game decides its own reward).
struct Reward {
  std::string type;
  double amount = 0.0;
};

// Which network answered a load, and the id of that answer.
struct ResponseInfo {
  std::string responseId;
  std::string networkName;
};

// The domain of every error the SDK itself reports.
inline constexpr std::string_view kSdkErrorDomain = "gw.ads";

// Load error codes.
namespace load_error {
inline constexpr int kInternalError = 0;
inline constexpr int kInvalidRequest = 1;
inline constexpr int kNetworkError = 2;
inline constexpr int kNoFill = 3;
}  // namespace load_error

// Show (full-screen content) error codes.
namespace show_error {
inline constexpr int kInternalError = 0;
inline constexpr int kAdReused = 1;
inline constexpr int kNotReady = 2;
inline constexpr int kAppNotForeground = 3;
}  // namespace show_error

// An error of a show, or the base of a load error.
class AdError {
 public:
  AdError(int code, std::string message, std::string domain = std::string(kSdkErrorDomain));
  virtual ~AdError() = default;

  int code() const { return code_; }
  const std::string& message() const { return message_; }
  const std::string& domain() const { return domain_; }
  // One-line JSON form, e.g. {"Code":3,"Message":"No fill.","Domain":"gw.ads","Cause":"null"}.
  virtual std::string toString() const;

 private:
  int code_;
  std::string message_;
  std::string domain_;
};

// An error of a load; its text form also carries the response info.
class LoadAdError : public AdError {
 public:
  LoadAdError(int code, std::string message, ResponseInfo info = {},
              std::string domain = std::string(kSdkErrorDomain));
  const ResponseInfo& responseInfo() const { return info_; }
  std::string toString() const override;

 private:
  ResponseInfo info_;
};

// The standard message for a load error code ("No fill." for 3 and so on).
std::string loadErrorMessage(int code);
// The standard message for a show error code ("The ad is not ready." for 2 and so on).
std::string showErrorMessage(int code);

}  // namespace gw::ads
