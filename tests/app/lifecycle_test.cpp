// How the game starts and ends: the command line's errors, stop signals (finish the frame, save,
// back up, print the summary, exit 0; a second signal ends it at once) and the system's lifecycle
// events (pause, fold the log in, back up); a lost window focus pausing as the player chose.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ads_setup.h"
#include "app/play.h"
#include "app/stop_signals.h"
#include "content/scenes.h"
#include "engine/ads/mobile_ads.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "state/ControlSettings.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"
#include "tests/app/driven_game.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct GameRun {
  int exitCode = -1;
  std::string out, err;
};

// The executable with `args`, its two outputs collected (a bounded run: it must end by itself).
GameRun runGame(const std::vector<std::string>& args) {
  const std::string dir = gw::testing::freshProfileDir("gravewick-cli");
  // Bounded: a run that does not end by itself is stopped by `timeout` (exit 124) and fails.
  std::string command = "timeout -k 5 120 " + std::string(GRAVEWICK_EXE) + " --profile " + dir;
  for (const auto& a : args) command += " '" + a + "'";
  command += " 2>" + dir + "/err.txt";
  GameRun r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  EXPECT_NE(r.exitCode, 124) << command << ": did not end within 120 s";
  if (FILE* e = std::fopen((dir + "/err.txt").c_str(), "r")) {
    while (std::fgets(buf, sizeof buf, e)) r.err += buf;
    std::fclose(e);
  }
  return r;
}

TEST(CommandLine, HelpPrintsTheUsageAndBadCombinationsAreErrors) {
  const GameRun help = runGame({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: gravewick"), std::string::npos) << help.out;

  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--headless", "--frames", "-1"}, "bad argument --frames"},
      {{"--headless", "--frame-cap", "0"}, "bad argument --frame-cap"},
      {{"--headless", "--frame-cap", "-30"}, "bad argument --frame-cap"},
      {{"--headless", "--scene", "Nowhere"},
       "unknown scene \"Nowhere\"; the scenes are: ZombieMenu, ZombieLevel_3"},
      {{"--headless", "--screenshot", "/tmp/gravewick-never.png"}, "--screenshot needs a window"},
      {{"--autoplay", "--screenshot", "/tmp/gravewick-never.png"}, "--screenshot needs a window"},
      {{"--drive", "--autoplay"}, "--drive and --autoplay cannot be used together"},
  };
  for (const Case& c : cases) {
    const GameRun r = runGame(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[1];
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: gravewick"), std::string::npos) << r.err;
  }
}

TEST(StopSignals, ASecondSignalEndsTheProcessAtOnce) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      gw::app::installStopSignals();
      raise(sig);
      if (!gw::app::stopRequested() || gw::app::stopSignal() != sig) _exit(1);
      raise(sig);  // does not return
      _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + sig);
  }
}

std::optional<std::string> valueIn(const fs::path& db, const std::string& key) {
  sqlite3* h = nullptr;
  std::optional<std::string> out;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close_v2(h);
  return out;
}

