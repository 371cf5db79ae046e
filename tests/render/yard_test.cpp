// The night yard as the game builds it: what its frame holds, and the real executable's
// screenshot under a virtual display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "content/yard.h"
#include "engine/core/world.h"
#include "engine/render/scene_components.h"
#include "engine/render/scene_renderer.h"

using namespace gw;
using namespace gw::render;

TEST(Yard, FillsAFrameWithTwoCamerasLightsFiguresAndFewBatches) {
  World w;
  content::buildYard(w);
  SceneRenderer sr;
  sr.build(w);
  const RenderFrame& f = sr.frame();

  ASSERT_EQ(f.cameras.size(), 2u);
  EXPECT_FLOAT_EQ(f.cameras[0].fieldOfView, 60.0f);
  EXPECT_FLOAT_EQ(f.cameras[1].fieldOfView, 90.0f);
  Object* player = w.find("FPS Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->layer(), 11);
  ASSERT_NE(player->findChild("FPS Camera/Main Camera/Weapon Camera"), nullptr);

  int weapon = 0, figures = 0;
  for (const DrawItem& i : f.items) {
    weapon += i.layer == 8;
    figures += i.layer == 13;
    if (i.layer == 8) {
      EXPECT_TRUE(f.cameras[1].seesLayer(i.layer));
      EXPECT_FALSE(f.cameras[0].seesLayer(i.layer));
    }
  }
  EXPECT_EQ(weapon, 1);
  EXPECT_GE(figures, 8 * 17);
  EXPECT_EQ(f.lights.size(), 8u);
  // Walls, trees and crates repeat: far fewer mesh and material pairs than items.
  std::set<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (const DrawItem& i : f.items) pairs.insert({i.mesh.index, i.material.index});
  EXPECT_GT(f.items.size(), 200u);
  EXPECT_LT(pairs.size(), 25u);
}

TEST(Yard, GravewickWritesAScreenshotUnderAVirtualDisplay) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  const auto dir = std::filesystem::temp_directory_path() / ("gw_yard_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "yard.png").string();
  // The GL driver's own allocations are unloaded with it at exit; leak checking cannot name them.
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " GW_SCREENSHOT_SH " " GW_GRAVEWICK
                          " --screenshot " + png + " --frames 30 --scene ZombieLevel_3 --profile " +
                          (dir / "profile").string() + " >" + (dir / "log.txt").string() + " 2>&1";
  const int rc = std::system(cmd.c_str());
  ASSERT_EQ(rc, 0) << cmd;
  ASSERT_TRUE(std::filesystem::exists(png));

  int wd = 0, ht = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &wd, &ht, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(wd, 1280);
  EXPECT_EQ(ht, 720);
  std::set<std::uint32_t> colours;
  int bright = 0;
  for (long i = 0; i < long(wd) * ht; i += 5) {
    const unsigned char* p = px + i * 4;
    colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
    bright += p[0] + p[1] + p[2] > 300;  // lamp heads, the moon, lit skin
  }
  stbi_image_free(px);
  EXPECT_GT(colours.size(), 300u);
  EXPECT_GT(bright, 50);
  std::filesystem::remove_all(dir);
}
