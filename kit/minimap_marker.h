// Minimap markers: an icon that follows its object on the minimap. Game code hides a marker (an
// objective done) or destroys it (an enemy died); the HUD lists the visible ones to draw.
#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/world.h"

namespace kit {

class MinimapMarker : public gw::Behaviour {
  GW_COMPONENT(MinimapMarker, gw::Behaviour)

 public:
  std::string icon = "enemy";  // what the HUD draws ("enemy", "target", "hostage", ...)
  glm::vec4 color{0.85f, 0.1f, 0.1f, 1.0f};
  bool visible = true;

  void hide() { visible = false; }
  void show() { visible = true; }
  // Removes the marker for good (the component goes at the end of the frame).
  void destroyMarker();
  bool destroyed() const { return destroyed_; }

  static void bind(gw::Binder<MinimapMarker>& b);

 private:
  bool destroyed_ = false;
};

struct MinimapBlip {
  glm::vec3 position;
  glm::vec4 color;
  std::string icon;
};

// The visible markers of active objects, for drawing.
std::vector<MinimapBlip> minimapBlips(const gw::World& world);

}  // namespace kit
