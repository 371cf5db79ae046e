// Audio for scene objects: the AudioService (audio_service.h: the World's mixer, its output and
// the clip library), the AudioSource component that plays clips from its object's position, and the
// AudioListener component that hears them from the camera.
//
// Rules the game relies on:
// - installAudio(world, headless) creates the service and its "audio" Late system once. Headless
//   runs use the null output, advanced by each frame's real delta, so a clip ends after exactly
//   its length of frames; otherwise the SDL device, or the null output after one log line. A
//   source used before any installAudio installs the headless service (one log line).
// - Audio runs on real time: the time scale does not slow or stop it. The global pause does
//   (AudioListener::setPause), and the master volume (AudioListener::setVolume) scales everything;
//   0 silences all while playback goes on.
// - The settings are plain fields (the driver writes them by name). Each audio step copies them
//   and the object's position to the mixer; Play() and PlayOneShot() copy them at once, so a field
//   set just before takes part. `clip` names a clip of the synthesised set (or one added to the
//   library); an unknown name is one log line and the source stays silent.
// - A source plays only while enabled and active: a disabled one refuses Play() with one log line.
//   Disabling or destroying it stops its sounds and frees its mixer voice.
// - Roll-off is linear from minDistance (full volume) to maxDistance (silent); Doppler is off.
// - The listener is the most recently enabled AudioListener; without one the mixer hears from
//   where the last one stood (the origin at first).
// - Every Play() and PlayOneShot() that starts a sound is told to the service's play observers
//   (the source, the clip's name, whether it loops), after the sound has started.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/audio/clip.h"
#include "engine/audio/mixer.h"
#include "engine/audio/output.h"
#include "engine/core/behaviour.h"
#include "engine/core/world.h"

namespace gw::audio {

class AudioSource : public Behaviour {
  GW_COMPONENT(AudioSource, Behaviour)

 public:
  std::string clip;  // name in the service's library
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  float spatialBlend = 0.0f;  // 0 = 2D, 1 = fully positional
  float dopplerLevel = 0.0f;
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
  bool ignoreListenerPause = false;
  int bus = 0;  // the mixer bus whose volume scales it
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  bool playOnAwake = true;  // starts `clip` each time the source is enabled

  // Uses a clip that is not in the library (its name goes into `clip`).
  void setClip(ClipRef clip);

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  void PlayOneShot(std::string_view clipName, float volumeScale = 1.0f);
  void PlayOneShot(ClipRef clip, float volumeScale = 1.0f);

  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the clip (Behaviour::time() is the frame time).
  double playbackTime() const;
  void setPlaybackTime(double seconds);
  double clipLength();
  // The mixer voice, empty while the source has none.
  SourceId sourceId() const { return voice_.id; }

  // Copies the fields and the object's position to the mixer (the audio step calls this).
  void sync(AudioService& service);

  static void bind(Binder<AudioSource>& b);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class AudioService;
  // The voice is never copied: a template's copy gets its own when it first plays.
  struct Voice {
    SourceId id;
    std::string appliedClip;
    Voice() = default;
    Voice(const Voice&) {}
    Voice& operator=(const Voice&) = delete;
    void reset() {
      id = {};
      appliedClip.clear();
    }
  };
  AudioService* ready(const char* what);
  void PlayOneShotOp(const std::string& clipName) { PlayOneShot(clipName); }

  ClipRef clipData_;
  Voice voice_;
};

class AudioListener : public Behaviour {
  GW_COMPONENT(AudioListener, Behaviour)

 public:
  // The game's global sound switches (they act on the World's audio service; no-ops without one).
  static void setVolume(World& world, float volume);
  static float volume(const World& world);
  static void setPause(World& world, bool paused);
  static bool pause(const World& world);

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace gw::audio
