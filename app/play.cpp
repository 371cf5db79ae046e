#include "app/play.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <thread>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/platform/actions.h"
#include "engine/platform/touch_sticks.h"
#include "engine/platform/window.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_service.h"
#include "state/scene_names.h"

namespace gw::app {

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the executable's statics are set up, just before main: the start of the process as
// far as our code can see it.
const Clock::time_point kProcessStart = Clock::now();
double gStartupMs = -1.0;

// Frames per second over half-second windows: steadier to read than a per-frame figure.
struct FpsCounter {
  double windowStart = 0.0;
  int framesInWindow = 0;
  double worstMs = 0.0, worstInWindow = 0.0;
  char text[48] = "-- fps";

  void tick(double now, double frameMs) {
    ++framesInWindow;
    worstInWindow = std::max(worstInWindow, frameMs);
    if (now - windowStart < 0.5) return;
    worstMs = worstInWindow;
    std::snprintf(text, sizeof text, "%.0f fps", double(framesInWindow) / (now - windowStart));
    windowStart = now;
    framesInWindow = 0;
    worstInWindow = 0.0;
  }
};

void drawFps(render::Canvas2D& ui, const FpsCounter& fps, const render::FrameStats& stats) {
  // Left, at mid height: the corners belong to the HUD, and the middle to the crosshair.
  const render::Rect plate{12.0f, ui.size().y * 0.36f, 220.0f, 58.0f};
  ui.roundedRect(plate, 8.0f, {0.03f, 0.03f, 0.05f, 0.72f});
  render::TextStyle style;
  style.size = 22.0f;
  style.bold = true;
  style.color = {0.95f, 0.93f, 0.88f, 1.0f};
  style.hAlign = render::HAlign::Center;
  ui.text({plate.x, plate.y + 6.0f, plate.w, 26.0f}, fps.text, style);
  char detail[64];
  std::snprintf(detail, sizeof detail, "worst %.1f ms | %d draws", fps.worstMs, stats.drawCalls);
  style.size = 15.0f;
  style.bold = false;
  style.color = {0.75f, 0.73f, 0.7f, 1.0f};
  ui.text({plate.x, plate.y + 33.0f, plate.w, 20.0f}, detail, style);
}

// The move stick under the thumb: a faint ring where the finger landed and a knob where it is.
void drawStick(render::Canvas2D& ui, const platform::TouchSticks::Stick& s) {
  const glm::vec2 o = ui.toReference(s.origin), p = ui.toReference(s.position);
  const float r = s.radius / ui.scale(), k = r * 0.45f;
  ui.roundedRect({o.x - r, o.y - r, 2 * r, 2 * r}, r, {0.9f, 0.9f, 0.9f, 0.14f});
  ui.roundedRect({p.x - k, p.y - k, 2 * k, 2 * k}, k, {0.95f, 0.95f, 0.95f, 0.45f});
}

// The binder casts `self` back to the bound type, which derives from Behaviour.
void* selfOf(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b;
  return c;
}

// Mouse (when free) and fingers press the UI; mouse id 0, finger ids shifted past it.
void feedPointers(const platform::InputState& in, bool mouseFree, glm::ivec2 drawable, ui::UiService& ui) {
  if (mouseFree) {
    if (in.pressed(platform::MouseButton::Left)) ui.pointerDown(0, in.mousePosition, drawable);
    if (in.held(platform::MouseButton::Left) && (in.mouseDelta.x != 0.0f || in.mouseDelta.y != 0.0f))
      ui.pointerMove(0, in.mousePosition, drawable);
    if (in.released(platform::MouseButton::Left)) ui.pointerUp(0, in.mousePosition, drawable);
  }
  for (const platform::Touch& t : in.touches) {
    const std::int64_t id = t.id + 1;
    switch (t.phase) {
      case platform::TouchPhase::Began: ui.pointerDown(id, t.position, drawable); break;
      case platform::TouchPhase::Moved: ui.pointerMove(id, t.position, drawable); break;
      case platform::TouchPhase::Ended: ui.pointerUp(id, t.position, drawable); break;
    }
  }
}

}  // namespace

double startupMilliseconds() { return gStartupMs; }

bool missionRunning(World& world) {
  if (world.time().timeScale <= 0.0f) return false;
  const Object* player = world.find(scene::kPlayer);
  return player && player->activeInHierarchy();
}

bool pauseRunningMission(World& world) {
  if (!missionRunning(world)) return false;
  Object* manager = world.find(scene::kMissionManager);
  Component* c = manager ? manager->getComponentByTypeName("GP_manager") : nullptr;
  if (!c) return false;
  const OpInfo* op = c->type().findOp("Pause");
  if (!op) {
    logLine("play: GP_manager has no Pause operation; focus loss cannot pause");
    return false;
  }
  op->call(selfOf(c), Arg{});
  return true;
}


