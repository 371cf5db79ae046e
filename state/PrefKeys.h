// Every saved-profile key, spelled once. Fixed keys are constants; keys built at run time are their
// fixed part followed directly by the decimal number (no leading zeros) or the name.
#pragma once
#include <string>
#include <string_view>

namespace PrefKeys {

inline constexpr std::string_view TotalDoller = "TotalDoller";
inline constexpr std::string_view TotalMedal = "TotalMedal";
inline constexpr std::string_view TotalGarnade = "TotalGarnade";
inline constexpr std::string_view TotalArmor = "TotalArmor";
inline constexpr std::string_view upgradegrenade = "upgradegrenade";
inline constexpr std::string_view upgradearmor = "upgradearmor";
inline constexpr std::string_view Primary = "Primary";
inline constexpr std::string_view Secandary = "Secandary";
inline constexpr std::string_view Total_unlock_levels = "Total_unlock_levels";
// Only its presence counts.
inline constexpr std::string_view TutotialComplete = "TutotialComplete";
inline constexpr std::string_view TotalEnemiesKillsInAllMissions = "Total Enemies Kills In All Missions";
// A float key.
inline constexpr std::string_view TotalTimePlayed = "Total Time Played";
inline constexpr std::string_view TotalDistanceShot = "Total Distance Shot";
inline constexpr std::string_view sound = "sound";
inline constexpr std::string_view music = "music";
inline constexpr std::string_view autoshoot = "autoshoot";
inline constexpr std::string_view lowquality = "lowquality";
// A float key.
inline constexpr std::string_view sensivity = "sensivity";
// Read by the kit's own menu; nothing writes it.
inline constexpr std::string_view GameType = "Game Type";
// The head zone's hit count, the one Total(area) key read by name.
inline constexpr std::string_view TotalHeadShot = "Total HeadShot";

// Seeing and hearing (the "opt_" prefix keeps them apart from the game's own keys): integers
// 0/1 for the switches, floats for the volumes (0..1) and the HUD's scale (0.75..1.2).
inline constexpr std::string_view opt_colour_safe = "opt_colour_safe";
inline constexpr std::string_view opt_captions = "opt_captions";
inline constexpr std::string_view opt_volume_master = "opt_volume_master";
inline constexpr std::string_view opt_volume_effects = "opt_volume_effects";
inline constexpr std::string_view opt_volume_music = "opt_volume_music";
inline constexpr std::string_view opt_hud_scale = "opt_hud_scale";

// Shop gun n (0-based): owned flag, upgrade level and the bars shown after upgrades.
std::string IsGunBuyed(int n);
std::string upgrade(int n);
std::string PlusRange(int n);
std::string PlusDamage(int n);
std::string PlusAccuracy(int n);
// Mission button n (0-based).
std::string Star(int n);
// Mission n: best kill count ("...Mission3", no blank) and kill target ("...Mission 3").
std::string TotalEnemiesKillInMission(int n);
std::string TotalEnemyInMission(int n);
// Kills with the weapon of that name ("Total Enemies Kills By Weapon Sniper").
std::string TotalEnemiesKillsByWeapon(std::string_view weaponName);
// Hits of the hit zone of that name ("Total HeadShot").
std::string Total(std::string_view area);
// Quest n (0-based): claimed flag and last computed progress ("Temp_percentage =3").
std::string TaskCompleted(int n);
std::string Temp_percentage(int n);

}  // namespace PrefKeys
