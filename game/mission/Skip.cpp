/*
 * Destroys one list of objects and mutes a list of sound sources, passing over empty references;
 * the sources are not stopped, only set to volume 0.
 */
#include "game/mission/Skip.h"

#include "engine/audio/audio_components.h"
#include "engine/core/world.h"

void Skip::bind(gw::Binder<Skip>& b) {
  b.field("DeleteGameobject", &Skip::DeleteGameobject);
  b.field("SkipSound", &Skip::SkipSound);
  b.op("SkipF", &Skip::SkipF);
}

void Skip::SkipF() {
  for (const gw::ObjectRef& r : DeleteGameobject)
    if (gw::Object* o = r.get()) world().destroy(*o);
  for (const auto& s : SkipSound)
    if (auto* source = s.get()) source->volume = 0.0f;
}