bool parseWindowSize(std::string_view text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  auto num = [](std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 64 && out <= 16384;
  };
  if (!num(text.substr(0, x), w) || !num(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

std::optional<int> playInWindow(World& world, const PlayOptions& options,
                                const std::function<void()>& startWorld) {
  const bool shooting = !options.screenshot.empty();
  const int frames = shooting && options.frames <= 0 ? 30 : options.frames;

  platform::WindowSettings ws;
  ws.width = options.width;
  ws.height = options.height;
  ws.fullscreen = options.fullscreen;
  ws.vsync = options.vsync && !shooting;
  ws.frameCap = shooting ? 0 : options.frameCap;
  // The font bakes on a worker while the window and its context come up (both take a while).
  std::string fontError;
  auto fontJob = std::async(std::launch::async, [&fontError] { return render::FontAtlas::load("", &fontError); });
  std::thread worldJob;
  if (startWorld) worldJob = std::thread(startWorld);
  std::string error;
  auto window = platform::Window::open(ws, &error);
  std::unique_ptr<render::FontAtlas> font = fontJob.get();
  if (worldJob.joinable()) worldJob.join();  // from here on the world is ours alone again
  if (!window) {
    logLine("No window: " + error + "; playing headless instead");
    return std::nullopt;
  }
  if (!font) logLine(fontError + "; text will not show");
  auto renderer = render::Renderer::create({window->isGles(), font.get()}, &error);
  if (!renderer) {
    logLine("No renderer: " + error + "; playing headless instead");
    return std::nullopt;
  }

  platform::PlatformService& platform = platform::installPlatform(world);
  render::SceneRenderer& scene = render::installSceneRenderer(world, renderer.get());
  ui::UiService& uiService = ui::installUi(world);
  ui::registerBuiltinSprites(*renderer, uiService);
  render::Canvas2D ui(font.get());
  platform::TouchSticks sticks;
  FpsCounter fps;
  bool showFps = options.showFps;
  // The 2D layer goes on last, over every camera: the game's UI, then our own overlays.
  scene.contributors.push_back([&](World& w, render::RenderFrame& frame) {
    ui.begin(scene.drawableSize());
    render::drawWorldLabels(ui, frame);  // under the HUD
    ui::drawUi(w, ui);
    if (auto stick = sticks.moveStick()) drawStick(ui, *stick);
    if (showFps) drawFps(ui, fps, scene.lastStats());
    frame.ui = &ui;
  });
  const std::size_t contributorIndex = scene.contributors.size() - 1;

  int rc = 0;
  bool mouseReleased = false;
  const auto start = Clock::now();
  auto last = start;
  for (int n = 0; frames <= 0 || n < frames; ++n) {
    platform::InputState& in = platform.input;
    in.beginFrame();
    const platform::WindowEvents ev = window->pumpEvents(in);
    if (ev.quitRequested || platform.system.quitRequested()) break;
    if (in.pressed(platform::Key::F3)) showFps = !showFps;

    // Escape and a lost focus pause a running mission, which also frees the mouse below.
    // A scene without a mission manager cannot pause: then Escape only frees the mouse, and a
    // click on the scene (not on the UI) takes it again.
    const glm::ivec2 drawable = window->drawableSize();
    uiService.setWindowSize(drawable);
    if (ev.focusLost) sticks.reset();
    if ((ev.focusLost || in.pressed(platform::Key::Escape)) && !shooting && !pauseRunningMission(world))
      mouseReleased = true;
    if (mouseReleased && !window->relativeMouse() && in.pressed(platform::MouseButton::Left) &&
        !uiService.hitTest(world, ui::toReference(in.mousePosition, drawable)))
      mouseReleased = false;
    const bool capture = !shooting && !mouseReleased && window->hasFocus() && missionRunning(world);
    if (capture != window->relativeMouse()) window->setRelativeMouse(capture);
    const bool mouseToGame = window->relativeMouse();
    platform::mapDesktopInput(in, platform.actions, 0.12f, mouseToGame);
    auto onUi = [&](glm::vec2 px) {
      return uiService.hitTest(world, ui::toReference(px, drawable)) != nullptr;
    };
    if (missionRunning(world)) sticks.update(in, glm::vec2(drawable), onUi, platform.actions);
    else sticks.reset();
    feedPointers(in, !mouseToGame, drawable, uiService);
    // The wheel scrolls the list under a free pointer (away from the user: up the list).
    if (!mouseToGame && in.wheel.y != 0.0f)
      uiService.scrollAt(world, ui::toReference(in.mousePosition, drawable), -in.wheel.y);

    const auto now = Clock::now();
    const float real = std::chrono::duration<float>(now - last).count();
    last = now;
    fps.tick(std::chrono::duration<double>(now - start).count(), double(real) * 1000.0);

    scene.setDrawableSize(drawable);
    world.step(shooting ? 1.0f / 60.0f : real);  // draws in the Render phase

    if (shooting && n == frames - 1) {
      const glm::ivec2 size = scene.drawableSize();
      if (render::writePng(options.screenshot, size.x, size.y, renderer->readPixels(size)))
        logLine("Wrote " + options.screenshot + " (" + std::to_string(size.x) + "x" + std::to_string(size.y) + ")");
      else
        rc = 1;
    }
    window->endFrame();
    if (gStartupMs < 0.0) {
      gStartupMs = std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count();
      char line[96];
      std::snprintf(line, sizeof line, "First frame on screen %.0f ms after start (%d draw calls)", gStartupMs,
                    scene.lastStats().drawCalls);
      logLine(line);
    }
  }

  // The service outlives this function (it belongs to the world); nothing of ours may stay in it.
  scene.contributors.erase(scene.contributors.begin() + long(contributorIndex));
  scene.setRenderer(nullptr);
  window->setRelativeMouse(false);
  return rc;
}

}  // namespace gw::app
