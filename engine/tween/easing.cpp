/*
 * Maps a progress value to an eased fraction and converts between curves and their names. ease()
 * settles both ends before its switch, so the formulas only have to be right strictly between 0
 * and 1. Bounce and elastic are written once in their "out" form; the other forms mirror it. One
 * name table serves both directions of lookup.
 */
#include "engine/tween/easing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <utility>

namespace gw::tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Sets how far the back curves overshoot, here about 10%. The in-out form plays each half at half
// height, so its larger constant brings the overshoot back to about 10% of the full range.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four arcs of one parabola, shifted so that they meet at 1. The first reaches 1 at t = 1 / 2.75;
// the later ones dip to 0.75, 0.9375 and 0.984375.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float outElastic(float t) {
  // At t = 1 the formula would give about 1.0005, so the ends are returned exactly.
  if (t <= 0.0f || t >= 1.0f) return t;
  constexpr float c = 2.0f * kPi / 3.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * c) + 1.0f;
}

// The size is fixed, so a new curve needs a higher count as well as a row.
constexpr std::array<std::pair<Ease, std::string_view>, 23> kNames{{
    {Ease::Linear, "linear"},
    {Ease::InQuad, "easeInQuad"},
    {Ease::OutQuad, "easeOutQuad"},
    {Ease::InOutQuad, "easeInOutQuad"},
    {Ease::InCubic, "easeInCubic"},
    {Ease::OutCubic, "easeOutCubic"},
    {Ease::InOutCubic, "easeInOutCubic"},
    {Ease::InSine, "easeInSine"},
    {Ease::OutSine, "easeOutSine"},
    {Ease::InOutSine, "easeInOutSine"},
    {Ease::InExpo, "easeInExpo"},
    {Ease::OutExpo, "easeOutExpo"},
    {Ease::InOutExpo, "easeInOutExpo"},
    {Ease::InBack, "easeInBack"},
    {Ease::OutBack, "easeOutBack"},
    {Ease::InOutBack, "easeInOutBack"},
    {Ease::InElastic, "easeInElastic"},
    {Ease::OutElastic, "easeOutElastic"},
    {Ease::InOutElastic, "easeInOutElastic"},
    {Ease::InBounce, "easeInBounce"},
    {Ease::OutBounce, "easeOutBounce"},
    {Ease::InOutBounce, "easeInOutBounce"},
    {Ease::Spring, "spring"},
}};

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: std::tolower is undefined for negative char values.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Back, elastic and spring curves leave the 0 to 1 range on the way, so callers must not rely on
// it.
float ease(Ease curve, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also maps NaN to the start
  if (t >= 1.0f) return 1.0f;
  switch (curve) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      // The halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InExpo:
      return std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
      // Only approaches 1 (about 0.999 at the end); the early return supplies the exact value.
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InBack:
      return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5f
                 ? (std::pow(2.0f * t, 2.0f) * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) / 2.0f
                 : (std::pow(2.0f * t - 2.0f, 2.0f) * ((kBackInOut + 1.0f) * (t * 2.0f - 2.0f) + kBackInOut) +
                    2.0f) /
                       2.0f;
    case Ease::InElastic:
      // Played backwards and upside down: in(t) = 1 - out(1 - t).
      return 1.0f - outElastic(1.0f - t);
    case Ease::OutElastic:
      return outElastic(t);
    case Ease::InOutElastic:
      return t < 0.5f ? (1.0f - outElastic(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + outElastic(2.0f * t - 1.0f)) / 2.0f;
    case Ease::InBounce:
      return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    case Ease::Spring:
      // The (1 - t) factor makes the wobble die out exactly at the end.
      return 1.0f - (1.0f - t) * std::exp(-4.0f * t) * std::cos(3.0f * kPi * t);
  }
  return t;
}

// The whole name must match apart from case: "EASEOUTQUAD" is found, "outQuad" is not.
std::optional<Ease> easeFromName(std::string_view name) {
  for (const auto& [curve, text] : kNames)
    if (equalNoCase(text, name)) return curve;
  return std::nullopt;
}

std::string_view easeName(Ease curve) {
  for (const auto& [c, text] : kNames)
    if (c == curve) return text;
  // Agrees with ease(), which also treats an unlisted value as linear.
  return "linear";
}

}  // namespace gw::tween
