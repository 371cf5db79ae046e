/*
 * Simulates an ad network that answers loads from seeded random draws and keeps at most one
 * full-screen ad up. planLoad() decides delay and outcome; present() opens a Presentation and
 * stores it with a creative as the screen; advance(), click() and close() act on that screen, and
 * showing() describes it. One mutex guards the screen, the random generator and the counters.
 * Apart from reset(), access to the screen goes through liveScreen(), which first discards an ad
 * that has ended or whose ad object is gone.
 */
#include "engine/ads/house_network.h"

#include <algorithm>
#include <cmath>

namespace gw::ads {

namespace {
// The application gives its own creatives; this one only keeps the network usable without them.
std::vector<HouseCreative> builtInCreatives() {
  return {{"House advertisement", "Our own advertisement.", "AD", "OK"}};
}

// A modest eCPM per format, in micros per impression, so paid events carry believable values.
std::int64_t paidMicros(AdFormat format) {
  // 2400 micros are 0.0024 USD an impression, or 2.40 USD per thousand.
  switch (format) {
    case AdFormat::Interstitial:
      return 2400;
    case AdFormat::Rewarded:
      return 9800;
    case AdFormat::AppOpen:
      return 1300;
  }
  return 0;
}
}  // namespace

// creatives_ is never empty, which present() needs for its modulo. It reads settings_, not the
// moved-from parameter, so settings_ must stay declared before it.
HouseAdNetwork::HouseAdNetwork(HouseNetworkSettings settings)
    : settings_(std::move(settings)),
      creatives_(settings_.creatives.empty() ? builtInCreatives() : settings_.creatives),
      random_(settings_.seed) {}

LoadPlan HouseAdNetwork::planLoad(AdFormat, const std::string&, const AdRequest&) {
  LoadPlan plan;
  std::lock_guard lock(mutex_);
  plan.responseInfo = ResponseInfo{"house-" + std::to_string(++responses_), name()};
  plan.reward = settings_.reward;
  // The check runs with mutex_ held, so reachable must not call back into this network.
  const bool online = !settings_.reachable || settings_.reachable();
  if (!online) {
    // A phone without a connection fails fast, before any latency.
    plan.delay = std::chrono::milliseconds(20);
    plan.error = LoadAdError(load_error::kNetworkError, loadErrorMessage(load_error::kNetworkError),
                             ResponseInfo{"", name()});
    return plan;
  }
  // Keeps 0 <= lo <= hi, as the distribution requires, even for swapped or negative settings: min
  // 2.0 and max 1.0 give lo = hi = 1.0.
  const double lo = std::max(0.0, std::min(settings_.minLatencySeconds, settings_.maxLatencySeconds));
  const double hi = std::max(lo, settings_.maxLatencySeconds);
  const double latency = std::uniform_real_distribution<double>(lo, hi)(random_);
  plan.delay = std::chrono::milliseconds(static_cast<long long>(std::lround(latency * 1000.0)));
  // The roll lies in [0, 1): a fillRate of 1.0 fills each load, while 0.25 fills a roll of 0.2 and
  // refuses one of 0.25.
  const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
  if (roll >= settings_.fillRate)
    plan.error = LoadAdError(load_error::kNoFill, loadErrorMessage(load_error::kNoFill), plan.responseInfo);
  return plan;
}

void HouseAdNetwork::present(std::shared_ptr<Presentation> presentation) {
  std::lock_guard lock(mutex_);
  if (liveScreen()) {
    presentation->failToOpen(AdError(show_error::kInternalError, "Another full-screen ad is showing."),
                             std::chrono::milliseconds(0));
    return;
  }
  AdValue paid{"USD", paidMicros(presentation->format()), settings_.paidPrecision};
  presentation->open(std::chrono::milliseconds(0), paid);
  Screen screen;
  screen.presentation = std::move(presentation);
  // Creatives take turns: with three, successive ads get 0, 1, 2, 0.
  screen.creative = creatives_[nextCreative_++ % creatives_.size()];
  screen_ = std::move(screen);
}

void HouseAdNetwork::reset() {
  std::lock_guard lock(mutex_);
  screen_.reset();
}

double HouseAdNetwork::countdownSeconds(AdFormat format) const {
  return format == AdFormat::Rewarded ? settings_.rewardedSeconds : closeAfterSeconds(format);
}

double HouseAdNetwork::closeAfterSeconds(AdFormat format) const {
  switch (format) {
    case AdFormat::Interstitial:
      return settings_.interstitialCloseAfterSeconds;
    case AdFormat::Rewarded:
      return 0.0;
    case AdFormat::AppOpen:
      return settings_.appOpenCloseAfterSeconds;
  }
  return 0.0;
}

// Callers must hold mutex_, and the pointer is valid only as long as they do.
HouseAdNetwork::Screen* HouseAdNetwork::liveScreen() {
  if (screen_ && !screen_->presentation->isOpen()) screen_.reset();
  return screen_ ? &*screen_ : nullptr;
}

const HouseAdNetwork::Screen* HouseAdNetwork::liveScreen() const {
  if (screen_ && !screen_->presentation->isOpen()) screen_.reset();
  return screen_ ? &*screen_ : nullptr;
}

ShowingAd HouseAdNetwork::describe(const Screen& screen) const {
  const auto& p = *screen.presentation;
  ShowingAd s;
  s.format = p.format();
  s.adUnitId = p.adUnitId();
  s.title = screen.creative.title;
  s.poster = screen.creative.poster;
  s.picture = screen.creative.picture;
  s.action = screen.creative.action;
  // A rewarded ad with 5.0 s to run and 3.2 s elapsed reports 1.8 s remaining and yet
  // closeAvailable, since its close threshold is 0.
  s.remainingSeconds = std::max(0.0, countdownSeconds(p.format()) - screen.elapsed);
  s.closeAvailable = screen.elapsed >= closeAfterSeconds(p.format());
  s.rewardEarned = p.rewardEarned();
  return s;
}

std::optional<ShowingAd> HouseAdNetwork::showing() const {
  std::lock_guard lock(mutex_);
  const Screen* screen = liveScreen();
  if (!screen) return std::nullopt;
  return describe(*screen);
}

void HouseAdNetwork::advance(double realSeconds) {
  // The negated comparison also turns away NaN, which would stick in elapsed for good.
  if (!(realSeconds > 0.0) || !std::isfinite(realSeconds)) return;
  std::lock_guard lock(mutex_);
  Screen* screen = liveScreen();
  if (!screen) return;
  screen->elapsed += realSeconds;
  auto& p = *screen->presentation;
  // Runs on each step past the mark; Presentation::earn() grants the reward only the first time.
  if (p.format() == AdFormat::Rewarded && screen->elapsed >= settings_.rewardedSeconds) p.earn();
}

bool HouseAdNetwork::close() {
  std::lock_guard lock(mutex_);
  Screen* screen = liveScreen();
  if (!screen || screen->elapsed < closeAfterSeconds(screen->presentation->format())) return false;
  const bool closed = screen->presentation->close();
  screen_.reset();
  return closed;
}

bool HouseAdNetwork::click() {
  std::lock_guard lock(mutex_);
  Screen* screen = liveScreen();
  return screen && screen->presentation->click();
}

}  // namespace gw::ads
