// What a mission's start costs before its first frame, per shipped mission file: the file read
// and checked, the content's template made, its copy placed in the scene, and the navigation mesh
// baked from it (the intro does the last three when the gameplay scene opens). Also the bake
// alone, to show how much of it is Recast.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "content/mission_build.h"
#include "content/mission_content.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_service.h"
#include "engine/services/engine_services.h"

namespace {

void CreateAndBake(benchmark::State& state) {
  gw::setLogEcho(false);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<gw::World>();
    gw::installEngineServices(*world, true);
    state.ResumeTiming();
    const auto m = content::loadMission(content::missionFile(n));
    if (!m) {
      state.SkipWithError("the mission's file does not load");
      break;
    }
    gw::Template t = content::makeMissionTemplate(*world, *m);
    world->instantiate(t);
    world->service<gw::nav::NavService>()->rebake();
    state.PauseTiming();
    state.counters["objects"] = static_cast<double>(world->objectCount());
    world.reset();
    state.ResumeTiming();
  }
}

void BakeOnly(benchmark::State& state) {
  gw::setLogEcho(false);
  const int n = static_cast<int>(state.range(0));
  gw::World world;
  gw::installEngineServices(world, true);
  const auto m = content::loadMission(content::missionFile(n));
  if (!m) {
    state.SkipWithError("the mission's file does not load");
    return;
  }
  world.instantiate(content::makeMissionTemplate(world, *m));
  auto* nav = world.service<gw::nav::NavService>();
  for (auto _ : state) benchmark::DoNotOptimize(nav->rebake());
  state.counters["triangles"] = static_cast<double>(nav->gatherGeometry().indices.size() / 3);
}

void Shipped(benchmark::internal::Benchmark* b) {
  for (int n = 1; n <= 40; ++n)
    if (std::filesystem::exists(content::missionFile(n))) b->Arg(n);
}

BENCHMARK(CreateAndBake)->Apply(Shipped)->Unit(benchmark::kMillisecond);
BENCHMARK(BakeOnly)->Apply(Shipped)->Unit(benchmark::kMillisecond);

}  // namespace
