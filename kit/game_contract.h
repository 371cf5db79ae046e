// The kit's contract with the game: every type, operation and field of the game's that the kit
// reaches by name, because the kit sits below the game and cannot include it. The kit's by-name
// calls spell them from here only, and the names are checked against the reflection registry
// whenever a scene is built (installContractCheck): a name the game renamed, or one misspelt here,
// is one loud log line at scene build instead of a call skipped in silence. What the kit can use
// as a type (its own NpcAgent interface, the minimap marker) it uses directly and is not listed.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"

namespace gw {
class World;
}

namespace kit::contract {

// An operation the kit calls by name, with the argument it passes.
struct Op {
  std::string_view type;
  std::string_view name;
  gw::ArgKind arg = gw::ArgKind::None;
};
// A field the kit writes by name.
struct Field {
  std::string_view type;
  std::string_view name;
};

// The game's types.
inline constexpr std::string_view kHostage = "Hostage";           // a character to rescue
inline constexpr std::string_view kZombie = "AI_For_Zombie";      // a zombie's controller
inline constexpr std::string_view kHeadZone = "HeadShoot";        // a zombie's head hit zone
inline constexpr std::string_view kBlastZone = "Sample";          // a zombie's blast hit zone
inline constexpr std::string_view kComputer = "ComputerDestroy";  // a computer to shoot
inline constexpr std::string_view kBomber = "Suicide";            // a suicide bomber
inline constexpr std::string_view kHealthBar = "FacingtoCanera";  // the bar over an NPC's head

// What the kit calls and writes.
inline constexpr Op kRescueHostage{kHostage, "Rescue_hostage"};
inline constexpr Op kHostageShot{kHostage, "Die"};
inline constexpr Op kZombieDamage{kZombie, "ApplyDemange", gw::ArgKind::Float};
inline constexpr Op kHeadShot{kHeadZone, "HeadShotf", gw::ArgKind::Float};
inline constexpr Op kBlastDamage{kBlastZone, "applyDamage", gw::ArgKind::Float};
inline constexpr Op kComputerShot{kComputer, "FireAtComputer"};
inline constexpr Op kBomberShot{kBomber, "Attack"};
inline constexpr Op kHealthBarSet{kHealthBar, "powerbarset", gw::ArgKind::Float};
inline constexpr Field kHealthBarTotal{kHealthBar, "TotalPoint"};

// The whole contract, as checked.
struct Names {
  std::span<const std::string_view> types;
  std::span<const Op> ops;
  std::span<const Field> fields;
};
inline constexpr std::array kTypes{
    kHostage};  // found by type alone (the types of ops and fields are implied)
inline constexpr std::array kOps{kRescueHostage, kHostageShot,  kZombieDamage, kHeadShot,
                                 kBlastDamage,   kComputerShot, kBomberShot,   kHealthBarSet};
inline constexpr std::array kFields{kHealthBarTotal};
inline constexpr Names kNames{kTypes, kOps, kFields};

// One line per name that does not resolve in the reflection registry (a missing type, a missing
// operation or one taking another argument, a missing or read-only field); empty when all do.
std::vector<std::string> check(const Names& names = kNames);

// After every scene switch of `world`, checks `names` and logs each fault in one line (once per
// process for each fault).
void installContractCheck(gw::World& world, const Names& names = kNames);

}  // namespace kit::contract
