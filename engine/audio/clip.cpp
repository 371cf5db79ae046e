/*
 * Builds checked, immutable clips and keeps them in a map by name, from which callers take shared
 * references.
 */
#include "engine/audio/clip.h"

#include "engine/core/log.h"

namespace gw::audio {

ClipRef makeClip(std::string name, int sampleRate, int channels, std::vector<float> samples) {
  if (sampleRate < 1 || sampleRate > 384000 || channels < 1 || channels > 2) {
    logLine("audio: clip '" + name + "' has an unsupported format (" + std::to_string(sampleRate) + " Hz, " +
            std::to_string(channels) + " channels)");
    return nullptr;
  }
  // Seven stereo values are cut to six, three whole frames, so a reader can index both channels of
  // each frame.
  samples.resize(samples.size() - samples.size() % std::size_t(channels));
  auto clip = std::make_shared<Clip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate;
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

ClipRef ClipLibrary::add(ClipRef clip) {
  if (!clip) return nullptr;
  // A replaced clip lives on for as long as someone holds a reference to it.
  clips_[clip->name] = clip;
  return clip;
}

ClipRef ClipLibrary::find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

double ClipLibrary::length(std::string_view name) const {
  auto clip = find(name);
  return clip ? clip->length() : 0.0;
}

std::vector<std::string> ClipLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(clips_.size());
  // The map is ordered by key, so the names come out sorted.
  for (const auto& [name, clip] : clips_) out.push_back(name);
  return out;
}

}  // namespace gw::audio
