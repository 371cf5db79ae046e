/*
 * Builds a thrown grenade and carries out its blast. spawnGrenade assembles the physics object; on
 * the new component start() fixes the upgraded blast values and schedules Explode by its bound
 * name. Explode walks the overlapped colliders once, pushing loose bodies and noting the
 * characters reached, and deals damage only after that walk. It ends by destroying the grenade's
 * own object.
 */
#include "kit/grenade.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/physics/physics_service.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "kit/camera_control.h"
#include "kit/character_damage.h"
#include "kit/npc_registry.h"
#include "kit/player_layers.h"
#include "kit/shot.h"
#include "kit/weapon_behavior.h"
#include "kit/weapon_effects.h"
#include "state/PrefKeys.h"

namespace kit {

namespace phys = gw::physics;

BlastStats grenadeBlast(const BlastStats& base, int level) {
  return {upgradedGrenadeStat(base.damage, level), upgradedGrenadeStat(base.force, level),
          upgradedGrenadeStat(base.radius, level)};
}

void Grenade::bind(gw::Binder<Grenade>& b) {
  b.field("fuse", &Grenade::fuse);
  b.field("damage", &Grenade::damage);
  b.field("force", &Grenade::force);
  b.field("radius", &Grenade::radius);
  b.field("exploded", &Grenade::exploded);
  b.op("Explode", &Grenade::Explode);
}

void Grenade::start() {
  // The level and base values are read here, so later changes to damage, force or radius don't
  // alter the blast while blast_.radius is above zero.
  blast_ = grenadeBlast({damage, force, radius}, gw::prefs().getInt(PrefKeys::upgradegrenade));
  invoke("Explode", fuse);
}

void Grenade::Explode() {
  if (exploded) return;
  // Set before any damage goes out, so a repeated call, such as the fuse running out after an
  // early Explode, returns at once.
  exploded = true;
  // Covers a blast set off before start() has run, when blast_ still holds zeros; the radius is
  // also a divisor below.
  if (blast_.radius <= 0.0f)
    blast_ = grenadeBlast({damage, force, radius}, gw::prefs().getInt(PrefKeys::upgradegrenade));
  const glm::vec3 centre = object().transform().position();
  gw::ObjectRef shooter(world().find(scene::kPlayer));

  // One hit per body: an NPC's zones lead to its damage component's object.
  std::vector<gw::ObjectRef> reached;
  auto reach = [&](gw::Object& o) {
    gw::ObjectRef r = o.ref();
    if (std::find(reached.begin(), reached.end(), r) == reached.end()) reached.push_back(r);
  };
  for (const auto& ref : phys::overlapSphere(world(), centre, blast_.radius, phys::kAllLayers, false)) {
    gw::Component* c = ref.get();
    if (!c || c->object().isDescendantOf(object()) || &c->object() == &object()) continue;
    gw::Object& o = c->object();
    if (o.layer() == layer::kNpcBody) {
      auto* cd = o.getComponentInParent<CharacterDamage>();
      // A part with no CharacterDamage above it stands as its own target.
      reach(cd ? cd->object() : o);
    } else if (o.layer() == layer::kPlayer) {
      reach(o);
    }
    // Loose bodies fly off, harder nearer the centre.
    if (auto* col = dynamic_cast<phys::Collider*>(c))
      if (auto* body = col->attachedRigidBody()) {
        const glm::vec3 p = o.transform().position();
        // The half-metre lift gives bodies level with the blast an upward push as well as an
        // outward one.
        glm::vec3 d = p - centre + glm::vec3(0.0f, 0.5f, 0.0f);
        const float dist = glm::length(d);
        d = dist > 1e-4f ? d / dist : glm::vec3(0, 1, 0);
        // With radius 7 and a lifted distance of 3.5, k is 0.5, so force 600 gives an impulse of
        // 600 * 0.01 * 0.5 = 3. The 0.1 floor still moves a body whose collider touches the sphere
        // while its origin lies outside.
        const float k = std::clamp(1.0f - dist / blast_.radius, 0.1f, 1.0f);
        body->addImpulse(d * blast_.force * 0.01f * k);
      }
  }
  for (const gw::ObjectRef& r : reached) {
    gw::Object* o = r.get();
    if (!o) continue;  // an earlier death may have taken it
    const glm::vec3 dir = o->transform().position() - centre;
    dispatchBlast(*o, Shot{blast_.damage, glm::length(dir) > 1e-4f ? glm::normalize(dir) : glm::vec3(0, 1, 0),
                           centre, shooter});
    if (o->layer() == layer::kPlayer)
      if (auto* cam = world().findObjectOfType<CameraControl>()) cam->Shake(4.0f, 0.6f);
  }
  if (gw::Object* p = shooter.get())
    if (auto* fx = p->getComponent<WeaponEffects>()) fx->ExplosionEffect(centre);
  world().destroy(object());
}

gw::Object& spawnGrenade(gw::World& world, glm::vec3 position, glm::vec3 velocity, gw::Object* thrower) {
  gw::Object& g = world.createObject(kGrenadeName);
  g.transform().setPosition(position);
  g.addComponent<gw::render::MeshRenderer>(gw::render::MeshDesc::sphere(0.07f, {0.2f, 0.26f, 0.16f, 1.0f}));
  auto& sphere = g.addComponent<phys::SphereCollider>();
  sphere.radius = 0.07f;
  auto& body = g.addComponent<phys::RigidBody>();
  body.mass = 0.4f;
  // Continuous detection helps keep so small a ball from passing through thin geometry between
  // physics steps.
  body.continuous = true;
  body.friction = 0.8f;
  body.bounciness = 0.3f;
  body.angularDrag = 1.5f;
  body.setVelocity(velocity);
  g.addComponent<Grenade>();
  // Otherwise the grenade could bounce off the one throwing it as soon as it appears.
  if (thrower)
    for (auto* c : thrower->getComponentsInChildren<phys::Collider>(true))
      if (world.service<phys::PhysicsService>()) phys::ignoreCollision(sphere, *c);
  return g;
}

}  // namespace kit
