#include "kit/location_damage.h"

#include "engine/core/world.h"
#include "kit/character_damage.h"

namespace kit {

void LocationDamage::bind(gw::Binder<LocationDamage>& b) {
  b.field("damageMultiplier", &LocationDamage::damageMultiplier);
  b.field("headShot", &LocationDamage::headShot);
  b.field("ShotArea", &LocationDamage::ShotArea);
  b.field("characterDamage", &LocationDamage::characterDamage);
  b.op("ApplyDamage", &LocationDamage::applyDamageOp);
}

void LocationDamage::onEnable() {
  mission_.connect(world());
  if (!characterDamage) characterDamage = object().getComponentInParent<CharacterDamage>();
}

void LocationDamage::ApplyDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos,
                                 gw::ObjectRef attacker, bool isPlayer, bool isExplosion) {
  CharacterDamage* cd = characterDamage.get();
  if (!cd) cd = object().getComponentInParent<CharacterDamage>();
  if (!cd) return;
  cd->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, isPlayer, isExplosion);
  if (isPlayer && cd->hitPoints <= 0.0f) mission_.call(&MissionHooks::SaveTotalHeadShoot, ShotArea);
}

}  // namespace kit
