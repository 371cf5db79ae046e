// The gun in hand as the player's cameras draw it, in real frames (under a virtual display): it is
// drawn over the world even with a wall a hand's width in front of the eye, and not at all while
// the scope has moved it to the scope layer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/physics/layers.h"
#include "engine/render/scene_components.h"
#include "engine/render/scene_renderer.h"
#include "engine/services/engine_services.h"
#include "kit/player_layers.h"
#include "kit/player_rig.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"
#include "tests/render/gl_target.h"

using namespace gw;

namespace {

class WeaponView : public ::testing::Test {
 protected:
  void SetUp() override {
    gl = gw::testing::openGlTarget();
    ASSERT_TRUE(gl.window && gl.renderer) << gl.error;
    installEngineServices(world, true);
    scene = &render::installSceneRenderer(world);
    Object& ground = world.createObject("Ground");
    ground.addComponent<render::MeshRenderer>(render::MeshDesc::plane(60, 60, {0.2f, 0.22f, 0.2f, 1}));
    kit::PlayerRigSettings rig;
    rig.lookReady = true;
    rig.sound = false;
    player = &kit::createPlayer(world, rig);
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60.0f);  // the gun is drawn and settles
    gun = PlayerPref::CurrentGun.get();
    ASSERT_NE(gun, nullptr);
  }
  void TearDown() override { scene = nullptr; }

  std::vector<std::uint8_t> draw() {
    scene->setRenderer(gl.renderer.get());
    size = gl.window->drawableSize();
    scene->setDrawableSize(size);
    scene->build(world);
    scene->draw();
    auto px = gl.renderer->readPixels(size);
    gl.window->endFrame();
    scene->setRenderer(nullptr);
    return px;
  }
  // Pixels whose colour differs between two frames.
  static std::vector<std::size_t> differing(const std::vector<std::uint8_t>& a,
                                            const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
      const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
      if (d > 24) out.push_back(i);
    }
    return out;
  }
  Object& wallInFront(float metres) {
    Object* eye = world.findPath(scene::kMainCameraPath);
    Object& wall = world.createObject("Wall");
    wall.addComponent<render::MeshRenderer>(render::MeshDesc::box({4.0f, 4.0f, 0.1f}, {0.9f, 0.85f, 0.2f, 1}))
        .material.unlit = true;
    wall.transform().setPosition(eye->transform().position() + eye->transform().forward() * (metres + 0.05f));
    wall.transform().setRotation(eye->transform().rotation());
    return wall;
  }

  gw::testing::GlTarget gl;
  World world;
  render::SceneRenderer* scene = nullptr;
  Object* player = nullptr;
  Object* gun = nullptr;
  glm::ivec2 size{0};
};

TEST_F(WeaponView, TheGunIsDrawnOverAWallAHandsWidthAway) {
  gun->setActive(false);
  const auto bare = draw();
  gun->setActive(true);
  const auto held = draw();
  const auto gunPixels = differing(bare, held);
  ASSERT_GT(gunPixels.size(), std::size_t(size.x * size.y / 50)) << "the gun covers part of the view";

  wallInFront(0.3f);
  const auto walled = draw();
  // The gun's own pixels are as they were without the wall: the wall is behind the gun's view.
  std::size_t same = 0;
  for (std::size_t i : gunPixels) {
    const int d = std::abs(held[i] - walled[i]) + std::abs(held[i + 1] - walled[i + 1]) +
                  std::abs(held[i + 2] - walled[i + 2]);
    same += d <= 24;
  }
  EXPECT_GE(same, gunPixels.size() * 95 / 100) << same << " of " << gunPixels.size() << " gun pixels kept";
}

TEST_F(WeaponView, TheScopedGunIsNotDrawn) {
  gun->setActive(false);
  const auto bare = draw();
  gun->setActive(true);
  gun->setLayerRecursive(kit::layer::kWeaponUnderScope);  // where the scope puts it
  const auto scoped = draw();
  EXPECT_EQ(differing(bare, scoped).size(), 0u) << "the gun shows under the scope";
  gun->setLayerRecursive(kit::layer::kWeaponInHand);
  EXPECT_GT(differing(bare, draw()).size(), std::size_t(size.x * size.y / 50)) << "back in hand, it shows";
}

}  // namespace
