/*
 * Owns the process-wide SDK instance and routes the public entry points to it. detail::sdkCore()
 * creates the instance on first use from the stored settings, with a callback worker and one
 * network. configure() and shutdown() take the instance out under the global mutex, then stop it
 * with the mutex released; until that ends it stays reachable as `stopping`. A separate list of
 * weak references to shown presentations tells whether an ad covers the game, without starting an
 * instance.
 */
#include "engine/ads/mobile_ads.h"

#include <mutex>
#include <vector>

#include "engine/ads/sdk_core.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"

namespace gw::ads {

namespace {
struct Global {
  std::mutex mutex;
  SdkSettings settings;
  std::shared_ptr<detail::SdkCore> core;
  // The instance being shut down. A callback still running then (one that reloads, say) reaches
  // this one, whose worker ignores new work, instead of starting a fresh SDK behind our back.
  std::shared_ptr<detail::SdkCore> stopping;
};
Global& global() {
  static Global g;
  return g;
}

std::shared_ptr<detail::SdkCore> startCore(const SdkSettings& settings) {
  auto core = std::make_shared<detail::SdkCore>();
  core->worker = std::make_shared<CallbackWorker>();
  if (settings.steppedClock) core->worker->useSteppedClock();
  core->initDelay = settings.initDelay;
  if (settings.network == NetworkKind::House) {
    core->house = std::make_shared<HouseAdNetwork>(settings.house);
    core->network = core->house;
  } else {
    core->scripted = std::make_shared<ScriptedAdNetwork>();
    core->network = core->scripted;
  }
  return core;
}

// Moves the running instance to `stopping`, leaving core null, for stopCore() to finish. A null
// result means there is nothing to stop.
std::shared_ptr<detail::SdkCore> takeCore() {
  auto& g = global();
  std::lock_guard lock(g.mutex);
  if (g.core && g.core->worker->onWorkerThread()) {
    logLine("ads: the SDK cannot be shut down from its own callback; ignored");
    return nullptr;
  }
  if (!g.core) return nullptr;
  g.stopping = std::move(g.core);
  return g.stopping;
}

// Call without the global mutex: a callback that is still running may enter sdkCore(), which locks
// it. Once `stopping` is cleared, the next sdkCore() call starts a new instance.
void stopCore(std::shared_ptr<detail::SdkCore> core) {
  if (!core) return;
  core->worker->stop();
  core->network->reset();
  auto& g = global();
  std::lock_guard lock(g.mutex);
  if (g.stopping == core) g.stopping.reset();
}
}  // namespace

namespace {
// Shows handed to a network, held weakly: a network that drops its screen (closed, reset) lets
// the presentation go, and with it the entry.
struct Shown {
  std::mutex mutex;
  std::vector<std::weak_ptr<Presentation>> presentations;
};
Shown& shown() {
  static Shown s;
  return s;
}
}  // namespace

namespace detail {
void noteShown(const std::shared_ptr<Presentation>& presentation) {
  Shown& s = shown();
  std::lock_guard lock(s.mutex);
  // Pruning on each insert keeps dead entries from piling up when nobody polls
  // fullScreenAdOnScreen().
  std::erase_if(s.presentations, [](const auto& w) { return w.expired(); });
  s.presentations.push_back(presentation);
}

std::shared_ptr<SdkCore> sdkCore() {
  auto& g = global();
  std::lock_guard lock(g.mutex);
  if (!g.core) {
    if (g.stopping) return g.stopping;
    g.core = startCore(g.settings);
  }
  return g.core;
}
}  // namespace detail

void MobileAds::configure(SdkSettings settings) {
  // Declared outside the block so that the lock is gone before stopCore() runs.
  std::shared_ptr<detail::SdkCore> old;
  {
    auto& g = global();
    std::lock_guard lock(g.mutex);
    if (g.core && g.core->worker->onWorkerThread()) {
      logLine("ads: the SDK cannot be configured from its own callback; ignored");
      return;
    }
    g.settings = std::move(settings);
    if (g.core) {
      g.stopping = std::move(g.core);
      old = g.stopping;
    }
  }
  stopCore(std::move(old));
}

void MobileAds::initialize(std::function<void(const InitializationStatus&)> onComplete) {
  auto core = detail::sdkCore();
  InitializationStatus status;
  AdapterStatus adapter;
  adapter.state = AdapterStatus::State::Ready;
  adapter.description = core->network->name() + " ads ready";
  adapter.latencyMs = static_cast<int>(core->initDelay.count());
  status.adapterStatusMap[core->network->name()] = adapter;
  // The task is held by the worker, which the core owns; a strong pointer here would close a
  // cycle.
  std::weak_ptr<detail::SdkCore> weak = core;
  core->worker->schedule(core->initDelay, [weak, status, onComplete = std::move(onComplete)] {
    if (auto c = weak.lock()) {
      // The lock ends before onComplete runs, so the callback may call isInitialized(), which
      // takes the same mutex.
      std::lock_guard lock(c->mutex);
      c->initialized = true;
    }
    if (onComplete) onComplete(status);
  });
}

// Asking starts the SDK if none is running, and answers false until the task scheduled by
// initialize() has run.
bool MobileAds::isInitialized() {
  auto core = detail::sdkCore();
  std::lock_guard lock(core->mutex);
  return core->initialized;
}

void MobileAds::setRequestConfiguration(RequestConfiguration configuration) {
  auto core = detail::sdkCore();
  std::lock_guard lock(core->mutex);
  core->requestConfiguration = std::move(configuration);
}

RequestConfiguration MobileAds::requestConfiguration() {
  auto core = detail::sdkCore();
  std::lock_guard lock(core->mutex);
  return core->requestConfiguration;
}

void MobileAds::runOnMainThread(std::function<void()> action) {
  gw::mainThreadQueue().post(std::move(action));
}

bool MobileAds::fullScreenAdOnScreen() {
  Shown& s = shown();
  std::lock_guard lock(s.mutex);
  bool open = false;
  // The scan goes on after an open ad is found, since the predicate also prunes. A pending show is
  // kept because it may still open.
  std::erase_if(s.presentations, [&open](const auto& w) {
    auto p = w.lock();
    if (!p || p->hasEnded()) return true;
    open = open || p->isOpen();
    return false;  // still pending, or open
  });
  return open;
}

std::shared_ptr<HouseAdNetwork> MobileAds::houseNetwork() { return detail::sdkCore()->house; }

std::shared_ptr<ScriptedAdNetwork> MobileAds::scriptedNetwork() { return detail::sdkCore()->scripted; }

bool MobileAds::waitForIdle(std::chrono::milliseconds timeout) {
  return detail::sdkCore()->worker->waitIdle(timeout);
}

bool MobileAds::advanceClock(double seconds) {
  // Fractions of a second survive: 0.5 becomes 500,000,000 ns. The wait for due callbacks is
  // capped at ten seconds.
  const auto by =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
  return detail::sdkCore()->worker->advance(by, std::chrono::seconds(10));
}

void MobileAds::shutdown() { stopCore(takeCore()); }

}  // namespace gw::ads
