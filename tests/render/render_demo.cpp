// Opens a window, renders the night-yard showcase and optionally writes a screenshot and frame
// figures. Usage: render_demo [--screenshot FILE] [--frames N] [--zombies N] [--stats]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "tests/render/demo_scene.h"

using namespace gw;

// Returns 1 if the window, the renderer or the PNG fails. A missing font is only logged, and the
// renderer and canvas then get a null font.
int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  std::string shot;
  int frames = 0, zombies = 50;
  bool stats = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that lacks its value matches no branch and is ignored. A count that isn't a number
    // reads as 0.
    if (a == "--screenshot" && i + 1 < argc)
      shot = argv[++i];
    else if (a == "--frames" && i + 1 < argc)
      frames = std::atoi(argv[++i]);
    else if (a == "--zombies" && i + 1 < argc)
      zombies = std::atoi(argv[++i]);
    else if (a == "--stats")
      stats = true;
  }
  // The shot is taken on the last frame, so an endless run would never reach it.
  if (!shot.empty() && frames <= 0) frames = 3;

  platform::WindowSettings ws;
  ws.title = "Gravewick render demo";
  ws.vsync = false;
  std::string error;
  auto window = platform::Window::open(ws, &error);
  if (!window) {
    logLine(error);
    return 1;
  }
  // Times count from the start of main, so the setup figures are running totals: window 80 and
  // font 95 mean the font took 15 ms.
  auto ms = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  const double tWindow = ms();
  auto font = render::FontAtlas::load("", &error);
  const double tFont = ms();
  if (!font) logLine(error);
  auto renderer = render::Renderer::create({window->isGles(), font.get()}, &error);
  if (!renderer) {
    logLine(error);
    return 1;
  }
  const double tRenderer = ms();
  render::demo::DemoScene scene(*renderer, zombies);
  const double tScene = ms();
  render::Canvas2D ui(font.get());
  render::RenderFrame frame;
  platform::InputState input;
  std::vector<double> times;
  double firstFrameMs = 0.0;
  render::FrameStats last;
  auto prev = std::chrono::steady_clock::now();
  // Zero or fewer frames means run until the window is closed or Escape is pressed.
  for (int n = 0; frames <= 0 || n < frames; ++n) {
    input.beginFrame();
    const platform::WindowEvents ev = window->pumpEvents(input);
    if (ev.quitRequested || input.pressed(platform::Key::Escape)) break;
    const glm::ivec2 size = window->drawableSize();
    scene.fill(frame, ui, size);
    last = renderer->render(frame, size);
    if (!shot.empty() && n == frames - 1) {
      // Read before endFrame, since a presented back buffer need not keep its picture.
      const auto px = renderer->readPixels(size);
      if (!render::writePng(shot, size.x, size.y, px)) return 1;
    }
    window->endFrame();
    const auto now = std::chrono::steady_clock::now();
    // The first frame is measured from program start and so includes all the setup. Keeping it out
    // of the list stops it from skewing the median and p95.
    if (n == 0)
      firstFrameMs = std::chrono::duration<double, std::milli>(now - start).count();
    else
      times.push_back(std::chrono::duration<double, std::milli>(now - prev).count());
    prev = now;
  }
  if (stats) {
    std::sort(times.begin(), times.end());
    auto pct = [&](double p) {
      // The index is the share times the count, cut to a whole number and held to the last entry:
      // of 200 sorted times, p95 takes index 190. A one-frame run leaves the list empty and gives
      // 0.
      return times.empty() ? 0.0 : times[std::min(times.size() - 1, std::size_t(p * double(times.size())))];
    };
    std::printf("window %.1f ms, font %.1f ms, renderer %.1f ms, scene %.1f ms\n", tWindow, tFont, tRenderer,
                tScene);
    std::printf(
        "first frame %.1f ms; frame median %.2f ms, p95 %.2f ms over %zu frames; draw calls %d, "
        "instances %d, triangles %d, culled %d, billboards %d\n",
        firstFrameMs, pct(0.5), pct(0.95), times.size(), last.drawCalls, last.instances, last.triangles,
        last.culled, last.billboards);
  }
  return 0;
}
