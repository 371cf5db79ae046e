#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace gw {
namespace {
struct LogState {
  std::mutex mutex;
  std::vector<std::string> lines;
  bool echo = true;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void logLine(std::string_view line) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.emplace_back(line);
  if (s.echo) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
}

std::size_t logCount() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.lines.size();
}

std::vector<std::string> logSince(std::size_t since) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (since >= s.lines.size()) return {};
  return {s.lines.begin() + static_cast<std::ptrdiff_t>(since), s.lines.end()};
}

std::size_t logCountOf(std::string_view line, std::size_t since) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  std::size_t n = 0;
  for (std::size_t i = since; i < s.lines.size(); ++i) n += s.lines[i] == line;
  return n;
}

bool logContains(std::string_view line, std::size_t since) { return logCountOf(line, since) > 0; }

void logClear() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

void setLogEcho(bool on) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = on;
}

}  // namespace gw
