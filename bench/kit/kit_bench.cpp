// The first-person kit's frame cost: the player rig (walker, look, weapons, input), its mission
// hooks and 200 NPC damage components standing idle; and 1,000 shots cast and dispatched.
#include <cmath>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_service.h"
#include "engine/platform/platform_service.h"
#include "kit/actions.h"
#include "kit/character_damage.h"
#include "kit/mission_hooks.h"
#include "kit/player_rig.h"
#include "kit/shot.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace {

// The manager's side of the hooks, doing as little as the real one's cheapest path.
struct CountingManager : gw::Behaviour, kit::MissionHooks {
  GW_COMPONENT(CountingManager, gw::Behaviour)
 public:
  long calls = 0;
  void Ammo() override { ++calls; }
  void CrossHairShow() override { ++calls; }
  void CrossHairHide() override { ++calls; }
  void Health(float) override { ++calls; }
};

struct Level {
  gw::World world;
  explicit Level(bool withPlayer, int npcs) {
    gw::setLogEcho(false);
    PlayerPref::is_apply_chang = true;
    PlayerPref::AutoFire = false;
    PlayerPref::primarygun = 1;
    PlayerPref::secondarygun = 0;
    gw::physics::installPhysics(world);
    gw::platform::installPlatform(world);
    world.createObject(scene::kMissionManager).addComponent<CountingManager>();
    auto& floor = world.createObject("Floor");
    floor.transform().localPosition = {0, -0.5f, 0};
    floor.addComponent<gw::physics::BoxCollider>().size = {200, 1, 200};
    for (int i = 0; i < npcs; ++i) {
      auto& o = world.createObject("NPC");
      o.setLayer(13);
      const float a = 0.1f * static_cast<float>(i), r = 8.0f + 0.2f * static_cast<float>(i);
      o.transform().localPosition = {std::cos(a) * r, 1.0f, std::sin(a) * r};
      auto& cap = o.addComponent<gw::physics::CapsuleCollider>();
      cap.radius = 0.35f;
      cap.height = 2.0f;
      auto& cd = o.addComponent<kit::CharacterDamage>();
      cd.hitPoints = 1e9f;  // never dies, so every shot does the full dispatch
      cd.removeBody = false;
    }
    if (withPlayer) {
      kit::PlayerRigSettings s;
      s.lookReady = true;
      s.sound = false;
      kit::createPlayer(world, s);
    }
    for (int i = 0; i < 10; ++i) world.step(1.0f / 60.0f);
  }
};

void BM_IdleFrame(benchmark::State& state) {
  Level level(state.range(0) != 0, static_cast<int>(state.range(1)));
  for (auto _ : state) level.world.step(1.0f / 60.0f);
  state.SetLabel(std::string(state.range(0) ? "player" : "no player") + ", " +
                 std::to_string(state.range(1)) + " NPCs");
}
BENCHMARK(BM_IdleFrame)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 200})
    ->Args({1, 200})
    ->Unit(benchmark::kMicrosecond);

// The player walking and turning with the trigger held: the walker's moves, the look, a shot
// every few frames.
void BM_ActiveFrame(benchmark::State& state) {
  Level level(true, 200);
  auto& actions = level.world.service<gw::platform::PlatformService>()->actions;
  int frame = 0;
  for (auto _ : state) {
    actions.move = {std::sin(frame * 0.05f), std::cos(frame * 0.05f)};
    actions.look = {0.5f, 0.0f};
    actions.set(kit::Action::Fire, (frame / 60) % 2 == 0);
    level.world.step(1.0f / 60.0f);
    ++frame;
  }
}
BENCHMARK(BM_ActiveFrame)->Unit(benchmark::kMicrosecond);

// 1,000 shot rays from the middle of the ring outwards, each hit dispatched as a player's shot.
void BM_Shots(benchmark::State& state) {
  Level level(false, 200);
  gw::World& w = level.world;
  long hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const float a = 0.1f * static_cast<float>(i % 200);
      const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
      const glm::vec3 origin(0.0f, 1.2f, 0.0f);
      if (auto hit = kit::castShot(w, origin, dir, 100.0f))
        if (gw::Object* o = hit->object.get()) {
          kit::dispatchPlayerShot(*o, kit::Shot{1.0f, dir, origin, {}});
          ++hits;
        }
    }
  }
  state.counters["hit share"] = benchmark::Counter(static_cast<double>(hits) / (1000.0 * state.iterations()));
}
BENCHMARK(BM_Shots)->Unit(benchmark::kMicrosecond);

// The same 1,000 rays without the dispatch, to split the cost.
void BM_ShotRaysOnly(benchmark::State& state) {
  Level level(false, 200);
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i) {
      const float a = 0.1f * static_cast<float>(i % 200);
      benchmark::DoNotOptimize(
          kit::castShot(level.world, {0.0f, 1.2f, 0.0f}, {std::cos(a), 0.0f, std::sin(a)}, 100.0f));
    }
}
BENCHMARK(BM_ShotRaysOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
