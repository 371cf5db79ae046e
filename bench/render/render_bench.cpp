// The playable mission area in a real window under whatever GL is there (Mesa's software renderer
// through tools/screenshot.sh on a server): frame time with 50 walking zombies, draw calls, and the
// executable's start-up to its first frame on screen. Run it as
//   tools/screenshot.sh build/<preset>/bench/render/render_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <unistd.h>

#include "content/scenes.h"
#include "engine/anim/animator_component.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/canvas.h"
#include "engine/render/effects_service.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_components.h"
#include "engine/render/scene_renderer.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_service.h"
#include "game/menu/MM_manager.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

using namespace gw;
using Clock = std::chrono::steady_clock;

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// Fills the mission area up to `total` zombies, walking in a loose crowd in front of the player.
void addZombies(World& world, int total) {
  int have = int(world.findObjectsOfType<render::CharacterFigure>().size());
  glm::vec3 origin{0.0f}, ahead{0.0f, 0.0f, -1.0f};
  if (const Object* player = world.find(scene::kPlayer)) {
    origin = player->transform().position();
    ahead = player->transform().forward();
    ahead.y = 0.0f;
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, -1);
  }
  const glm::vec3 side = glm::normalize(glm::cross(ahead, glm::vec3(0, 1, 0)));
  auto walk = std::make_shared<anim::AnimController>();
  walk->layers.push_back({});
  walk->layers[0].states.push_back({});
  walk->layers[0].states[0].name = "Zombie Walk";
  for (int i = 0; have < total; ++i, ++have) {
    Object& z = world.createObject("Bench Zombie");
    z.setLayer(13);
    const glm::vec3 at = origin + side * (float(i % 8) * 2.2f - 7.7f) + ahead * (5.0f + float(i / 8) * 2.5f);
    z.transform().localPosition = {at.x, origin.y - 1.0f, at.z};
    z.transform().localRotation = glm::quatLookAt(-ahead, glm::vec3(0, 1, 0));  // facing the player
    z.addComponent<render::CharacterFigure>();
    auto& a = z.addComponent<anim::AnimatorComponent>(walk, anim::SkeletonKind::Humanoid);
    a.advance(float(i) * 0.137f);  // out of step, as a crowd is
  }
}

struct Game {
  std::unique_ptr<World> world;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<render::FontAtlas> font;
  std::unique_ptr<render::Renderer> renderer;
  std::unique_ptr<render::Canvas2D> canvas;
  std::string error;

  bool open(int zombies, const char* sceneName = scene::kLevel) {
    world = std::make_unique<World>();
    gw::installEngineServices(*world, true);
    content::registerScenes(*world);
    if (!world->loadSceneNow(sceneName)) return fail("no such scene");
    if (zombies > 0) addZombies(*world, zombies);
    platform::WindowSettings ws;
    ws.vsync = false;
    window = platform::Window::open(ws, &error);
    if (!window) return false;
    font = render::FontAtlas::load("", &error);
    renderer = render::Renderer::create({window->isGles(), font.get()}, &error);
    if (!renderer) return false;
    canvas = std::make_unique<render::Canvas2D>(font.get());
    ui::registerBuiltinSprites(*renderer, *world->service<ui::UiService>());
    auto& scene = render::installSceneRenderer(*world, renderer.get());
    scene.setDrawableSize(window->drawableSize());
    scene.contributors.push_back([this](World& w, render::RenderFrame& frame) {
      canvas->begin(w.service<render::SceneRenderer>()->drawableSize());
      render::drawWorldLabels(*canvas, frame);
      ui::drawUi(w, *canvas);
      frame.ui = canvas.get();
    });
    return true;
  }
  bool fail(const char* why) {
    error = why;
    return false;
  }
  ~Game() {
    if (world)
      if (auto* s = world->service<render::SceneRenderer>()) {
        s->contributors.clear();
        s->setRenderer(nullptr);
      }
  }
};

