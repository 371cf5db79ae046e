// The mission tables' data file: a good file fills the five tables in order; a bad one fails with
// one line naming the file and the field, and leaves the tables as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "game/mission/AllMissionInfo.h"

namespace {

// Feeds JSON text and files to the mission tables, then checks what lands in them and what is
// logged. kGood is the shared valid input: it fills the tables directly, primes them before a bad
// load, and is the content of the file written to disk. A failed load is judged by three things
// together: the false result, the log line and the unchanged tables. Because the log keeps
// growing, a test notes gw::logCount() just before the load and reads back with gw::logSince()
// what was added after that point.
const char* kGood = R"([
  {"MissionName": "SuicideFactory", "MissionTask": "Kill them all", "MissionDate": "12 March",
   "MissionLocation": "Old factory", "TotalKillInMission": 10},
  {"MissionName": "Hospital", "MissionTask": "Clear the wards", "MissionDate": "13 March",
   "MissionLocation": "St. Anne's", "TotalKillInMission": 14}
])";

TEST(AllMissionInfoTest, LoadsEveryEntryInOrder) {
  AllMissionInfo t;
  ASSERT_TRUE(t.loadText(kGood, "missions.json"));
  EXPECT_EQ(t.count(), 2u);
  EXPECT_EQ(t.MissionName, (std::vector<std::string>{"SuicideFactory", "Hospital"}));
  EXPECT_EQ(t.MissionTask[1], "Clear the wards");
  EXPECT_EQ(t.MissionDate[0], "12 March");
  EXPECT_EQ(t.MissionLocation[1], "St. Anne's");
  EXPECT_EQ(t.TotalKillInMission, (std::vector<int>{10, 14}));
  // Entries count from zero, so with two loaded the valid indexes are 0 and 1. Both the index just
  // past the end and a negative one are refused.
  EXPECT_TRUE(t.has(1));
  EXPECT_FALSE(t.has(2));
  EXPECT_FALSE(t.has(-1));
}

TEST(AllMissionInfoTest, BadFilesNameTheFileAndTheField) {
  struct Case {
    const char* json;
    const char* line;
  };
  // Each input breaks one rule. The kill count must be a JSON whole number, so "9" in quotes, 2.5
  // and -1 get the same message. In the two-entry case entry 0 is valid, which shows that the
  // message carries the index of the bad entry and that one bad entry rejects the whole file.
  const Case cases[] = {
      {R"([{"MissionTask": "t", "MissionDate": "d", "MissionLocation": "l", "TotalKillInMission": 1}])",
       "missions.json: entry 0: MissionName missing or not a string"},
      {R"([{"MissionName": "n", "MissionTask": 3, "MissionDate": "d", "MissionLocation": "l", "TotalKillInMission": 1}])",
       "missions.json: entry 0: MissionTask missing or not a string"},
      {R"([{"MissionName": "n", "MissionTask": "t", "MissionDate": "d", "MissionLocation": "l", "TotalKillInMission": 1},
           {"MissionName": "n", "MissionTask": "t", "MissionDate": "d", "MissionLocation": "l", "TotalKillInMission": "9"}])",
       "missions.json: entry 1: TotalKillInMission missing or not a whole number from 1 to 500"},
      {R"([{"MissionName": "n", "MissionTask": "t", "MissionDate": "d", "MissionLocation": "l", "TotalKillInMission": 2.5}])",
       "missions.json: entry 0: TotalKillInMission missing or not a whole number from 1 to 500"},
      {R"([{"MissionName": "n", "MissionTask": "t", "MissionDate": "d", "MissionLocation": "l", "TotalKillInMission": -1}])",
       "missions.json: entry 0: TotalKillInMission missing or not a whole number from 1 to 500"},
      {R"([{"MissionName": "n", "MissionTask": "t", "MissionDate": "d", "TotalKillInMission": 1}])",
       "missions.json: entry 0: MissionLocation missing or not a string"},
      {R"([7])", "missions.json: entry 0: not an object"},
      {R"({"MissionName": []})", "missions.json: expected an array of missions"},
      {R"([{"MissionName": )", "missions.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    AllMissionInfo t;
    // Loading good data first gives the failed load something to lose; with empty tables the count
    // check below could not tell kept tables from cleared ones.
    ASSERT_TRUE(t.loadText(kGood, "missions.json"));
    const std::size_t from = gw::logCount();
    EXPECT_FALSE(t.loadText(c.json, "missions.json"));
    // Comparing the whole list demands exactly one line with exactly this text, so an extra
    // message fails as well.
    EXPECT_EQ(gw::logSince(from), std::vector<std::string>{c.line});
    EXPECT_EQ(t.count(), 2u) << "the tables are kept";
  }
}

