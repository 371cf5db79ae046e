// The settings panels of the menu and of a mission: the same pages behind the same tabs, switched
// by a touch on a tab or by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/caption_data.h"
#include "content/scenes.h"
#include "content/settings_display.h"
#include "content/settings_pages.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/scene_components.h"
#include "engine/services/engine_services.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/widgets.h"
#include "game/enemies/FacingtoCanera.h"
#include "game/enemies/enemy_build.h"
#include "game/menu/MM_manager.h"
#include "game/mission/Captions.h"
#include "game/mission/GP_manager.h"
#include "game/mission/HudFeedback.h"
#include "kit/cue_palette.h"
#include "kit/minimap_marker.h"
#include "state/DisplaySettings.h"
#include "state/PrefKeys.h"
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
                          {"HudScale", 1.15f, PrefKeys::opt_hud_scale}};
  {
    OpenPanel panel(GetParam(), false);
    ASSERT_NE(panel.root, nullptr);
    panel.pages()->ShowPageNamed("Display");
    panel.step(1);
    EXPECT_FLOAT_EQ(
        panel.world.service<gw::audio::AudioService>()->mixer().busVolume(DisplaySettings::kMusicBus), 1.0f)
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
      EXPECT_FLOAT_EQ(panel.world.findPath(scene::kMenuMain)->getComponent<gw::ui::Canvas>()->scale, 1.15f);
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
      EXPECT_FLOAT_EQ(panel.world.findPath(scene::kMenuMain)->getComponent<gw::ui::Canvas>()->scale, 1.15f);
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

// Colour vision as the three common kinds of colour blindness see it (the full-strength matrices of
// Machado, Oliveira and Fernandes 2009), and whether two cues stay apart for each.
glm::vec3 seenBy(int kind, glm::vec4 c) {
  static const float m[3][9] = {
      {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f},
      {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f},
      {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f, 0.303900f}};
  const float* k = m[kind];
  return glm::clamp(glm::vec3(k[0] * c.x + k[1] * c.y + k[2] * c.z, k[3] * c.x + k[4] * c.y + k[5] * c.z,
                              k[6] * c.x + k[7] * c.y + k[8] * c.z),
                    0.0f, 1.0f);
}
// How far apart two colours are for the kind of colour blindness that brings them closest: the
// larger of their difference in lightness and (three times) in hue, so two colours of one lightness
// that differ only as red from green come out close.
float apartForAll(glm::vec4 a, glm::vec4 b) {
  auto lightness = [](glm::vec3 c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; };
  auto hue = [](glm::vec3 c) { return c / (c.x + c.y + c.z + 1e-6f); };
  float least = 10.0f;
  for (int kind = 0; kind < 3; ++kind) {
    const glm::vec3 x = seenBy(kind, a), y = seenBy(kind, b);
    least = std::min(least,
                     std::max(std::abs(lightness(x) - lightness(y)), 3.0f * glm::distance(hue(x), hue(y))));
  }
  return least;
}

// The colour-safe set keeps every pair a player must tell apart distinguishable for each kind of
// colour blindness, and every cue bright enough over the night; plain red against green does not
// pass the same check, so the check has teeth.
TEST(CuePalettes, TheColourSafeSetNeverLeansOnRedAgainstGreen) {
  EXPECT_LT(apartForAll({0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.55f, 0.1f, 1}), 0.2f) << "red and green merge";
  const kit::CuePalette& p = kit::kColourSafeCues;
  const std::pair<const char*, std::pair<glm::vec4, glm::vec4>> pairs[] = {
      {"crosshair over an enemy", {p.crosshair, p.crosshairOnEnemy}},
      {"hit and head shot", {p.hitMarker, p.headMarker}},
      {"enemy and objective markers", {p.enemyMarker, p.objectiveMarker}},
      {"health and danger", {p.health, p.lowHealth}},
      {"health gained and damage", {p.healthGain, p.damageArc}},
      {"enemy bar and own health", {p.enemyBar, p.health}},
  };
  for (const auto& [what, ab] : pairs) EXPECT_GT(apartForAll(ab.first, ab.second), 0.2f) << what;
  const glm::vec4 night{0.05f, 0.05f, 0.07f, 1};
  for (glm::vec4 c : {p.hitMarker, p.headMarker, p.killMarker, p.crosshairOnEnemy, p.health, p.lowHealth,
                      p.healthGain, p.damageArc, p.lowTime, p.enemyBar, p.enemyMarker, p.objectiveMarker})
    EXPECT_GT(apartForAll(c, night), 0.4f) << "every cue stands out of the dark";
}

// The option switched in a mission recolours the cues at once: the markers, the health bar and its
// glows, the health banner, the crosshair over an enemy, the enemies' bars and the minimap markers.
TEST(CuePalettes, TheOptionRecoloursTheMissionsCuesAtOnce) {
  OpenPanel panel(scene::kLevel);
  ASSERT_NE(panel.root, nullptr);
  Object* manager = panel.world.find(scene::kMissionManager);
  auto* feedback = manager->getComponent<HudFeedback>();
  auto* gp = manager->getComponent<GP_manager>();
  auto colour = [](const gw::ObjectRef& o) { return glm::vec3(o->getComponent<gw::ui::Image>()->color); };
  auto rgb = [](glm::vec4 c) { return glm::vec3(c); };
  enemies::buildNpc(panel.world.createObject("Walker"), {});  // a zombie on the field, its bar over it
  panel.step(1);
  auto check = [&](const kit::CuePalette& p, const char* which) {
    SCOPED_TRACE(which);
    EXPECT_EQ(colour(feedback->hitMarker), rgb(p.hitMarker));
    EXPECT_EQ(colour(feedback->headMarker), rgb(p.headMarker));
    EXPECT_EQ(colour(feedback->killMarker), rgb(p.killMarker));
    EXPECT_EQ(colour(feedback->damageArc), rgb(p.damageArc));
    EXPECT_EQ(rgb(feedback->healthFill->color), rgb(p.health));
    EXPECT_EQ(rgb(feedback->lowHealthGlow->color), rgb(p.lowHealth));
    EXPECT_EQ(feedback->healthGain->color, p.healthGain);
    gp->CrossHairColer_red();
    EXPECT_EQ(colour(gp->GPMain.crossHair1), rgb(p.crosshairOnEnemy));
    EXPECT_EQ(colour(gp->GPMain.crossHair1->findChild("Vertical")->ref()), rgb(p.crosshairOnEnemy))
        << "the whole cross";
    gp->CrossHairColer_white();
    const auto bars = panel.world.findObjectsOfType<FacingtoCanera>();
    EXPECT_FALSE(bars.empty()) << "the mission's first zombies carry bars";
    for (auto* bar : bars)
      EXPECT_EQ(bar->object().getComponent<gw::render::MeshRenderer>()->tint, p.enemyBar);
  };
  check(kit::kStandardCues, "standard");
  panel.root->parent()->getComponent<content::DisplayOptions>()->ColourSafe(true);
  panel.step(1);
  check(kit::kColourSafeCues, "colour-safe");
  for (const kit::MinimapBlip& b : kit::minimapBlips(panel.world))
    EXPECT_EQ(b.color,
              b.icon == "enemy" ? kit::kColourSafeCues.enemyMarker : kit::kColourSafeCues.objectiveMarker);
  EXPECT_EQ(gw::prefs().getInt(PrefKeys::opt_colour_safe), 1);
  panel.root->parent()->getComponent<content::DisplayOptions>()->ColourSafe(false);
  panel.step(1);
  check(kit::kStandardCues, "back to standard");
  DisplaySettings::session() = {};
}

// The shipped captions table loads; each fault of a table is one line naming the entry and field.
TEST(CaptionTable, LoadsAndNamesEachFault) {
  const std::vector<CaptionRule>& rules = content::captionRules();
  std::vector<std::string> texts;
  for (const CaptionRule& r : rules) texts.push_back(r.text);
  for (const char* need : {"ZOMBIE SCREAMS", "BOMB TICKING", "FOOTSTEPS", "DOG BARKS", "CAR ENGINE"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), need), texts.end()) << need;
  struct Bad {
    const char* doc;
    const char* line;
  };
  const Bad bad[] = {
      {R"({})", "t.json: captions missing or not an array"},
      {R"({"captions":[{"text":"X"}]})", "t.json: captions[0].clips missing or not a list of clip names"},
      {R"({"captions":[{"clips":["A"],"text":"X"},{"clips":[3],"text":"Y"}]})",
       "t.json: captions[1].clips holds something that is not a clip name"},
      {R"({"captions":[{"clips":["A"]}]})", "t.json: captions[0].text missing or empty"},
      {R"({"captions":[{"clips":["A"],"text":"X","range":-1}]})",
       "t.json: captions[0].range is not a positive number of metres"},
      {R"({"captions":[{"clips":["A"],"text":"X","tag":1}]})", "t.json: captions[0].tag is not a string"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.doc);
    const std::size_t before = gw::logCount();
    EXPECT_FALSE(content::parseCaptionRules(b.doc, "t.json"));
    EXPECT_EQ(gw::logCountOf(b.line, before), 1u);
  }
  const auto ok = content::parseCaptionRules(
      R"({"captions":[{"clips":["A","B"],"text":"X","tag":"t","seconds":4}]})", "t.json");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->at(0).clips.size(), 2u);
  EXPECT_FLOAT_EQ(ok->at(0).seconds, 4.0f);
  EXPECT_FLOAT_EQ(ok->at(0).range, 40.0f);
}

INSTANTIATE_TEST_SUITE_P(MenuAndMission, SettingsPanels, ::testing::Values(scene::kMenu, scene::kLevel));

}  // namespace
