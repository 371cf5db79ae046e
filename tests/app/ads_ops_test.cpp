// The driver's {"op":"ads"} reaches the scripted network and answers its reply.
#include <gtest/gtest.h>

#include "app/ads_ops.h"
#include "app/driver.h"
#include "engine/ads/ads.h"
#include "engine/core/main_thread_queue.h"

namespace {

// Sends ads requests to a driver in the same process, with no child game, and checks both
// outcomes: a refusal while the House network is configured, then real replies once the Scripted
// one is.
TEST(AdsOp, ForwardsTheCommandAndAnswersTheNetworksReply) {
  gw::World world;
  gw::app::Driver driver(world);
  gw::app::addAdsOps(driver);

  gw::ads::SdkSettings house;
  house.network = gw::ads::NetworkKind::House;
  gw::ads::MobileAds::configure(house);
  auto offline = driver.handle({{"op", "ads"}, {"state", true}});
  EXPECT_FALSE(offline["ok"].get<bool>());

  gw::ads::SdkSettings scripted;
  scripted.network = gw::ads::NetworkKind::Scripted;
  gw::ads::MobileAds::configure(scripted);
  auto queued = driver.handle({{"op", "ads"}, {"queue", "rewarded"}, {"result", "fail"}});
  EXPECT_TRUE(queued["ok"].get<bool>()) << queued;
  EXPECT_EQ(queued["queued"]["rewarded"]["load"], 1);
  // Nothing has been shown yet, so there is no ad to close and the network's refusal must come
  // back with its error.
  auto refused = driver.handle({{"op", "ads"}, {"act", "close"}});
  EXPECT_FALSE(refused["ok"].get<bool>());
  EXPECT_TRUE(refused.contains("error"));

  // Both are shared by the whole process: emptied here, they carry nothing into a later test.
  gw::ads::MobileAds::shutdown();
  gw::mainThreadQueue().drain();
}

}  // namespace
