#include "engine/prefs/prefs.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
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

std::string columnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  return {text != nullptr ? reinterpret_cast<const char*>(text) : "",
          static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))};
}

// Values beyond what the game's 32-bit counts and floats hold (written by an older build, a tool
// or by hand) are read as the nearest value they can hold, and said once per open.
struct Clamped {
  int count = 0;
  std::string first;
  void note(const std::string& key) {
    if (count++ == 0) first = key;
  }
  void report(const fs::path& file) const {
    if (count == 0) return;
    logLine("Saved profile " + file.string() + " has " + std::to_string(count) +
            (count == 1 ? " value" : " values") + " beyond the 32-bit range (first \"" + first +
            "\"); read as the nearest value in range.");
  }
};

// Reads column 1 of a prefs row; false when it is neither an integer nor a real.
bool readStored(sqlite3_stmt* stmt, const std::string& key, bool& isFloat, std::int32_t& i, float& f,
                Clamped& clamped) {
  switch (sqlite3_column_type(stmt, 1)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 raw = sqlite3_column_int64(stmt, 1);
      if (raw < INT32_MIN || raw > INT32_MAX) clamped.note(key);
      isFloat = false;
      i = static_cast<std::int32_t>(std::clamp<sqlite3_int64>(raw, INT32_MIN, INT32_MAX));
      return true;
    }
    case SQLITE_FLOAT: {
      const double raw = sqlite3_column_double(stmt, 1);
      isFloat = true;
      if (std::isnan(raw)) {
        clamped.note(key);
        f = 0.0f;
      } else {
        if (raw < -FLT_MAX || raw > FLT_MAX) clamped.note(key);
        f = static_cast<float>(std::clamp<double>(raw, -FLT_MAX, FLT_MAX));
      }
      return true;
    }
    default:
      return false;
  }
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
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    logLine("Saved profile " + file.string() + " cannot be written (its folder cannot be made: " +
            ec.message() + "); this session's changes are kept in memory only.");
    return;
  }
  // The lock comes before anything touches the files: a second copy of the game must not move
  // aside, restore or rewrite what the first one is using.
  if (!lockFolder(file.has_parent_path() ? file.parent_path() : fs::path("."))) {
    openSnapshotOf(file);
    return;
  }
  openLocked(file, false);
}

bool Prefs::lockFolder(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened for locking (no read permission) is played unlocked.
  if (fd < 0) return true;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return !busy;
  }
  lockFd_ = fd;
  return true;
}

