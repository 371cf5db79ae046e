// Renders the showcase in a real window and checks the picture. Needs a display: skipped without
// one; CTest runs it again under a virtual display through tools/screenshot.sh.
#include <gtest/gtest.h>

#include "tests/render/gl_target.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "tests/render/demo_scene.h"

using namespace gw;

TEST(RenderWindow, DemoSceneRendersAPictureAndAPng) {
  gw::testing::GlTarget gl = gw::testing::openGlTarget();
  ASSERT_TRUE(gl.window && gl.renderer) << gl.error;
  auto& window = gl.window;
  auto& font = gl.font;
  auto& renderer = gl.renderer;

  render::demo::DemoScene scene(*renderer, 50);
  render::Canvas2D ui(font.get());
  render::RenderFrame frame;
  const glm::ivec2 size = window->drawableSize();
  render::FrameStats stats;
  std::vector<std::uint8_t> px;
  for (int i = 0; i < 2; ++i) {
    scene.fill(frame, ui, size);
    stats = renderer->render(frame, size);
    px = renderer->readPixels(size);
    window->endFrame();
  }
  ASSERT_EQ(px.size(), std::size_t(size.x) * std::size_t(size.y) * 4);
  // Not blank: the sky, the lit yard, the zombies and the HUD give many distinct colours.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < px.size(); i += 4 * 7)
    colours.insert(std::uint32_t(px[i]) << 16 | std::uint32_t(px[i + 1]) << 8 | px[i + 2]);
  EXPECT_GT(colours.size(), 200u);
  // The pause button is blood red in the top-right corner.
  const int bx = int(size.x - 30 * size.y / 720.0f), by = int(24 * size.y / 720.0f);
  const std::uint8_t* b = px.data() + (std::size_t(by) * std::size_t(size.x) + std::size_t(bx)) * 4;
  EXPECT_GT(b[0], 150);
  EXPECT_LT(b[1], 60);
  // Fifty zombies of two mesh kinds and the props batch into few calls.
  EXPECT_LE(stats.drawCalls, 150);
  EXPECT_GT(stats.instances, 50 * 10);

  const std::string path = (std::filesystem::temp_directory_path() / "gw_render_test.png").string();
  ASSERT_TRUE(render::writePng(path, size.x, size.y, px));
  EXPECT_GT(std::filesystem::file_size(path), 10000u);
  std::filesystem::remove(path);
}
