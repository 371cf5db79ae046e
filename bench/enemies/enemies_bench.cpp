// The enemy simulation's cost per frame: hunting zombies (the spawner's kind, built as the game
// builds them: agent, figure and animator, damage, attack, AI, three hit zones with bodies, health
// bar) chase a player who circles a 100 m level with 40 walls. A frame is the whole World::step:
// routines and sight and hearing tests, crowd movement, animation, health bars facing the camera,
// footstep routines, the physics step that carries the hit zones.
//
// Beside it, in the same run, the bare crowd: the same number of NavMeshAgents on the same level,
// re-aimed at the player as often as the hunters re-aim (every 0.3 s, staggered), stepped by the
// navigation service alone. The ratio of the two is what the enemies cost on top of walking.
//
// And inside the enemy frame's own run, frame by frame: DetourCrowd by itself (no engine at all)
// on the same tiles with the same agents, parameters and avoidance preset, starting where the
// hunters stand when measuring starts and re-aimed at the player as often. Stepping the two in
// turn lets the machine's load fall on both alike; "ratio_bare" is the enemy frame over it.
//
// Allocations are counted in the measured frames by replacing the global operator new.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "engine/nav/nav_mesh_impl.h"
#include "engine/nav/nav_service.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_service.h"
#include "engine/render/scene_components.h"
#include "game/enemies/AI.h"
#include "game/enemies/enemy_build.h"
#include "kit/fps_rigid_body_walker.h"
#include "kit/player_layers.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace {
std::atomic<long long> gAllocs{0};
}  // namespace

// The replacements pair malloc with free on purpose; GCC cannot see that through the operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  gAllocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kWarmFrames = 90;  // every hunter has left its spawn pass and runs the chase

// The player circles the middle of the level faster than a hunter runs, so the horde chases.
glm::vec3 quarry(double t) {
  const float a = float(t) * 0.25f;
  return {50.0f + 32.0f * std::cos(a), 0.0f, 50.0f + 32.0f * std::sin(a)};
}

void buildLevel(gw::World& w) {
  gw::Object& floor = w.createObject("Floor");
  auto& g = floor.addComponent<gw::nav::NavGeometry>();
  g.center = {50, -0.05f, 50};
  g.size = {100, 0.1f, 100};
  for (int i = 0; i < 40; ++i) {
    const float cx = 10.0f + float(i % 8) * 11.5f + float((i * 7) % 5) - 2.0f;
    const float cz = 10.0f + float(i / 8) * 19.0f + float((i * 3) % 5) - 2.0f;
    const glm::vec3 size = i % 2 == 0 ? glm::vec3(8.0f, 2.5f, 0.4f) : glm::vec3(0.4f, 2.5f, 8.0f);
    gw::Object& wall = w.createObject("Wall");
    wall.transform().localPosition = {cx, 1.25f, cz};
    wall.addComponent<gw::physics::BoxCollider>().size = size;
    wall.addComponent<gw::nav::NavGeometry>().size = size;
  }
}

std::vector<glm::vec3> spawns(gw::nav::NavService& nav, int count) {
  std::vector<glm::vec3> out;
  for (int i = 0; int(out.size()) < count && i < 100000; ++i) {
    const glm::vec3 p(2.0f + float((i * 37) % 96), 0.0f, 2.0f + float((i * 53) % 96));
    const gw::nav::NavHit hit = nav.mesh().samplePosition(p, 0.5f);
    if (hit.hit) out.push_back(hit.position);
  }
  return out;
}

gw::nav::CrowdSettings crowd() {
  gw::nav::CrowdSettings c;
  c.maxAgents = 1100;
  return c;
}

// The physics and navigation services installed as installPhysics / installNavigation do, with
// their systems timed, so one run tells the crowd's and the physics step's share of a frame.
struct Timers {
  double nav = 0.0, physics = 0.0;  // seconds
};

double since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

gw::nav::NavService& timedServices(gw::World& w, Timers& t) {
  w.setService(std::make_unique<gw::physics::PhysicsService>());
  w.addSystem(gw::Phase::Fixed, "physics", [&t](gw::World& world, float dt) {
    const auto t0 = std::chrono::steady_clock::now();
    world.service<gw::physics::PhysicsService>()->fixedStep(dt);
    t.physics += since(t0);
  });
  auto& nav = w.setService(std::make_unique<gw::nav::NavService>(w, crowd()));
  w.addSystem(gw::Phase::Late, "navigation", [&t](gw::World& world, float dt) {
    const auto t0 = std::chrono::steady_clock::now();
    world.service<gw::nav::NavService>()->step(dt);
    t.nav += since(t0);
  });
  return nav;
}

struct PlayerRig {
  gw::Object* player = nullptr;
  gw::Object* camera = nullptr;
};

