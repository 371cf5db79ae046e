// The mission tables: per mission its name, task, date, location and kill target. Entry i
// describes mission i + 1. One component on the scene object scene::kMissionTables; the menu's loader,
// the next-mission button and the intro's briefing read it.
//
// Data file (content/data/missions.json): a JSON array, one object per mission in order:
//   [ { "MissionName": "SuicideFactory", "MissionTask": "Eleminate all Enemies ...",
//       "MissionDate": "...", "MissionLocation": "...", "TotalKillInMission": 10,
//       "DefuseBombTime": 5, "TotalExtraTask": 1 }, ... ]
// DefuseBombTime (minutes) and TotalExtraTask are optional (0); extra tasks need a time limit.
// The four texts are strings and TotalKillInMission a whole number. Limits: TotalKillInMission
// 1..kMaxKillTarget, DefuseBombTime 0..kMaxTimeLimitMinutes, TotalExtraTask 0..kMaxExtraTasks. A
// file that is missing, a folder, cannot be read, is not an array, is empty, or has a missing,
// mistyped or out-of-range field fails the load with one log line naming the file and the field
// ("missions.json: entry 2: TotalKillInMission missing or not a whole number from 1 to 500") and
// what the caller falls back to; the tables are then left as they were.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "state/scene_names.h"

class AllMissionInfo : public gw::Component {
  GW_COMPONENT(AllMissionInfo, gw::Component)

 public:
  std::vector<std::string> MissionName;
  std::vector<std::string> MissionTask;
  std::vector<std::string> MissionDate;
  std::vector<std::string> MissionLocation;
  std::vector<int> TotalKillInMission;
  // Per mission: the time limit in minutes and the extra tasks (computers, bombs) it requires;
  // 0 for a mission without them. Missing in the file reads as 0.
  std::vector<int> DefuseBombTime;
  std::vector<int> TotalExtraTask;

  // The mission's extra settings for entry `index` (zeros when it is not there).
  int timeLimitAt(int index) const;
  int extraTasksAt(int index) const;

  // Number of missions the tables describe (the shortest of the five arrays).
  std::size_t count() const;
  // True when entry `index` (0-based, mission index + 1) exists in every table.
  bool has(int index) const;

  // Limits of the data file's numbers: a kill target past what any mission spawns, or a limit of
  // days, is a typing error, not a mission.
  static constexpr int kMaxKillTarget = 500;
  static constexpr int kMaxTimeLimitMinutes = 120;
  static constexpr int kMaxExtraTasks = 20;

  // Replaces the tables from the data file; false (one log line) when it does not load. The line
  // ends with `fallback` (what the caller does instead) when one is given.
  bool loadFile(const std::filesystem::path& file, std::string_view fallback = {});
  // The same from text; `fileName` names the source in the log line.
  bool loadText(std::string_view json, std::string_view fileName, std::string_view fallback = {});

  static void bind(gw::Binder<AllMissionInfo>& b);
};
