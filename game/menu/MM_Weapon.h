// The armory's holder record (the manager's OBWeapon): the gun catalogue, its price tables and the
// armory panel's widgets. The totals' labels below are also rewritten by the menu-side rewards.
#pragma once
#include "engine/core/reflect.h"
#include "engine/ui/widgets.h"

struct MM_Weapon {
  GW_RECORD(MM_Weapon)

 public:
  // Totals shown in the armory.
  gw::Ref<gw::ui::Text> TxtTotalDaller;
  gw::Ref<gw::ui::Text> TxtTotalMedal;
  gw::Ref<gw::ui::Text> TxtTotalGarnade;
  gw::Ref<gw::ui::Text> TxtTotalArmor;

  // --- Armory: catalogue, price tables, widgets and confirmation panels go here. ---

  static void bind(gw::Binder<MM_Weapon>& b);
};
