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
