// The autoplay bot (gravewick --headless --autoplay): plays missions through the same input
// actions and screen touches a person uses, and prints one JSON line per mission and a closing
// summary line on standard output.
//
// A mission line: {"mission":k, "missionNo":n, "result":"completed"|"failed"|"unfinished",
// "reason":..., "kills", "health" (hit points at the result), "healthPickups" ("taken/laid out"
// first-aid kits), "headShots", "clock" (mission clock, s), "cashBefore", "cashAfter",
// "frames" (frames simulated up to the result screen), "bought":{"health", "bullets"} (offers
// bought, at 100 and 300 cash), "armorUsed" (times armor was put on), "objectives":{...} (what it
// did about the extra tasks, areas, hostage and intro: autoplay_objectives.h), "shop":{"bought"
// (guns' names), "claimed" (quests), "cashSpent", "medalsWon", "upgraded" ("SNIPER 2": name and
// new level), "grenades" (bought), "grenadeLevel", "carry" (primary's and secondary's names),
// "armor" (bought), "armorLevel"} (only after a visit to the menu before the mission:
// autoplay_shop.h),
// "medalsAfter", "wall":{"seconds", "rssKiB", "objects"}}
// ("wall" holds what this process measured: time, resident memory, live scene objects).
// The summary: {"summary":true, "missions", "completed", "failed", "unfinished", "kills",
// "frames", "goal", "goalReached", "highestCompleted", "unlocked", "wall":{"seconds",
// "missionsPerMinute", "rssFirstKiB", "rssLastKiB"}}; "missions" counts the missions played (every
// attempt, replays included), "goal" is the completions asked for, "highestCompleted" the highest
// mission number completed and "unlocked" the profile's unlock count at the end; "stopped":true is
// added when a stop request ended the run early.
//
// The run goes on until `missions` missions have been completed: a failed mission is played again
// (the result screen's own button), so from a fresh profile `--missions 20` plays missions 1 to 20
// in order, replays reported in the lines. At most `attempts` missions are played; a run that
// stops at that bound says so with "goalReached":false.
//
// Determinism: with the same seed, profile and build every line is the same except its "wall"
// part (headless runs put the ads SDK on the frames' clock). Each mission also starts from its own
// seed (the run's seed and the mission's index), so a mission replays alone whatever came before.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>

namespace gw {
class World;
}

namespace gw::app {

struct AutoplayOptions {
  int missions = 1;  // completions to reach
  int attempts = 0;  // most missions played; 0: four per completion asked for
  // The mission the run starts from (through the menu's list; opened in the profile if locked),
  // for tuning a later mission alone.
  int firstMission = 1;
  std::uint64_t seed = 1;
  float frameDelta = 1.0f / 60.0f;
  // A mission that shows no result screen within this many simulated minutes is given up
  // ("unfinished") and the scene is loaded again.
  double missionMinutes = 20.0;
  // Skip every mission's intro; without it each mission's seed decides (see autoplay_objectives.h).
  bool skipIntro = false;
  // Polled every frame: once true the mission in play ends "unfinished" (reason "stopped"), its
  // line and the summary (with "stopped":true) are printed and the run returns 0.
  std::function<bool()> stop;
};

// Plays missions in `world`, whose gameplay scene is loaded, until `missions` are completed or
// `attempts` were played. Returns 0 when every mission played reached a result screen, 1 otherwise.
int runAutoplay(World& world, const AutoplayOptions& options, std::ostream& out);

// Resident memory of this process in KiB (0 when unknown).
long residentKiB();

}  // namespace gw::app
