// Whole autoplay runs of the real executable: the lines it prints, that a seed replays exactly,
// and that the bot finishes the playable mission with the cash the game pays for it.
#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay_shop.h"
#include "content/armory_data.h"

using nlohmann::json;

namespace {

std::string freshProfile() {
  char tmpl[] = "/tmp/gravewick-autoplay-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  return dir ? dir : "/tmp";
}

struct BotRun {
  int exitCode = -1;
  std::vector<json> lines;
};

// gravewick --headless --autoplay with `args`; standard output parsed line by line.
BotRun autoplay(const std::string& args) {
  BotRun run;
  // Bounded: a run that does not end by itself is stopped by `timeout` (exit 124) and fails.
  const std::string command =
      "timeout -k 5 240 " + std::string(GRAVEWICK_EXE) + " --headless --autoplay " + args + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return run;
  char buf[1 << 14];
  while (std::fgets(buf, sizeof buf, p)) {
    json j = json::parse(buf, nullptr, false);
    if (!j.is_discarded()) run.lines.push_back(std::move(j));
  }
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  EXPECT_NE(run.exitCode, 124) << "autoplay " << args << ": did not end within 240 s";
  return run;
}

// The line without what the machine measures.
json played(json line) {
  line.erase("wall");
  return line;
}

TEST(AutoplayRun, PrintsOneLinePerMissionAndASummary) {
  const BotRun run =
      autoplay("--missions 2 --attempts 2 --mission-minutes 0.2 --seed 3 --profile " + freshProfile());
  ASSERT_EQ(run.lines.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    const json& m = run.lines[i];
    EXPECT_EQ(m["mission"], i + 1);
    for (const char* key : {"missionNo", "result", "kills", "headShots", "clock", "cashBefore", "cashAfter",
                            "frames", "bought"})
      EXPECT_TRUE(m.contains(key)) << key;
    EXPECT_TRUE(m["wall"].contains("seconds"));
    EXPECT_GT(m["wall"]["rssKiB"].get<long>(), 0);
    EXPECT_GT(m["frames"].get<int>(), 0);
    EXPECT_LE(m["frames"].get<int>(), 12 * 60);  // 0.2 simulated minutes at 60 frames a second
    const std::string result = m["result"];
    EXPECT_TRUE(result == "completed" || result == "failed" || result == "unfinished") << result;
  }
  const json& s = run.lines[2];
  EXPECT_EQ(s["summary"], true);
  EXPECT_EQ(s["missions"], 2);
  EXPECT_EQ(s["completed"].get<int>() + s["failed"].get<int>() + s["unfinished"].get<int>(), 2);
  EXPECT_EQ(s["frames"], run.lines[0]["frames"].get<int>() + run.lines[1]["frames"].get<int>());
  EXPECT_TRUE(s["wall"].contains("missionsPerMinute"));
  EXPECT_EQ(run.exitCode, s["unfinished"].get<int>() == 0 ? 0 : 1);
}

// The run goes on until the missions asked for are completed, replaying a failed one, within its
// bound of attempts; the summary says whether the goal was reached and what the profile unlocked.
TEST(AutoplayRun, PlaysUntilTheMissionsAreCompletedWithinItsBound) {
  struct Case {
    const char* args;
    std::size_t lines;  // mission lines
    bool reached;
    int highest, unlocked;
  };
  const Case cases[] = {
      // No mission can end in 0.2 minutes: mission 1 three times, then the bound.
      {"--missions 1 --attempts 3 --mission-minutes 0.2 --seed 3", 3, false, 0, 1},
      {"--missions 2 --seed 1", 2, true, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const BotRun run = autoplay(std::string(c.args) + " --profile " + freshProfile());
    ASSERT_EQ(run.lines.size(), c.lines + 1);
    for (std::size_t i = 0; i < c.lines; ++i)
      EXPECT_EQ(run.lines[i]["missionNo"], c.reached ? int(i) + 1 : 1) << run.lines[i].dump();
    const json& s = run.lines.back();
    EXPECT_EQ(s["missions"], c.lines);
    EXPECT_EQ(s["goalReached"], c.reached);
    EXPECT_EQ(s["highestCompleted"], c.highest);
    EXPECT_EQ(s["unlocked"], c.unlocked);
  }
}

TEST(AutoplayRun, TheSameSeedAndProfilePlayTheSameLines) {
  // Long enough for the first mission to end, so the result screen, its advertisement and the
  // next mission's start are replayed too.
  const std::string args = "--missions 2 --attempts 2 --mission-minutes 1.5 --seed 11 --profile ";
  const BotRun a = autoplay(args + freshProfile());
  const BotRun b = autoplay(args + freshProfile());
  ASSERT_EQ(a.lines.size(), 3u);
  ASSERT_EQ(b.lines.size(), a.lines.size());
  for (std::size_t i = 0; i < a.lines.size(); ++i)
    EXPECT_EQ(played(a.lines[i]), played(b.lines[i])) << "line " << i;
}

// Online, the menu's interstitial and the result screens' ads come through the SDK's own thread;
// the stepped clock keeps their outcomes at the same frame, run after run. A frame's difference
// once in a few runs is what used to slip through, hence the repeats.
TEST(AutoplayRun, OnlineRunsOfOneSeedRepeatTheSameLines) {
  const std::string args = "--missions 3 --attempts 3 --seed 7 --profile ";
  const BotRun first = autoplay(args + freshProfile());
  ASSERT_EQ(first.lines.size(), 4u);
  for (int run = 1; run < 4; ++run) {
    const BotRun again = autoplay(args + freshProfile());
    ASSERT_EQ(again.lines.size(), first.lines.size()) << "run " << run;
    for (std::size_t i = 0; i < first.lines.size(); ++i)
      EXPECT_EQ(played(first.lines[i]), played(again.lines[i])) << "run " << run << ", line " << i;
  }
}

TEST(AutoplayRun, CompletesThePlayableMissionAndIsPaidOncePerMission) {
  const BotRun run =
      autoplay("--missions 2 --attempts 2 --mission-minutes 4 --seed 1 --profile " + freshProfile());
  ASSERT_EQ(run.lines.size(), 3u);
  const json& first = run.lines[0];
  EXPECT_EQ(first["result"], "completed") << first.dump();
  EXPECT_LE(first["clock"].get<double>(), 4 * 60.0);
  for (int i = 0; i < 2; ++i) {
    const json& m = run.lines[i];
    if (m["result"] == "unfinished") continue;
    // kills x 2 + 12, credited exactly once for the finished mission (less what the bot bought).
    const int spent = m["bought"]["health"].get<int>() * 100 + m["bought"]["bullets"].get<int>() * 300;
    EXPECT_EQ(m["cashAfter"].get<int>() - m["cashBefore"].get<int>() + spent, m["kills"].get<int>() * 2 + 12)
        << m.dump();
  }
  EXPECT_EQ(run.lines[1]["cashBefore"], first["cashAfter"]);  // nothing paid between missions
}

}  // namespace

// The bot comes in through the menu (splash, list, the mission's entry) and goes home from the
// third mission's way in: every mission still ends on a result screen, in the same line format.
TEST(AutoplayRun, ThreeMissionsFromTheMenuEachReachAResultScreen) {
  const BotRun run = autoplay("--missions 3 --attempts 3 --seed 2 --profile " + freshProfile());
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.exitCode, 0);
  const std::vector<std::string> keys = {"armorUsed",     "bought",     "cashAfter",   "cashBefore",
                                         "clock",         "frames",     "headShots",   "health",
                                         "healthPickups", "kills",      "medalsAfter", "mission",
                                         "missionNo",     "objectives", "result",      "wall"};
  for (int i = 0; i < 3; ++i) {
    json line = run.lines[std::size_t(i)];
    EXPECT_NE(line["result"], "unfinished") << line.dump();
    line.erase("reason");
    line.erase("shop");
    std::vector<std::string> seen;
    for (auto it = line.begin(); it != line.end(); ++it) seen.push_back(it.key());
    EXPECT_EQ(seen, keys) << line.dump();
  }
  EXPECT_EQ(run.lines[0]["cashBefore"], 100) << "a first run's purse: the menu was walked through";
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(run.lines[std::size_t(i)]["missionNo"], i + 1) << "each mission after the last";
}

