// Sliding banners of the item panel and the task banners: one place that says how a banner driven
// by a UiPanelAnim is brought in and taken out, shared by ExtraItemADs and GP_animation.
#pragma once
#include "engine/ui/panel_anim.h"

namespace banner {

// Activates the banner's object and plays its entrance. A banner already on screen or coming in
// is left as it is, so a display refreshed every frame (the counting cash) does not restart its
// entrance each time. Nothing happens for an empty reference.
void slideIn(const gw::Ref<gw::ui::UiPanelAnim>& banner);
// Plays the exit of a banner that is on screen; one that is off or already leaving is left alone.
void slideOut(const gw::Ref<gw::ui::UiPanelAnim>& banner);

}  // namespace banner
