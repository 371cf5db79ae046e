/*
 * Loads the mission tables and answers index queries on them. loadFile() checks the path and reads
 * the text, then hands it to loadText(), which validates entry by entry into a temporary object
 * and replaces the members at the end. After a successful load the seven vectors have equal
 * length, and one index addresses the same mission in all of them.
 */
#include "game/mission/AllMissionInfo.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/data_path.h"
#include "engine/core/log.h"

void AllMissionInfo::bind(gw::Binder<AllMissionInfo>& b) {
  b.field("MissionName", &AllMissionInfo::MissionName);
  b.field("MissionTask", &AllMissionInfo::MissionTask);
  b.field("MissionDate", &AllMissionInfo::MissionDate);
  b.field("MissionLocation", &AllMissionInfo::MissionLocation);
  b.field("TotalKillInMission", &AllMissionInfo::TotalKillInMission);
  b.field("DefuseBombTime", &AllMissionInfo::DefuseBombTime);
  b.field("TotalExtraTask", &AllMissionInfo::TotalExtraTask);
}

// Checks the index against this vector's own size, not count(), because the optional tables may be
// shorter than the others when they were not filled by loadText().
int AllMissionInfo::timeLimitAt(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < DefuseBombTime.size()
             ? DefuseBombTime[std::size_t(index)]
             : 0;
}

int AllMissionInfo::extraTasksAt(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < TotalExtraTask.size()
             ? TotalExtraTask[std::size_t(index)]
             : 0;
}

// The two optional tables are left out, so a short one does not hide missions. With lengths 5, 5,
// 4, 5 and 5 the count is 4: has(3) is true and has(4) false.
std::size_t AllMissionInfo::count() const {
  return std::min({MissionName.size(), MissionTask.size(), MissionDate.size(), MissionLocation.size(),
                   TotalKillInMission.size()});
}

bool AllMissionInfo::has(int index) const { return index >= 0 && static_cast<std::size_t>(index) < count(); }

bool AllMissionInfo::loadFile(const std::filesystem::path& file, std::string_view fallback) {
  const std::string tail = fallback.empty() ? "" : "; " + std::string(fallback);
  std::error_code ec;
  // The error_code overloads report failure by returning false instead of throwing, so a path
  // whose status cannot be determined passes this check and is logged as missing by the next one.
  if (std::filesystem::is_directory(file, ec)) {
    gw::logLine(file.string() + ": is a folder, not a file" + tail);
    return false;
  }
  if (!std::filesystem::exists(file, ec)) {
    gw::logLine(file.string() + ": is missing" + tail);
    return false;
  }
  const auto text = gw::readText(file);
  if (!text) {
    gw::logLine(file.string() + ": cannot be read" + tail);
    return false;
  }
  return loadText(*text, file.string(), fallback);
}

bool AllMissionInfo::loadText(std::string_view json, std::string_view fileName, std::string_view fallback) {
  const std::string where(fileName);
  const std::string tail = fallback.empty() ? "" : "; " + std::string(fallback);
  // Logs and returns false, so a check can report and leave in one statement.
  auto fail = [&](const std::string& line) {
    gw::logLine(line + tail);
    return false;
  };
  // With exceptions off, a syntax error yields a discarded value, which has to be tested before
  // the document is used.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return fail(where + ": not valid JSON");
  if (!doc.is_array()) return fail(where + ": expected an array of missions");
  if (doc.empty()) return fail(where + ": the list of missions is empty");
  // Collects the new tables apart from the members, so an error in a late entry leaves the old
  // tables whole.
  AllMissionInfo t;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const nlohmann::json& e = doc[i];
    const std::string entry = where + ": entry " + std::to_string(i) + ": ";
    if (!e.is_object()) return fail(entry + "not an object");
    // Appends exactly one string on success, which keeps the vectors aligned by entry. An empty
    // string is accepted.
    auto text = [&](const char* field, std::vector<std::string>& out) {
      auto it = e.find(field);
      if (it == e.end() || !it->is_string()) return fail(entry + field + " missing or not a string");
      out.push_back(it->get<std::string>());
      return true;
    };
    if (!text("MissionName", t.MissionName) || !text("MissionTask", t.MissionTask) ||
        !text("MissionDate", t.MissionDate) || !text("MissionLocation", t.MissionLocation))
      return false;
    // The type test comes before get(), which throws on a non-number; 10.0 is a float to the
    // parser and is refused. The range is tested as long long before narrowing to int, so a huge
    // value cannot wrap into the permitted range.
    auto kills = e.find("TotalKillInMission");
    if (kills == e.end() || !kills->is_number_integer() || kills->get<long long>() < 1 ||
        kills->get<long long>() > kMaxKillTarget)
      return fail(entry + "TotalKillInMission missing or not a whole number from 1 to " +
                  std::to_string(kMaxKillTarget));
    t.TotalKillInMission.push_back(kills->get<int>());
    // Optional: the time limit in minutes and the extra tasks required (0 when absent).
    auto optional = [&](const char* field, int max, std::vector<int>& out) {
      auto it = e.find(field);
      // Absence still appends a 0 to keep the entry positions aligned. A field that is present but
      // null is not absent and fails the integer test below.
      if (it == e.end()) {
        out.push_back(0);
        return true;
      }
      if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > max)
        return fail(entry + field + " not a whole number from 0 to " + std::to_string(max));
      out.push_back(it->get<int>());
      return true;
    };
    if (!optional("DefuseBombTime", kMaxTimeLimitMinutes, t.DefuseBombTime) ||
        !optional("TotalExtraTask", kMaxExtraTasks, t.TotalExtraTask))
      return false;
    // Extra tasks run against the clock: without a limit the mission would be over at once.
    if (t.TotalExtraTask.back() > 0 && t.DefuseBombTime.back() == 0)
      return fail(entry + "DefuseBombTime must be above 0 when TotalExtraTask is");
  }
  // Reached once every entry has passed; the moves replace the old contents instead of appending
  // to them.
  MissionName = std::move(t.MissionName);
  MissionTask = std::move(t.MissionTask);
  MissionDate = std::move(t.MissionDate);
  MissionLocation = std::move(t.MissionLocation);
  TotalKillInMission = std::move(t.TotalKillInMission);
  DefuseBombTime = std::move(t.DefuseBombTime);
  TotalExtraTask = std::move(t.TotalExtraTask);
  return true;
}
