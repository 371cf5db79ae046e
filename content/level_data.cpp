/*
 * Supplies the loading hints and the mission tables, each with a built-in replacement when its
 * file does not load. Hints pass from loadHints, which reads the file, to parseHints, which parses
 * and checks the text, and levelHints keeps the result for the process. Missions are loaded by
 * AllMissionInfo itself, and fillMissionTables only steps in when that fails.
 */
#include "content/level_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/data_path.h"
#include "engine/core/log.h"
#include "game/mission/AllMissionInfo.h"
#include "state/PlayerPref.h"

namespace content {

namespace {

// Hints are appended as they pass, so out may be partly filled when a problem is returned;
// parseHints then discards it.
std::string problemIn(const nlohmann::json& root, std::vector<std::string>& out) {
  if (!root.is_object()) return "the top level must be an object";
  auto hints = root.find("hints");
  if (hints == root.end()) return "field \"hints\" is missing";
  if (!hints->is_array() || hints->empty()) return "field \"hints\" must be a non-empty list of texts";
  for (std::size_t i = 0; i < hints->size(); ++i) {
    const nlohmann::json& h = (*hints)[i];
    if (!h.is_string() || h.get_ref<const std::string&>().empty())
      return "field \"hints[" + std::to_string(i) + "]\" must be a non-empty text";
    out.push_back(h.get<std::string>());
  }
  return {};
}

}  // namespace

std::optional<std::vector<std::string>> parseHints(std::string_view text, std::string_view fileName,
                                                   std::string_view fallback) {
  const std::string name(fileName);
  // The fallback text is joined on with "; " so the log line also says what happens instead. An
  // empty fallback adds nothing.
  const std::string tail = fallback.empty() ? "" : "; " + std::string(fallback);
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    gw::logLine("hints: " + name + " is not valid JSON" + tail);
    return std::nullopt;
  }
  std::vector<std::string> hints;
  if (auto problem = problemIn(root, hints); !problem.empty()) {
    gw::logLine("hints: " + name + ": " + problem + tail);
    return std::nullopt;
  }
  return hints;
}

std::optional<std::vector<std::string>> loadHints(const std::filesystem::path& file,
                                                  std::string_view fallback) {
  const std::string tail = fallback.empty() ? "" : "; " + std::string(fallback);
  std::error_code ec;
  // The error_code overload does not throw. For a path that does not exist it yields false, and
  // the read below reports the failure.
  if (std::filesystem::is_directory(file, ec)) {
    gw::logLine("hints: " + file.string() + " is a folder, not a file" + tail);
    return std::nullopt;
  }
  const auto text = gw::readText(file);
  if (!text) {
    gw::logLine("hints: " + file.string() + " cannot be read" + tail);
    return std::nullopt;
  }
  return parseHints(*text, file.string(), fallback);
}

const std::vector<std::string>& levelHints() {
  static const std::vector<std::string> hints = [] {
    // The list is never empty, so a caller may pick an entry without checking: the parser refuses
    // an empty list, and the replacement holds one hint.
    if (auto h = loadHints(gw::dataFile("hints.json"), "showing the one built-in hint instead")) return *h;
    return std::vector<std::string>{"Aim for the head: a head shot stops a zombie fastest."};
  }();
  return hints;
}

void fillMissionTables(AllMissionInfo& info) {
  // Prepared before the load because loadFile takes it as an argument, though it describes what is
  // done only after a failure.
  const std::string fallback = "playing the built-in mission \"" + PlayerPref::MissionName + "\" (" +
                               std::to_string(PlayerPref::TotalEnemy) + " kills) instead";
  if (info.loadFile(gw::dataFile("missions.json"), fallback)) return;
  // All five lists get two equal entries, so an index valid in one is valid in the others.
  // Assigning whole vectors also replaces anything they held before.
  const std::vector<std::string> name(2, PlayerPref::MissionName), task(2, PlayerPref::MissionTask),
      date(2, "Tonight"), place(2, "Gravewick");
  info.MissionName = name;
  info.MissionTask = task;
  info.MissionDate = date;
  info.MissionLocation = place;
  info.TotalKillInMission = std::vector<int>(2, PlayerPref::TotalEnemy);
}

}  // namespace content
