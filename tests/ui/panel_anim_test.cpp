/*
 * Checks panel entrances and exits by stepping the world by hand and reading the panel's state,
 * active flag and drawn alpha, scale or position. An entrance starts by itself when the panel is
 * enabled, unless the panel or the UI service switches that off; an exit starts with a call and
 * may end by deactivating the panel. Playing panels advance during a world step, and the finish
 * call jumps to the end without one.
 */
#include <gtest/gtest.h>

#include "engine/ui/builders.h"
#include "engine/ui/ui_service.h"
#include "engine/ui/visual.h"

using namespace gw;
using namespace gw::ui;

namespace {
class PanelAnim : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = &installUi(w);
    canvas = &makeCanvas(w, "Canvas");
    panel = &makePanel(*canvas, "Pause", at({0.5f, 0.5f}, {0, 0}, {400, 300}));
    anim = &panel->addComponent<UiPanelAnim>();
    anim->entrance = {PanelEffect::Pop, 0.3f};
    anim->exit = {PanelEffect::Fade, 0.5f};
  }
  // Walks the canvas as drawing does and copies the matching entry. If the object is skipped, the
  // result keeps its null object, which is how a hidden panel is recognised below.
  Visual visualOf(const Object& o) {
    Visual found;
    walkCanvas(*canvas->getComponent<Canvas>(), ui->screenSize(), false, [&](const Visual& v) {
      if (v.object == &o) found = v;
    });
    return found;
  }
  World w;
  UiService* ui = nullptr;
  Object* canvas = nullptr;
  Object* panel = nullptr;
  UiPanelAnim* anim = nullptr;
};
}  // namespace

