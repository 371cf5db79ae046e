/*
 * Fills the bot's Senses record for one frame and holds the by-name readers it is built on.
 * sense() first takes the player's numbers, position and view, then walks the active scene for
 * enemies and dangers, sorts the enemies by distance, and spends ray casts on the nearest.
 * Pick-ups and objectives come from a second walk, done only on a slow scan. Game components are
 * found by type name and their fields by path, so a missing field shows up as a fallback value and
 * not as an error. The caller keeps one Senses between calls, because some lists carry over.
 */
#include "app/autoplay_senses.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/physics/components.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_service.h"
#include "kit/character_damage.h"
#include "kit/npc_registry.h"
#include "kit/player_layers.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

namespace gw::app::autoplay {

namespace {

using scene::kDeadBody;
using scene::kPlayer;
constexpr const char* kCameraName = scene::kMainCamera;
constexpr int kWeaponLayer = kit::layer::kWeaponInHand;
constexpr int kPlayerLayer = kit::layer::kPlayer;
constexpr int kNpcLayer = kit::layer::kNpcBody;
constexpr int kScopedWeaponLayer = kit::layer::kWeaponUnderScope;

// What the eye's rays stop at: everything but the player's own body and the gun in hand.
constexpr physics::LayerMask kSightMask =
    physics::kAllLayers & ~physics::layerMask({kWeaponLayer, kPlayerLayer, kScopedWeaponLayer});

// Walks depth first, parents before children. Roots and children are pushed in reverse so that
// they pop in scene order. The stack holds plain pointers, so fn must not free objects during the
// walk.
void forEachObject(const World& world, const std::function<void(Object&)>& fn) {
  std::vector<Object*> stack(world.roots().rbegin(), world.roots().rend());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // Inactive objects are not descended into, so every object reached has active parents.
    if (!o->activeSelf() || o->isTemplate() || o->destroying()) continue;
    fn(*o);
    const auto& ch = o->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
}

Object* rootOf(Object& o) {
  Object* r = &o;
  while (r->parent()) r = r->parent();
  return r;
}

// A character the player must not shoot: a hostage, or the pleading survivor.
bool isInnocent(Object& o) {
  // The marking component may sit on a parent of the body that has the hit points, so the whole
  // chain upwards is searched.
  for (Object* p = &o; p; p = p->parent())
    if (p->getComponentByTypeName("Hostage") || p->getComponentByTypeName("Helpme")) return true;
  return rootOf(o)->getComponentByTypeName("Hostage") != nullptr;
}

// The middle of the solid colliders (for a standing figure the body colliders on the NPC layer:
// its chest); a metre up without any.
glm::vec3 aimPointOf(Object& npc, bool bodyOnly) {
  // Averages the collider centres in world space: two at heights 1.0 and 1.4 give an aim height of
  // 1.2.
  glm::vec3 sum{0.0f};
  int n = 0;
  for (auto* c : npc.getComponentsInChildren<physics::Collider>()) {
    // Triggers and disabled colliders are left out, as they would pull the average away from the
    // solid body.
    if (c->isTrigger || !c->enabled()) continue;
    Object& o = c->object();
    // With bodyOnly, a collider off the NPC layer still counts when it sits on the character's own
    // object.
    if (bodyOnly && o.layer() != kNpcLayer && &o != &npc) continue;
    sum += o.transform().transformPoint(c->center);
    ++n;
  }
  // This also keeps the division below from running with n at zero.
  if (n == 0) return npc.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
  return sum / float(n);
}

}  // namespace

std::optional<Value> readField(const Component& c, std::string_view path) { return readFieldPath(c, path); }

// A component reference is answered with the object that holds it. A missing path and a field of
// any other kind both give null.
Object* objectField(const Component& c, std::string_view path) {
  auto v = readField(c, path);
  if (!v) return nullptr;
  if (v->kind == Value::Kind::Object) return ObjectRef::fromHandle(v->ref).get();
  if (v->kind == Value::Kind::Component) {
    Component* inner = Ref<Component>::fromHandle(v->ref).get();
    return inner ? &inner->object() : nullptr;
  }
  return nullptr;
}

// Whole numbers are converted; a field of another kind gives the fallback, just as a missing one
// does. Callers therefore choose the fallback that suits an unreadable field.
float numberField(const Component& c, std::string_view path, float fallback) {
  auto v = readField(c, path);
  if (!v) return fallback;
  if (v->kind == Value::Kind::Float) return static_cast<float>(v->f);
  if (v->kind == Value::Kind::Int) return static_cast<float>(v->i);
  return fallback;
}

bool boolField(const Component& c, std::string_view path, bool fallback) {
  auto v = readField(c, path);
  if (!v) return fallback;
  if (v->kind == Value::Kind::Bool) return v->b;
  if (v->kind == Value::Kind::Int) return v->i != 0;
  return fallback;
}

Component* componentOn(const World& world, std::string_view objectName, std::string_view typeName) {
  Object* o = world.find(objectName);
  return o ? o->getComponentByTypeName(typeName) : nullptr;
}

// Takes at most one component per object, even when an object holds several of that type.
std::vector<Component*> componentsNamed(const World& world, std::string_view typeName) {
  std::vector<Component*> out;
  forEachObject(world, [&](Object& o) {
    if (Component* c = o.getComponentByTypeName(typeName)) out.push_back(c);
  });
  return out;
}

bool lineOfSight(World& world, glm::vec3 eye, glm::vec3 point, const Object& target) {
  const glm::vec3 d = point - eye;
  const float len = glm::length(d);
  // With the eye on the point there is no direction to cast along.
  if (len < 1e-3f) return true;
  // The extra half metre lets the ray reach a surface slightly behind the point: a point 10 m away
  // is tested to 10.5 m.
  auto hit = physics::raycast(world, eye, d, len + 0.5f, kSightMask, false);
  // Hitting nothing means nothing stood in the way, so the point counts as seen.
  if (!hit) return true;
  Object* o = hit->object.get();
  return o && (o == &target || o->isDescendantOf(target));
}

// Without a player this returns before the scene walk. The enemy list is then empty, but
// positions, dangers, pick-ups and objectives keep their earlier values, so check hasPlayer first.
void sense(World& world, Senses& out, bool slowScan) {
  out.hasPlayer = false;
  out.enemies.clear();
  out.health = static_cast<float>(PlayerPref::Health);
  out.bullets = PlayerPref::BulletLeft;
  out.spare = PlayerPref::Ammo;
  out.grenades = PlayerPref::TotalGrenade;
  out.armor = PlayerPref::TotalArmor;
  out.armorOn = PlayerPref::IsPickArmor;
  out.cash = PlayerPref::TotalDoller;
  // The cash a player knows is what the head-up display shows.
  if (Component* m = componentOn(world, scene::kMissionManager, "GP_manager")) {
    if (auto shown = readField(*m, "GPMain.TxtCash"); shown && shown->kind == Value::Kind::Component) {
      if (auto* text = Ref<Component>::fromHandle(shown->ref).get()) {
        if (auto v = readField(*text, "text"); v && v->kind == Value::Kind::String) {
          int cash = 0;
          auto r = std::from_chars(v->s.data(), v->s.data() + v->s.size(), cash);
          // Text that does not start with a number, or one too large for an int, leaves the
          // session's cash in place.
          if (r.ec == std::errc()) out.cash = cash;
        }
      }
    }
  }

  Object* player = world.find(scene::kPlayer);
  Object* camera = world.find(kCameraName);
  if (!player) return;
  out.hasPlayer = true;
  out.feet = player->transform().position();
  // The body's own hit points replace the session's health, which stays as the fallback.
  if (Component* body = player->getComponentByTypeName("FPSPlayer"))
    out.health = numberField(*body, "hitPoints", out.health);
  // The camera gives the view only while it hangs below the player; otherwise the eye is put 1.6 m
  // above the feet, looking the way the body faces.
  if (camera && camera->isDescendantOf(*player)) {
    out.eye = camera->transform().position();
    out.forward = camera->transform().forward();
  } else {
    out.eye = out.feet + glm::vec3(0.0f, 1.6f, 0.0f);
    out.forward = player->transform().forward();
  }

  // Enemies: every living body with hit points (the minimap shows where they are), then the simple
  // biting zombies (no hit points of the kit's, a power of their own); sight is decided by rays for
  // the nearest few. One walk of the scene gathers both and the dangers.
  auto enemyAt = [&](Object& o) {
    // Needs out.eye to be set already, since the distance runs from the eye to the aim point.
    Enemy e;
    e.object = o.ref();
    e.feet = o.transform().position();
    e.aim = aimPointOf(o, true);
    e.head = e.aim;
    if (Object* head = o.findChild("Head"))
      if (auto* c = head->getComponent<physics::Collider>())
        e.head = head->transform().transformPoint(c->center);
    e.distance = glm::length(e.aim - out.eye);
    return e;
  };
  std::vector<Enemy> biters;
  out.dangers.clear();
  forEachObject(world, [&](Object& o) {
    // The fallback of 0 leaves out a body whose hit points cannot be read.
    if (Component* dmg = o.getComponentByTypeName("CharacterDamage");
        dmg && o.name() != scene::kDeadBody && numberField(*dmg, "hitPoints", 0.0f) > 0.0f && !isInnocent(o))
      out.enemies.push_back(enemyAt(o));
    // Here and for the bombers below, the fallback is true, so an unreadable state counts as dead.
    if (Component* z = o.getComponentByTypeName("AI_For_Zombie"); z && !boolField(*z, "Is_zombie_kill", true))
      biters.push_back(enemyAt(o));
    if (Component* b = o.getComponentByTypeName("Suicide"); b && !boolField(*b, "isDead", true))
      out.dangers.push_back(o.transform().position());
    // A car in any behavior but "default" adds up to three points: its own place and those of P1
    // and P2.
    if (Component* car = o.getComponentByTypeName("CarMovement")) {
      auto v = readField(*car, "behavior");
      if (v && v->kind == Value::Kind::String && v->s != "default") {
        out.dangers.push_back(o.transform().position());
        for (const char* p : {"P1", "P2"})
          if (Object* q = objectField(*car, p)) out.dangers.push_back(q->transform().position());
      }
    }
  });
  out.enemies.insert(out.enemies.end(), biters.begin(), biters.end());
  // The sight loop below relies on this order. Being stable, the sort keeps enemies at equal
  // distance in the order they were gathered.
  std::stable_sort(out.enemies.begin(), out.enemies.end(),
                   [](const Enemy& a, const Enemy& b) { return a.distance < b.distance; });
  int checks = 0;
  for (Enemy& e : out.enemies) {
    // Nearest first, so the first enemy out of range ends the loop. With twelve in range, eight
    // get a ray and the last four stay unseen.
    if (checks >= kMaxSightChecks || e.distance > kSightRange) break;
    ++checks;
    if (Object* o = e.object.get()) e.visible = lineOfSight(world, out.eye, e.aim, *o);
  }

  // On other frames the three lists below keep what the last slow scan found.
  if (!slowScan) return;
  out.healthPickups.clear();
  out.ammoPickups.clear();
  out.objectives.clear();
  forEachObject(world, [&](Object& o) {
    if (o.getComponentByTypeName("HealthPickup")) out.healthPickups.push_back(o.transform().position());
    if (o.getComponentByTypeName("AmmoPickup")) out.ammoPickups.push_back(o.transform().position());
    // Only an unfinished target is listed; an unreadable flag counts as finished. All its solid
    // colliders count for the aim point, whatever their layer.
    if (Component* pc = o.getComponentByTypeName("ComputerDestroy");
        pc && !boolField(*pc, "Firecomplete", true)) {
      Objective g;
      g.kind = Objective::Kind::Shoot;
      g.point = aimPointOf(o, false);
      g.object = o.ref();
      out.objectives.push_back(g);
    }
    // Listed while not yet defused, by the same rule, but as something to look at and not to
    // shoot.
    if (Component* bomb = o.getComponentByTypeName("TimeBomb");
        bomb && !boolField(*bomb, "IsDifuseBump", true)) {
      Objective g;
      g.kind = Objective::Kind::LookAt;
      g.point = aimPointOf(o, false);
      g.object = o.ref();
      out.objectives.push_back(g);
    }
  });
}

}  // namespace gw::app::autoplay
