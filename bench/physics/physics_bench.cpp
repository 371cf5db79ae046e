// Cost of the queries the game makes every frame: NPC sight rays and grenade blasts, against a
// level of a few hundred colliders (a floor, walls, props and 200 NPC capsules).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/physics/physics_world.h"
#include "tests/physics/test_layers.h"

namespace gw::physics {
namespace {

struct Level {
  Level() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> spot(-45.0f, 45.0f);
    ColliderDesc floor;
    floor.shape = Shape::box({50, 0.5f, 50});
    floor.pose.position = {0, -0.5f, 0};
    w.create(floor);
    // Walls on a grid with gaps, like rooms and corridors, on layers 0 and 10.
    for (int i = 0; i < 120; ++i) {
      ColliderDesc wall;
      const bool alongX = i % 2 == 0;
      wall.shape = Shape::box(alongX ? glm::vec3(4, 1.5f, 0.15f) : glm::vec3(0.15f, 1.5f, 4));
      wall.pose.position = {spot(rng), 1.5f, spot(rng)};
      wall.layer = i % 3 == 0 ? 10 : 0;
      w.create(wall);
    }
    // Crates and barrels.
    for (int i = 0; i < 80; ++i) {
      ColliderDesc prop;
      prop.shape = i % 2 ? Shape::box({0.5f, 0.5f, 0.5f}) : Shape::capsule(0.4f, 1.0f);
      prop.pose.position = {spot(rng), 0.5f, spot(rng)};
      prop.layer = i % 4 == 0 ? 20 : 0;
      w.create(prop);
    }
    for (int i = 0; i < 200; ++i) {
      ColliderDesc npc;
      npc.shape = Shape::capsule(0.4f, 1.8f);
      npc.motion = Motion::Kinematic;
      npc.pose.position = {spot(rng), 0.9f, spot(rng)};
      npc.layer = layer::kNpcBody;
      npcs.push_back(w.create(npc));
    }
    ColliderDesc p;
    p.shape = Shape::capsule(0.4f, 1.8f);
    p.motion = Motion::Kinematic;
    p.layer = layer::kPlayer;
    player = w.create(p);
    w.step(0.02f);
    for (int i = 0; i < 256; ++i) blasts.push_back({spot(rng), 0.5f, spot(rng)});
  }
  PhysicsWorld w;
  std::vector<ColliderId> npcs;
  ColliderId player;
  std::vector<glm::vec3> blasts;
};

Level& level() {
  static Level l;
  return l;
}

// Each NPC looks at the player from its eyes, through its own capsule.
void BM_SightRay(benchmark::State& state) {
  Level& l = level();
  const float range = static_cast<float>(state.range(0));
  const glm::vec3 target = l.w.pose(l.player).position + glm::vec3(0, 0.7f, 0);
  std::size_t i = 0, seen = 0;
  for (auto _ : state) {
    const glm::vec3 eye = l.w.pose(l.npcs[i++ % l.npcs.size()]).position + glm::vec3(0, 0.7f, 0);
    auto hit = l.w.rayCast(eye, target - eye, range, {kNpcSightMask});
    seen += hit && hit->collider == l.player;
    benchmark::DoNotOptimize(hit);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["seen"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SightRay)->Arg(30)->Arg(100);

void BM_BlastQuery(benchmark::State& state) {
  Level& l = level();
  const float radius = static_cast<float>(state.range(0));
  const QueryFilter mask{layerMask({0, layer::kPlayer, layer::kNpcBody, layer::kSuicideBomber})};
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    auto hits = l.w.overlapSphere(l.blasts[i++ % l.blasts.size()], radius, mask);
    found += hits.size();
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BlastQuery)->Arg(3)->Arg(8);

// One fixed step with 200 kinematic NPCs moved every frame and a few grenades in flight.
void BM_StepWithMovingNpcs(benchmark::State& state) {
  Level& l = level();
  std::vector<ColliderId> grenades;
  for (int i = 0; i < 8; ++i) {
    ColliderDesc g;
    g.shape = Shape::sphere(0.1f);
    g.motion = Motion::Dynamic;
    g.mass = 0.4f;
    g.continuous = true;
    g.pose.position = {i * 2.0f - 8, 2, 1};
    grenades.push_back(l.w.create(g));
  }
  float t = 0;
  for (auto _ : state) {
    t += 0.02f;
    for (std::size_t n = 0; n < l.npcs.size(); ++n) {
      Pose p = l.w.pose(l.npcs[n]);
      p.position.x += 0.02f * std::sin(t + static_cast<float>(n));
      l.w.setPose(l.npcs[n], p);
    }
    benchmark::DoNotOptimize(l.w.step(0.02f));
  }
  for (ColliderId g : grenades) l.w.destroy(g);
}
BENCHMARK(BM_StepWithMovingNpcs);

}  // namespace
}  // namespace gw::physics

BENCHMARK_MAIN();
