// What the house advertisements show: the game's own missions and guns, taken from the mission
// tables and the armory catalogue, so an ad never promises something the game does not have.
#pragma once
#include <vector>

#include "engine/ads/house_network.h"

namespace content {

// One creative per mission of the tables and per gun of the catalogue, missions first, in order.
std::vector<gw::ads::HouseCreative> houseAdCreatives();

}  // namespace content
