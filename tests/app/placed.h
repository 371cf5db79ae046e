// Where a scene's layout puts an object on a screen of a given size, for the picture tests: the
// scene is loaded in a fresh world on an in-memory profile, so nothing of the game's run is used.
#pragma once
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_rect.h"

namespace gw::testing {

// The object's rectangle in reference units on a screen of `pixels` (empty when the scene or the
// object is missing); `before` may change the loaded scene first (a scroll view's offset, say).
inline gw::ui::Rect placedIn(const std::string& scene, const std::string& path, glm::ivec2 pixels,
                             const std::function<void(gw::World&)>& before = {}) {
  gw::World w;
  auto old = gw::installPrefs(gw::Prefs::openInMemory());
  gw::installEngineServices(w, true);
  content::registerScenes(w);
  gw::ui::Rect r{};
  if (w.loadSceneNow(scene)) {
    if (before) before(w);
    if (gw::Object* o = w.findPath(path)) r = gw::ui::layoutRect(*o, gw::ui::referenceSize(pixels));
  }
  gw::installPrefs(std::move(old));
  return r;
}

}  // namespace gw::testing
