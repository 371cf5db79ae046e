// Every UI element drawn through the real renderer and font at 1280x720 over the night yard: the
// mission HUD (health fill, kill counter, radial clock, pause button, ammo), a pause panel in the
// middle of its entrance with a pressed and a resting button, a slider and toggles, and the scope
// overlay. Needs a display (CTest runs it under Xvfb); the picture is kept as a test artifact.
#include <gtest/gtest.h>

#include "tests/render/gl_target.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/font.h"
#include "engine/ui/builders.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_service.h"
#include "tests/render/demo_scene.h"

using namespace gw;
using namespace gw::ui;

namespace {

// The gallery's own colours (the game's palette lives above the engine).
namespace hud {
constexpr glm::vec4 blood{0.70f, 0.06f, 0.07f, 1.0f};
constexpr glm::vec4 bloodDark{0.36f, 0.03f, 0.04f, 1.0f};
constexpr glm::vec4 panelEdge{0.58f, 0.05f, 0.06f, 0.9f};
constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 muted{0.72f, 0.74f, 0.78f, 1.0f};
}  // namespace hud

struct Picture {
  glm::ivec2 size;
  std::vector<std::uint8_t> px;
  glm::vec3 at(float refX, float refY) const {  // reference units at 1280x720
    const int x = int(refX * size.x / 1280.0f), y = int(refY * size.y / 720.0f);
    const std::uint8_t* p = px.data() + (std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4;
    return {p[0], p[1], p[2]};
  }
  // Pixels in a reference rectangle brighter than `level` on every channel (text ink).
  int brightIn(float x0, float y0, float w, float h, int level = 200) const {
    int n = 0;
    for (int y = int(y0 * size.y / 720); y < int((y0 + h) * size.y / 720); ++y)
      for (int x = int(x0 * size.x / 1280); x < int((x0 + w) * size.x / 1280); ++x) {
        const std::uint8_t* p = px.data() + (std::size_t(y) * std::size_t(size.x) + std::size_t(x)) * 4;
        n += p[0] > level && p[1] > level && p[2] > level;
      }
    return n;
  }
};

void buildHud(World& w) {
  Object& hud = makeCanvas(w, "HUD", 0);
  Object& hp = makePanel(hud, "HealthPlate", at({0, 0}, {24, 20}, {300, 46}));
  makeText(hp, "Label", "HP", at({0, 0.5f}, {14, 0}, {40, 30}), 20, Align::Left);
  makeImage(hp, "Back", at({0, 0.5f}, {60, 0}, {224, 18}), hud::bloodDark);
  Image& fill = makeImage(hp, "Fill", at({0, 0.5f}, {60, 0}, {224, 18}), hud::blood);
  fill.fillMethod = FillMethod::Horizontal;
  fill.setFillAmount(0.72f);

  Object& kills = makePanel(hud, "KillPlate", at({0.5f, 0}, {-60, 20}, {210, 56}));
  makeText(kills, "Label", "KILLS", at({0, 0.5f}, {14, 0}, {70, 30}), 16, Align::Left).color = hud::muted;
  makeText(kills, "TxtKill", "03/10", at({1, 0.5f}, {-14, 0}, {120, 44}), 34, Align::Right);
  Object& clock = makePanel(hud, "ClockPlate", at({0.5f, 0}, {160, 20}, {150, 56}));
  Image& dial = makeImage(clock, "Dial", at({0, 0.5f}, {12, 0}, {36, 36}), hud::blood, "circle");
  dial.fillMethod = FillMethod::Radial360;
  dial.setFillAmount(0.66f);
  makeText(clock, "TxtTime", "1:59", at({1, 0.5f}, {-14, 0}, {90, 44}), 32, Align::Right);

  Button& pause = makeButton(hud, "Pause", "", at({1, 0}, {-22, 18}, {64, 64}));
  makeImage(pause.object(), "BarL", at({0.5f, 0.5f}, {-9, 0}, {10, 30}), hud::white);
  makeImage(pause.object(), "BarR", at({0.5f, 0.5f}, {9, 0}, {10, 30}), hud::white);

  Object& ammo = makePanel(hud, "AmmoPlate", at({1, 1}, {-24, -24}, {230, 72}));
  makeText(ammo, "TxtBullet", "24", at({1, 0.5f}, {-96, 0}, {90, 60}), 46, Align::Right);
  makeText(ammo, "TxtAmmo", "/ 90", at({1, 0.5f}, {-18, 0}, {76, 40}), 24, Align::Left).color = hud::muted;
  makeButton(hud, "Fire", "FIRE", at({1, 1}, {-60, -120}, {120, 120}))
      .object()
      .getComponent<Image>()
      ->cornerRadius = 60;

  // The pause screen, sliding in: half-way through its entrance.
  Object& menu = makeCanvas(w, "PauseMenu", 5);
  Object& panel = makePanel(menu, "Panel", at({0, 0.5f}, {24, 60}, {380, 470}));
  makeText(panel, "Title", "PAUSED", at({0.5f, 0}, {0, 22}, {340, 44}), 34);
  makeImage(panel, "Rule", at({0.5f, 0}, {0, 74}, {332, 2}), hud::panelEdge);
  makeText(panel, "hint", "Aim for the head: a head shot\ndrops a zombie at once.",
           at({0.5f, 0}, {0, 94}, {340, 60}), 19)
      .color = hud::muted;
  Button& resume = makeButton(panel, "Resume", "RESUME", at({0.5f, 0}, {0, 172}, {312, 54}));
  resume.setPressed(true);
  Button& home = makeButton(panel, "Home", "HOME", at({0.5f, 0}, {0, 238}, {312, 54}));
  home.object().getComponent<Image>()->color = {0.16f, 0.17f, 0.2f, 1.0f};
  makeText(panel, "MusicLabel", "Music", at({0, 0}, {34, 316}, {120, 30}), 20, Align::Left);
  makeSlider(panel, "Volume", at({0, 0}, {150, 318}, {196, 26}), 0, 1, 0.6f);
  makeToggle(panel, "Sound", "Sound", at({0, 0}, {34, 364}, {150, 34}), true);
  makeToggle(panel, "Vibrate", "Vibrate", at({0, 0}, {200, 364}, {150, 34}), false);
  auto& anim = panel.addComponent<UiPanelAnim>();
  anim.entrance.effect = PanelEffect::SlideFromLeft;
  anim.entrance.duration = 0.4f;
  anim.playIn();
  anim.advance(0.2f);

  // The scope overlay over the right half of the screen only, so the HUD stays readable.
  Object& scope = makeCanvas(w, "Scope", -1);
  makeImage(scope, "Zoomimage", at({1, 0.5f}, {0, 0}, {560, 400}), {0, 0, 0, 1}, "scope");
}

}  // namespace

TEST(UiGallery, EveryElementDrawsReadablyOverTheScene) {
  gw::testing::GlTarget gl = gw::testing::openGlTarget();
  ASSERT_TRUE(gl.window && gl.renderer) << gl.error;
  auto& window = gl.window;
  auto& font = gl.font;
  auto& renderer = gl.renderer;

  World w;
  UiService& service = installUi(w);
  service.builderStyle = {{0.04f, 0.045f, 0.06f, 0.82f}, hud::panelEdge, hud::blood, hud::bloodDark};
  registerBuiltinSprites(*renderer, service);
  buildHud(w);
  render::demo::DemoScene scene(*renderer, 20);
  render::Canvas2D ui(font.get());
  render::RenderFrame frame;
  Picture pic{window->drawableSize(), {}};
  ASSERT_EQ(pic.size, glm::ivec2(1280, 720));
  service.setWindowSize(pic.size);
  scene.fill(frame, ui, pic.size);
  ui.begin(pic.size);  // only our UI on top of the yard, not the demo's own HUD mock
  drawUi(w, ui);
  frame.ui = &ui;
  const render::FrameStats stats = renderer->render(frame, pic.size);
  pic.px = renderer->readPixels(pic.size);
  window->endFrame();

  EXPECT_GT(pic.brightIn(620, 28, 120, 40), 80) << "the kill counter's digits";
  EXPECT_GT(pic.brightIn(40, 28, 36, 30), 20) << "the HP label";
  EXPECT_GT(pic.brightIn(1090, 660, 90, 48), 150) << "the magazine count";
  const glm::vec3 fill = pic.at(100, 43), back = pic.at(300, 43);
  EXPECT_GT(fill.x, 140);
  EXPECT_LT(back.x, fill.x - 50) << "the health fill stops at 72 %";
  const glm::vec3 pauseRed = pic.at(1200, 30), pauseBar = pic.at(1217, 50);
  EXPECT_GT(pauseRed.x, 140);
  EXPECT_LT(pauseRed.y, 50);
  EXPECT_GT(pauseBar.y, 200) << "the white bars of the pause icon";
  EXPECT_EQ(pic.at(1270, 360), glm::vec3(0)) << "the scope's black surround";
  // The pressed button is darker than the resting one's red would be; the home button is grey.
  const glm::vec3 pressed = pic.at(100, 372);
  EXPECT_GT(pressed.x, 60);
  EXPECT_LT(pressed.x, 170);
  // Most of the UI shares the font atlas: a handful of batches for the whole HUD.
  EXPECT_LE(stats.drawCalls, 40);

  const char* dir = std::getenv("GW_ARTIFACT_DIR");
  const std::filesystem::path out =
      std::filesystem::path(dir ? dir : std::filesystem::temp_directory_path().string()) / "ui-gallery.png";
  std::filesystem::create_directories(out.parent_path());
  EXPECT_TRUE(render::writePng(out.string(), pic.size.x, pic.size.y, pic.px));
}
