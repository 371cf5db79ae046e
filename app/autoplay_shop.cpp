/*
 * Spends the bot's cash and medals in the menu by repeating one cycle. readLoadout() takes a
 * snapshot of the saved profile, nextPurchase() picks a single move from it, perform() touches the
 * buttons for that move, and done() compares a second snapshot with the first to see that it
 * happened. visitShop() runs the cycle after claiming quests, until there is no move left or one
 * fails. The choice itself touches neither the screen nor the store, so worthShopping() can ask
 * the same rule before a trip home.
 */
#include "app/autoplay_shop.h"

#include <algorithm>

#include "app/autoplay_screens.h"
#include "content/armory_data.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/widgets.h"
#include "game/quests/quest_catalog.h"
#include "state/PrefKeys.h"

namespace gw::app::autoplay {

namespace {

// How many times step runs after a touch that was taken.
constexpr int kReactionFrames = 18;
// Guns, grenade and armor are upgraded from levels 1 to 3; at 4 nothing more is offered.
constexpr int kTopLevel = 4;
constexpr int kMostMoves = 60;  // more than the armory can sell in one visit
constexpr const char* kShop = "Menu Canvas/Shop/";
constexpr const char* kStats = "Menu Canvas/Shop/Armory/Stats/";
constexpr int kGrenadeTile = 8;  // after the seven guns
constexpr int kArmorTile = 9;

// Reads a table without trusting the index: a negative one, such as the gun of a grenade purchase,
// or one past the end gives the fallback.
template <class T>
T at(const std::vector<T>& v, int i, T fallback = T()) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : fallback;
}

bool up(const Object* o) { return o && o->activeInHierarchy(); }

// A touch, then a player's reading time.
bool tap(World& world, const std::string& path, const std::function<void()>& step) {
  Object* o = world.findPath(path);
  // The button must be active, uncovered and actually reached. If any of these fails, no step runs
  // and the caller learns that the move stopped here.
  if (!up(o) || !touchable(world, *o) || !touch(world, *o)) return false;
  // The steps run before returning, so a panel opened by this touch has time to appear before the
  // next path is looked up.
  for (int f = 0; f < kReactionFrames; ++f) step();
  return true;
}

std::string tilePath(int tile) { return "Menu Canvas/Shop/Armory/Tiles/Tile " + std::to_string(tile); }

// Gives an empty string when the object or its text is missing.
std::string textAt(World& world, const std::string& path) {
  Object* o = world.findPath(path);
  auto* t = o ? o->getComponent<ui::Text>() : nullptr;
  return t ? t->text : std::string();
}

// The touches of one move, in order; false when one did not take.
bool perform(World& world, const Purchase& p, const std::function<void()>& step) {
  using K = Purchase::Kind;
  const bool grenade = p.kind == K::Grenade || p.kind == K::UpgradeGrenade;
  const bool armor = p.kind == K::Armor || p.kind == K::UpgradeArmor;
  // Shop guns count from 0 and tiles from 1, so gun 2 is on "Tile 3".
  const std::string tile = tilePath(grenade ? kGrenadeTile : armor ? kArmorTile : p.gun + 1);
  // The tile has to be touched first: the button paths under Stats name no gun, so they act on the
  // selected tile.
  if (!tap(world, tile, step)) return false;
  switch (p.kind) {
    case Purchase::Kind::Primary:
      return tap(world, std::string(kStats) + "primary", step);
    case Purchase::Kind::Secondary:
      return tap(world, std::string(kStats) + "secondary", step);
    case Purchase::Kind::Upgrade:
      // The confirmation is tried only once the first button took the touch, and the move fails if
      // its Yes cannot be reached. The other purchases below work the same way.
      return tap(world, std::string(kStats) + "BtnGuns/upgrade", step) &&
             tap(world, std::string(kShop) + "SWantoUpgradeGun/Panel/Yes", step);
    case Purchase::Kind::BuyGun:
      return tap(world, std::string(kStats) + "BtnGuns/Buy", step) &&
             tap(world, std::string(kShop) + "SWantoBuyGun/Panel/Yes", step);
    case Purchase::Kind::Grenade:
    case Purchase::Kind::Armor:
      return tap(world, std::string(kStats) + "BtnOtherItem/BuyItem", step) &&
             tap(world, std::string(kShop) + "SWantoBuyOtherItem/Panel/Yes", step);
    case Purchase::Kind::UpgradeGrenade:
    case Purchase::Kind::UpgradeArmor:
      return tap(world, std::string(kStats) + "BtnOtherItem/ItemUpgrade", step) &&
             tap(world, std::string(kShop) + "SWantoUpgradeItem/Panel/Yes", step);
  }
  return false;
}

// Whether the store shows the move done.
bool done(const Loadout& before, const Loadout& after, const Purchase& p) {
  // A touch can be taken without a sale, so the saved profile decides. Counts and levels must rise
  // by exactly one: an upgrade from level 2 has to read 3 afterwards.
  switch (p.kind) {
    case Purchase::Kind::Primary:
      return after.primary == p.gun;
    case Purchase::Kind::Secondary:
      return after.secondary == p.gun;
    case Purchase::Kind::Upgrade:
      return at(after.level, p.gun) == at(before.level, p.gun) + 1;
    case Purchase::Kind::BuyGun:
      return at(after.owned, p.gun);
    case Purchase::Kind::Grenade:
      return after.grenades == before.grenades + 1;
    case Purchase::Kind::UpgradeGrenade:
      return after.grenadeLevel == before.grenadeLevel + 1;
    case Purchase::Kind::Armor:
      return after.armor == before.armor + 1;
    case Purchase::Kind::UpgradeArmor:
      return after.armorLevel == before.armorLevel + 1;
  }
  return false;
}

}  // namespace

