// On a mission's "otherobject": what skipping the intro removes (DeleteGameobject) and silences
// (SkipSound).
#pragma once
#include <vector>

#include "engine/core/behaviour.h"

namespace gw::audio {
class AudioSource;
}

class Skip : public gw::Behaviour {
  GW_COMPONENT(Skip, gw::Behaviour)

 public:
  std::vector<gw::ObjectRef> DeleteGameobject;
  std::vector<gw::Ref<gw::audio::AudioSource>> SkipSound;

  void SkipF();

  static void bind(gw::Binder<Skip>& b);
};
