/*
 * Registers the armory record's four total labels by name, for binding from outside.
 */
#include "game/menu/MM_Weapon.h"

void MM_Weapon::bind(gw::Binder<MM_Weapon>& b) {
  b.field("TxtTotalDaller", &MM_Weapon::TxtTotalDaller);
  b.field("TxtTotalMedal", &MM_Weapon::TxtTotalMedal);
  b.field("TxtTotalGarnade", &MM_Weapon::TxtTotalGarnade);
  b.field("TxtTotalArmor", &MM_Weapon::TxtTotalArmor);
}
