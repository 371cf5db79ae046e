// End-to-end: the rewarded offer of the gameplay scene on the scripted ad network. The popup opens,
// counts down, the ad is watched to the end through the driver's ads op, and the mission manager
// (the offer's subscriber) pays the cash reward.
#include <gtest/gtest.h>

#include "state/scene_names.h"
#include "tests/app/driven_game.h"

namespace {

using gw::testing::DrivenGame;
using nlohmann::json;

constexpr const char* kPopup = "Popup Canvas/RewardedAd";

std::string popupMessage(DrivenGame& g) {
  json v = g.get(kPopup, "RewardedAdTimer", "messageText")["value"];
  return v.is_string() ? v.get<std::string>() : std::string();
}

// The SDK reports from its own thread in wall-clock time while the driver steps frames at once:
// wait (stepping `framesPerPoll` frames between looks) until the log shows `text`.
bool waitForLine(DrivenGame& g, const std::string& text, int framesPerPoll) {
  int since = 0;
  for (int i = 0; i < 1000; ++i) {
    json log = g.ask({{"op", "log"}, {"since", since}});
    for (const json& line : log["lines"])
      if (line == text) return true;
    since = log.value("next", since);
    if (framesPerPoll > 0) g.frames(framesPerPoll);
    usleep(5000);
  }
  return false;
}

TEST(AdsOffer, CountsDownShowsTheAdAndTheEarnedRewardReachesTheManager) {
  DrivenGame g({"--ads", "scripted", "--profile", gw::testing::freshProfileDir("gravewick-ads"), "--scene",
                scene::kLevel});
  ASSERT_TRUE(waitForLine(g, "Zuvo: ad mob is initialized", 1));
  const int cashBefore = g.prefInt("TotalDoller");

  ASSERT_EQ(g.call(scene::kMissionManager, "GP_manager", "LoadRewardedAd", {"cash"})["ok"], true);
  g.frames(1);
  EXPECT_EQ(popupMessage(g), "Showing ad, please wait...\n\n5");
  ASSERT_TRUE(waitForLine(g, "ZUVO: HandleRewardedAdLoaded event received", 0));
  g.advance(3.0);
  EXPECT_EQ(popupMessage(g), "Showing ad, please wait...\n\n2");
  g.advance(3.5);
  json state = g.ask({{"op", "ads"}, {"state", true}});
  ASSERT_TRUE(state["showing"].is_object()) << state.dump();
  EXPECT_EQ(state["showing"]["format"], "rewarded");
  EXPECT_EQ(g.prefInt("TotalDoller"), cashBefore);

  EXPECT_EQ(g.ask({{"op", "ads"}, {"act", "earn"}})["ok"], true);
  EXPECT_EQ(g.ask({{"op", "ads"}, {"act", "close"}})["ok"], true);
  g.frames(3);
  EXPECT_EQ(g.prefInt("TotalDoller"), cashBefore + 30);
  EXPECT_EQ(popupMessage(g), "Congratulations, you are rewarded with cash bonus of 30");
  // The grant freezes time 0.25 s later, under the message.
  g.advance(0.5);
  EXPECT_EQ(g.ask({{"op", "time"}})["scale"], 0.0);
}

TEST(AdsOffer, OfflineTheOfferSaysSoAndNothingIsShown) {
  DrivenGame g({"--ads", "scripted", "--offline", "--profile", gw::testing::freshProfileDir("gravewick-ads"),
                "--scene", scene::kLevel});
  g.frames(10);
  g.call(scene::kMissionManager, "GP_manager", "LoadRewardedAd", {"cash"});
  g.frames(1);
  EXPECT_EQ(popupMessage(g), "Ads not available, try again later");
  g.advance(7.0);
  EXPECT_TRUE(g.ask({{"op", "ads"}, {"state", true}})["showing"].is_null());
}

}  // namespace
