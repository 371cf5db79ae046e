#include "engine/audio/output.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/audio/test_clips.h"

namespace gw::audio {
namespace {

TEST(NullOutput, SmallStepsAdvanceExactlyAsFarAsOneBigOne) {
  Mixer mixer(44100);
  NullOutput out(mixer);
  for (int i = 0; i < 1000; ++i) out.advance(0.001);  // 44.1 frames each
  EXPECT_EQ(mixer.framesMixed(), 44100u);
  out.advance(-1.0);
  out.advance(NAN);
  EXPECT_EQ(mixer.framesMixed(), 44100u);
}

// Skipping the samples must leave the mixer exactly where mixing them would: positions, ends,
// loops, pitched and 3D voices that fade in and out of range, one-shots and self-freeing voices.
TEST(NullOutput, SkippingTheSamplesKeepsPositionsAndEndsAsMixingDoes) {
  struct Run {
    Mixer mixer{44100};
    std::vector<SourceId> ids;
    SourceId point;
  };
  auto setUp = [](Run& r) {
    const ClipRef shortClip = test::constantClip(0.3, 0.5f, 22050);
    const ClipRef longClip = test::constantClip(1.7, 0.4f, 44100);
    const std::vector<SourceSettings> table = {
        {.clip = shortClip},                 // ends mid-block
        {.clip = shortClip, .loop = true},   // wraps again and again
        {.clip = longClip, .pitch = 1.37f},  // resampled
        {.clip = longClip, .volume = 0.0f},  // silent: advanced in one step
        {.clip = shortClip,
         .pitch = 0.61f,
         .loop = true,
         .spatialBlend = 1.0f,
         .maxDistance = 20.0f,
         .position = {15.0f, 0.0f, 0.0f}},  // drifts out of earshot
    };
    for (const SourceSettings& s : table) {
      r.ids.push_back(r.mixer.createSource(s));
      r.mixer.play(r.ids.back());
    }
    r.mixer.playOnce(r.ids[2], shortClip, 0.5f);
    r.point = r.mixer.playAtPoint(longClip, {3.0f, 0.0f, 0.0f});
  };
  Run mixed, skipped;
  setUp(mixed);
  setUp(skipped);
  std::vector<float> buffer(2 * 512);
  for (int step = 0; step < 240; ++step) {
    // The listener walks away from the 3D voices: their gains go to zero and back part way.
    Listener l;
    l.position = {float(step % 120) * 0.2f, 0.0f, 0.0f};
    mixed.mixer.setListener(l);
    skipped.mixer.setListener(l);
    const std::size_t frames = 300 + std::size_t(step * 37) % 700;  // not block-aligned
    for (std::size_t done = 0; done < frames; done += 512)
      mixed.mixer.mix(buffer.data(), std::min<std::size_t>(512, frames - done));
    for (std::size_t done = 0; done < frames; done += 512)
      skipped.mixer.skip(std::min<std::size_t>(512, frames - done));
    for (std::size_t i = 0; i < mixed.ids.size(); ++i) {
      ASSERT_EQ(mixed.mixer.isPlaying(mixed.ids[i]), skipped.mixer.isPlaying(skipped.ids[i]))
          << i << " at " << step;
      ASSERT_EQ(mixed.mixer.time(mixed.ids[i]), skipped.mixer.time(skipped.ids[i])) << i << " at " << step;
      ASSERT_EQ(mixed.mixer.oneShotCount(mixed.ids[i]), skipped.mixer.oneShotCount(skipped.ids[i]));
    }
    ASSERT_EQ(mixed.mixer.isValid(mixed.point), skipped.mixer.isValid(skipped.point)) << step;
  }
  EXPECT_FALSE(skipped.mixer.isPlaying(skipped.ids[0]));
  EXPECT_TRUE(skipped.mixer.isPlaying(skipped.ids[1]));
  EXPECT_FALSE(skipped.mixer.isValid(skipped.point));
  EXPECT_EQ(mixed.mixer.framesMixed(), skipped.mixer.framesMixed());
}

TEST(AudioOutput, HeadlessAsksForNoDeviceAndLogsNothing) {
  Mixer mixer;
  std::size_t since = logCount();
  auto out = openAudioOutput(mixer, {.useDevice = false});
  EXPECT_FALSE(out->isDevice());
  EXPECT_EQ(logCount(), since);
}

TEST(AudioOutput, PlaysThroughTheDummySdlDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Mixer mixer;
  std::size_t since = logCount();
  auto out = openAudioOutput(mixer, {.bufferFrames = 256});
  ASSERT_TRUE(out->isDevice());
  EXPECT_EQ(logCount(), since);
  SourceId id = mixer.createSource({.clip = test::constantClip(1.0, 0.2f, 44100), .loop = true});
  mixer.play(id);
  // The device pulls the mix on its own thread; wait (generously) until it has.
  for (int i = 0; i < 500 && mixer.time(id) == 0.0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(mixer.time(id), 0.0);
  out.reset();  // closes the device while the mixer is still alive
}

TEST(AudioOutput, NoDeviceFallsBackToTheNullOutputWithOneLine) {
  setenv("SDL_AUDIODRIVER", "gw_no_such_driver", 1);
  Mixer mixer(1000);
  std::size_t since = logCount();
  auto out = openAudioOutput(mixer);
  EXPECT_FALSE(out->isDevice());
  auto lines = logSince(since);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("audio: no sound device (", 0), 0u) << lines[0];

  // Sounds still end on time, so game logic waiting on them goes on.
  SourceId id = mixer.createSource({.clip = test::constantClip(0.5)});
  mixer.play(id);
  out->advance(0.6);
  EXPECT_FALSE(mixer.isPlaying(id));
}

TEST(AudioOutput, OpeningLaterWaitsForTheSecondAdvanceAndKeepsTime) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Mixer mixer(1000);
  auto out = openAudioOutput(mixer, {.bufferFrames = 256, .openLater = true});
  EXPECT_FALSE(out->isDevice());
  out->advance(0.25);
  EXPECT_FALSE(out->isDevice()) << "nothing opened before the first frame is up";
  EXPECT_EQ(mixer.framesMixed(), 250u) << "meanwhile it advances like the null output";
  out->advance(0.25);
  EXPECT_TRUE(out->isDevice());
  out.reset();
}

TEST(AudioOutput, OpeningLaterWithoutADeviceStillSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", "gw_no_such_driver", 1);
  Mixer mixer(1000);
  std::size_t since = logCount();
  auto out = openAudioOutput(mixer, {.openLater = true});
  for (int i = 0; i < 5; ++i) out->advance(0.1);
  EXPECT_FALSE(out->isDevice());
  EXPECT_EQ(logSince(since).size(), 1u);
  EXPECT_EQ(mixer.framesMixed(), 500u);
}

}  // namespace
}  // namespace gw::audio
