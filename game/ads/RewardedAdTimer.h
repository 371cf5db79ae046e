// The rewarded-ad offer popup: checks the network, counts down six seconds while the ad loads (in
// real time when time is frozen), then asks the ad manager to show the ad. The scene managers put
// the outcome into the same popup with ShowMessage.
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "engine/platform/system.h"
#include "engine/ui/widgets.h"

class RewardedAdTimer : public gw::Behaviour {
  GW_COMPONENT(RewardedAdTimer, gw::Behaviour)

 public:
  gw::Ref<gw::ui::Text> messageText;
  gw::ObjectRef closeButton;
  gw::ObjectRef rewardedPanel;
  // Where reachability comes from; null means the world's platform service (or, without one, the
  // process's own check). Not a scene setting: a test may put its System here.
  gw::platform::System* system = nullptr;

  void Load();
  void ShowMessage(const std::string& message);
  void ClosePopup();

  static void bind(gw::Binder<RewardedAdTimer>& b);

 private:
  gw::Routine Countdown();
  void setMessage(const std::string& message);
  bool reachable() const;
};
