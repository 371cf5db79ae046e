// The mixer: sources that play clips, one listener, and the mix into interleaved stereo float.
// The game thread creates and controls sources; an output (SDL's audio thread, or the null output
// in headless runs) calls mix(). Every call takes one internal lock for a short while (mix() once
// per 256-frame slice), so any thread may call any member.
//
// Semantics the game relies on:
// - Source ids are {index, generation}; zero is empty. Destroying a source bumps its generation,
//   so the old id reads as invalid and every call on it is a harmless no-op (getters give
//   defaults).
// - play() starts the clip from the beginning (restarting it if it was playing) and clears the
//   source's own pause. pause() keeps the position, unpause() resumes from it. stop() stops the
//   clip and the source's play-once voices and rewinds to 0. A non-looping clip that reaches its
//   end stops and rewinds by itself. isPlaying() is true while the source's own clip plays and the
//   source is not paused; play-once voices do not count (see oneShotCount()).
// - playOnce() starts a fire-and-forget voice of any clip on the source; several overlap. It
//   follows the source's position, volume, pitch, blend and distances, scaled by its own factor,
//   and is paused, resumed and stopped with the source.
// - Bus volumes (0..1, each 1 at first) scale the sources on that bus, under the master volume:
//   the player's own effects and music levels, kept apart from the pause's silence.
// - Master volume (0..1) scales the whole mix; 0 silences everything while playback still
//   advances, so a sound keeps its place in time.
// - The global pause (setPaused) freezes every source that does not ignore it, one-shots
//   included: positions stay, nothing is heard, and each source keeps its own playing/paused
//   state, so isPlaying() stays true and releasing the pause resumes exactly where it stopped.
//   A play() during the global pause starts when it is released. Sources flagged
//   ignoreListenerPause (pause-screen buttons) play on.
// - 3D: gain falls linearly from 1 at minDistance to 0 at maxDistance. Panning follows the
//   listener's right vector, cross(forward, up) (right-handed, as glm). Doppler is not simulated.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/clip.h"

namespace gw::audio {

struct SourceId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 = empty
  bool empty() const { return generation == 0; }
  friend bool operator==(SourceId, SourceId) = default;
};

// Everything about a source that is not playback state. Values are clamped when applied.
struct SourceSettings {
  ClipRef clip = nullptr;
  float volume = 1.0f;  // 0..1
  float pitch = 1.0f;   // playback-rate factor, 0..3 (0 holds the position)
  bool loop = false;
  bool mute = false;                   // silent but still advancing
  float spatialBlend = 0.0f;           // 0 = 2D (no distance, no pan), 1 = fully 3D
  float dopplerLevel = 0.0f;           // kept for the component layer; Doppler is never applied
  bool bypassEffects = false;          // stored; there is no effects chain
  bool bypassListenerEffects = false;  // stored
  bool bypassReverbZones = false;      // stored
  bool ignoreListenerPause = false;
  int bus = 0;                 // which bus volume scales it (0..kBuses-1; others read as 0)
  float minDistance = 1.0f;    // full volume inside, metres (>= 0)
  float maxDistance = 500.0f;  // silent beyond, metres (> minDistance)
  glm::vec3 position{0.0f};
};

struct Listener {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, -1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
};