// The three gun lists get one entry per gun name in the catalogue, so they share one index and
// length.
Loadout readLoadout(const Prefs& store, const content::ArmoryCatalog& cat) {
  Loadout l;
  l.cash = store.getInt(PrefKeys::TotalDoller);
  l.medals = store.getInt(PrefKeys::TotalMedal);
  const int guns = static_cast<int>(cat.GunName.size());
  for (int g = 0; g < guns; ++g) {
    // The two starting guns are owned whether or not the menu has written it yet.
    l.owned.push_back(g < 2 || store.getInt(PrefKeys::IsGunBuyed(g)) != 0);
    // An unsaved level reads as 1 for the two starting guns and 0 for the others.
    l.level.push_back(store.getInt(PrefKeys::upgrade(g), g < 2 ? 1 : 0));
    // Base values and saved gains are added into one score: 40 + 30 + 20 with gains of 5, 0 and 0
    // make 95.
    l.bars.push_back(at(cat.range, g) + at(cat.damage, g) + at(cat.accuracy, g) +
                     store.getInt(PrefKeys::PlusRange(g)) + store.getInt(PrefKeys::PlusDamage(g)) +
                     store.getInt(PrefKeys::PlusAccuracy(g)));
  }
  l.primary = store.getInt(PrefKeys::Primary);
  l.secondary = store.getInt(PrefKeys::Secandary, 1);
  l.grenades = store.getInt(PrefKeys::TotalGarnade);
  l.grenadeLevel = store.getInt(PrefKeys::upgradegrenade, 1);
  l.armor = store.getInt(PrefKeys::TotalArmor);
  l.armorLevel = store.getInt(PrefKeys::upgradearmor, 1);
  return l;
}

