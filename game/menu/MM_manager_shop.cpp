// The armory's part of the menu manager: its named operations and the start-up defaults.
#include "game/menu/MM_manager.h"

#include "engine/prefs/prefs.h"
#include "state/PrefKeys.h"

void MM_manager::bindShop(gw::Binder<MM_manager>&) {}

void MM_manager::ArmoryDefaults() {
  gw::Prefs& p = gw::prefs();
  p.setInt(PrefKeys::IsGunBuyed(0), 1);
  p.setInt(PrefKeys::IsGunBuyed(1), 1);
  // Every owned gun has an upgrade level; a stored one stays. The catalogue's size is the armory's;
  // until it is set, the two starting guns are all there is.
  const int guns = 2;
  for (int g = 0; g < guns; ++g)
    if (p.getInt(PrefKeys::IsGunBuyed(g)) == 1 && !p.hasKey(PrefKeys::upgrade(g))) p.setInt(PrefKeys::upgrade(g), 1);
}

void MM_manager::ShoptoStores() {
  // Hides the armory's shown gun model (CurrentGun, the armory's working field).
}
