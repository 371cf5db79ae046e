/*
 * start() overwrites anim with the animator found on its own object, so a value bound from the
 * scene does not last.
 */
#include "game/menu/StartAnimaiotn.h"

void StartAnimaiotn::bind(gw::Binder<StartAnimaiotn>& b) {
  b.field("anim", &StartAnimaiotn::anim);
  b.field("anim_name", &StartAnimaiotn::anim_name);
  b.field("Gun", &StartAnimaiotn::Gun);
  b.op("gunshow", &StartAnimaiotn::gunshow);
}

void StartAnimaiotn::start() {
  anim = gw::Ref<gw::anim::AnimatorComponent>(object().getComponent<gw::anim::AnimatorComponent>());
  if (auto* a = anim.get()) a->Play(anim_name);
  // Without a Gun, nothing is hidden and no delayed call is queued.
  if (auto* g = Gun.get()) {
    g->setActive(false);
    invoke("gunshow", 32.0f);
  }
}

void StartAnimaiotn::gunshow() {
  if (auto* g = Gun.get()) g->setActive(true);
}
