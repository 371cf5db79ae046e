// The gameplay scene's data files: the shipped ones load; a broken one fails with one line that
// names the file and the field.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/level_data.h"
#include "content/level_ui.h"
#include "engine/core/data_path.h"
#include "engine/core/log.h"
#include "game/mission/AllMissionInfo.h"

namespace {

// Loads the hints and mission tables from the source tree, then gives their parsers small broken
// texts and reads the log for the complaint. The log is shared and keeps growing, so each check
// notes its length first and looks at what was added since. Two further tests cover the line
// wrapping of texts and the lookup of a data file through an environment variable. This function
// gives the folder the shipped files are read from.
std::filesystem::path dataDir() {
  const char* root = std::getenv("GW_SOURCE_DIR");
  return std::filesystem::path(root ? root : ".") / "content/data";
}

TEST(LevelData, ShippedFilesLoad) {
  const auto hints = content::loadHints(dataDir() / "hints.json");
  ASSERT_TRUE(hints.has_value());
  EXPECT_GE(hints->size(), 5u);
  AllMissionInfo info;
  ASSERT_TRUE(info.loadFile(dataDir() / "missions.json"));
  EXPECT_GE(info.count(), 6u);
}

TEST(LevelData, BrokenHintsFailWithOneLineNamingFileAndField) {
  struct Case {
    const char* text;
    const char* field;  // what the line must name
  };
  // List positions count from zero, so a bad second hint is "hints[1]". The last two texts have no
  // field to blame, and the line must tell the kind of fault instead.
  const Case cases[] = {
      {R"({})", "\"hints\""},
      {R"({"hint": ["a"]})", "\"hints\""},
      {R"({"hints": "one"})", "\"hints\""},
      {R"({"hints": []})", "\"hints\""},
      {R"({"hints": ["fine", 3]})", "\"hints[1]\""},
      {R"({"hints": ["fine", ""]})", "\"hints[1]\""},
      {R"([1, 2])", "top level"},
      {R"({"hints": ["unterminated)", "not valid JSON"},
  };
  for (const Case& c : cases) {
    const std::size_t before = gw::logCount();
    EXPECT_FALSE(content::parseHints(c.text, "data/hints.json").has_value()) << c.text;
    const auto lines = gw::logSince(before);
    // Asserted, not just expected, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_NE(lines[0].find("data/hints.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.field), std::string::npos) << lines[0];
  }
}

// The path is one that should not exist; the loader must return nothing and put that path in its
// single line.
TEST(LevelData, AMissingHintsFileIsOneLineToo) {
  const std::size_t before = gw::logCount();
  EXPECT_FALSE(content::loadHints("/nonexistent/hints.json").has_value());
  const auto lines = gw::logSince(before);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/nonexistent/hints.json"), std::string::npos);
}

TEST(LevelData, BrokenMissionTablesFailWithOneLineNamingFileAndField) {
  struct Case {
    const char* text;
    const char* field;
  };
  // Each row spoils one thing in an otherwise complete mission. Where TotalExtraTask is 2 and no
  // DefuseBombTime is given, the missing time is the field to name. The last row does give the
  // time, so its fraction of 1.5 is the one fault left.
  const Case cases[] = {
      {R"([{"MissionTask":"t","MissionDate":"d","MissionLocation":"l","TotalKillInMission":3}])",
       "MissionName"},
      {R"([{"MissionName":"n","MissionTask":"t","MissionDate":"d","MissionLocation":"l","TotalKillInMission":"3"}])",
       "TotalKillInMission"},
      {R"([{"MissionName":"n","MissionTask":"t","MissionDate":4,"MissionLocation":"l","TotalKillInMission":3}])",
       "MissionDate"},
      {R"([{"MissionName":"n","MissionTask":"t","MissionDate":"d","MissionLocation":"l","TotalKillInMission":3,"DefuseBombTime":-1}])",
       "DefuseBombTime"},
      {R"([{"MissionName":"n","MissionTask":"t","MissionDate":"d","MissionLocation":"l","TotalKillInMission":3,"TotalExtraTask":2}])",
       "DefuseBombTime"},
      {R"([{"MissionName":"n","MissionTask":"t","MissionDate":"d","MissionLocation":"l","TotalKillInMission":3,"DefuseBombTime":5,"TotalExtraTask":1.5}])",
       "TotalExtraTask"},
  };
  for (const Case& c : cases) {
    // A new table for each case, so nothing from an earlier text can affect the result.
    AllMissionInfo info;
    const std::size_t before = gw::logCount();
    EXPECT_FALSE(info.loadText(c.text, "data/missions.json")) << c.text;
    const auto lines = gw::logSince(before);
    ASSERT_EQ(lines.size(), 1u) << c.text;
    EXPECT_NE(lines[0].find("data/missions.json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.field), std::string::npos) << lines[0];
  }
}

TEST(LevelData, WrappedTextKeepsEveryWordWithinTheWidth) {
  const std::string text =
      "Armor makes you immune to damage for 15 seconds, counted from the first hit it takes.";
  const std::string wrapped = content::wrapText(text, 30);
  std::size_t start = 0;
  // Measures each line in turn. When no newline is left, find gives npos and min turns it into the
  // text's end; start then passes the end and the loop stops. Using <= lets an empty last line be
  // visited too.
  while (start <= wrapped.size()) {
    const std::size_t nl = std::min(wrapped.find('\n', start), wrapped.size());
    EXPECT_LE(nl - start, 30u) << wrapped;
    start = nl + 1;
  }
  std::string joined = wrapped;
  // Turning each newline back into a space must give the original text, which proves that a break
  // replaces one space and that no word is lost or cut.
  for (char& ch : joined)
    if (ch == '\n') ch = ' ';
  EXPECT_EQ(joined, text);
  EXPECT_EQ(content::wrapText("short", 30), "short");
}

}  // namespace

TEST(LevelData, AFileMissingFromTheAskedDataFolderIsSaidNotSilentlyReplaced) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("gw_data_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  setenv("GW_DATA_DIR", dir.c_str(), 1);
  const std::size_t before = gw::logCount();
  const auto found = gw::dataFile("missions.json");
  // Cleared right after the one lookup, so later tests don't search the empty folder.
  unsetenv("GW_DATA_DIR");
  const auto lines = gw::logSince(before);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "GW_DATA_DIR " + dir.string() + " has no missions.json; using the game's own copy");
  // The path returned must lie elsewhere, in keeping with what the line says.
  EXPECT_NE(found.parent_path(), dir);
  std::filesystem::remove_all(dir);
}
