#include "app/autoplay_shop.h"

#include <cstdlib>

#include "app/autoplay_screens.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/widgets.h"

namespace gw::app::autoplay {

namespace {

constexpr int kReactionFrames = 18;

bool up(const Object* o) { return o && o->activeInHierarchy(); }

// A touch, then a player's reading time.
bool tap(World& world, const std::string& path, const std::function<void()>& step) {
  Object* o = world.findPath(path);
  if (!up(o) || !touchable(world, *o) || !touch(world, *o)) return false;
  for (int f = 0; f < kReactionFrames; ++f) step();
  return true;
}

std::string textAt(World& world, const std::string& path) {
  Object* o = world.findPath(path);
  auto* t = o ? o->getComponent<ui::Text>() : nullptr;
  return t ? t->text : std::string();
}

}  // namespace

ShopVisit visitShop(World& world, const std::function<void()>& step) {
  ShopVisit v;
  const int cash0 = prefs().getInt("TotalDoller"), medals0 = prefs().getInt("TotalMedal");
  // Quests first: their medals may buy a gun.
  if (tap(world, "Menu Canvas/MainMenu/Quests", step)) {
    for (int i = 0; i < 100 && tap(world, "Menu Canvas/Quest/List/quest1 (1)/Claim", step); ++i) ++v.claimed;
    tap(world, "Menu Canvas/Quest/Back", step);
  }
  const int medalsClaimed = prefs().getInt("TotalMedal") - medals0;
  if (tap(world, "Menu Canvas/MainMenu/Armory", step)) {
    for (int round = 0; round < 7; ++round) {
      int best = -1, bestPrice = 0;
      for (int g = 0; g < 7; ++g) {
        const std::string tile = "Menu Canvas/Shop/Armory/Tiles/Tile " + std::to_string(g + 1);
        if (!up(world.findPath(tile + "/lock"))) continue;  // owned
        const int price = std::atoi(textAt(world, tile + "/price/Text").c_str());
        const bool cash = textAt(world, tile + "/price/Sign") == "$";
        const int purse = prefs().getInt(cash ? "TotalDoller" : "TotalMedal");
        if (price <= purse && (best < 0 || price < bestPrice)) {
          best = g;
          bestPrice = price;
        }
      }
      if (best < 0) break;
      const std::string tile = "Menu Canvas/Shop/Armory/Tiles/Tile " + std::to_string(best + 1);
      if (!tap(world, tile, step) || !tap(world, "Menu Canvas/Shop/Armory/Stats/BtnGuns/Buy", step) ||
          !tap(world, "Menu Canvas/Shop/SWantoBuyGun/Panel/Yes", step))
        break;
      v.bought.push_back(textAt(world, tile + "/Name"));
    }
    tap(world, "Menu Canvas/Shop/Back", step);
  }
  v.cashSpent = cash0 - prefs().getInt("TotalDoller");
  v.medalsWon = prefs().getInt("TotalMedal") - medals0;
  (void)medalsClaimed;
  return v;
}

}  // namespace gw::app::autoplay
