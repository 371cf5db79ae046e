/*
 * Checks text measuring, glyph placement, shape geometry and batching on plain numbers, without
 * opening a window. One font atlas is loaded for the whole suite and lent to the canvases the
 * tests create. A canvas test calls begin with a pixel size, draws, then reads back the vertices
 * and batches collected since that begin. Measuring and sprite lookups ask the atlas directly, and
 * the sprite test also reads its pixels.
 */
#include <gtest/gtest.h>

#include "engine/render/canvas.h"
#include "engine/render/font.h"

using namespace gw::render;

class Text : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // release() hands ownership to the raw static pointer, so TearDownTestSuite has to delete it.
    // Canvases only borrow it and must not outlive the suite.
    font_ = FontAtlas::load("", &error).release();
    ASSERT_NE(font_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  static FontAtlas* font_;
};
FontAtlas* Text::font_ = nullptr;

TEST_F(Text, MeasureScalesWithSizeAndBoldIsWider) {
  const glm::vec2 a = font_->measure("03/10", 24, false);
  const glm::vec2 b = font_->measure("03/10", 48, false);
  EXPECT_GT(a.x, 24.0f);
  // Doubling the size may miss double the width by 1 %, which leaves room for rounding in the
  // glyph metrics.
  EXPECT_NEAR(b.x, 2.0f * a.x, 0.01f * b.x);
  EXPECT_GT(font_->measure("RESUME", 24, true).x, font_->measure("RESUME", 24, false).x);
  // Two lines: as wide as the widest, taller by one line.
  const glm::vec2 two = font_->measure("Wide line\nab", 24, false);
  EXPECT_NEAR(two.x, font_->measure("Wide line", 24, false).x, 1e-3f);
  // a is a single line at the same size, so the difference in height is exactly the one added
  // line.
  EXPECT_NEAR(two.y - a.y, font_->lineHeight(24, false), 1e-3f);
  EXPECT_EQ(font_->measure("", 24, false).x, 0.0f);
}

TEST_F(Text, AlignmentPlacesGlyphsInsideTheRect) {
  Canvas2D ui(font_);
  ui.begin({1280, 720});
  const Rect r{100, 100, 400, 80};
  struct Case {
    HAlign h;
    VAlign v;
    float expectX;
  };
  // Measured with the same size and weight as the drawing below, since expectX for the centred and
  // right cases depends on w. The right edge is 100 + 400 = 500.
  const float w = ui.measureText("1:59", 30, true).x;
  const Case cases[] = {{HAlign::Left, VAlign::Top, 100},
                        {HAlign::Center, VAlign::Middle, 100 + (400 - w) / 2},
                        {HAlign::Right, VAlign::Bottom, 500 - w}};
  for (const Case& c : cases) {
    // A new begin drops the previous case's glyphs. Left over, the left-aligned ones would hold lo
    // near 100 in the later cases.
    ui.begin({1280, 720});
    ui.text(r, "1:59", {30, glm::vec4(1), true, c.h, c.v});
    ASSERT_FALSE(ui.vertices().empty());
    float lo = 1e9f, hi = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const UiVertex& v : ui.vertices()) {
      lo = std::min(lo, v.position.x);
      hi = std::max(hi, v.position.x);
      top = std::min(top, v.position.y);
      bottom = std::max(bottom, v.position.y);
    }
    EXPECT_NEAR(lo, c.expectX, 4.0f);  // a glyph's ink starts a little after its pen position
    EXPECT_LE(hi, c.expectX + w + 2.0f);
    EXPECT_GE(top, r.y - 1.0f);
    EXPECT_LE(bottom, r.y + r.h + 1.0f);
    // Text and shapes share one atlas: one batch.
    EXPECT_EQ(ui.batches().size(), 1u);
  }
}

TEST_F(Text, CanvasScalesTheReferenceResolutionAndBatches) {
  Canvas2D ui(font_);
  ui.begin({2560, 1440});
  // The scale is 1440 / 720 = 2, and size() is the window divided by it: 2560 / 2 = 1280.
  EXPECT_FLOAT_EQ(ui.scale(), 2.0f);
  EXPECT_EQ(ui.size(), glm::vec2(1280, 720));
  ui.begin({1600, 720});  // a wide phone keeps the height, gains width
  EXPECT_FLOAT_EQ(ui.scale(), 1.0f);
  EXPECT_EQ(ui.size(), glm::vec2(1600, 720));

  ui.begin({1280, 720});
  ui.rect({0, 0, 10, 10}, glm::vec4(1));
  ui.roundedRect({0, 0, 100, 40}, 8, glm::vec4(1));
  ui.text({0, 0, 100, 40}, "HOME", {});
  ui.image({0, 0, 50, 50}, {}, glm::vec4(1), {FillMethod::Radial360, 0.5f});
  EXPECT_EQ(ui.batches().size(), 1u);
  ui.pushClip({0, 0, 50, 50});
  ui.rect({0, 0, 10, 10}, glm::vec4(1));
  ui.popClip();
  ui.rect({0, 0, 10, 10}, glm::vec4(1));
  // Changing the clip splits the batch: one before pushClip, one clipped, one after popClip. The
  // last rectangle does not rejoin the first batch, because draw order must hold.
  EXPECT_EQ(ui.batches().size(), 3u);
  EXPECT_TRUE(ui.batches()[1].clipped);
}

