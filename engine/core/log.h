// The engine log: plain lines, kept in memory (for tests and the driver) and echoed to standard
// error. Safe to call from any thread (the ads SDK reports from a worker thread). Memory keeps the
// newest 50,000 lines; indices count every line since start, so a reader's `since` stays valid and
// lines that were dropped are simply not returned.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

// Appends one line. Lines are never split or prefixed.
void logLine(std::string_view line);

// Number of lines logged since start (or since the last clear); the index of the next line.
std::size_t logCount();
// Lines from index `since` on (an index past the end gives none).
std::vector<std::string> logSince(std::size_t since);
// True when some line logged from `since` on equals `line` exactly.
bool logContains(std::string_view line, std::size_t since = 0);
// Counts lines from `since` that equal `line` exactly.
std::size_t logCountOf(std::string_view line, std::size_t since = 0);
// Logs `line` the first time `key` is seen since start (or since the last clear), for conditions
// that would otherwise repeat every frame; true when it logged.
bool logOnce(std::string_view key, std::string_view line);
// Forgets every line and every logOnce key (tests).
void logClear();
// Turns the echo to standard error on or off (on by default; the driver keeps it on).
void setLogEcho(bool on);

}  // namespace gw
