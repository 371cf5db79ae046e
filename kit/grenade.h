// Grenade: the thrown hand grenade, a small physics body that explodes when its fuse runs out.
//
// Rules:
// - At its first frame it takes the shop's "upgradegrenade" level L: damage, force and radius are
//   the base values plus 10 % per level, level 1 included, each cut to a whole number.
// - The blast reaches every collider within `radius`: an NPC (layer 13) is hit once however many
//   of its colliders are inside (its CharacterDamage as an explosion, then Sample.applyDamage);
//   the player (layer 11) loses the armor shield; rigid bodies are thrown outwards, harder nearer
//   the centre. Then the player's WeaponEffects plays the explosion and the grenade is removed.
#pragma once
#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"

namespace gw {
class World;
}

namespace kit {

inline constexpr const char* kGrenadeName = "Grenade";

struct BlastStats {
  float damage = 0.0f, force = 0.0f, radius = 0.0f;
};
// The grenade's blast at an upgrade level, from its base values.
BlastStats grenadeBlast(const BlastStats& base, int level);

class Grenade : public gw::Behaviour {
  GW_COMPONENT(Grenade, gw::Behaviour)

 public:
  static void bind(gw::Binder<Grenade>& b);

  float fuse = 3.0f;      // seconds from the throw
  float damage = 150.0f;  // base values, before upgrades
  float force = 600.0f;
  float radius = 7.0f;
  bool exploded = false;

  // The blast now (the fuse's delayed call); once only.
  void Explode();
  const BlastStats& blast() const { return blast_; }

 protected:
  void start() override;

 private:
  BlastStats blast_;
};

// A grenade object ("Grenade") at `position`, flying at `velocity`, that never collides with
// `thrower`'s own colliders.
gw::Object& spawnGrenade(gw::World& world, glm::vec3 position, glm::vec3 velocity,
                         gw::Object* thrower = nullptr);

}  // namespace kit
