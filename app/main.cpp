// gravewick: the game's one executable. Plays in a window, or headless for tests, the autoplay bot
// and the black-box driver (--drive: JSON lines on standard input and output).
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/ads_ops.h"
#include "app/ads_setup.h"
#include "app/autoplay.h"
#include "app/driver.h"
#include "app/platform_ops.h"
#include "app/play.h"
#include "app/profile_ops.h"
#include "app/stop_signals.h"
#include "content/house_ads.h"
#include "content/hud_palette.h"
#include "content/scenes.h"
#include "engine/audio/audio_components.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_service.h"
#include "state/scene_names.h"

namespace {

struct Options {
  bool help = false;
  bool headless = false;
  bool headlessAsked = false;  // --headless itself, not implied by --autoplay
  bool drive = false;
  bool offline = false;
  std::string profile;
  std::string scene = scene::kMenu;  // the front door; --scene overrides
  std::uint64_t seed = 1;
  int frames = 600;
  bool framesSet = false;
  std::string screenshot;
  gw::app::PlayOptions window;  // --frame-cap, --no-vsync, --fullscreen, --size, --fps
  gw::ads::NetworkKind ads = gw::ads::NetworkKind::House;
  bool autoplay = false;
  gw::app::AutoplayOptions bot;      // --missions, --attempts, --mission-minutes
  gw::ui::SafeArea safeArea;         // --safe-area: pads the touch controls and the HUD on desktop
  std::vector<std::string> prelude;  // --do: driver requests run once the scene has loaded
};

void usage(std::FILE* to) {
  std::fprintf(
      to,
      "usage: gravewick [--help]\n"
      "       gravewick [--headless] [--drive] [--profile DIR] [--seed N] [--scene NAME]\n"
      "                 [--frames N] [--offline] [--screenshot FILE] [--ads house|scripted]\n"
      "                 [--frame-cap FPS] [--no-vsync] [--fullscreen] [--size WxH] [--fps]\n"
      "                 [--safe-area L,T,R,B]\n"
      "                 [--autoplay [--missions N] [--attempts A] [--from-mission K] [--mission-minutes M]\n"
      "                 [--skip-intro]] [--do JSON]...\n");
}

std::optional<Options> parse(int argc, char** argv) {
  Options o;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    auto number = [&](auto& out) {
      std::string s;
      if (!value(s)) return false;
      auto r = std::from_chars(s.data(), s.data() + s.size(), out);
      return r.ec == std::errc() && r.ptr == s.data() + s.size();
    };
    bool ok = true;
    if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--headless")
      o.headless = o.headlessAsked = true;
    else if (a == "--drive")
      o.drive = true;
    else if (a == "--offline")
      o.offline = true;
    else if (a == "--autoplay")
      o.autoplay = o.headless = true;
    else if (a == "--missions")
      ok = number(o.bot.missions) && o.bot.missions > 0;
    else if (a == "--attempts")
      ok = number(o.bot.attempts) && o.bot.attempts > 0;
    else if (a == "--from-mission")
      ok = number(o.bot.firstMission) && o.bot.firstMission > 0;
    else if (a == "--skip-intro")
      o.bot.skipIntro = true;
    else if (a == "--mission-minutes")
      ok = number(o.bot.missionMinutes) && o.bot.missionMinutes > 0;
    else if (a == "--profile")
      ok = value(o.profile);
    else if (a == "--scene")
      ok = value(o.scene);
    else if (a == "--seed")
      ok = number(o.seed);
    else if (a == "--frames")
      ok = o.framesSet = number(o.frames) && o.frames >= 0;
    else if (a == "--screenshot")
      ok = value(o.screenshot);
    else if (a == "--do")
      ok = value(o.prelude.emplace_back());
    else if (a == "--frame-cap")
      ok = number(o.window.frameCap) && o.window.frameCap > 0;
    else if (a == "--no-vsync")
      o.window.vsync = false;
    else if (a == "--fullscreen")
      o.window.fullscreen = true;
    else if (a == "--fps")
      o.window.showFps = true;
    else if (a == "--safe-area") {
      std::string s;
      ok = value(s) && gw::app::parseSafeArea(s, o.safeArea);
    } else if (a == "--size") {
      std::string s;
      ok = value(s) && gw::app::parseWindowSize(s, o.window.width, o.window.height);
    } else if (a == "--ads") {
      std::string kind;
      auto parsed = value(kind) ? gw::app::parseAdNetwork(kind) : std::nullopt;
      if ((ok = parsed.has_value())) o.ads = *parsed;
    } else
      ok = false;
    if (!ok) {
      std::fprintf(stderr, "gravewick: bad argument %s\n", a.c_str());
      return std::nullopt;
    }
  }
  if (o.help) return o;
  // Options that cannot work together are refused rather than one of them silently dropped.
  auto refuse = [](const char* why) {
    std::fprintf(stderr, "gravewick: %s\n", why);
    return std::nullopt;
  };
  if (o.drive && o.autoplay) return refuse("--drive and --autoplay cannot be used together");
  if (!o.screenshot.empty() && o.headlessAsked)
    return refuse("--screenshot needs a window; it cannot be used with --headless");
  if (!o.screenshot.empty() && o.autoplay)
    return refuse("--screenshot needs a window; it cannot be used with --autoplay");
  const auto scenes = content::sceneNames();
  if (std::find(scenes.begin(), scenes.end(), o.scene) == scenes.end()) {
    std::string list;
    for (const auto& s : scenes) list += (list.empty() ? "" : ", ") + s;
    std::fprintf(stderr, "gravewick: unknown scene \"%s\"; the scenes are: %s\n", o.scene.c_str(),
                 list.c_str());
    return std::nullopt;
  }
  return o;
}

