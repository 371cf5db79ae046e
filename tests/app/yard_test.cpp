// The night yard as the game builds it: what its frame holds; and the real executable's
// screenshots of the gameplay and menu scenes under a virtual display, with the HUD's texts
// found on the picture where the scene's own layout puts them. The pictures are kept in the
// build tree's artifacts folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "app/play.h"
#include "content/scenes.h"
#include "content/yard.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "engine/render/scene_renderer.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/visual.h"
#include "engine/ui/widgets.h"
#include "state/PlayerPref.h"
#include "state/scene_names.h"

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
  Object* player = w.find(scene::kPlayer);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->layer(), 11);
  ASSERT_NE(w.findPath(scene::kWeaponCameraPath), nullptr);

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
  const unsigned char* at(int x, int y) const {
    return px.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
  }
};

// How a picture is taken: the scene, the window size and what is done before it (a panel opened).
struct ShotSpec {
  std::string scene;
  glm::ivec2 size{1280, 720};
  std::string tag;                      // names the PNG
  std::vector<std::string> prelude;     // driver requests, as --do
  std::function<void(World&)> prepare;  // the same, done on the in-process world
  std::string within;  // when set, only the texts under this path count (a dimmed scene behind)
};

// Runs the executable under the virtual display; the PNG lands in the artifacts folder.
std::optional<Shot> screenshot(const ShotSpec& spec, std::string* log) {
  const std::filesystem::path art = GW_ARTIFACT_DIR;
  std::filesystem::create_directories(art);
  const std::string name = spec.scene + spec.tag;
  const auto tmp = std::filesystem::temp_directory_path() / ("gw_shot_" + std::to_string(::getpid()) + name);
  std::filesystem::create_directories(tmp);
  const std::string png = (art / ("screenshot-" + name + ".png")).string();
  std::filesystem::remove(png);
  std::string extra = " --size " + std::to_string(spec.size.x) + "x" + std::to_string(spec.size.y);
  for (const std::string& line : spec.prelude) extra += " --do '" + line + "'";
  // The GL driver's own allocations are unloaded with it at exit; leak checking cannot name them.
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " GW_SCREENSHOT_SH " " GW_GRAVEWICK " --screenshot " +
                          png + " --frames 30 --scene " + spec.scene + " --profile " +
                          (tmp / "profile").string() + extra + " >" + (tmp / "log.txt").string() + " 2>&1";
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
  Rect rect;  // reference units
};

// The visible, light-coloured texts of a scene as its own layout places them on a screen of
// `screen` reference units.
std::vector<TextSpot> lightTexts(const ShotSpec& spec, glm::vec2 screen) {
  World w;
  gw::installEngineServices(w, true);
  content::registerScenes(w);
  std::vector<TextSpot> out;
  if (!w.loadSceneNow(spec.scene)) return out;
  if (spec.prepare) spec.prepare(w);
  for (int i = 0; i < 30; ++i) w.step(1.0f / 60.0f);  // entrances finish, as in the screenshot
  const Object* within = spec.within.empty() ? nullptr : w.findPath(spec.within);
  for (ui::Canvas* c : ui::rootCanvases(w))
    ui::walkCanvas(*c, screen, true, [&](const ui::Visual& v) {
      const auto* t = v.object->getComponent<ui::Text>();
      if (!t || !t->enabled || t->text.empty() || v.alpha < 0.9f || t->fontSize < 16.0f) return;
      if (t->color.x < 0.8f || t->color.y < 0.8f || t->color.z < 0.8f) return;
      // A locked mission's entry is dimmed under its cover on purpose.
      for (const Object* up = v.object->parent(); up; up = up->parent())
        if (const Object* lock = up->findChild("Lock");
            lock && lock != v.object->parent() && lock->activeSelf())
          return;
      if (v.rect.x < 0 || v.rect.y < 0 || v.rect.x + v.rect.w > screen.x || v.rect.y + v.rect.h > screen.y)
        return;
      if (within && !v.object->isDescendantOf(*within)) return;
      out.push_back({t->text, v.rect});
    });
  return out;
}

