// The network used in play: our own full-screen ads advertising the game's other missions.
// Loads answer after a latency with a fill rate (seeded, so a run can be repeated) and fail with a
// network error while offline. A shown ad stays on screen until the UI closes it; the UI draws
// showing() and drives it with advance() (real seconds) and close().
//   rewarded:     the countdown runs rewardedSeconds; reaching 0 earns the reward. Closing is
//                 possible all along, but closing before the end earns nothing.
//   interstitial: the close button appears after interstitialCloseAfterSeconds.
//   app-open:     the close button appears after appOpenCloseAfterSeconds.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/ads/ad_network.h"

namespace gw::ads {

// One advertisement: its title (top), the caption of its picture, its blurb and its call to action.
struct HouseCreative {
  std::string title;
  std::string poster;
  std::string picture;
  std::string action = "PLAY NOW";
};

struct HouseNetworkSettings {
  double minLatencySeconds = 0.3;
  double maxLatencySeconds = 1.0;
  double fillRate = 1.0;  // chance in [0, 1] that a load is filled
  std::uint32_t seed = 1;
  std::function<bool()> reachable;  // empty: always online
  double rewardedSeconds = 5.0;
  double interstitialCloseAfterSeconds = 3.0;
  double appOpenCloseAfterSeconds = 0.0;
  Reward reward{"Reward", 1.0};
  AdValue::Precision paidPrecision = AdValue::Precision::Estimated;
  std::vector<HouseCreative> creatives;  // empty: one plain built-in ad
};

class HouseAdNetwork final : public AdNetwork {
 public:
  explicit HouseAdNetwork(HouseNetworkSettings settings);

  std::string name() const override { return "house"; }
  LoadPlan planLoad(AdFormat format, const std::string& adUnitId, const AdRequest& request) override;
  void present(std::shared_ptr<Presentation> presentation) override;
  void reset() override;

  // The ad on screen, or nullopt (none shown, closed, or its ad object destroyed).
  std::optional<ShowingAd> showing() const;
  // Runs the countdown of the ad on screen by `realSeconds` (ignored when not positive).
  void advance(double realSeconds);
  // Closes the ad on screen; false when none is showing or its close button is not available yet.
  bool close();
  // The player tapped the poster.
  bool click();

 private:
  struct Screen {
    std::shared_ptr<Presentation> presentation;
    HouseCreative creative;
    double elapsed = 0.0;
  };
  double countdownSeconds(AdFormat format) const;
  double closeAfterSeconds(AdFormat format) const;
  ShowingAd describe(const Screen& screen) const;
  // The screen's ad if it is still open; drops it otherwise.
  Screen* liveScreen();
  const Screen* liveScreen() const;

  const HouseNetworkSettings settings_;
  std::vector<HouseCreative> creatives_;
  mutable std::mutex mutex_;
  std::mt19937 random_;
  std::uint64_t responses_ = 0;
  std::size_t nextCreative_ = 0;
  mutable std::optional<Screen> screen_;
};

}  // namespace gw::ads