// A mission's first playable frames with `range(0)` zombies in view; `range(1)` names the mission
// (0: the default one), for the busiest areas of the twenty.
void BM_MissionFrame(benchmark::State& state) {
  const int mission = state.range(1);
  if (mission > 0) PlayerPref::LevelNo = PlayerPref::MissionNo = mission;
  Game game;
  if (!game.open(int(state.range(0)))) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  World& w = *game.world;
  auto& scene = *w.service<render::SceneRenderer>();
  platform::InputState input;
  for (int i = 0; i < 30; ++i) {  // warm-up: first-use shader compiles, caches
    w.step(1.0f / 60.0f);
    game.window->endFrame();
  }
  std::vector<double> ms;
  int frame = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    input.beginFrame();
    game.window->pumpEvents(input);
    if (++frame % 6 == 0) {  // a firefight's worth of effects
      render::spawnMuzzleFlash(w, {0.3f, 1.4f, -0.8f}, {0, 0, -1}, 8);
      render::spawnTracer(w, {0.3f, 1.4f, -1.0f}, {0.0f, 1.3f, -14.0f});
      render::spawnBloodPuff(w, {0.0f, 1.5f, -14.0f}, {0, 0, -1});
    }
    w.step(1.0f / 60.0f);
    game.window->endFrame();
    const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
    ms.push_back(dt * 1000.0);
    state.SetIterationTime(dt);
  }
  // GW_BENCH_SHOT=file.png keeps the last frame, to see what was measured.
  if (const char* shot = std::getenv("GW_BENCH_SHOT")) {
    w.step(1.0f / 60.0f);
    const glm::ivec2 size = scene.drawableSize();
    render::writePng(shot, size.x, size.y, game.renderer->readPixels(size));
    game.window->endFrame();
  }
  const render::FrameStats& st = scene.lastStats();
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p95_ms"] = percentile(ms, 0.95);
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["instances"] = st.instances;
  state.counters["triangles"] = st.triangles;
  state.counters["zombies"] = double(w.findObjectsOfType<render::CharacterFigure>().size());
}
BENCHMARK(BM_MissionFrame)
    ->Args({50, 0})
    ->Args({50, 6})
    ->Args({50, 12})
    ->Args({50, 15})
    ->Args({50, 20})
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The menu as a returning player sees it: the main panel over the backdrop (dogs, zombies, the
// car, lamp and fire), the splash already shown in this process.
void BM_MenuFrame(benchmark::State& state) {
  MM_manager::isSplashScreen = false;
  Game game;
  if (!game.open(0, scene::kMenu)) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  World& w = *game.world;
  auto& scene = *w.service<render::SceneRenderer>();
  platform::InputState input;
  for (int i = 0; i < 30; ++i) {
    w.step(1.0f / 60.0f);
    game.window->endFrame();
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    input.beginFrame();
    game.window->pumpEvents(input);
    w.step(1.0f / 60.0f);
    game.window->endFrame();
    const double dt = std::chrono::duration<double>(Clock::now() - t0).count();
    ms.push_back(dt * 1000.0);
    state.SetIterationTime(dt);
  }
  const render::FrameStats& st = scene.lastStats();
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p95_ms"] = percentile(ms, 0.95);
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["triangles"] = st.triangles;
}
BENCHMARK(BM_MenuFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// Process start to the executable's own "first frame on screen" line, read through a pipe. The
// executable starts in the menu (its splash is that first frame); "Mission" starts in the
// gameplay scene.
void BM_Startup(benchmark::State& state) {
  const auto profile = std::filesystem::temp_directory_path() / ("gw_bench_" + std::to_string(::getpid()));
  const std::string scene = state.range(0) == 0 ? scene::kMenu : scene::kLevel;
  state.SetLabel(scene);
  const std::string cmd =
      std::string(GW_GRAVEWICK) + " --frames 2 --scene " + scene + " --profile " + profile.string() + " 2>&1";
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
      state.SkipWithError("could not start gravewick");
      return;
    }
    char line[512];
    double seen = -1.0;
    while (std::fgets(line, sizeof line, p))
      if (seen < 0.0 && std::strstr(line, "First frame on screen"))
        seen = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    pclose(p);
    if (seen < 0.0) {
      state.SkipWithError("gravewick drew no frame (no display?)");
      return;
    }
    ms.push_back(seen);
    state.SetIterationTime(seen / 1000.0);
  }
  std::filesystem::remove_all(profile);
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["max_ms"] = percentile(ms, 1.0);
}
BENCHMARK(BM_Startup)->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
