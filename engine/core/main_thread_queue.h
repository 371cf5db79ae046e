// Actions posted from any thread (the ads SDK's worker, audio) to run on the main thread during
// the next frame, before any behaviour. The frame loop drains it first thing in a frame.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace gw {

class MainThreadQueue {
 public:
  // Thread-safe. The action runs during the next drain, never inside post().
  void post(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(action));
  }
  // Main thread only. Runs what was posted before the call; actions posted while draining wait
  // for the next drain, so a callback that re-posts itself cannot starve the frame.
  void drain() {
    {
      std::lock_guard lock(mutex_);
      running_.swap(pending_);
    }
    for (auto& a : running_) a();
    running_.clear();
  }
  std::size_t pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};

// The process's queue (the one the frame loop drains).
MainThreadQueue& mainThreadQueue();

}  // namespace gw
