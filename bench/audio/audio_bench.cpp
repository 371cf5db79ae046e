// Mixer cost per device buffer against the buffer's own duration, and the start-up cost of
// synthesising the sound set.
#include <benchmark/benchmark.h>

#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

namespace gw::audio {
namespace {

const std::vector<ClipRef>& clips() {
  static const std::vector<ClipRef> set = synthesiseSoundSet();
  return set;
}

// N looping 3D voices spread round the listener, mixed 1024 frames (23 ms at 44.1 kHz) a call.
void BM_Mix(benchmark::State& state) {
  Mixer mixer;
  const auto voices = int(state.range(0));
  for (int i = 0; i < voices; ++i) {
    SourceSettings s;
    s.clip = clips()[std::size_t(i) % clips().size()];
    s.loop = true;
    s.spatialBlend = 1.0f;
    s.pitch = 0.9f + 0.01f * float(i % 20);  // off-rate: the interpolating path
    s.maxDistance = 60.0f;
    s.position = {float(i % 11) - 5.0f, 0.0f, -float(i % 13)};
    mixer.play(mixer.createSource(s));
  }
  constexpr std::size_t kFrames = 1024;
  std::vector<float> out(2 * kFrames);
  for (auto _ : state) {
    mixer.mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["realtime_share"] =
      benchmark::Counter(double(kFrames) / mixer.sampleRate(),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix)->Arg(1)->Arg(16)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseSoundSet(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(synthesiseSoundSet());
}
BENCHMARK(BM_SynthesiseSoundSet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gw::audio