PlayerRig buildPlayer(gw::World& w) {
  PlayerRig rig;
  rig.player = &w.createObject(scene::kPlayer);
  rig.player->setLayer(kit::layer::kPlayer);
  auto& capsule = rig.player->addComponent<gw::physics::CapsuleCollider>();
  capsule.center = {0, 1, 0};
  rig.player->addComponent<gw::physics::RigidBody>().isKinematic = true;
  rig.player->addComponent<kit::FPSRigidBodyWalker>();
  rig.camera = &w.createObject(scene::kMainCamera, rig.player);
  rig.camera->transform().localPosition = {0, 1.7f, 0};
  rig.camera->addComponent<gw::render::CameraComponent>();
  return rig;
}

void movePlayer(const PlayerRig& rig, double t) {
  const glm::vec3 p = quarry(t);
  const glm::vec3 ahead = quarry(t + 0.1);
  rig.player->transform().setPosition(p);
  rig.player->transform().lookAt(ahead);
}

// DetourCrowd alone with the agents of a world's NavMeshAgents as they stand: the same mesh,
// sizes, speeds, acceleration, separation and the Low avoidance preset that NavWorld sets up.
class BareDetour {
 public:
  BareDetour(gw::World& w, gw::nav::NavService& nav, float dt)
      : every_(std::max(1, int(std::lround(0.3f / dt)))) {
    const gw::nav::NavMesh::Impl& mesh = nav.mesh().impl();
    query_ = mesh.query.get();
    crowd_ = dtAllocCrowd();
    crowd_->init(crowd().maxAgents, crowd().maxAgentRadius, mesh.mesh.get());
    crowd_->getEditableFilter(0)->setIncludeFlags(gw::nav::kPolyWalk);
    dtObstacleAvoidanceParams low = *crowd_->getObstacleAvoidanceParams(0);
    low.velBias = 0.4f;
    low.adaptiveDivs = 5;
    low.adaptiveRings = 2;
    low.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &low);
    for (gw::nav::NavMeshAgent* a : w.findObjectsOfType<gw::nav::NavMeshAgent>()) {
      dtCrowdAgentParams ap{};
      ap.radius = a->radius;
      ap.height = a->height;
      ap.maxAcceleration = a->acceleration;
      ap.maxSpeed = a->speed;
      ap.collisionQueryRange = ap.radius * 12.0f;
      ap.pathOptimizationRange = ap.radius * 30.0f;
      ap.separationWeight = 2.0f;
      ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
      ap.obstacleAvoidanceType = 0;
      const glm::vec3 p = a->object().transform().position();
      if (const int idx = crowd_->addAgent(&p.x, &ap); idx >= 0) agents_.push_back(idx);
    }
  }
  ~BareDetour() { dtFreeCrowd(crowd_); }
  BareDetour(const BareDetour&) = delete;
  BareDetour& operator=(const BareDetour&) = delete;

  // One frame: the staggered re-aims, the crowd update, every position read.
  void step(glm::vec3 target, float dt) {
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    const dtQueryFilter* filter = crowd_->getFilter(0);
    for (std::size_t i = std::size_t(frame_ % every_); i < agents_.size(); i += std::size_t(every_)) {
      dtPolyRef ref = 0;
      float snapped[3];
      query_->findNearestPoly(&target.x, ext, filter, &ref, snapped);
      if (ref) crowd_->requestMoveTarget(agents_[i], ref, snapped);
    }
    crowd_->update(dt, nullptr);
    for (int idx : agents_) sink_ += crowd_->getAgent(idx)->npos[0];
    ++frame_;
    benchmark::DoNotOptimize(sink_);
  }
  std::size_t size() const { return agents_.size(); }

 private:
  const dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  std::vector<int> agents_;
  int every_;
  long long frame_ = 0;
  float sink_ = 0.0f;
};

