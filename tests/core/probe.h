// A behaviour that records its calls, shared by the core tests.
#pragma once
#include <string>
#include <vector>

#include "engine/core/world.h"

struct Probe : gw::Behaviour {
  GW_COMPONENT(Probe, gw::Behaviour)
 public:
  // Not owned. The vector must outlive the probe or be unhooked first, because disabling and
  // destroying write to it too.
  std::vector<std::string>* calls = nullptr;
  int ticks = 0;
  int hits = 0;
  gw::ObjectRef target;
  gw::Ref<Probe> buddy;

  static void bind(gw::Binder<Probe>& b) {
    b.op("Hit", &Probe::Hit);
    b.op("Add", &Probe::Add);
    b.field("ticks", &Probe::ticks);
    b.field("hits", &Probe::hits);
    b.field("target", &Probe::target);
    b.field("buddy", &Probe::buddy);
  }
  void Hit() {
    ++hits;
    note("Hit");
  }
  void Add(int n) { hits += n; }
  void note(const std::string& s) {
    // Entries read like "Zombie.awake", using the object's name at the time of the call; with
    // calls null nothing is recorded.
    if (calls) calls->push_back(object().name() + "." + s);
  }

 protected:
  void awake() override { note("awake"); }
  void onEnable() override { note("onEnable"); }
  void start() override { note("start"); }
  void update() override {
    ++ticks;
    // Later updates still raise ticks but stay out of the list, which keeps it short in long runs.
    if (ticks <= 2) note("update");
  }
  void onDisable() override { note("onDisable"); }
  void onDestroy() override { note("onDestroy"); }
};

constexpr float kFrame = 1.0f / 60.0f;
