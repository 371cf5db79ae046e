/*
 * Retires markers and copies the drawable ones into plain position, colour and icon records, which
 * stay usable after a marker is gone.
 */
#include "kit/minimap_marker.h"

#include "kit/cue_palette.h"

namespace kit {

// The flag works at once, whereas the component lingers until the frame ends; minimapBlips tests
// it to skip the marker meanwhile, and a second call does nothing.
void MinimapMarker::destroyMarker() {
  if (destroyed_) return;
  destroyed_ = true;
  visible = false;
  world().destroy(*this);
}

void MinimapMarker::bind(gw::Binder<MinimapMarker>& b) {
  b.field("icon", &MinimapMarker::icon);
  b.field("visible", &MinimapMarker::visible);
  b.op("hide", &MinimapMarker::hide);
  b.op("show", &MinimapMarker::show);
  b.op("destroyMarker", &MinimapMarker::destroyMarker);
}

std::vector<MinimapBlip> minimapBlips(const gw::World& world) {
  std::vector<MinimapBlip> out;
  for (auto* m : world.findObjectsOfType<MinimapMarker>())
    if (m->visible && !m->destroyed() && m->enabled())
      // Colour-safe: enemies and objectives in the palette's two far-apart hues, whatever the marker's own.
      out.push_back({m->object().transform().position(),
                     DisplaySettings::session().colourSafe ? markerColour(m->icon) : m->color, m->icon});
  return out;
}

}  // namespace kit
