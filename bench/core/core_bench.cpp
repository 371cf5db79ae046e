// Per-frame cost of the core: behaviours with an every-frame call, pending delayed calls, routines.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace {
struct Ticker : gw::Behaviour {
  GW_COMPONENT(Ticker, gw::Behaviour)
 public:
  int n = 0;
  // Registers the name that invoke and invokeRepeating pass as a string.
  static void bind(gw::Binder<Ticker>& b) { b.op("Tick", &Ticker::Tick); }
  void Tick() { ++n; }

 protected:
  void update() override { ++n; }
};

struct Waiter : gw::Behaviour {
  GW_COMPONENT(Waiter, gw::Behaviour)
 public:
  int n = 0;
  gw::Routine loop() {
    while (true) {
      // At 1/60 s a step this wait spans about 18 steps, so on average some 56 of the benchmark's
      // 1,000 routines resume in a measured step while the rest stay suspended.
      co_await gw::WaitSeconds{0.3f};
      ++n;
    }
  }

 protected:
  void start() override { startRoutine("loop", loop()); }
};

void BM_Frame_10kBehaviours_10kDelayedCalls(benchmark::State& state) {
  gw::World w;
  std::vector<Ticker*> ts;
  for (int i = 0; i < 10000; ++i) ts.push_back(&w.createObject("t").addComponent<Ticker>());
  // Runs once outside the timed loop, so first-frame work on the new components stays out of the
  // figure.
  w.step(1.0f / 60);
  // At 1/60 s a step, 1e6 s is about 60 million steps away.
  for (auto* t : ts) t->invoke("Tick", 1e6f);  // pending, far in the future
  for (auto _ : state) w.step(1.0f / 60);
  state.counters["behaviours"] = double(w.behaviourCount());
  state.counters["pendingCalls"] = double(w.scheduler().pendingCount());
}
BENCHMARK(BM_Frame_10kBehaviours_10kDelayedCalls)->Unit(benchmark::kMicrosecond);

void BM_Frame_DueDelayedCalls(benchmark::State& state) {
  gw::World w;
  std::vector<Ticker*> ts;
  for (int i = 0; i < 1000; ++i) ts.push_back(&w.createObject("t").addComponent<Ticker>());
  w.step(1.0f / 60);
  // The period equals the step, so a measured step runs about 1,000 Tick calls on top of the 1,000
  // update calls.
  for (auto* t : ts) t->invokeRepeating("Tick", 0.0f, 1.0f / 60);  // every one falls due every frame
  for (auto _ : state) w.step(1.0f / 60);
}
BENCHMARK(BM_Frame_DueDelayedCalls)->Unit(benchmark::kMicrosecond);

void BM_Frame_1kRoutines(benchmark::State& state) {
  gw::World w;
  for (int i = 0; i < 1000; ++i) w.createObject("w").addComponent<Waiter>();
  w.step(1.0f / 60);
  for (auto _ : state) w.step(1.0f / 60);
}
BENCHMARK(BM_Frame_1kRoutines)->Unit(benchmark::kMicrosecond);
}  // namespace