TEST_F(Text, FillAmountsCoverTheRightArea) {
  Canvas2D ui(font_);
  // Sums half the cross product of each triangle's edges, reading the vertices as a list of
  // separate triangles. The absolute value makes winding irrelevant, overlaps would count twice,
  // and an empty list gives 0.
  auto area = [&](const Fill& f) {
    ui.begin({1280, 720});
    ui.image({0, 0, 100, 50}, {}, glm::vec4(1), f);
    float sum = 0;
    const auto& v = ui.vertices();
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
      const glm::vec2 a = v[i + 1].position - v[i].position, b = v[i + 2].position - v[i].position;
      sum += 0.5f * std::abs(a.x * b.y - a.y * b.x);
    }
    return sum;
  };
  EXPECT_NEAR(area({}), 5000.0f, 1.0f);
  // The full image is 100 x 50 = 5000, so a fill of 0.3 leaves 1500.
  EXPECT_NEAR(area({FillMethod::Horizontal, 0.3f}), 1500.0f, 1.0f);
  EXPECT_NEAR(area({FillMethod::Vertical, 0.5f}), 2500.0f, 1.0f);
  EXPECT_NEAR(area({FillMethod::Radial360, 1.0f}), 5000.0f, 5.0f);
  EXPECT_NEAR(area({FillMethod::Radial360, 0.5f}), 2500.0f, 5.0f);
  EXPECT_NEAR(area({FillMethod::Radial360, 0.25f, true}), 1250.0f, 5.0f);
  EXPECT_EQ(area({FillMethod::Radial360, 0.0f}), 0.0f);
}

TEST_F(Text, RoundShapesStayInsideTheirRectangleEvenAsCircles) {
  // A circle is a rounded rectangle whose radius is half its side: no edge may stray outside
  // the shape plus its one-pixel fringe.
  for (float radius : {8.0f, 30.0f, 60.0f}) {
    SCOPED_TRACE(radius);
    Canvas2D ui(font_);
    ui.begin({1280, 720});
    const Rect r{100, 100, 120, 120};
    ui.roundedRect(r, radius, glm::vec4(1));
    ui.roundedOutline(r, radius, 3.0f, glm::vec4(1));
    ui.roundedGradient(r, radius, glm::vec4(1), glm::vec4(0, 0, 0, 1));
    ui.softShadow(r, radius, 6.0f, glm::vec4(0, 0, 0, 0.5f));  // blurred 3 units each way
    ASSERT_FALSE(ui.vertices().empty());
    for (const UiVertex& v : ui.vertices()) {
      // One limit serves all four shapes and is set by the shadow, which reaches farthest: 3 units
      // plus 0.01 for rounding.
      EXPECT_GE(v.position.x, r.x - 3.01f);
      EXPECT_LE(v.position.x, r.x + r.w + 3.01f);
      EXPECT_GE(v.position.y, r.y - 3.01f);
      EXPECT_LE(v.position.y, r.y + r.h + 3.01f);
    }
  }
}

TEST_F(Text, RoundSpritesShareTheAtlasBatchWithText) {
  glm::vec4 uv;
  for (const char* name : {"circle", "ring", "glow"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(font_->spriteUv(name, uv));
    EXPECT_LT(uv.x, uv.z);
    EXPECT_LT(uv.y, uv.w);
    // The mask is inked in the middle (the ring's hole is at the very centre, so look off it).
    const int cx = int((uv.x + uv.z) * 0.5f * font_->width()),
              cy = int((uv.y + uv.w) * 0.5f * font_->height());
    // Moves up 45 % of the sprite's height from the centre, which lands 5 % below its top edge, on
    // the ring's band.
    const int ry = std::string_view(name) == "ring" ? int((uv.w - uv.y) * 0.45f * font_->height()) : 0;
    EXPECT_GT(font_->pixels()[std::size_t(cy - ry) * std::size_t(font_->width()) + std::size_t(cx)], 128);
  }
  EXPECT_FALSE(font_->spriteUv("scope", uv)) << "the eyepiece is too big for the atlas";

  Canvas2D ui(font_);
  ui.begin({1280, 720});
  // Eighteen draws in alternating kinds: a sprite with its own texture would break the batch at
  // every button.
  for (int i = 0; i < 6; ++i) {  // a cluster of round buttons: disc, ring, label
    const Rect r{100.0f * float(i), 500, 90, 90};
    EXPECT_TRUE(ui.atlasSprite(r, "circle", {0.2f, 0.0f, 0.0f, 0.8f}));
    EXPECT_TRUE(ui.atlasSprite(r, "ring", {0.8f, 0.1f, 0.1f, 1.0f}));
    TextStyle st;
    ui.text(r, "FIRE", st);
  }
  EXPECT_EQ(ui.batches().size(), 1u);
}
