// The autoplay bot in the armory and the quest list, as a thrifty player spends between missions:
// it claims every quest ready to claim (the top row of the list, again and again), then buys the
// cheapest gun it can afford (cash or medals), one after another, all by touching the buttons.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace gw {
class World;
}

namespace gw::app::autoplay {

struct ShopVisit {
  std::vector<std::string> bought;  // the guns' names as their tiles show them
  int claimed = 0;                  // quests claimed
  int cashSpent = 0;
  int medalsWon = 0;  // claimed minus spent
};

// In the menu's main panel: the quest list, then the armory, then back to the main panel.
ShopVisit visitShop(World& world, const std::function<void()>& step);

}  // namespace gw::app::autoplay