// Text ink: near-white pixels inside the rectangle (reference units, `scale` pixels each).
int inkIn(const Shot& s, const Rect& r, float scale = 1.0f) {
  int n = 0;
  for (int y = int(r.y * scale); y < int((r.y + r.h) * scale) && y < s.height; ++y)
    for (int x = int(r.x * scale); x < int((r.x + r.w) * scale) && x < s.width; ++x) {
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

// Every light text the layout puts on screen has ink where it says; returns the texts found.
std::vector<std::string> expectSceneOnScreen(const ShotSpec& spec, std::optional<Shot>* keep = nullptr) {
  const glm::vec2 screen = ui::referenceSize(spec.size);
  const float scale = float(spec.size.y) / screen.y;
  const std::vector<TextSpot> texts = lightTexts(spec, screen);
  std::string log;
  const auto shot = screenshot(spec, &log);
  EXPECT_TRUE(shot) << log;
  if (!shot) return {};
  EXPECT_EQ(shot->width, spec.size.x);
  EXPECT_EQ(shot->height, spec.size.y);
  EXPECT_GT(distinctColours(*shot), 300u) << "a lit night scene, not a blank screen";
  int bright = 0;  // lamp heads, the moon, lit skin, the HUD
  for (std::size_t i = 0; i < shot->px.size(); i += 4 * 5)
    bright += shot->px[i] + shot->px[i + 1] + shot->px[i + 2] > 300;
  EXPECT_GT(bright, 50);
  EXPECT_GE(texts.size(), 3u) << "the scene shows texts";
  int inked = 0;
  std::string missing;
  std::vector<std::string> found;
  for (const TextSpot& t : texts) {
    found.push_back(t.text);
    if (inkIn(*shot, t.rect, scale) >= int(8 * scale * scale))
      ++inked;
    else
      missing += " \"" + t.text + "\"";
  }
  // Nearly every text is on the picture (one may sit over a bright lamp or the moon).
  EXPECT_GE(inked, int(texts.size()) - 1) << "texts without ink:" << missing;
  if (keep) *keep = shot;
  return found;
}

}  // namespace

TEST(Screenshots, TheGameplaySceneShowsTheNightAndItsHud) {
  ASSERT_EQ(std::system("command -v Xvfb >/dev/null 2>&1"), 0) << "no Xvfb (tools/setup.sh installs it)";
  ShotSpec spec;
  spec.scene = scene::kLevel;
  expectSceneOnScreen(spec);
}

// The menu's panels after the splash, as a returning player opens them, on a 16:9 and a 20:9
// phone (the armory and the quests on a 4:3 tablet too): every light label has ink where the
// layout puts it.
TEST(Screenshots, TheMenuSceneShowsItsPanels) {
  ASSERT_EQ(std::system("command -v Xvfb >/dev/null 2>&1"), 0) << "no Xvfb (tools/setup.sh installs it)";
  struct Panel {
    const char* tag;
    std::vector<std::pair<const char*, const char*>> calls;  // component, operation
    std::vector<std::string> mustShow;
    std::vector<std::pair<std::string, int>> prefs = {};  // a returning player's profile
    std::vector<std::string> requests = {};               // driver requests after the calls
    void (*after)(World&) = nullptr;                      // the same requests in-process
  };
  const Panel panels[] = {
      {"-main", {}, {"PLAY", "ARMORY", "QUESTS", "STORE", "SETTINGS", "100"}},
      {"-missions", {{"MM_Animation", "MenuToLevelSelection"}}, {"SELECT MISSION", "SuicideFactory", "01"}},
      {"-settings", {{"MM_Animation", "MenuToSetting"}}, {"SETTINGS", "SOUND", "MUSIC", "AUTO FIRE", "BACK"}},
      {"-score",
       {{"MM_manager", "MenuToScore"}, {"MM_Animation", "MenuToScore"}},
       {"SCORE", "00:00", "< BACK"}},
      {"-armory",
       {{"MM_manager", "Open_Waapon"}, {"MM_Animation", "MenuToShop"}},
       {"ARMORY", "AK-47", "BUY", "SNIPER", "M4", "GRENADE", "ARMOR"},
       {{"TutotialComplete", 1}, {"TotalDoller", 640}},
       {std::string(R"({"op":"call","path":")") + scene::kMenuManager +
        R"(","component":"MM_manager","operation":"SelectGun","args":[2]})"},
       [](World& w) {
         Component* c = w.findPath(scene::kMenuManager)->getComponentByTypeName("MM_manager");
         c->type().findOp("SelectGun")->call(c, Arg{2});
       }},
      {"-quests",
       {{"MM_Animation", "MenuToQuest"}},
       {"QUESTS", "Kill 30 Zombies", "CLAIM", "Kill 60 Zombies", "Kill 100 Zombies"},
       {{"TutotialComplete", 1}, {"Total Enemies Kills In All Missions", 45}, {"TaskCompleted0", 1}},
       {R"({"op":"call","path":"Menu Canvas/Quest/List","component":"Quest","operation":"resetQuest"})"},
       [](World& w) {
         Component* c = w.findPath("Menu Canvas/Quest/List")->getComponentByTypeName("Quest");
         c->type().findOp("resetQuest")->call(c, Arg{});
       }},
  };
  const std::string noSplash = std::string(R"({"op":"set","path":")") + scene::kMenuManager +
                               R"(","component":"MM_manager","field":"isSplashScreen","value":false})";
  for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(1024, 768)}) {
    for (const Panel& p : panels) {
      // The 4:3 tablet shape only for the two busiest panels.
      if (size.x == 1024 && std::string_view(p.tag) != "-armory" && std::string_view(p.tag) != "-quests")
        continue;
      SCOPED_TRACE(std::string(p.tag) + " at " + std::to_string(size.x) + "x" + std::to_string(size.y));
      ShotSpec spec;
      spec.scene = scene::kMenu;
      spec.size = size;
      spec.tag = std::string(p.tag) + "-" + std::to_string(size.x);
      spec.prelude = {};
      for (const auto& [key, v] : p.prefs)
        spec.prelude.push_back(R"({"op":"prefs","key":")" + key + R"(","setInt":)" + std::to_string(v) + "}");
      spec.prelude.push_back(noSplash);
      spec.prelude.push_back(R"({"op":"frames","n":2})");
      for (auto [component, op] : p.calls)
        spec.prelude.push_back(std::string(R"({"op":"call","path":")") + scene::kMenuManager +
                               R"(","component":")" + component + R"(","operation":")" + op + R"("})");
      for (const std::string& r : p.requests) spec.prelude.push_back(r);
      spec.prepare = [&p](World& w) {
        // Each picture starts from its own profile, like the executable's fresh one.
        gw::installPrefs(gw::Prefs::openInMemory());
        for (const auto& [key, v] : p.prefs) gw::prefs().setInt(key, v);
        w.findPath(scene::kMenuManager)
            ->getComponentByTypeName("MM_manager")
            ->type()
            .findField("isSplashScreen")
            ->set(nullptr, Value::ofBool(false));
        w.step(1.0f / 60.0f);
        w.step(1.0f / 60.0f);
        for (auto [component, op] : p.calls) {
          Component* c = w.findPath(scene::kMenuManager)->getComponentByTypeName(component);
          c->type().findOp(op)->call(c, Arg{});
        }
        if (p.after) p.after(w);
      };
      const std::vector<std::string> found = expectSceneOnScreen(spec);
      for (const std::string& text : p.mustShow)
        EXPECT_NE(std::find(found.begin(), found.end(), text), found.end()) << "\"" << text << "\" on screen";
    }
  }
}

