/*
 * Takes an ad through loading, one show and destruction, with its state guarded by mutex_.
 * startLoad gets a plan from the network and schedules its completion on the callback worker,
 * where finishLoad decides whether the result still counts before any event is raised. startShow
 * claims a loaded ad or picks a refusal code, and passes a Presentation on. The lock is released
 * before handlers, network or worker are called.
 */
#include "engine/ads/full_screen_ad.h"

#include "engine/ads/sdk_core.h"
#include "engine/core/log.h"

namespace gw::ads {

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId)
    : format_(format), adUnitId_(std::move(adUnitId)) {}

bool FullScreenAd::canShowAd() const {
  std::lock_guard lock(mutex_);
  return !destroyed_ && state_ == State::Loaded;
}

bool FullScreenAd::isDestroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

std::optional<ResponseInfo> FullScreenAd::responseInfo() const {
  std::lock_guard lock(mutex_);
  return responseInfo_;
}

Reward FullScreenAd::unitReward() const {
  std::lock_guard lock(mutex_);
  return reward_;
}

void FullScreenAd::destroy() {
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) return;
    destroyed_ = true;
  }
  // Runs after the lock is released: dropping handlers destroys their captures, and code run by
  // that may call back into this ad, whose mutex is not recursive.
  clearHandlers();
}

void FullScreenAd::clearHandlers() {
  onAdLoaded.clear();
  onAdFailedToLoad.clear();
  onAdPaid.clear();
  onAdImpressionRecorded.clear();
  onAdClicked.clear();
  onAdFullScreenContentOpened.clear();
  onAdFullScreenContentClosed.clear();
  onAdFullScreenContentFailed.clear();
}

void FullScreenAd::startLoad(const AdRequest& request, LoadDone done) {
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) {
      logLine("ads: load of a destroyed " + std::string(formatName(format_)) + " ad ignored");
      return;
    }
    // Numbers this load so an older one can be recognised: if load 2 starts before load 1
    // completes, finishLoad compares 1 with 2 and drops the first.
    generation = ++loadGeneration_;
    state_ = State::Loading;
  }
  auto core = detail::sdkCore();
  LoadPlan plan;
  if (adUnitId_.empty())
    plan.error = LoadAdError(load_error::kInvalidRequest, loadErrorMessage(load_error::kInvalidRequest),
                             ResponseInfo{"", core->network->name()});
  else
    plan = core->network->planLoad(format_, adUnitId_, request);

  // Copied out first because plan is moved into the lambda in the same call, and argument
  // evaluation order is not fixed.
  auto delay = plan.delay;
  core->worker->schedule(
      delay, [weak = weak_from_this(), generation, plan = std::move(plan), done = std::move(done)] {
        auto self = weak.lock();
        // A stale or abandoned load ends here, so done is not called either. Holding self keeps
        // the ad alive while its handlers run.
        if (!self || !self->finishLoad(generation, plan.error, plan.responseInfo, plan.reward)) return;
        if (plan.error)
          self->onAdFailedToLoad.raise(*plan.error);
        else
          self->onAdLoaded.raise();
        if (done) done(plan.error);
      });
}

bool FullScreenAd::finishLoad(std::uint64_t generation, const std::optional<LoadAdError>& error,
                              const ResponseInfo& info, const Reward& reward) {
  std::lock_guard lock(mutex_);
  if (destroyed_ || generation != loadGeneration_) return false;
  // A failure leaves the response info and reward of an earlier successful load in place.
  if (error) {
    state_ = State::Failed;
  } else {
    state_ = State::Loaded;
    responseInfo_ = info;
    reward_ = reward;
  }
  return true;
}

void FullScreenAd::startShow(std::function<void(const Reward&)> onReward) {
  std::optional<int> refusal;
  Reward reward;
  {
    std::lock_guard lock(mutex_);
    if (destroyed_) {
      logLine("ads: show of a destroyed " + std::string(formatName(format_)) + " ad ignored");
      return;
    }
    // Check and change share one lock, so of two simultaneous shows only one finds Loaded; the
    // other is refused with kAdReused.
    if (state_ == State::Shown)
      refusal = show_error::kAdReused;
    else if (state_ != State::Loaded)
      refusal = show_error::kNotReady;
    else
      state_ = State::Shown;
    reward = reward_;
  }
  auto core = detail::sdkCore();
  auto presentation = std::make_shared<Presentation>(weak_from_this(), format_, adUnitId_, reward,
                                                     std::move(onReward), core->worker);
  // A refusal has left state_ alone, so a load in progress can still complete.
  if (refusal) {
    presentation->failToOpen(AdError(*refusal, showErrorMessage(*refusal)), std::chrono::milliseconds(0));
    return;
  }
  detail::noteShown(presentation);
  core->network->present(std::move(presentation));
}

}  // namespace gw::ads
