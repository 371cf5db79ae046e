// Per-frame cost of scene::kLevel as the game runs it headless: every engine service, the
// kit's player, the mission manager with the full HUD and screens, and 50 zombies made by the
// enemies' own builder, standing watch out of reach of the player (idle: their perception and
// decision routines run, nobody hunts). Also the scene's build and the UI and render walks.
#include <benchmark/benchmark.h>

#include <chrono>

#include "content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_renderer.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/visual.h"
#include "game/enemies/AI.h"
#include "game/enemies/enemy_build.h"
#include "kit/fps_player.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Level {
  gw::World world;
  explicit Level(int zombies) {
    gw::setLogEcho(false);
    gw::installPrefs(gw::Prefs::openInMemory());
    gw::installEngineServices(world, true);
    content::registerScenes(world);
    world.loadSceneNow(scene::kLevel);
    // A player who cannot die keeps the mission running for every iteration: a game-over screen
    // would freeze time and measure an idle world.
    if (auto* p = world.find(scene::kPlayer)->getComponent<kit::FPSPlayer>())
      p->maxHitPoints = p->hitPoints = 1e9f;
    // Five rows of ten across the far half of the yard, 35 m and more from the player.
    for (int i = 0; i < zombies; ++i) {
      gw::Object& z = world.createObject("Zombie " + std::to_string(i + 1));
      z.setLayer(13);
      z.transform().localPosition = {-18.0f + 4.0f * float(i % 10), 0.0f, -17.0f - 2.5f * float(i / 10)};
      AI& ai = enemies::buildNpc(z, {});
      ai.standWatch = true;
      ai.attackRange = 2.0f;
      ai.attackRangeAmt = 2.0f;
    }
    // Past the start: first frames, the navmesh's agents joined, the HUD filled in.
    for (int i = 0; i < 120; ++i) world.step(kFrame);
  }
};

void BM_LevelFrame(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  for (auto _ : state) level.world.step(kFrame);
  if (PlayerPref::IsGameOver || level.world.time().timeScale == 0.0f)
    state.SkipWithError("the mission ended");
  state.counters["objects"] = double(level.world.objectCount());
  state.counters["behaviours"] = double(level.world.behaviourCount());
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// What a window adds on the CPU before the GPU is asked: the scene walked into a render frame
// and the interface walked into its rectangles.
void BM_LevelFrameWithRenderAndUiWalks(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  gw::render::SceneRenderer renderer;
  const glm::vec2 screen = level.world.service<gw::ui::UiService>()->screenSize();
  std::size_t visuals = 0;
  double step = 0.0, walk = 0.0, ui = 0.0;  // seconds, each part of the frame timed by itself
  long long frames = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    level.world.step(kFrame);
    const auto t1 = Clock::now();
    renderer.build(level.world);
    const auto t2 = Clock::now();
    visuals = 0;
    for (gw::ui::Canvas* c : gw::ui::rootCanvases(level.world))
      gw::ui::walkCanvas(*c, screen, false, [&](const gw::ui::Visual&) { ++visuals; });
    const auto t3 = Clock::now();
    step += std::chrono::duration<double>(t1 - t0).count();
    walk += std::chrono::duration<double>(t2 - t1).count();
    ui += std::chrono::duration<double>(t3 - t2).count();
    ++frames;
  }
  const double n = double(std::max(frames, 1LL));
  state.counters["drawItems"] = double(renderer.frame().items.size());
  state.counters["uiVisuals"] = double(visuals);
  state.counters["step_us"] = 1e6 * step / n;
  state.counters["render_us"] = 1e6 * walk / n;
  state.counters["ui_us"] = 1e6 * ui / n;
  state.counters["walks_us"] = 1e6 * (walk + ui) / n;
}
BENCHMARK(BM_LevelFrameWithRenderAndUiWalks)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_LevelUiWalk(benchmark::State& state) {
  Level level(0);
  const glm::vec2 screen = level.world.service<gw::ui::UiService>()->screenSize();
  for (auto _ : state) {
    std::size_t n = 0;
    for (gw::ui::Canvas* c : gw::ui::rootCanvases(level.world))
      gw::ui::walkCanvas(*c, screen, false, [&](const gw::ui::Visual&) { ++n; });
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_LevelUiWalk)->Unit(benchmark::kMicrosecond);

// Loading the scene: build, colliders, navmesh bake, first frame.
void BM_LevelLoad(benchmark::State& state) {
  Level level(0);
  for (auto _ : state) {
    level.world.loadSceneNow(scene::kLevel);
    level.world.step(kFrame);
  }
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