TEST(Play, FocusLossPausesARunningMissionThroughThePauseButtonsPath) {
  World w;
  gw::installEngineServices(w, true);
  content::registerScenes(w);
  ASSERT_TRUE(w.loadSceneNow(scene::kLevel));
  for (int i = 0; i < 60; ++i) w.step(1.0f / 60.0f);
  ASSERT_TRUE(app::missionRunning(w)) << "the player is in and time runs: the mouse is captured";

  EXPECT_TRUE(app::pauseRunningMission(w));
  EXPECT_FLOAT_EQ(w.time().timeScale, 0.0f);
  EXPECT_FALSE(app::missionRunning(w)) << "paused: the mouse is free for the pause screen";
  EXPECT_FALSE(app::pauseRunningMission(w)) << "a second focus loss changes nothing";

  // Resume, as the pause screen's button does, and the mission runs again.
  Object* manager = w.find(scene::kMissionManager);
  ASSERT_NE(manager, nullptr);
  Component* gp = manager->getComponentByTypeName("GP_manager");
  ASSERT_NE(gp, nullptr);
  const OpInfo* resume = gp->type().findOp("Resume");
  ASSERT_NE(resume, nullptr);
  resume->call(dynamic_cast<Behaviour*>(gp), Arg{});
  for (int i = 0; i < 5; ++i) w.step(1.0f / 60.0f);
  EXPECT_TRUE(app::missionRunning(w));

  World menu;
  gw::installEngineServices(menu, true);
  content::registerScenes(menu);
  ASSERT_TRUE(menu.loadSceneNow(scene::kMenu));
  menu.step(1.0f / 60.0f);
  EXPECT_FALSE(app::missionRunning(menu)) << "menus keep the mouse free";
  EXPECT_FALSE(app::pauseRunningMission(menu));
}

