#include "app/autoplay.h"

#include "game/enemies/Suicide.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/autoplay_menu.h"
#include "app/autoplay_objectives.h"
#include "app/autoplay_pilot.h"
#include "app/autoplay_screens.h"
#include "app/autoplay_senses.h"
#include "app/autoplay_shop.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "engine/prefs/prefs.h"
#include "kit/actions.h"
#include "state/PlayerPref.h"
#include "state/PrefKeys.h"
#include "state/scene_names.h"

namespace gw::app {

using nlohmann::ordered_json;
using namespace autoplay;

namespace {

constexpr const char* kGameplayScene = scene::kLevel;
constexpr const char* kCashKey = "TotalDoller";
constexpr const char* kHeadShotKey = "Total HeadShot";
constexpr const char* kStoppedReason = "stopped";
// On a result screen: read it for 1.5 s (the screen asks for an interstitial after 1 s), then
// leave; give up on the screen after a minute.
constexpr int kReadResultFrames = 90;
constexpr int kResultGiveUpFrames = 3600;
constexpr int kSceneSwitchFrames = 120;
// The menu's way to a mission: the splash's 5 s, the list, an interstitial and the load.
constexpr int kMenuGiveUpFrames = 3600;

std::uint64_t missionSeed(std::uint64_t seed, int mission) {
  Random r(seed ^ (0xA24BAED4963EE407ull * static_cast<std::uint64_t>(mission)));
  return r.next();
}

double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

struct MissionResult {
  std::string result;  // completed, failed, unfinished
  std::string reason;
  Screen screen = Screen::Play;
};

class Autoplay {
 public:
  Autoplay(World& world, const AutoplayOptions& options, std::ostream& out)
      : world_(world), options_(options), out_(out), pilot_(options.seed), loads_(std::make_shared<int>(0)) {
    world_.onSceneLoaded.push_back([loads = loads_](World&, const std::string&) { ++*loads; });
  }

