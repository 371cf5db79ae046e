// The splash overlay of the first entry into the menu in a process: counts from 0 % to 100 % in
// 0.05 s steps of scaled time (5 s), then asks the ad manager for the app-open ad, restores the
// audio volume and hides itself. The menu manager enables it and mutes the audio meanwhile.
#pragma once
#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"

class Splash : public gw::Behaviour {
  GW_COMPONENT(Splash, gw::Behaviour)

 public:
  gw::Ref<gw::ui::Slider> slider;  // range 0 to 100
  gw::Ref<gw::ui::Text> percentageTxt;
  bool isSplashFinish = false;
  int progressValue = 0;

  static void bind(gw::Binder<Splash>& b);

 protected:
  void onEnable() override;

 private:
  gw::Routine Count();
};
