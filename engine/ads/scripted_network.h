// The network tests use: each load's and show's outcome and delay is queued by the test, and the
// test acts on the ad now showing (earn, click, close, fail). A load or show with nothing queued
// for its format succeeds at once (a shown ad then waits for the test).
//
// apply() is the command surface of the driver's {"op":"ads", ...}. One command per call:
//   {"queue":"interstitial"|"rewarded"|"appOpen", "on":"load"|"show",
//    "result":"success"|"fail", "code":int, "message":string, "delayMs":int,
//    "rewardType":string, "rewardAmount":number,       (load success of a rewarded unit)
//    "currency":string, "valueMicros":int}              (show success: the paid event)
//      "on" defaults to "load", "result" to "success", "delayMs" to 0; a failure's code defaults
//      to 3 (no fill) for a load and 0 (internal error) for a show, its message to the code's
//      standard message. A failed show raises only the failed event.
//   {"act":"earn", "type":string, "amount":number}      the showing rewarded ad's reward
//   {"act":"click"} | {"act":"close"}
//   {"act":"fail", "code":int, "message":string}        the ad breaks on screen (default code 0)
//   {"clear":true}                                      forgets every queued outcome
//   {"state":true}                                      only reports
// The answer is {"ok":bool, "error":string (only when not ok), "showing":null |
// {"format":..., "adUnitId":..., "rewardEarned":bool}, "queued":{"<format>":{"load":n,"show":n}}}.
// A command that is not understood (or an act with no ad showing) answers ok=false, logs one
// line and changes nothing.
#pragma once
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ads/ad_network.h"

namespace gw::ads {

struct ScriptedLoad {
  bool success = true;
  int code = load_error::kNoFill;
  std::string message;  // empty: the code's standard message
  std::chrono::milliseconds delay{0};
  Reward reward{"Reward", 1.0};
};

struct ScriptedShow {
  bool success = true;
  int code = show_error::kInternalError;
  std::string message;  // empty: the code's standard message
  std::chrono::milliseconds delay{0};
  AdValue paid{"USD", 1000, AdValue::Precision::Precise};
};

class ScriptedAdNetwork final : public AdNetwork {
 public:
  std::string name() const override { return "scripted"; }
  LoadPlan planLoad(AdFormat format, const std::string& adUnitId, const AdRequest& request) override;
  void present(std::shared_ptr<Presentation> presentation) override;
  void reset() override;

  void queueLoad(AdFormat format, ScriptedLoad outcome);
  void queueShow(AdFormat format, ScriptedShow outcome);
  void clearQueues();
  std::size_t queuedLoads(AdFormat format) const;
  std::size_t queuedShows(AdFormat format) const;

  // Acts on the ad showing; false when none is (or, for earn, it is not rewarded or already earned).
  bool earn(std::optional<Reward> reward = std::nullopt);
  bool click();
  bool close();
  bool fail(int code = show_error::kInternalError, std::string message = {});
  // The ad showing (title and poster empty, countdown 0, close always available).
  std::optional<ShowingAd> showing() const;

  nlohmann::json apply(const nlohmann::json& command);

 private:
  std::shared_ptr<Presentation> current() const;
  nlohmann::json report(bool ok, const std::string& error) const;

  mutable std::mutex mutex_;
  std::map<AdFormat, std::deque<ScriptedLoad>> loads_;
  std::map<AdFormat, std::deque<ScriptedShow>> shows_;
  std::shared_ptr<Presentation> showing_;
  std::uint64_t responses_ = 0;
};

}  // namespace gw::ads
