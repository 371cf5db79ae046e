/*
 * Moves a banner in or out according to its panel's state, so repeated calls do not restart a
 * running animation.
 */
#include "game/mission/ExtraItemADs_banner.h"

#include "engine/core/object.h"

namespace banner {

using gw::ui::UiPanelAnim;

void slideIn(const gw::Ref<UiPanelAnim>& banner) {
  UiPanelAnim* b = banner.get();
  if (!b) return;
  gw::Object& o = b->object();
  if (!o.activeSelf()) {
    o.setActive(true);
  } else if (b->state() == UiPanelAnim::State::Entering ||
             (b->state() == UiPanelAnim::State::Shown && b->live())) {
    return;
  }
  // An active banner that is leaving or hidden also gets here and is brought back in.
  b->playIn();
}

void slideOut(const gw::Ref<UiPanelAnim>& banner) {
  UiPanelAnim* b = banner.get();
  if (!b || !b->object().activeInHierarchy()) return;
  if (b->state() == UiPanelAnim::State::Exiting || b->state() == UiPanelAnim::State::Hidden) return;
  b->playOut();
}

}  // namespace banner
