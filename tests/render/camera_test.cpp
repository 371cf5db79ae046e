#include <gtest/gtest.h>

#include "engine/render/camera.h"

using namespace gw::render;

TEST(Camera, WorldToViewport) {
  Camera cam;
  cam.position = {0, 1, 0};
  cam.fieldOfView = 90.0f;
  struct Case {
    glm::vec3 world;
    glm::vec3 expected;
  };
  // With a 90 degree vertical view and aspect 1, a point at depth d reaches the edge at offset d.
  const Case cases[] = {
      {{0, 1, -5}, {0.5f, 0.5f, 5.0f}},  {{5, 1, -5}, {1.0f, 0.5f, 5.0f}},
      {{-5, 1, -5}, {0.0f, 0.5f, 5.0f}}, {{0, 3.5f, -5}, {0.5f, 0.75f, 5.0f}},
      {{0, 1, 5}, {0.5f, 0.5f, -5.0f}},
  };
  for (const Case& c : cases) {
    const glm::vec3 v = worldToViewport(cam, 1.0f, c.world);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(v.z, c.expected.z, 1e-4f);
  }
  // Turned to look at +x, the point ahead is centred.
  cam.rotation = lookRotation(cam.position, {10, 1, 0});
  const glm::vec3 v = worldToViewport(cam, 16.0f / 9.0f, {10, 1, 0});
  EXPECT_NEAR(v.x, 0.5f, 1e-4f);
  EXPECT_NEAR(v.z, 10.0f, 1e-4f);
}

TEST(Camera, FrustumVisibilityOfSpheres) {
  Camera cam;
  cam.fieldOfView = 60.0f;
  cam.nearPlane = 0.5f;
  cam.farPlane = 100.0f;
  const Frustum f = cameraFrustum(cam, 16.0f / 9.0f);
  struct Case {
    glm::vec3 c;
    float r;
    bool visible;
  };
  const Case cases[] = {
      {{0, 0, -10}, 0.5f, true},     // straight ahead
      {{0, 0, 10}, 1.0f, false},     // behind
      {{0, 0, 0.2f}, 1.0f, true},    // centre behind, reaching past the near plane
      {{0, 0, -150}, 10.0f, false},  // past the far plane
      {{0, 0, -105}, 10.0f, true},   // straddling it
      {{40, 0, -10}, 1.0f, false},   // far off to the right
      {{0, 30, -10}, 1.0f, false},   // above
      {{14, 0, -10}, 4.0f, true},    // centre outside, edge inside
  };
  for (const Case& c : cases)
    EXPECT_EQ(sphereVisible(f, c.c, c.r), c.visible) << c.c.x << "," << c.c.y << "," << c.c.z;
}

TEST(Camera, LayerMask) {
  Camera weapon;
  weapon.cullingMask = layerMask({8, 22});
  EXPECT_TRUE(weapon.seesLayer(8));
  EXPECT_TRUE(weapon.seesLayer(22));
  EXPECT_FALSE(weapon.seesLayer(0));
  EXPECT_FALSE(weapon.seesLayer(13));
  EXPECT_FALSE(weapon.seesLayer(32));
}
