/*
 * Evaluates a Catmull-Rom curve. A fraction of the whole path is first turned into four control
 * points and a local t, which the position and derivative polynomials share; the public functions
 * handle paths too short or too still to give a direction.
 */
#include "engine/tween/path.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace gw::tween {
namespace {

struct SegmentAt {
  glm::vec3 p0, p1, p2, p3;
  float t;
};

// Needs at least two points, which both callers check first. A non-finite fraction counts as 0.
SegmentAt locate(std::span<const glm::vec3> pts, float f) {
  const int n = static_cast<int>(pts.size());
  const int segments = n - 1;
  f = std::clamp(std::isfinite(f) ? f : 0.0f, 0.0f, 1.0f);
  const float scaled = f * static_cast<float>(segments);
  // With 4 points, f = 0.5 scales to 1.5: segment 1, t = 0.5. At f = 1 the floor gives 3, one past
  // the last segment, so the min keeps segment 2 with t = 1, which is the last point.
  const int seg = std::min(static_cast<int>(std::floor(scaled)), segments - 1);
  const float t = scaled - static_cast<float>(seg);
  auto at = [&](int i) { return pts[static_cast<std::size_t>(std::clamp(i, 0, n - 1))]; };
  return {at(seg - 1), at(seg), at(seg + 1), at(seg + 2), t};
}

glm::vec3 catmullRom(const SegmentAt& s) {
  const float t = s.t, t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * s.p1) + (-s.p0 + s.p2) * t + (2.0f * s.p0 - 5.0f * s.p1 + 4.0f * s.p2 - s.p3) * t2 +
                 (-s.p0 + 3.0f * s.p1 - 3.0f * s.p2 + s.p3) * t3);
}

// Derivative by the segment's local t, so its length is not a speed along the whole path;
// pathTangent uses its direction.
glm::vec3 catmullRomDerivative(const SegmentAt& s) {
  const float t = s.t, t2 = t * t;
  return 0.5f * ((-s.p0 + s.p2) + 2.0f * (2.0f * s.p0 - 5.0f * s.p1 + 4.0f * s.p2 - s.p3) * t +
                 3.0f * (-s.p0 + 3.0f * s.p1 - 3.0f * s.p2 + s.p3) * t2);
}

}  // namespace

glm::vec3 pathPoint(std::span<const glm::vec3> points, float f) {
  if (points.empty()) return glm::vec3(0.0f);
  if (points.size() == 1) return points[0];
  return catmullRom(locate(points, f));
}

glm::vec3 pathTangent(std::span<const glm::vec3> points, float f) {
  if (points.size() < 2) return glm::vec3(0.0f, 0.0f, 1.0f);
  const SegmentAt s = locate(points, f);
  const glm::vec3 d = catmullRomDerivative(s);
  if (glm::dot(d, d) > 1e-12f) return glm::normalize(d);
  // Duplicated end points make the speed vanish where a segment is straight and short;
  // the chord still says where the path goes.
  const glm::vec3 chord = s.p2 - s.p1;
  if (glm::dot(chord, chord) > 1e-12f) return glm::normalize(chord);
  return glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 pathLookAhead(std::span<const glm::vec3> points, float f, float ahead) {
  if (!std::isfinite(f)) f = 0.0f;
  const float g = f + std::max(ahead, 0.0f);
  if (g <= 1.0f) {
    const glm::vec3 p = pathPoint(points, g);
    if (glm::distance(p, pathPoint(points, f)) > 1e-6f) return p;
  }
  // Reached when f + ahead passes the end, as with 0.995 + 0.01, or when the two points coincide.
  // The result then lies one unit from the current position.
  return pathPoint(points, f) + pathTangent(points, std::min(f, 1.0f));
}

}  // namespace gw::tween
