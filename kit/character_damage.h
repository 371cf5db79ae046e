// CharacterDamage: an NPC's hit points, its health bar, and its death by ragdoll or animation.
//
// Rules:
// - When enabled: with IsUseRandomAnimation one NPC in four is drawn to die by animation
//   (DoNotUsetRegdoll); the choice is logged ("do not use rage dol   = True"); initialHitPoints
//   takes hitPoints; `bodies` collects the rigid bodies of the NPC's tree; the health bar (child
//   "powerbar", its child "redbar" with FacingtoCanera, reached by name) gets TotalPoint and shows
//   the hit points.
// - A hit first shows the hit points it found (the bar lags one hit behind, except on death). At 0
//   hit points hits are ignored, so a body dies (and is counted) once. A hit on the living NPC is
//   passed to its controller (NpcAgent::npcDamaged) before the hit points drop; a stab of a melee
//   weapon from behind (the controller says the player is behind) costs 32 x the damage.
// - Death, in order: the voice stops; an NPC of at most one body just dies (Die); one drawn to die
//   by animation dies and plays "death_1" or "death_2"; others fall as a ragdoll (Die, then the
//   body topples along the hit). Then the minimap icon goes (while is_apply_chang), the object is
//   renamed scene::kDeadBody, a killing shot of the player (not a blast) reports its length through
//   SaveTotalDistanceShot, KillEnemy +1 and the KillEnemy() hook (while is_apply_chang), the bar
//   shows 0, and the Hostage object, when set, is rescued (Rescue_hostage by name).
// - Die() leaves the registry and the spawner, stops the controller (npcDied, all its routines)
//   and swaps in `deadReplacement` when one is set. With removeBody the body-removal component
//   (RemoveBody) destroys the body bodyStayTime seconds after death.
#pragma once
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "kit/minimap_marker.h"
#include "kit/mission_hooks.h"
#include "state/scene_names.h"

namespace kit {

// Destroys its object bodyStayTime seconds after it is switched on.
class RemoveBody : public gw::Behaviour {
  GW_COMPONENT(RemoveBody, gw::Behaviour)

 public:
  static void bind(gw::Binder<RemoveBody>& b);
  float bodyStayTime = 15.0f;

 protected:
  void onEnable() override;
};

// The ragdoll fall of a jointed figure: the body pivots about its feet away from the hit, faster
// and faster as a falling body does, bounces once and lies still.
class RagdollTopple : public gw::Behaviour {
  GW_COMPONENT(RagdollTopple, gw::Behaviour)

 public:
  static void bind(gw::Binder<RagdollTopple>& b);
  glm::vec3 fallDirection{0, 0, 1};  // horizontal, the way the hit pushed
  float duration = 0.7f;
  float angle = 0.0f;  // degrees fallen so far

 protected:
  void onEnable() override;
  void update() override;

 private:
  glm::quat startRotation_{1, 0, 0, 0};
  float elapsed_ = 0.0f;
};

class CharacterDamage : public gw::Behaviour {
  GW_COMPONENT(CharacterDamage, gw::Behaviour)

 public:
  static void bind(gw::Binder<CharacterDamage>& b);

  float hitPoints = 100.0f;
  float initialHitPoints = 0.0f;      // taken from hitPoints when enabled
  std::vector<gw::ObjectRef> bodies;  // objects of the NPC's tree that carry a rigid body
  bool ragdollActive = false;
  bool removeBody = true;
  float bodyStayTime = 15.0f;
  gw::Ref<RemoveBody> RemoveBodyComponent;  // made on death when missing
  // The NPC's controller; found on the object when empty.
  gw::Ref<gw::Component> AIComponent;
  // The spawner that made this NPC, if any.
  gw::ObjectRef spawner;
  // A ready-made dead body that replaces the NPC when it dies, if any.
  gw::Template deadReplacement;
  float sloMoDeathChance = 0.0f;  // chance of slow motion on a player kill
  float sloMoDeathTime = 1.0f;

  // The mission manager (GP_manager) while is_apply_chang, else empty.
  gw::Ref<gw::Component> Ob_GPmanaer;
  bool DoNotUsetRegdoll = false;
  bool IsUseRandomAnimation = false;
  gw::ObjectRef Hostage;          // released when this NPC dies
  gw::Ref<MinimapMarker> MMIcon;  // the minimap marker

  void ApplyDamage(float damage, glm::vec3 attackDir = {0, 0, 0}, glm::vec3 attackerPos = {0, 0, 0},
                   gw::ObjectRef attacker = {}, bool isPlayer = false, bool isExplosion = false,
                   gw::ObjectRef hitBody = {}, float bodyForce = 0.0f);
  void Die();
  void setpowerbar();
  bool dead() const { return hitPoints <= 0.0f; }
  // The death animation played, or empty (ragdoll, plain death, alive).
  const std::string& deathAnimation() const { return deathAnimation_; }

 protected:
  void awake() override;
  void onEnable() override;

 private:
  void applyDamageOp(float damage) { ApplyDamage(damage); }
  void ragdollDeath();
  void collectBodies();
  gw::Component* healthBar() const;
  MissionLink mission_;
  bool died_ = false;
  glm::vec3 lastHitDir_{0.0f};
  std::string deathAnimation_;
};

// Slows the game to `scale` for `realSeconds` of real time, then puts the time scale back to 1
// (unless something else changed it meanwhile).
void startSlowMotion(gw::World& world, float realSeconds, float scale = 0.3f);

}  // namespace kit
