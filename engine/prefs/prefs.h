// The saved profile: a persistent map from string keys to 32-bit ints or floats, kept in SQLite.
// Reads come from memory; every write is committed at once and survives a kill of the process.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace gw {

// Rules the game relies on:
// - An absent key reads as 0 (0.0f) or the caller's default. Keys are never deleted.
// - Each key keeps the type of its last write. Reading an int key as float gives the int converted;
//   reading a float key as int truncates toward zero, saturating at the int range (NaN gives the
//   default). hasKey is true whatever the type.
// - Each set* is one committed upsert (WAL journal, synchronous=NORMAL): once it returns, the value
//   survives a kill of the process. WAL checkpoints run on a background thread, never in set*.
// - A damaged store is moved aside (never deleted), the backup takes over when it passes its check,
//   else play starts from a fresh profile; a damaged backup is moved aside too, before any new
//   backup could replace it. A folder or a link to a missing file where the profile belongs is
//   moved aside the same way. A store that cannot be written (read-only folder, full disk) keeps
//   serving and taking values in memory. Each case is one log line; nothing throws.
// - A write that fails is retried with the next write (a full disk may have room again); once one
//   gets through, every value kept in memory meanwhile is written too (one line each way).
// - A SQLite database of someone else's (tables, none of them ours) is never adopted or changed:
//   the profile starts beside it (profile-gravewick.db), with one line.
// - One game per profile folder: the folder is locked (advisory, released at exit). A second copy
//   of the game on the same folder plays on a temporary snapshot of the profile, says so in one
//   line, and its changes are dropped when it ends, so the first copy's saves stay intact.
// - Values outside the 32-bit range found in the file are read as the nearest 32-bit value, with
//   one line.
// - Single-threaded use: only the game thread calls a Prefs.
class Prefs {
 public:
  struct Options {
    // The background checkpoint runs when the WAL reaches this many pages, or after this interval
    // when anything was written since the last one.
    int checkpointPages = 256;
    std::chrono::milliseconds checkpointInterval{2000};
  };

  // Opens (creating it and its folder when needed) the profile at `file`. Never null.
  static std::unique_ptr<Prefs> open(const std::filesystem::path& file, Options options);
  static std::unique_ptr<Prefs> open(const std::filesystem::path& file);
  // A store that lives and dies with the process.
  static std::unique_ptr<Prefs> openInMemory();

  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  int getInt(std::string_view key, int defaultValue = 0) const;
  void setInt(std::string_view key, int value);
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  void setFloat(std::string_view key, float value);
  bool hasKey(std::string_view key) const;
  // True when the key holds a float (its last write was setFloat); false for ints and absent keys.
  bool isFloat(std::string_view key) const;

  // Replaces the one backup generation (backupPathFor(path())) with a snapshot of the profile.
  // Written to a temporary file and renamed, so a kill leaves the old or the new backup whole.
  // False (with one log line) when it could not be made, or when writes go to memory only.
  bool backup();
  // Folds the write-ahead log into the file now, on the calling thread (the app going to the
  // background: the process may be stopped without warning). False, quietly, when another reader
  // kept part of the log or writes go to memory only.
  bool checkpoint();

  // True while writes reach the file; false for an in-memory store or while writes fail.
  bool persistent() const { return db_ != nullptr && !diskFailed_; }
  // True when another copy of the game holds the profile folder and this store is a temporary
  // snapshot of it.
  bool temporaryCopy() const { return !tempCopyDir_.empty(); }
  // The file given to open (empty for an in-memory store).
  const std::filesystem::path& path() const { return path_; }
  // Number of keys held.
  std::size_t size() const { return values_.size(); }

 private:
  struct Value {
    bool isFloat = false;
    std::int32_t i = 0;
    float f = 0.0f;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  enum class OpenResult { ok, damaged, unwritable, foreign };

  Prefs() = default;
  void openFile(const std::filesystem::path& file, Options options);
  void openLocked(const std::filesystem::path& file, bool besideForeign);
  bool lockFolder(const std::filesystem::path& dir);
  void openSnapshotOf(const std::filesystem::path& file);
  OpenResult tryOpen(std::string& reason);
  bool loadReadOnly();
  void closeDb();
  void write(std::string_view key, const Value& value);
  int step(std::string_view key, const Value& value);
  void writeFailed(int rc);
  void writeRecovered();
  void startCheckpointer();
  void stopCheckpointer();
  void checkpointLoop();
  static int walHook(void* self, sqlite3* db, const char* dbName, int pages);

  std::filesystem::path path_;
  Options options_;
  Map values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool diskFailed_ = false;
  // Keys whose last value has not reached the file (kept while writes fail).
  std::set<std::string, std::less<>> unsaved_;
  int lockFd_ = -1;
  std::filesystem::path tempCopyDir_;
  unsigned backupCount_ = 0;

  // Background checkpoint: its own connection, used only by its thread.
  sqlite3* checkpointDb_ = nullptr;
  std::thread checkpointer_;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool stopping_ = false;
  std::atomic<bool> walDirty_{false};
  std::atomic<bool> walFull_{false};
};

// The file of the profile: `dir`/profile.db when a folder is given (the app's --profile DIR), else
// profile.db in the user's data folder (SDL_GetPrefPath, falling back to $XDG_DATA_HOME/gravewick
// or ~/.local/share/gravewick). With neither HOME nor XDG_DATA_HOME set it is
// <temp folder>/gravewick-<user id>/profile.db, said in one line (never the working directory).
std::filesystem::path profilePath(const std::filesystem::path& dir = {});
// The backup next to a profile: same folder and stem, extension .bak (profile.db -> profile.bak).
std::filesystem::path backupPathFor(const std::filesystem::path& profile);

// The process-wide profile. With none installed it is an in-memory store, made on first use.
Prefs& prefs();
// Installs `store` as the process-wide profile (null goes back to an in-memory one) and returns the
// one installed before, so a test can put it back.
std::unique_ptr<Prefs> installPrefs(std::unique_ptr<Prefs> store);

}  // namespace gw
