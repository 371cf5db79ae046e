/*
 * Fills an empty patrol route with references to the object's children; a route already listed
 * stays untouched.
 */
#include "kit/waypoint_group.h"

namespace kit {

void WaypointGroup::bind(gw::Binder<WaypointGroup>& b) { b.field("wayPoints", &WaypointGroup::wayPoints); }

void WaypointGroup::collectChildren() {
  if (!wayPoints.empty()) return;
  for (auto* ch : object().children()) wayPoints.push_back(ch->ref());
}

}  // namespace kit