TEST(AllMissionInfoTest, LoadsFromAFileAndReportsAMissingOne) {
  // The process id in the folder name keeps test processes running at the same time out of each
  // other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("gw_missions_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "missions.json";
  std::ofstream(file) << kGood;
  AllMissionInfo t;
  EXPECT_TRUE(t.loadFile(file));
  EXPECT_EQ(t.count(), 2u);
  const std::size_t from = gw::logCount();
  EXPECT_FALSE(t.loadFile(dir / "absent.json"));
  // loadFile names the file by its full path, while loadText uses the name passed to it.
  EXPECT_EQ(gw::logSince(from), std::vector<std::string>{(dir / "absent.json").string() + ": is missing"});
  std::filesystem::remove_all(dir);
}

TEST(AllMissionInfoTest, EachBadFileGetsOneLineNamingTheFileTheFieldAndTheFallback) {
  const auto dir = std::filesystem::temp_directory_path() / ("gw_missions_bad_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "missions.json");  // a folder where the file belongs
  struct Case {
    const char* text;  // null: load the folder
    const char* says;
  };
  // DefuseBombTime and TotalExtraTask may be left out, as kGood shows, so their messages do not
  // say "missing"; when present they must be in range. The last case gives a valid DefuseBombTime
  // of 5 so that TotalExtraTask is the one field at fault.
  const Case cases[] = {
      {nullptr, "missions.json: is a folder, not a file; playing the fallback"},
      {"[]", "missions.json: the list of missions is empty; playing the fallback"},
      {R"([{"MissionName":"n","MissionTask":"t","MissionDate":"d","MissionLocation":"l","TotalKillInMission":100000}])",
       "missions.json: entry 0: TotalKillInMission missing or not a whole number from 1 to 500; playing the "
       "fallback"},
      {R"([{"MissionName":"n","MissionTask":"t","MissionDate":"d","MissionLocation":"l","TotalKillInMission":0}])",
       "missions.json: entry 0: TotalKillInMission missing or not a whole number from 1 to 500; playing the "
       "fallback"},
      {R"([{"MissionName":"n","MissionTask":"t","MissionDate":"d","MissionLocation":"l","TotalKillInMission":5,"DefuseBombTime":100000}])",
       "missions.json: entry 0: DefuseBombTime not a whole number from 0 to 120; playing the fallback"},
      {R"([{"MissionName":"n","MissionTask":"t","MissionDate":"d","MissionLocation":"l","TotalKillInMission":5,"DefuseBombTime":5,"TotalExtraTask":999}])",
       "missions.json: entry 0: TotalExtraTask not a whole number from 0 to 20; playing the fallback"},
  };
  for (const Case& c : cases) {
    AllMissionInfo t;
    const std::size_t from = gw::logCount();
    const bool loaded = c.text ? t.loadText(c.text, "missions.json", "playing the fallback")
                               : t.loadFile(dir / "missions.json", "playing the fallback");
    EXPECT_FALSE(loaded) << c.says;
    const auto lines = gw::logSince(from);
    ASSERT_EQ(lines.size(), 1u) << c.says;
    // A substring is enough here because loadFile puts the folder's path in front of
    // missions.json.
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
