/*
 * Runs a short scripted scene from timers set in start() plus a per-frame check in update(). The
 * timers start the sounds, the talk and the run, and schedule the object's removal; update()
 * handles a skipped intro and the single attack near the target. start() also fetches the animator
 * and agent that the later steps use, and a missing one is skipped.
 */
#include "game/mission/Helpme.h"

#include "engine/anim/animator_component.h"
#include "engine/audio/audio_components.h"
#include "engine/core/world.h"
#include "engine/nav/nav_components.h"
#include "state/PlayerPref.h"

void Helpme::bind(gw::Binder<Helpme>& b) {
  b.field("Target", &Helpme::Target);
  b.field("agr", &Helpme::agr);
  b.field("asFlycamera", &Helpme::asFlycamera);
  b.field("asPleaseHelpme", &Helpme::asPleaseHelpme);
  b.field("TargetDistance", &Helpme::TargetDistance);
  b.field("behavior", &Helpme::behavior);
  b.field("IsFirstPerson", &Helpme::IsFirstPerson);
  b.field("anim", &Helpme::anim);
  b.field("isSetTarget", &Helpme::isSetTarget);
  // invoke() and cancelInvoke() reach these by the bound string, so a rename must change both
  // places.
  b.op("Talkanimation", &Helpme::Talkanimation);
  b.op("setDestination", &Helpme::setDestination);
}

void Helpme::play(const char* state) {
  if (auto* a = anim.get()) a->Play(state, 0);
}

gw::Routine Helpme::playAfter(gw::Ref<gw::audio::AudioSource> source, float seconds) {
  co_await gw::WaitSeconds{seconds};
  // Resolved only after the wait, since the source may have gone meanwhile.
  if (auto* s = source.get()) s->Play();
}

gw::Routine Helpme::runAfter(float seconds) {
  co_await gw::WaitSeconds{seconds};
  play("Run");
}

void Helpme::start() {
  anim = object().getComponent<gw::anim::AnimatorComponent>();
  agr = object().getComponent<gw::nav::NavMeshAgent>();
  if (IsFirstPerson) {
    startRoutine(playAfter(asFlycamera, 0.5f));
    startRoutine(playAfter(asPleaseHelpme, 9.0f));
    invoke("Talkanimation", 9.0f);
  }
  startRoutine("run", runAfter(11.0f));
  invoke("setDestination", 11.0f);
  world().destroy(object(), 30.0f);
}

void Helpme::update() {
  if (PlayerPref::isSkipCamera && !isSetTarget) {
    play("Run");
    setDestination();
    cancelInvoke("Talkanimation");
    // Latches the skip, so this block runs once instead of every frame.
    isSetTarget = true;
  }
  gw::Object* target = Target.get();
  if (target) TargetDistance = glm::distance(target->transform().position(), object().transform().position());
  // The target test matters: TargetDistance starts at 0, which would pass the 6-unit check with no
  // target set.
  if (behavior == "SeeTarget" && target && TargetDistance <= 6.0f) {
    play("attack");
    behavior = "default";
  }
}

void Helpme::Talkanimation() { play("Talk"); }

void Helpme::setDestination() {
  if (auto* a = agr.get(); a && Target)
    if (gw::Object* t = Target.get()) a->setDestination(t->transform().position());
}
