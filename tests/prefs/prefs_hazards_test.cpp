// The saved profile under the hazards of a real machine: a second copy of the game on the same
// folder, damaged profile and backup together, things that are not our file where the profile
// belongs, someone else's database, values out of range and a disk that fills up and frees again.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "tests/prefs/prefs_test_util.h"

namespace gw {
namespace {

namespace fs = std::filesystem;
using test::rawQuery;

// Adds a listing of the scratch folder, as damaged files are kept under names whose ending the
// tests can't know in advance.
class PrefsHazards : public test::ScratchDir {
 protected:
  std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir_, ec))
      if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    EXPECT_FALSE(ec) << ec.message();
    return out;
  }
};

std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites the first 100 bytes, the length of SQLite's file header, and keeps the file's size,
// because in | out doesn't truncate. The pattern is fixed, so each run damages a file alike.
void scramble(const fs::path& p) {
  std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
  for (int i = 0; i < 100; ++i) f.put(static_cast<char>(0x5a ^ i));
}

// Runs SQL on a file behind the store's back, creating the file if it is missing. An ASSERT here
// leaves only this helper; the calling test goes on with its failure recorded.
void exec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(PrefsHazards, BothDamagedSetsEachAsideBeforeANewBackupCanReplaceIt) {
  {
    // The block ends with the store closed, so the damage hits files that no store holds open and
    // the next open finds the lock free.
    auto p = Prefs::open(file());
    p->setInt("TotalDoller", 100);
    ASSERT_TRUE(p->backup());
  }
  scramble(file());
  scramble(backupPathFor(file()));
  // Read before the next open, which moves both files away from these paths.
  const std::string damagedProfile = bytesOf(file()), damagedBackup = bytesOf(backupPathFor(file()));

  const std::size_t mark = logCount();
  auto p = Prefs::open(file());
  const auto lines = logSince(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("the backup was damaged too"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("kept it as profile.bak.damaged-"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("started a fresh profile"), std::string::npos) << lines[0];
  EXPECT_EQ(p->getInt("TotalDoller"), 0);

  // The scene load's backup now writes a fresh one; both damaged files stay, byte for byte.
  p->setInt("TotalDoller", 7);
  ASSERT_TRUE(p->backup());
  const auto profileAside = filesStartingWith("profile.db.damaged-");
  const auto backupAside = filesStartingWith("profile.bak.damaged-");
  ASSERT_EQ(profileAside.size(), 1u);
  ASSERT_EQ(backupAside.size(), 1u);
  EXPECT_EQ(bytesOf(profileAside[0]), damagedProfile);
  EXPECT_EQ(bytesOf(backupAside[0]), damagedBackup);
  EXPECT_EQ(rawQuery(backupPathFor(file()), "SELECT value FROM prefs WHERE key = 'TotalDoller'"), "7");
}

TEST_F(PrefsHazards, ASecondCopyOfTheGamePlaysOnATemporaryCopyAndTheFirstsSavesStay) {
  auto first = Prefs::open(file());
  first->setInt("TotalDoller", 500);
  EXPECT_FALSE(first->temporaryCopy());

  const std::size_t mark = logCount();
  // The first store is still open and holds the lock, so this open can't have the profile itself.
  auto second = Prefs::open(file());
  const auto lines = logSince(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("is in use by another copy of the game"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("temporary copy"), std::string::npos) << lines[0];
  EXPECT_TRUE(second->temporaryCopy());
  // True although the copy is thrown away later: persistent() tells that writes reach a file, not
  // that the file lasts.
  EXPECT_TRUE(second->persistent());
  EXPECT_EQ(second->getInt("TotalDoller"), 500) << "the copy starts from the first's saves";
  EXPECT_NE(second->path().parent_path(), file().parent_path());

  // The copy changes a key the first also holds, so a leak into the real profile would show up
  // below as 1 instead of 500.
  second->setInt("TotalDoller", 1);
  EXPECT_TRUE(second->backup());
  first->setInt("TotalMedal", 9);
  ASSERT_TRUE(first->backup());
  const fs::path copyDir = second->path().parent_path();
  second.reset();
  EXPECT_FALSE(fs::exists(copyDir)) << "the temporary copy goes with its game";
  EXPECT_EQ(first->getInt("TotalDoller"), 500);
  first.reset();

  // Only after first.reset() can this open get the real profile; with the first still alive it
  // would be another temporary copy.
  auto again = Prefs::open(file());
  EXPECT_FALSE(again->temporaryCopy()) << "the lock goes with the first game";
  EXPECT_EQ(again->getInt("TotalDoller"), 500);
  EXPECT_EQ(again->getInt("TotalMedal"), 9);
  EXPECT_EQ(rawQuery(backupPathFor(file()), "SELECT value FROM prefs WHERE key = 'TotalDoller'"), "500");
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
}

TEST_F(PrefsHazards, SomethingElseWhereTheProfileBelongsIsNamedAndTheBackupTakesOver) {
  struct Case {
    const char* name;
    const char* says;
    void (*make)(const fs::path& file);
  };
  // The folder isn't empty, so a plain remove can't clear it. The link points at a file that
  // doesn't exist, so a check that follows links would report nothing there.
  const Case cases[] = {
      {"folder", "is a folder, not a file", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
      {"dangling link", "is a link to ",
       [](const fs::path& f) { fs::create_symlink(f.parent_path() / "gone.db", f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    const fs::path path = folder / "profile.db";
    {
      auto p = Prefs::open(path);
      p->setInt("TotalDoller", 250);
      ASSERT_TRUE(p->backup());
    }
    fs::remove(path);
    c.make(path);
    const std::size_t mark = logCount();
    auto p = Prefs::open(path);
    const auto lines = logSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("restored the backup of "), std::string::npos) << lines[0];
    EXPECT_EQ(p->getInt("TotalDoller"), 250);
    EXPECT_TRUE(p->persistent());
    bool keptAside = false;
    // Lists the names in the folder instead of testing a path, since the link still dangles after
    // the move and fs::exists would say false for it.
    for (const auto& e : fs::directory_iterator(folder))
      keptAside |= e.path().filename().string().starts_with("profile.db.damaged-");
    EXPECT_TRUE(keptAside) << "moved aside, not removed";
  }
}

TEST_F(PrefsHazards, SomeoneElsesDatabaseIsLeftUntouchedAndTheProfileStartsBesideIt) {
  exec(file(), "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('night');");
  const std::string before = bytesOf(file());
  // Run 0 starts the profile beside the database and reads 0; run 1 finds the 42 saved by run 0.
  // Both are given the original path, so each logs its line again.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const std::size_t mark = logCount();
    auto p = Prefs::open(file());
    const auto lines = logSince(mark);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("another program's database"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("profile-gravewick.db"), std::string::npos) << lines[0];
    EXPECT_TRUE(p->persistent());
    EXPECT_EQ(p->path(), dir_ / "profile-gravewick.db");
    EXPECT_EQ(p->getInt("TotalDoller"), run == 0 ? 0 : 42) << "the profile beside it is kept between runs";
    p->setInt("TotalDoller", 42);
    ASSERT_TRUE(p->backup());
  }
  // Equal bytes also rule out a switch to write-ahead logging, which SQLite records in the file's
  // header.
  EXPECT_EQ(bytesOf(file()), before);
  EXPECT_FALSE(fs::exists(file().string() + "-wal"));
  EXPECT_EQ(rawQuery(file(), "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'"), "0");
}

TEST_F(PrefsHazards, ValuesBeyondThe32BitRangeAreClampedWithOneLine) {
  { auto p = Prefs::open(file()); }
  // 1099511627776 is 2^40 and 1e300 is far above FLT_MAX, so three of the four rows are out of
  // range; 'Star 0' fits and isn't counted. The open and close above made the table these rows go
  // into.
  exec(file(),
       "INSERT INTO prefs VALUES('TotalDoller', 1099511627776), ('TotalMedal', -1099511627776),"
       "('sensivity', 1e300), ('Star 0', 2);");
  const std::size_t mark = logCount();
  auto p = Prefs::open(file());
  const auto lines = logSince(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("3 values beyond the 32-bit range"), std::string::npos) << lines[0];
  EXPECT_EQ(p->getInt("TotalDoller"), INT_MAX);
  EXPECT_EQ(p->getInt("TotalMedal"), INT_MIN);
  EXPECT_EQ(p->getFloat("sensivity"), FLT_MAX);
  EXPECT_EQ(p->getInt("Star 0"), 2);
}

TEST_F(PrefsHazards, AfterAFailedWriteTheNextWriteRetriesAndSavesWhatWasKeptInMemory) {
  {
    auto p = Prefs::open(file());
    p->setInt("TotalMedal", 40);
  }
  // A file-size limit of zero fails every growing write as a full disk does; raising it again is
  // the disk getting room back. In a child, so the limit cannot touch the test runner's files.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto p = Prefs::open(file());
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error the store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops to zero; the hard limit stays open, or the child might not be
    // allowed to raise it again.
    rlimit full{0, RLIM_INFINITY}, room{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &full);
    const std::size_t mark = logCount();
    for (int i = 0; i < 50; ++i) p->setInt("Star " + std::to_string(i), i);
    // Fifty writes fail but one line is logged: the store reports the change to memory, not each
    // write.
    const bool failedOnce = !p->persistent() && logCount() == mark + 1;
    setrlimit(RLIMIT_FSIZE, &room);
    // This one write must carry the fifty kept values to disk as well.
    p->setInt("TotalDoller", 300);
    const auto lines = logSince(mark);
    const bool recovered =
        p->persistent() && lines.size() == 2 && lines[1].find("is written again") != std::string::npos;
    // _Exit skips destructors, so the store is never closed and the parent finds only what the
    // writes themselves put on disk.
    std::_Exit(failedOnce && recovered ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "one line on failure, one on recovery";
  EXPECT_EQ(rawQuery(file(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(rawQuery(file(), "SELECT value FROM prefs WHERE key = 'TotalDoller'"), "300");
  EXPECT_EQ(rawQuery(file(), "SELECT value FROM prefs WHERE key = 'Star 49'"), "49")
      << "values written while the disk was full reach the file";
  EXPECT_EQ(rawQuery(file(), "SELECT count(*) FROM prefs WHERE key LIKE 'Star %'"), "50");
}

TEST_F(PrefsHazards, WithNoHomeAndNoDataFolderTheProfileGoesToAStatedPlace) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Changed in the child only, so the test runner keeps its environment.
    unsetenv("HOME");
    unsetenv("XDG_DATA_HOME");
    const std::size_t mark = logCount();
    const fs::path p = profilePath();
    const auto lines = logSince(mark);
    const bool stated = lines.size() == 1 && lines[0].find(p.parent_path().string()) != std::string::npos;
    // A relative path or the working folder would make the profile depend on where the game was
    // started.
    const bool notHere = p.is_absolute() && p.parent_path() != fs::current_path();
    std::_Exit(stated && notHere ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace gw
