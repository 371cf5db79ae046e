// A computer to shoot, an extra task: the first hit counts it once (banner "Target Destroy  n/N",
// the completion test), its screen flickers for a second and goes dark, and its minimap marker
// goes. The kit's shot calls FireAtComputer on the object it hits (layer 13).
#pragma once
#include "engine/core/behaviour.h"
#include "kit/minimap_marker.h"

class ComputerDestroy : public gw::Behaviour {
  GW_COMPONENT(ComputerDestroy, gw::Behaviour)

 public:
  bool Firecomplete = false;
  gw::ObjectRef lcd;      // its renderer is the screen
  gw::ObjectRef MiniMap;  // not used
  gw::Ref<kit::MinimapMarker> MMIcon;

  void FireAtComputer();

  static void bind(gw::Binder<ComputerDestroy>& b);

 private:
  void flickerStep(float);
  void flickerEnd();
};