  int run() {
    const auto start = std::chrono::steady_clock::now();
    int completed = 0, failed = 0, unfinished = 0, kills = 0;
    std::uint64_t frames = 0;
    long rssFirst = 0, rssLast = 0;
    // From the menu as a player: the splash, the mission list, mission 1's entry.
    // A run from a later mission (for tuning one) opens it in the profile first, as its unlock would.
    const int first = std::max(options_.firstMission, 1);
    if (first > 1 && prefs().getInt(PrefKeys::Total_unlock_levels) < first)
      prefs().setInt(PrefKeys::Total_unlock_levels, first);
    if (world_.activeScene() == scene::kMenu) throughMenu(first);
    if (world_.activeScene() != kGameplayScene) {
      logLine("autoplay: starting in \"" + std::string(kGameplayScene) + "\" instead of \"" +
              world_.activeScene() + "\"");
      world_.loadSceneNow(kGameplayScene);
    }
    reseed(1);
    int played = 0, highest = 0;
    bool stopped = false;
    const int attempts = options_.attempts > 0 ? options_.attempts : 4 * options_.missions;
    for (int k = 1; k <= attempts && completed < options_.missions; ++k) {
      const auto missionStart = std::chrono::steady_clock::now();
      // The log is kept in memory for tests; a long run must not grow with it.
      logClear();
      pilot_.reset(missionSeed(options_.seed, k) ^ 0x5bd1e995u);
      introSkip_ = skipsIntro(options_.skipIntro, missionSeed(options_.seed, k));
      screens_.reset();
      const int cashBefore = prefs().getInt(kCashKey);
      const int headBefore = prefs().getInt(kHeadShotKey);
      int missionFrames = 0;
      double clock = 0.0;
      kitsPlaced_ = 0;
      const MissionResult r = play(missionFrames, clock);
      const int kitsPlaced = kitsPlaced_;
      const int kitsLeft = static_cast<int>(componentsNamed(world_, "HealthPickup").size());
      const int missionKills = PlayerPref::KillEnemy;
      const long rss = residentKiB();
      if (k == 1) rssFirst = rss;
      rssLast = rss;

      ordered_json line;
      line["mission"] = k;
      line["missionNo"] = PlayerPref::MissionNo;
      line["result"] = r.result;
      if (!r.reason.empty()) line["reason"] = r.reason;
      line["kills"] = missionKills;
      // Hit points at the result and the first-aid kits taken of those the mission lays out.
      line["health"] = static_cast<int>(std::lround(std::max(senses_.health, 0.0f)));
      line["healthPickups"] = std::to_string(kitsPlaced - kitsLeft) + "/" + std::to_string(kitsPlaced);
      line["headShots"] = prefs().getInt(kHeadShotKey) - headBefore;
      line["clock"] = std::round(clock * 100.0) / 100.0;
      line["cashBefore"] = cashBefore;
      line["cashAfter"] = prefs().getInt(kCashKey);
      line["frames"] = missionFrames;
      line["bought"] = {{"health", screens_.healthBought()}, {"bullets", screens_.bulletsBought()}};
      line["armorUsed"] = screens_.armorUsed();
      // What the bot did in the menu before this mission, and the medals saved after it.
      if (shop_) {
        line["shop"] = {{"bought", shop_->bought},
                        {"claimed", shop_->claimed},
                        {"cashSpent", shop_->cashSpent},
                        {"medalsWon", shop_->medalsWon},
                        {"upgraded", shop_->upgraded},
                        {"grenades", shop_->grenades},
                        {"grenadeLevel", shop_->grenadeLevel},
                        {"carry", shop_->carry},
                        {"armor", shop_->armor},
                        {"armorLevel", shop_->armorLevel}};
        shop_.reset();
      }
      line["medalsAfter"] = prefs().getInt("TotalMedal");
      line["objectives"] = objectivesReport(world_);
      // What the process holds after the mission: resident memory and live scene objects (a
      // count that creeps up from mission to mission is a leak across scene loads).
      line["wall"] = {{"seconds", std::round(secondsSince(missionStart) * 1000.0) / 1000.0},
                      {"rssKiB", rss},
                      {"objects", world_.objectCount()}};
      out_ << line.dump() << '\n' << std::flush;
      if (trace_) {
        const PilotStats& st = pilot_.stats();
        logLine("autoplay: so far " + std::to_string(st.reloads) + " reloads, " +
                std::to_string(st.grenadesThrown) + " grenades, " + std::to_string(st.unstucks) +
                " times stuck");
      }
      frames += static_cast<std::uint64_t>(missionFrames);
      kills += missionKills;
      if (r.result == "completed") {
        ++completed;
        highest = std::max(highest, PlayerPref::MissionNo);
      } else if (r.result == "failed")
        ++failed;
      else
        ++unfinished;
      ++played;
      if (r.reason == kStoppedReason) {
        stopped = true;
        break;
      }
      if (k < attempts && completed < options_.missions) leave(r, k + 1);
    }
    if (!stopped && completed < options_.missions)
      logLine("autoplay: " + std::to_string(completed) + " of " + std::to_string(options_.missions) +
              " missions completed in " + std::to_string(played) + " attempts, the most allowed");
    const double wall = secondsSince(start);
    ordered_json summary;
    summary["summary"] = true;
    summary["missions"] = played;
    summary["completed"] = completed;
    summary["failed"] = failed;
    summary["unfinished"] = unfinished;
    summary["kills"] = kills;
    summary["frames"] = frames;
    summary["goal"] = options_.missions;
    summary["goalReached"] = completed >= options_.missions;
    summary["highestCompleted"] = highest;
    summary["unlocked"] = prefs().getInt(PrefKeys::Total_unlock_levels);
    summary["wall"] = {
        {"seconds", std::round(wall * 1000.0) / 1000.0},
        {"missionsPerMinute", wall > 0.0 ? std::round(played / (wall / 60.0) * 100.0) / 100.0 : 0.0},
        {"rssFirstKiB", rssFirst},
        {"rssLastKiB", rssLast}};
    if (stopped) summary["stopped"] = true;
    out_ << summary.dump() << '\n' << std::flush;
    return stopped || unfinished == 0 ? 0 : 1;
  }

 private:
  void reseed(int mission) {
    const std::uint64_t s = missionSeed(options_.seed, mission);
    world_.random().setSeed(s);
  }

  void step() { world_.step(options_.frameDelta); }

  float lookScale() const {
    float s = 1.0f;
    Object* player = world_.find(scene::kPlayer);
    Component* look = player ? player->getComponentByTypeName("SmoothMouseLook") : nullptr;
    if (!look) look = componentOn(world_, scene::kFpsCamera, "SmoothMouseLook");
    if (look) s = numberField(*look, "sensitivity", 1.0f) + PlayerPref::Sensitivity;
    return s > 0.05f ? 1.0f / s : 1.0f;
  }