gw::app::PlayOptions windowOptions(const Options& o) {
  gw::app::PlayOptions p = o.window;
  p.stop = gw::app::stopRequested;
  p.frames = o.framesSet ? o.frames : 0;
  p.screenshot = o.screenshot;
  return p;
}

void addDriverOps(gw::app::Driver& driver, gw::World& world) {
  gw::app::addProfileOps(driver);
  gw::app::addPlatformOps(driver, world);
  gw::app::addAdsOps(driver);
}

// --do: each request as the driver would answer it, before play starts (screenshots of a panel).
void runPrelude(gw::World& world, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  gw::app::Driver driver(world);
  addDriverOps(driver, world);
  for (const std::string& line : lines) {
    const std::string answer = driver.handleLine(line);
    if (answer.find("\"ok\":false") != std::string::npos) gw::logLine("--do " + line + ": " + answer);
  }
}

// `window`: the game is in a window; frames are drawn and shown as the driver steps them, and the
// "screenshot" op writes the last one.
int runDrive(gw::World& world, const gw::app::WindowDrive* window = nullptr) {
  gw::app::Driver driver(world);
  addDriverOps(driver, world);
  if (window) driver.setFrameStep(window->step);
  driver.addOp("screenshot", [window](const nlohmann::json& r) {
    if (!window) return gw::app::driverError("no window to take a screenshot of (run without --headless)");
    if (!r.contains("file") || !r["file"].is_string() || r["file"].get<std::string>().empty())
      return gw::app::driverError("file must be a path");
    const std::string file = r["file"].get<std::string>();
    if (!window->screenshot(file)) return gw::app::driverError("could not write " + file);
    return nlohmann::json{{"ok", true}, {"file", file}};
  });
  std::string line;
  // Standard output carries only answers; everything else goes to standard error.
  while (!driver.quitRequested() && !gw::app::stopRequested() && std::getline(std::cin, line)) {
    std::string answer = driver.handleLine(line);
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto opts = parse(argc, argv);
  if (!opts) {
    usage(stderr);
    return 2;
  }
  if (opts->help) {
    usage(stdout);
    return 0;
  }
  gw::app::installStopSignals();
  // The saved profile first: every scene reads it as it starts.
  gw::installPrefs(gw::Prefs::open(gw::profilePath(opts->profile)));
  gw::World world;
  world.onSceneLoaded.push_back([](gw::World&, const std::string&) { gw::prefs().backup(); });
  world.random().setSeed(opts->seed);
  auto startWorld = [&] {
    gw::installEngineServices(world, opts->headless);
    if (auto* ui = world.service<gw::ui::UiService>()) ui->safeArea = opts->safeArea;
    content::hud::applyPalette(world);  // the house ad screen is built before the scenes
    if (opts->offline) gw::platform::installPlatform(world).system.setForceOffline(true);
    // Driven frames come at a fixed step in a window too: the SDK's clock follows them.
    gw::app::installAds(world, opts->ads, static_cast<std::uint32_t>(opts->seed),
                        opts->headless || opts->drive, content::houseAdCreatives());
    content::registerScenes(world);
    if (!world.loadSceneNow(opts->scene)) {
      gw::logLine(std::string("Starting in \"") + scene::kMenu + "\" instead");
      world.loadSceneNow(scene::kMenu);
    }
    runPrelude(world, opts->prelude);
  };
  // A window opens while the world starts on a worker thread (see playInWindow).
  if (opts->headless) startWorld();
  int rc = 0;
  if (opts->drive) {
    auto driven = opts->headless ? std::nullopt
                                 : gw::app::driveInWindow(
                                       world, windowOptions(*opts), startWorld,
                                       [&](const gw::app::WindowDrive& w) { return runDrive(world, &w); });
    if (driven) {
      rc = *driven;
    } else {
      // No window here (said in one line): the same requests, answered headless.
      if (!opts->headless)
        if (auto* audio = world.service<gw::audio::AudioService>()) audio->silence();
      rc = runDrive(world);
    }
  } else if (opts->autoplay) {
    opts->bot.seed = opts->seed;
    opts->bot.stop = gw::app::stopRequested;
    rc = gw::app::runAutoplay(world, opts->bot, std::cout);
  } else if (auto played = opts->headless ? std::nullopt
                                          : gw::app::playInWindow(world, windowOptions(*opts), startWorld)) {
    rc = *played;
  } else if (!opts->headless) {
    // No window on this machine (said in one line): show the game working the headless way.
    if (auto* audio = world.service<gw::audio::AudioService>()) audio->silence();
    opts->bot.seed = opts->seed;
    opts->bot.stop = gw::app::stopRequested;
    rc = gw::app::runAutoplay(world, opts->bot, std::cout);
  } else {
    for (int i = 0; i < opts->frames && !gw::app::stopRequested(); ++i) world.step(1.0f / 60.0f);
    gw::logLine("Ran " + std::to_string(opts->frames) + " frames of \"" + world.activeScene() +
                "\" headless");
  }
  if (gw::app::stopRequested()) {
    // Asked to stop: what was in play is saved (every change already is), backed up below and the
    // log folded in as the store closes; that is an orderly end.
    gw::logLine(std::string("Stopping on ") + gw::app::stopSignalName() +
                ": saving and backing up the profile");
    rc = 0;
  }
  gw::prefs().backup();
  // Stop the SDK's thread while the world it reports to is still alive.
  gw::ads::MobileAds::shutdown();
  return rc;
}
