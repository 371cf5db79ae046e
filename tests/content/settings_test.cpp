// The settings panels of the menu and of a mission: the same pages behind the same tabs, switched
// by a touch on a tab or by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scenes.h"
#include "content/settings_display.h"
#include "content/settings_pages.h"
#include "engine/audio/audio_service.h"
#include "engine/ui/ui_rect.h"
#include "state/DisplaySettings.h"
#include "state/PrefKeys.h"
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
  std::unique_ptr<gw::Prefs> previous;
  Object* root = nullptr;

  // `fresh`: a new profile; otherwise the one the last panel left (a restart of the game).
  explicit OpenPanel(std::string name, bool fresh = true) : scene(std::move(name)) {
    if (fresh) previous = gw::installPrefs(gw::Prefs::openInMemory());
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
  ~OpenPanel() {
    if (previous) gw::installPrefs(std::move(previous));
  }
  content::DisplayOptions& options() { return *root->parent()->getComponent<content::DisplayOptions>(); }
  Object& page(const std::string& name) { return *root->findChild("Panel/Pages/" + name); }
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

// Each setting of the page, set as a player sets it, is saved under its own key, restored on the
// next start and applied there: the mixer's effects and music levels, the HUD's size.
TEST_P(SettingsPanels, DisplaySettingsAreSavedRestoredAndApplied) {
  const bool mission = std::string(GetParam()) == scene::kLevel;
  auto previous = gw::installPrefs(gw::Prefs::openInMemory());
  struct Slide {
    const char* name;
    float value;
    std::string_view key;
  };
  const Slide slides[] = {{"MasterVolume", 0.8f, PrefKeys::opt_volume_master},
                          {"EffectsVolume", 0.5f, PrefKeys::opt_volume_effects},
                          {"MusicVolume", 0.25f, PrefKeys::opt_volume_music},
                          {"HudScale", 1.25f, PrefKeys::opt_hud_scale}};
  {
    OpenPanel panel(GetParam(), false);
    ASSERT_NE(panel.root, nullptr);
    panel.pages()->ShowPageNamed("Display");
    panel.step(1);
    EXPECT_FLOAT_EQ(panel.world.service<gw::audio::AudioService>()->mixer().busVolume(DisplaySettings::kMusicBus), 1.0f)
        << "full music on a fresh profile";
    Object& page = panel.page("Display");
    for (const char* toggle : {"ColourSafe", "Captions"}) {
      ASSERT_TRUE(gw::ui::clickObject(*page.findChild(toggle))) << toggle << " takes the touch";
      panel.step(1);
    }
    EXPECT_EQ(gw::prefs().getInt(PrefKeys::opt_colour_safe), 1);
    EXPECT_EQ(gw::prefs().getInt(PrefKeys::opt_captions), 1);
    EXPECT_TRUE(DisplaySettings::session().colourSafe);
    for (const Slide& sl : slides) {
      page.findChild(sl.name)->getComponent<gw::ui::Slider>()->setValue(sl.value);
      EXPECT_FLOAT_EQ(gw::prefs().getFloat(sl.key, -1.0f), sl.value) << sl.name;
    }
    EXPECT_EQ(page.findChild("MusicVolume Value")->getComponent<gw::ui::Text>()->text, "25%");
    gw::audio::Mixer& mixer = panel.world.service<gw::audio::AudioService>()->mixer();
    EXPECT_FLOAT_EQ(mixer.busVolume(DisplaySettings::kEffectsBus), 0.8f * 0.5f) << "applied at once";
    EXPECT_FLOAT_EQ(mixer.busVolume(DisplaySettings::kMusicBus), 0.8f * 0.25f);
    if (mission) {
      EXPECT_FLOAT_EQ(panel.world.findPath("HUD Canvas")->getComponent<gw::ui::Canvas>()->scale, 1.25f);
    }
  }
  DisplaySettings::session() = {};  // a new process
  {
    OpenPanel panel(GetParam(), false);
    ASSERT_NE(panel.root, nullptr);
    Object& page = panel.page("Display");
    EXPECT_TRUE(page.findChild("ColourSafe")->getComponent<gw::ui::Toggle>()->isOn());
    EXPECT_TRUE(page.findChild("Captions")->getComponent<gw::ui::Toggle>()->isOn());
    for (const Slide& sl : slides)
      EXPECT_FLOAT_EQ(page.findChild(sl.name)->getComponent<gw::ui::Slider>()->value(), sl.value) << sl.name;
    gw::audio::Mixer& mixer = panel.world.service<gw::audio::AudioService>()->mixer();
    EXPECT_FLOAT_EQ(mixer.busVolume(DisplaySettings::kEffectsBus), 0.4f) << "applied at the scene's start";
    EXPECT_FLOAT_EQ(mixer.busVolume(DisplaySettings::kMusicBus), 0.2f);
    if (mission) {
      EXPECT_FLOAT_EQ(panel.world.findPath("HUD Canvas")->getComponent<gw::ui::Canvas>()->scale, 1.25f);
    }
    // The game's own five keep their keys and meaning.
    EXPECT_EQ(gw::prefs().getInt(PrefKeys::sound, 1), 1);
    EXPECT_EQ(gw::prefs().getInt(PrefKeys::music, 1), 1);
  }
  DisplaySettings::session() = {};
  gw::installPrefs(std::move(previous));
}

// A damaged profile: values out of range are clamped, a missing key is its default.
TEST(DisplaySettingsKeys, ReadClampedWithDefaults) {
  auto previous = gw::installPrefs(gw::Prefs::openInMemory());
  EXPECT_FALSE(DisplaySettings::load().captions) << "captions start off";
  EXPECT_FLOAT_EQ(DisplaySettings::load().hudScale, 1.0f);
  gw::prefs().setFloat(PrefKeys::opt_hud_scale, 40.0f);
  gw::prefs().setFloat(PrefKeys::opt_volume_music, -3.0f);
  gw::prefs().setInt(PrefKeys::opt_colour_safe, 7);
  const DisplaySettings s = DisplaySettings::load();
  EXPECT_FLOAT_EQ(s.hudScale, DisplaySettings::kHudScaleMax);
  EXPECT_FLOAT_EQ(s.musicVolume, 0.0f);
  EXPECT_TRUE(s.colourSafe);
  EXPECT_FLOAT_EQ(s.masterVolume, 1.0f);
  gw::installPrefs(std::move(previous));
}

INSTANTIATE_TEST_SUITE_P(MenuAndMission, SettingsPanels, ::testing::Values(scene::kMenu, scene::kLevel));

}  // namespace