// Missions 1 to 3 from a fresh profile, each with every objective done: mission 2's waves and two
// computers, mission 3's bomb and hostage; one run skipping every intro, others sitting through
// them where their seed says so (seed 5 once lost the hostage to the kit's auto-fire at a zombie
// beside it).
TEST(AutoplayRun, MissionsOneToThreeCompleteWithEveryObjectiveDone) {
  for (const char* args : {"--seed 1", "--seed 1 --skip-intro", "--seed 5"}) {
    SCOPED_TRACE(args);
    const char* intro = std::strstr(args, "--skip-intro") ? " --skip-intro" : "";
    const BotRun run =
        autoplay(std::string("--missions 3 --attempts 3 ") + args + " --profile " + freshProfile());
    ASSERT_EQ(run.lines.size(), 4u);
    for (int i = 0; i < 3; ++i) {
      const json& line = run.lines[std::size_t(i)];
      EXPECT_EQ(line["result"], "completed") << line.dump();
      const json& o = line["objectives"];
      const std::string tasks = o["tasks"];
      EXPECT_EQ(tasks.substr(0, tasks.find('/')), tasks.substr(tasks.find('/') + 1)) << line.dump();
      if (*intro) {
        EXPECT_EQ(o["intro"], "skipped") << line.dump();
      }
    }
    const json& depot = run.lines[1]["objectives"];
    EXPECT_EQ(depot["tasks"], "2/2");
    EXPECT_EQ(depot["computers"], "2/2");
    EXPECT_EQ(depot["areas"], "3/3");
    const json& yard = run.lines[2]["objectives"];
    EXPECT_EQ(yard["bombs"], "1/1");
    EXPECT_NE(yard["hostage"], "lost");
    EXPECT_NE(yard["hostage"], "waiting");
  }
}