TEST(StopSignals, SigtermDuringAutoplayPrintsTheSummaryLeavesAFreshBackupAndExitsZero) {
  const std::string dir = gw::testing::freshProfileDir("gravewick-sigterm");
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], 1);
    close(out[0]);
    if (FILE* devnull = std::fopen("/dev/null", "w")) dup2(fileno(devnull), 2);
    // Missions cut short at 15 simulated seconds: a line comes soon even in a sanitizer build on a
    // busy machine, and the stop still lands in the middle of a mission.
    execl(GRAVEWICK_EXE, GRAVEWICK_EXE, "--headless", "--autoplay", "--missions", "50", "--mission-minutes",
          "0.25", "--skip-intro", "--profile", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* from = fdopen(out[0], "r");
  // The first mission's line shows the bot is playing; the stop comes in the middle of the next.
  std::vector<json> lines;
  char buf[1 << 14];
  pollfd pfd{out[0], POLLIN, 0};
  ASSERT_GT(poll(&pfd, 1, 120'000), 0) << "no mission line within two minutes";
  ASSERT_TRUE(std::fgets(buf, sizeof buf, from));
  lines.push_back(json::parse(buf));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto signalled = fs::file_time_type::clock::now();
  ASSERT_EQ(kill(child, SIGTERM), 0);
  // Each further line within two minutes, or the test fails (a child that ignored the signal).
  while (poll(&pfd, 1, 120'000) > 0 && std::fgets(buf, sizeof buf, from)) lines.push_back(json::parse(buf));
  if (poll(&pfd, 1, 0) == 0) {
    ADD_FAILURE() << "the bot was still running two minutes after the stop signal";
    kill(child, SIGKILL);
  }
  std::fclose(from);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of by itself";
  EXPECT_EQ(WEXITSTATUS(status), 0);

  ASSERT_GE(lines.size(), 2u);
  const json& summary = lines.back();
  EXPECT_EQ(summary["summary"], true) << summary;
  EXPECT_EQ(summary["stopped"], true) << summary;
  EXPECT_EQ(summary["missions"].get<int>(), static_cast<int>(lines.size()) - 1) << summary;
  const json& last = lines[lines.size() - 2];
  EXPECT_EQ(last["reason"], "stopped") << last;

  // Before anything opens the files here (a reader would make a log of its own).
  EXPECT_FALSE(fs::exists(fs::path(dir) / "profile.db-wal")) << "the log was folded in as the store closed";
  const fs::path bak = fs::path(dir) / "profile.bak";
  ASSERT_TRUE(fs::exists(bak));
  EXPECT_GE(fs::last_write_time(bak), signalled) << "the backup was made after the signal";
  EXPECT_EQ(valueIn(bak, "TotalDoller"), valueIn(fs::path(dir) / "profile.db", "TotalDoller"));
  EXPECT_EQ(valueIn(bak, "Total Enemies Kills In All Missions"),
            valueIn(fs::path(dir) / "profile.db", "Total Enemies Kills In All Missions"));
}

TEST(StopSignals, SigtermWhileTheDriverWaitsForALineSavesAndExitsZero) {
  const std::string dir = gw::testing::freshProfileDir("gravewick-sigterm");
  pid_t pid = -1;
  {
    gw::testing::DrivenGame g({"--profile", dir});
    ASSERT_TRUE(g.ask({{"op", "prefs"}, {"key", "TotalMedal"}, {"setInt", 77}})["ok"].get<bool>());
    pid = g.pid();
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    g.forget();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_EQ(valueIn(fs::path(dir) / "profile.bak", "TotalMedal"), "77");
}

// The level's mission running headless on a fresh profile, as the window's loop would see it.
struct RunningMission {
  std::string dir = gw::testing::freshProfileDir("gravewick-lifecycle");
  std::unique_ptr<gw::Prefs> previous = gw::installPrefs(gw::Prefs::open(fs::path(dir) / "profile.db"));
  std::optional<gw::World> world;

  // False (with a failure) when the mission did not start within ten simulated seconds.
  bool start() {
    world.emplace();
    gw::installEngineServices(*world, /*headless=*/true);
    gw::app::installAds(*world, gw::ads::NetworkKind::Scripted, 1, /*stepped=*/true);
    content::registerScenes(*world);
    if (!world->loadSceneNow(scene::kLevel)) {
      ADD_FAILURE() << "the level did not load";
      return false;
    }
    for (int i = 0; i < 600 && !gw::app::missionRunning(*world); ++i) world->step(1.0f / 60.0f);
    if (!gw::app::missionRunning(*world)) ADD_FAILURE() << "the mission did not start within 600 frames";
    return gw::app::missionRunning(*world);
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) world->step(1.0f / 60.0f);
  }
  ~RunningMission() {
    if (world) {
      gw::ads::MobileAds::shutdown();
      gw::mainThreadQueue().drain();
      world.reset();
    }
    gw::installPrefs(std::move(previous));
  }
};

TEST(Lifecycle, GoingToTheBackgroundPausesTheMissionFoldsTheLogInAndBacksUp) {
  RunningMission m;
  ASSERT_TRUE(m.start());
  gw::World& world = *m.world;
  gw::prefs().setInt("TotalMedal", 31);

  gw::app::suspendForBackground(world);
  EXPECT_FALSE(gw::app::missionRunning(world));
  EXPECT_TRUE(PlayerPref::IsGamePause) << "the pause screen is up";
  m.steps(60);
  EXPECT_EQ(world.time().timeScale, 0.0f) << "nothing resumes by itself";

  // The main file alone (no log beside it) already holds the value, and so does the backup.
  const fs::path alone = fs::path(m.dir) / "alone.db";
  fs::copy_file(fs::path(m.dir) / "profile.db", alone);
  EXPECT_EQ(valueIn(alone, "TotalMedal"), "31");
  EXPECT_EQ(valueIn(fs::path(m.dir) / "profile.bak", "TotalMedal"), "31");
}

// The window loop's own handler, fed the frame's events: a lost focus pauses the running mission
// only while the player keeps the setting on; Escape pauses either way; asking again once time
// stands still is refused (the window then frees the mouse itself). Restored from the profile as
// a restart would (the setting is read at scene start), not only set in memory.
TEST(Lifecycle, ALostFocusPausesTheMissionOnlyWithTheSettingOn) {
  using gw::app::PauseAsk;
  gw::platform::WindowEvents focusLost;
  focusLost.focusLost = true;
  const gw::platform::WindowEvents quiet;
  struct Case {
    bool setting;
    PauseAsk onFocusLost;  // the first frame: focus lost, no Escape
    PauseAsk onNextFocus;  // sixty frames later, focus lost again
    PauseAsk onEscape;     // then Escape
  };
  const Case cases[] = {
      {true, PauseAsk::Paused, PauseAsk::Refused, PauseAsk::Refused},
      {false, PauseAsk::None, PauseAsk::None, PauseAsk::Paused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? "pause on focus loss on" : "pause on focus loss off");
    RunningMission m;
    ASSERT_TRUE(ControlSettings::set("ctl.pauseOnFocusLoss", c.setting ? 1.0f : 0.0f));
    ControlSettings::pauseOnFocusLoss = !c.setting;  // the scene start must read it back
    ASSERT_TRUE(m.start());
    ASSERT_EQ(ControlSettings::pauseOnFocusLoss, c.setting) << "read from the profile at scene start";
    gw::World& world = *m.world;

    EXPECT_EQ(gw::app::askPause(world, quiet, false), PauseAsk::None) << "a quiet frame asks nothing";
    EXPECT_TRUE(gw::app::missionRunning(world));
    EXPECT_EQ(gw::app::askPause(world, focusLost, false), c.onFocusLost);
    EXPECT_EQ(PlayerPref::IsGamePause, c.setting) << "the pause screen is up exactly when it paused";
    m.steps(60);
    EXPECT_EQ(gw::app::missionRunning(world), !c.setting) << "sixty frames on";
    EXPECT_EQ(gw::app::askPause(world, focusLost, false), c.onNextFocus);
    EXPECT_EQ(gw::app::askPause(world, quiet, true), c.onEscape);
    m.steps(10);
    EXPECT_FALSE(gw::app::missionRunning(world)) << "Escape pauses whatever the setting";
  }
  ControlSettings::pauseOnFocusLoss = true;  // the default, for the cases after this one
}

}  // namespace