TEST_F(PanelAnim, ExitDeactivatesAtItsEndOnRealTimeWhileTimeIsFrozen) {
  w.step(0.5f);  // entrance done (real deltas are capped at 0.1 s; steps below stay under it)
  // The step above counts as 0.1 s, so these four bring the total to 0.5 s, past the 0.3 s
  // entrance.
  for (int i = 0; i < 4; ++i) w.step(0.1f);
  ASSERT_EQ(anim->state(), UiPanelAnim::State::Shown);
  w.setTimeScale(0.0f);
  // 0.45 s falls between two steps: after four the exit is at 0.4 s with alpha about 0.11 and the
  // panel still active, and the fifth takes it over the end.
  anim->exit.duration = 0.45f;
  int done = 0;
  anim->playOut(true, [&] { ++done; });
  for (int i = 0; i < 4; ++i) w.step(0.1f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_NEAR(visualOf(*panel).alpha, 1.0f - 0.4f / 0.45f, 1e-3f);
  w.step(0.1f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(done, 1);
  // A further step must not run the completion callback again.
  w.step(0.1f);
  EXPECT_EQ(done, 1);
  // Shown again with automatic entrance off, it is whole at once.
  ui->autoAnimation = false;
  panel->setActive(true);
  w.step(0.1f);
  EXPECT_FALSE(anim->playing());
  EXPECT_EQ(visualOf(*panel).alpha, 1.0f);
}

TEST_F(PanelAnim, AutomaticEntranceCanBeSwitchedOff) {
  w.step(0.05f);
  EXPECT_EQ(anim->state(), UiPanelAnim::State::Entering);
  EXPECT_LT(visualOf(*panel).scale, 1.0f);
  // Switching the panel off and on is what would start a new entrance. It is done once with the
  // panel's switch off and once with the service's.
  panel->setActive(false);
  anim->autoEntrance = false;
  panel->setActive(true);
  w.step(0.05f);
  EXPECT_FALSE(anim->playing());
  anim->autoEntrance = true;
  ui->autoAnimation = false;
  panel->setActive(false);
  panel->setActive(true);
  w.step(0.05f);
  EXPECT_FALSE(anim->playing());
  anim->playIn();
  EXPECT_TRUE(anim->playing()) << "playing by hand still works";
}

TEST_F(PanelAnim, PendingEntranceDoesNotFlashTheWholePanel) {
  // Switched on after this frame's enable step: drawn before its entrance begins.
  EXPECT_EQ(visualOf(*panel).alpha, 0.0f);
  // Four steps make 0.4 s, enough to complete the 0.3 s entrance.
  for (int i = 0; i < 4; ++i) w.step(0.1f);
  EXPECT_EQ(visualOf(*panel).alpha, 1.0f);
}

TEST_F(PanelAnim, WithOrWithoutChildren) {
  Object& label = makeText(*panel, "Title", "PAUSED", at({0.5f, 0}, {0, 10}, {300, 40})).object();
  w.step(0.1f);
  // Ends the entrance at once, so the slide starts from the panel's resting place and no scaling
  // disturbs the positions.
  anim->finish();
  anim->exit = {PanelEffect::SlideFromTop, 0.4f};
  anim->playOut(false);
  w.step(0.1f);
  // At rest the 300-unit panel starts at 360 - 150 = 210 and the label 10 lower, at 220.
  const float panelY = visualOf(*panel).rect.y, labelY = visualOf(label).rect.y;
  EXPECT_LT(panelY, 210.0f - 1.0f) << "the panel slides up";
  EXPECT_NEAR(labelY, 220.0f, 1e-3f) << "its child stays";
  anim->playOut(true);
  w.step(0.1f);
  EXPECT_LT(visualOf(label).rect.y, 220.0f - 1.0f) << "now it moves along";
}

TEST_F(PanelAnim, AnExitThatKeepsThePanelHidesItFromDrawingAndPresses) {
  int clicks = 0;
  makeButton(*panel, "Resume", "RESUME", at({0.5f, 0.5f}, {0, 0}, {200, 60}), [&] { ++clicks; });
  w.step(0.1f);
  anim->finish();
  // The panel stays active after its exit, so drawing, hit testing and clicks from code must go by
  // the hidden state and not by the active flag.
  anim->deactivateOnExit = false;
  anim->playOut();
  anim->finish();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(anim->state(), UiPanelAnim::State::Hidden);
  EXPECT_EQ(visualOf(*panel).object, nullptr);
  EXPECT_EQ(ui->hitTest(w, {640, 360}), nullptr);
  EXPECT_FALSE(clickObject(*panel->findChild("Resume")));
  anim->playIn();
  anim->finish();
  EXPECT_TRUE(clickObject(*panel->findChild("Resume")));
  EXPECT_EQ(clicks, 1);
}

// Only started animations are visited, yet in the scene's order whatever order they started in,
// and one begun before the UI service existed still runs.
TEST(PanelAnimOrder, PlayingPanelsAdvanceInSceneOrderAndEarlyStartsAreFound) {
  World w;
  Object& canvasObj = makeCanvas(w, "Canvas");
  Object& first = makePanel(canvasObj, "First", at({0.5f, 0.5f}, {0, 0}, {100, 100}));
  Object& second = makePanel(canvasObj, "Second", at({0.5f, 0.5f}, {0, 0}, {100, 100}));
  auto& a = first.addComponent<UiPanelAnim>();
  auto& b = second.addComponent<UiPanelAnim>();
  for (UiPanelAnim* p : {&a, &b}) {
    // Automatic entrances are off so that the exits are the only animations running.
    p->autoEntrance = false;
    p->exit = {PanelEffect::Fade, 0.1f};
  }
  std::vector<std::string> ended;
  w.step(0.02f);
  b.playOut(true, [&] { ended.push_back("Second"); });  // before any UiService
  installUi(w);
  w.step(0.02f);
  a.playOut(true, [&] { ended.push_back("First"); });
  // The second panel is ahead by 0.02 s at most, so one 0.1 s step ends both exits and the
  // callback order shows the order of visiting. The limit of 20 keeps an exit that does not end
  // from hanging the test.
  for (int i = 0; i < 20 && ended.size() < 2; ++i) w.step(0.1f);
  EXPECT_EQ(ended, (std::vector<std::string>{"First", "Second"}));
  EXPECT_FALSE(first.activeSelf());
  EXPECT_FALSE(second.activeSelf());
}
