/*
 * Moves a hostage through a small state machine held in the behavior string. Kill reports raise a
 * counter that sets "Fredom"; update() turns that into a run to Target, and nearness to Target
 * into an idle stop, falling back to "default" after either. Death cuts across this: isDead halts
 * update(), and a delayed call tells the mission manager that the game is over.
 */
#include "game/mission/Hostage.h"

#include "engine/anim/animator_component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "game/mission/GP_manager.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

void Hostage::bind(gw::Binder<Hostage>& b) {
  b.field("agent", &Hostage::agent);
  b.field("behavior", &Hostage::behavior);
  b.field("Target", &Hostage::Target);
  b.field("Player", &Hostage::Player);
  b.field("anim", &Hostage::anim);
  b.field("isDead", &Hostage::isDead);
  b.field("Ob_GPmanaer", &Hostage::Ob_GPmanaer);
  b.field("playerDistance", &Hostage::playerDistance);
  b.field("TargetDistance", &Hostage::TargetDistance);
  b.field("RescueAfterKillEnemies", &Hostage::RescueAfterKillEnemies);
  b.field("KillEnemies", &Hostage::KillEnemies);
  b.op("Rescue_hostage", &Hostage::Rescue_hostage);
  b.op("Die", &Hostage::Die);
  b.op("ShowWindowGameover", &Hostage::ShowWindowGameover);
}

void Hostage::start() {
  agent = object().getComponent<gw::nav::NavMeshAgent>();
  anim = object().getComponent<gw::anim::AnimatorComponent>();
  if (PlayerPref::is_apply_chang)
    if (gw::Object* m = world().find(scene::kMissionManager)) Ob_GPmanaer = m->getComponent<GP_manager>();
  if (!Player)
    if (gw::Object* p = world().find(scene::kPlayer)) Player = p->ref();
  if (auto* a = anim.get()) a->SetLayerWeight(1, 1.0f);
}

void Hostage::playUnlessCurrent(const char* state) {
  // update() asks for "Idle" on every frame spent near the target; the check keeps the state from
  // being started over each time.
  if (auto* a = anim.get(); a && a->currentState(0) != state) a->Play(state, 0);
}

void Hostage::update() {
  if (isDead) return;
  const glm::vec3 here = object().transform().position();
  if (gw::Object* p = Player.get()) playerDistance = glm::distance(p->transform().position(), here);
  gw::Object* target = Target.get();
  if (target) TargetDistance = glm::distance(target->transform().position(), here);
  // Tested before the states, so arrival replaces a "Fredom" set while already within 1 unit and
  // no run begins.
  if (target && TargetDistance <= 1.0f) behavior = "ReachToTargetPosition";

  if (behavior == "Fredom") {
    if (auto* a = agent.get(); a && target) {
      a->resume();
      a->setDestination(target->transform().position());
    }
    playUnlessCurrent("Run");
    behavior = "default";
  } else if (behavior == "ReachToTargetPosition") {
    playUnlessCurrent("Idle");
    behavior = "default";
    if (auto* a = agent.get()) a->stop();
  }
}

void Hostage::Rescue_hostage() {
  gw::logLine("Rescue Hostage");
  ++KillEnemies;
  // Equality makes the release fire once: with the default of 2, the second kill frees the hostage
  // and a third changes nothing.
  if (KillEnemies == RescueAfterKillEnemies) behavior = "Fredom";
}

void Hostage::Die() {
  gw::logLine("Die Hostage");
  // A second hit must not schedule another game over.
  if (isDead) return;
  isDead = true;
  if (auto* a = agent.get()) a->stop();
  if (auto* a = anim.get()) a->Play("Death", 0);
  // Removal at 10 s leaves the object alive for the 2 s call below.
  world().destroy(object(), 10.0f);
  invoke("ShowWindowGameover", 2.0f);
}

void Hostage::ShowWindowGameover() {
  if (auto* m = Ob_GPmanaer.get()) m->GameOver();
}
