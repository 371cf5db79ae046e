// The menu's settings panel: sound, music, graphics quality and auto-fire switches and the look
// sensitivity slider. Every change is written at once to the saved profile and the session state;
// sound, music and quality apply at once, the rest where the next mission reads them.
//
// Rules:
// - The first run (no "sound" key) writes all five keys together: everything on, sensitivity 1.
// - Each toggle's child "Background" shows while it is off.
// - Sound on gives every sound source under OBSound volume 1, the "Fire" object 0.1; off gives 0.
// - Music off pauses the menu's music, on resumes it where it was.
// - Quality: low is engine quality level kLowQualityLevel, normal kNormalQualityLevel, at start-up
//   and from the switch alike.
#pragma once
#include <vector>

#include "engine/audio/audio_components.h"
#include "engine/core/behaviour.h"
#include "engine/ui/widgets.h"

class MM_Setting : public gw::Behaviour {
  GW_COMPONENT(MM_Setting, gw::Behaviour)

 public:
  static constexpr int kLowQualityLevel = 3;
  static constexpr int kNormalQualityLevel = 4;

  gw::Ref<gw::ui::Toggle> sound;
  gw::Ref<gw::ui::Toggle> music;
  gw::Ref<gw::ui::Toggle> quality;
  gw::Ref<gw::ui::Toggle> auto_shoot;
  gw::Ref<gw::ui::Slider> sensitivity;
  gw::Ref<gw::audio::AudioSource> bbmusic;
  gw::ObjectRef OBSound;
  std::vector<gw::ObjectRef> ObSound_no;

  void Sound(bool value);
  void Music(bool value);
  void Quality(bool value);
  void Auto_shoot(bool value);
  void ValueChangeCheck();
  void defaultsetting();

  static void bind(gw::Binder<MM_Setting>& b);

 protected:
  void start() override;

 private:
  void soundVolumes(bool on);
  void setQuality(bool low);
};
