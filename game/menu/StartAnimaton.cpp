/*
 * start() replaces any bound anim with its own object's animator; if there is none, no state is
 * played.
 */
#include "game/menu/StartAnimaton.h"

void StartAnimaton::bind(gw::Binder<StartAnimaton>& b) {
  b.field("anim", &StartAnimaton::anim);
  b.field("AnimationNamme", &StartAnimaton::AnimationNamme);
}

void StartAnimaton::start() {
  anim = gw::Ref<gw::anim::AnimatorComponent>(object().getComponent<gw::anim::AnimatorComponent>());
  if (auto* a = anim.get()) a->Play(AnimationNamme);
}
