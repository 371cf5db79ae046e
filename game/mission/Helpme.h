// The pleading survivor of a mission's intro: with `IsFirstPerson` it plays the fly-by sound at
// 0.5 s and its plea at 9 s and turns to "Talk" at 9 s; at 11 s it runs for `Target`; it plays
// "attack" once on coming within 6 units of it (`behavior` "SeeTarget" -> "default") and is gone
// 30 s after it started. A skipped intro (PlayerPref::isSkipCamera) sends it running at once and
// it never talks.
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

namespace gw::nav {
class NavMeshAgent;
}
namespace gw::anim {
class AnimatorComponent;
}
namespace gw::audio {
class AudioSource;
}

class Helpme : public gw::Behaviour {
  GW_COMPONENT(Helpme, gw::Behaviour)

 public:
  gw::ObjectRef Target;
  gw::Ref<gw::nav::NavMeshAgent> agr;
  gw::Ref<gw::audio::AudioSource> asFlycamera;
  gw::Ref<gw::audio::AudioSource> asPleaseHelpme;
  float TargetDistance = 0.0f;
  std::string behavior = "SeeTarget";
  bool IsFirstPerson = false;
  gw::Ref<gw::anim::AnimatorComponent> anim;
  bool isSetTarget = false;

  void Talkanimation();
  void setDestination();

  static void bind(gw::Binder<Helpme>& b);

 protected:
  void start() override;
  void update() override;

 private:
  gw::Routine playAfter(gw::Ref<gw::audio::AudioSource> source, float seconds);
  gw::Routine runAfter(float seconds);
  void play(const char* state);
};