void BM_EnemyFrame(benchmark::State& state) {
  // Second argument: frames a second (30 on a phone, 60 on the desktop and headless).
  const float dt = 1.0f / float(state.range(1));
  gw::setLogEcho(false);
  PlayerPref::IsSoundOn = true;
  gw::World w;
  Timers timers;
  auto& nav = timedServices(w, timers);
  gw::anim::installAnimation(w);
  gw::audio::installAudio(w, true);
  buildLevel(w);
  nav.rebake();
  const PlayerRig rig = buildPlayer(w);
  w.createObject(scene::kNpcManager).addComponent<kit::NPCRegistry>();
  movePlayer(rig, 0.0);
  for (const glm::vec3& p : spawns(nav, int(state.range(0)))) {
    gw::Object& z = w.createObject("Zombie");
    z.transform().setPosition(p);
    AI& ai = enemies::buildNpc(z, {});
    ai.huntPlayer = true;
    ai.runSpeed = 3.2f;
    ai.runStepTime = 0.45f;
    ai.footSteps = {"Footstep1", "Footstep2"};
  }
  for (int i = 0; i < kWarmFrames; ++i) {
    movePlayer(rig, w.time().time);
    w.step(dt);
  }
  gw::logClear();
  BareDetour bare(w, nav, dt);
  timers = {};
  double total = 0.0, bareTotal = 0.0;
  long long bareAllocs = 0;
  const long long before = gAllocs.load();
  long long frames = 0;
  for (auto _ : state) {
    movePlayer(rig, w.time().time);
    const auto t0 = std::chrono::steady_clock::now();
    w.step(dt);
    total += since(t0);
    const long long a0 = gAllocs.load();
    const auto t1 = std::chrono::steady_clock::now();
    bare.step(rig.player->transform().position(), dt);
    bareTotal += since(t1);
    bareAllocs += gAllocs.load() - a0;
    ++frames;
  }
  const long long allocs = gAllocs.load() - before - bareAllocs;
  const double n = double(std::max(frames, 1LL));
  state.counters["npcs"] = double(nav.agentCount());
  state.counters["crowd_us"] = 1e6 * timers.nav / n;
  state.counters["physics_us"] = 1e6 * timers.physics / n;
  // The whole frame over the crowd update of the same agents; and the same without the physics
  // step that carries the hit zones.
  state.counters["ratio"] = total / std::max(timers.nav, 1e-9);
  state.counters["ratio_nophys"] = (total - timers.physics) / std::max(timers.nav, 1e-9);
  state.counters["bare_us"] = 1e6 * bareTotal / n;
  state.counters["ratio_bare"] = total / std::max(bareTotal, 1e-9);
  state.counters["allocs/frame"] = double(allocs) / double(std::max(frames, 1LL));
  state.counters["strikes"] = double(gw::logCountOf("fire"));
}
BENCHMARK(BM_EnemyFrame)
    ->Args({50, 30})
    ->Args({200, 30})
    ->Args({1000, 30})
    ->Args({50, 60})
    ->Args({200, 60})
    ->Args({1000, 60})
    ->Unit(benchmark::kMicrosecond);

// The same agents walking after the same player, the navigation service alone.
void BM_BareCrowd(benchmark::State& state) {
  gw::setLogEcho(false);
  gw::World w;
  auto& nav = gw::nav::installNavigation(w, crowd());
  buildLevel(w);
  nav.rebake();
  const PlayerRig rig = buildPlayer(w);
  std::vector<gw::nav::NavMeshAgent*> agents;
  for (const glm::vec3& p : spawns(nav, int(state.range(0)))) {
    gw::Object& z = w.createObject("Zombie");
    z.transform().setPosition(p);
    auto& a = z.addComponent<gw::nav::NavMeshAgent>();
    a.radius = 0.35f;
    a.speed = 3.2f;
    a.acceleration = 60.0f;
    a.angularSpeed = 540.0f;
    agents.push_back(&a);
  }
  // Re-aimed every 0.3 s as the hunters' routines do, spread over the frames in between.
  const int every = int(std::lround(0.3f / kDt));
  long long frame = 0;
  auto step = [&] {
    movePlayer(rig, w.time().time);
    const glm::vec3 target = rig.player->transform().position();
    for (std::size_t i = std::size_t(frame % every); i < agents.size(); i += std::size_t(every))
      agents[i]->setDestination(target);
    w.step(kDt);
    ++frame;
  };
  for (int i = 0; i < kWarmFrames; ++i) step();
  const long long before = gAllocs.load();
  long long frames = 0;
  for (auto _ : state) {
    step();
    ++frames;
  }
  state.counters["npcs"] = double(nav.agentCount());
  state.counters["allocs/frame"] = double(gAllocs.load() - before) / double(std::max(frames, 1LL));
}
BENCHMARK(BM_BareCrowd)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One registry search per NPC (what a pass of every watching NPC asks) among N NPCs of two
// hostile factions spread over the level: the grid keeps a search's cost near constant in N.
void BM_RegistrySearch(benchmark::State& state) {
  gw::setLogEcho(false);
  gw::World w;
  auto& nav = gw::nav::installNavigation(w, crowd());
  buildLevel(w);
  nav.rebake();
  const PlayerRig rig = buildPlayer(w);
  movePlayer(rig, 0.0);
  auto& registry = w.createObject(scene::kNpcManager).addComponent<kit::NPCRegistry>();
  std::vector<AI*> npcs;
  int k = 0;
  for (const glm::vec3& p : spawns(nav, int(state.range(0)))) {
    gw::Object& z = w.createObject("Zombie");
    z.transform().setPosition(p);
    enemies::NpcSettings settings;
    settings.zones = settings.healthBar = false;
    AI& ai = enemies::buildNpc(z, settings);
    ai.factionNum = 2 + (k++ % 2);
    ai.standWatch = true;
    npcs.push_back(&ai);
  }
  w.step(kDt);
  w.step(kDt);
  long long found = 0, calls = 0;
  for (auto _ : state) {
    for (AI* ai : npcs) {
      found += registry
                   .FindClosestTarget(ai->object(), *ai, ai->object().transform().position(), 30.0f,
                                      ai->factionNum)
                   .has_value();
      ++calls;
    }
  }
  state.counters["npcs"] = double(npcs.size());
  state.SetItemsProcessed(calls);  // searches per second
  state.counters["found"] = double(found) / double(std::max(calls, 1LL));
}
BENCHMARK(BM_RegistrySearch)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