namespace {

// A driver request as a --do line, and the same call made on an in-process world.
std::string callLine(const std::string& path, const std::string& component, const std::string& op,
                     const std::string& args = "") {
  return R"({"op":"call","path":")" + path + R"(","component":")" + component + R"(","operation":")" + op +
         "\"" + (args.empty() ? "" : R"(,"args":[)" + args + "]") + "}";
}
void callIn(World& w, const std::string& path, const std::string& component, const std::string& op,
            Arg arg = Arg{}) {
  Component* c = w.findPath(path)->getComponentByTypeName(component);
  c->type().findOp(op)->call(c, arg);
}

}  // namespace

// Both settings pages (General, Display & Sound) at 16:9, 20:9 and 4:3, with their labels in ink:
// the menu's panel, then the mission's (one test each, to keep each run short).
static void expectSettingsPagesOnScreen(bool inMenu) {
  struct Page {
    const char* tag;
    std::string scene;
    std::string root;  // the panel's root, carrying SettingsPages
    const char* page;
    std::vector<std::string> mustShow;
  };
  const Page pages[] = {
      {"-settings-general",
       scene::kMenu,
       "Menu Canvas/Setting",
       "General",
       {"GENERAL", "DISPLAY & SOUND", "SOUND", "MUSIC", "LOW GRAPHICS", "AUTO FIRE"}},
      {"-settings-display",
       scene::kMenu,
       "Menu Canvas/Setting",
       "Display",
       {"DISPLAY & SOUND", "COLOUR-SAFE CUES", "CAPTIONS", "100%"}},
      {"-settings-general",
       scene::kLevel,
       "Screens Canvas/Settings",
       "General",
       {"SETTINGS", "SOUND", "MUSIC", "BACK"}},
      {"-settings-display",
       scene::kLevel,
       "Screens Canvas/Settings",
       "Display",
       {"DISPLAY & SOUND", "COLOUR-SAFE CUES", "CAPTIONS", "100%"}},
  };
  const std::string noSplash = std::string(R"({"op":"set","path":")") + scene::kMenuManager +
                               R"(","component":"MM_manager","field":"isSplashScreen","value":false})";
  for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(1024, 768)}) {
    for (const Page& p : pages) {
      if ((p.scene == scene::kMenu) != inMenu) continue;
      SCOPED_TRACE(p.scene + p.tag + " at " + std::to_string(size.x) + "x" + std::to_string(size.y));
      const bool menu = p.scene == scene::kMenu;
      ShotSpec spec;
      spec.scene = p.scene;
      spec.size = size;
      spec.tag = std::string(p.tag) + "-" + std::to_string(size.x);
      spec.within = p.root;
      if (menu) spec.prelude.push_back(noSplash);
      spec.prelude.push_back(menu ? R"({"op":"frames","n":2})" : R"({"op":"frames","n":1})");
      spec.prelude.push_back(menu ? callLine(scene::kMenuManager, "MM_Animation", "MenuToSetting")
                                  : std::string(R"({"op":"click","path":")") + scene::kMenuMain +
                                        R"(/FPSMenu/Settings Button"})");
      spec.prelude.push_back(
          callLine(p.root, "SettingsPages", "ShowPageNamed", std::string("\"") + p.page + "\""));
      spec.prepare = [&p, menu](World& w) {
        gw::installPrefs(gw::Prefs::openInMemory());
        if (menu) {
          w.findPath(scene::kMenuManager)
              ->getComponentByTypeName("MM_manager")
              ->type()
              .findField("isSplashScreen")
              ->set(nullptr, Value::ofBool(false));
          w.step(1.0f / 60.0f);
          w.step(1.0f / 60.0f);
          callIn(w, scene::kMenuManager, "MM_Animation", "MenuToSetting");
        } else {
          w.step(1.0f / 60.0f);
          ui::clickObject(*w.findPath(std::string(scene::kMenuMain) + "/FPSMenu/Settings Button"));
        }
        callIn(w, p.root, "SettingsPages", "ShowPageNamed", Arg{std::string(p.page)});
      };
      const std::vector<std::string> found = expectSceneOnScreen(spec);
      for (const std::string& text : p.mustShow)
        EXPECT_NE(std::find(found.begin(), found.end(), text), found.end()) << "\"" << text << "\" on screen";
    }
  }
}

