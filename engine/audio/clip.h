// Audio clips: float PCM at a fixed rate, mono or interleaved stereo, shared read-only between the
// game thread and the mixer; and a library that finds clips by name.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gw::audio {

inline constexpr int kDefaultSampleRate = 44100;

struct Clip {
  std::string name;
  int sampleRate = kDefaultSampleRate;  // frames per second
  int channels = 1;                     // 1 = mono, 2 = interleaved stereo
  std::vector<float> samples;           // frames() * channels values in [-1, 1]

  std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
  // Length in seconds.
  double length() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

// Clips are immutable once shared: a voice keeps its clip alive even if the library drops it.
using ClipRef = std::shared_ptr<const Clip>;

// Builds a shared clip. A rate or channel count out of range (rate 1..384000, 1 or 2 channels)
// is logged and gives null; a trailing partial frame is dropped.
ClipRef makeClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

// Clips by name. Adding a name that exists replaces it (voices playing the old one finish it).
class ClipLibrary {
 public:
  // Adds or replaces; a null clip is ignored. Returns the clip.
  ClipRef add(ClipRef clip);
  // The clip of that name, or null.
  ClipRef find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  // Length in seconds of the named clip, 0 when absent.
  double length(std::string_view name) const;
  // All names, sorted.
  std::vector<std::string> names() const;
  std::size_t size() const { return clips_.size(); }

 private:
  std::map<std::string, ClipRef, std::less<>> clips_;
};

}  // namespace gw::audio
