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

  // Time as the worker sees it: the steady clock, or in stepped mode a clock that stands still
  // between advance() calls. Delays are measured from it.
  Clock::time_point now() const;
  // Stepped mode (before anything is scheduled): a headless run moves the SDK's time with its
  // frames, so every outcome lands at the same frame on every run. Callbacks still run on this
  // worker's thread.
  void useSteppedClock();
  // Stepped mode: moves time on by `by` and blocks until every action due by then has run (false
  // on timeout). Actions run only inside this call, never alongside the caller's frame, even
  // those due at once. Without stepped mode it only waits for the actions already due.
  bool advance(std::chrono::nanoseconds by, std::chrono::milliseconds timeout);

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
  Clock::time_point nowLocked() const { return stepped_ ? steppedNow_ : Clock::now(); }
  // Stepped mode lets the worker run actions only while advance() waits for them.
  bool workerMayRunLocked() const { return !stepped_ || draining_; }
  bool nothingDueLocked() const { return !running_ && (tasks_.empty() || tasks_.top().due > nowLocked()); }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::priority_queue<Task, std::vector<Task>, Later> tasks_;
  std::uint64_t nextSequence_ = 0;
  bool running_ = false;  // an action is executing
  bool stopping_ = false;
  bool stepped_ = false;
  bool draining_ = false;  // stepped mode: advance() is waiting for the due actions
  Clock::time_point steppedNow_{};
  std::thread thread_;
  std::thread::id threadId_;
};

}  // namespace gw::ads
