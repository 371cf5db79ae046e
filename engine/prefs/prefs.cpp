#include "engine/prefs/prefs.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/core/log.h"

namespace gw {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kCheckpointSpacing{100};

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";
// The value column has no declared type, so SQLite keeps each value's own type (INTEGER or REAL):
// that is where a key's type lives.
const char* const kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

std::string timeText(std::time_t t, const char* format) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &tm);
  return buf;
}

fs::path withSuffix(const fs::path& p, const char* suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

bool nonEmptyFile(const fs::path& p) {
  std::error_code ec;
  auto size = fs::file_size(p, ec);
  return !ec && size > 0;
}

// A free name next to `file` for keeping a damaged profile: profile.db.damaged-20240501-101500.
fs::path asideName(const fs::path& file) {
  std::string base = file.string() + ".damaged-" + timeText(std::time(nullptr), "%Y%m%d-%H%M%S");
  fs::path candidate = base;
  std::error_code ec;
  for (int n = 2; fs::exists(candidate, ec) || fs::exists(withSuffix(candidate, "-wal"), ec); ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

// Moves the file and its WAL companions together: a WAL left behind would be replayed into the
// next database of the same name.
bool moveWithCompanions(const fs::path& from, const fs::path& to, std::string& error) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* s : {"-wal", "-shm"}) {
    if (fs::exists(withSuffix(from, s), ec)) fs::rename(withSuffix(from, s), withSuffix(to, s), ec);
  }
  return true;
}

void removeWithCompanions(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
  fs::remove(withSuffix(file, "-wal"), ec);
  fs::remove(withSuffix(file, "-shm"), ec);
}

bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db != nullptr) {
    std::string msg = sqlite3_errmsg(db);
    if (!msg.empty() && msg != text) text += ": " + msg;
  }
  return text;
}

