// A child `gravewick --headless --drive ...` (or the game in a window under a virtual display) with
// pipes on both ends, for the end-to-end tests.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/scene_names.h"

namespace gw::testing {

class DrivenGame {
 public:
  // `windowed`: the script that runs a command under a virtual display; the game then opens its
  // window and draws each frame the driver steps (screenshots), instead of running headless.
  explicit DrivenGame(std::vector<std::string> extra = {}, const char* windowed = nullptr) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);  // its own group: a hung game is ended with its display and wrapper
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      std::vector<std::string> args = {GRAVEWICK_EXE, "--headless", "--drive"};
      if (windowed) args = {windowed, GRAVEWICK_EXE, "--drive"};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  DrivenGame(const DrivenGame&) = delete;
  DrivenGame& operator=(const DrivenGame&) = delete;
  ~DrivenGame() {
    if (to_) fclose(to_);
    if (from_) fclose(from_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  // One request line, one answer line (empty when the game has gone). A game that does not answer
  // within kAnswerSeconds fails the test and is ended, so a hung child cannot hang the suite.
  static constexpr int kAnswerSeconds = 120;
  std::string raw(const std::string& line) {
    if (gone_) return {};  // it did not answer before: every later request fails at once
    std::fprintf(to_, "%s\n", line.c_str());
    std::fflush(to_);
    std::string answer;
    char buf[1 << 16];
    for (;;) {
      pollfd pfd{fileno(from_), POLLIN, 0};
      // Bytes stdio already holds need no wait; otherwise wait for the pipe, bounded.
      if (from_->_IO_read_ptr == from_->_IO_read_end && poll(&pfd, 1, kAnswerSeconds * 1000) <= 0) {
        ADD_FAILURE() << "the game gave no answer to " << line.substr(0, 200) << " within " << kAnswerSeconds
                      << " s; ending it";
        if (pid_ > 0) kill(-pid_, SIGKILL);
        gone_ = true;
        break;
      }
      if (!std::fgets(buf, sizeof buf, from_)) break;
      answer += buf;
      if (answer.back() == '\n') break;
    }
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }
  nlohmann::json ask(const nlohmann::json& request) {
    nlohmann::json j = nlohmann::json::parse(raw(request.dump()), nullptr, false);
    return j.is_discarded() ? nlohmann::json{{"ok", false}, {"error", "no answer"}} : j;
  }

  pid_t pid() const { return pid_; }
  // The caller reaped the child itself.
  void forget() { pid_ = -1; }

  nlohmann::json session(const std::string& field) {
    return ask({{"op", "session"}, {"field", field}})["value"];
  }
  nlohmann::json get(const std::string& path, const std::string& component, const std::string& field) {
    return ask({{"op", "get"}, {"path", path}, {"component", component}, {"field", field}});
  }
  nlohmann::json call(const std::string& path, const std::string& component, const std::string& operation,
                      nlohmann::json args = nlohmann::json::array()) {
    return ask(
        {{"op", "call"}, {"path", path}, {"component", component}, {"operation", operation}, {"args", args}});
  }
  bool active(const std::string& path) { return ask({{"op", "object"}, {"path", path}})["active"] == true; }
  void advance(double seconds) { ask({{"op", "advance"}, {"seconds", seconds}}); }
  void frames(int n) { ask({{"op", "frames"}, {"n", n}}); }
  int prefInt(const std::string& key) {
    nlohmann::json v = ask({{"op", "prefs"}, {"key", key}})["value"];
    return v.is_number() ? v.get<int>() : 0;
  }

  // The player shrugs bites off: for tests about a mission's end, not about dodging.
  void shrugOffBites() {
    for (const char* f : {"maxHitPoints", "hitPoints"})
      ask({{"op", "set"},
           {"path", scene::kPlayer},
           {"component", "FPSPlayer"},
           {"field", f},
           {"value", 1e9}});
  }
  // Puts the living zombies down as they come, no more than `target` kills, a second of play
  // between rounds and at most `rounds` rounds; with `checkHits` every blow must be taken. Returns
  // the mission's kill count.
  int putDownZombies(int target, int rounds, bool checkHits = false) {
    int killed = 0;
    for (int round = 0; round < rounds && killed < target; ++round) {
      const nlohmann::json npcs = get(scene::kNpcManager, "NPCRegistry", "Npcs");
      for (const nlohmann::json& npc : npcs["value"]) {
        if (killed >= target) break;
        if (!npc.is_object() || !npc.contains("path")) continue;
        const nlohmann::json hit =
            call(npc["path"], "CharacterDamage", "ApplyDamage", nlohmann::json::array({100000.0}));
        if (checkHits) {
          EXPECT_TRUE(hit["ok"].get<bool>()) << hit.dump();
        }
        killed = session("KillEnemy").get<int>();
      }
      advance(1.0);
      killed = session("KillEnemy").get<int>();
    }
    return killed;
  }

 private:
  pid_t pid_ = -1;
  bool gone_ = false;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

// A new empty profile folder under /tmp.
inline std::string freshProfileDir(const char* tag = "gravewick") {
  std::string tmpl = std::string("/tmp/") + tag + "-XXXXXX";
  return mkdtemp(tmpl.data());
}

}  // namespace gw::testing
