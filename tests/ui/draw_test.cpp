/*
 * Checks what a UI tree turns into by drawing a world into a CPU-side canvas and reading back the
 * vertex list. The tests build elements with the builders, draw, change one property and draw
 * again, then compare vertex counts, colours or extents between the two. Drawing starts afresh
 * from canvas begin, so a count describes one frame. The last test loads a font and compares
 * counts with the label's shadow, and then the label itself, switched off.
 */
#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "engine/ui/builders.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_service.h"

using namespace gw;
using namespace gw::ui;

// Canvas2D builds its vertices on the CPU; without a font it skips text, which keeps these exact.
namespace {
class Draw : public ::testing::Test {
 protected:
  void SetUp() override { installUi(w); }
  // Returns a reference into the canvas's own vertex storage, which the next call refills. Copy
  // out a value such as a colour or a position before drawing again if it is needed for
  // comparison.
  const std::vector<render::UiVertex>& draw(glm::ivec2 size = {1280, 720}) {
    c.begin(size);
    drawUi(w, c);
    return c.vertices();
  }
  World w;
  render::Canvas2D c{nullptr};
};
}  // namespace

TEST_F(Draw, CanvasesInSortOrderAndOnlyActiveElements) {
  Object& top = makeCanvas(w, "Top", 2);
  Object& base = makeCanvas(w, "Base", 0);
  makeImage(top, "Red", fill(), {1, 0, 0, 1});
  Image& green = makeImage(base, "Green", fill(), {0, 1, 0, 1});
  const auto& v = draw();
  ASSERT_EQ(v.size(), 12u);  // two solid quads
  EXPECT_EQ(v.front().color, glm::vec4(0, 1, 0, 1)) << "lower sort order first, under the other";
  EXPECT_EQ(v.back().color, glm::vec4(1, 0, 0, 1));

  // A solid quad is two triangles, six vertices. With green inactive the red quad leaves 6, and
  // disabling red's canvas as well leaves 0.
  green.object().setActive(false);
  EXPECT_EQ(draw().size(), 6u);
  top.getComponent<Canvas>()->enabled = false;
  EXPECT_EQ(draw().size(), 0u);
  top.getComponent<Canvas>()->enabled = true;
  top.getComponent<Canvas>()->inputEnabled = false;
  EXPECT_EQ(draw().size(), 6u) << "input off still draws";
}

TEST_F(Draw, PressedButtonsAreDarkerAndSmaller) {
  Object& canvas = makeCanvas(w, "Canvas");
  Button& b = makeButton(canvas, "Fire", "", at({0, 0}, {100, 100}, {200, 100}));
  // A plain fill without an outline lets the first vertex stand for the button's own quad, so its
  // colour and corner can be compared between draws.
  b.object().getComponent<Image>()->style = ImageStyle::Solid;
  b.object().getComponent<Image>()->outlineWidth = 0;
  const glm::vec4 normal = draw().front().color;
  const glm::vec2 corner = c.vertices().front().position;
  b.setPressed(true);
  const auto& v = draw();
  EXPECT_LT(v.front().color.x, normal.x);
  EXPECT_EQ(v.front().color.w, normal.w);
  // The first vertex lies on the left edge, so a button shrinking towards its middle moves it to
  // the right.
  EXPECT_GT(v.front().position.x, corner.x);
  b.setPressed(false);
  b.interactable = false;
  EXPECT_LT(draw().front().color.x, normal.x);
}

