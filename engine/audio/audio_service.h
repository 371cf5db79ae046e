// The audio engine service: the World's mixer, its output and the clip library, and the Late
// system that feeds the mixer from the scene's sources and listener (rules in audio_components.h).
#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/audio/mixer.h"
#include "engine/audio/output.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace gw::audio {

class AudioSource;
class AudioListener;

class AudioService : public Service {
 public:
  explicit AudioService(bool headless);
  ~AudioService() override;

  Mixer& mixer() { return *mixer_; }
  AudioOutput& output() { return *output_; }
  ClipLibrary& library() { return library_; }

  // The named clip: from the library, else made from the synthesised set on first use. Null,
  // with one log line per name, when neither has it.
  ClipRef clip(std::string_view name);

  void setVolume(float volume) { mixer_->setMasterVolume(volume); }
  float volume() const { return mixer_->masterVolume(); }
  void setPaused(bool paused) { mixer_->setPaused(paused); }
  // Plays through the null output from now on, closing any device (a run that found no window
  // and goes on headless must not wake the sound system).
  void silence();
  bool paused() const { return mixer_->isPaused(); }

  // The Late system's body: frees the voices of gone or switched-off sources, copies settings,
  // positions and the listener pose to the mixer, then advances a null output by realDt.
  void step(float realDt);

  // Told of every sound a source starts (rules in audio_components.h). The id removes it; an
  // observer may add or remove observers while it is told.
  using PlayObserver = std::function<void(AudioSource& source, std::string_view clip, bool loop)>;
  int addPlayObserver(PlayObserver observer);
  void removePlayObserver(int id);
  void notifyPlay(AudioSource& source, std::string_view clip, bool loop);

  // Component bookkeeping.
  SourceId attach(AudioSource& source);
  void detach(AudioSource& source);
  std::size_t sourceCount() const { return sources_.size(); }
  void listenerEnabled(AudioListener& listener);
  void listenerDisabled(AudioListener& listener);

 private:
  struct Entry {
    Ref<AudioSource> source;
    SourceId id;
  };
  // The output borrows the mixer, so it is declared after it (and destroyed before it).
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<AudioOutput> output_;
  ClipLibrary library_;
  std::vector<Entry> sources_;
  std::vector<Ref<AudioListener>> listeners_;  // enabled ones, most recent last
  std::vector<std::pair<int, PlayObserver>> observers_;
  int nextObserver_ = 1;
};

// Creates the service and its Late system once; later calls answer the existing one.
AudioService& installAudio(World& world, bool headless);

}  // namespace gw::audio
