#include "engine/audio/audio_components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/audio/test_clips.h"

namespace gw::audio {
namespace {

constexpr float kFrame = 0.1f;

struct AudioComponents : ::testing::Test {
  World world;
  AudioService& audio = installAudio(world, true);
  Object& emitter = world.createObject("Emitter");
  AudioSource& source = emitter.addComponent<AudioSource>();

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
  }
  // Peak of the next block of the mix (advancing it, as a device would).
  float peak() {
    std::vector<float> out(2 * 256);
    audio.mixer().mix(out.data(), 256);
    float p = 0;
    for (float v : out) p = std::max(p, std::abs(v));
    return p;
  }
};

TEST_F(AudioComponents, PlaysOnAwakeAndStopsAtTheClipsEnd) {
  source.clip = "Reload";
  const double length = source.clipLength();
  ASSERT_NEAR(length, 1.15, 0.01);
  const int playing = int(length / kFrame);  // frames that stay inside the clip
  frames(playing);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.playbackTime(), playing * kFrame, 1e-3);
  frames(1);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_DOUBLE_EQ(source.playbackTime(), 0.0);  // rewound

  source.Play();  // and again on demand
  frames(1);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioComponents, MasterVolumeZeroSilencesWhilePlaybackGoesOn) {
  source.setClip(test::constantClip(2.0));
  source.loop = true;
  frames(1);
  ASSERT_GT(peak(), 0.1f);
  AudioListener::setVolume(world, 0.0f);
  const double before = source.playbackTime();
  frames(1);  // the mix ramps to the new level within a block
  EXPECT_EQ(peak(), 0.0f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_GT(source.playbackTime(), before);
  AudioListener::setVolume(world, 1.0f);
  frames(1);
  EXPECT_GT(peak(), 0.1f);
}

// Captions listen here: each started sound once, with its clip and whether it loops; a refused
// play is not told, and a removed observer hears nothing more.
TEST_F(AudioComponents, PlayObserversHearEveryStartedSound) {
  std::vector<std::string> heard;
  const int id = audio.addPlayObserver([&](AudioSource& s, std::string_view clip, bool loop) {
    heard.push_back(s.object().name() + ":" + std::string(clip) + (loop ? ":loop" : ""));
  });
  source.clip = "DogBark";
  source.loop = true;
  source.Play();
  source.PlayOneShot("Reload");
  source.PlayOneShot(audio.clip("Cash"));
  emitter.setActive(false);
  source.Play();            // refused: the source is off
  emitter.setActive(true);  // plays on awake
  frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"Emitter:DogBark:loop", "Emitter:Reload", "Emitter:Cash",
                                             "Emitter:DogBark:loop"}));
  audio.removePlayObserver(id);
  source.Play();
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(AudioComponents, SourceFollowsItsObjectAndIsHeardByTheListener) {
  Object& camera = world.createObject("Camera");
  camera.addComponent<AudioListener>();
  source.setClip(test::constantClip(5.0));
  source.spatialBlend = 1.0f;
  source.maxDistance = 10.0f;
  emitter.transform().setPosition({20.0f, 0.0f, 0.0f});
  frames(1);
  EXPECT_EQ(peak(), 0.0f);  // beyond maxDistance

  emitter.transform().setPosition({0.0f, 0.0f, -0.5f});
  frames(1);
  const glm::vec3 at = audio.mixer().settings(source.sourceId()).position;
  EXPECT_EQ(at, emitter.transform().position());
  EXPECT_GT(peak(), 0.1f);

  camera.transform().setPosition({0.0f, 0.0f, 50.0f});  // the listener walks away
  frames(1);
  EXPECT_EQ(peak(), 0.0f);
}

TEST_F(AudioComponents, RealTimeAudioIgnoresTheTimeScaleButNotThePause) {
  source.setClip(test::constantClip(5.0));
  frames(1);
  world.setTimeScale(0.0f);
  frames(2);
  EXPECT_NEAR(source.playbackTime(), 0.3, 1e-3);
  AudioListener::setPause(world, true);
  frames(2);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.playbackTime(), 0.3, 1e-3);
  AudioListener::setPause(world, false);
  frames(1);
  EXPECT_NEAR(source.playbackTime(), 0.4, 1e-3);
}

TEST_F(AudioComponents, DisablingOrDestroyingFreesTheVoice) {
  source.setClip(test::constantClip(5.0));
  frames(1);
  EXPECT_EQ(audio.mixer().sourceCount(), 1u);
  source.setEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio.mixer().sourceCount(), 0u);

  const std::size_t mark = logCount();
  source.Play();
  EXPECT_EQ(logSince(mark), std::vector<std::string>{"audio: 'Emitter' cannot play: its source is disabled"});

  source.setEnabled(true);
  frames(1);  // enabled again: plays on awake
  EXPECT_TRUE(source.isPlaying());
  world.destroy(emitter);
  frames(1);
  EXPECT_EQ(audio.mixer().sourceCount(), 0u);
  EXPECT_EQ(audio.sourceCount(), 0u);
}

TEST_F(AudioComponents, UnknownClipIsOneLineAndSilence) {
  source.clip = "Kazoo";
  const std::size_t mark = logCount();
  frames(3);
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(logSince(mark), std::vector<std::string>{"audio: no clip named 'Kazoo'"});
}

TEST_F(AudioComponents, OneShotsOverlapOnTheSource) {
  source.playOnAwake = false;
  source.PlayOneShot("DryFire");
  source.PlayOneShot("DryFire", 0.5f);
  frames(1);
  EXPECT_EQ(audio.mixer().oneShotCount(source.sourceId()), 2u);
  EXPECT_FALSE(source.isPlaying());  // one-shots are not the source's own clip
  frames(2);                         // 0.12 s clips: gone
  EXPECT_EQ(audio.mixer().oneShotCount(source.sourceId()), 0u);
}

TEST_F(AudioComponents, DriverPlaysAndSetsFieldsByName) {
  source.playOnAwake = false;
  const TypeInfo& t = source.type();
  ASSERT_TRUE(t.findField("clip")->set(&source, Value::ofString("Reload")));
  ASSERT_TRUE(t.findField("volume")->set(&source, Value::ofFloat(0.25)));
  ASSERT_TRUE(source.callOp("Play"));
  frames(1);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(audio.mixer().settings(source.sourceId()).volume, 0.25f);
}

}  // namespace
}  // namespace gw::audio

// A run that asked for sound and then found no window goes on silently without a device.
TEST(AudioService, SilenceSwapsToTheNullOutput) {
  gw::audio::AudioService service(false);
  service.silence();
  EXPECT_FALSE(service.output().isDevice());
  service.step(0.5f);  // the null output advances playback by itself
  service.silence();   // a second call changes nothing
  EXPECT_FALSE(service.output().isDevice());
}
