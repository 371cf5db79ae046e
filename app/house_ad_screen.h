// The house-ad network's full-screen advertisement, laid out as a store's: title, picture, blurb
// and call to action, with a countdown and a close button at the top right, drawn on a top-most
// canvas while the network has an ad on screen.
// It runs the ad's countdown in real time, so an ad plays the same while the game is paused.
#pragma once
#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"

namespace gw::app {

class HouseAdScreen : public gw::Behaviour {
  GW_COMPONENT(HouseAdScreen, gw::Behaviour)

 public:
  static void bind(gw::Binder<HouseAdScreen>& b);

  // Builds the screen (inactive) under a new canvas kept across scene loads.
  static HouseAdScreen& create(gw::World& world);

  gw::ObjectRef screen;
  gw::Ref<gw::ui::Text> title;
  gw::Ref<gw::ui::Text> poster;
  gw::Ref<gw::ui::Text> picture;  // the picture's caption
  gw::Ref<gw::ui::Text> action;   // the call to action's label
  gw::Ref<gw::ui::Text> countdown;
  gw::ObjectRef closeButton;

  void CloseAd();
  void ClickAd();

 protected:
  void update() override;
};

}  // namespace gw::app
