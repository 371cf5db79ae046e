// Placement along a Catmull-Rom path through N points (camera fly-throughs, props on rails).
// Each segment between consecutive points takes an equal share of the fraction, so fraction
// k / (N - 1) lands exactly on point k whatever the segment lengths. The first and last points are
// duplicated as outer control points so the curve starts and ends on them.
#pragma once
#include <span>

#include <glm/vec3.hpp>

namespace gw::tween {

// Position at fraction f (clamped to [0, 1]). No points gives the origin, one point gives it.
glm::vec3 pathPoint(std::span<const glm::vec3> points, float f);

// Unit direction of travel at fraction f (the curve's derivative). Falls back to the direction
// between neighbouring points where the curve momentarily stops, and to +z for a path that
// does not move at all.
glm::vec3 pathTangent(std::span<const glm::vec3> points, float f);

// A point slightly further along the path, for "look where you are going". Near the end the
// look-ahead is taken along the final tangent so it never collapses onto the current position.
glm::vec3 pathLookAhead(std::span<const glm::vec3> points, float f, float ahead = 0.01f);

}  // namespace gw::tween