TEST(Screenshots, TheMenusSettingsPagesShowTheirLabels) {
  ASSERT_EQ(std::system("command -v Xvfb >/dev/null 2>&1"), 0) << "no Xvfb (tools/setup.sh installs it)";
  expectSettingsPagesOnScreen(true);
}

TEST(Screenshots, TheMissionsSettingsPagesShowTheirLabels) {
  ASSERT_EQ(std::system("command -v Xvfb >/dev/null 2>&1"), 0) << "no Xvfb (tools/setup.sh installs it)";
  expectSettingsPagesOnScreen(false);
}

// A mission with colour-safe cues and captions on: a scream's caption with its direction under
// the crosshair, and the health bar in the colour-safe sky blue instead of red.
TEST(Screenshots, TheColourSafeHudShowsACaptionWithItsDirection) {
  ASSERT_EQ(std::system("command -v Xvfb >/dev/null 2>&1"), 0) << "no Xvfb (tools/setup.sh installs it)";
  // The manager's own source made positional (it stands at the origin, ahead of the player) cries
  // out as a zombie would.
  const std::vector<std::string> requests = {
      R"({"op":"prefs","key":"opt_colour_safe","setInt":1})",
      R"({"op":"prefs","key":"opt_captions","setInt":1})",
      // A replayed mission's short intro, skipped, so the field is in view.
      R"({"op":"session","field":"IsComeFromMenu","set":false})", R"({"op":"frames","n":2})",
      callLine(scene::kMissionManager, "LevelZombieInfo", "skipFlyCamera"), R"({"op":"frames","n":2})",
      std::string(R"({"op":"set","path":")") + scene::kMissionManager +
          R"(","component":"AudioSource","field":"spatialBlend","value":1.0})",
      callLine(scene::kMissionManager, "AudioSource", "PlayOneShot", "\"Scream\"")};
  for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(1024, 768)}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    ShotSpec spec;
    spec.scene = scene::kLevel;
    spec.size = size;
    spec.tag = "-colour-safe-captions-" + std::to_string(size.x);
    spec.prelude = requests;
    Rect bar{};
    spec.prepare = [&bar, size](World& w) {
      gw::installPrefs(gw::Prefs::openInMemory());
      gw::prefs().setInt("opt_colour_safe", 1);
      gw::prefs().setInt("opt_captions", 1);
      PlayerPref::IsComeFromMenu = false;
      for (int i = 0; i < 2; ++i) w.step(1.0f / 60.0f);
      callIn(w, scene::kMissionManager, "LevelZombieInfo", "skipFlyCamera");
      for (int i = 0; i < 2; ++i) w.step(1.0f / 60.0f);
      Object* manager = w.find(scene::kMissionManager);
      manager->getComponentByTypeName("AudioSource")
          ->type()
          .findField("spatialBlend")
          ->set(manager->getComponentByTypeName("AudioSource"), Value::ofFloat(1.0f));
      callIn(w, scene::kMissionManager, "AudioSource", "PlayOneShot", Arg{std::string("Scream")});
      bar = ui::layoutRect(*w.findPath(std::string(scene::kMenuMain) + "/FPSMenu/Vitals/powerbar/bar_simple"),
                           ui::referenceSize(size));
    };
    std::optional<Shot> shot;
    const std::vector<std::string> found = expectSceneOnScreen(spec, &shot);
    std::string caption;
    for (const std::string& t : found)
      if (t.find("ZOMBIE SCREAMS") != std::string::npos) caption = t;
    EXPECT_NE(caption, "") << "the scream's caption is on screen";
    EXPECT_TRUE(caption.find("AHEAD") != std::string::npos || caption.find("LEFT") != std::string::npos ||
                caption.find("RIGHT") != std::string::npos || caption.find("BEHIND") != std::string::npos)
        << caption << " says where";
    // The health bar's middle: sky blue, not the standard red.
    ASSERT_TRUE(shot);
    const float scale = float(size.y) / ui::referenceSize(size).y;
    const unsigned char* px =
        shot->at(int((bar.x + bar.w * 0.5f) * scale), int((bar.y + bar.h * 0.5f) * scale));
    EXPECT_GT(int(px[2]), int(px[0]) + 60)
        << "blue over red: " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
  }
}
