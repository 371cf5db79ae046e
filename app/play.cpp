#include "app/play.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/actions.h"
#include "engine/platform/window.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui_draw.h"

namespace gw::app {

namespace {

// Frames per second over half-second windows: steadier to read than a per-frame figure.
struct FpsCounter {
  double windowStart = 0.0;
  int framesInWindow = 0;
  char text[32] = "-- fps";

  void tick(double now) {
    ++framesInWindow;
    if (now - windowStart < 0.5) return;
    std::snprintf(text, sizeof text, "%.0f fps", double(framesInWindow) / (now - windowStart));
    windowStart = now;
    framesInWindow = 0;
  }
};

void drawFps(render::Canvas2D& ui, const FpsCounter& fps) {
  const render::Rect plate{ui.size().x - 132.0f, ui.size().y - 40.0f, 120.0f, 30.0f};
  ui.roundedRect(plate, 6.0f, {0.03f, 0.03f, 0.05f, 0.7f});
  render::TextStyle style;
  style.size = 18.0f;
  style.color = {0.9f, 0.88f, 0.84f, 1.0f};
  style.hAlign = render::HAlign::Center;
  style.vAlign = render::VAlign::Middle;
  ui.text(plate, fps.text, style);
}

}  // namespace

std::optional<int> playInWindow(World& world, const PlayOptions& options) {
  const bool shooting = !options.screenshot.empty();
  const int frames = shooting && options.frames <= 0 ? 30 : options.frames;

  platform::WindowSettings ws;
  ws.vsync = !shooting;
  std::string error;
  auto window = platform::Window::open(ws, &error);
  if (!window) {
    logLine("No window (" + error + "); running headless");
    return std::nullopt;
  }
  auto font = render::FontAtlas::load("", &error);
  if (!font) logLine(error + "; text will not show");
  auto renderer = render::Renderer::create({window->isGles(), font.get()}, &error);
  if (!renderer) {
    logLine("No renderer (" + error + "); running headless");
    return std::nullopt;
  }

  platform::PlatformService& platform = platform::installPlatform(world);
  render::SceneRenderer& scene = render::installSceneRenderer(world, renderer.get());
  render::Canvas2D ui(font.get());
  FpsCounter fps;
  bool showFps = options.showFps;
  // The 2D layer goes on last, over every camera: the game's UI, then the counter over it.
  scene.contributors.push_back([&](World& w, render::RenderFrame& frame) {
    ui.begin(scene.drawableSize());
    ui::drawUi(w, ui);
    if (showFps) drawFps(ui, fps);
    frame.ui = &ui;
  });
  const std::size_t contributorIndex = scene.contributors.size() - 1;

  int rc = 0;
  const auto start = std::chrono::steady_clock::now();
  auto last = start;
  for (int n = 0; frames <= 0 || n < frames; ++n) {
    platform.input.beginFrame();
    const platform::WindowEvents ev = window->pumpEvents(platform.input);
    if (ev.quitRequested || platform.input.pressed(platform::Key::Escape)) break;
    if (platform.input.pressed(platform::Key::F3)) showFps = !showFps;
    platform::mapDesktopInput(platform.input, platform.actions);

    const auto now = std::chrono::steady_clock::now();
    const float real = std::chrono::duration<float>(now - last).count();
    last = now;
    fps.tick(std::chrono::duration<double>(now - start).count());

    scene.setDrawableSize(window->drawableSize());
    world.step(shooting ? 1.0f / 60.0f : real);  // draws in the Render phase

    if (shooting && n == frames - 1) {
      const glm::ivec2 size = scene.drawableSize();
      if (render::writePng(options.screenshot, size.x, size.y, renderer->readPixels(size)))
        logLine("Wrote " + options.screenshot + " (" + std::to_string(size.x) + "x" + std::to_string(size.y) + ")");
      else
        rc = 1;
    }
    window->endFrame();
  }

  // The service outlives this function (it belongs to the world); nothing of ours may stay in it.
  scene.contributors.erase(scene.contributors.begin() + long(contributorIndex));
  scene.setRenderer(nullptr);
  return rc;
}

}  // namespace gw::app