// Runs a statement that returns one text row (a pragma); the row goes to `out`.
int queryText(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  } else if (rc == SQLITE_DONE) {
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

// quick_check reports one problem per line; the log gets the first and a count of the rest.
std::string firstProblem(const std::string& report) {
  std::vector<std::string> problems;
  std::size_t start = 0;
  while (start <= report.size()) {
    std::size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(start, end - start);
    if (!line.empty() && !line.starts_with("***")) problems.push_back(std::move(line));
    start = end + 1;
  }
  if (problems.empty()) return report;
  if (problems.size() == 1) return problems[0];
  return problems[0] + " and " + std::to_string(problems.size() - 1) + " more problems";
}

std::string percentEncodePath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static const char hex[] = "0123456789ABCDEF";
      out += '%';
      out += hex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      out += hex[static_cast<unsigned char>(c) & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// ---- opening ---------------------------------------------------------------------------------

std::unique_ptr<Prefs> Prefs::openInMemory() { return std::unique_ptr<Prefs>(new Prefs()); }

std::unique_ptr<Prefs> Prefs::open(const std::filesystem::path& file) { return open(file, Options{}); }

std::unique_ptr<Prefs> Prefs::open(const std::filesystem::path& file, Options options) {
  std::unique_ptr<Prefs> p(new Prefs());
  p->openFile(file, options);
  return p;
}

void Prefs::openFile(const fs::path& file, Options options) {
  path_ = file;
  options_ = options;
  const std::string where = "Saved profile " + file.string();
  const std::string memoryOnly = "; this session's changes are kept in memory only.";

  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    logLine(where + " cannot be written (its folder cannot be made: " + ec.message() + ")" +
            memoryOnly);
    return;
  }

  const fs::path bak = backupPathFor(file);
  std::string reason;
  OpenResult result;
  // An empty file with no log beside it while a backup exists is a profile that lost its content
  // (an interrupted copy, a truncation); a brand-new profile has no backup yet.
  if (fs::exists(file, ec) && !nonEmptyFile(file) && !nonEmptyFile(withSuffix(file, "-wal")) &&
      fs::exists(bak, ec)) {
    result = OpenResult::damaged;
    reason = "the file is empty";
  } else {
    result = tryOpen(reason);
  }

  if (result == OpenResult::ok) return;
  if (result == OpenResult::unwritable) {
    closeDb();
    loadReadOnly();
    logLine(where + " cannot be written (" + reason + ")" + memoryOnly);
    return;
  }

  closeDb();
  values_.clear();
  const fs::path aside = asideName(file);
  std::string moveError;
  if (!moveWithCompanions(file, aside, moveError)) {
    logLine(where + " was damaged (" + reason + ") and cannot be kept aside (" + moveError +
            "); playing on a fresh profile" + memoryOnly);
    return;
  }
  const std::string damaged =
      where + " was damaged (" + reason + "); kept it as " + aside.filename().string() + "; ";

  std::string backupNote = "there was no backup";
  if (fs::exists(bak, ec)) {
    struct stat st {};
    const std::string bakTime =
        ::stat(bak.c_str(), &st) == 0 ? timeText(st.st_mtime, "%Y-%m-%d %H:%M") : "unknown time";
    fs::copy_file(bak, file, fs::copy_options::overwrite_existing, ec);
    std::string bakReason;
    if (ec) {
      backupNote = "the backup cannot be copied (" + ec.message() + ")";
    } else if (OpenResult r = tryOpen(bakReason); r == OpenResult::ok) {
      logLine(damaged + "restored the backup of " + bakTime + ".");
      return;
    } else {
      closeDb();
      values_.clear();
      // Only our copy goes; the backup itself stays where it is.
      removeWithCompanions(file);
      backupNote = "the backup was damaged too (" + bakReason + ")";
    }
  }

  if (tryOpen(reason) == OpenResult::ok) {
    logLine(damaged + backupNote + "; started a fresh profile.");
    return;
  }
  closeDb();
  values_.clear();
  logLine(damaged + backupNote + "; a fresh profile cannot be written (" + reason + ")" +
          memoryOnly);
}

Prefs::OpenResult Prefs::tryOpen(std::string& reason) {
  values_.clear();
  int rc = sqlite3_open_v2(path_.c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto fail = [&](int code, bool damage) {
    reason = describe(db_, code);
    return damage || isDamage(code) ? OpenResult::damaged : OpenResult::unwritable;
  };
  if (rc != SQLITE_OK) return fail(rc, false);
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game holding the file should not freeze this one for long.
  sqlite3_busy_timeout(db_, 200);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    return OpenResult::unwritable;
  }

  std::string check;
  if ((rc = queryText(db_, "PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc, false);
  if (check != "ok") {
    reason = "quick_check: " + firstProblem(check);
    return OpenResult::damaged;
  }

  std::string mode;
  if ((rc = queryText(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(rc, false);
  if (mode != "wal") {
    reason = "the write-ahead log cannot be made";
    return OpenResult::unwritable;
  }
  // Debian's SQLite defaults to FULL; NORMAL keeps commits safe from a process kill without a sync
  // per write. Automatic checkpoints would run inside a write on the game thread, so they are off
  // and the background connection does them.
  rc = sqlite3_exec(db_,
                    "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                    "PRAGMA journal_size_limit=4194304;",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc, false);
  if ((rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc, false);

  sqlite3_stmt* select = nullptr;
  // A failure from here on means a file that is a database but not a profile.
  if ((rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &select, nullptr)) != SQLITE_OK)
    return fail(rc, (rc & 0xff) == SQLITE_ERROR);
  int foreign = 0;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const unsigned char* k = sqlite3_column_text(select, 0);
    std::string key(k != nullptr ? reinterpret_cast<const char*>(k) : "",
                    static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    Value v;
    switch (sqlite3_column_type(select, 1)) {
      case SQLITE_INTEGER: {
        sqlite3_int64 i = sqlite3_column_int64(select, 1);
        v.i = static_cast<std::int32_t>(i < INT32_MIN ? INT32_MIN : i > INT32_MAX ? INT32_MAX : i);
        break;
      }
      case SQLITE_FLOAT:
        v.isFloat = true;
        v.f = static_cast<float>(sqlite3_column_double(select, 1));
        break;
      default:
        ++foreign;
        continue;
    }
    values_.insert_or_assign(std::move(key), v);
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail(rc, (rc & 0xff) == SQLITE_ERROR);
  if (foreign > 0) {
    logLine("Saved profile " + path_.string() + " has " + std::to_string(foreign) +
            " values that are neither whole numbers nor decimals; they are ignored.");
  }

  if ((rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) !=
      SQLITE_OK)
    return fail(rc, false);
  // Installing a WAL hook replaces SQLite's own autocheckpoint hook; we only note the WAL size.
  sqlite3_wal_hook(db_, &Prefs::walHook, this);
  startCheckpointer();
  return OpenResult::ok;
}

// Keeps the saved values readable when the store cannot be written.
bool Prefs::loadReadOnly() {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return false;
  const std::string uris[] = {"file:" + percentEncodePath(path_.string()) + "?mode=ro",
                              // A WAL database in a read-only folder cannot make its -shm file.
                              "file:" + percentEncodePath(path_.string()) + "?immutable=1"};
  for (const std::string& uri : uris) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_stmt* select = nullptr;
    if (rc == SQLITE_OK)
      rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr);
    Map loaded;
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
      std::string key(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
      Value v;
      if (sqlite3_column_type(select, 1) == SQLITE_FLOAT) {
        v.isFloat = true;
        v.f = static_cast<float>(sqlite3_column_double(select, 1));
      } else if (sqlite3_column_type(select, 1) == SQLITE_INTEGER) {
        sqlite3_int64 i = sqlite3_column_int64(select, 1);
        v.i = static_cast<std::int32_t>(i < INT32_MIN ? INT32_MIN : i > INT32_MAX ? INT32_MAX : i);
      } else {
        continue;
      }
      loaded.insert_or_assign(std::move(key), v);
      rc = SQLITE_OK;
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    if (rc == SQLITE_DONE) {
      values_ = std::move(loaded);
      return true;
    }
  }
  return false;
}

void Prefs::closeDb() {
  stopCheckpointer();
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

Prefs::~Prefs() { closeDb(); }

// ---- reads and writes ------------------------------------------------------------------------

int Prefs::getInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const Value& v = it->second;
  if (!v.isFloat) return v.i;
  if (std::isnan(v.f)) return defaultValue;
  if (v.f >= 2147483648.0f) return INT_MAX;
  if (v.f <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(v.f);
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  return it->second.isFloat ? it->second.f : static_cast<float>(it->second.i);
}

bool Prefs::isFloat(std::string_view key) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.isFloat;
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::setInt(std::string_view key, int value) {
  Value v;
  v.i = value;
  write(key, v);
}

void Prefs::setFloat(std::string_view key, float value) {
  Value v;
  v.isFloat = true;
  v.f = value;
  write(key, v);
}

void Prefs::write(std::string_view key, const Value& value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  if (!persistent()) return;
  // The key is bound, never spliced into SQL; the view outlives the step.
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (value.isFloat) {
    sqlite3_bind_double(upsert_, 2, static_cast<double>(value.f));
  } else {
    sqlite3_bind_int(upsert_, 2, value.i);
  }
  int rc = sqlite3_step(upsert_);
  if (rc != SQLITE_DONE) writeFailed(rc);
  sqlite3_reset(upsert_);
}

void Prefs::writeFailed(int rc) {
  diskFailed_ = true;
  logLine("Saved profile " + path_.string() + " could not be written (" + describe(db_, rc) +
          "); this session's changes are kept in memory only.");
}

// ---- backup ----------------------------------------------------------------------------------

bool Prefs::backup() {
  if (!persistent()) return false;
  const fs::path bak = backupPathFor(path_);
  const fs::path tmp = withSuffix(bak, ".tmp");
  std::error_code ec;
  fs::remove(tmp, ec);
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    const std::string target = tmp.string();
    sqlite3_bind_text(stmt, 1, target.c_str(), static_cast<int>(target.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  std::string error = rc == SQLITE_OK ? "" : describe(db_, rc);
  sqlite3_finalize(stmt);
  if (rc == SQLITE_OK) {
    fs::rename(tmp, bak, ec);
    if (!ec) return true;
    error = ec.message();
  }
  fs::remove(tmp, ec);
  logLine("Backup of saved profile " + path_.string() + " could not be made (" + error + ").");
  return false;
}

// ---- background checkpoints ------------------------------------------------------------------

int Prefs::walHook(void* self, sqlite3*, const char*, int pages) {
  auto* p = static_cast<Prefs*>(self);
  p->walDirty_.store(true, std::memory_order_relaxed);
  if (pages >= p->options_.checkpointPages && p->checkpointDb_ != nullptr &&
      !p->walFull_.exchange(true)) {
    // Taking the mutex once orders the flag before the wait's predicate check (no lost wake-up).
    { std::lock_guard lock(p->checkpointMutex_); }
    p->checkpointWake_.notify_one();
  }
  return SQLITE_OK;
}

void Prefs::startCheckpointer() {
  int rc = sqlite3_open_v2(path_.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    logLine("Saved profile " + path_.string() + ": no background checkpoints (" +
            describe(checkpointDb_, rc) + "); the log is folded in when the game closes.");
    sqlite3_close_v2(checkpointDb_);
    checkpointDb_ = nullptr;
    return;
  }
  // A connection learns that the file is in WAL mode on its first read; until then a checkpoint
  // through it silently does nothing.
  rc = sqlite3_exec(checkpointDb_, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    logLine("Saved profile " + path_.string() + ": no background checkpoints (" +
            describe(checkpointDb_, rc) + "); the log is folded in when the game closes.");
    sqlite3_close_v2(checkpointDb_);
    checkpointDb_ = nullptr;
    return;
  }
  stopping_ = false;
  walFull_ = false;
  checkpointer_ = std::thread([this] { checkpointLoop(); });
}

void Prefs::stopCheckpointer() {
  if (checkpointer_.joinable()) {
    {
      std::lock_guard lock(checkpointMutex_);
      stopping_ = true;
    }
    checkpointWake_.notify_one();
    checkpointer_.join();
  }
  if (checkpointDb_ != nullptr) sqlite3_close_v2(checkpointDb_);
  checkpointDb_ = nullptr;
}

void Prefs::checkpointLoop() {
  bool reported = false;
  std::unique_lock lock(checkpointMutex_);
  while (!stopping_) {
    checkpointWake_.wait_for(lock, options_.checkpointInterval,
                             [this] { return stopping_ || walFull_.load(); });
    if (stopping_) break;
    const bool full = walFull_.exchange(false);
    const bool dirty = walDirty_.exchange(false, std::memory_order_relaxed);
    if (!full && !dirty) continue;
    lock.unlock();
    // PASSIVE never waits for or blocks the writer on the game thread.
    int rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                       nullptr);
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && !reported) {
      reported = true;
      logLine("Saved profile " + path_.string() + ": background checkpoint failed (" +
              describe(checkpointDb_, rc) + ").");
    }
    lock.lock();
    // Each checkpoint syncs the file; during a burst of writes, spacing them keeps that I/O from
    // competing with every commit.
    checkpointWake_.wait_for(lock, kCheckpointSpacing, [this] { return stopping_; });
  }
}

// ---- locations and the process-wide store ----------------------------------------------------

std::filesystem::path profilePath(const std::filesystem::path& dir) {
  const char* const fileName = "profile.db";
  if (!dir.empty()) return dir / fileName;
  if (char* base = SDL_GetPrefPath("Gravewick", "Gravewick")) {
    fs::path p = fs::path(base) / fileName;
    SDL_free(base);
    return p;
  }
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return fs::path(xdg) / "gravewick" / fileName;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return fs::path(home) / ".local" / "share" / "gravewick" / fileName;
  return fileName;
}

std::filesystem::path backupPathFor(const std::filesystem::path& profile) {
  fs::path p = profile;
  p.replace_extension(".bak");
  return p;
}

namespace {
std::unique_ptr<Prefs>& installed() {
  static std::unique_ptr<Prefs> store;
  return store;
}
}  // namespace

Prefs& prefs() {
  auto& store = installed();
  if (!store) store = Prefs::openInMemory();
  return *store;
}

std::unique_ptr<Prefs> installPrefs(std::unique_ptr<Prefs> store) {
  installed().swap(store);
  return store;
}

}  // namespace gw
