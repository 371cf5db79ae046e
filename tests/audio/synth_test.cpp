/*
 * Checks the generated sound set by measuring its samples instead of comparing them with stored
 * recordings. Most tests read one shared set and look at names, levels, faded ends and loop joins;
 * the others generate clips again to compare seeds, single clips and sample rates. Clips are
 * matched by position, so the order of the names matters as well as their spelling.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace gw::audio {
namespace {

// Made once: every test reads the same set.
const std::vector<ClipRef>& soundSet() {
  // Built on the first call and kept until the program ends, so callers must not depend on
  // changing it.
  static const std::vector<ClipRef> clips = synthesiseSoundSet();
  return clips;
}

TEST(SoundSet, HasTheExpectedNames) {
  const std::vector<std::string_view> expected{
      "Sniper",      "M4",          "AK47",         "MP5",         "Shotgun",    "M1911",
      "FNP",         "Reload",      "DryFire",      "Footstep1",   "Footstep2",  "Footstep3",
      "Footstep4",   "ZombieMoan1", "ZombieMoan2",  "ZombieMoan3", "ZombieBite", "Scream",
      "DogBark",     "EvilLaugh",   "CarCrash",     "CarEngine",   "Explosion",  "BeepAlert",
      "BeepAlarm",   "CountTick",   "Cash",         "HeadShot",    "PainGrunt1", "PainGrunt2",
      "ButtonClick", "MusicMenu",   "MusicMission", "BeepShort",   "Whoosh",     "Pickup"};
  auto names = soundSetNames();
  EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), expected);
  // Stops the test on a mismatch, since the loop below indexes both lists by the same position.
  ASSERT_EQ(soundSet().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(soundSet()[i]->name, expected[i]);
  for (std::string_view loop : {"CarEngine", "MusicMenu", "MusicMission"})
    EXPECT_TRUE(isLoopClip(loop)) << loop;
  EXPECT_FALSE(isLoopClip("M4"));
}

TEST(SoundSet, EveryClipIsAudibleUnclippedAndCentred) {
  for (const ClipRef& clip : soundSet()) {
    SCOPED_TRACE(clip->name);
    // With one channel, the sample count used for the averages below is also the frame count.
    ASSERT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, kDefaultSampleRate);
    EXPECT_GT(clip->length(), 0.03);
    EXPECT_LE(clip->length(), 10.0);
    double sum = 0, energy = 0;
    float peak = 0;
    for (float s : clip->samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
      sum += s;
      energy += double(s) * s;
    }
    const double n = double(clip->samples.size());
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.25f);
    // The root mean square reflects the whole clip, so a single spike that satisfies the peak
    // check is not enough here.
    EXPECT_GT(std::sqrt(energy / n), 0.01);  // not a lone click in silence
    EXPECT_LT(std::fabs(sum / n), 0.01);     // no DC offset to thump the speaker
  }
}

TEST(SoundSet, OneShotsAreFadedAtBothEnds) {
  for (const ClipRef& clip : soundSet()) {
    // Loops are left out because their end runs on into their start, where a fade would be heard
    // as a dip on each pass.
    if (isLoopClip(clip->name)) continue;
    SCOPED_TRACE(clip->name);
    EXPECT_LT(std::fabs(clip->samples.front()), 0.01f);
    EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);
  }
}

TEST(SoundSet, LoopsWrapWithoutAJump) {
  for (const ClipRef& clip : soundSet()) {
    if (!isLoopClip(clip->name)) continue;
    SCOPED_TRACE(clip->name);
    const auto& x = clip->samples;
    double meanStep = 0;
    for (std::size_t i = 1; i < x.size(); ++i) meanStep += std::fabs(x[i] - x[i - 1]);
    meanStep /= double(x.size() - 1);
    // Going from the last sample to the first is one more step, so it is held to four times the
    // clip's average step. The small constant leaves room for very smooth clips.
    EXPECT_LT(std::fabs(x.front() - x.back()), 4.0 * meanStep + 1e-4);
  }
}

TEST(SoundSet, IsDeterministicPerSeedAndPerClip) {
  auto again = synthesiseSoundSet();
  auto reseeded = synthesiseSoundSet({.seed = 7});
  ASSERT_EQ(again.size(), soundSet().size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    SCOPED_TRACE(again[i]->name);
    // Exact equality, sample by sample, with no tolerance.
    EXPECT_EQ(again[i]->samples, soundSet()[i]->samples);
  }
  // Anything with noise in it changes with the seed (pure tones like the beeps do not).
  for (std::size_t i : {0, 13, 21, 31}) {
    // The positions follow the name list above: Sniper, ZombieMoan1, CarEngine and MusicMenu.
    // Reordering the set changes which clips are tested here.
    SCOPED_TRACE(again[i]->name);
    EXPECT_NE(reseeded[i]->samples, soundSet()[i]->samples);
  }
  // Each clip has its own stream, so making one alone gives the same samples as in the set.
  auto inSet = std::find_if(soundSet().begin(), soundSet().end(),
                            [](const ClipRef& c) { return c->name == "Scream"; });
  // Guards the dereference below, as the end iterator points at no clip.
  ASSERT_NE(inSet, soundSet().end());
  EXPECT_EQ(synthesiseClip("Scream")->samples, (*inSet)->samples);
}

TEST(SoundSet, UnknownNameIsOneLogLine) {
  std::size_t since = logCount();
  EXPECT_EQ(synthesiseClip("Kazoo"), nullptr);
  EXPECT_EQ(logSince(since), std::vector<std::string>{"audio: no synthesised sound named 'Kazoo'"});
}

TEST(SoundSet, FillsALibraryAtOtherRates) {
  ClipLibrary lib;
  addSoundSet(lib, {.sampleRate = 22050});
  EXPECT_EQ(lib.size(), soundSetNames().size());
  auto music = lib.find("MusicMission");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->sampleRate, 22050);
  // Length is kept in seconds: 4 s is 88200 frames at this rate, and the tolerance allows about 22
  // of them.
  EXPECT_NEAR(music->length(), 4.0, 1e-3);
}

}  // namespace
}  // namespace gw::audio
