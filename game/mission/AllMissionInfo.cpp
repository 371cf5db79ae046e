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
  }
  MissionName = std::move(t.MissionName);
  MissionTask = std::move(t.MissionTask);
  MissionDate = std::move(t.MissionDate);
  MissionLocation = std::move(t.MissionLocation);
  TotalKillInMission = std::move(t.TotalKillInMission);
  return true;
}
