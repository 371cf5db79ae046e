#include "engine/ads/callback_worker.h"

#include <exception>
#include <string>

#include "engine/core/log.h"

namespace gw::ads {

CallbackWorker::CallbackWorker() {
  // threadId_ is written before the thread can observe it: the thread only reads it through
  // onWorkerThread(), after the lock in run() has synchronised with this constructor.
  std::lock_guard lock(mutex_);
  thread_ = std::thread([this] { run(); });
  threadId_ = thread_.get_id();
}

CallbackWorker::~CallbackWorker() {
  stop();
  // Only reachable when the last owner let go inside a callback; joining would deadlock.
  if (thread_.joinable()) {
    logLine("ads: callback worker released from its own thread; detaching it");
    thread_.detach();
  }
}

void CallbackWorker::schedule(std::chrono::milliseconds delay, std::function<void()> action) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push(Task{nowLocked() + delay, nextSequence_++, std::move(action)});
    if (!workerMayRunLocked()) return;
  }
  wake_.notify_one();
}

CallbackWorker::Clock::time_point CallbackWorker::now() const {
  std::lock_guard lock(mutex_);
  return nowLocked();
}

void CallbackWorker::useSteppedClock() {
  std::lock_guard lock(mutex_);
  if (stepped_) return;
  stepped_ = true;
  steppedNow_ = Clock::now();
}

bool CallbackWorker::advance(std::chrono::nanoseconds by, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (stepped_ && by.count() > 0) steppedNow_ += std::chrono::duration_cast<Clock::duration>(by);
  // In stepped mode the worker runs only here, while the caller waits: a callback due at once
  // (an ad's open or close, scheduled mid-frame) would otherwise run alongside the frame and land
  // before or after the game's reads depending on the thread's luck. The worker is woken only
  // when the earliest task has fallen due; waking it every frame for nothing cost a thread
  // switch per headless frame.
  draining_ = stepped_;
  if (!stepped_ || (!tasks_.empty() && tasks_.top().due <= steppedNow_)) wake_.notify_all();
  const bool done = idle_.wait_for(lock, timeout, [this] { return stopping_ || nothingDueLocked(); });
  draining_ = false;
  return done;
}

void CallbackWorker::scheduleAt(Clock::time_point due, std::function<void()> action) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push(Task{due, nextSequence_++, std::move(action)});
    if (!workerMayRunLocked()) return;
  }
  wake_.notify_one();
}

bool CallbackWorker::waitIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, timeout, [this] { return stopping_ || (tasks_.empty() && !running_); });
}

std::size_t CallbackWorker::pendingCount() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

void CallbackWorker::stop() {
  std::priority_queue<Task, std::vector<Task>, Later> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(tasks_);
  }
  wake_.notify_all();
  idle_.notify_all();
  // The dropped actions are destroyed here, outside the lock: their captures may own ads whose
  // destruction must not re-enter the worker while it is locked.
  dropped = {};
  if (thread_.joinable() && !onWorkerThread()) thread_.join();
}

void CallbackWorker::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      idle_.notify_all();
      wake_.wait(lock);
      continue;
    }
    auto due = tasks_.top().due;
    if (nowLocked() < due || !workerMayRunLocked()) {
      idle_.notify_all();  // nothing is due yet (or the frame is not over): advance() may return
      if (stepped_)
        wake_.wait(lock);
      else
        wake_.wait_until(lock, due);
      continue;
    }
    // priority_queue::top is const; the action is moved out through a copy of the task.
    Task task = tasks_.top();
    tasks_.pop();
    running_ = true;
    lock.unlock();
    try {
      task.action();
    } catch (const std::exception& e) {
      logLine(std::string("ads: a callback threw: ") + e.what());
    } catch (...) {
      logLine("ads: a callback threw a non-standard exception");
    }
    task.action = nullptr;  // release captures before reporting idle
    lock.lock();
    running_ = false;
  }
  idle_.notify_all();
}

}  // namespace gw::ads
