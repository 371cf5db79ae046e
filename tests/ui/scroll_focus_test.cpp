// Scroll views (what is scrolled out can neither be seen nor pressed, a drag scrolls without
// clicking, the wheel and the range) and the keyboard and controller focus (moves by direction,
// skips what is covered, presses, scrolls its target into view, steps a slider).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/builders.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/visual.h"

using namespace gw;
using namespace gw::ui;

namespace {

// Ten 100-unit rows in a 300-unit high list at the top left of a 1280x720 screen, and a button
// to the right of it.
class List : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = &installUi(w);
    Object& canvas = makeCanvas(w, "Canvas");
    Object& viewObj = w.createObject("View", &canvas);
    place(viewObj, at({0, 0}, {0, 100}, {400, 300}));
    viewObj.addComponent<Image>().color = {0, 0, 0, 0};
    view = &viewObj.addComponent<ScrollView>();
    for (int i = 0; i < 10; ++i)
      rows.push_back(&makeButton(viewObj, "Row" + std::to_string(i), "",
                                 at({0, 0}, {0, 100.0f * float(i)}, {400, 90}),
                                 [this, i] { clicked.push_back(i); }));
    side = &makeButton(canvas, "Side", "", at({0, 0}, {600, 100}, {200, 90}),
                       [this] { clicked.push_back(100); });
    w.step(0.016f);
  }
  void tap(glm::vec2 p) {
    ui->pressAt(w, 1, p);
    ui->releaseAt(w, 1, p);
  }
  World w;
  UiService* ui = nullptr;
  ScrollView* view = nullptr;
  std::vector<Button*> rows;
  Button* side = nullptr;
  std::vector<int> clicked;
};

}  // namespace

TEST_F(List, OnlyWhatTheViewShowsTakesPressesAndTheRangeIsTheOverflow) {
  const glm::vec2 screen{1280, 720};
  EXPECT_FLOAT_EQ(view->overflow(screen), 690.0f);  // rows reach 990, the view shows 300
  tap({200, 150});
  tap({200, 450});  // row 3 lies below the view's bottom edge: hidden, not pressable
  EXPECT_EQ(clicked, (std::vector<int>{0}));
  EXPECT_TRUE(ui->scrollAt(w, {200, 200}, 3.0f));  // three wheel notches down
  EXPECT_FLOAT_EQ(view->offset, 3 * ScrollView::kWheelStep);
  tap({200, 150});
  EXPECT_EQ(clicked.back(), 3) << "270 units further down the list";
  ui->scrollAt(w, {200, 200}, 100.0f);
  EXPECT_FLOAT_EQ(view->offset, 690.0f);
  ui->scrollAt(w, {200, 200}, -100.0f);
  EXPECT_FLOAT_EQ(view->offset, 0.0f);
  EXPECT_FALSE(ui->scrollAt(w, {700, 500}, 1.0f)) << "no list there";
  // Scrolled-out rows are not drawn either.
  int drawn = 0;
  for (Canvas* c : rootCanvases(w))
    walkCanvas(*c, screen, false, [&](const Visual& v) { drawn += v.object->name().rfind("Row", 0) == 0; });
  EXPECT_EQ(drawn, 4);  // rows 0 to 3 touch the view, the rest are skipped
}

TEST_F(List, ADragScrollsAndClicksNothing) {
  ui->pressAt(w, 1, {200, 350});
  ui->dragTo(w, 1, {200, 340});  // within the slop: still a press
  ui->dragTo(w, 1, {200, 250});
  ui->dragTo(w, 1, {200, 150});
  ui->releaseAt(w, 1, {200, 150});
  EXPECT_TRUE(clicked.empty());
  EXPECT_FLOAT_EQ(view->offset, 190.0f);
  EXPECT_FALSE(rows[2]->pressed());
}

TEST_F(List, TheFocusMovesByDirectionScrollsItsTargetInAndPresses) {
  ui->navigate(w, {0, 1});
  EXPECT_EQ(ui->focused(w), rows[0]) << "the first press of a key focuses the top-left one";
  for (int i = 0; i < 5; ++i) ui->navigate(w, {0, 1});
  EXPECT_EQ(ui->focused(w), rows[5]);
  EXPECT_GT(view->offset, 0.0f) << "scrolled to show it";
  EXPECT_TRUE(ui->submit(w));
  EXPECT_EQ(clicked, (std::vector<int>{5}));
  ui->navigate(w, {1, 0});
  EXPECT_EQ(ui->focused(w), side);
  // Covered: out of reach for the focus too.
  Object& cover = makePanel(side->object().parent() ? *side->object().parent() : side->object(), "Cover",
                            at({0, 0}, {580, 80}, {260, 140}));
  (void)cover;
  EXPECT_EQ(ui->focused(w), nullptr);
  EXPECT_FALSE(ui->submit(w));
}

TEST(Focus, ASliderTakesLeftAndRightAsItsValue) {
  World w;
  UiService& ui = installUi(w);
  Object& canvas = makeCanvas(w, "Canvas");
  Slider& s = makeSlider(canvas, "Slider", at({0, 0}, {100, 100}, {400, 40}), 0.0f, 2.0f, 1.0f);
  Toggle& t = makeToggle(canvas, "Toggle", "ON", at({0, 0}, {100, 200}, {40, 40}), false);
  ui.navigate(w, {0, 1});
  ASSERT_EQ(ui.focused(w), &s);
  ui.navigate(w, {1, 0});
  EXPECT_FLOAT_EQ(s.value(), 1.1f);
  ui.navigate(w, {-1, 0});
  ui.navigate(w, {-1, 0});
  EXPECT_FLOAT_EQ(s.value(), 0.9f);
  ui.navigate(w, {0, 1});
  ASSERT_EQ(ui.focused(w), &t);
  ui.submit(w);
  EXPECT_TRUE(t.isOn());
}
