/*
 * Checks which widget receives a press and when that press becomes a click. Some tests send window
 * pixels through the pointer queue and step the world; others call the press, drag and release
 * functions directly, which act at once. Click counters filled by the button callbacks show who
 * received the input. The cases cover sibling and canvas order, blocking images, disabled input,
 * sliding off a button, and clicking an object from code.
 */
#include <gtest/gtest.h>

#include "engine/ui/builders.h"
#include "engine/ui/ui_service.h"

using namespace gw;
using namespace gw::ui;

namespace {
// Two overlapping buttons in the middle of a 1280x720 screen; `top` is the later sibling.
class Press : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = &installUi(w);
    canvas = &makeCanvas(w, "Canvas");
    bottom =
        &makeButton(*canvas, "Bottom", "A", at({0.5f, 0.5f}, {0, 0}, {200, 80}), [this] { ++bottomClicks; });
    // Same place and size as the button below it, x 540 to 740 and y 320 to 400, so just the
    // sibling order decides between the two.
    top = &makeButton(*canvas, "Top", "B", at({0.5f, 0.5f}, {0, 0}, {200, 80}), [this] { ++topClicks; });
  }
  // A tap through the platform path: window pixels, handled in the next Gui phase.
  void tap(glm::vec2 pixels, glm::ivec2 window = {1280, 720}) {
    // Down and up are queued together and nothing clicks until the step. A count read before
    // stepping would still hold the old value.
    ui->pointerDown(1, pixels, window);
    ui->pointerUp(1, pixels, window);
    w.step(0.016f);
  }
  World w;
  UiService* ui = nullptr;
  Object* canvas = nullptr;
  Button* bottom = nullptr;
  Button* top = nullptr;
  int bottomClicks = 0, topClicks = 0;
};
}  // namespace

TEST_F(Press, TheTopmostActiveButtonTakesIt) {
  tap({640, 360});
  EXPECT_EQ(topClicks, 1);
  EXPECT_EQ(bottomClicks, 0);
  top->object().setActive(false);
  tap({640, 360});
  EXPECT_EQ(bottomClicks, 1);
  tap({100, 100});  // nothing there
  EXPECT_EQ(bottomClicks + topClicks, 2);
}

TEST_F(Press, WindowPixelsMapToReferenceUnits) {
  // 21:9 at 2520x1080: the screen is 1680x720 reference units, scaled by 1.5.
  tap({1260, 540}, {2520, 1080});
  EXPECT_EQ(topClicks, 1);
  // The tap at 1260, 540 is 840, 360 in reference units, the button's centre. Adding 160 units
  // gives x = 1000, beyond the right edge at 840 + 100 = 940.
  tap({1260 + 160 * 1.5f, 540}, {2520, 1080});  // just right of the button
  EXPECT_EQ(topClicks, 1);
}

TEST_F(Press, ALabelPassesThePressToItsButton) {
  tap({640 + 90, 360});  // over the label's inset edge: still the button
  EXPECT_EQ(topClicks, 1);
}

TEST_F(Press, WhatCoversAButtonSwallowsIt) {
  // Created last, the panel is the top sibling, and its 300x300 area covers both buttons
  // completely.
  Object& blocker = makePanel(*canvas, "Popup", at({0.5f, 0.5f}, {0, 0}, {300, 300}));
  tap({640, 360});
  EXPECT_EQ(topClicks + bottomClicks, 0) << "a panel image above blocks";
  blocker.getComponent<Image>()->raycastTarget = false;
  tap({640, 360});
  EXPECT_EQ(topClicks, 1);
  blocker.getComponent<Image>()->raycastTarget = true;
  blocker.setActive(false);
  tap({640, 360});
  EXPECT_EQ(topClicks, 2) << "an inactive blocker does not";
  // The bottom button is active and interactable here, yet it gets nothing: being non-interactable
  // stops a button's click, not its hold on the press.
  top->interactable = false;
  tap({640, 360});
  EXPECT_EQ(topClicks + bottomClicks, 2) << "a non-interactable button on top swallows the press";
}

