/*
 * Drives the mixer by hand and checks what it plays, how loud, and for how long. Sources are
 * created from settings, started by id, and moved on either by mixing into a buffer or by the null
 * output, which advances time without giving samples back. Both move the same playback positions,
 * so the order and size of these calls decide what a later check sees. Expected levels are worked
 * out from constant-valued clips, and the last test shares one mixer between two threads.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "engine/audio/output.h"
#include "tests/audio/test_clips.h"

namespace gw::audio {
namespace {

using test::constantClip;

// Mixer at 1000 Hz so that seconds and frames convert exactly.
class MixerTest : public ::testing::Test {
 protected:
  Mixer mixer{1000};
  // Works on the mixer above, so it has to be declared after it: members are built in order and
  // destroyed in reverse.
  NullOutput output{mixer};

  // Mixes `frames` frames and returns the last one (left, right).
  std::pair<float, float> mixLast(std::size_t frames = 64) {
    // Two interleaved floats per frame, so the last frame starts at 2 * frames - 2. `frames` must
    // be at least 1, or that index wraps round.
    std::vector<float> buf(2 * frames);
    // This also moves playback on: the default 64 frames are 0.064 s at 1000 Hz. Reading the last
    // frame leaves gain changes the rest of the block to settle.
    mixer.mix(buf.data(), frames);
    return {buf[2 * frames - 2], buf[2 * frames - 1]};
  }
  float peakOf(std::size_t frames = 64) {
    std::vector<float> buf(2 * frames);
    mixer.mix(buf.data(), frames);
    float peak = 0;
    for (float s : buf) peak = std::max(peak, std::fabs(s));
    return peak;
  }
  // Starts a looping source of value 0.5, so it cannot run out during a test. The default range of
  // 1 to 11 gives a falloff 10 units wide, which keeps the expected attenuations round. The caller
  // destroys it if later checks must not hear it.
  SourceId source3d(glm::vec3 position, float minDistance = 1, float maxDistance = 11) {
    SourceSettings s;
    s.clip = constantClip(10.0);
    s.loop = true;
    s.spatialBlend = 1;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.position = position;
    SourceId id = mixer.createSource(s);
    mixer.play(id);
    return id;
  }
};

TEST_F(MixerTest, PlaysAndStopsAtClipEnd) {
  SourceId id = mixer.createSource({.clip = constantClip(1.0)});
  EXPECT_FALSE(mixer.isPlaying(id));
  EXPECT_DOUBLE_EQ(mixer.clipLength(id), 1.0);
  mixer.play(id);
  output.advance(0.5);
  EXPECT_TRUE(mixer.isPlaying(id));
  EXPECT_NEAR(mixer.time(id), 0.5, 1e-9);
  // Now at 0.999 s, one frame short of the end; the next step goes to 1.001 s and past it.
  output.advance(0.499);
  EXPECT_TRUE(mixer.isPlaying(id));
  output.advance(0.002);
  EXPECT_FALSE(mixer.isPlaying(id));
  EXPECT_DOUBLE_EQ(mixer.time(id), 0.0);  // rewound, ready to play again
  EXPECT_EQ(peakOf(), 0.0f);
}

TEST_F(MixerTest, LoopKeepsPlayingAndWraps) {
  SourceId id = mixer.createSource({.clip = constantClip(1.0), .loop = true});
  mixer.play(id);
  // 2250 frames through a 1000-frame clip wrap twice and leave 250, hence 0.25 s.
  output.advance(2.25);
  EXPECT_TRUE(mixer.isPlaying(id));
  EXPECT_NEAR(mixer.time(id), 0.25, 1e-9);
  EXPECT_FLOAT_EQ(mixLast().first, 0.5f);
}

TEST_F(MixerTest, PauseKeepsPositionAndPlayRestarts) {
  SourceId id = mixer.createSource({.clip = constantClip(1.0)});
  mixer.play(id);
  output.advance(0.3);
  mixer.pause(id);
  // Far longer than the clip, so a position that crept on during the pause would show as an ended
  // sound.
  output.advance(5.0);
  EXPECT_FALSE(mixer.isPlaying(id));
  EXPECT_TRUE(mixer.isPaused(id));
  EXPECT_NEAR(mixer.time(id), 0.3, 1e-9);
  EXPECT_EQ(peakOf(), 0.0f);

  mixer.unpause(id);
  output.advance(0.2);
  EXPECT_TRUE(mixer.isPlaying(id));
  EXPECT_NEAR(mixer.time(id), 0.5, 1e-9);

  mixer.play(id);  // from the top, even mid-way
  EXPECT_DOUBLE_EQ(mixer.time(id), 0.0);
  output.advance(0.1);
  mixer.stop(id);
  EXPECT_FALSE(mixer.isPlaying(id));
  EXPECT_DOUBLE_EQ(mixer.time(id), 0.0);
}

TEST_F(MixerTest, PitchAndClipRateSetHowLongAClipLasts) {
  struct Case {
    int clipRate;
    float pitch;
    double playsFor;  // seconds until it stops
  };
  // A clip lasts its length divided by the pitch, whatever its own rate: 1 s at pitch 0.5 takes 2
  // s, and pitch 9 counts as 3 and takes a third of a second. The clip is checked 0.01 s before
  // and after that moment.
  for (Case c : {Case{1000, 1.0f, 1.0}, Case{1000, 2.0f, 0.5}, Case{500, 1.0f, 1.0}, Case{2000, 0.5f, 2.0},
                 Case{1000, 9.0f, 1.0 / 3.0}}) {  // pitch caps at 3
    SCOPED_TRACE(testing::Message() << c.clipRate << " Hz, pitch " << c.pitch);
    SourceId id = mixer.createSource({.clip = constantClip(1.0, 0.5f, c.clipRate), .pitch = c.pitch});
    mixer.play(id);
    output.advance(c.playsFor - 0.01);
    EXPECT_TRUE(mixer.isPlaying(id));
    output.advance(0.02);
    EXPECT_FALSE(mixer.isPlaying(id));
    mixer.destroySource(id);
  }
}

TEST_F(MixerTest, MasterVolumeZeroSilencesEverythingButTimeGoesOn) {
  SourceId flat = mixer.createSource({.clip = constantClip(2.0), .loop = true});
  mixer.play(flat);
  // Two units away in a range of 1 to 11, so its attenuation is (11 - 2) / 10 = 0.9.
  source3d({0, 0, -2});
  mixer.playOnce(flat, constantClip(1.0));
  mixer.setMasterVolume(0.0f);
  EXPECT_EQ(peakOf(500), 0.0f);
  // The 500 silent frames still counted as 0.5 s of playback.
  EXPECT_NEAR(mixer.time(flat), 0.5, 1e-9);
  mixer.setMasterVolume(0.5f);
  // At half master the looping source and its one-shot give 0.25 each and the positioned source
  // 0.5 * 0.5 * 0.9 = 0.225, 0.725 in all. The one-shot lasts 1 s and is only about 0.56 s in, so
  // it still counts.
  EXPECT_FLOAT_EQ(mixLast().first, 0.25f * 2.0f + 0.5f * 0.5f * 0.9f);
}

// The player's effects and music levels: each bus scales only its own sources, under the
// master volume; an unknown bus is refused and a source on one is silent.
TEST_F(MixerTest, BusVolumesScaleOnlyTheirOwnSources) {
  SourceId effects = mixer.createSource({.clip = constantClip(2.0, 0.2f), .loop = true});
  SourceId music = mixer.createSource({.clip = constantClip(2.0, 0.2f), .loop = true, .bus = 1});
  mixer.play(effects);
  // The measured level of one source becomes the unit for the checks below.
  const float alone = mixLast().first;
  ASSERT_GT(alone, 0.0f);
  mixer.play(music);
  EXPECT_FLOAT_EQ(mixLast().first, 2.0f * alone);
  struct Case {
    float effects, music, master, expected;  // in units of one source at full volume
  };
  for (Case c : {Case{1, 0.5f, 1, 1.5f}, Case{0, 1, 1, 1}, Case{0.25f, 0, 1, 0.25f}, Case{1, 1, 0.5f, 1},
                 Case{0.5f, 0.5f, 0.5f, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << c.effects << " " << c.music << " " << c.master);
    mixer.setBusVolume(0, c.effects);
    mixer.setBusVolume(1, c.music);
    mixer.setMasterVolume(c.master);
    // Expected is (effects + music) * master: 1 + 0.5 gives 1.5 at full master, and (0.5 + 0.5) *
    // 0.5 gives 0.5.
    EXPECT_NEAR(mixLast().first, c.expected * alone, 1e-6f);
  }
  mixer.setBusVolume(9, 0.3f);
  EXPECT_FLOAT_EQ(mixer.busVolume(9), 0.0f);
  mixer.setBusVolume(1, 7.0f);
  EXPECT_FLOAT_EQ(mixer.busVolume(1), 1.0f) << "clamped";
  // Both real buses and the master are back at 1 when this is mixed, so anything above two units
  // would come from this source.
  SourceId stray = mixer.createSource({.clip = constantClip(2.0, 0.2f), .loop = true, .bus = 9});
  mixer.play(stray);
  mixer.setBusVolume(0, 1);
  mixer.setMasterVolume(1);
  EXPECT_NEAR(mixLast().first, 2.0f * alone, 1e-6f) << "a source on no bus is silent";
}

TEST_F(MixerTest, DistanceRollsOffLinearlyBetweenMinAndMax) {
  // Straight ahead, so no panning: each ear hears value * attenuation.
  struct Case {
    float distance, attenuation;
  };
  // Between 1 and 11 the attenuation is (11 - distance) / 10, so 6 gives 0.5 and 8.5 gives 0.25.
  // Nearer than 1 it stays at full level, and from 11 outwards it is zero. Distance 0 puts the
  // source on the listener, where there is no direction to pan by.
  for (Case c : {Case{0.0f, 1.0f}, Case{0.5f, 1.0f}, Case{1.0f, 1.0f}, Case{6.0f, 0.5f}, Case{8.5f, 0.25f},
                 Case{11.0f, 0.0f}, Case{50.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance);
    SourceId id = source3d({0, 0, -c.distance});
    auto [l, r] = mixLast();
    EXPECT_NEAR(l, 0.5f * c.attenuation, 1e-5);
    EXPECT_NEAR(r, 0.5f * c.attenuation, 1e-5);
    // Voices add up, so a source left behind would spoil the next case.
    mixer.destroySource(id);
  }
}

TEST_F(MixerTest, PansFromTheListenersOrientation) {
  struct Case {
    glm::vec3 forward, source;
    bool rightLouder;
  };
  // The right-hand side is forward cross up: facing +x with +y up gives +z, and facing +z gives
  // -x, which puts a source at +x on the left.
  for (Case c : {Case{{0, 0, -1}, {5, 0, 0}, true}, Case{{0, 0, -1}, {-5, 0, 0}, false},
                 Case{{1, 0, 0}, {0, 0, 5}, true},      // turned to face +x: +z is on the right
                 Case{{0, 0, 1}, {5, 0, 0}, false}}) {  // turned round: sides swap
    SCOPED_TRACE(testing::Message() << "source x " << c.source.x << " z " << c.source.z);
    mixer.setListener({.position = {0, 0, 0}, .forward = c.forward, .up = {0, 1, 0}});
    SourceId id = source3d(c.source, 1, 20);
    auto [l, r] = mixLast();
    float nearEar = std::max(l, r), farEar = std::min(l, r);
    EXPECT_EQ(r > l, c.rightLouder);
    EXPECT_GT(farEar, 0.0f);                    // still heard on the far side
    // Distance scales both ears alike, so this ratio depends on the panning and not on the range
    // passed to source3d.
    EXPECT_NEAR(farEar, nearEar * 0.2f, 1e-5);  // but clearly from one side
    mixer.destroySource(id);
  }
}

TEST_F(MixerTest, SpatialBlendMixesFlatAndPositionedSound) {
  // Half 3D at max distance: the flat half is all that is left.
  SourceSettings s{.clip = constantClip(1.0), .spatialBlend = 0.5f, .maxDistance = 10};
  // At maxDistance the positioned half fades to nothing, leaving 0.5 * 0.5 = 0.25.
  s.position = {0, 0, -10};
  SourceId id = mixer.createSource(s);
  mixer.play(id);
  EXPECT_NEAR(mixLast().first, 0.25f, 1e-6);
}

TEST_F(MixerTest, StereoClipKeepsItsSidesIn2D) {
  auto clip = makeClip("stereo", 1000, 2, {0.6f, -0.2f, 0.6f, -0.2f, 0.6f, -0.2f, 0.6f, -0.2f});
  SourceId id = mixer.createSource({.clip = clip, .loop = true});
  mixer.play(id);
  // The samples are left, right pairs, four frames in all, so 8 frames play the loop twice and end
  // on its last frame.
  auto [l, r] = mixLast(8);
  EXPECT_FLOAT_EQ(l, 0.6f);
  EXPECT_FLOAT_EQ(r, -0.2f);
}

TEST_F(MixerTest, PlayOnceVoicesOverlapAndFollowTheSource) {
  // No clip of its own: one-shots bring theirs and take the source's volume.
  SourceId gun = mixer.createSource({.volume = 0.5f});
  auto shot = constantClip(0.3, 0.4f);
  mixer.playOnce(gun, shot);
  output.advance(0.1);
  mixer.playOnce(gun, shot);
  mixer.playOnce(gun, shot, 0.5f);
  EXPECT_EQ(mixer.oneShotCount(gun), 3u);
  EXPECT_FALSE(mixer.isPlaying(gun));  // only the source's own clip counts
  // The three shots scale by 1, 1 and 0.5, so 0.5 * 0.4 * 2.5 = 0.5. Mixing one frame keeps the
  // time used up to 1 ms.
  EXPECT_NEAR(mixLast(1).first, 0.5f * 0.4f * 2.5f, 1e-6);

  // With the frame mixed above, the first shot reaches 0.301 s of its 0.3 s, while the other two
  // are at 0.201 s.
  output.advance(0.2);  // the first has ended
  EXPECT_EQ(mixer.oneShotCount(gun), 2u);
  output.advance(0.2);
  EXPECT_EQ(mixer.oneShotCount(gun), 0u);
  EXPECT_EQ(peakOf(), 0.0f);

  mixer.playOnce(gun, shot);
  mixer.stop(gun);  // stop silences one-shots too
  EXPECT_EQ(mixer.oneShotCount(gun), 0u);
}

TEST_F(MixerTest, PlayOnceDropsTheOldestBeyondTheCap) {
  SourceId id = mixer.createSource();
  for (std::size_t i = 0; i < Mixer::kMaxOneShots + 10; ++i) mixer.playOnce(id, constantClip(1.0));
  EXPECT_EQ(mixer.oneShotCount(id), Mixer::kMaxOneShots);
}

TEST_F(MixerTest, FreedSourceIdIsInvalidEvenWhenItsSlotIsReused) {
  SourceId old = mixer.createSource({.clip = constantClip(1.0)});
  mixer.play(old);
  mixer.destroySource(old);
  EXPECT_FALSE(mixer.isValid(old));
  EXPECT_FALSE(mixer.isValid(SourceId{}));
  EXPECT_EQ(mixer.sourceCount(), 0u);

  SourceId fresh = mixer.createSource({.clip = constantClip(1.0)});
  EXPECT_EQ(fresh.index, old.index);
  // The index is the same, so an id must carry something more that changes when a slot is reused.
  EXPECT_NE(fresh, old);
  mixer.play(old);  // harmless, and does not reach the new tenant
  mixer.setVolume(old, 0.0f);
  EXPECT_FALSE(mixer.isPlaying(fresh));
  EXPECT_FLOAT_EQ(mixer.settings(fresh).volume, 1.0f);
  // Queries through a dead id answer with false or zero, so callers need not test it first.
  EXPECT_FALSE(mixer.isPlaying(old));
  EXPECT_DOUBLE_EQ(mixer.clipLength(old), 0.0);
}

TEST_F(MixerTest, PlayAtPointFreesItselfWhenDone) {
  SourceId id = mixer.playAtPoint(constantClip(0.2), {0, 0, -1});
  EXPECT_TRUE(mixer.isPlaying(id));
  output.advance(0.25);
  EXPECT_FALSE(mixer.isValid(id));
  EXPECT_EQ(mixer.sourceCount(), 0u);
  // Without a clip no voice is made, and the id that comes back is empty.
  EXPECT_TRUE(mixer.playAtPoint(nullptr, {}).empty());
}

TEST_F(MixerTest, ChangingTheClipStops) {
  SourceId id = mixer.createSource({.clip = constantClip(1.0)});
  mixer.play(id);
  mixer.setVolume(id, 0.7f);  // other settings leave playback alone
  EXPECT_TRUE(mixer.isPlaying(id));
  mixer.setClip(id, constantClip(2.0));
  EXPECT_FALSE(mixer.isPlaying(id));
  EXPECT_DOUBLE_EQ(mixer.clipLength(id), 2.0);
}

TEST_F(MixerTest, GlobalPauseFreezesAllButSourcesThatIgnoreIt) {
  SourceId game = mixer.createSource({.clip = constantClip(1.0)});
  SourceId button = mixer.createSource({.clip = constantClip(1.0, 0.25f), .ignoreListenerPause = true});
  mixer.play(game);
  output.advance(0.2);
  mixer.setPaused(true);
  mixer.play(button);
  output.advance(0.5);
  // Unlike pause(id), after which isPlaying is false, the global pause leaves each source's own
  // state alone.
  EXPECT_TRUE(mixer.isPlaying(game));  // still "playing", just held
  EXPECT_NEAR(mixer.time(game), 0.2, 1e-9);
  EXPECT_NEAR(mixer.time(button), 0.5, 1e-9);
  // The held source would add another 0.5 if it were mixed.
  EXPECT_FLOAT_EQ(mixLast(1).first, 0.25f);  // only the button is heard

  mixer.setPaused(false);
  output.advance(0.3);
  EXPECT_NEAR(mixer.time(game), 0.5, 1e-9);
}

TEST_F(MixerTest, ManyLoudVoicesAreLimitedBelowFullScale) {
  // Forty voices of 0.9 sum to 36, far beyond full scale, yet the peak must land between 0.99 and
  // 1.
  for (int i = 0; i < 40; ++i) {
    SourceId id = mixer.createSource({.clip = constantClip(1.0, 0.9f), .loop = true});
    mixer.play(id);
  }
  float peak = peakOf(256);
  EXPECT_LT(peak, 1.0f);
  EXPECT_GT(peak, 0.99f);
}

TEST_F(MixerTest, InvalidValuesAreClamped) {
  // NaN compares false with everything, so a plain range clamp would let it through; here it has
  // to become 0. A maxDistance below minDistance must end up above it, which keeps the falloff
  // width positive.
  SourceId id = mixer.createSource(
      {.volume = 7.0f, .pitch = -1.0f, .spatialBlend = NAN, .minDistance = 5.0f, .maxDistance = 2.0f});
  SourceSettings s = mixer.settings(id);
  EXPECT_EQ(s.volume, 1.0f);
  EXPECT_EQ(s.pitch, 0.0f);
  EXPECT_EQ(s.spatialBlend, 0.0f);
  EXPECT_GT(s.maxDistance, s.minDistance);
  EXPECT_EQ(s.dopplerLevel, 0.0f);
  mixer.setMasterVolume(-3.0f);
  EXPECT_EQ(mixer.masterVolume(), 0.0f);
}

// The game thread works the sources while the audio thread mixes; run under the thread
// sanitizer this shows the locking is complete.
TEST(MixerThreads, GameThreadAndAudioThreadShareTheMixer) {
  Mixer mixer(8000);
  auto clip = constantClip(0.05, 0.3f, 8000);
  std::atomic<bool> done{false};
  // Captures by reference, so the mixer, the clip and the flag must outlive the thread; the join
  // below sees to that.
  std::thread audio([&] {
    std::vector<float> buf(2 * 128);
    while (!done.load()) mixer.mix(buf.data(), 128);
  });
  std::vector<SourceId> ids;
  for (int i = 0; i < 2000; ++i) {
    SourceId id = mixer.createSource({.clip = clip, .spatialBlend = 1.0f});
    mixer.play(id);
    mixer.setPosition(id, {float(i % 7), 0, -1});
    mixer.playOnce(id, clip);
    mixer.setListener({.position = {0, float(i % 3), 0}});
    ids.push_back(id);
    // Frees the oldest beyond 16, so slots are released and reused while the other thread may be
    // mixing them.
    if (ids.size() > 16) {
      mixer.destroySource(ids.front());
      ids.erase(ids.begin());
    }
    (void)mixer.isPlaying(id);
  }
  // The audio thread mixes at least once; bounded so a stalled thread fails instead of hanging.
  for (int i = 0; i < 10000 && mixer.framesMixed() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // EXPECT and not ASSERT: returning here would destroy a thread that was not joined, which ends
  // the program.
  EXPECT_GT(mixer.framesMixed(), 0u) << "the audio thread mixed nothing in about 10 s";
  // Must come before the join, as the mixing loop ends only on this flag.
  done = true;
  audio.join();
  // The short clips may have ended, but sources from createSource keep their slots until
  // destroyed.
  EXPECT_EQ(mixer.sourceCount(), 16u);
}

}  // namespace
}  // namespace gw::audio
