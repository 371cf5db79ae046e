// The rewarded-ad offer popup: the offline message, the countdown in scaled and in real time, a
// load that fails during the countdown, and closing the popup.
#include <gtest/gtest.h>

#include "engine/ui/widgets.h"
#include "game/ads/RewardedAdTimer.h"
#include "tests/game_ads/game_ads_support.h"

namespace game_ads_test {
namespace {

// The countdown text is this prefix followed by a single digit, compared as a whole string in the
// tests below.
const std::string kWaiting = "Showing ad, please wait...\n\n";

// Builds the popup the timer works on: a root that carries the timer and a child panel holding the
// message and close button. Tests drive the timer through Load, ShowMessage and ClosePopup.
class Offer : public AdsWorld {
 protected:
  void SetUp() override {
    AdsWorld::SetUp();
    auto& popup = world->createObject("RewardedPopup");
    auto& panel = world->createObject("Panel", &popup);
    auto& message = world->createObject("Message", &panel);
    auto& close = world->createObject("Close", &panel);
    // Only the panel is hidden. The timer sits on the popup root, which stays active.
    panel.setActive(false);
    timer = &popup.addComponent<RewardedAdTimer>();
    timer->messageText = &message.addComponent<gw::ui::Text>();
    timer->closeButton = close.ref();
    timer->rewardedPanel = panel.ref();
    timer->system = &system;
    // Started last because it steps frames, and the timer's references must be in place before the
    // first of them.
    manager = &startManager();
  }
  std::string text() const { return timer->messageText->text; }
  bool panelOn() const { return timer->rewardedPanel->activeSelf(); }
  bool closeOn() const { return timer->closeButton->activeSelf(); }

  // The timer keeps a pointer to this; TearDown destroys the world, and the timer with it, before
  // the fixture's members go.
  gw::platform::System system;
  RewardedAdTimer* timer = nullptr;
  AdManager* manager = nullptr;
};

TEST_F(Offer, OfflineShowsTheMessageWithItsCloseButtonAndRequestsNothing) {
  system.setForceOffline(true);
  timer->Load();
  EXPECT_TRUE(panelOn());
  EXPECT_TRUE(closeOn());
  EXPECT_EQ(text(), "Ads not available, try again later");
  frames(3);
  EXPECT_FALSE(logged("Zuvo: rewarded ad new request created"));
}

// The parameter is the time scale. At 0 the game is frozen and the countdown must still run, so it
// has to count in real time.
class Countdown : public Offer, public ::testing::WithParamInterface<float> {};

TEST_P(Countdown, ShowsFiveToZeroOneSecondApartThenAsksForTheAd) {
  world->setTimeScale(GetParam());
  addListener();
  frame();
  timer->Load();
  const double opened = now();
  EXPECT_TRUE(panelOn());
  EXPECT_FALSE(closeOn());
  EXPECT_TRUE(logged("Zuvo: rewarded ad new request created"));

  std::vector<std::pair<std::string, double>> shown{{text(), 0.0}};
  // The limit of 10 seconds ends the loop if the popup never closes, and the assertion after it
  // then reports that.
  while (panelOn() && now() - opened < 10) {
    frame();
    // Records a text only when it changes, with the time since opening, so the list holds one
    // entry per digit.
    if (text() != shown.back().first) shown.emplace_back(text(), now() - opened);
  }
  ASSERT_FALSE(panelOn()) << "the popup was still open 10 s after it opened";
  const double closedAfter = now() - opened;
  ASSERT_EQ(shown.size(), 6u);
  // Entry 0 is "5" at 0 seconds and entry 5 is "0" at 5 seconds. The zero stays up for a full
  // second too, which is why the popup closes at 6.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(shown[i].first, kWaiting + std::to_string(5 - i));
    EXPECT_NEAR(shown[i].second, i, kDt + 1e-3);
  }
  EXPECT_NEAR(closedAfter, 6.0, kDt + 1e-3);
  EXPECT_FALSE(closeOn());
  frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"shown"}));  // loaded in time: handed to the SDK
}

INSTANTIATE_TEST_SUITE_P(TimeScales, Countdown, ::testing::Values(1.0f, 0.0f),
                         [](const auto& info) { return info.param == 0.0f ? "Frozen" : "Running"; });

TEST_F(Offer, AFailedLoadReportsAtOnceWhileTheCountdownGoesOn) {
  queue({{"queue", "rewarded"}, {"result", "fail"}});
  auto& managerSide = addListener();
  int failures = 0;
  // Stands in for the side that reacts to a failed reward: it counts the failure and puts its
  // message in the popup.
  managerSide.onReward = [&](bool earned) {
    if (earned) return;
    ++failures;
    timer->ShowMessage("Unable to load ad, try again later");
  };
  frame();
  timer->Load();
  frames(2);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(text(), "Unable to load ad, try again later");
  EXPECT_TRUE(closeOn());

  // The countdown was not stopped by the failure, so its next tick replaces the error message with
  // the digit 4.
  ASSERT_TRUE(framesUntil([&] { return text() == kWaiting + "4"; }, 10.0))
      << "the countdown never rewrote the message; it reads: " << text();
  EXPECT_TRUE(panelOn());
  ASSERT_TRUE(framesUntil([&] { return !panelOn(); }, 10.0)) << "the popup was still open 10 s on";
  EXPECT_TRUE(logged("Zuvo: rewarded ad not avaiable"));
  // The countdown ended by asking for an ad that never loaded. That refusal arrives one frame
  // later as a second failure, and its message opens the panel again.
  frame();
  EXPECT_EQ(failures, 2);
  EXPECT_TRUE(panelOn());
  EXPECT_EQ(text(), "Unable to load ad, try again later");
}

TEST_F(Offer, ClosingThePopupRestoresTheTimeScale) {
  timer->ShowMessage("Congratulations, you are rewarded with 3 medals");
  // Set right before closing, so the scale of 1 found afterwards can only come from ClosePopup.
  world->setTimeScale(0.0f);
  timer->ClosePopup();
  EXPECT_FALSE(panelOn());
  EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
}

}  // namespace
}  // namespace game_ads_test
