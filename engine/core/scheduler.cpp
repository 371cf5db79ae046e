/*
 * Runs delayed operations and coroutine routines against one clock that the scheduler only reads.
 * Delayed calls wait in a heap ordered by due time, then by sequence number, and runDueCalls pops
 * those that have come due. A routine is registered and run to its first wait by start; its
 * awaiter writes the wait into the coroutine's promise, and resumeRoutines later tests that
 * through ready. Stopped or finished routines are only marked done, and their records stay until
 * the end of a resumeRoutines pass, so other code can hold a Rec reference meanwhile.
 */
#include "engine/core/scheduler.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace gw {

namespace {
// An object already being destroyed counts as gone, so its behaviour gets no more delayed calls.
Behaviour* liveTarget(Handle h) {
  auto* b = Ref<Behaviour>::fromHandle(h).get();
  if (!b || b->object().destroying()) return nullptr;
  return b;
}
}  // namespace

Scheduler::~Scheduler() {
  for (auto& r : routines_)
    if (r->h) r->h.destroy();
}

// Delayed calls ----------------------------------------------------------------------------------

void Scheduler::invoke(Behaviour& target, const OpInfo& op, std::string_view name, float delay, float rate) {
  auto c = std::make_unique<Call>();
  // A negative delay counts as 0. The call still waits for runDueCalls and never runs inside
  // invoke.
  c->due = time_.time + std::max(0.0f, delay);
  c->seq = nextSeq_++;
  // The target is kept as a handle and looked up again when due, but op is kept as a bare pointer
  // and must outlive the call.
  c->target = target.handle();
  c->op = &op;
  c->name = std::string(name);
  c->rate = rate;
  heap_.push_back(std::move(c));
  std::push_heap(heap_.begin(), heap_.end(), CallOrder{});
}

void Scheduler::cancel(Handle target, std::string_view name) {
  for (auto& c : heap_)
    if (!c->cancelled && c->target == target && (name.empty() || c->name == name)) {
      // Only flagged, because taking an entry out of the middle would break the heap order.
      // runDueCalls discards it when it comes due, and the counter keeps pendingCount right until
      // then.
      c->cancelled = true;
      ++cancelledInHeap_;
    }
}

bool Scheduler::pending(Handle target, std::string_view name) const {
  for (auto& c : heap_)
    if (!c->cancelled && c->target == target && (name.empty() || c->name == name)) return true;
  return false;
}

void Scheduler::runDueCalls() {
  const std::uint64_t limit = nextSeq_;  // calls made while running wait for the next frame
  while (!heap_.empty() && heap_.front()->due <= time_.time) {
    // Stopping here skips no older call: a new one is due no earlier than the current time, and on
    // a tie the lower sequence number comes first.
    if (heap_.front()->seq >= limit) break;
    std::pop_heap(heap_.begin(), heap_.end(), CallOrder{});
    std::unique_ptr<Call> c = std::move(heap_.back());
    heap_.pop_back();
    if (c->cancelled) {
      --cancelledInHeap_;
      continue;
    }
    Behaviour* b = liveTarget(c->target);
    // A repeating call whose target is gone ends here, as it is not pushed back.
    if (!b) continue;
    // Copied out first, because c is empty once it has been moved back into the heap.
    const OpInfo* op = c->op;
    if (c->rate > 0) {
      // Back in the heap before the call, so the call can cancel its own repeat by name; its next
      // due time is in the future, so it cannot run twice this frame.
      c->due += c->rate;
      // Repeats missed in a long frame are dropped, not caught up. With rate 0.5, due 1.0 and time
      // 2.3, the next due would be 1.5, so it becomes 2.8; at time 1.1 it stays 1.5.
      if (c->due <= time_.time) c->due = time_.time + c->rate;
      c->seq = nextSeq_++;
      heap_.push_back(std::move(c));
      std::push_heap(heap_.begin(), heap_.end(), CallOrder{});
    }
    // No argument is stored with a delayed call, so an operation that takes one receives its
    // default, such as 0 or an empty string.
    op->call(b, Arg{});
  }
}

// Routines ---------------------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() { logLine("A routine stopped on an unexpected error"); }

