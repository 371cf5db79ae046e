#include "kit/sound.h"

#include "engine/audio/audio_components.h"
#include "state/PlayerPref.h"

namespace kit {
namespace {
SoundSink& sink() {
  static SoundSink s;
  return s;
}
}  // namespace

void setSoundSink(SoundSink s) { sink() = std::move(s); }

void playSound(gw::Object& at, const std::string& clip) {
  if (!PlayerPref::IsSoundOn || clip.empty()) return;
  if (sink()) {
    sink()(at, clip);
    return;
  }
  // Headless tests have no audio service; a source would install one just to stay silent.
  if (!at.world().service<gw::audio::AudioService>()) return;
  if (auto* src = at.getComponentInParent<gw::audio::AudioSource>(); src && src->isActiveAndEnabled())
    src->PlayOneShot(clip);
}

}  // namespace kit
