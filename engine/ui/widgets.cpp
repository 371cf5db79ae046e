/*
 * Holds the state changes and listener calls behind texts, images, buttons, toggles and sliders.
 * Listeners are plain functions or an OpBinding, which names an operation on a component of
 * another object. A binding is checked when it is made and looked up again on each call, so a
 * target that has gone is logged instead of called. Setters store the new value before they
 * notify, and they notify from a copy of the listener list.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace gw::ui {

void Text::bind(Binder<Text>& b) {
  b.field("text", &Text::text);
  b.field("fontSize", &Text::fontSize);
  b.field("bold", &Text::bold);
  b.field("enabled", &Text::enabled);
  b.field("alignment", &Text::alignment);
}

// Non-finite input, infinity included, becomes 0. NaN has to be caught first because clamp would
// let it through.
void Image::setFillAmount(float v) { fillAmount_ = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

float Image::getFloat(std::string_view name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

void Image::bind(Binder<Image>& b) {
  b.field("sprite", &Image::sprite);
  b.field("material", &Image::material);
  b.field("enabled", &Image::enabled);
  b.field("raycastTarget", &Image::raycastTarget);
  b.field("fillAmount", &Image::fillAmount_);
}

// OpBinding ----------------------------------------------------------------------------------

namespace {
Component* resolve(Object& target, std::string_view typeName, std::string_view owner,
                   const std::string& what) {
  Component* c = target.getComponentByTypeName(typeName);
  if (!c)
    logLine("UI: " + std::string(owner) + ": object \"" + target.name() + "\" has no " +
            std::string(typeName) + " for \"" + what + "\"");
  return c;
}
}  // namespace

// Parses the call text and converts its argument once, here. A wrong component, operation or
// argument is logged with its owner and gives no binding, and later calls need no parsing.
std::optional<OpBinding> OpBinding::make(Object& target, std::string_view typeName, std::string_view call,
                                         std::string_view owner) {
  const ParsedCall parsed = parseCall(call);
  Component* c = resolve(target, typeName, owner, std::string(call));
  if (!c) return std::nullopt;
  const OpInfo* info = c->type().findOp(parsed.op);
  if (!info) {
    logLine("UI: " + std::string(owner) + ": " + std::string(typeName) + " has no operation \"" + parsed.op +
            "\"");
    return std::nullopt;
  }
  OpBinding b;
  if (!convertArg(info->arg, parsed, b.arg_)) {
    logLine("UI: " + std::string(owner) + ": bad argument in \"" + std::string(call) + "\" for " +
            std::string(typeName) + "." + parsed.op);
    return std::nullopt;
  }
  // Keeps the object and the type name, not the component's address, which could go stale before
  // the call.
  b.target_ = &target;
  b.typeName_ = std::string(typeName);
  b.op_ = parsed.op;
  b.owner_ = std::string(owner);
  return b;
}

// For operations whose argument arrives with each call. There is no text to convert, so the
// operation's declared argument kind must match exactly.
std::optional<OpBinding> OpBinding::makeDynamic(Object& target, std::string_view typeName,
                                                std::string_view op, ArgKind kind, std::string_view owner) {
  Component* c = resolve(target, typeName, owner, std::string(op));
  if (!c) return std::nullopt;
  const OpInfo* info = c->type().findOp(op);
  if (!info || info->arg != kind) {
    logLine("UI: " + std::string(owner) + ": " + std::string(typeName) +
            (info ? " operation \"" + std::string(op) + "\" takes the wrong argument"
                  : " has no operation \"" + std::string(op) + "\""));
    return std::nullopt;
  }
  OpBinding b;
  b.target_ = &target;
  b.typeName_ = std::string(typeName);
  b.op_ = std::string(op);
  b.owner_ = std::string(owner);
  return b;
}

bool OpBinding::invoke() const { return invoke(arg_); }

bool OpBinding::invoke(const Arg& arg) const {
  Object* target = target_.get();
  // Each step passes null along, so a lost object, component or operation all end in the one log
  // line below.
  Component* c = target ? target->getComponentByTypeName(typeName_) : nullptr;
  const OpInfo* info = c ? c->type().findOp(op_) : nullptr;
  if (!info) {
    logLine("UI: " + owner_ + ": the target of " + typeName_ + "." + op_ + " is gone");
    return false;
  }
  // Operations are registered on the component type itself; components derive singly from
  // Component, so the component's address is the operation's `this` (as Behaviour::callOp).
  info->call(c, arg);
  return true;
}

// Selectables --------------------------------------------------------------------------------

void Selectable::bind(Binder<Selectable>& b) {
  b.field("interactable", &Selectable::interactable);
  b.field("dragsView", &Selectable::dragsView);
}

void Button::addListener(std::function<void()> fn) {
  // Empty functions are refused because calling one would throw.
  if (fn) listeners_.push_back({std::move(fn), std::nullopt});
}

bool Button::addBinding(Object& target, std::string_view typeName, std::string_view call) {
  auto b = OpBinding::make(target, typeName, call, "button \"" + object().name() + "\"");
  if (!b) return false;
  // Bindings share the list with plain functions, so both run in the order they were added. Each
  // entry has just one of the two set.
  listeners_.push_back({nullptr, std::move(b)});
  return true;
}

void Button::click() {
  // A listener may change this button's listeners (or load a scene): run a snapshot.
  const auto snapshot = listeners_;
  for (const Listener& l : snapshot) {
    if (l.fn)
      l.fn();
    else if (l.binding)
      l.binding->invoke();
  }
}

void Button::bind(Binder<Button>& b) { b.op("Click", &Button::click); }

void Toggle::setIsOn(bool on) {
  // Setting the same state again is silent, which also ends the loop when two toggles set each
  // other to the same value.
  if (on == isOn_) return;
  isOn_ = on;
  const auto snapshot = listeners_;
  for (auto& fn : snapshot) fn(on);
}

void Toggle::addListener(std::function<void(bool)> fn) {
  if (fn) listeners_.push_back(std::move(fn));
}

bool Toggle::bindValue(Object& target, std::string_view typeName, std::string_view op) {
  auto b = OpBinding::makeDynamic(target, typeName, op, ArgKind::Bool, "toggle \"" + object().name() + "\"");
  if (!b) return false;
  // The lambda owns a copy of the binding, as the local one ends with this function.
  listeners_.push_back([b = *b](bool on) { b.invoke(Arg(on)); });
  return true;
}

void Toggle::bind(Binder<Toggle>& b) {
  b.op("SetIsOn", &Toggle::SetIsOn);
  b.field("isOn", &Toggle::isOn_);
}

// An empty range reads as 0 and avoids dividing by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

float Slider::constrain(float v) const {
  // NaN would pass through clamp, so anything non-finite falls back to the minimum first.
  if (!std::isfinite(v)) v = min_;
  v = std::clamp(v, min_, max_);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::setRange(float lo, float hi) {
  min_ = lo;
  // clamp needs min not above max: a range of 5 to 2 becomes 5 to 5. The current value is then
  // fitted in, and listeners hear of it if it changes.
  max_ = std::max(lo, hi);
  setValue(value_);
}

void Slider::setWholeNumbers(bool on) {
  whole_ = on;
  setValue(value_);
}

void Slider::setValue(float v) {
  // Constrained before the comparison, so moves that round to the same value stay silent: 3.1 and
  // 3.3 are both 3 on a whole-number slider.
  v = constrain(v);
  if (v == value_) return;
  value_ = v;
  const auto snapshot = listeners_;
  for (auto& fn : snapshot) fn(v);
}

void Slider::setValueWithoutNotify(float v) { value_ = constrain(v); }

// Positions past either end count as the end. On a range of 10 to 50, 0.25 gives 20.
void Slider::setNormalizedValue(float t) { setValue(min_ + std::clamp(t, 0.0f, 1.0f) * (max_ - min_)); }

void Slider::addListener(std::function<void(float)> fn) {
  if (fn) listeners_.push_back(std::move(fn));
}

bool Slider::bindValue(Object& target, std::string_view typeName, std::string_view op) {
  auto b = OpBinding::makeDynamic(target, typeName, op, ArgKind::Float, "slider \"" + object().name() + "\"");
  if (!b) return false;
  listeners_.push_back([b = *b](float v) { b.invoke(Arg(v)); });
  return true;
}

void Slider::bind(Binder<Slider>& b) {
  b.op("SetValue", &Slider::SetValue);
  b.field("value", &Slider::value_);
}

}  // namespace gw::ui
