// The kit's one-shot sound effects. Every weapon, pain, death and pick-up sound goes through
// playSound, which drops it while PlayerPref::IsSoundOn is false. The audio layer (or a test)
// installs the sink that actually plays the clip at the object.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace gw {
class Object;
}

namespace kit {

using SoundSink = std::function<void(gw::Object& at, std::string_view clip)>;
// Replaces the sink; an empty one silences the kit.
void setSoundSink(SoundSink sink);
// Plays `clip` at `at` when sound is on and the clip is named.
void playSound(gw::Object& at, const std::string& clip);

}  // namespace kit
