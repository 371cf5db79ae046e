// Shared helpers of the ads tests: a thread-safe event recorder, a hook that records every event
// of an ad, and waiting for a load to complete.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/core/main_thread_queue.h"

namespace gw::ads::testing {

using namespace std::chrono_literals;

// An upper bound, not a delay: the waits below return as soon as their condition holds, so the
// full time is spent only when something failed to arrive.
inline constexpr auto kWait = std::chrono::seconds(10);

// Events arrive on the SDK's thread while the test reads on its own, so one mutex guards both
// vectors. They grow together: threads_[i] is the thread that recorded events_[i].
class Recorder {
 public:
  void add(std::string event) {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
      threads_.push_back(std::this_thread::get_id());
    }
    // Notified after the lock is released, so that a woken waiter does not block on the mutex at
    // once.
    changed_.notify_all();
  }
  // The condition is checked before sleeping, so events that came before the call count. False
  // means the time ran out. More than count events also satisfy it, so callers still compare the
  // list.
  bool waitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [&] { return events_.size() >= count; });
  }
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // Also true when nothing was recorded; pair it with a check of the events.
  bool noneOn(std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    for (auto t : threads_)
      if (t == thread) return false;
    return true;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

// For example USD, 9800 micros and precision 1 give "paid:USD:9800:1". The precision is written as
// the enum's number.
inline std::string describe(const AdValue& v) {
  std::ostringstream s;
  s << "paid:" << v.currencyCode << ":" << v.valueMicros << ":" << static_cast<int>(v.precision);
  return s.str();
}

// The prefix tells the two ways a reward is reported apart: the callback given to show() and the
// onUserEarnedReward event.
inline std::string describe(const char* what, const Reward& r) {
  std::ostringstream s;
  s << what << ":" << r.type << ":" << r.amount;
  return s.str();
}

// The handlers keep a reference to the recorder, so it must outlive every event the ad can still
// raise.
inline void watch(FullScreenAd& ad, Recorder& r) {
  ad.onAdLoaded.add([&r] { r.add("loaded"); });
  ad.onAdFailedToLoad.add([&r](const LoadAdError& e) { r.add("failedToLoad:" + std::to_string(e.code())); });
  ad.onAdFullScreenContentOpened.add([&r] { r.add("opened"); });
  ad.onAdImpressionRecorded.add([&r] { r.add("impression"); });
  ad.onAdPaid.add([&r](const AdValue& v) { r.add(describe(v)); });
  ad.onAdClicked.add([&r] { r.add("clicked"); });
  ad.onAdFullScreenContentClosed.add([&r] { r.add("closed"); });
  ad.onAdFullScreenContentFailed.add(
      [&r](const AdError& e) { r.add("failed:" + std::to_string(e.code()) + ":" + e.message()); });
}

// The cast picks the overload above; without it this function would call itself without end.
inline void watch(RewardedAd& ad, Recorder& r) {
  watch(static_cast<FullScreenAd&>(ad), r);
  ad.onUserEarnedReward.add([&r](const Reward& reward) { r.add(describe("earned", reward)); });
}

// The outcome of one static load, once its callback ran.
template <class Ad>
struct Loaded {
  // Both ad and error are empty in the value returned when the callback did not come in time.
  std::shared_ptr<Ad> ad;
  std::optional<LoadAdError> error;
  std::thread::id thread;
};

// Ad must be named by the caller, as it cannot be deduced from start. The promise is shared so
// that the callback stays copyable and still has a live promise if it comes after the wait gave
// up. A second call of the callback would make set_value throw.
template <class Ad, class Start>
Loaded<Ad> loadAndWait(Start start) {
  auto promise = std::make_shared<std::promise<Loaded<Ad>>>();
  auto future = promise->get_future();
  start([promise](std::shared_ptr<Ad> ad, std::optional<LoadAdError> error) {
    promise->set_value(Loaded<Ad>{std::move(ad), std::move(error), std::this_thread::get_id()});
  });
  if (future.wait_for(kWait) != std::future_status::ready) {
    // Non-fatal, because the fatal macros need a function that returns void. The caller sees an
    // empty result and stops at its own check of the ad or error.
    ADD_FAILURE() << "load callback never came";
    return {};
  }
  return future.get();
}

inline Loaded<InterstitialAd> loadInterstitial(const std::string& id = "ca-app-pub-1/0000000001") {
  return loadAndWait<InterstitialAd>([&](auto cb) { InterstitialAd::load(id, AdRequest{}, cb); });
}
inline Loaded<RewardedAd> loadRewarded(const std::string& id = "ca-app-pub-1/0000000002") {
  return loadAndWait<RewardedAd>([&](auto cb) { RewardedAd::load(id, AdRequest{}, cb); });
}
inline Loaded<AppOpenAd> loadAppOpen(const std::string& id = "ca-app-pub-1/0000000003") {
  return loadAndWait<AppOpenAd>(
      [&](auto cb) { AppOpenAd::load(id, ScreenOrientation::Landscape, AdRequest{}, cb); });
}

// Each test starts a fresh SDK and leaves nothing behind (callbacks, posted actions).
class AdsTest : public ::testing::Test {
 protected:
  // Shutdown comes first, so that no callback can post an action after the queue was drained.
  void TearDown() override {
    MobileAds::shutdown();
    gw::mainThreadQueue().drain();
  }
  // A fatal failure here leaves only this helper; the test goes on after the call.
  void settle() { ASSERT_TRUE(MobileAds::waitForIdle(kWait)); }
};

}  // namespace gw::ads::testing