Scheduler::Rec* Scheduler::find(std::uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

bool Scheduler::running(std::uint64_t id) const {
  Rec* r = find(id);
  return r && !r->done;
}

std::size_t Scheduler::routineCount() const {
  std::size_t n = 0;
  for (auto& r : routines_) n += !r->done;
  return n;
}

RoutineRef Scheduler::start(Handle owner, std::string name, Routine routine) {
  auto h = routine.release();
  if (!h) return {};
  auto rec = std::make_unique<Rec>();
  rec->id = nextRoutineId_++;
  rec->owner = owner;
  rec->name = std::move(name);
  rec->h = h;
  // Must be set before the first resume: the awaiters read the scheduler from the promise, and a
  // child takes its owner from there.
  h.promise().scheduler = this;
  h.promise().owner = owner;
  h.promise().id = rec->id;
  Rec& r = *rec;
  // Registered before it runs, so the routine can already be found, and stopped, during its first
  // stretch.
  byId_[r.id] = &r;
  routines_.push_back(std::move(rec));
  resume(r);
  return {r.id, this};
}

std::uint64_t Scheduler::startChild(Handle owner, Routine::HandleType h) {
  Routine r(h);
  // The child has no name of its own, so it is reached by id or through stopAll.
  return start(owner, std::string(), std::move(r)).id;
}

void Scheduler::finish(Rec& r) {
  r.done = true;
  if (r.h) {
    r.h.destroy();
    r.h = {};
  }
}

void Scheduler::resume(Rec& r) {
  if (r.done) return;
  r.running = true;
  r.h.promise().wait = WaitKind::None;
  r.h.resume();
  r.running = false;
  // done() is also true after an uncaught exception, since the coroutine then goes on to its final
  // suspend point. The frame is destroyed here, once control has left it.
  if (r.stopRequested || r.h.done()) finish(r);
}

void Scheduler::stop(Handle owner, std::string_view name) {
  for (auto& r : routines_)
    if (!r->done && r->owner == owner && r->name == name) stop(r->id);
}

void Scheduler::stop(std::uint64_t id) {
  Rec* r = find(id);
  if (!r || r->done) return;
  if (r->running)
    r->stopRequested = true;  // destroyed when it next suspends
  else
    finish(*r);
}

void Scheduler::stopAll(Handle owner) {
  for (auto& r : routines_)
    if (!r->done && r->owner == owner) stop(r->id);
}

bool Scheduler::ready(const Rec& r) const {
  const auto& p = r.h.promise();
  switch (p.wait) {
    case WaitKind::None:
    case WaitKind::Frame:
      return time_.frameCount > p.suspendFrame;
    case WaitKind::Scaled:
      return time_.frameCount > p.suspendFrame && time_.time >= p.until;
    case WaitKind::Real:
      return time_.frameCount > p.suspendFrame && time_.unscaledTime >= p.until;
    case WaitKind::Routine:
      // An id no longer in the table counts as ended, so a waiter still wakes after the record it
      // waited for was erased.
      return !running(p.waitFor);
  }
  return false;
}

void Scheduler::resumeRoutines() {
  const std::size_t count = routines_.size();  // routines started now already ran to their first wait
  // Indexed because a resumed routine may start others and make the vector reallocate. The records
  // are allocated separately, so r stays valid.
  for (std::size_t i = 0; i < count; ++i) {
    Rec& r = *routines_[i];
    if (r.done || r.running) continue;
    if (ready(r)) resume(r);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [this](auto& r) {
                                   if (!r->done || r->running) return false;
                                   // The table holds bare pointers, so the entry must go before
                                   // the record is freed.
                                   byId_.erase(r->id);
                                   return true;
                                 }),
                  routines_.end());
}

// Awaiters ---------------------------------------------------------------------------------------

bool RoutineRef::running() const { return scheduler && scheduler->running(id); }

namespace {
// Records what a suspending routine waits for; every wait resumes no earlier than the next frame.
void suspendOn(Routine::promise_type& p, WaitKind kind, double until = 0, std::uint64_t waitFor = 0) {
  p.wait = kind;
  p.until = until;
  p.waitFor = waitFor;
  p.suspendFrame = p.scheduler ? p.scheduler->time().frameCount : 0;
}
}  // namespace

void RoutineRef::await_suspend(Routine::HandleType h) const {
  suspendOn(h.promise(), WaitKind::Routine, 0, id);
}

bool Routine::ChildAwaiter::await_suspend(HandleType parent) {
  auto& p = parent.promise();
  if (!p.scheduler) return false;
  // Ownership of the frame passes to the scheduler, leaving the awaiter nothing to destroy. The
  // child runs to its first wait inside this call.
  childId = p.scheduler->startChild(p.owner, std::exchange(child, {}));
  // Returning false lets the parent carry on at once, without suspending.
  if (!p.scheduler->running(childId)) return false;  // finished without waiting
  suspendOn(p, WaitKind::Routine, 0, childId);
  return true;
}

void WaitSeconds::await_suspend(Routine::HandleType h) const {
  // Stored as an absolute time: a wait of 0.5 begun at 10.0 ends in the first later frame whose
  // scaled time is at least 10.5.
  suspendOn(h.promise(), WaitKind::Scaled, h.promise().scheduler->time().time + seconds);
}

void WaitRealSeconds::await_suspend(Routine::HandleType h) const {
  suspendOn(h.promise(), WaitKind::Real, h.promise().scheduler->time().unscaledTime + seconds);
}

void NextFrame::await_suspend(Routine::HandleType h) const { suspendOn(h.promise(), WaitKind::Frame); }

}  // namespace gw
