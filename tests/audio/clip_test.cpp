/*
 * Checks that clips are measured in whole frames, that a format makeClip refuses yields null and a
 * log line, and that ClipLibrary keeps one clip per name while replaced clips live on through
 * shared references.
 */
#include "engine/audio/clip.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace gw::audio {
namespace {

TEST(Clip, LengthCountsFramesNotSamples) {
  auto mono = makeClip("m", 44100, 1, std::vector<float>(22050));
  auto stereo = makeClip("s", 44100, 2, std::vector<float>(44101));  // odd tail dropped
  ASSERT_TRUE(mono && stereo);
  // 22050 frames at 44100 Hz last 0.5 s; 44101 stereo samples hold 22050 whole frames, so both
  // clips are equally long.
  EXPECT_DOUBLE_EQ(mono->length(), 0.5);
  EXPECT_EQ(stereo->frames(), 22050u);
  EXPECT_DOUBLE_EQ(stereo->length(), 0.5);
}

TEST(Clip, UnsupportedFormatIsLoggedAndNull) {
  std::size_t since = logCount();
  EXPECT_EQ(makeClip("bad", 44100, 3, {0.0f}), nullptr);
  EXPECT_EQ(makeClip("bad", 0, 1, {0.0f}), nullptr);
  EXPECT_EQ(logSince(since).size(), 2u);
}

TEST(ClipLibrary, FindsByNameAndReplacesKeepingOldClipAlive) {
  ClipLibrary lib;
  auto first = lib.add(makeClip("Shot", 1000, 1, std::vector<float>(1000)));
  lib.add(makeClip("Shot", 1000, 1, std::vector<float>(2000)));
  EXPECT_EQ(lib.size(), 1u);
  EXPECT_DOUBLE_EQ(lib.length("Shot"), 2.0);
  EXPECT_DOUBLE_EQ(first->length(), 1.0);  // a voice holding it is unaffected
  EXPECT_EQ(lib.find("Missing"), nullptr);
  EXPECT_DOUBLE_EQ(lib.length("Missing"), 0.0);
  // A null clip is passed through and not stored, as the names below show.
  EXPECT_EQ(lib.add(nullptr), nullptr);
  EXPECT_EQ(lib.names(), std::vector<std::string>{"Shot"});
}

}  // namespace
}  // namespace gw::audio