void Prefs::openSnapshotOf(const fs::path& file) {
  std::string tmpl = (fs::temp_directory_path() / "gravewick-profile-XXXXXX").string();
  const char* made = ::mkdtemp(tmpl.data());
  const std::string inUse = "Saved profile " + file.string() + " is in use by another copy of the game; ";
  if (made == nullptr) {
    logLine(inUse + "this one keeps its changes in memory only.");
    return;
  }
  tempCopyDir_ = made;
  const fs::path copy = tempCopyDir_ / file.filename();
  // A consistent snapshot (log included) through a read-only connection: the other copy's files
  // are only read.
  std::error_code ec;
  if (fs::exists(file, ec)) {
    sqlite3* src = nullptr;
    const std::string uri = "file:" + percentEncodePath(file.string()) + "?mode=ro";
    if (sqlite3_open_v2(uri.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(src, 200);
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(src, "VACUUM INTO ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, copy.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(stmt);
      }
      sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(src);
  }
  logLine(inUse + "this one plays on a temporary copy (" + copy.string() + ") and its changes are not kept.");
  lockFolder(tempCopyDir_);
  openLocked(copy, false);
}

void Prefs::openLocked(const fs::path& file, bool besideForeign) {
  path_ = file;
  const std::string where = "Saved profile " + file.string();
  const std::string memoryOnly = "; this session's changes are kept in memory only.";
  std::error_code ec;

  const fs::path bak = backupPathFor(file);
  std::string reason, problem;
  OpenResult result;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (fs::is_directory(status)) {
    result = OpenResult::damaged;
    problem = "is a folder, not a file";
  } else if (fs::is_symlink(status) && !fs::exists(file, ec)) {
    result = OpenResult::damaged;
    problem = "is a link to " + fs::read_symlink(file, ec).string() + ", which does not exist";
  } else if (fs::exists(file, ec) && !nonEmptyFile(file) && !nonEmptyFile(withSuffix(file, "-wal")) &&
             fs::exists(bak, ec)) {
    // An empty file with no log beside it while a backup exists is a profile that lost its
    // content (an interrupted copy, a truncation); a brand-new profile has no backup yet.
    result = OpenResult::damaged;
    reason = "the file is empty";
  } else {
    result = tryOpen(reason);
  }
  if (problem.empty()) problem = "was damaged (" + reason + ")";

  if (result == OpenResult::ok) return;
  if (result == OpenResult::foreign) {
    closeDb();
    values_.clear();
    fs::path beside = file.parent_path() / (file.stem().string() + "-gravewick" + file.extension().string());
    if (besideForeign) {
      logLine(where + " and the file beside it belong to something else (" + reason + ")" + memoryOnly);
      path_ = file;
      return;
    }
    logLine(where + " is another program's database (" + reason +
            "); left it untouched and keep the profile in " + beside.filename().string() + " beside it.");
    openLocked(beside, true);
    return;
  }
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
    logLine(where + " " + problem + " and cannot be kept aside (" + moveError +
            "); playing on a fresh profile" + memoryOnly);
    return;
  }
  const std::string damaged = where + " " + problem + "; kept it as " + aside.filename().string() + "; ";

  std::string backupNote = "there was no backup";
  if (fs::is_regular_file(bak, ec)) {
    struct stat st {};
    const std::string bakTime =
        ::stat(bak.c_str(), &st) == 0 ? timeText(st.st_mtime, "%Y-%m-%d %H:%M") : "unknown time";
    fs::copy_file(bak, file, fs::copy_options::overwrite_existing, ec);
    std::string bakReason;
    const OpenResult r = ec ? OpenResult::unwritable : tryOpen(bakReason);
    if (ec) {
      backupNote = "the backup cannot be copied (" + ec.message() + ")";
    } else if (r == OpenResult::ok) {
      logLine(damaged + "restored the backup of " + bakTime + ".");
      return;
    } else {
      closeDb();
      values_.clear();
      removeWithCompanions(file);
      if (r == OpenResult::unwritable) {
        backupNote = "the backup cannot be used (" + bakReason + ")";
      } else {
        // The last copy of the player's data may still be recoverable by hand: it is moved
        // aside, never left where the next backup would overwrite it.
        if (r == OpenResult::foreign) bakReason = "not a saved profile: " + bakReason;
        const fs::path bakAside = asideName(bak);
        std::string bakMoveError;
        backupNote =
            moveWithCompanions(bak, bakAside, bakMoveError)
                ? "the backup was damaged too (" + bakReason + "); kept it as " + bakAside.filename().string()
                : "the backup was damaged too (" + bakReason + ") and cannot be kept aside (" + bakMoveError +
                      ")";
      }
    }
  }

  if (tryOpen(reason) == OpenResult::ok) {
    logLine(damaged + backupNote + "; started a fresh profile.");
    return;
  }
  closeDb();
  values_.clear();
  logLine(damaged + backupNote + "; a fresh profile cannot be written (" + reason + ")" + memoryOnly);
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

  // Someone else's database is told apart before anything (the log mode, our table) changes it.
  std::string tables, ours;
  if ((rc = queryText(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table'", tables)) != SQLITE_OK ||
      (rc = queryText(db_, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                      ours)) != SQLITE_OK)
    return fail(rc, false);
  if (tables != "0" && ours == "0") {
    reason = "it has " + tables + (tables == "1" ? " table" : " tables") + " and no saved values";
    return OpenResult::foreign;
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
  Clamped clamped;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    std::string key = columnText(select, 0);
    Value v;
    if (!readStored(select, key, v.isFloat, v.i, v.f, clamped)) {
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
  clamped.report(path_);

  if ((rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) != SQLITE_OK)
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
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr);
    Map loaded;
    Clamped clamped;
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
      std::string key = columnText(select, 0);
      Value v;
      rc = SQLITE_OK;
      if (readStored(select, key, v.isFloat, v.i, v.f, clamped)) loaded.insert_or_assign(std::move(key), v);
    }
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    if (rc == SQLITE_DONE) {
      values_ = std::move(loaded);
      clamped.report(path_);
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

Prefs::~Prefs() {
  closeDb();
  if (lockFd_ >= 0) ::close(lockFd_);
  if (!tempCopyDir_.empty()) {
    std::error_code ec;
    fs::remove_all(tempCopyDir_, ec);
  }
}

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
  if (db_ == nullptr || upsert_ == nullptr) return;
  const int rc = step(key, value);
  if (rc != SQLITE_DONE) {
    if (auto u = unsaved_.find(key); u == unsaved_.end()) unsaved_.emplace(key);
    if (!diskFailed_) writeFailed(rc);
    return;
  }
  if (diskFailed_) writeRecovered();
}

int Prefs::step(std::string_view key, const Value& value) {
  // The key is bound, never spliced into SQL; the view outlives the step.
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (value.isFloat) {
    sqlite3_bind_double(upsert_, 2, static_cast<double>(value.f));
  } else {
    sqlite3_bind_int(upsert_, 2, value.i);
  }
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  return rc;
}

void Prefs::writeFailed(int rc) {
  diskFailed_ = true;
  logLine("Saved profile " + path_.string() + " could not be written (" + describe(db_, rc) +
          "); this session's changes are kept in memory only until a write gets through again.");
}

// A write got through after failures: what was kept in memory meanwhile goes to the file too.
void Prefs::writeRecovered() {
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    auto v = values_.find(*it);
    if (v == values_.end() || step(*it, v->second) == SQLITE_DONE) {
      it = unsaved_.erase(it);
    } else {
      return;  // still failing: the next write tries again, quietly
    }
  }
  diskFailed_ = false;
  logLine("Saved profile " + path_.string() + " is written again; the changes kept in memory are saved.");
}

// ---- backup ----------------------------------------------------------------------------------

bool Prefs::backup() {
  if (!persistent()) return false;
  const fs::path bak = backupPathFor(path_);
  // A name of this process's own: two copies of the game never write one temporary file.
  const fs::path tmp =
      withSuffix(bak, (".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++backupCount_)).c_str());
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

bool Prefs::checkpoint() {
  if (!persistent()) return false;
  int logFrames = 0, folded = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded);
  return rc == SQLITE_OK && folded == logFrames;
}

// ---- background checkpoints ------------------------------------------------------------------

int Prefs::walHook(void* self, sqlite3*, const char*, int pages) {
  auto* p = static_cast<Prefs*>(self);
  p->walDirty_.store(true, std::memory_order_relaxed);
  if (pages >= p->options_.checkpointPages && p->checkpointDb_ != nullptr && !p->walFull_.exchange(true)) {
    // Taking the mutex once orders the flag before the wait's predicate check (no lost wake-up).
    { std::lock_guard lock(p->checkpointMutex_); }
    p->checkpointWake_.notify_one();
  }
  return SQLITE_OK;
}

void Prefs::startCheckpointer() {
  int rc =
      sqlite3_open_v2(path_.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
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
    int rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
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
  // Never the working directory, which may be anywhere (a source tree, a read-only mount).
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  const fs::path p = tmp / ("gravewick-" + std::to_string(::getuid())) / fileName;
  logLine("No home or data folder is set (HOME, XDG_DATA_HOME); the saved profile is kept in " +
          p.parent_path().string() + ".");
  return p;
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
