/*
 * Derives what a quest asks from its number alone and measures it against the saved profile. defOf
 * splits the number into a kind plus a mission or weapon, and both questTaskText and questProgress
 * go through it, so the text and the measurement cannot drift apart. Targets and rewards are
 * separate data: the loaders read them from JSON, reject the whole file at the first bad value,
 * and log why. shippedQuestTable keeps one result for the life of the process.
 */
#include "game/quests/quest_catalog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/data_path.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "state/PrefKeys.h"

namespace quests {

namespace {

enum class Kind { Kills, Loyalty, ClearMission, HeadShots, WeaponKills, Distance };

// A kind uses just the fields noted for it; the rest keep their defaults.
struct Def {
  Kind kind = Kind::Kills;
  int mission = 0;         // Clear Mission
  int weapon = 0;          // WeaponKills: index into weaponKillNames()
  const char* label = "";  // WeaponKills: the name the task shows
};

// Kit gun order: Sniper 0, M4 1, AK47 2, MP5 3, Shotgun 4, M1911 5, FNP 6.
Def defOf(int n) {
  // Quest 47 is row 4, column 7: a low row, so MP5 with index 3. Quest 97 shares the column but is
  // row 9, so FNP-90 with index 6. The number is expected to be 0..99 and is not checked here.
  const int row = n / 10, column = n % 10;
  const bool low = row < 5;
  switch (column) {
    case 0:
      return {Kind::Kills};
    case 1:
      return {Kind::Loyalty};
    case 2:
      // Quest 32 is row 3, so mission 4.
      return {Kind::ClearMission, row + 1};
    case 3:
      return {Kind::HeadShots};
    case 4:
      return {Kind::WeaponKills, 0, 0, "Sniper"};
    case 5:
      // The 0 after the kind fills the mission slot; the next value is the weapon index.
      return low ? Def{Kind::WeaponKills, 0, 4, "ShotGun"} : Def{Kind::WeaponKills, 0, 1, "M4"};
    case 6:
      return low ? Def{Kind::WeaponKills, 0, 2, "AK-47"} : Def{Kind::WeaponKills, 0, 5, "M9"};
    case 7:
      return low ? Def{Kind::WeaponKills, 0, 3, "MP5"} : Def{Kind::WeaponKills, 0, 6, "FNP-90"};
    case 8:
      // Quest 38 is row 3, so mission 14; with column 2 this covers missions 1 to 20 once each.
      return {Kind::ClearMission, row + 11};
    // Column 9.
    default:
      return {Kind::Distance};
  }
}

// Returns an empty string on success, else the first problem found. Values are appended to out as
// they pass, so after a failure it may be partly filled and must be dropped, as parseQuestTable
// does.
std::string problemIn(const nlohmann::json& root, QuestTable& out) {
  if (!root.is_object()) return "the top level must be an object";
  for (const char* field : {"Target", "medal"}) {
    auto it = root.find(field);
    if (it == root.end()) return std::string("field \"") + field + "\" is missing";
    if (!it->is_array() || it->size() != kQuestCount)
      return std::string("field \"") + field + "\" must be a list of " + std::to_string(kQuestCount) +
             " whole numbers";
    std::vector<int>& values = std::string_view(field) == "Target" ? out.Target : out.medal;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const nlohmann::json& v = (*it)[i];
      // The type test must come first, because get throws on a value that is not a number. Reading
      // as long long lets a number too big for int be refused instead of wrapped. A number written
      // 5.0 is a float to the parser and is refused too.
      if (!v.is_number_integer() || v.get<long long>() < 0 ||
          v.get<long long>() > std::numeric_limits<int>::max())
        return std::string("field \"") + field + "[" + std::to_string(i) +
               "]\" must be a whole number of 0 or more";
      values.push_back(v.get<int>());
    }
  }
  return {};
}

}  // namespace

// These spellings build the statistics' store keys, so they must not be changed to match the task
// labels: the list shows "AK-47" and "M9" where the keys use "AK47" and "M1911".
const std::array<std::string_view, 7>& weaponKillNames() {
  static constexpr std::array<std::string_view, 7> names{"Sniper",  "M4",    "AK47", "MP5",
                                                         "Shotgun", "M1911", "FNP"};
  return names;
}

