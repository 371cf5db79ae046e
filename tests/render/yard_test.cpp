// The night yard as the game builds it: what its frame holds; and the real executable's
// screenshots of the gameplay and menu scenes under a virtual display, with the HUD's texts
// found on the picture where the scene's own layout puts them. The pictures are kept in the
// build tree's artifacts folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>
#include <set>
#include <string>

#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "app/play.h"
#include "app/services.h"
#include "content/scenes.h"
#include "content/yard.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/visual.h"
#include "engine/ui/widgets.h"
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

namespace {

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> px;
  const unsigned char* at(int x, int y) const { return px.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4; }
};

// Runs the executable under the virtual display; the PNG lands in the artifacts folder.
std::optional<Shot> screenshot(const std::string& scene, std::string* log) {
  const std::filesystem::path art = GW_ARTIFACT_DIR;
  std::filesystem::create_directories(art);
  const auto tmp = std::filesystem::temp_directory_path() / ("gw_shot_" + std::to_string(::getpid()) + scene);
  std::filesystem::create_directories(tmp);
  const std::string png = (art / ("screenshot-" + scene + ".png")).string();
  std::filesystem::remove(png);
  // The GL driver's own allocations are unloaded with it at exit; leak checking cannot name them.
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " GW_SCREENSHOT_SH " " GW_GRAVEWICK " --screenshot " + png +
                          " --frames 30 --scene " + scene + " --profile " + (tmp / "profile").string() + " >" +
                          (tmp / "log.txt").string() + " 2>&1";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(tmp / "log.txt");
  *log = cmd + "\n" + std::string(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove_all(tmp);
  if (rc != 0 || !std::filesystem::exists(png)) return std::nullopt;
  Shot s;
  int n = 0;
  unsigned char* data = stbi_load(png.c_str(), &s.width, &s.height, &n, 4);
  if (!data) return std::nullopt;
  s.px.assign(data, data + std::size_t(s.width) * std::size_t(s.height) * 4);
  stbi_image_free(data);
  return s;
}

struct TextSpot {
  std::string text;
  Rect rect;  // reference units at 1280x720 = pixels
};

// The visible, light-coloured texts of a scene as its own layout places them on a 1280x720 screen.
std::vector<TextSpot> lightTexts(const std::string& scene) {
  World w;
  app::installEngineServices(w, true);
  content::registerScenes(w);
  std::vector<TextSpot> out;
  if (!w.loadSceneNow(scene)) return out;
  for (int i = 0; i < 30; ++i) w.step(1.0f / 60.0f);  // entrances finish, as in the screenshot
  for (ui::Canvas* c : ui::rootCanvases(w))
    ui::walkCanvas(*c, {1280, 720}, true, [&](const ui::Visual& v) {
      const auto* t = v.object->getComponent<ui::Text>();
      if (!t || !t->enabled || t->text.empty() || v.alpha < 0.9f || t->fontSize < 16.0f) return;
      if (t->color.x < 0.8f || t->color.y < 0.8f || t->color.z < 0.8f) return;
      if (v.rect.x < 0 || v.rect.y < 0 || v.rect.x + v.rect.w > 1280 || v.rect.y + v.rect.h > 720) return;
      out.push_back({t->text, v.rect});
    });
  return out;
}

// Text ink: near-white pixels inside the rectangle.
int inkIn(const Shot& s, const Rect& r) {
  int n = 0;
  for (int y = int(r.y); y < int(r.y + r.h); ++y)
    for (int x = int(r.x); x < int(r.x + r.w); ++x) {
      const unsigned char* p = s.at(x, y);
      n += p[0] > 190 && p[1] > 190 && p[2] > 190;
    }
  return n;
}

std::size_t distinctColours(const Shot& s) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i < s.px.size(); i += 4 * 5)
    colours.insert(std::uint32_t(s.px[i]) << 16 | std::uint32_t(s.px[i + 1]) << 8 | s.px[i + 2]);
  return colours.size();
}

void expectSceneOnScreen(const std::string& scene) {
  const std::vector<TextSpot> texts = lightTexts(scene);
  std::string log;
  const auto shot = screenshot(scene, &log);
  ASSERT_TRUE(shot) << log;
  EXPECT_EQ(shot->width, 1280);
  EXPECT_EQ(shot->height, 720);
  EXPECT_GT(distinctColours(*shot), 300u) << "a lit night scene, not a blank screen";
  int bright = 0;  // lamp heads, the moon, lit skin, the HUD
  for (std::size_t i = 0; i < shot->px.size(); i += 4 * 5) bright += shot->px[i] + shot->px[i + 1] + shot->px[i + 2] > 300;
  EXPECT_GT(bright, 50);
  ASSERT_GE(texts.size(), 3u) << "the scene shows texts";
  int inked = 0;
  std::string missing;
  for (const TextSpot& t : texts) {
    if (inkIn(*shot, t.rect) >= 8) ++inked;
    else missing += " \"" + t.text + "\"";
  }
  // Nearly every text is on the picture (one may sit over a bright lamp or the moon).
  EXPECT_GE(inked, int(texts.size()) - 1) << "texts without ink:" << missing;
}

}  // namespace

TEST(Screenshots, TheGameplaySceneShowsTheNightAndItsHud) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  expectSceneOnScreen("ZombieLevel_3");
}

TEST(Screenshots, TheMenuSceneShowsItsPanels) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
  World w;
  app::installEngineServices(w, true);
  content::registerScenes(w);
  ASSERT_TRUE(w.loadSceneNow("ZombieMenu"));
  if (ui::rootCanvases(w).empty()) GTEST_SKIP() << "the menu scene has no screens yet";
  expectSceneOnScreen("ZombieMenu");
}

TEST(Play, FocusLossPausesARunningMissionThroughThePauseButtonsPath) {
  World w;
  app::installEngineServices(w, true);
  content::registerScenes(w);
  ASSERT_TRUE(w.loadSceneNow("ZombieLevel_3"));
  for (int i = 0; i < 60; ++i) w.step(1.0f / 60.0f);
  ASSERT_TRUE(app::missionRunning(w)) << "the player is in and time runs: the mouse is captured";

  EXPECT_TRUE(app::pauseRunningMission(w));
  EXPECT_FLOAT_EQ(w.time().timeScale, 0.0f);
  EXPECT_FALSE(app::missionRunning(w)) << "paused: the mouse is free for the pause screen";
  EXPECT_FALSE(app::pauseRunningMission(w)) << "a second focus loss changes nothing";

  // Resume, as the pause screen's button does, and the mission runs again.
  Object* manager = w.find("GP_Manager");
  ASSERT_NE(manager, nullptr);
  Component* gp = manager->getComponentByTypeName("GP_manager");
  ASSERT_NE(gp, nullptr);
  const OpInfo* resume = gp->type().findOp("Resume");
  ASSERT_NE(resume, nullptr);
  resume->call(dynamic_cast<Behaviour*>(gp), Arg{});
  for (int i = 0; i < 5; ++i) w.step(1.0f / 60.0f);
  EXPECT_TRUE(app::missionRunning(w));

  World menu;
  app::installEngineServices(menu, true);
  content::registerScenes(menu);
  ASSERT_TRUE(menu.loadSceneNow("ZombieMenu"));
  menu.step(1.0f / 60.0f);
  EXPECT_FALSE(app::missionRunning(menu)) << "menus keep the mouse free";
  EXPECT_FALSE(app::pauseRunningMission(menu));
}
