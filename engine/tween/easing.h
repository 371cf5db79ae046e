// Easing curves for value tweens: map linear progress t in [0, 1] to eased progress.
// Every curve gives exactly 0 at t = 0 and 1 at t = 1; back, elastic and spring overshoot between.
#pragma once
#include <optional>
#include <string_view>

namespace gw::tween {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
  Spring,  // damped overshoot that settles on the target
};

// Eased progress; t is clamped to [0, 1] first.
float ease(Ease curve, float t);

// Names as content files write them: "linear", "easeInQuad", "easeOutBack", "spring" (any case).
std::optional<Ease> easeFromName(std::string_view name);
std::string_view easeName(Ease curve);

}  // namespace gw::tween
