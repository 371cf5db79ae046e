/*
 * Exercises the key-value store behind the saved profile, largely against SQLite files in a
 * scratch folder. The usual path is to write through one store, close it, then reopen the file, so
 * that what is checked came from disk. Closing comes first because an open store locks its profile
 * and a second open would get a temporary copy. Tests of failures note logCount just before the
 * open or write and expect a single line after it. Limits on the process or a change of its user
 * stay in a forked child, which reports through its exit status.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "tests/prefs/prefs_test_util.h"

namespace gw {
namespace {

namespace fs = std::filesystem;
using test::rawQuery;

class PrefsTest : public test::ScratchDir {};

// Lines logged since `mark`.
std::vector<std::string> linesSince(std::size_t mark) { return logSince(mark); }

TEST_F(PrefsTest, AbsentKeysReadZeroOrTheCallersDefault) {
  auto memory = Prefs::openInMemory();
  auto disk = Prefs::open(file());
  for (Prefs* p : {memory.get(), disk.get()}) {
    EXPECT_EQ(p->getInt("TotalDoller"), 0);
    EXPECT_EQ(p->getInt("TotalDoller", 100), 100);
    EXPECT_EQ(p->getFloat("sensivity"), 0.0f);
    EXPECT_EQ(p->getFloat("sensivity", 1.0f), 1.0f);
    EXPECT_FALSE(p->hasKey("TotalDoller"));
  }
  EXPECT_TRUE(disk->persistent());
  EXPECT_FALSE(memory->persistent());
}

TEST_F(PrefsTest, IntsAndFloatsRoundTripExactlyAcrossReopening) {
  const std::vector<int> ints = {0, 1, -1, 100, -100000, 123456789, INT_MAX, INT_MIN};
  // 16777217.0f is already 16777216 here, as a float holds 24 significant bits. -1e-45f rounds to
  // the denormal next to zero, which would be lost if tiny values were flushed to zero.
  const std::vector<float> floats = {0.0f,
                                     1.0f,
                                     -3.25f,
                                     0.1f,
                                     1.0f / 3.0f,
                                     16777217.0f,
                                     1e-38f,
                                     3.4e38f,
                                     -1e-45f,
                                     1.0e7f,
                                     std::numeric_limits<float>::max()};
  {
    auto p = Prefs::open(file());
    for (std::size_t i = 0; i < ints.size(); ++i) p->setInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i) p->setFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(p->getInt("i" + std::to_string(i)), ints[i]);
  }
  auto p = Prefs::open(file());
  for (std::size_t i = 0; i < ints.size(); ++i) {
    EXPECT_TRUE(p->hasKey("i" + std::to_string(i)));
    // The default 7 isn't among the saved values, so a lost key can't pass as a match, not even
    // for the saved 0.
    EXPECT_EQ(p->getInt("i" + std::to_string(i), 7), ints[i]) << i;
  }
  for (std::size_t i = 0; i < floats.size(); ++i) {
    // Bit-exact: a float goes to disk as a double and back without rounding.
    EXPECT_EQ(p->getFloat("f" + std::to_string(i), 7.0f), floats[i]) << i;
  }
}

TEST_F(PrefsTest, OverwritesKeepTheLastValueAndItsType) {
  {
    auto p = Prefs::open(file());
    p->setInt("a", 5);
    p->setInt("a", 6);
    p->setInt("b", 3);
    p->setFloat("b", 2.5f);  // the key becomes a float key
    p->setFloat("c", 1.5f);
    p->setInt("c", 9);
  }
  auto p = Prefs::open(file());
  EXPECT_EQ(p->getInt("a"), 6);
  EXPECT_EQ(p->getFloat("b"), 2.5f);
  EXPECT_EQ(p->getInt("b"), 2);
  EXPECT_EQ(p->getInt("c"), 9);
  // Six writes to three keys leave three entries: a change of type replaces the entry instead of
  // adding one.
  EXPECT_EQ(p->size(), 3u);
}

TEST(PrefsConversion, ReadingTheOtherTypeConverts) {
  struct Case {
    float stored;
    int asInt;
  };
  // Values are cut toward zero, so 2.9 gives 2 and -2.9 gives -2; those past the int range,
  // infinities included, stop at its ends. A plain cast of such floats is undefined in C++, so the
  // range has to be tested before converting.
  const Case cases[] = {
      {2.9f, 2},           {-2.9f, -2},          {0.5f, 0}, {1e20f, INT_MAX}, {-1e20f, INT_MIN},
      {INFINITY, INT_MAX}, {-INFINITY, INT_MIN}, {NAN, 42},  // NaN: the default
  };
  auto p = Prefs::openInMemory();
  for (const Case& c : cases) {
    p->setFloat("k", c.stored);
    EXPECT_EQ(p->getInt("k", 42), c.asInt) << c.stored;
  }
  p->setInt("k", -7);
  EXPECT_EQ(p->getFloat("k"), -7.0f);
  p->setInt("k", 16777217);  // nearest float
  EXPECT_EQ(p->getFloat("k"), 16777216.0f);
}

TEST_F(PrefsTest, KeysAreStoredVerbatim) {
  // Quotes and SQL text must end up as plain key bytes. The length 10 keeps the zero byte in the
  // string (3 + 1 + 6), and the key "nul" shows whether keys are cut at that byte: both would then
  // share one entry.
  const std::vector<std::string> keys = {
      "it's",
      "\"quoted\"",
      "'); DROP TABLE prefs; --",
      "x' OR '1'='1",
      "Temp_percentage =3",
      "Total Enemy In Mission 3",
      "",
      "  padded  ",
      "tab\there\nnewline",
      "ключ ünïcode 🧟",
      std::string("nul\0inside", 10),
      "nul",
      std::string(2000, 'k'),
  };
  {
    auto p = Prefs::open(file());
    // Values start at 1 because an absent key reads as 0.
    for (std::size_t i = 0; i < keys.size(); ++i) p->setInt(keys[i], static_cast<int>(i) + 1);
  }
  auto p = Prefs::open(file());
  EXPECT_EQ(p->size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(p->getInt(keys[i]), static_cast<int>(i) + 1) << i;
  EXPECT_EQ(rawQuery(file(), "SELECT count(*) FROM prefs"), std::to_string(keys.size()));
}

TEST_F(PrefsTest, TheStoreUsesAWriteAheadLogAndWritesNeverCheckpoint) {
  // Background checkpoints off: if a write folded the log in itself (SQLite's automatic
  // checkpoint at 1000 pages), the log would restart and stay below 1000 frames.
  Prefs::Options noBackground;
  noBackground.checkpointPages = INT_MAX;
  noBackground.checkpointInterval = std::chrono::hours(1);
  auto p = Prefs::open(file(), noBackground);
  const int writes = 1500;
  for (int i = 0; i < writes; ++i) p->setInt("counter", i);
  EXPECT_EQ(rawQuery(file(), "PRAGMA journal_mode"), "wal");
  // Measured while the store is open, as closing it folds the log in and removes it.
  const auto walBytes = fs::file_size(fs::path(file().string() + "-wal"));
  // Each write adds at least one 4096-byte page to the log, so 1500 writes give 6144000 bytes or
  // more. A log restarted at 1000 pages would stay well below that.
  EXPECT_GE(walBytes, static_cast<std::uintmax_t>(writes) * 4096u);
}

TEST_F(PrefsTest, TheBackgroundThreadFoldsTheLogIntoTheFile) {
  Prefs::Options eager;
  eager.checkpointPages = 8;
  eager.checkpointInterval = std::chrono::milliseconds(5);
  auto p = Prefs::open(file(), eager);
  p->setInt("TotalDoller", 250);
  // The main file alone (no log) shows the value only once a checkpoint copied it in.
  const fs::path copy = dir_ / "main-only.db";
  bool folded = false;
  // Folding runs on another thread, so the test polls: up to 1000 tries 10 ms apart, ten seconds
  // of waiting at worst. A copy caught in the middle of a checkpoint may be unreadable; the next
  // try overwrites it.
  for (int attempt = 0; attempt < 1000 && !folded; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The copy has no log beside it under its own name, so SQLite can't take the value from there.
    fs::copy_file(file(), copy, fs::copy_options::overwrite_existing);
    folded = rawQuery(copy, "SELECT value FROM prefs WHERE key = 'TotalDoller'") == "250";
  }
  EXPECT_TRUE(folded);
}

TEST_F(PrefsTest, BackupWritesASnapshotNextToTheProfile) {
  auto p = Prefs::open(file());
  p->setInt("TotalMedal", 7);
  ASSERT_TRUE(p->backup());
  p->setInt("TotalMedal", 8);
  ASSERT_TRUE(p->backup());  // replaces the one generation
  const fs::path bak = dir_ / "profile.bak";
  EXPECT_EQ(backupPathFor(file()), bak);
  EXPECT_EQ(rawQuery(bak, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(rawQuery(bak, "SELECT value FROM prefs WHERE key = 'TotalMedal'"), "8");
  EXPECT_FALSE(fs::exists(dir_ / "profile.bak.tmp"));
  EXPECT_FALSE(Prefs::openInMemory()->backup());
}

// ---- damaged stores ----------------------------------------------------------------------------

enum class Damage { truncated, header, garbagePages, empty, notADatabase };

// One way to damage the file, with or without a backup to fall back on. name ends up in the test's
// name, so gtest needs it unique and free of spaces.
struct DamageCase {
  const char* name;
  Damage damage;
  bool withBackup;
};

void damage(const fs::path& file, Damage kind) {
  const auto size = fs::file_size(file);
  // The fixed seed gives the same garbage in each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  auto garbage = [&](std::fstream& f, std::uintmax_t from, std::uintmax_t count) {
    f.seekp(static_cast<std::streamoff>(from));
    for (std::uintmax_t i = 0; i < count; ++i) f.put(static_cast<char>(rng()));
  };
  switch (kind) {
    case Damage::truncated:
      fs::resize_file(file, size / 2);
      break;
    case Damage::header: {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      garbage(f, 0, 100);
      break;
    }
    case Damage::garbagePages: {
      // Leave the first two pages (schema and table root) and scramble the leaves behind them.
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      // Stops at the middle of the file: for 102400 bytes it writes 43008 bytes, from 8192 up to
      // 51200. The file must be larger than 16384 bytes, because the unsigned count would wrap
      // below that.
      garbage(f, 2 * 4096, size / 2 - 2 * 4096);
      break;
    }
    case Damage::empty:
      fs::resize_file(file, 0);
      break;
    case Damage::notADatabase: {
      std::ofstream f(file, std::ios::trunc);
      f << "TotalDoller=100\nTotalMedal=100\n";
      break;
    }
  }
}

class DamagedProfile : public test::ScratchDir, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedProfile, IsKeptAsideAndTheBackupOrAFreshProfileTakesOver) {
  const DamageCase& c = GetParam();
  {
    auto p = Prefs::open(file());
    // The keys alone take about 98 KB, so the table spans many pages and garbagePages has leaves
    // to hit.
    for (int i = 0; i < 3000; ++i) p->setInt("Total Enemies Kill In Mission" + std::to_string(i), i);
    p->setInt("TotalDoller", 100);
    if (c.withBackup) {
      ASSERT_TRUE(p->backup());
    }
    // Written after the backup: reading 100 later shows that the backup was used, while 200 would
    // have come from the damaged file.
    p->setInt("TotalDoller", 200);
  }
  // A leftover log could supply intact pages on the next open and hide the damage.
  ASSERT_FALSE(fs::exists(file().string() + "-wal"));  // closed cleanly: all in the main file
  damage(file(), c.damage);
  const auto damagedSize = fs::file_size(file());

  const std::size_t mark = logCount();
  auto p = Prefs::open(file());
  const auto lines = linesSince(mark);
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines[0];
  EXPECT_NE(line.find("Saved profile " + file().string() + " was damaged"), std::string::npos) << line;
  EXPECT_NE(line.find("kept it as profile.db.damaged-"), std::string::npos) << line;

  // The damaged file is kept, byte for byte.
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    // SQLite's side files may be moved aside under the same prefix, so they are left out of the
    // count.
    if (entry.path().filename().string().starts_with("profile.db.damaged-") &&
        !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
      aside.push_back(entry.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(fs::file_size(aside[0]), damagedSize);

  if (c.withBackup) {
    EXPECT_NE(line.find("restored the backup of "), std::string::npos) << line;
    EXPECT_EQ(p->getInt("TotalDoller"), 100);
    EXPECT_EQ(p->getInt("Total Enemies Kill In Mission2999"), 2999);
  } else {
    EXPECT_NE(line.find("started a fresh profile"), std::string::npos) << line;
    EXPECT_EQ(p->size(), 0u);
  }

  // The store that took over is a working one.
  EXPECT_TRUE(p->persistent());
  p->setInt("TotalMedal", 5);
  // The old store must close first: in p = Prefs::open(...) alone, the open would run while the
  // old store still held the lock, and give a temporary copy.
  p.reset();
  const std::size_t mark2 = logCount();
  p = Prefs::open(file());
  EXPECT_EQ(p->getInt("TotalMedal"), 5);
  EXPECT_EQ(logCount(), mark2);
}

// Damage::empty has no case without a backup, since an empty file alone counts as a new profile
// and logs nothing; the next test covers that.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedProfile,
                         ::testing::Values(DamageCase{"TruncatedWithBackup", Damage::truncated, true},
                                           DamageCase{"Truncated", Damage::truncated, false},
                                           DamageCase{"HeaderWithBackup", Damage::header, true},
                                           DamageCase{"Header", Damage::header, false},
                                           DamageCase{"GarbagePagesWithBackup", Damage::garbagePages, true},
                                           DamageCase{"GarbagePages", Damage::garbagePages, false},
                                           DamageCase{"EmptyWithBackup", Damage::empty, true},
                                           DamageCase{"NotADatabaseWithBackup", Damage::notADatabase, true},
                                           DamageCase{"NotADatabase", Damage::notADatabase, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, AnEmptyFileWithoutABackupIsANewProfile) {
  std::ofstream(file()).close();
  const std::size_t mark = logCount();
  auto p = Prefs::open(file());
  EXPECT_EQ(logCount(), mark);
  EXPECT_TRUE(p->persistent());
}

// ---- stores that cannot be written -------------------------------------------------------------

void expectMemoryOnly(Prefs& p, std::size_t mark, const std::string& path) {
  // mark must be taken before the store is opened, so that the open's own line is the one counted.
  // The ASSERT leaves only this helper, but in time to keep lines[0] from being read when nothing
  // was logged.
  const auto lines = linesSince(mark);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Saved profile " + path), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("kept in memory only"), std::string::npos) << lines[0];
  EXPECT_FALSE(p.persistent());
  p.setInt("TotalDoller", 300);
  p.setFloat("sensivity", 1.5f);
  EXPECT_EQ(p.getInt("TotalDoller"), 300);
  EXPECT_EQ(p.getFloat("sensivity"), 1.5f);
  EXPECT_FALSE(p.backup());
  EXPECT_EQ(logCount(), mark + 1);  // further writes stay quiet
}

TEST_F(PrefsTest, AFolderThatCannotBeMadeKeepsValuesInMemory) {
  // A plain file stands where a folder is needed, so creating sub fails for root too.
  std::ofstream(dir_ / "plain-file").close();
  const fs::path path = dir_ / "plain-file" / "sub" / "profile.db";
  const std::size_t mark = logCount();
  auto p = Prefs::open(path);
  expectMemoryOnly(*p, mark, path.string());
}

TEST_F(PrefsTest, AReadOnlyFolderOrFileKeepsTheSavedValuesAndTakesNewOnesInMemory) {
  // Permissions do not bind the superuser, so as root the cases run in a child that has become an
  // ordinary user (nobody), with the test folder handed to it.
  const bool asRoot = ::geteuid() == 0;
  // Stays -1 when no fork is made. That tells three runs apart: the parent returns early, the
  // child has 0 and must exit at the end, and an ordinary user's run simply finishes.
  pid_t child = -1;
  if (asRoot) {
    constexpr uid_t kNobody = 65534;
    // Done before the fork, while the process may still give the folder away; the child must own
    // it to create files and change permissions.
    ASSERT_EQ(::chown(dir_.c_str(), kNobody, kNobody), 0);
    child = fork();
    ASSERT_GE(child, 0);
    if (child > 0) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "the read-only cases failed as an ordinary user (output above)";
      return;
    }
    // The group goes first, as a process that has given up root may no longer change its group.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::_Exit(3);
  }
  struct Case {
    const char* name;
    bool folderReadOnly;
    bool fileReadOnly;
  };
  const Case cases[] = {{"folder", true, false}, {"file", false, true}, {"both", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    const fs::path path = folder / "profile.db";
    {
      auto p = Prefs::open(path);
      p->setInt("TotalMedal", 40);
    }
    if (c.fileReadOnly) fs::permissions(path, fs::perms::owner_read);
    if (c.folderReadOnly) fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const std::size_t mark = logCount();
    auto p = Prefs::open(path);
    EXPECT_EQ(p->getInt("TotalMedal"), 40);
    expectMemoryOnly(*p, mark, path.string());
    p.reset();
    // Write access comes back so that SQLite can create its side files for rawQuery and the
    // folder's contents can be deleted.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(rawQuery(path, "SELECT value FROM prefs WHERE key = 'TotalMedal'"), "40");
  }
  // The child must not return into the test runner, or the remaining tests would run twice; its
  // failures travel in the exit status.
  if (child == 0) std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST_F(PrefsTest, AFullDiskGivesOneLineAndPlayGoesOnInMemory) {
  {
    auto p = Prefs::open(file());
    p->setInt("TotalMedal", 40);
  }
  // A file-size limit of zero makes every growing write fail as on a full disk. It is set in a
  // child so that the limit cannot touch the test runner's own files.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto p = Prefs::open(file());
    std::signal(SIGXFSZ, SIG_IGN);
    // Both limits can be zero, as this child never needs its room back.
    rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
    const std::size_t mark = logCount();
    p->setInt("TotalDoller", 300);
    p->setInt("Star 0", 2);
    // The count is tested before the text, so && keeps logSince(mark)[0] from being read when no
    // line was logged. One line for two failed writes shows that the second stays quiet.
    const bool ok = !p->persistent() && logCount() == mark + 1 &&
                    logSince(mark)[0].find("could not be written") != std::string::npos &&
                    logSince(mark)[0].find("kept in memory only") != std::string::npos &&
                    p->getInt("TotalDoller") == 300 && p->getInt("Star 0") == 2 &&
                    p->getInt("TotalMedal") == 40;
    std::_Exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(rawQuery(file(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(rawQuery(file(), "SELECT value FROM prefs WHERE key = 'TotalMedal'"), "40");
}

// ---- locations and the process-wide store ------------------------------------------------------

TEST_F(PrefsTest, ProfilePathUsesTheGivenFolderElseTheUsersDataFolder) {
  EXPECT_EQ(profilePath(dir_ / "custom"), dir_ / "custom" / "profile.db");
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_DATA_HOME", dir_.c_str(), 1);
  const fs::path p = profilePath();
  // Put back before the checks, and unset if it was unset, as an empty value isn't the same as
  // none.
  if (old != nullptr) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(p.filename(), "profile.db");
  EXPECT_TRUE(p.string().starts_with(dir_.string())) << p;
  EXPECT_NE(p.string().find("Gravewick"), std::string::npos) << p;
  EXPECT_TRUE(fs::is_directory(p.parent_path()));
}

TEST_F(PrefsTest, ProcessWideStoreIsInMemoryUntilOneIsInstalled) {
  // installPrefs hands back the store it replaces, so the test can put the old one back at the
  // end. With none installed, prefs() supplies one in memory.
  auto previous = installPrefs(nullptr);
  EXPECT_FALSE(prefs().persistent());
  prefs().setInt("TotalDoller", 5);
  EXPECT_EQ(prefs().getInt("TotalDoller"), 5);

  auto disk = Prefs::open(file());
  Prefs* raw = disk.get();
  installPrefs(std::move(disk));
  EXPECT_EQ(&prefs(), raw);
  prefs().setInt("TotalMedal", 9);

  auto back = installPrefs(std::move(previous));
  EXPECT_EQ(back.get(), raw);
  // Closes the store, so the open below gets the profile itself and not a temporary copy.
  back.reset();
  EXPECT_EQ(Prefs::open(file())->getInt("TotalMedal"), 9);
}

}  // namespace
}  // namespace gw
