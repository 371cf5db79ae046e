/*
 * Tracks one showing of an ad as a state that moves from Pending to Open to Ended, or from Pending
 * straight to Ended, and turns each accepted step into an event for the ad. The state changes at
 * once under the mutex; the event runs later on the worker through deliver(). A call that does not
 * fit the state returns false and raises nothing. Ad and worker are held weakly, so either may go
 * first.
 */
#include "engine/ads/ad_network.h"

#include <algorithm>

#include "engine/ads/callback_worker.h"
#include "engine/ads/full_screen_ad.h"

namespace gw::ads {

Presentation::Presentation(std::weak_ptr<FullScreenAd> ad, AdFormat format, std::string adUnitId,
                           Reward reward, std::function<void(const Reward&)> onReward,
                           std::weak_ptr<CallbackWorker> worker)
    : ad_(std::move(ad)),
      format_(format),
      adUnitId_(std::move(adUnitId)),
      reward_(std::move(reward)),
      onReward_(std::move(onReward)),
      worker_(std::move(worker)) {}

std::chrono::steady_clock::time_point Presentation::workerNow() const {
  auto worker = worker_.lock();
  return worker ? worker->now() : CallbackWorker::Clock::now();
}

// Call with mutex_ held, as it reads notBefore_. With an open delayed by 500 ms, a close 100 ms
// later is also due at 500 ms, behind the opening as long as the worker runs equal times in
// scheduling order.
void Presentation::deliver(std::function<void(FullScreenAd&)> event) {
  auto worker = worker_.lock();
  if (!worker) return;
  // Acts that come in before a delayed open take effect after it, so the ad's events keep their
  // order whatever the caller's timing.
  auto due = std::max(worker->now(), notBefore_);
  worker->scheduleAt(due, [ad = ad_, event = std::move(event)] {
    // Checked when the event runs, not when it is scheduled, so destroying the ad silences events
    // already queued.
    auto target = ad.lock();
    if (!target || target->isDestroyed()) return;
    event(*target);
  });
}

bool Presentation::open(std::chrono::milliseconds delay, AdValue paid) {
  std::lock_guard lock(mutex_);
  if (state_ != State::Pending) return false;
  state_ = State::Open;
  notBefore_ = workerNow() + delay;
  deliver([paid = std::move(paid)](FullScreenAd& ad) {
    ad.onAdFullScreenContentOpened.raise();
    ad.onAdImpressionRecorded.raise();
    ad.onAdPaid.raise(paid);
  });
  return true;
}

bool Presentation::failToOpen(AdError error, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  if (state_ != State::Pending) return false;
  state_ = State::Ended;
  notBefore_ = workerNow() + delay;
  deliver([error = std::move(error)](FullScreenAd& ad) { ad.onAdFullScreenContentFailed.raise(error); });
  return true;
}

bool Presentation::earn(std::optional<Reward> reward) {
  std::lock_guard lock(mutex_);
  if (state_ != State::Open || format_ != AdFormat::Rewarded || earned_) return false;
  earned_ = true;
  deliver([reward = reward.value_or(reward_), onReward = onReward_](FullScreenAd& ad) {
    if (onReward) onReward(reward);
    ad.raiseEarned(reward);
  });
  return true;
}

bool Presentation::click() {
  std::lock_guard lock(mutex_);
  if (state_ != State::Open) return false;
  deliver([](FullScreenAd& ad) { ad.onAdClicked.raise(); });
  return true;
}

bool Presentation::close() {
  std::lock_guard lock(mutex_);
  if (state_ != State::Open) return false;
  state_ = State::Ended;
  deliver([](FullScreenAd& ad) { ad.onAdFullScreenContentClosed.raise(); });
  return true;
}

bool Presentation::fail(AdError error) {
  std::lock_guard lock(mutex_);
  if (state_ != State::Open) return false;
  state_ = State::Ended;
  deliver([error = std::move(error)](FullScreenAd& ad) { ad.onAdFullScreenContentFailed.raise(error); });
  return true;
}

// True from the open() call on, even while a delayed Opened event is still waiting. The ad is
// asked after mutex_ is released.
bool Presentation::isOpen() const {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Open) return false;
  }
  auto ad = ad_.lock();
  return ad && !ad->isDestroyed();
}

// An ad destroyed while open is neither open nor ended.
bool Presentation::hasEnded() const {
  std::lock_guard lock(mutex_);
  return state_ == State::Ended;
}

bool Presentation::rewardEarned() const {
  std::lock_guard lock(mutex_);
  return earned_;
}

}  // namespace gw::ads
