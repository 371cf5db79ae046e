/*
 * Checks where elements end up for different screen shapes and canvas scales. Expected rectangles
 * are worked out by hand from anchors and offsets, then compared with the layout function. The
 * reference-size helpers are held against the canvas's own mapping, and the last test compares the
 * laid-out rectangle with the one visited for drawing and the one hit by touch. If these
 * disagreed, a button would be seen in one place and pressed in another.
 */
#include <gtest/gtest.h>

#include "engine/ui/builders.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/visual.h"
#include "engine/ui/widgets.h"

using namespace gw;
using namespace gw::ui;

namespace {
// The label is added to the failure message, since the callers run in loops and the line number
// alone would not tell which case failed.
void expectRect(const Rect& r, const Rect& e, const char* what) {
  EXPECT_NEAR(r.x, e.x, 0.01f) << what;
  EXPECT_NEAR(r.y, e.y, 0.01f) << what;
  EXPECT_NEAR(r.w, e.w, 0.01f) << what;
  EXPECT_NEAR(r.h, e.h, 0.01f) << what;
}
}  // namespace

TEST(Layout, ReferenceSizeMatchesTheCanvas2DMapping) {
  for (glm::ivec2 px :
       {glm::ivec2(1280, 720), glm::ivec2(2520, 1080), glm::ivec2(1024, 768), glm::ivec2(2400, 1080)}) {
    render::Canvas2D c(nullptr);
    c.begin(px);
    EXPECT_NEAR(referenceSize(px).x, c.size().x, 0.01f);
    EXPECT_NEAR(referenceSize(px).y, c.size().y, 0.01f);
    EXPECT_NEAR(toReference({100, 50}, px).x, c.toReference({100, 50}).x, 0.01f);
  }
}

TEST(Layout, AnchorsAcrossAspects) {
  struct Case {
    const char* name;
    glm::ivec2 window;
    glm::vec2 screen;
  };
  // The scale is the smaller of width / 1280 and height / 720, and the other axis gains room. For
  // 1024x768 that is min(0.8, 1.07) = 0.8, giving 1280x960.
  const Case cases[] = {
      {"16:9", {1920, 1080}, {1280, 720}},
      {"21:9", {2520, 1080}, {1680, 720}},
      {"4:3", {1024, 768}, {1280, 960}},
  };
  for (const Case& c : cases) {
    World w;
    Object& canvas = makeCanvas(w, "Canvas");
    // The anchor is also the element's own reference corner: the right edge lies 20 left of the
    // screen's, so x is s.x - 20 - 100 = s.x - 120.
    Object& pause = makeImage(canvas, "Pause", at({1, 0}, {-20, 20}, {100, 50})).object();
    Object& bottom = makePanel(canvas, "BOTTOM", at({0.5f, 1}, {0, -10}, {600, 120}));
    Object& inner = makeText(bottom, "Label", "x", fill(10)).object();
    // The anchors are apart in x, so the width given is added to the span between them: s.x - 40,
    // centred, leaves 20 on both sides. In y they coincide and 30 is the plain height.
    Object& bar = makeImage(canvas, "Bar", Place{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 30}}).object();
    const glm::vec2 s = referenceSize(c.window);
    EXPECT_NEAR(s.x, c.screen.x, 0.01f) << c.name;
    EXPECT_NEAR(s.y, c.screen.y, 0.01f) << c.name;
    // Pinned elements keep their size and their distance to the anchored edges.
    expectRect(layoutRect(pause, s), {s.x - 120, 20, 100, 50}, c.name);
    expectRect(layoutRect(bottom, s), {s.x / 2 - 300, s.y - 130, 600, 120}, c.name);
    expectRect(layoutRect(inner, s), {s.x / 2 - 290, s.y - 120, 580, 100}, c.name);
    // A stretched bar follows the screen's width.
    expectRect(layoutRect(bar, s), {20, 0, s.x - 40, 30}, c.name);
    expectRect(layoutRect(canvas, s), {0, 0, s.x, s.y}, c.name);
  }
}

// A scaled canvas (the HUD's size setting): what is pinned to an edge stays at that edge, sizes
// grow with the scale, and drawing, hit-testing and layoutRect agree on where an element is.
TEST(Layout, AScaledCanvasKeepsEdgesAndAgreesForDrawingAndTouch) {
  struct Case {
    float scale, expectedScale;
  };
  // The last case shows the upper limit: a scale of 9 is held at 2.
  for (Case c : {Case{1.0f, 1.0f}, Case{1.5f, 1.5f}, Case{0.75f, 0.75f}, Case{9.0f, 2.0f}}) {
    SCOPED_TRACE(c.scale);
    World w;
    UiService& ui = installUi(w);
    // The hit test below takes no screen size, so the service must know the window first.
    ui.setWindowSize({1280, 720});
    Object& canvas = makeCanvas(w, "Canvas");
    canvas.getComponent<Canvas>()->scale = c.scale;
    Button& right = makeButton(canvas, "Right", "R", at({1, 0}, {-20, 20}, {100, 50}));
    Button& left = makeButton(canvas, "Left", "L", at({0, 1}, {20, -20}, {100, 50}));
    const float k = c.expectedScale;
    expectRect(layoutRect(right.object(), {1280, 720}), {1280 - 120 * k, 20 * k, 100 * k, 50 * k},
               "top right");
    expectRect(layoutRect(left.object(), {1280, 720}), {20 * k, 720 - 70 * k, 100 * k, 50 * k},
               "bottom left");
    for (Button* b : {&right, &left}) {
      // Starts empty, so a button the walk does not visit fails the comparison.
      Rect drawn{};
      walkCanvas(*canvas.getComponent<Canvas>(), {1280, 720}, false, [&](const Visual& v) {
        if (v.object == &b->object()) drawn = v.rect;
      });
      expectRect(drawn, layoutRect(b->object(), {1280, 720}), "drawn where laid out");
      const Rect r = layoutRect(b->object(), {1280, 720});
      // At 1.5 the top-right button spans y 30 to 105, and this point is at y = 97.5. Unscaled it
      // would end at y = 70, so a hit test that ignored the scale would miss.
      EXPECT_EQ(ui.hitTest(w, {r.x + r.w * 0.9f, r.y + r.h * 0.9f}), b) << "the grown part takes a touch";
    }
  }
}