TEST_F(Draw, FillAndPanelFadeReachTheVertices) {
  Object& canvas = makeCanvas(w, "Canvas");
  Image& bar = makeImage(canvas, "Health", at({0, 0}, {0, 0}, {400, 20}), {0.8f, 0.1f, 0.1f, 1.0f});
  bar.fillMethod = FillMethod::Horizontal;
  bar.setFillAmount(0.25f);
  // A quarter of the 400-unit bar is 100 units. Filled from the left it ends at x = 100; filled
  // from the right it begins at 400 - 100 = 300.
  float right = 0;
  for (const auto& v : draw()) right = std::max(right, v.position.x);
  EXPECT_FLOAT_EQ(right, 100.0f);
  bar.fillOrigin = 1;  // from the right
  float left = 1e9f;
  for (const auto& v : draw()) left = std::min(left, v.position.x);
  EXPECT_FLOAT_EQ(left, 300.0f);

  // The animation sits on the canvas object while the vertices come from its child bar, so the
  // fade has to pass down the tree. The bar's own alpha is 1, and five 0.1 s steps of a one-second
  // fade leave 0.5.
  auto& anim = canvas.addComponent<UiPanelAnim>();
  anim.exit = {PanelEffect::Fade, 1.0f};
  anim.autoEntrance = false;
  w.step(0.05f);
  anim.playOut();
  for (int i = 0; i < 5; ++i) w.step(0.1f);
  EXPECT_NEAR(draw().front().color.w, 0.5f, 1e-3f);
}

TEST_F(Draw, AGlowingImageDrawsAHaloAndBrightens) {
  Object& canvas = makeCanvas(w, "Canvas");
  Image& img = makeImage(canvas, "Medal", at({0.5f, 0.5f}, {0, 0}, {100, 100}), {0.5f, 0.4f, 0.1f, 1.0f});
  const std::size_t plain = draw().size();
  img.setFloat("_InnerColorPower", 1.0f);
  const auto& v = draw();
  EXPECT_GT(v.size(), plain);
  // The image is drawn after its halo, so the last vertex belongs to the image, whose red is
  // lifted above its own 0.5.
  EXPECT_GT(v.back().color.x, 0.5f);
}

TEST_F(Draw, ScalesToTheDrawable) {
  Object& canvas = makeCanvas(w, "Canvas");
  makeImage(canvas, "Corner", at({1, 1}, {0, 0}, {100, 100}));
  // 21:9 at 2520x1080: the bottom-right corner lands on the drawable's corner.
  const auto& v = draw({2520, 1080});
  // Vertices are in drawable pixels, not reference units: the 1680x720 corner times 1.5 gives
  // 2520x1080.
  float maxX = 0, maxY = 0;
  for (const auto& p : v) {
    maxX = std::max(maxX, p.position.x);
    maxY = std::max(maxY, p.position.y);
  }
  EXPECT_NEAR(maxX, 2520.0f, 0.01f);
  EXPECT_NEAR(maxY, 1080.0f, 0.01f);
}

TEST(DrawText, LabelsDrawWithAShadowInsideTheirButton) {
  std::string error;
  auto font = render::FontAtlas::load("", &error);
  ASSERT_NE(font, nullptr) << error;
  World w;
  Object& canvas = makeCanvas(w, "Canvas");
  Button& b = makeButton(canvas, "Resume", "RESUME", at({0.5f, 0.5f}, {0, 0}, {240, 70}));
  Text& label = *b.object().findChild("Text")->getComponent<Text>();
  // The canvas gets a raw pointer and the font keeps its owner here. Declared earlier, the font is
  // destroyed after the canvas.
  render::Canvas2D c(font.get());
  c.begin({1280, 720});
  drawUi(w, c);
  const std::size_t withShadow = c.vertices().size();
  float lo = 1e9f, hi = -1e9f;
  for (const auto& v : c.vertices()) {
    lo = std::min(lo, v.position.x);
    hi = std::max(hi, v.position.x);
  }
  // A 240-unit button centred on 1280 spans 640 - 120 = 520 to 640 + 120 = 760.
  EXPECT_GE(lo, 520.0f - 3.0f);  // the button's outline sits on its edge
  EXPECT_LE(hi, 760.0f + 3.0f);
  label.shadow = false;
  c.begin({1280, 720});
  drawUi(w, c);
  const std::size_t plain = c.vertices().size();
  label.enabled = false;
  c.begin({1280, 720});
  drawUi(w, c);
  const std::size_t none = c.vertices().size();
  // With g glyph vertices the three counts are none + 2g, none + g and none, so both differences
  // must equal g.
  EXPECT_EQ(withShadow - plain, plain - none) << "the shadow is one more copy of the glyphs";
  EXPECT_GT(plain, none);
}
