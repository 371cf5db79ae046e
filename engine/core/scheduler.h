// Delayed calls by operation name and the routine list. Owned by the World; behaviours reach it
// through their own invoke/startRoutine calls. Delayed calls fall due on scaled time (never while
// the scale is 0) and are dropped when their behaviour's object is destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace gw {

class Behaviour;

class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();

  // Delayed calls ------------------------------------------------------------------------------
  void invoke(Behaviour& target, const OpInfo& op, std::string_view name, float delay, float rate);
  void cancel(Handle target, std::string_view name);  // empty name: all of the target's
  bool pending(Handle target, std::string_view name) const;
  std::size_t pendingCount() const { return heap_.size() - cancelledInHeap_; }
  // Runs the calls due at the current scaled time (calls added while running wait for the next frame).
  void runDueCalls();

  // Routines -----------------------------------------------------------------------------------
  RoutineRef start(Handle owner, std::string name, Routine routine);
  std::uint64_t startChild(Handle owner, Routine::HandleType h);
  void stop(Handle owner, std::string_view name);  // all of the owner's with that name
  void stop(std::uint64_t id);
  void stopAll(Handle owner);
  bool running(std::uint64_t id) const;
  std::size_t routineCount() const;
  // Resumes the routines whose wait has ended.
  void resumeRoutines();

  const Time& time() const { return time_; }

 private:
  struct Call {
    double due;
    std::uint64_t seq;
    Handle target;
    const OpInfo* op;
    std::string name;
    float rate;  // > 0: repeating
    bool cancelled = false;
  };
  struct CallOrder {
    bool operator()(const std::unique_ptr<Call>& a, const std::unique_ptr<Call>& b) const {
      return a->due != b->due ? a->due > b->due : a->seq > b->seq;
    }
  };
  struct Rec {
    std::uint64_t id;
    Handle owner;
    std::string name;
    Routine::HandleType h;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
  };
  void resume(Rec& r);
  void finish(Rec& r);
  Rec* find(std::uint64_t id) const;
  bool ready(const Rec& r) const;

  const Time& time_;
  std::vector<std::unique_ptr<Call>> heap_;
  std::size_t cancelledInHeap_ = 0;
  std::uint64_t nextSeq_ = 1;
  std::vector<std::unique_ptr<Rec>> routines_;
  std::unordered_map<std::uint64_t, Rec*> byId_;
  std::uint64_t nextRoutineId_ = 1;
  bool resuming_ = false;
};

}  // namespace gw
