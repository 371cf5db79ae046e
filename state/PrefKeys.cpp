/*
 * Builds the numbered and named profile keys by joining a fixed part to a number or name, with
 * nothing put between them.
 */
#include "state/PrefKeys.h"

namespace PrefKeys {
namespace {
std::string join(std::string_view fixed, std::string_view tail) {
  std::string key;
  key.reserve(fixed.size() + tail.size());
  key.append(fixed).append(tail);
  return key;
}
// The temporary string from to_string lives until the inner join returns its own copy, so the view
// of it stays valid.
std::string join(std::string_view fixed, int n) { return join(fixed, std::to_string(n)); }
}  // namespace

std::string IsGunBuyed(int n) { return join("IsGunBuyed", n); }
std::string upgrade(int n) { return join("upgrade", n); }
std::string PlusRange(int n) { return join("PlusRange", n); }
std::string PlusDamage(int n) { return join("PlusDamage", n); }
std::string PlusAccuracy(int n) { return join("PlusAccuracy", n); }
// The blank belongs to the key: Star(3) is "Star 3", while upgrade(3) is "upgrade3". Changing a
// fixed part would leave values already saved under it unread.
std::string Star(int n) { return join("Star ", n); }
std::string TotalEnemiesKillInMission(int n) { return join("Total Enemies Kill In Mission", n); }
std::string TotalEnemyInMission(int n) { return join("Total Enemy In Mission ", n); }
std::string TotalEnemiesKillsByWeapon(std::string_view weaponName) {
  return join("Total Enemies Kills By Weapon ", weaponName);
}
std::string Total(std::string_view area) { return join("Total ", area); }
std::string TaskCompleted(int n) { return join("TaskCompleted", n); }
std::string Temp_percentage(int n) { return join("Temp_percentage =", n); }

}  // namespace PrefKeys
