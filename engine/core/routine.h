// Routines: resumable work owned by a behaviour, on C++20 coroutines.
//
//   gw::Routine Patrol() {
//     while (true) { co_await gw::WaitSeconds{0.3f}; ... }
//   }
//   startRoutine("Patrol", Patrol());
//
// Waits: WaitSeconds (scaled time: does not advance while the time scale is 0), WaitRealSeconds,
// NextFrame, and another routine (`co_await startRoutine(...)` or `co_await Child()`, which starts
// the child under the same behaviour and suspends the caller until it ends). Every wait, a wait of
// 0 included, resumes no earlier than the next frame. A routine starts at once and runs to its
// first wait inside startRoutine. Routines end with their behaviour's object (deactivation or
// destruction) and can be stopped by name; stopping destroys the coroutine frame.
#pragma once
#include <coroutine>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/handle.h"

namespace gw {

class Scheduler;

enum class WaitKind : std::uint8_t { None, Frame, Scaled, Real, Routine };

class Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    Scheduler* scheduler = nullptr;
    Handle owner;  // the behaviour
    std::uint64_t id = 0;
    WaitKind wait = WaitKind::None;
    double until = 0;
    std::uint64_t waitFor = 0;
    std::uint64_t suspendFrame = 0;
  };
  using HandleType = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(HandleType h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  HandleType release() { return std::exchange(h_, {}); }
  bool valid() const { return bool(h_); }

  // `co_await Child()`: run the child under the caller's behaviour and wait for it to end.
  struct ChildAwaiter;
  ChildAwaiter operator co_await() &&;

 private:
  HandleType h_;
};

struct Routine::ChildAwaiter {
  HandleType child;
  std::uint64_t childId = 0;
  explicit ChildAwaiter(HandleType h) : child(h) {}
  ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})), childId(o.childId) {}
  ChildAwaiter(const ChildAwaiter&) = delete;
  ~ChildAwaiter() {
    if (child) child.destroy();
  }
  bool await_ready() const noexcept { return false; }
  bool await_suspend(HandleType parent);
  void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter(release()); }

// Identifies a started routine; awaitable (waits until it has ended).
struct RoutineRef {
  std::uint64_t id = 0;
  Scheduler* scheduler = nullptr;
  bool running() const;
  bool await_ready() const noexcept { return !running(); }
  void await_suspend(Routine::HandleType h) const;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const;
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::HandleType h) const;
  void await_resume() const noexcept {}
};

}  // namespace gw