class Mixer {
 public:
  // Output rate in frames per second; clips at other rates are resampled.
  explicit Mixer(int sampleRate = kDefaultSampleRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int sampleRate() const { return sampleRate_; }

  // --- Sources -----------------------------------------------------------------------------
  SourceId createSource(const SourceSettings& settings = {});
  // Stops its voices and frees the slot; the id (and every copy of it) becomes invalid.
  void destroySource(SourceId id);
  bool isValid(SourceId id) const;
  std::size_t sourceCount() const;

  // Default settings for an invalid id.
  SourceSettings settings(SourceId id) const;
  // Replaces all settings; playback goes on unless the clip changes (then the source stops).
  void setSettings(SourceId id, const SourceSettings& settings);
  void setClip(SourceId id, ClipRef clip);  // a different clip stops the source
  void setVolume(SourceId id, float volume);
  void setPitch(SourceId id, float pitch);
  void setLoop(SourceId id, bool loop);
  void setSpatialBlend(SourceId id, float blend);
  void setDistances(SourceId id, float minDistance, float maxDistance);
  void setPosition(SourceId id, glm::vec3 position);

  // --- Playback ----------------------------------------------------------------------------
  void play(SourceId id);
  void pause(SourceId id);
  void unpause(SourceId id);
  void stop(SourceId id);
  // Fire-and-forget voice; a null clip or an invalid id does nothing.
  void playOnce(SourceId id, ClipRef clip, float volumeScale = 1.0f);
  // A 3D voice at a fixed point with no source to manage; returns an id that becomes invalid
  // when the clip ends (or empty if the clip is null).
  SourceId playAtPoint(ClipRef clip, glm::vec3 position, float volume = 1.0f);

  bool isPlaying(SourceId id) const;
  bool isPaused(SourceId id) const;
  // Position of the source's clip in seconds; setTime clamps into the clip.
  double time(SourceId id) const;
  void setTime(SourceId id, double seconds);
  // Length in seconds of the source's clip, 0 without one.
  double clipLength(SourceId id) const;
  // Play-once voices still sounding on the source.
  std::size_t oneShotCount(SourceId id) const;

  // --- Listener ----------------------------------------------------------------------------
  void setListener(const Listener& listener);
  Listener listener() const;
  void setMasterVolume(float volume);  // clamped to 0..1
  float masterVolume() const;
  static constexpr int kBuses = 4;
  void setBusVolume(int bus, float volume);  // clamped to 0..1; an unknown bus does nothing
  float busVolume(int bus) const;            // 0 for an unknown bus
  void setPaused(bool paused);
  bool isPaused() const;

  // --- Mixing ------------------------------------------------------------------------------
  // Overwrites `frames` interleaved stereo frames (2 * frames floats) with the mix and advances
  // playback by that many frames. Output stays inside (-1, 1): a soft limiter bends peaks.
  void mix(float* out, std::size_t frames);
  // Advances playback by `frames` exactly as mix() would (positions, ends, loops, one-shots and
  // sources that free themselves), without making a sample: for an output nobody hears.
  void skip(std::size_t frames);
  // Frames mixed since creation.
  std::uint64_t framesMixed() const { return framesMixed_.load(std::memory_order_relaxed); }

  // More simultaneous play-once voices than this and the oldest one is dropped.
  static constexpr std::size_t kMaxOneShots = 96;

 private:
  struct Gains {
    float ll = 0, lr = 0, rl = 0, rr = 0;  // out L from clip L/R, out R from clip L/R
  };
  struct Voice {
    ClipRef clip = nullptr;
    double position = 0;  // in clip frames
    Gains last{};         // gains used at the end of the previous block, for a click-free ramp
    bool hasLast = false;
  };
  struct Slot {
    SourceSettings settings;
    Voice main{};
    std::uint32_t generation = 0;  // even while free: the next id issued from it is generation+1
    bool live = false;
    bool playing = false;
    bool paused = false;
    bool autoDestroy = false;
  };
  struct OneShot {
    std::uint32_t slot = 0;  // its source; destroying the source removes its one-shots
    float volumeScale = 1;
    Voice voice{};
  };

  Slot* slotFor(SourceId id);
  const Slot* slotFor(SourceId id) const;
  void freeSlot(std::uint32_t index);
  void removeOneShotsOf(std::uint32_t index);
  bool advances(const Slot& slot) const;
  Gains gainsFor(const SourceSettings& s, float scale) const;
  // Adds the voice into out (with a null out only advances it); returns false when a non-looping
  // clip ran out.
  bool render(Voice& voice, const SourceSettings& s, const Gains& target, bool loop, float* out,
              std::size_t frames);
  void mixSlice(float* out, std::size_t frames);  // adds into out (null: advances only), under the lock
  static void applySettings(Slot& slot, const SourceSettings& settings);

  const int sampleRate_;
  mutable std::mutex mutex_;
  std::vector<Slot> slots_;  // index 0 is never issued
  std::vector<std::uint32_t> freeSlots_;
  std::vector<OneShot> oneShots_;
  std::size_t liveCount_ = 0;
  Listener listener_;
  float masterVolume_ = 1.0f;
  float busVolume_[kBuses] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool paused_ = false;
  std::atomic<std::uint64_t> framesMixed_{0};
};

}  // namespace gw::audio