  MissionResult play(int& frames, double& clock) {
    const int limit = static_cast<int>(std::lround(options_.missionMinutes * 60.0 / options_.frameDelta));
    auto* platform = platform::platformOf(world_);
    for (frames = 0; frames < limit; ++frames) {
      if (options_.stop && options_.stop()) {
        clock = missionClock(clock);
        return {"unfinished", kStoppedReason, Screen::Play};
      }
      sense(world_, senses_, frames % 30 == 0);
      kitsPlaced_ = std::max(kitsPlaced_, static_cast<int>(senses_.healthPickups.size()));
      const Screen screen = screens_.look(world_, senses_);
      if (screen == Screen::Completed || screen == Screen::GameOver) {
        clock = missionClock(clock);
        return describe(screen);
      }
      Intent intent;
      bool holdFire = false;
      if (screen == Screen::Play) {
        bool enemyInView = false;
        for (const Enemy& e : senses_.enemies) enemyInView = enemyInView || e.visible;
        if (introSkip_ && !enemyInView && frames % 10 == 0) screens_.skipIntro(world_);
        screens_.wearArmor(world_, senses_);
        const float scale = lookScale();
        pilot_.drive(world_, senses_, options_.frameDelta * world_.time().timeScale, scale, intent);
        // Never a shot or a blast the hostage would take: not its own trigger, not a grenade, and
        // not the kit's auto-fire either (which fires by itself at a zombie under the crosshair,
        // with the gun's spread): the bot keeps that switch off for the frame, as a player would
        // take a finger off it.
        // The same for a bomber, which a shot sets off.
        const float turn = glm::length(intent.look) / scale;
        holdFire = hostageInLineOfFire(world_, senses_, turn) || bomberInLineOfFire(world_, senses_, turn);
        if (holdFire) {
          intent.holds[static_cast<std::size_t>(kit::Action::Fire)] = false;
          intent.taps[static_cast<std::size_t>(kit::Action::Fire)] = false;
        }
        if (holdFire || hostageNearBlast(world_, senses_)) {
          intent.holds[static_cast<std::size_t>(kit::Action::Grenade)] = false;
          intent.taps[static_cast<std::size_t>(kit::Action::Grenade)] = false;
        }
        // Sitting through the intro: no jump, which would skip it as the controller's south button.
        if (!introSkip_ && introRunning(world_)) {
          intent.holds[static_cast<std::size_t>(kit::Action::Jump)] = false;
          intent.taps[static_cast<std::size_t>(kit::Action::Jump)] = false;
        }
      }
      if (platform) intent.apply(platform->actions);
      if (trace_ && (frames % 60 == 0 || holdFire != heldBefore_)) traceLine(frames, intent, holdFire);
      heldBefore_ = holdFire;
      pilot_.fireHeld(holdFire);
      const bool autoFire = PlayerPref::AutoFire;
      if (holdFire) PlayerPref::AutoFire = false;
      step();
      PlayerPref::AutoFire = autoFire;
      clock += world_.time().deltaTime;
    }
    clock = missionClock(clock);
    char reason[96];
    std::snprintf(reason, sizeof reason, "no result screen within %g simulated minutes",
                  options_.missionMinutes);
    return {"unfinished", reason, Screen::Play};
  }

  // GW_AUTOPLAY_TRACE=1: once a second, what the bot sees and does (standard error).
  void traceLine(int frames, const Intent& intent, bool holdFire) const {
    int visible = 0;
    for (const Enemy& e : senses_.enemies) visible += e.visible ? 1 : 0;
    char buf[400];
    std::snprintf(
        buf, sizeof buf,
        "autoplay: f=%d screen=%s scale=%.2f at=(%.1f,%.1f,%.1f) hp=%.0f mag=%d spare=%d gren=%d enemies=%zu "
        "seen=%d nearest=%.1f kills=%d move=(%.2f,%.2f) look=(%.2f,%.2f) fire=%d%s",
        frames, screens_.seen(), world_.time().timeScale, senses_.feet.x, senses_.feet.y, senses_.feet.z,
        senses_.health, senses_.bullets, senses_.spare, senses_.grenades, senses_.enemies.size(), visible,
        senses_.enemies.empty() ? -1.0f : senses_.enemies.front().distance, PlayerPref::KillEnemy,
        intent.move.x, intent.move.y, intent.look.x, intent.look.y,
        intent.holds[static_cast<std::size_t>(kit::Action::Fire)] ? 1 : 0,
        holdFire ? " held for the hostage or a bomber" : "");
    logLine(buf);
  }

