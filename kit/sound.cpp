#include "kit/sound.h"

#include "game/state/PlayerPref.h"

namespace kit {
namespace {
SoundSink& sink() {
  static SoundSink s;
  return s;
}
}  // namespace

void setSoundSink(SoundSink s) { sink() = std::move(s); }

void playSound(gw::Object& at, const std::string& clip) {
  if (!PlayerPref::IsSoundOn || clip.empty() || !sink()) return;
  sink()(at, clip);
}

}  // namespace kit
