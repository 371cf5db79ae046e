#include "game/mission/AllMissionInfo.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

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

int AllMissionInfo::timeLimitAt(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < DefuseBombTime.size() ? DefuseBombTime[std::size_t(index)] : 0;
}

int AllMissionInfo::extraTasksAt(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < TotalExtraTask.size() ? TotalExtraTask[std::size_t(index)] : 0;
}

std::size_t AllMissionInfo::count() const {
  return std::min({MissionName.size(), MissionTask.size(), MissionDate.size(), MissionLocation.size(),
                   TotalKillInMission.size()});
}

bool AllMissionInfo::has(int index) const { return index >= 0 && static_cast<std::size_t>(index) < count(); }

bool AllMissionInfo::loadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    gw::logLine(file.string() + ": cannot be read");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return loadText(text.str(), file.string());
}

bool AllMissionInfo::loadText(std::string_view json, std::string_view fileName) {
  const std::string where(fileName);
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    gw::logLine(where + ": not valid JSON");
    return false;
  }
  if (!doc.is_array()) {
    gw::logLine(where + ": expected an array of missions");
    return false;
  }
  AllMissionInfo t;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const nlohmann::json& e = doc[i];
    const std::string entry = where + ": entry " + std::to_string(i) + ": ";
    if (!e.is_object()) {
      gw::logLine(entry + "not an object");
      return false;
    }
    auto text = [&](const char* field, std::vector<std::string>& out) {
      auto it = e.find(field);
      if (it == e.end() || !it->is_string()) {
        gw::logLine(entry + field + " missing or not a string");
        return false;
      }
      out.push_back(it->get<std::string>());
      return true;
    };
    if (!text("MissionName", t.MissionName) || !text("MissionTask", t.MissionTask) ||
        !text("MissionDate", t.MissionDate) || !text("MissionLocation", t.MissionLocation))
      return false;
    auto kills = e.find("TotalKillInMission");
    if (kills == e.end() || !kills->is_number_integer() || kills->get<long long>() < 0 ||
        kills->get<long long>() > std::numeric_limits<int>::max()) {
      gw::logLine(entry + "TotalKillInMission missing or not a whole number of 0 or more");
      return false;
    }
    t.TotalKillInMission.push_back(kills->get<int>());
    // Optional: the time limit in minutes and the extra tasks required (0 when absent).
    auto optional = [&](const char* field, std::vector<int>& out) {
      auto it = e.find(field);
      if (it == e.end()) {
        out.push_back(0);
        return true;
      }
      if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000) {
        gw::logLine(entry + field + " not a whole number from 0 to 1000");
        return false;
      }
      out.push_back(it->get<int>());
      return true;
    };
    if (!optional("DefuseBombTime", t.DefuseBombTime) || !optional("TotalExtraTask", t.TotalExtraTask)) return false;
    if (t.TotalExtraTask.back() > 0 && t.DefuseBombTime.back() == 0) {
      // Extra tasks run against the clock: without a limit the mission would be over at once.
      gw::logLine(entry + "DefuseBombTime must be above 0 when TotalExtraTask is");
      return false;
    }
  }
  MissionName = std::move(t.MissionName);
  MissionTask = std::move(t.MissionTask);
  MissionDate = std::move(t.MissionDate);
  MissionLocation = std::move(t.MissionLocation);
  TotalKillInMission = std::move(t.TotalKillInMission);
  DefuseBombTime = std::move(t.DefuseBombTime);
  TotalExtraTask = std::move(t.TotalExtraTask);
  return true;
}
