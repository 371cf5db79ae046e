// The mission loader on the menu manager's object: a mission's selection (an interstitial first
// when the device is online), the session fields the gameplay scene starts from, and the
// asynchronous load of the gameplay scene with the chosen entry's progress bar following it.
//
// Rules:
// - One selection at a time: a tap while a selection waits for its interstitial or loads is
//   ignored (one log line).
// - The ad manager raises no interstitial event when it has no interstitial ready at the request,
//   so such a selection goes on to the load by itself `interstitialWait` real seconds later.
#pragma once
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"

class AllMissionInfo;
namespace gw::platform {
class System;
}

class Loading : public gw::Behaviour {
  GW_COMPONENT(Loading, gw::Behaviour)

 public:
  std::shared_ptr<const gw::AsyncLoad> async;
  bool is_open_scene = false;
  gw::Ref<AllMissionInfo> info;
  int levelname = 0;
  // Real seconds a selection without a ready interstitial waits before it loads (an event that
  // still comes meanwhile loads at once).
  float interstitialWait = 0.5f;
  // Where reachability comes from; null means the world's platform service. Not a scene setting.
  gw::platform::System* system = nullptr;

  void LoadLevel(int levelname);
  void OnInterstitialEventResponse();
  void LoadSelectedLevel();
  gw::Routine LoadScene(std::string levelname);

  // A selection is waiting for its interstitial.
  bool waitingForAd() const { return waiting_; }

  static void bind(gw::Binder<Loading>& b);

 protected:
  void onDisable() override;
  void update() override;

 private:
  gw::Routine AdWaitBound();
  bool reachable() const;
  bool waiting_ = false;
};