TEST_F(Press, CanvasInputAndSortOrder) {
  Object& overlay = makeCanvas(w, "Overlay", 5);
  int overlayClicks = 0;
  makeButton(overlay, "Close", "X", at({0.5f, 0.5f}, {0, 0}, {50, 50}), [&] { ++overlayClicks; });
  // The overlay is created later but also sorts higher; put the base canvas above in scene order
  // to show that sort order decides.
  canvas->getComponent<Canvas>()->sortOrder = 1;
  tap({640, 360});
  EXPECT_EQ(overlayClicks, 1);
  overlay.getComponent<Canvas>()->inputEnabled = false;
  tap({640, 360});
  EXPECT_EQ(topClicks, 1) << "an overlay with input off lets the press through";
  // Now neither canvas accepts input, so the total stays at one click for each.
  canvas->getComponent<Canvas>()->inputEnabled = false;
  tap({640, 360});
  EXPECT_EQ(topClicks + overlayClicks, 2);
  overlay.getComponent<Canvas>()->inputEnabled = true;
  overlay.getComponent<Canvas>()->enabled = false;
  tap({640, 360});
  EXPECT_EQ(overlayClicks, 1) << "a disabled canvas takes nothing";
}

TEST_F(Press, ClickFiresOnReleaseOverTheSameButton) {
  // The second argument identifies the pointer, and a release is matched to the press with the
  // same number. The press alone marks the button; the click waits for the release.
  ui->pressAt(w, 7, {640, 360});
  EXPECT_TRUE(top->pressed());
  EXPECT_EQ(topClicks, 0);
  ui->releaseAt(w, 7, {900, 600});  // slid off
  EXPECT_FALSE(top->pressed());
  EXPECT_EQ(topClicks, 0);
  ui->pressAt(w, 7, {640, 360});
  // The finger may move between press and release: 650, 370 is still inside the button, so this
  // counts as a click.
  ui->releaseAt(w, 7, {650, 370});
  EXPECT_EQ(topClicks, 1);
}

TEST_F(Press, SliderFollowsTheFingerAndToggleFlips) {
  Slider& s = makeSlider(*canvas, "Sens", at({0, 0}, {100, 100}, {400, 40}), 0, 10, 0, true);
  Toggle& t = makeToggle(*canvas, "Sound", "SOUND", at({0, 1}, {20, -20}, {40, 40}));
  int changes = 0;
  s.addListener([&](float) { ++changes; });
  ui->pressAt(w, 2, {200, 120});
  EXPECT_EQ(s.value(), 3.0f);  // (200 - 100) / 400 of 10, rounded
  // The slider ends at x = 500, so the finger is already outside it. The drag stays with the
  // slider that took the press.
  ui->dragTo(w, 2, {600, 120});
  EXPECT_EQ(s.value(), 10.0f) << "clamped past the end";
  ui->dragTo(w, 2, {700, 120});
  ui->releaseAt(w, 2, {700, 120});
  // The value went 0 to 3 and 3 to 10. The drag to 700 clamps to 10 again and notifies nobody.
  EXPECT_EQ(changes, 2);
  // The toggle hangs from the bottom-left corner, covering x 20 to 60 and y 660 to 700, so this is
  // its centre.
  ui->pressAt(w, 3, {40, 680});
  ui->releaseAt(w, 3, {40, 680});
  EXPECT_TRUE(t.isOn());
}

TEST_F(Press, ClickObjectPressesAsATouchWould) {
  EXPECT_TRUE(clickObject(bottom->object())) << "not blocked by what covers it";
  EXPECT_EQ(bottomClicks, 1);
  // Four refusals follow: a non-interactable button, a canvas with input off, an inactive parent,
  // and an object without a button. Each condition is restored before the next, so one cause is
  // tested at a time.
  bottom->interactable = false;
  EXPECT_FALSE(clickObject(bottom->object()));
  bottom->interactable = true;
  canvas->getComponent<Canvas>()->inputEnabled = false;
  EXPECT_FALSE(clickObject(bottom->object()));
  canvas->getComponent<Canvas>()->inputEnabled = true;
  canvas->setActive(false);
  EXPECT_FALSE(clickObject(bottom->object()));
  canvas->setActive(true);
  EXPECT_FALSE(clickObject(*canvas)) << "no button on it";
  EXPECT_EQ(bottomClicks, 1);
  Object& loose = w.createObject("Loose");
  loose.addComponent<Button>();
  EXPECT_FALSE(clickObject(loose)) << "not in a UI tree";
}
