// The autoplay bot in the armory and the quest list, as a thrifty player spends between missions.
// It claims every quest ready to claim (the top row of the list, again and again), then spends by
// one rule, all by touching the buttons:
// - carry the two owned guns whose bars (range + damage + accuracy, with their gains) are best,
//   the better one as primary;
// - then, again and again, the cheapest affordable of: the next upgrade of a carried gun (not at
//   level 0: a gun bought today gets level 1 for free at the menu's next start-up), a gun not yet
//   owned (cash or medals: the quests ask for kills with each), a grenade while fewer than
//   kGrenadesKept are saved (the bot throws them at groups), and the next medal upgrade of the
//   grenade, armor while fewer than kArmorKept are saved (the bot puts it on when a fight goes
//   badly: autoplay_screens.h), and the armor's next medal level while it holds armor; but with
//   no grenade saved at all, one grenade first, and then with no armor saved, one armor (the
//   cheaper buys would otherwise keep the cash below the armor's price for good). Cash is spent
//   only down to kCashReserve, kept for a health offer in the mission.
// After a result screen it goes home when a quest is ready or its rule has something to buy.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gw {
class World;
class Prefs;
}  // namespace gw

namespace content {
struct ArmoryCatalog;
}

namespace gw::app::autoplay {

inline constexpr int kCashReserve = 100;
inline constexpr int kGrenadesKept = 3;
inline constexpr int kArmorKept = 2;

// What the bot knows of its armory, read from the saved profile.
struct Loadout {
  int cash = 0, medals = 0;
  std::vector<bool> owned;  // shop gun g
  std::vector<int> level;   // upgrade level of gun g
  std::vector<int> bars;    // range + damage + accuracy of gun g with its gains
  int primary = 0, secondary = 1;
  int grenades = 0;
  int grenadeLevel = 1;
  int armor = 0;
  int armorLevel = 1;
};
Loadout readLoadout(const Prefs& store, const content::ArmoryCatalog& cat);

struct Purchase {
  enum class Kind { Primary, Secondary, Upgrade, BuyGun, Grenade, UpgradeGrenade, Armor, UpgradeArmor };
  Kind kind = Kind::Upgrade;
  int gun = -1;  // shop gun for Primary, Secondary, Upgrade, BuyGun
  int price = 0;
  bool cash = true;
  bool operator==(const Purchase&) const = default;
};
// The bot's next move in the armory by the rule above; nothing when it has nothing to do.
std::optional<Purchase> nextPurchase(const Loadout& l, const content::ArmoryCatalog& cat);

// Quests whose statistics reach their target and that are not claimed yet.
int questsReady(const Prefs& store);

// Whether a trip home is worth it now: a quest to claim or something to buy.
bool worthShopping(const Prefs& store);

struct ShopVisit {
  std::vector<std::string> bought;  // the guns' names as their tiles show them
  int claimed = 0;                  // quests claimed
  int cashSpent = 0;
  int medalsWon = 0;                  // claimed minus spent
  std::vector<std::string> upgraded;  // "SNIPER 2": a gun's name and its new level
  int grenades = 0;                   // grenades bought
  int grenadeLevel = 0;               // the grenade's level after the visit
  std::vector<std::string> carry;     // the primary's and the secondary's names after the visit
  int armor = 0;                      // armor bought
  int armorLevel = 0;                 // the armor's level after the visit
};

// In the menu's main panel: the quest list, then the armory, then back to the main panel.
ShopVisit visitShop(World& world, const std::function<void()>& step);

}  // namespace gw::app::autoplay
