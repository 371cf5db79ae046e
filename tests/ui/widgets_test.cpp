/*
 * Checks the widgets without drawing or touch: when listeners are told of a change, how a button
 * or slider calls a named operation on another object's component, and which values widgets report
 * for display. Bindings are given as text and resolved when they are added, so a mistake shows as
 * a false result and one log line at that moment. A target destroyed later is noticed at the click
 * instead.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/builders.h"

using namespace gw;
using namespace gw::ui;

namespace {
// The target component for the binding tests. Its operations record what they received, and bind
// registers them under the names that the binding strings must match.
struct Shop : Behaviour {
  GW_COMPONENT(Shop, Behaviour)
 public:
  std::string reward;
  int bought = 0;
  int resumed = 0;
  // Starts at -1 so that a delivered value can be told from no call at all.
  float volume = -1.0f;
  void RewardAds(const std::string& type) { reward = type; }
  void Buy(int n) { bought += n; }
  void Resume() { ++resumed; }
  void Volume(float v) { volume = v; }
  static void bind(Binder<Shop>& b) {
    b.op("RewardAds", &Shop::RewardAds);
    b.op("Buy", &Shop::Buy);
    b.op("Resume", &Shop::Resume);
    b.op("Volume", &Shop::Volume);
  }
};
}  // namespace

TEST(Slider, ListenersFireOnRealChangesOnly) {
  World w;
  Object& canvas = makeCanvas(w, "Canvas");
  Slider& s = makeSlider(canvas, "Volume", fill(), 0.0f, 10.0f, 5.0f, true);
  std::vector<float> seen;
  s.addListener([&](float v) { seen.push_back(v); });
  s.setValue(5.0f);   // the same value
  s.setValue(5.2f);   // rounds to the same whole number
  s.setValue(7.6f);   // -> 8
  s.setValue(42.0f);  // clamped -> 10
  s.setValue(11.0f);  // clamped to 10 again: no change
  // Sets 2 silently, so the listener's list does not grow. Raising the minimum to 3 then pushes
  // the value up, and that change is reported.
  s.setValueWithoutNotify(2.0f);
  EXPECT_EQ(s.value(), 2.0f);
  s.setRange(3.0f, 10.0f);  // the range moves the value: that is a change
  EXPECT_EQ(seen, (std::vector<float>{8.0f, 10.0f, 3.0f}));
  // The value 3 is now the lower end of the range, hence 0.
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.0f);
}

TEST(Toggle, ListenersFireOnRealChangesOnly) {
  World w;
  Object& canvas = makeCanvas(w, "Canvas");
  Toggle& t = makeToggle(canvas, "Music", "MUSIC", fill());
  std::vector<bool> seen;
  t.addListener([&](bool on) { seen.push_back(on); });
  // The toggle starts off, so this changes nothing and is not reported.
  t.setIsOn(false);
  t.setIsOn(true);
  t.setIsOn(true);
  t.setIsOnWithoutNotify(false);
  // The silent call has already turned it off, so this is no change; the next line is, and gives
  // the second true.
  t.setIsOn(false);
  t.setIsOn(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

TEST(Binding, CallsTheOperationWithItsArgument) {
  World w;
  Object& manager = w.createObject("Manager");
  Shop& shop = manager.addComponent<Shop>();
  Object& canvas = makeCanvas(w, "Canvas");
  // The name before the bracket selects the operation and the text inside, without quotes, becomes
  // its argument.
  Button& reward = makeButton(canvas, "Reward", "WATCH", fill(), manager, "Shop", "RewardAds(cash)");
  Button& buy = makeButton(canvas, "Buy", "BUY", fill());
  // One button can hold several bindings and a click runs them all: two clicks give 2 x 3 = 6
  // bought and 2 resumed.
  ASSERT_TRUE(buy.addBinding(manager, "Shop", "Buy(3)"));
  ASSERT_TRUE(buy.addBinding(manager, "Shop", "Resume"));
  ASSERT_EQ(reward.listenerCount(), 1u);
  reward.click();
  buy.click();
  buy.click();
  EXPECT_EQ(shop.reward, "cash");
  EXPECT_EQ(shop.bought, 6);
  EXPECT_EQ(shop.resumed, 2);

  Slider& vol = makeSlider(canvas, "Vol", fill());
  // The operation is named without an argument because the slider supplies its own value on a
  // change.
  ASSERT_TRUE(vol.bindValue(manager, "Shop", "Volume"));
  vol.setValue(0.25f);
  EXPECT_FLOAT_EQ(shop.volume, 0.25f);
}

TEST(Binding, MistakesFailWhenBoundWithOneLogLine) {
  World w;
  Object& manager = w.createObject("Manager");
  manager.addComponent<Shop>();
  Object& canvas = makeCanvas(w, "Canvas");
  Button& b = makeButton(canvas, "B", "B", fill());
  struct Case {
    const char* type;
    const char* call;
  };
  const Case cases[] = {
      {"Shop", "RewardAd(cash)"},  // misspelt operation
      {"Shop", "Buy(three)"},      // argument does not parse as an int
      {"Shop", "Buy"},             // argument missing
      {"Shop", "Resume(1)"},       // argument where none is taken
      {"GP_manager", "Buy(1)"},    // no such component on the target
  };
  for (const Case& c : cases) {
    // The count is compared before and after, so lines logged earlier do not matter. Exactly one
    // more is required: silence would hide the mistake.
    const std::size_t before = logCount();
    EXPECT_FALSE(b.addBinding(manager, c.type, c.call)) << c.call;
    EXPECT_EQ(logCount() - before, 1u) << c.call;
  }
  // A refused binding leaves nothing behind on the button.
  EXPECT_EQ(b.listenerCount(), 0u);
  Slider& s = makeSlider(canvas, "S", fill());
  EXPECT_FALSE(s.bindValue(manager, "Shop", "Buy")) << "takes an int, not the slider's float";
}

TEST(Binding, AGoneTargetIsLoggedNotCalled) {
  World w;
  Object& manager = w.createObject("Manager");
  manager.addComponent<Shop>();
  Object& canvas = makeCanvas(w, "Canvas");
  Button& b = makeButton(canvas, "B", "B", fill(), manager, "Shop", "Resume");
  // The binding outlives its target. The step comes before the click so that the object is gone by
  // then, and the click must log one line instead of calling into it.
  w.destroy(manager);
  w.step(0.016f);
  const std::size_t before = logCount();
  b.click();
  EXPECT_EQ(logCount() - before, 1u);
}

TEST(DisplayValue, ShowsTextSliderAndFill) {
  World w;
  Object& canvas = makeCanvas(w, "Canvas");
  Text& t = makeText(canvas, "Kills", "03/10", fill());
  Slider& s = makeSlider(canvas, "S", fill(), 0, 100, 40);
  Image& img = makeImage(canvas, "Timer", fill());
  img.fillMethod = FillMethod::Radial360;
  // Out of range on purpose: the fill is held at 1.
  img.setFillAmount(1.7f);
  EXPECT_EQ(t.displayValue()->s, "03/10");
  // Text is reported as a string and numbers as a double. 40, 1 and 0.25 are exact in binary, so
  // comparing them as doubles is sound even if they were stored as floats.
  EXPECT_DOUBLE_EQ(s.displayValue()->f, 40.0);
  EXPECT_DOUBLE_EQ(img.displayValue()->f, 1.0) << "clamped";
  img.setFillAmount(0.25f);
  EXPECT_DOUBLE_EQ(img.displayValue()->f, 0.25);
  // The driver reaches them through the object's components, by type name.
  Component* c = canvas.findChild("Kills")->getComponentByTypeName("Text");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->displayValue()->s, "03/10");
}

TEST(Image, MaterialFloatsByName) {
  World w;
  Object& canvas = makeCanvas(w, "Canvas");
  Image& img = makeImage(canvas, "Glow", fill());
  // Nothing has been set under this name yet, so the caller's fallback comes back.
  EXPECT_EQ(img.getFloat("_InnerColorPower", 0.5f), 0.5f);
  img.setFloat("_InnerColorPower", 2.0f);
  EXPECT_EQ(img.getFloat("_InnerColorPower"), 2.0f);
}
