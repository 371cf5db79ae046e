/*
 * Turns the distance to Target into two steps: a one-time alert below 30 m and the explosion below
 * 3 m. Attack is also bound by name, so a hit can set the bomber off from outside; both ways end
 * in the mission manager's Timeover, after which isDead makes update return at once.
 */
#include "game/enemies/Suicide.h"

#include <glm/geometric.hpp>

#include "engine/anim/animator_component.h"
#include "engine/core/world.h"
#include "game/enemies/scripted.h"
#include "kit/by_name.h"
#include "kit/mission_hooks.h"
#include "state/scene_names.h"

void Suicide::bind(gw::Binder<Suicide>& b) {
  b.field("Target", &Suicide::Target);
  b.field("anim", &Suicide::anim);
  b.field("is_suiciderNearbyShow", &Suicide::is_suiciderNearbyShow);
  b.field("isDead", &Suicide::isDead);
  b.field("playerDistance", &Suicide::playerDistance);
  b.op("Attack", &Suicide::Attack);
}

void Suicide::start() {
  // Left empty by a mission's content: the player, found by name.
  if (!Target)
    if (gw::Object* p = world().find(scene::kPlayer)) Target = p->ref();
  anim = object().getComponent<gw::anim::AnimatorComponent>();
  is_suiciderNearbyShow = false;
  endedMission = false;
}

void Suicide::update() {
  if (isDead) return;
  gw::Object* t = Target.get();
  if (!t) return;
  // A straight-line distance with height included: a player 4 m away and 3 m higher is at 5 m.
  playerDistance = glm::distance(t->transform().position(), object().transform().position());
  if (playerDistance < 30.0f) {
    if (auto* a = anim.get()) a->SetLayerWeight(1, 0.3f);
    if (!is_suiciderNearbyShow) {
      is_suiciderNearbyShow = true;
      if (gw::Object* m = world().find(scene::kMissionManager))
        kit::callByName(*m, "ExtraItemADs", "ExtraTextShow_in");
    }
  }
  if (playerDistance < 3.0f) {
    Attack();
    object().setActive(false);
  }
}

void Suicide::Attack() {
  // A missing manager: the bomber neither kills the player nor counts as gone off.
  if (kit::MissionHooks* m = enemies::missionManager(world())) {
    // Shared by every bomber, and set before Timeover so that code run by that call already sees
    // it.
    endedMission = true;
    m->Timeover(object().transform().position());
    isDead = true;
  }
}
