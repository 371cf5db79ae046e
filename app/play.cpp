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
#include "engine/platform/platform_service.h"
#include "engine/platform/touch_sticks.h"
#include "engine/platform/window.h"
#include "engine/prefs/prefs.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_service.h"
#include "kit/actions.h"
#include "state/ControlSettings.h"
#include "state/scene_names.h"

namespace gw::app {

bool parseSafeArea(std::string_view text, ui::SafeArea& out) {
  float v[4];
  for (int i = 0; i < 4; ++i) {
    const auto comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return false;
    const std::string_view part = text.substr(0, comma);
    auto r = std::from_chars(part.data(), part.data() + part.size(), v[i]);
    if (r.ec != std::errc() || r.ptr != part.data() + part.size() || !(v[i] >= 0.0f && v[i] <= 0.25f))
      return false;
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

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
      case platform::TouchPhase::Began:
        ui.pointerDown(id, t.position, drawable);
        break;
      case platform::TouchPhase::Moved:
        ui.pointerMove(id, t.position, drawable);
        break;
      case platform::TouchPhase::Ended:
        ui.pointerUp(id, t.position, drawable);
        break;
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

PauseAsk askPause(World& world, const platform::WindowEvents& events, bool escapePressed) {
  const bool forFocus = events.focusLost && ControlSettings::pauseOnFocusLoss;
  if (!forFocus && !escapePressed) return PauseAsk::None;
  return pauseRunningMission(world) ? PauseAsk::Paused : PauseAsk::Refused;
}

FramePlan planFrame(const PlayOptions& options, bool fixedStep, int settingCap, int qualityLevel) {
  FramePlan plan;
  plan.cap = fixedStep ? 0 : (options.frameCap > 0 ? options.frameCap : settingCap);
  plan.vsync = options.vsync && !fixedStep;
  // Low quality (level 3 and below) sees 60 m and lights a frame with the four nearest lamps;
  // normal quality sees as far as the cameras do, with eight.
  const bool low = qualityLevel <= 3;
  plan.drawDistance = low ? 60.0f : 0.0f;
  plan.maxLights = low ? 4 : 8;
  return plan;
}

void suspendForBackground(World& world) {
  pauseRunningMission(world);
  Prefs& store = prefs();
  store.checkpoint();
  store.backup();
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

namespace {

// The window, its renderer and the game's 2D layer, set up once; frame() runs one frame of the
// loop. Played: input is mapped and time follows the clock. Driven: the driver sets the actions,
// so the desktop's devices are not mapped and the mouse is never captured.
class Session {
 public:
  Session(World& world, const PlayOptions& options, bool driven)
      : world_(world), options_(options), driven_(driven) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    if (!scene_) return;
    // The service outlives the session (it belongs to the world); nothing of ours may stay in it.
    scene_->contributors.erase(scene_->contributors.begin() + long(contributorIndex_));
    scene_->setRenderer(nullptr);
    window_->setRelativeMouse(false);
  }

  // False (one line logged) when no window or renderer could be had.
  bool open(const std::function<void()>& startWorld) {
    const bool fixedStep = driven_ || !options_.screenshot.empty();
    platform::WindowSettings ws;
    ws.width = options_.width;
    ws.height = options_.height;
    ws.fullscreen = options_.fullscreen;
    // Pacing only here (the quality is read with each frame's plan).
    const FramePlan plan = planFrame(options_, fixedStep, ControlSettings::frameCap, 0);
    ws.vsync = plan.vsync;
    ws.frameCap = plan.cap;
    // The font bakes on a worker while the window and its context come up (both take a while).
    std::string fontError;
    auto fontJob =
        std::async(std::launch::async, [&fontError] { return render::FontAtlas::load("", &fontError); });
    std::thread worldJob;
    if (startWorld) worldJob = std::thread(startWorld);
    std::string error;
    window_ = platform::Window::open(ws, &error);
    font_ = fontJob.get();
    if (worldJob.joinable()) worldJob.join();  // from here on the world is ours alone again
    if (!window_) {
      logLine("No window: " + error + "; playing headless instead");
      return false;
    }
    if (!font_) logLine(fontError + "; text will not show");
    renderer_ = render::Renderer::create({window_->isGles(), font_.get()}, &error);
    if (!renderer_) {
      logLine("No renderer: " + error + "; playing headless instead");
      return false;
    }
    platform_ = &platform::installPlatform(world_);
    scene_ = &render::installSceneRenderer(world_, renderer_.get());
    uiService_ = &ui::installUi(world_);
    safePad_ = uiService_->safeArea;  // the desktop pad (--safe-area) the display's own adds to
    ui::registerBuiltinSprites(*renderer_, *uiService_);
    ui_ = std::make_unique<render::Canvas2D>(font_.get());
    showFps_ = options_.showFps;
    // The 2D layer goes on last, over every camera: the game's UI, then our own overlays.
    scene_->contributors.push_back([this](World& w, render::RenderFrame& frame) {
      ui_->begin(scene_->drawableSize());
      render::drawWorldLabels(*ui_, frame);  // under the HUD
      ui::drawUi(w, *ui_);
      if (auto stick = sticks_.moveStick()) drawStick(*ui_, *stick);
      if (showFps_) drawFps(*ui_, fps_, scene_->lastStats());
      frame.ui = ui_.get();
    });
    contributorIndex_ = scene_->contributors.size() - 1;
    start_ = last_ = Clock::now();
    return true;
  }

  // One frame; false when the window was closed or the game asked to quit. `fixedDelta` > 0 steps
  // the world by it instead of the clock. `shootTo` writes the frame as a PNG before it is shown.
  bool frame(float fixedDelta, const std::string& shootTo = {}) {
    platform::InputState& in = platform_->input;
    in.beginFrame();
    const platform::WindowEvents ev = window_->pumpEvents(in);
    if (ev.background || ev.lowMemory || ev.terminating) suspendForBackground(world_);
    if (ev.quitRequested || platform_->system.quitRequested() || (options_.stop && options_.stop()))
      return false;
    if (in.pressed(platform::Key::F3)) showFps_ = !showFps_;
    if (auto used = in.deviceUsed()) platform_->lastDevice = *used;
    // The settings apply at once: the cap and the quality are read again every frame.
    const FramePlan plan = planFrame(options_, fixedDelta > 0.0f || driven_, ControlSettings::frameCap,
                                     platform_->system.qualityLevel());
    window_->setFrameCap(plan.cap);

    const glm::ivec2 drawable = window_->drawableSize();
    uiService_->setWindowSize(drawable);
    uiService_->safeArea = safeArea(drawable);
    if (!driven_) mapInput(ev, in, drawable, fixedDelta > 0.0f);

    const auto now = Clock::now();
    const float real = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    fps_.tick(std::chrono::duration<double>(now - start_).count(), double(real) * 1000.0);

    scene_->setDrawableSize(drawable);
    scene_->environment.drawDistance = plan.drawDistance;
    scene_->environment.maxLights = plan.maxLights;
    world_.step(fixedDelta > 0.0f ? fixedDelta : real);  // draws in the Render phase
    const bool first = gStartupMs < 0.0;
    bool ok = true;
    // The start-up figure is the moment the first frame is shown: a picture asked of that frame
    // is read back after it, from the same frame drawn again.
    if (!shootTo.empty() && !first) ok = writeShot(shootTo);
    window_->endFrame();
    if (first) {
      gStartupMs = std::chrono::duration<double, std::milli>(Clock::now() - kProcessStart).count();
      char line[96];
      std::snprintf(line, sizeof line, "First frame on screen %.0f ms after start (%d draw calls)",
                    gStartupMs, scene_->lastStats().drawCalls);
      logLine(line);
      if (!shootTo.empty()) ok = screenshot(shootTo);
    }
    shotOk_ = ok;
    return true;
  }
  bool lastShotOk() const { return shotOk_; }

  // The frame last drawn, drawn again (the same frame data gives the same picture) and written.
  bool screenshot(const std::string& path) {
    scene_->draw();
    const bool ok = writeShot(path);
    window_->endFrame();
    return ok;
  }

 private:
  bool writeShot(const std::string& path) {
    const glm::ivec2 size = scene_->drawableSize();
    if (!render::writePng(path, size.x, size.y, renderer_->readPixels(size))) return false;
    logLine("Wrote " + path + " (" + std::to_string(size.x) + "x" + std::to_string(size.y) + ")");
    return true;
  }

  // Escape and a lost focus (unless the player turned that off) pause a running mission, which
  // also frees the mouse below. A scene without a mission manager cannot pause: then Escape only
  // frees the mouse, and a click on the scene (not on the UI) takes it again.
  void mapInput(const platform::WindowEvents& ev, platform::InputState& in, glm::ivec2 drawable,
                bool shooting) {
    if (ev.focusLost) sticks_.reset();
    if (!shooting && askPause(world_, ev, in.pressed(platform::Key::Escape)) == PauseAsk::Refused)
      mouseReleased_ = true;
    if (mouseReleased_ && !window_->relativeMouse() && in.pressed(platform::MouseButton::Left) &&
        !uiService_->hitTest(world_, ui::toReference(in.mousePosition, drawable)))
      mouseReleased_ = false;
    const bool capture = !shooting && !mouseReleased_ && window_->hasFocus() && missionRunning(world_);
    if (capture != window_->relativeMouse()) window_->setRelativeMouse(capture);
    const bool mouseToGame = window_->relativeMouse();
    kit::mapDesktopInput(in, platform_->actions, 0.12f, mouseToGame);
    auto onUi = [&](glm::vec2 px) {
      return uiService_->hitTest(world_, ui::toReference(px, drawable)) != nullptr;
    };
    auto lookPad = [&](glm::vec2 px) {
      return uiService_->dragsViewAt(world_, ui::toReference(px, drawable));
    };
    if (missionRunning(world_))
      sticks_.update(in, glm::vec2(drawable), onUi, platform_->actions, lookPad);
    else
      sticks_.reset();
    feedPointers(in, !mouseToGame, drawable, *uiService_);
    // Menus and screens without touch: arrows, the D-pad or the left stick move the focus, Enter
    // or the south button presses (the east button is the back key, see mapDesktopInput).
    if (!missionRunning(world_)) {
      const platform::GamepadState& pad = in.gamepad;
      glm::vec2 dir{0.0f};
      if (in.pressed(platform::Key::Up) || pad.pressed(platform::GamepadButton::DpadUp)) dir = {0, -1};
      if (in.pressed(platform::Key::Down) || pad.pressed(platform::GamepadButton::DpadDown)) dir = {0, 1};
      if (in.pressed(platform::Key::Left) || pad.pressed(platform::GamepadButton::DpadLeft)) dir = {-1, 0};
      if (in.pressed(platform::Key::Right) || pad.pressed(platform::GamepadButton::DpadRight)) dir = {1, 0};
      // The stick acts once each time it is pushed past half way.
      const glm::vec2 s = pad.connected ? pad.leftStick : glm::vec2(0.0f);
      const glm::ivec2 stick{s.x > 0.5f ? 1 : s.x < -0.5f ? -1 : 0, s.y > 0.5f ? 1 : s.y < -0.5f ? -1 : 0};
      if (stick != lastStick_ && (stick.x != 0 || stick.y != 0))
        dir = stick.y != 0 ? glm::vec2(0, float(stick.y)) : glm::vec2(float(stick.x), 0);
      lastStick_ = stick;
      if (dir != glm::vec2(0.0f)) uiService_->navigate(world_, dir);
      if (in.pressed(platform::Key::Enter) || pad.pressed(platform::GamepadButton::A))
        uiService_->submit(world_);
    }
    // The wheel scrolls the list under a free pointer (away from the user: up the list).
    if (!mouseToGame && in.wheel.y != 0.0f)
      uiService_->scrollAt(world_, ui::toReference(in.mousePosition, drawable), -in.wheel.y);
  }

  World& world_;
  const PlayOptions& options_;
  const bool driven_;
  std::unique_ptr<platform::Window> window_;
  std::unique_ptr<render::FontAtlas> font_;
  std::unique_ptr<render::Renderer> renderer_;
  platform::PlatformService* platform_ = nullptr;
  render::SceneRenderer* scene_ = nullptr;
  ui::UiService* uiService_ = nullptr;
  ui::SafeArea safePad_;

  // Each edge keeps the larger of the desktop pad and what the display hides there.
  ui::SafeArea safeArea(glm::ivec2 drawable) const {
    const glm::vec4 px = window_->safeAreaInsets();
    const glm::vec2 size = glm::max(glm::vec2(drawable), glm::vec2(1.0f));
    return {std::max(safePad_.left, px.x / size.x), std::max(safePad_.top, px.y / size.y),
            std::max(safePad_.right, px.z / size.x), std::max(safePad_.bottom, px.w / size.y)};
  }
  std::unique_ptr<render::Canvas2D> ui_;
  std::size_t contributorIndex_ = 0;
  platform::TouchSticks sticks_;
  FpsCounter fps_;
  bool showFps_ = false;
  bool mouseReleased_ = false;
  glm::ivec2 lastStick_{0};
  bool shotOk_ = true;
  Clock::time_point start_, last_;
};

}  // namespace

std::optional<int> playInWindow(World& world, const PlayOptions& options,
                                const std::function<void()>& startWorld) {
  const bool shooting = !options.screenshot.empty();
  const int frames = shooting && options.frames <= 0 ? 30 : options.frames;
  Session session(world, options, false);
  if (!session.open(startWorld)) return std::nullopt;
  int rc = 0;
  for (int n = 0; frames <= 0 || n < frames; ++n) {
    const bool last = shooting && n == frames - 1;
    if (!session.frame(shooting ? 1.0f / 60.0f : 0.0f, last ? options.screenshot : std::string())) break;
    if (last && !session.lastShotOk()) rc = 1;
  }
  return rc;
}

std::optional<int> driveInWindow(World& world, const PlayOptions& options,
                                 const std::function<void()>& startWorld,
                                 const std::function<int(const WindowDrive&)>& drive) {
  Session session(world, options, true);
  if (!session.open(startWorld)) return std::nullopt;
  bool open = true;
  WindowDrive calls;
  calls.step = [&session, &open](float delta) {
    if (open) open = session.frame(delta);
    return open;
  };
  calls.screenshot = [&session](const std::string& path) { return session.screenshot(path); };
  return drive(calls);
}

}  // namespace gw::app
