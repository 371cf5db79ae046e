// WaypointGroup: a patrol route, the ordered list of waypoint objects an NPC walks (`wayPoints`).
// By default the route is the group object's children, in order.
#pragma once
#include <vector>

#include "engine/core/behaviour.h"

namespace kit {

class WaypointGroup : public gw::Behaviour {
  GW_COMPONENT(WaypointGroup, gw::Behaviour)

 public:
  static void bind(gw::Binder<WaypointGroup>& b);
  std::vector<gw::ObjectRef> wayPoints;

  // Fills wayPoints from the children when the scene gave none.
  void collectChildren();

 protected:
  void awake() override { collectChildren(); }
};

}  // namespace kit
