// The kit's one-shot sound effects. Every weapon, pain, death, footstep and pick-up sound goes
// through playSound, which drops it while PlayerPref::IsSoundOn is false. An installed sink (a
// test, a recorder) takes every clip; without one the clip plays on the nearest AudioSource on
// the object or above it, when the world has an audio service.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace gw {
class Object;
}

namespace kit {

using SoundSink = std::function<void(gw::Object& at, std::string_view clip)>;
// Replaces the sink; an empty one goes back to the objects' audio sources.
void setSoundSink(SoundSink sink);
// Plays `clip` at `at` when sound is on and the clip is named.
void playSound(gw::Object& at, const std::string& clip);

}  // namespace kit