// Returns one move at a time; the caller carries it out, reads the loadout again and asks anew.
// For example, with gun 0 (90 bars) as primary and gun 1 (70) as secondary, a newly owned gun 2
// with 95 first becomes primary. Once the store shows that, gun 0 beats gun 1 and becomes
// secondary.
std::optional<Purchase> nextPurchase(const Loadout& l, const content::ArmoryCatalog& cat) {
  using K = Purchase::Kind;
  const int guns = static_cast<int>(l.owned.size());
  auto owned = [&](int g) { return g >= 0 && g < guns && l.owned[static_cast<std::size_t>(g)]; };
  // A gun not owned scores -1, so an owned gun wins over a slot that names one the bot does not
  // have.
  auto bars = [&](int g) { return owned(g) ? at(l.bars, g) : -1; };
  // The two best owned guns in hand first: a gun better than the one in its place takes it.
  int best = l.primary;
  // Only a strictly better gun replaces the current one, so equal guns are not swapped back and
  // forth.
  for (int g = 0; g < guns; ++g)
    if (owned(g) && bars(g) > bars(best)) best = g;
  if (best != l.primary) return Purchase{K::Primary, best, 0, true};
  // If both slots name the same gun, the search starts from none, and another owned gun can take
  // the second place.
  int second = l.secondary == l.primary ? -1 : l.secondary;
  for (int g = 0; g < guns; ++g)
    if (g != l.primary && owned(g) && bars(g) > bars(second)) second = g;
  if (second >= 0 && second != l.secondary) return Purchase{K::Secondary, second, 0, true};

  // Then the cheapest affordable of everything on the list, earlier entries first at equal price;
  // with no grenade or no armor saved at all, one of each comes before anything else.
  std::optional<Purchase> pick;
  // Cash must leave the reserve untouched, so a price of 250 needs 350 in hand. Medals may be
  // spent to the last one.
  auto affordable = [&](const Purchase& p) {
    return p.cash ? l.cash - p.price >= kCashReserve : l.medals >= p.price;
  };
  // Cash and medal prices are compared as plain numbers: an upgrade for 5 medals goes before a gun
  // for 200 cash. Only a lower price replaces the pick, which is why the order of the calls below
  // settles ties.
  auto consider = [&](Purchase p) {
    if (affordable(p) && (!pick || p.price < pick->price)) pick = p;
  };
  // When it cannot be paid for, the choice goes on to the armor and then to the general list.
  if (const Purchase grenade{K::Grenade, -1, cat.grenadePrice, true}; l.grenades <= 0 && affordable(grenade))
    return grenade;
  if (const Purchase armor{K::Armor, -1, cat.ArmorPrice, true}; l.armor <= 0 && affordable(armor))
    return armor;
  // The price is looked up by the current level, so going from 2 to 3 costs entry 2 of the table.
  for (int g : {l.primary, l.secondary}) {
    const int level = at(l.level, g);
    if (owned(g) && level >= 1 && level < kTopLevel)
      consider({K::Upgrade, g, at(cat.upgradePrice, level), true});
    // Both slots hold the same gun, which has just been considered.
    if (l.secondary == l.primary) break;
  }
  // The catalogue's flag decides between cash and medals; a gun without a flag is sold for cash.
  for (int g = 0; g < guns; ++g)
    if (!owned(g)) consider({K::BuyGun, g, at(cat.GunPrice, g), at(cat.IsBuyedByDoller, g, true)});
  if (l.grenades < kGrenadesKept) consider({K::Grenade, -1, cat.grenadePrice, true});
  // Grenade and armor levels share one price table, read by current level and paid in medals.
  if (l.grenadeLevel >= 1 && l.grenadeLevel < kTopLevel)
    consider({K::UpgradeGrenade, -1, at(cat.OtherItemPrice, l.grenadeLevel), false});
  if (l.armor < kArmorKept) consider({K::Armor, -1, cat.ArmorPrice, true});
  // Its levels only while it holds armor to wear.
  if (l.armor > 0 && l.armorLevel >= 1 && l.armorLevel < kTopLevel)
    consider({K::UpgradeArmor, -1, at(cat.OtherItemPrice, l.armorLevel), false});
  // Stays empty when nothing wanted is affordable, which ends the visit.
  return pick;
}

