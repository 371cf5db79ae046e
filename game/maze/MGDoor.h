// MGDoor: a door model for a passage between two maze rooms, as a template and as a placed door.
// A placed door sits on the doubled grid (twice a room's slot plus the step toward the passage).
#pragma once
#include "engine/core/component.h"

class MGDoor : public gw::Component {
  GW_COMPONENT(MGDoor, gw::Component)

 public:
  static void bind(gw::Binder<MGDoor>& b);

  int posX = 0;
  int posY = 0;
  bool rotated = false;  // the door was turned a quarter to fit its opening
  // Set on the template: the model fits an opening in a north or south side (it spans along x).
  bool north_SouthOrentation = true;
};
