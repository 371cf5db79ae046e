// UI elements that sit on objects of a UI tree: Text, Image and the pressable Selectables (Button,
// Toggle, Slider). Value-changed listeners fire only when a value really changes; the
// "...WithoutNotify" setters change it silently. Buttons also take bindings "Operation(argument)"
// to a behaviour type on a target object, checked when bound so a mistyped name fails at scene
// build time with one log line instead of doing nothing on the first press.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/behaviour.h"

namespace gw::ui {

enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Component {
  GW_COMPONENT(Text, Component)

 public:
  std::string text;
  float fontSize = 24.0f;  // reference units
  glm::vec4 color{1.0f};
  Align alignment = Align::Center;
  bool bold = true;
  bool shadow = true;  // a soft drop shadow keeps HUD text legible over the night scene
  bool enabled = true;
  bool raycastTarget = false;  // labels let presses through to their button

  std::optional<Value> displayValue() const override { return Value::ofString(text); }
  static void bind(Binder<Text>& b);
};

enum class ImageStyle { Solid, Rounded };
// Horizontal: origin 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
// the top. Radial360: from the top, clockwise unless fillClockwise is false.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
  GW_COMPONENT(Image, Component)

 public:
  std::string sprite;  // a texture registered with the UiService; empty: solid
  ImageStyle style = ImageStyle::Solid;
  float cornerRadius = 10.0f;  // Rounded only
  glm::vec4 color{1.0f};
  glm::vec4 outlineColor{0.0f};
  float outlineWidth = 0.0f;
  std::string material;
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool enabled = true;
  bool raycastTarget = true;  // blocks presses on what lies below it

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);  // clamped to 0..1
  // Named material properties; "_InnerColorPower" > 0 brightens the image and gives it a glow.
  float getFloat(std::string_view name, float fallback = 0.0f) const;
  void setFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }

  std::optional<Value> displayValue() const override { return Value::ofFloat(fillAmount_); }
  static void bind(Binder<Image>& b);

 private:
  float fillAmount_ = 1.0f;
  std::map<std::string, float, std::less<>> floats_;
};

// A call of a behaviour's operation by name on a target object, resolved and checked when made.
class OpBinding {
 public:
  // "Operation" or "Operation(argument)". Null, with one log line naming `owner`, when the target
  // has no `typeName`, the type has no such operation, or the argument does not convert.
  static std::optional<OpBinding> make(Object& target, std::string_view typeName, std::string_view call,
                                       std::string_view owner);
  // An operation that takes the value of a slider (Float) or toggle (Bool) when it fires.
  static std::optional<OpBinding> makeDynamic(Object& target, std::string_view typeName, std::string_view op,
                                              ArgKind kind, std::string_view owner);
  // Calls it; false (one log line) when the target or its component is gone.
  bool invoke() const;
  bool invoke(const Arg& arg) const;
  const std::string& op() const { return op_; }
  const std::string& typeName() const { return typeName_; }

 private:
  ObjectRef target_;
  std::string typeName_;
  std::string op_;
  Arg arg_;
  std::string owner_;
};

// Anything a press can reach. `pressed` is the visual state while a pointer holds it.
class Selectable : public Component {
  GW_COMPONENT(Selectable, Component)

 public:
  bool interactable = true;
  // A finger that lands here presses it and also drags the view, as on the open screen (a fire
  // button that is also a look pad: firing while turning). See TouchSticks.
  bool dragsView = false;
  bool pressed() const { return pressed_; }
  void setPressed(bool on) { pressed_ = on; }
  static void bind(Binder<Selectable>& b);

 private:
  bool pressed_ = false;
};

class Button : public Selectable {
  GW_COMPONENT(Button, Selectable)

 public:
  Button() = default;
  // Copies keep the look, not the listeners (a copied closure would still point at the original).
  Button(const Button& o) : Selectable(o) {}

  void addListener(std::function<void()> fn);
  // Binds "Operation(argument)" of `typeName` on `target`; false (logged) when it does not check.
  bool addBinding(Object& target, std::string_view typeName, std::string_view call);
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  // Runs the listeners in the order added (no interactable check: that is the press's job).
  void click();

  static void bind(Binder<Button>& b);

 private:
  struct Listener {
    std::function<void()> fn;
    std::optional<OpBinding> binding;
  };
  std::vector<Listener> listeners_;
};

// A selectable a pointer moves: every move of a press that began on it is reported as the
// pointer's travel in reference units (nothing clicks). Layout editors are made of these.
class Draggable : public Selectable {
  GW_COMPONENT(Draggable, Selectable)

 public:
  Draggable() = default;
  Draggable(const Draggable& o) : Selectable(o) {}  // the look, not the listeners
  void addListener(std::function<void(glm::vec2)> fn) { listeners_.push_back(std::move(fn)); }
  void dragBy(glm::vec2 delta) {
    const auto snapshot = listeners_;
    for (auto& fn : snapshot) fn(delta);
  }

 private:
  std::vector<std::function<void(glm::vec2)>> listeners_;
};

class Toggle : public Selectable {
  GW_COMPONENT(Toggle, Selectable)

 public:
  Toggle() = default;
  Toggle(const Toggle& o) : Selectable(o), boxColor(o.boxColor), checkColor(o.checkColor), isOn_(o.isOn_) {}

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  void addListener(std::function<void(bool)> fn);
  // An operation taking a bool, called with the new state on every change.
  bool bindValue(Object& target, std::string_view typeName, std::string_view op);
  void removeAllListeners() { listeners_.clear(); }

  glm::vec4 boxColor{0.08f, 0.08f, 0.1f, 0.9f};
  glm::vec4 checkColor{0.78f, 0.08f, 0.08f, 1.0f};

  std::optional<Value> displayValue() const override { return Value::ofBool(isOn_); }
  static void bind(Binder<Toggle>& b);

 private:
  void SetIsOn(bool on) { setIsOn(on); }
  bool isOn_ = false;
  std::vector<std::function<void(bool)>> listeners_;
};

class Slider : public Selectable {
  GW_COMPONENT(Slider, Selectable)

 public:
  Slider() = default;
  Slider(const Slider& o)
      : Selectable(o),
        trackColor(o.trackColor),
        fillColor(o.fillColor),
        handleColor(o.handleColor),
        min_(o.min_),
        max_(o.max_),
        whole_(o.whole_),
        value_(o.value_) {}

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  float value() const { return value_; }
  // 0..1 along the range (0 when the range is empty).
  float normalizedValue() const;

  // Range changes re-clamp the value and notify when that moves it.
  void setRange(float minValue, float maxValue);
  void setWholeNumbers(bool on);
  // Clamped to the range and rounded when wholeNumbers; listeners fire only on a real change.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  void setNormalizedValue(float t);
  void addListener(std::function<void(float)> fn);
  // An operation taking a float, called with the new value on every change.
  bool bindValue(Object& target, std::string_view typeName, std::string_view op);
  void removeAllListeners() { listeners_.clear(); }

  glm::vec4 trackColor{0.08f, 0.08f, 0.1f, 0.85f};
  glm::vec4 fillColor{0.72f, 0.06f, 0.06f, 1.0f};
  glm::vec4 handleColor{0.95f, 0.95f, 0.95f, 1.0f};

  std::optional<Value> displayValue() const override { return Value::ofFloat(value_); }
  static void bind(Binder<Slider>& b);

 private:
  float constrain(float v) const;
  void SetValue(float v) { setValue(v); }
  float min_ = 0.0f;
  float max_ = 1.0f;
  bool whole_ = false;
  float value_ = 0.0f;
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace gw::ui
