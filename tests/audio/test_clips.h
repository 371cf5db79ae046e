// Small clips with levels that are easy to reason about in mixer tests.
#pragma once
#include <vector>

#include "engine/audio/clip.h"

namespace gw::audio::test {

// A mono clip holding `value` in every frame: the mix level then reads directly as gain * value.
inline ClipRef constantClip(double seconds, float value = 0.5f, int rate = 1000) {
  return makeClip("constant", rate, 1, std::vector<float>(std::size_t(seconds * rate + 0.5), value));
}

}  // namespace gw::audio::test
