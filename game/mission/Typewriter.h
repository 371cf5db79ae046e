// One line of the typed briefing; the lines form a chain. StartTyping picks the text ("Mission: "
// and the mission's name, "Date: ", "Location: ", "Initializing Mission Sequence..." or the text
// set in the scene) and types it a character every `letterDelay` seconds of scaled time; after
// the last character the next line starts, or, after the last line, delayf 1 s later ends the
// briefing: the skip button, the task banner and the fly-through come in and the panel goes.
// An empty line, or one with `doSkip`, types nothing and ends the chain there.
#pragma once
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

class AllMissionInfo;
namespace gw::ui {
class Text;
}
namespace gw::audio {
class AudioSource;
}

class Typewriter : public gw::Behaviour {
  GW_COMPONENT(Typewriter, gw::Behaviour)

 public:
  std::string textToWrite;
  float letterDelay = 0.02f;
  gw::Ref<gw::ui::Text> MissionDetailsTextField;
  gw::Ref<gw::audio::AudioSource> ads;
  bool doStart = false;
  bool doSkip = false;
  gw::Ref<Typewriter> nextTypewriter;
  gw::ObjectRef info;
  gw::Ref<AllMissionInfo> ObAllmissoninfo;
  bool IsName = false, IsDate = false, IsLocation = false, IsInitialize = false;
  gw::ObjectRef skipFlayCameraButton;

  void StartTyping();
  void delayf();
  // The text this line types now (from the mission tables for the four kinds).
  std::string lineText() const;

  static void bind(gw::Binder<Typewriter>& b);

 protected:
  void start() override;

 private:
  gw::Routine type();
};
