// The settings panels of the menu and of a mission: the same pages behind the same tabs, switched
// by a touch on a tab or by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes.h"
#include "content/settings_pages.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"
#include "game/menu/MM_manager.h"
#include "state/scene_names.h"

using gw::Object;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A scene with its settings panel open, as a player opens it.
struct OpenPanel {
  std::string scene;
  gw::World world;
  std::unique_ptr<gw::Prefs> previous = gw::installPrefs(gw::Prefs::openInMemory());
  Object* root = nullptr;

  explicit OpenPanel(std::string name) : scene(std::move(name)) {
    MM_manager::isSplashScreen = false;
    gw::installEngineServices(world, true);
    content::registerScenes(world);
    if (!world.loadSceneNow(scene)) return;
    step(1);
    if (scene == scene::kMenu) {
      gw::Component* nav = world.findPath(scene::kMenuManager)->getComponentByTypeName("MM_Animation");
      nav->type().findOp("MenuToSetting")->call(nav, gw::Arg{});
      root = world.findPath("Menu Canvas/Setting");
    } else {
      gw::ui::clickObject(*world.findPath(scene::path(scene::kMenuMain, "FPSMenu/Settings Button")));
      root = world.findPath("Screens Canvas/Settings");
    }
    step(30);  // the entrance finishes
  }
  ~OpenPanel() { gw::installPrefs(std::move(previous)); }
  void step(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  content::SettingsPages* pages() { return root ? root->getComponent<content::SettingsPages>() : nullptr; }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (const gw::ObjectRef& p : pages()->pages)
      if (p->activeInHierarchy()) out.push_back(p->name());
    return out;
  }
};

class SettingsPanels : public ::testing::TestWithParam<const char*> {};

TEST_P(SettingsPanels, ShowTheSamePagesBehindTabsThatSwitchThem) {
  OpenPanel panel(GetParam());
  ASSERT_NE(panel.root, nullptr);
  ASSERT_TRUE(panel.root->activeInHierarchy());
  content::SettingsPages* pages = panel.pages();
  ASSERT_NE(pages, nullptr);
  std::vector<std::string> names;
  for (const gw::ObjectRef& p : pages->pages) names.push_back(p->name());
  std::vector<std::string> expected = {"General"};
  for (const content::SettingsPageSpec& s : content::settingsPages()) expected.push_back(s.name);
  EXPECT_EQ(names, expected);
  ASSERT_GE(names.size(), 3u) << "General, Display and Controls at least";
  EXPECT_EQ(panel.shown(), std::vector<std::string>{"General"}) << "the panel opens on its first page";

  for (std::size_t i : {std::size_t(1), names.size() - 1, std::size_t(0)}) {
    SCOPED_TRACE(names[i]);
    ASSERT_TRUE(gw::ui::clickObject(*pages->tabs[i].get())) << "the tab takes the touch";
    panel.step(1);
    EXPECT_EQ(panel.shown(), std::vector<std::string>{names[i]});
    EXPECT_EQ(pages->current, int(i));
    // The chosen tab stands out from the others.
    const glm::vec4 on = pages->tabs[i]->getComponent<gw::ui::Image>()->color;
    for (std::size_t j = 0; j < names.size(); ++j)
      if (j != i) {
        EXPECT_NE(pages->tabs[j]->getComponent<gw::ui::Image>()->color, on);
      }
  }

  pages->ShowPageNamed("Display");
  EXPECT_EQ(panel.shown(), std::vector<std::string>{"Display"});
  const std::size_t before = gw::logCount();
  pages->ShowPageNamed("Nowhere");
  pages->ShowPage(99);
  EXPECT_EQ(gw::logCount(), before + 2) << "one line each";
  EXPECT_EQ(panel.shown(), std::vector<std::string>{"Display"}) << "an unknown page changes nothing";
}

INSTANTIATE_TEST_SUITE_P(MenuAndMission, SettingsPanels, ::testing::Values(scene::kMenu, scene::kLevel));

}  // namespace
