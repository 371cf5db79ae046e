/*
 * Drives the mixer by one of two routes: SDL's audio thread pulls samples through a callback, or
 * the game's advance() calls skip frames in silence. openAudioOutput() picks the route and falls
 * back to silence when no device opens. The deferred output starts silent and makes that same
 * choice later; both routes move the one borrowed mixer, so playback positions carry across the
 * switch.
 */
#include "engine/audio/output.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/core/log.h"

namespace gw::audio {

void NullOutput::advance(double seconds) {
  // The negated test also turns away NaN; infinity must go too, since it has no valid frame count.
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
  constexpr std::size_t kBlock = 512;
  // At 44100 Hz, calls of 0.0101 s owe 445.41 frames each: the first two skip 445, the third 446
  // as the carry passes one.
  double owed = seconds * mixer_.sampleRate() + carry_;
  auto frames = std::size_t(std::floor(owed));
  carry_ = owed - double(frames);
  while (frames > 0) {
    std::size_t n = std::min(frames, kBlock);
    mixer_.skip(n);
    frames -= n;
  }
}

std::unique_ptr<SdlOutput> SdlOutput::open(Mixer& mixer, const OutputOptions& options, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  // Created before the device because its address becomes the callback's userdata. If opening
  // fails, device_ stays 0 and the destructor does nothing, so the failure path shuts the
  // subsystem down itself.
  std::unique_ptr<SdlOutput> out(new SdlOutput(mixer));
  SDL_AudioSpec want{};
  want.freq = mixer.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = Uint16(std::clamp(options.bufferFrames, 64, 8192));
  want.callback = &SdlOutput::callback;
  want.userdata = out.get();
  SDL_AudioSpec have{};
  const char* name = options.deviceName.empty() ? nullptr : options.deviceName.c_str();
  // No allowed changes: SDL converts to whatever the device really takes, so the callback
  // always sees float stereo at the mixer's rate.
  out->device_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
  if (out->device_ == 0) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused; callbacks start only from here.
  SDL_PauseAudioDevice(out->device_, 0);
  return out;
}

SdlOutput::~SdlOutput() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for a running callback to return
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::callback(void* self, unsigned char* stream, int bytes) {
  auto* out = static_cast<SdlOutput*>(self);
  // SDL counts bytes and a stereo float frame takes 8, so 8192 bytes ask for 1024 frames.
  out->mixer_.mix(reinterpret_cast<float*>(stream), std::size_t(bytes) / (2 * sizeof(float)));
}

namespace {

// Null output until the second advance, then whatever openAudioOutput finds.
class DeferredOutput final : public AudioOutput {
 public:
  DeferredOutput(Mixer& mixer, OutputOptions options)
      : mixer_(mixer), options_(std::move(options)), null_(mixer) {
    // Left set, this would make openAudioOutput() return another deferred output instead of trying
    // the device.
    options_.openLater = false;
  }
  bool isDevice() const override { return device_ && device_->isDevice(); }
  void advance(double seconds) override {
    if (device_) {
      device_->advance(seconds);
      return;
    }
    null_.advance(seconds);
    // Runs once: the result is never null, so later calls take the branch above.
    if (++advances_ >= 2) device_ = openAudioOutput(mixer_, options_);
  }

 private:
  Mixer& mixer_;
  OutputOptions options_;
  NullOutput null_;
  int advances_ = 0;
  std::unique_ptr<AudioOutput> device_;
};

}  // namespace

std::unique_ptr<AudioOutput> openAudioOutput(Mixer& mixer, const OutputOptions& options) {
  if (options.useDevice && options.openLater) return std::make_unique<DeferredOutput>(mixer, options);
  if (options.useDevice) {
    std::string error;
    if (auto device = SdlOutput::open(mixer, options, &error)) return device;
    if (error.empty()) error = "unknown reason";
    logLine("audio: no sound device (" + error + "); playing silently");
  }
  return std::make_unique<NullOutput>(mixer);
}

}  // namespace gw::audio
