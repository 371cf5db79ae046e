// The game's sound set, synthesised at start-up instead of shipped as files: gun shots, reloads,
// footsteps, zombies, vehicles, interface sounds and two music loops. Seeded and deterministic
// (the same seed gives the same samples, bit for bit), mono, peak-normalised below full scale,
// faded at both ends; the loops ("CarEngine", "MusicMenu", "MusicMission") wrap seamlessly.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/clip.h"

namespace gw::audio {

struct SoundSetOptions {
  std::uint64_t seed = 1;
  int sampleRate = kDefaultSampleRate;
};

// Every clip name the set makes, in the order made.
std::span<const std::string_view> soundSetNames();
// True for the clips meant to be played with loop on.
bool isLoopClip(std::string_view name);

// Makes the whole set.
std::vector<ClipRef> synthesiseSoundSet(const SoundSetOptions& options = {});
// Makes one clip of the set by name; null (and one log line) for an unknown name.
ClipRef synthesiseClip(std::string_view name, const SoundSetOptions& options = {});
// Makes the set and adds it to the library (replacing clips of the same names).
void addSoundSet(ClipLibrary& library, const SoundSetOptions& options = {});

}  // namespace gw::audio
