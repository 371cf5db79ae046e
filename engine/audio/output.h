// Where the mix goes: the sound device through SDL2's audio callback, or nowhere (headless runs
// and tests), in which case the game advances playback itself so that sounds still end on time.
// An output only borrows the mixer: the mixer must outlive it.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace gw::audio {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // True when a device pulls the mix on its own thread.
  virtual bool isDevice() const = 0;
  // Advances playback by `seconds` of mixing when nothing else drives the mixer; a device
  // output ignores it (the device keeps its own time).
  virtual void advance(double seconds) = 0;
};

// Advances playback as a device would pull it, without making samples nobody hears (Mixer::skip).
// Fractions of a frame carry over between calls, so many small steps advance exactly as far as
// one big one.
class NullOutput final : public AudioOutput {
 public:
  explicit NullOutput(Mixer& mixer) : mixer_(mixer) {}
  bool isDevice() const override { return false; }
  void advance(double seconds) override;

 private:
  Mixer& mixer_;
  double carry_ = 0.0;  // frames owed from earlier calls, < 1
};

struct OutputOptions {
  bool useDevice = true;     // false: the null output, without trying a device
  std::string deviceName{};  // empty: the system's default device
  int bufferFrames = 1024;   // device buffer, frames (latency vs. callback rate)
  // Open the device on the second advance() instead of at once: a sound system that is slow to
  // answer (or to say there is none) then does not hold up the first picture. Until it opens,
  // the output advances playback like the null output, so no sound runs late.
  bool openLater = false;
};

// Plays the mix on an SDL2 audio device (float stereo at the mixer's rate; SDL converts if the
// device wants something else).
class SdlOutput final : public AudioOutput {
 public:
  // Null on failure, with the reason in `error`.
  static std::unique_ptr<SdlOutput> open(Mixer& mixer, const OutputOptions& options, std::string* error);
  ~SdlOutput() override;
  SdlOutput(const SdlOutput&) = delete;
  SdlOutput& operator=(const SdlOutput&) = delete;
  bool isDevice() const override { return true; }
  void advance(double) override {}

 private:
  explicit SdlOutput(Mixer& mixer) : mixer_(mixer) {}
  static void callback(void* self, unsigned char* stream, int bytes);
  Mixer& mixer_;
  unsigned device_ = 0;
};

// The device output if one opens, else the null output after exactly one log line
// ("audio: no sound device (<reason>); playing silently"). Never null. With `openLater` the
// same choice is made at the second advance(); isDevice() turns true once a device plays.
std::unique_ptr<AudioOutput> openAudioOutput(Mixer& mixer, const OutputOptions& options = {});

}  // namespace gw::audio
