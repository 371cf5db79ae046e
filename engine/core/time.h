// Frame time. Scaled delta = real delta x scale, with the real delta capped so a stall does not
// teleport anything; at scale 0 scaled time stands still (delayed calls and scaled waits with it).
#pragma once
#include <cstdint>

namespace gw {

struct Time {
  float timeScale = 1.0f;          // >= 0
  float deltaTime = 0.0f;          // scaled, this frame
  float unscaledDeltaTime = 0.0f;  // real, this frame (capped)
  double time = 0.0;               // scaled seconds since start
  double unscaledTime = 0.0;       // real seconds since start (sum of capped deltas)
  double realtimeSinceStartup = 0.0;
  float fixedDeltaTime = 0.02f;   // physics step
  float maximumDeltaTime = 0.1f;  // cap on one frame's real delta
  int maxFixedStepsPerFrame = 8;
  double fixedTime = 0.0;
  std::uint64_t frameCount = 0;  // index of the frame being run (1 in the first step)
};

}  // namespace gw