  double missionClock(double fallback) const {
    Component* m = componentOn(world_, scene::kMissionManager, "GP_manager");
    return m ? numberField(*m, "timer", static_cast<float>(fallback)) : fallback;
  }

  MissionResult describe(Screen screen) const {
    if (screen == Screen::Completed) return {"completed", "", screen};
    MissionResult r{"failed", "", screen};
    Component* m = componentOn(world_, scene::kMissionManager, "GP_manager");
    const bool limited = m && boolField(*m, "GPMissionInfo.IsExtraItemPick", false);
    if (limited && numberField(*m, "tempt", 1.0f) <= 0.0f)
      r.reason = "time limit";
    else if (Suicide::endedMission)
      r.reason = "bomber";
    else if (senses_.health < 1.0f || PlayerPref::Health < 1)
      r.reason = "killed";
    else
      r.reason = "hostage lost";
    return r;
  }

  // Walks the menu into `missionNo`, frames of the menu not counted in any mission.
  bool throughMenu(int missionNo) {
    return autoplay::walkMenuToMission(
        world_, missionNo, [this] { step(); }, kMenuGiveUpFrames);
  }

  // The mission the result screen's own button would start: the next after a completion (when
  // the tables have one), else the same again.
  static int followingMission(const World& world, Screen result) {
    int count = 0;
    if (Component* tables = componentOn(world, scene::kMissionTables, scene::kMissionTables))
      if (auto kills = readField(*tables, "TotalKillInMission"); kills && kills->kind == Value::Kind::List)
        count = static_cast<int>(kills->items.size());
    const bool next = result == Screen::Completed && PlayerPref::MissionNo < count;
    return next ? PlayerPref::MissionNo + 1 : PlayerPref::MissionNo;
  }

  // From a result screen (or a mission given up) into the next mission's first frame. Every
  // third mission, and whenever the armory or the quest list has something for it, the bot goes
  // home (and shops) and back through the menu's list instead of the screen's button.
  void leave(const MissionResult& r, int nextMission) {
    auto* platform = platform::platformOf(world_);
    const int loadsBefore = *loads_;
    bool pressed = false;
    const bool viaMenu = nextMission % 3 == 0 || autoplay::worthShopping(prefs());
    const int target = followingMission(world_, r.screen);
    if (r.screen == Screen::Completed || r.screen == Screen::GameOver) {
      for (int f = 0; f < kResultGiveUpFrames && !pressed; ++f) {
        sense(world_, senses_, false);
        const Screen seen = screens_.look(world_, senses_);
        if (f >= kReadResultFrames && seen == r.screen &&
            (viaMenu ? autoplay::pressHome(world_) : screens_.leave(world_, r.screen))) {
          pressed = true;
          if (viaMenu) {
            for (int g = 0; g < kSceneSwitchFrames && *loads_ == loadsBefore; ++g) step();
            if (world_.activeScene() == scene::kMenu) shop_ = autoplay::visitShop(world_, [this] { step(); });
            pressed = world_.activeScene() == scene::kMenu && throughMenu(target);
          }
          reseed(nextMission);
        }
        if (platform) Intent{}.apply(platform->actions);
        step();
      }
    }
    if (!pressed) {
      logLine("autoplay: no way out of mission " + std::to_string(nextMission - 1) + "; loading \"" +
              std::string(kGameplayScene) + "\" again");
      world_.loadScene(kGameplayScene);
      reseed(nextMission);
      step();
    }
    for (int f = 0; f < kSceneSwitchFrames && *loads_ == loadsBefore; ++f) step();
  }

  World& world_;
  AutoplayOptions options_;
  std::ostream& out_;
  Pilot pilot_;
  Screens screens_;
  Senses senses_;
  std::shared_ptr<int> loads_;
  std::optional<autoplay::ShopVisit> shop_;  // the last visit, reported on the next mission's line
  int kitsPlaced_ = 0;                       // the most first-aid kits seen lying about in this mission
  bool heldBefore_ = false;                  // the trace notes each change of the hold for the hostage
  bool introSkip_ = true;                    // this mission's choice: skip the intro or sit through it
  const bool trace_ = std::getenv("GW_AUTOPLAY_TRACE") != nullptr;
};

}  // namespace

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int runAutoplay(World& world, const AutoplayOptions& options, std::ostream& out) {
  Autoplay bot(world, options, out);
  return bot.run();
}

}  // namespace gw::app
