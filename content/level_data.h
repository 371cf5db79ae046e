// The data files of the gameplay scene: the mission tables of content/data/missions.json (read by
// AllMissionInfo itself, whose header gives the format) and the hints of content/data/hints.json,
// which the pause, completion and game-over screens pick from at random.
//
// hints.json: { "hints": [ text, ... ] } with at least one non-empty text. A missing or mistyped
// field fails the load with one log line naming the file and the field ("hints[3]").
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AllMissionInfo;

namespace content {

// Parses the text of a hints file; `fileName` only names it in the log line.
std::optional<std::vector<std::string>> parseHints(std::string_view text, std::string_view fileName,
                                                   std::string_view fallback = {});
// Reads and parses a file; nothing (one log line, ending with `fallback` when given) when it cannot
// be read, is a folder or does not check.
std::optional<std::vector<std::string>> loadHints(const std::filesystem::path& file,
                                                  std::string_view fallback = {});

// The shipped hints, read once per process; one stand-in hint when the file is broken, so the
// screens always have a text to show.
const std::vector<std::string>& levelHints();

// Fills the tables from the shipped missions.json. When it does not load (its line is logged),
// two entries made from the session's defaults stand in, so the first mission and the
// next-mission button still have an entry to read.
void fillMissionTables(AllMissionInfo& info);

}  // namespace content
