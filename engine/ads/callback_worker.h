// The SDK's callback thread: runs scheduled actions once their delay has passed, in due order
// (equal due times in the order scheduled). Every ad callback reaches the game from here, as on a
// phone, so the game must hop to the main thread itself.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace gw::ads {

class CallbackWorker {
 public:
  using Clock = std::chrono::steady_clock;

  CallbackWorker();
  ~CallbackWorker();  // stop()
  CallbackWorker(const CallbackWorker&) = delete;
  CallbackWorker& operator=(const CallbackWorker&) = delete;

  // Thread-safe. Ignored after stop().
  void schedule(std::chrono::milliseconds delay, std::function<void()> action);
  void scheduleAt(Clock::time_point due, std::function<void()> action);

  // Blocks until nothing is scheduled or running, or the timeout passes (false). Tests and the
  // headless driver use it to make ad outcomes land at a known frame.
  bool waitIdle(std::chrono::milliseconds timeout);
  // Drops what has not run yet and joins the thread. An action that is running is finished first.
  // Called from the worker thread itself it only marks the worker stopped (it cannot join itself).
  void stop();

  bool onWorkerThread() const { return std::this_thread::get_id() == threadId_; }
  std::size_t pendingCount() const;

 private:
  struct Task {
    Clock::time_point due;
    std::uint64_t sequence;
    std::function<void()> action;
  };
  struct Later {
    bool operator()(const Task& a, const Task& b) const {
      return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
  };

  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::priority_queue<Task, std::vector<Task>, Later> tasks_;
  std::uint64_t nextSequence_ = 0;
  bool running_ = false;  // an action is executing
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id threadId_;
};

}  // namespace gw::ads