// After a result screen the bot goes home whenever a quest is ready or its rule has something to
// buy: mission 1 completes the first quests, so it claims them before mission 2, then it
// upgrades the guns in hand and buys by the armory's own prices. What each line says it spent is
// what those prices add up to, and the totals follow the store from line to line.
TEST(AutoplayRun, TheBotSpendsInTheMenuAndItsTotalsFollowTheStore) {
  const content::ArmoryCatalog& cat = content::armoryCatalog();
  const BotRun run = autoplay("--missions 5 --attempts 5 --seed 1 --profile " + freshProfile());
  ASSERT_EQ(run.lines.size(), 6u);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_TRUE(run.lines[1].contains("shop")) << run.lines[1].dump();
  EXPECT_GT(run.lines[1]["shop"]["claimed"].get<int>(), 0) << "mission 1 completes the first quests";
  int upgrades = 0;
  // Armor in the profile: none at first, each bought adds one, each put on takes one.
  int armor = 0;
  auto wear = [&](const json& line) {
    armor -= line["armorUsed"].get<int>();
    EXPECT_GE(armor, 0) << "armor put on that was never bought: " << line.dump();
  };
  wear(run.lines[0]);
  for (std::size_t i = 1; i < 5; ++i) {
    const json& before = run.lines[i - 1];
    const json& line = run.lines[i];
    if (line.contains("shop")) armor += line["shop"]["armor"].get<int>();
    wear(line);
    if (!line.contains("shop")) {
      EXPECT_EQ(line["cashBefore"], before["cashAfter"]) << line.dump();
      continue;
    }
    const json& shop = line["shop"];
    EXPECT_EQ(line["cashBefore"].get<int>(), before["cashAfter"].get<int>() - shop["cashSpent"].get<int>())
        << line.dump();
    EXPECT_EQ(line["medalsAfter"].get<int>(), before["medalsAfter"].get<int>() + shop["medalsWon"].get<int>())
        << line.dump();
    // Cash: each upgrade at its level's price, each grenade and armor, each cash gun.
    int cash = shop["grenades"].get<int>() * cat.grenadePrice + shop["armor"].get<int>() * cat.ArmorPrice;
    EXPECT_LE(shop["armor"].get<int>(), gw::app::autoplay::kArmorKept) << line.dump();
    for (const json& u : shop["upgraded"]) {
      const std::string s = u;
      const int level = std::stoi(s.substr(s.rfind(' ') + 1));
      ASSERT_GE(level, 2) << s;
      cash += cat.upgradePrice[static_cast<std::size_t>(level - 1)];
      ++upgrades;
    }
    for (const json& b : shop["bought"])
      for (std::size_t g = 0; g < cat.GunName.size(); ++g)
        if (cat.GunName[g] == b.get<std::string>() && cat.IsBuyedByDoller[g]) cash += cat.GunPrice[g];
    EXPECT_EQ(shop["cashSpent"].get<int>(), cash) << line.dump();
    if (cash > 0) {
      EXPECT_GE(line["cashBefore"].get<int>(), gw::app::autoplay::kCashReserve)
          << "spent down to the reserve only";
    }
    EXPECT_EQ(shop["carry"], json({"SNIPER", "M4"})) << "no gun on sale beats the two it starts with";
  }
  EXPECT_GT(upgrades, 0) << "the guns in hand were upgraded";
}
