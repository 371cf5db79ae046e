// Navigation costs: baking a 100 m x 100 m level with 40 wall boxes, and one crowd frame of
// hunting agents through NavWorld next to a bare DetourCrowd loop doing the same work on the
// same mesh, so the wrapper's share (ids, bookkeeping, braking, yaw, read-back) shows as a ratio.
// The component layer (NavMeshAgent objects and the navigation step) runs the same frames again.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <recastnavigation/DetourCrowd.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_mesh_impl.h"
#include "engine/nav/nav_service.h"
#include "engine/nav/nav_world.h"

namespace gw::nav {
namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kFrames = 600;       // twenty seconds of play, the same for both loops
constexpr int kRetargetEvery = 5;  // each agent re-aims every fifth frame, staggered

// A floor with 40 walls, 8 m long, laid out on a jittered grid in alternating directions.
TriangleSoup level() {
  TriangleSoup soup;
  soup.addFloor(0.0f, 0.0f, 100.0f, 100.0f, 0.0f);
  for (int i = 0; i < 40; ++i) {
    const float cx = 10.0f + float(i % 8) * 11.5f + float((i * 7) % 5) - 2.0f;
    const float cz = 10.0f + float(i / 8) * 19.0f + float((i * 3) % 5) - 2.0f;
    if (i % 2 == 0)
      soup.addBox({cx - 4.0f, 0.0f, cz - 0.2f}, {cx + 4.0f, 2.5f, cz + 0.2f});
    else
      soup.addBox({cx - 0.2f, 0.0f, cz - 4.0f}, {cx + 0.2f, 2.5f, cz + 4.0f});
  }
  return soup;
}

// The player the horde hunts: circling the middle of the level.
glm::vec3 quarry(int frame) {
  const float a = float(frame) * kDt * 0.3f;
  return {50.0f + 30.0f * std::cos(a), 0.0f, 50.0f + 30.0f * std::sin(a)};
}

// Spawn points on a grid, kept where the mesh is.
std::vector<glm::vec3> spawns(const NavMesh& mesh, int count) {
  std::vector<glm::vec3> out;
  for (int i = 0; int(out.size()) < count && i < 100000; ++i) {
    const glm::vec3 p(2.0f + float((i * 37) % 96), 0.0f, 2.0f + float((i * 53) % 96));
    const NavHit hit = mesh.samplePosition(p, 0.5f);
    if (hit.hit) out.push_back(hit.position);
  }
  return out;
}

void BM_BakeLevel(benchmark::State& state) {
  const TriangleSoup soup = level();
  for (auto _ : state) {
    NavMesh mesh;
    benchmark::DoNotOptimize(mesh.bake(soup));
  }
  NavMesh mesh;
  mesh.bake(soup);
  state.counters["tiles"] = mesh.tileCount();
  state.counters["polys"] = mesh.polygonCount();
}
BENCHMARK(BM_BakeLevel)->Unit(benchmark::kMillisecond);

void BM_ObstacleToggle(benchmark::State& state) {
  NavMesh mesh;
  mesh.bake(level());
  const ObstacleId car = mesh.addBoxObstacle({50.0f, 0.75f, 50.0f}, {1.0f, 0.75f, 2.2f}, 0.4f);
  mesh.applyObstacleChanges();
  bool on = true;
  for (auto _ : state) {
    on = !on;
    mesh.setObstacleEnabled(car, on);
    mesh.applyObstacleChanges();
  }
}
BENCHMARK(BM_ObstacleToggle)->Unit(benchmark::kMicrosecond);

AgentParams zombie(AvoidanceQuality q, float stoppingDistance) {
  AgentParams p;
  p.speed = 3.0f;
  p.stoppingDistance = stoppingDistance;
  p.avoidance = q;
  return p;
}

void crowdWrapper(benchmark::State& state, AvoidanceQuality quality, float stoppingDistance) {
  setLogEcho(false);
  CrowdSettings cs;
  cs.maxAgents = 1000;
  NavWorld world(cs);
  world.bake(level());
  std::vector<AgentId> ids;
  for (const glm::vec3& p : spawns(world.mesh(), int(state.range(0))))
    ids.push_back(world.addAgent(p, zombie(quality, stoppingDistance)).id);
  int frame = 0;
  float sink = 0.0f;
  for (auto _ : state) {
    const glm::vec3 target = quarry(frame);
    for (std::size_t i = 0; i < ids.size(); ++i)
      if ((frame + int(i)) % kRetargetEvery == 0) world.setDestination(ids[i], target);
    world.update(kDt);
    for (AgentId id : ids) sink += world.position(id).x + world.yaw(id);
    ++frame;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["agents"] = double(ids.size());
}

// Without a stopping distance the wrapper's agents move exactly as the bare loop's do.
void BM_CrowdWrapper(benchmark::State& state) { crowdWrapper(state, AvoidanceQuality::Low, 0.0f); }
void BM_CrowdWrapperMedium(benchmark::State& state) { crowdWrapper(state, AvoidanceQuality::Medium, 0.0f); }
// As the game runs them: braking at attack reach, which also thins the scrum at the quarry.
void BM_CrowdWrapperHunting(benchmark::State& state) { crowdWrapper(state, AvoidanceQuality::Low, 1.2f); }

// The same frames straight on DetourCrowd: same mesh, agent parameters and avoidance preset.
void BM_CrowdBare(benchmark::State& state) {
  NavMesh mesh;
  mesh.bake(level());
  dtNavMesh* nav = mesh.impl().mesh.get();
  const dtNavMeshQuery* query = mesh.impl().query.get();
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(1000, 1.0f, nav);
  crowd->getEditableFilter(0)->setIncludeFlags(kPolyWalk);
  dtObstacleAvoidanceParams low = *crowd->getObstacleAvoidanceParams(0);
  low.velBias = 0.4f;
  low.adaptiveDivs = 5;
  low.adaptiveRings = 2;
  low.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &low);

  dtCrowdAgentParams ap{};
  ap.radius = 0.4f;
  ap.height = 1.8f;
  ap.maxAcceleration = 8.0f;
  ap.maxSpeed = 3.0f;
  ap.collisionQueryRange = ap.radius * 12.0f;
  ap.pathOptimizationRange = ap.radius * 30.0f;
  ap.separationWeight = 2.0f;
  ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                   DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
  ap.obstacleAvoidanceType = 0;
  std::vector<int> agents;
  for (const glm::vec3& p : spawns(mesh, int(state.range(0)))) agents.push_back(crowd->addAgent(&p.x, &ap));

  const float ext[3] = {2.0f, 4.0f, 2.0f};
  const dtQueryFilter* filter = crowd->getFilter(0);
  int frame = 0;
  float sink = 0.0f;
  for (auto _ : state) {
    const glm::vec3 target = quarry(frame);
    for (std::size_t i = 0; i < agents.size(); ++i) {
      if ((frame + int(i)) % kRetargetEvery != 0) continue;
      dtPolyRef ref = 0;
      float snapped[3];
      query->findNearestPoly(&target.x, ext, filter, &ref, snapped);
      if (ref) crowd->requestMoveTarget(agents[i], ref, snapped);
    }
    crowd->update(kDt, nullptr);
    for (int idx : agents) sink += crowd->getAgent(idx)->npos[0];
    ++frame;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["agents"] = double(agents.size());
  dtFreeCrowd(crowd);
}

// The same hunt through NavMeshAgent components: destinations through weak references to the
// components, as a zombie's controller holds them, then the navigation step (settings sync,
// crowd update, position and yaw written to every transform). Frame: the World runs the frame
// around it too (the per-behaviour walks of a frame with every agent in it). LayerOnly: the step
// at dt 0 and no destinations, so the crowd stands and what is left is the layer's own settings
// sync and write-back.
enum class Run { Step, Frame, LayerOnly };
void crowdComponents(benchmark::State& state, Run run) {
  setLogEcho(false);
  World world;
  CrowdSettings cs;
  cs.maxAgents = 1000;
  NavService& nav = installNavigation(world, cs);
  nav.addGeometryProvider([](World&, TriangleSoup& soup) { soup = level(); });
  nav.rebake();
  std::vector<Ref<NavMeshAgent>> agents;
  for (const glm::vec3& p : spawns(nav.mesh(), int(state.range(0)))) {
    Object& o = world.createObject("Zombie");
    o.transform().setPosition(p);
    auto& a = o.addComponent<NavMeshAgent>();
    a.speed = 3.0f;
    agents.emplace_back(&a);
  }
  // One frame at time scale 0 lets the agents join without moving anyone.
  world.setTimeScale(0.0f);
  world.step(kDt);
  world.setTimeScale(1.0f);
  int frame = 0;
  for (auto _ : state) {
    const glm::vec3 target = quarry(frame);
    for (std::size_t i = 0; i < agents.size() && run != Run::LayerOnly; ++i)
      if ((frame + int(i)) % kRetargetEvery == 0) agents[i]->setDestination(target);
    if (run == Run::Frame)
      world.step(kDt);
    else
      nav.step(run == Run::Step ? kDt : 0.0f);
    ++frame;
  }
  state.counters["agents"] = double(nav.navWorld().agentCount());
}

void BM_CrowdComponents(benchmark::State& state) { crowdComponents(state, Run::Step); }
void BM_CrowdComponentsFrame(benchmark::State& state) { crowdComponents(state, Run::Frame); }
void BM_ComponentLayerOnly(benchmark::State& state) { crowdComponents(state, Run::LayerOnly); }

BENCHMARK(BM_CrowdBare)->Arg(50)->Arg(200)->Arg(1000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdWrapper)->Arg(50)->Arg(200)->Arg(1000)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdWrapperMedium)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdWrapperHunting)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdComponents)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdComponentsFrame)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComponentLayerOnly)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gw::nav
