// The Controls page and the touch layout editor in real frames of the game's window under a
// virtual display, at 1280x720, 2400x1080 and 1024x768: the page's look part, its key list
// scrolled into view, the editor, and the editor mirrored for the left hand. Each picture is kept
// in the build tree's artifacts and checked by text in ink where the layout puts it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include "tests/app/picture.h"

#include "content/scenes.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_rect.h"
#include "game/menu/MM_manager.h"
#include "state/scene_names.h"
#include "tests/app/driven_game.h"
#include "tests/app/placed.h"

namespace {

using gw::testing::DrivenGame;
using gw::testing::Picture;
using nlohmann::json;

const std::string kSetting = "Menu Canvas/Setting";
const std::string kPage = kSetting + "/Panel/Pages/Controls";
const std::string kContent = kPage + "/Scroll/Content/";
const std::string kEditor = "Touch Layout Canvas";

// Where the menu's layout puts an object on a screen of `pixels` (reference units), with the
// Controls page scrolled down by `scrolled`.
gw::ui::Rect placed(const std::string& path, glm::ivec2 pixels, float scrolled = 0.0f) {
  return gw::testing::placedIn(scene::kMenu, path, pixels, [&](gw::World& w) {
    if (gw::Object* view = w.findPath(kPage + "/Scroll"))
      view->getComponent<gw::ui::ScrollView>()->offset = scrolled;
  });
}

class ControlsView : public ::testing::TestWithParam<glm::ivec2> {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system("command -v Xvfb >/dev/null 2>&1"), 0) << "no Xvfb (tools/setup.sh installs it)";
    size = GetParam();
    tag = std::to_string(size.x) + "x" + std::to_string(size.y);
    std::filesystem::create_directories(GW_ARTIFACT_DIR);
  }
  Picture shoot(DrivenGame& g, const std::string& what) {
    const std::string file = std::string(GW_ARTIFACT_DIR) + "/controls-" + what + "-" + tag + ".png";
    std::filesystem::remove(file);
    const json answer = g.ask({{"op", "screenshot"}, {"file", file}});
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    auto p = gw::testing::load(file);
    EXPECT_TRUE(p) << file;
    if (!p) return {};
    EXPECT_EQ(p->width, size.x);
    EXPECT_EQ(p->height, size.y);
    return *p;
  }
  float scale() const { return float(size.y) / gw::ui::referenceSize(size).y; }
  void expectInk(const Picture& p, const std::string& path, float scrolled = 0.0f) {
    const gw::ui::Rect r = placed(path, size, scrolled);
    ASSERT_GT(r.w, 0.0f) << path;
    // Within the page's window, not clipped away by its scrolling.
    if (path.starts_with(kContent)) {
      const gw::ui::Rect view = placed(kPage, size);
      EXPECT_GE(r.y, view.y) << path;
      EXPECT_LE(r.y + r.h, view.y + view.h) << path;
    }
    EXPECT_GT(p.ink(r, scale()), int(40 * scale() * scale())) << path << " has no ink at " << tag;
  }

  glm::ivec2 size{1280, 720};
  std::string tag;
};

TEST_P(ControlsView, ThePageAndTheEditorShowTheirLabels) {
  DrivenGame g({"--size", tag, "--profile", gw::testing::freshProfileDir("gravewick-controls")},
               GW_SCREENSHOT_SH);
  // Into the menu again without the splash, then the settings panel on its Controls page.
  g.ask({{"op", "set"},
         {"path", scene::kMenuManager},
         {"component", "MM_manager"},
         {"field", "isSplashScreen"},
         {"value", false}});
  g.ask({{"op", "load"}, {"scene", scene::kMenu}});
  g.frames(2);
  g.call(scene::kMenuManager, "MM_Animation", "MenuToSetting");
  g.frames(40);
  ASSERT_EQ(g.call(kSetting, "SettingsPages", "ShowPageNamed", {"Controls"})["ok"], true);
  g.frames(3);
  const Picture look = shoot(g, "page");
  for (const char* part :
       {"Look X Label", "Look Y Label", "Field Of View Label", "invertMouse", "assistTouch"})
    expectInk(look, kContent + part);
  expectInk(look, kSetting + "/Panel/Tabs/Tab Controls/Text");

  // The key list, scrolled into view.
  const float down = 690.0f;
  g.ask({{"op", "set"},
         {"path", kPage + "/Scroll"},
         {"component", "ScrollView"},
         {"field", "offset"},
         {"value", down}});
  g.frames(2);
  const Picture keys = shoot(g, "keys");
  for (const char* part :
       {"Action fire", "Key fire/Text", "Pad fire/Text", "Action reload", "Key reload/Text"})
    expectInk(keys, kContent + part, down);

  // The editor, then mirrored for the left hand.
  g.call(kPage, "ControlsPage", "OpenLayoutEditor");
  g.frames(3);
  const Picture editor = shoot(g, "editor");
  for (const char* part :
       {"Bar/Title", "Bar/Mirror", "Bar/Done/Text", "Controls/Fire/Text", "Controls/Jump/Text"})
    expectInk(editor, kEditor + "/" + part);
  ASSERT_TRUE(g.ask({{"op", "click"}, {"path", kEditor + "/Bar/Mirror"}})["pressed"].get<bool>());
  g.frames(3);
  EXPECT_EQ(g.prefInt("ctl.touchMirror"), 1);
  const Picture mirrored = shoot(g, "editor-left-handed");
  const glm::vec2 screen = gw::ui::referenceSize(size);
  const gw::ui::Rect fire = placed(kEditor + "/Controls/Fire/Text", size);
  const gw::ui::Rect leftFire{screen.x - fire.x - fire.w, fire.y, fire.w, fire.h};
  EXPECT_GT(mirrored.ink(leftFire, scale()), int(40 * scale() * scale())) << "FIRE on the left";
  EXPECT_LT(mirrored.ink(fire, scale()), editor.ink(fire, scale()) / 4) << "and gone from the right";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ControlsView,
                         ::testing::Values(glm::ivec2{1280, 720}, glm::ivec2{2400, 1080},
                                           glm::ivec2{1024, 768}),
                         [](const auto& info) {
                           return std::to_string(info.param.x) + "x" + std::to_string(info.param.y);
                         });

}  // namespace
