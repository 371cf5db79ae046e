/*
 * Runs one popup panel in two ways: as a countdown without a close button, and as a message with
 * one. Load chooses between them by reachability. The countdown asks the AdManager for an ad
 * before its first wait and has it shown after the last, so loading overlaps the waiting.
 */
#include "game/ads/RewardedAdTimer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/platform_service.h"
#include "game/ads/AdManager.h"

namespace {

void setActive(const gw::ObjectRef& object, bool on) {
  if (gw::Object* o = object.get()) o->setActive(on);
}

AdManager* adManager() {
  AdManager* m = AdManager::Instance.get();
  if (!m) gw::logLine("RewardedAdTimer: no AdManager has started");
  return m;
}

}  // namespace

void RewardedAdTimer::bind(gw::Binder<RewardedAdTimer>& b) {
  b.op("Load", &RewardedAdTimer::Load);
  b.op("ShowMessage", &RewardedAdTimer::ShowMessage);
  b.op("ClosePopup", &RewardedAdTimer::ClosePopup);
  b.field("messageText", &RewardedAdTimer::messageText);
  b.field("closeButton", &RewardedAdTimer::closeButton);
  b.field("rewardedPanel", &RewardedAdTimer::rewardedPanel);
}

bool RewardedAdTimer::reachable() const {
  if (system) return system->reachable();
  if (auto* platform = gw::platform::platformOf(world())) return platform->system.reachable();
  static const gw::platform::System processSystem;
  return processSystem.reachable();
}

void RewardedAdTimer::Load() {
  if (!reachable()) {
    ShowMessage("Ads not available, try again later");
    return;
  }
  setActive(rewardedPanel, true);
  // There is no closing during the countdown, which hides the panel itself at its end.
  setActive(closeButton, false);
  startRoutine("Countdown", Countdown());
}

gw::Routine RewardedAdTimer::Countdown() {
  if (AdManager* m = adManager()) m->LoadRewardedAd();
  // Shows 5, 4, 3, 2, 1 and 0 with a wait after each, hence six waits.
  int counter = 5;
  while (counter >= 0) {
    setMessage("Showing ad, please wait...\n\n" + std::to_string(counter));
    // Decided before every wait: a paused mission freezes scaled time, the offer must not.
    if (world().time().timeScale != 0.0f)
      co_await gw::WaitSeconds{1.0f};
    else
      co_await gw::WaitRealSeconds{1.0f};
    --counter;
  }
  setActive(rewardedPanel, false);
  // Looked up again, as the manager may have gone during the waits.
  if (AdManager* m = adManager()) m->ShowRewardedAd();
}

void RewardedAdTimer::ShowMessage(const std::string& message) {
  setActive(rewardedPanel, true);
  setMessage(message);
  setActive(closeButton, true);
}

void RewardedAdTimer::ClosePopup() {
  setActive(rewardedPanel, false);
  // Closing also ends a pause: scaled time runs at normal speed again, whatever it was before.
  world().setTimeScale(1.0f);
}

void RewardedAdTimer::setMessage(const std::string& message) {
  if (gw::ui::Text* t = messageText.get()) t->text = message;
}
