// Driver op over the scripted ad network: {"op":"ads", ...} passes the rest of the request to the
// network's command surface (engine/ads/scripted_network.h) and answers its reply.
#pragma once

namespace gw::app {
class Driver;
void addAdsOps(Driver& driver);
}  // namespace gw::app