int questsReady(const Prefs& store) {
  const quests::QuestTable& table = quests::shippedQuestTable();
  const quests::QuestStats stats = quests::readQuestStats(store);
  int ready = 0;
  for (int n = 0; n < quests::kQuestCount; ++n) {
    if (store.getInt(PrefKeys::TaskCompleted(n)) != 0) continue;
    // Where no progress can be worked out from the statistics, the saved percentage is used.
    const int p = quests::questProgress(n, at(table.Target, n), stats, store)
                      .value_or(store.getInt(PrefKeys::Temp_percentage(n)));
    if (p >= 100) ++ready;
  }
  return ready;
}

// A free change of the carried guns counts as a reason too, since nextPurchase() returns it like a
// purchase.
bool worthShopping(const Prefs& store) {
  if (questsReady(store) > 0) return true;
  const std::optional<Purchase> p =
      nextPurchase(readLoadout(store, content::armoryCatalog()), content::armoryCatalog());
  return p.has_value();
}

// Must start in the menu's main panel, where the Quests and Armory buttons can be touched. A part
// whose button does not take the touch is skipped.
ShopVisit visitShop(World& world, const std::function<void()>& step) {
  ShopVisit v;
  const content::ArmoryCatalog& cat = content::armoryCatalog();
  // Read before any claim, so the medal result is net: starting with 4, claiming 6 and spending 5
  // reports 1.
  const int cash0 = prefs().getInt(PrefKeys::TotalDoller), medals0 = prefs().getInt(PrefKeys::TotalMedal);
  // Quests first: their medals may buy something.
  if (tap(world, "Menu Canvas/MainMenu/Quests", step)) {
    // The same row is claimed each time. The loop ends when its Claim button no longer takes a
    // touch, or after as many claims as there are quests.
    for (int i = 0; i < quests::kQuestCount && tap(world, "Menu Canvas/Quest/List/quest1 (1)/Claim", step);
         ++i)
      ++v.claimed;
    tap(world, "Menu Canvas/Quest/Back", step);
  }
  if (tap(world, "Menu Canvas/MainMenu/Armory", step)) {
    for (int move = 0; move < kMostMoves; ++move) {
      // Read afresh for each move, because the last one changed cash, levels or carried guns.
      const Loadout before = readLoadout(prefs(), cat);
      const std::optional<Purchase> p = nextPurchase(before, cat);
      if (!p) break;
      const bool touched = perform(world, *p, step);
      const Loadout after = readLoadout(prefs(), cat);
      // Stopping here matters: the unchanged loadout would lead to the same move again, up to
      // kMostMoves times.
      if (!touched || !done(before, after, *p)) {
        // Whatever panel is up (the lack-of-money one, a confirmation), close it and stop.
        tap(world, std::string(kShop) + "LOfMondy/Panel/OK", step);
        logLine("autoplay: the armory did not take move " + std::to_string(static_cast<int>(p->kind)) +
                " on gun " + std::to_string(p->gun));
        break;
      }
      // Empty for grenade and armor moves, whose gun is -1; only upgrades use it.
      const std::string name = at(cat.GunName, p->gun);
      if (p->kind == Purchase::Kind::BuyGun)
        v.bought.push_back(textAt(world, tilePath(p->gun + 1) + "/Name"));
      if (p->kind == Purchase::Kind::Upgrade)
        v.upgraded.push_back(name + " " + std::to_string(at(after.level, p->gun)));
      if (p->kind == Purchase::Kind::Grenade) ++v.grenades;
      if (p->kind == Purchase::Kind::Armor) ++v.armor;
    }
    tap(world, std::string(kShop) + "Back", step);
  }
  // Read once more after the last move, so the levels and carried guns are right even if the
  // armory was never opened.
  const Loadout end = readLoadout(prefs(), cat);
  v.grenadeLevel = end.grenadeLevel;
  v.armorLevel = end.armorLevel;
  v.carry = {at(cat.GunName, end.primary), at(cat.GunName, end.secondary)};
  v.cashSpent = cash0 - prefs().getInt(PrefKeys::TotalDoller);
  v.medalsWon = prefs().getInt(PrefKeys::TotalMedal) - medals0;
  return v;
}

}  // namespace gw::app::autoplay
