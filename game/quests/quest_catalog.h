// The catalogue of the hundred quests: what each one asks (its task text), which saved statistic
// measures it and how that becomes a percentage, and the targets and medal rewards from the data
// file content/data/quests.json.
//
// Quest n = 10 x row + column (row, column 0..9). N is the quest's target. Columns:
//   0 "Kill N Zombies"             "Total Enemies Kills In All Missions"
//   1 "Loyalty Bonus  N(MINUTE)"   "Total Time Played": whole minutes x 100 / N (single float)
//   2 "Clear Mission 1".."10"      best kills / kill target of mission row + 1, kept in -10..100
//   3 "N HeadShots"                "Total HeadShot"
//   4 "Sniper [N] Kills"           kills with the Sniper
//   5 "ShotGun [N] Kills" (rows 0-4), "M4 [N] Kills" (rows 5-9)
//   6 "AK-47 [N] Kills" (rows 0-4), "M9 [N] Kills" (rows 5-9, the M1911)
//   7 "MP5 [N] Kills" (rows 0-4), "FNP-90 [N] Kills" (rows 5-9)
//   8 "Clear Mission 11".."20"     as column 2 for mission row + 11
//   9 "DISTANCE SHOT N(METERS)"    "Total Distance Shot": metres of all killing shots together
// Unless stated otherwise p = S x 100 / N in 32-bit integers, truncated toward zero (S x 100
// saturates instead of wrapping), and p = 0 when N is 0.
//
// quests.json: { "Target": [100 whole numbers >= 0], "medal": [100 whole numbers >= 0] }, quest n
// at index n. A missing or mistyped field fails the load with one log line naming the file and the
// field ("Target[37]").
#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {
class Prefs;
}

namespace quests {

inline constexpr int kQuestCount = 100;

// The statistics the catalogue reads, taken from the saved profile once.
struct QuestStats {
  int kills = 0;         // "Total Enemies Kills In All Missions"
  int headShots = 0;     // "Total HeadShot"
  float timePlayed = 0;  // "Total Time Played", seconds
  int distance = 0;      // "Total Distance Shot", metres
  // Kills per weapon, in the kit's gun order: Sniper, M4, AK47, MP5, Shotgun, M1911, FNP.
  std::array<int, 7> weaponKills{};
};
QuestStats readQuestStats(const gw::Prefs& store);

// The kit's gun names the weapon columns read, in kit order (weapon number = index + 2).
const std::array<std::string_view, 7>& weaponKillNames();

// The task text of quest n with target N, spelt as the list shows it.
std::string questTaskText(int n, int target);

// The percentage of quest n. Nothing when the quest is a "Clear Mission" one whose mission has no
// kill target saved yet: its stored percentage is then left alone.
std::optional<int> questProgress(int n, int target, const QuestStats& stats, const gw::Prefs& store);

// S x 100 / N, truncated toward zero; 0 when N is 0. S x 100 saturates at the 32-bit range.
int percentOf(int value, int target);
// Whole minutes of `seconds` x 100 / N in single precision, truncated; 0 when N is 0.
int loyaltyPercent(float seconds, int target);

struct QuestTable {
  std::vector<int> Target;
  std::vector<int> medal;
};
// Parses a quests file's text; `fileName` only names it in the log line.
std::optional<QuestTable> parseQuestTable(std::string_view text, std::string_view fileName);
std::optional<QuestTable> loadQuestTable(const std::filesystem::path& file);
// The shipped table, read once per process; a table of zeros (and its one log line) when broken.
const QuestTable& shippedQuestTable();

// The "00" pattern: at least two digits (3 -> "03", 12 -> "12", 123 -> "123").
std::string twoDigits(int n);

}  // namespace quests
