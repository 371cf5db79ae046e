// Small levels for the navigation tests.
#pragma once
#include "engine/nav/nav_types.h"

namespace gw::nav::test {

// A 30 m x 30 m floor (x and z from -15 to 15) at height 0.
inline TriangleSoup openFloor() {
  TriangleSoup soup;
  soup.addFloor(-15.0f, -15.0f, 15.0f, 15.0f, 0.0f);
  return soup;
}

// The floor with a wall along x = 0 from z = -10 to z = 10: walking from x < 0 to x > 0 near
// z = 0 means going round one of its ends.
inline TriangleSoup wallFloor() {
  TriangleSoup soup = openFloor();
  soup.addBox({-0.25f, 0.0f, -10.0f}, {0.25f, 2.5f, 10.0f});
  return soup;
}

// The floor with a sealed 4 m x 4 m walled room centred on (8, 0, 8).
inline TriangleSoup sealedRoomFloor() {
  TriangleSoup soup = openFloor();
  const float lo = 6.0f, hi = 10.0f, t = 0.3f, h = 3.0f;
  soup.addBox({lo - t, 0.0f, lo - t}, {hi + t, h, lo});
  soup.addBox({lo - t, 0.0f, hi}, {hi + t, h, hi + t});
  soup.addBox({lo - t, 0.0f, lo}, {lo, h, hi});
  soup.addBox({hi, 0.0f, lo}, {hi + t, h, hi});
  return soup;
}

// The floor split by a wall along x = 0 with one 3 m gap at z in [-1.5, 1.5].
inline TriangleSoup gapFloor() {
  TriangleSoup soup = openFloor();
  soup.addBox({-0.25f, 0.0f, -15.0f}, {0.25f, 2.5f, -1.5f});
  soup.addBox({-0.25f, 0.0f, 1.5f}, {0.25f, 2.5f, 15.0f});
  return soup;
}

}  // namespace gw::nav::test
