/*
 * Keeps a bounded window of log lines behind one mutex. Callers use absolute indices, which are
 * turned into window positions by subtracting the number of lines dropped from the front. Each
 * public function takes the lock itself, so none may be called with it held.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>

namespace gw {
namespace {
// A long run logs without end (enemies report their stand passes): memory keeps the newest lines.
constexpr std::size_t kKeptLines = 50000;

struct LogState {
  std::mutex mutex;
  std::deque<std::string> lines;
  // Grows by one for each dropped line. With first = 10, absolute index 12 is position 2, and
  // index 3 is clamped to position 0.
  std::size_t first = 0;  // index of lines.front() since start
  bool echo = true;
  std::set<std::string, std::less<>> onceKeys;
  std::size_t end() const { return first + lines.size(); }
  // Position in `lines` of absolute index `i` (clamped to what is kept).
  std::size_t at(std::size_t i) const { return i <= first ? 0 : std::min(i - first, lines.size()); }
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

bool logOnce(std::string_view key, std::string_view line) {
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The insert decides under the lock which caller is first, so two threads with the same key
    // log once.
    if (!s.onceKeys.emplace(key).second) return false;
  }
  // Called after the block releases the mutex, which is not recursive; logLine locks it again.
  logLine(line);
  return true;
}

void logLine(std::string_view line) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.emplace_back(line);
  if (s.lines.size() > kKeptLines) {
    s.lines.pop_front();
    ++s.first;
  }
  if (s.echo) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

std::size_t logCount() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.end();
}

std::vector<std::string> logSince(std::size_t since) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return {s.lines.begin() + static_cast<std::ptrdiff_t>(s.at(since)), s.lines.end()};
}

std::size_t logCountOf(std::string_view line, std::size_t since) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::size_t n = 0;
  for (std::size_t i = s.at(since); i < s.lines.size(); ++i) n += s.lines[i] == line;
  return n;
}

bool logContains(std::string_view line, std::size_t since) { return logCountOf(line, since) > 0; }

void logClear() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
  // Numbering restarts, so indices taken before a clear no longer fit.
  s.first = 0;
  s.onceKeys.clear();
}

void setLogEcho(bool on) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = on;
}

}  // namespace gw
