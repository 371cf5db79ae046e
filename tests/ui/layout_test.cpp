#include <gtest/gtest.h>

#include "engine/ui/builders.h"

using namespace gw;
using namespace gw::ui;

namespace {
void expectRect(const Rect& r, const Rect& e, const char* what) {
  EXPECT_NEAR(r.x, e.x, 0.01f) << what;
  EXPECT_NEAR(r.y, e.y, 0.01f) << what;
  EXPECT_NEAR(r.w, e.w, 0.01f) << what;
  EXPECT_NEAR(r.h, e.h, 0.01f) << what;
}
}  // namespace

TEST(Layout, ReferenceSizeMatchesTheCanvas2DMapping) {
  for (glm::ivec2 px : {glm::ivec2(1280, 720), glm::ivec2(2520, 1080), glm::ivec2(1024, 768), glm::ivec2(2400, 1080)}) {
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
  const Case cases[] = {
      {"16:9", {1920, 1080}, {1280, 720}},
      {"21:9", {2520, 1080}, {1680, 720}},
      {"4:3", {1024, 768}, {1280, 960}},
  };
  for (const Case& c : cases) {
    World w;
    Object& canvas = makeCanvas(w, "Canvas");
    Object& pause = makeImage(canvas, "Pause", at({1, 0}, {-20, 20}, {100, 50})).object();
    Object& bottom = makePanel(canvas, "BOTTOM", at({0.5f, 1}, {0, -10}, {600, 120}));
    Object& inner = makeText(bottom, "Label", "x", fill(10)).object();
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