QuestStats readQuestStats(const gw::Prefs& store) {
  QuestStats s;
  s.kills = store.getInt(PrefKeys::TotalEnemiesKillsInAllMissions);
  s.headShots = store.getInt(PrefKeys::TotalHeadShot);
  s.timePlayed = store.getFloat(PrefKeys::TotalTimePlayed);
  s.distance = store.getInt(PrefKeys::TotalDistanceShot);
  // Slot i holds the weapon named at i, the same index defOf puts in Def::weapon.
  for (std::size_t i = 0; i < s.weaponKills.size(); ++i)
    s.weaponKills[i] = store.getInt(PrefKeys::TotalEnemiesKillsByWeapon(weaponKillNames()[i]));
  return s;
}

std::string twoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string questTaskText(int n, int target) {
  const Def d = defOf(n);
  const std::string N = std::to_string(target);
  switch (d.kind) {
    case Kind::Kills:
      return "Kill " + N + " Zombies";
    case Kind::Loyalty:
      return "Loyalty Bonus  " + N + "(MINUTE)";
    case Kind::ClearMission:
      return "Clear Mission " + std::to_string(d.mission);
    case Kind::HeadShots:
      return N + " HeadShots";
    case Kind::WeaponKills:
      return std::string(d.label) + " [" + N + "] Kills";
    case Kind::Distance:
      return "DISTANCE SHOT " + N + "(METERS)";
  }
  return {};
}

// The limit applies to the quotient, not the product: 30,000,000 against 1000 is a full 3,000,000
// percent, although the product exceeds 32 bits. 37 of 250 gives 14.8, cut to 14.
int percentOf(int value, int target) {
  if (target == 0) return 0;
  // Widened, so a huge statistic saturates instead of wrapping to a negative percentage.
  const std::int64_t p = static_cast<std::int64_t>(value) * 100 / target;
  return static_cast<int>(
      std::clamp<std::int64_t>(p, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int loyaltyPercent(float seconds, int target) {
  if (target == 0) return 0;
  // Part minutes do not count: 3599 seconds are 59 minutes, which against a target of 120 give 49.
  const float minutes = std::floor(seconds / 60.0f);
  const float p = minutes * 100.0f / static_cast<float>(target);
  if (!(p == p)) return 0;  // NaN from a damaged store
  // Both bounds fit in an int, so even an infinite time converts to a defined value.
  return static_cast<int>(std::clamp(p, -2.0e9f, 2.0e9f));
}

// target is ignored for Clear Mission quests, whose yardstick is the mission's own enemy count.
std::optional<int> questProgress(int n, int target, const QuestStats& s, const gw::Prefs& store) {
  const Def d = defOf(n);
  switch (d.kind) {
    case Kind::Kills:
      return percentOf(s.kills, target);
    case Kind::Loyalty:
      return loyaltyPercent(s.timePlayed, target);
    case Kind::HeadShots:
      return percentOf(s.headShots, target);
    case Kind::WeaponKills:
      return percentOf(s.weaponKills[static_cast<std::size_t>(d.weapon)], target);
    case Kind::Distance:
      return percentOf(s.distance, target);
    case Kind::ClearMission: {
      const int enemies = store.getInt(PrefKeys::TotalEnemyInMission(d.mission));
      if (enemies == 0) return std::nullopt;
      const int best = store.getInt(PrefKeys::TotalEnemiesKillInMission(d.mission));
      // 18 kills of 24 give 75. Unlike the other kinds, this one stops at 100, which is still
      // enough to claim.
      return std::clamp(percentOf(best, enemies), -10, 100);
    }
  }
  return 0;
}

std::optional<QuestTable> parseQuestTable(std::string_view text, std::string_view fileName) {
  const std::string name(fileName);
  // The false turns exceptions off; malformed text comes back as a discarded value instead.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    gw::logLine("quests: " + name + " is not valid JSON");
    return std::nullopt;
  }
  QuestTable table;
  if (auto problem = problemIn(root, table); !problem.empty()) {
    gw::logLine("quests: " + name + ": " + problem);
    return std::nullopt;
  }
  return table;
}

std::optional<QuestTable> loadQuestTable(const std::filesystem::path& file) {
  const auto text = gw::readText(file);
  if (!text) {
    gw::logLine("quests: " + file.string() + " cannot be read");
    return std::nullopt;
  }
  return parseQuestTable(*text, file.string());
}

// The first call decides for good: a failed load is kept as well, and the file is not tried again.
const QuestTable& shippedQuestTable() {
  static const QuestTable table = [] {
    if (auto t = loadQuestTable(gw::dataFile("quests.json"))) return *t;
    // Full-length lists of zeros keep indexing by quest number valid; a zero target reads as 0
    // percent.
    return QuestTable{std::vector<int>(kQuestCount, 0), std::vector<int>(kQuestCount, 0)};
  }();
  return table;
}

}  // namespace quests
